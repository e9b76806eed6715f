// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScanFileWriter.h"

#include "platform/os/Paths.h"

#include <charconv>
#include <cstring>
#include <vector>

namespace {

// Entry hands the buffer to the sink once it holds at least this many bytes. The constructor
// reserves this plus 64 KiB, so the record that crosses the mark does not force a reallocation.
constexpr std::size_t FlushSize = 256 * 1024;

} // namespace

// Writes text as a JSON string, copying each run of bytes that needs no escape in one append;
// `plain` marks where the pending run starts. Bytes from 0x80 upward pass unchanged, so UTF-8
// names stay readable.
void AppendScanString(std::string &out, std::string_view text)
{
    static const char Hex[] = "0123456789abcdef";
    out += '"';
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\' && c != 0x7F)
            continue;
        // Flush the pending run before writing this byte's escape.
        out.append(text, plain, i - plain);
        plain = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += "\\u00";
            out += Hex[c >> 4];
            out += Hex[c & 15];
        }
    }
    out.append(text, plain, text.size() - plain);
    out += '"';
}

TScanFileWriter::TScanFileWriter(TByteSink sink, const TScanInfo &info)
    : FSink(std::move(sink))
    , FDates(info.HasDates)
    , FDiskSizes(info.HasDiskSizes)
{
    FBuffer.reserve(FlushSize + 64 * 1024);
    // Major version 1 and minor version 2, then the metadata object. Finish closes the outer
    // array.
    FBuffer += "[1,2,{\"progname\":";
    AppendScanString(FBuffer, info.ProgName);
    FBuffer += ",\"progver\":";
    AppendScanString(FBuffer, info.ProgVersion);
    if (info.HasTimestamp)
        Number("timestamp", static_cast<std::uint64_t>(info.Timestamp));
    if (!info.Host.empty()) {
        FBuffer += ",\"hostname\":";
        AppendScanString(FBuffer, info.Host);
    }
    FBuffer += '}';
}

void TScanFileWriter::Name(std::string_view name)
{
    FBuffer += "{\"name\":";
    AppendScanString(FBuffer, name);
}

// Each key is written with a leading comma, so a value must already stand in the open object; Name
// writes the first key. A 64-bit number has at most 20 digits, so 24 bytes always hold it.
void TScanFileWriter::Number(std::string_view key, std::uint64_t value)
{
    FBuffer += ",\"";
    FBuffer += key;
    FBuffer += "\":";
    char digits[24];
    FBuffer.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// A folder opens an array whose first element is its own object, and LeaveFolder closes that
// array. Only whether `failure` is empty matters here.
void TScanFileWriter::EnterFolder(std::string_view name, const std::string &failure)
{
    ++FEntries;
    FBuffer += ",\n[";
    Name(name);
    if (!failure.empty())
        FBuffer += ",\"read_error\":true";
    FBuffer += '}';
}

void TScanFileWriter::Entry(const TDirEntry &entry, TLeftOut leftOut)
{
    ++FEntries;
    FBuffer += ",\n";
    Name(entry.Name);
    // An excluded entry carries only its name and the reason, with no sizes.
    if (leftOut != TLeftOut::None) {
        FBuffer += leftOut == TLeftOut::Pattern ? ",\"excluded\":\"pattern\"}" : ",\"excluded\":\"otherfs\"}";
    } else {
        Number("asize", static_cast<std::uint64_t>(entry.Size));
        if (FDiskSizes)
            Number("dsize", static_cast<std::uint64_t>(entry.DiskSize));
        if (FDates)
            Number("mtime", static_cast<std::uint64_t>(entry.ModTime)); // two's complement before 1970
        // Only entries with more than one link get "ino", "hlnkc" and "nlink", which the reader
        // uses to count a linked file once.
        if (entry.Links > 1) {
            Number("ino", entry.Inode);
            FBuffer += ",\"hlnkc\":true";
            Number("nlink", entry.Links);
        }
        if ((entry.Attr & (faSysFile | faReparsePoint)) != 0)
            FBuffer += ",\"notreg\":true";
        FBuffer += '}';
    }
    if (FBuffer.size() >= FlushSize)
        Flush();
}

void TScanFileWriter::LeaveFolder()
{
    FBuffer += ']';
}

// Closes the outer array. The writer does not track nesting, so every EnterFolder must already
// have had its LeaveFolder.
void TScanFileWriter::Finish()
{
    FBuffer += "]\n";
    Flush();
}

void TScanFileWriter::Flush()
{
    if (FBuffer.empty())
        return;
    FSink(FBuffer);
    FBuffer.clear();
}

// Replays the records in list order as nested folders. When progress returns false, it returns
// false at once, with folders still open and Finish not called.
bool WriteScanRecords(const TFilesList &list, const std::string &root, TScanFileWriter &writer,
    const std::function<bool(std::size_t written)> &progress)
{
    // Below the root every folder text is the cleaned root, a separator and the names: the walk's
    // and the reader's own way (SubFolderPath).
    const std::string prefix = SubFolderPath(root, "");
    std::vector<std::string> open; // the names of the folders entered below the root
    std::vector<std::string_view> names;
    const char *folder = nullptr;
    std::uint64_t inode = 0;
    writer.EnterFolder(root, "");
    for (std::size_t n = 0; n < list.RecordCount(); ++n) {
        const TFileObject &record = list.Appended(n);
        // Equal pointers prove the text is the same; strcmp handles a copy of the same text held
        // elsewhere.
        if (record.PathData() != folder && (!folder || std::strcmp(record.PathData(), folder) != 0)) {
            folder = record.PathData();
            const std::string_view path(folder);
            names.clear();
            // A path outside the prefix, or the root itself, gives no names, so its entries land
            // in the root. Empty pieces from doubled separators are skipped. Example: root "/data"
            // and path "/data/a/b" give names a and b.
            if (path != root && path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0)
                for (std::string_view rest = path.substr(prefix.size()); !rest.empty();) {
                    const std::size_t end = std::min(rest.find(PathSeparator), rest.size());
                    if (end > 0)
                        names.push_back(rest.substr(0, end));
                    rest.remove_prefix(std::min(end + 1, rest.size()));
                }
            // Example: open holds [a, b] and names holds [a, c]. Then same is 1, so b is left and
            // c is entered.
            std::size_t same = 0;
            while (same < open.size() && same < names.size() && open[same] == names[same])
                ++same;
            for (; open.size() > same; open.pop_back())
                writer.LeaveFolder();
            for (; open.size() < names.size(); open.emplace_back(names[open.size()]))
                writer.EnterFolder(names[open.size()], "");
        }
        TDirEntry entry;
        entry.Name = record.NameData();
        entry.Attr = record.Attr();
        entry.Size = record.Size();
        entry.DiskSize = record.DiskSize();
        entry.Links = record.Links();
        // Each multi-link record gets a new number counting up from 1, so no two records share an
        // inode and each is read back once.
        entry.Inode = entry.Links > 1 ? ++inode : 0;
        entry.ModTime = record.TimeStamp();
        writer.Entry(entry, TLeftOut::None);
        if ((n + 1) % 4096 == 0 && progress && !progress(n + 1))
            return false;
    }
    for (; !open.empty(); open.pop_back())
        writer.LeaveFolder();
    // Closes the root folder entered before the loop; Finish must still follow.
    writer.LeaveFolder();
    return true;
}
