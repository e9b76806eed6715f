// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScanFileReader.h"

#include "platform/os/FileEnum.h"
#include "platform/os/HostName.h"
#include "platform/os/Paths.h"
#include "platform/os/Translate.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t BufferSize = 1 << 20;
constexpr std::size_t MaxMetaLength = 4096;
constexpr std::int64_t MaxInt64 = std::numeric_limits<std::int64_t>::max();

// The bytes of a saved scan with the position of each, read block by block.
class TInput
{
public:
    explicit TInput(const TByteSource &source)
        : FSource(source)
        , FBuffer(new char[BufferSize])
    {
    }

    // The next byte, or -1 at the end.
    int Peek()
    {
        if (FPos == FLength && !Refill())
            return -1;
        return static_cast<unsigned char>(FBuffer[FPos]);
    }
    int Get()
    {
        const int c = Peek();
        if (c >= 0)
            ++FPos;
        return c;
    }
    // The next byte that is not blank (-1 at the end), not consumed.
    int PeekToken()
    {
        for (;;) {
            const int c = Peek();
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t')
                return c;
            ++FPos;
        }
    }
    void Expect(char c, const char *what)
    {
        if (PeekToken() != static_cast<unsigned char>(c))
            Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "expected %1"), { Translate("ScanFile", what) });
        ++FPos;
    }
    std::uint64_t Offset() const { return FBase + FPos; }

    // Fails with `what`, a message marked for translation, its %1 ... filled from `args`.
    [[noreturn]] void Fail(const char *what, std::initializer_list<std::string_view> args = {})
    {
        FailAt(Offset(), what, args);
    }
    [[noreturn]] void FailAt(std::uint64_t offset, const char *what, std::initializer_list<std::string_view> args = {})
    {
        // Lines are counted up to the failure only now: the blocks before were counted as they went.
        std::uint64_t line = FLines + 1;
        if (offset >= FBase) {
            const std::size_t upTo = static_cast<std::size_t>(std::min<std::uint64_t>(offset - FBase, FLength));
            line += static_cast<std::uint64_t>(std::count(FBuffer.get(), FBuffer.get() + upTo, '\n'));
        }
        const std::string where
            = FormatText(Translate("ScanFile", "byte %1 (line %2)"), { std::to_string(offset), std::to_string(line) });
        if (Peek() < 0 && offset >= Offset() && std::string_view(what).rfind("expected", 0) == 0)
            throw EScanFile(where + ": " + Translate("ScanFile", "the file ends too early (truncated?)"));
        throw EScanFile(where + ": " + FormatText(Translate("ScanFile", what), args));
    }

    // A JSON string (the opening quote next), its bytes into `out`; longer than `limit` fails with
    // `tooLong`, or, when `out` is nullptr, the string is only skipped.
    void String(std::string *out, std::size_t limit, const char *tooLong)
    {
        if (PeekToken() != '"')
            Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "expected a string"));
        ++FPos;
        if (out)
            out->clear();
        std::size_t length = 0;
        for (;;) {
            if (FPos == FLength && !Refill())
                Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "expected the end of a string"));
            // Plain bytes up to the next quote or backslash go in one piece.
            const char *start = FBuffer.get() + FPos, *end = FBuffer.get() + FLength, *p = start;
            while (p != end && *p != '"' && *p != '\\')
                ++p;
            const std::size_t n = static_cast<std::size_t>(p - start);
            length += n;
            if (out) {
                if (length > limit)
                    Fail(tooLong);
                out->append(start, n);
            }
            FPos += n;
            if (p == end)
                continue;
            ++FPos;
            if (*p == '"')
                return;
            Escape(out);
            if (out && out->size() > limit)
                Fail(tooLong);
        }
    }

    struct TNumber
    {
        std::uint64_t Magnitude = 0;
        bool Negative = false;
    };
    TNumber Number()
    {
        TNumber n;
        int c = PeekToken();
        if (c == '-') {
            n.Negative = true;
            ++FPos;
            c = Peek();
        }
        if (c < '0' || c > '9')
            Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "expected a number"));
        while (c >= '0' && c <= '9') {
            const auto digit = static_cast<std::uint64_t>(c - '0');
            if (n.Magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
                Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "a number beyond 64 bits"));
            n.Magnitude = n.Magnitude * 10 + digit;
            ++FPos;
            c = Peek();
        }
        if (c == '.' || c == 'e' || c == 'E')
            Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "expected a whole number"));
        return n;
    }

    // true, false (or null, when `allowNull`, as false).
    bool Literal()
    {
        const int c = PeekToken();
        const char *word = c == 't' ? "true" : c == 'f' ? "false" : c == 'n' ? "null" : nullptr;
        if (!word)
            Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "expected true or false"));
        for (const char *w = word; *w; ++w)
            if (Get() != static_cast<unsigned char>(*w))
                Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "expected %1"), { word });
        return c == 't';
    }

    // Any value, of any depth, without keeping it: a loop over a stack of one bit per open bracket.
    void SkipValue()
    {
        FKinds.clear();
        do {
            int c = PeekToken();
            if (c == '{' || c == '[') {
                ++FPos;
                if (PeekToken() == (c == '{' ? '}' : ']')) {
                    ++FPos; // empty: a value like any other
                } else {
                    FKinds.push_back(c == '{');
                    if (c == '{')
                        Member();
                    continue; // the first value inside
                }
            } else if (c == '"') {
                String(nullptr, 0, "");
            } else if (c == '-' || (c >= '0' && c <= '9')) {
                SkipNumber();
            } else if (c == 't' || c == 'f' || c == 'n') {
                Literal();
            } else {
                Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "expected a value"));
            }
            // After a value: the next one in the same container, or the containers it closes.
            while (!FKinds.empty()) {
                c = PeekToken();
                if (c == ',') {
                    ++FPos;
                    if (FKinds.back())
                        Member();
                    break;
                }
                if (c != (FKinds.back() ? '}' : ']'))
                    Fail(FKinds.back() ? VORLANT_TRANSLATE_NOOP("ScanFile", "expected ',' or '}'")
                                       : VORLANT_TRANSLATE_NOOP("ScanFile", "expected ',' or ']'"));
                ++FPos;
                FKinds.pop_back();
            }
        } while (!FKinds.empty());
    }

private:
    bool Refill()
    {
        FLines += static_cast<std::uint64_t>(std::count(FBuffer.get(), FBuffer.get() + FLength, '\n'));
        FBase += FLength;
        FPos = FLength = 0;
        FLength = FSource(FBuffer.get(), BufferSize);
        return FLength > 0;
    }

    // Skips a number in any JSON form (fractions and exponents too: unknown keys may hold them).
    void SkipNumber()
    {
        int c = Peek();
        if (c == '-')
            c = (++FPos, Peek());
        if (c < '0' || c > '9')
            Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "expected a number"));
        while ((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')
            c = (++FPos, Peek());
    }

    // A member's key and colon inside an object being skipped.
    void Member()
    {
        String(nullptr, 0, "");
        Expect(':', "':'");
    }

    // The escape after a backslash.
    void Escape(std::string *out)
    {
        const int c = Get();
        char plain = 0;
        switch (c) {
        case '"':
        case '\\':
        case '/':
            plain = static_cast<char>(c);
            break;
        case 'b':
            plain = '\b';
            break;
        case 'f':
            plain = '\f';
            break;
        case 'n':
            plain = '\n';
            break;
        case 'r':
            plain = '\r';
            break;
        case 't':
            plain = '\t';
            break;
        case 'u': {
            std::uint32_t code = Hex4();
            if (code >= 0xD800 && code < 0xDC00) { // a pair's first half: the second must follow
                if (Get() != '\\' || Get() != 'u')
                    Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "a \\u escape of half a character"));
                const std::uint32_t low = Hex4();
                if (low < 0xDC00 || low >= 0xE000)
                    Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "a \\u escape of half a character"));
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            } else if (code >= 0xDC80 && code < 0xDD00) { // a byte that is not UTF-8, as some writers keep it
                if (out)
                    *out += static_cast<char>(code - 0xDC00);
                return;
            } else if (code >= 0xDC00 && code < 0xE000) {
                Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "a \\u escape of half a character"));
            }
            if (out)
                AppendUtf8(*out, code);
            return;
        }
        default:
            Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "an unknown escape in a string"));
        }
        if (out)
            *out += plain;
    }

    std::uint32_t Hex4()
    {
        std::uint32_t code = 0;
        for (int i = 0; i < 4; ++i) {
            const int c = Get();
            const int digit = c >= '0' && c <= '9' ? c - '0'
                : c >= 'a' && c <= 'f'             ? c - 'a' + 10
                : c >= 'A' && c <= 'F'             ? c - 'A' + 10
                                                   : -1;
            if (digit < 0)
                Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "a \\u escape needs four hex digits"));
            code = code * 16 + static_cast<std::uint32_t>(digit);
        }
        return code;
    }

    static void AppendUtf8(std::string &out, std::uint32_t code)
    {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    const TByteSource &FSource;
    std::unique_ptr<char[]> FBuffer;
    std::size_t FPos = 0, FLength = 0;
    std::uint64_t FBase = 0, FLines = 0;
    std::vector<bool> FKinds; // SkipValue's open brackets: true for an object
};

// One object of the tree: a folder's head, a file, or something left out.
struct TItem
{
    std::string Name;
    std::uint64_t NameOffset = 0;
    bool HasName = false;
    std::int64_t Size = 0, DiskSize = -1, Stamp = 0;
    bool HasDiskSize = false, HasStamp = false;
    std::uint64_t Inode = 0, Device = 0;
    bool HasDevice = false;
    std::uint32_t Links = 0;
    bool HardLink = false, ReadError = false, NotRegular = false;
    std::string Excluded;

    void Reset()
    {
        Name.clear();
        HasName = HasDiskSize = HasStamp = HasDevice = HardLink = ReadError = NotRegular = false;
        Size = Stamp = 0;
        DiskSize = -1;
        Inode = Device = 0;
        Links = 0;
        Excluded.clear();
    }
};

class TReader
{
public:
    TReader(const TByteSource &source, TFilesList &list, TScanInfo &info, TWalkControl &control)
        : FIn(source)
        , FList(list)
        , FInfo(info)
        , FControl(control)
    {
        FInfo.HasDates = FInfo.HasDiskSizes = false; // until a file carries them
    }

    void Run()
    {
        if (FIn.Peek() == 0x1F)
            FIn.Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "a compressed scan: unpack it first (gunzip)"));
        FIn.Expect('[', VORLANT_TRANSLATE_NOOP("ScanFile", "'[' (this is no saved scan)"));
        const TInput::TNumber major = FIn.Number();
        if (major.Negative || major.Magnitude != 1)
            FIn.Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "format version %1 is not known (only version 1 is)"),
                { std::string(major.Negative ? "-" : "") + std::to_string(major.Magnitude) });
        FIn.Expect(',', "','");
        const TInput::TNumber minor = FIn.Number();
        if (minor.Negative || minor.Magnitude > 1000)
            FIn.Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "a bad minor version"));
        FInfo.MinorVersion = static_cast<int>(minor.Magnitude);
        FIn.Expect(',', "','");
        Metadata();
        FIn.Expect(',', "','");
        Tree();
        FIn.Expect(']', VORLANT_TRANSLATE_NOOP("ScanFile", "']' at the end"));
        if (FIn.PeekToken() >= 0)
            FIn.Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "more data after the end of the scan"));
    }

private:
    struct TFrame
    {
        std::size_t PathLength;
        const char *Interned;
        std::uint64_t Device;
    };

    void Metadata()
    {
        FIn.Expect('{', VORLANT_TRANSLATE_NOOP("ScanFile", "the metadata object"));
        if (FIn.PeekToken() == '}') {
            FIn.Get();
            return;
        }
        for (;;) {
            FIn.String(&FKey, 64, VORLANT_TRANSLATE_NOOP("ScanFile", "a key longer than 64 bytes"));
            FIn.Expect(':', "':'");
            if (FKey == "progname")
                FIn.String(&FInfo.ProgName, MaxMetaLength,
                    VORLANT_TRANSLATE_NOOP("ScanFile", "a program name that is too long"));
            else if (FKey == "progver")
                FIn.String(&FInfo.ProgVersion, MaxMetaLength,
                    VORLANT_TRANSLATE_NOOP("ScanFile", "a program version that is too long"));
            else if (FKey == "hostname")
                FIn.String(
                    &FInfo.Host, MaxMetaLength, VORLANT_TRANSLATE_NOOP("ScanFile", "a host name that is too long"));
            else if (FKey == "timestamp") {
                FInfo.Timestamp = NonNegative(VORLANT_TRANSLATE_NOOP("ScanFile", "timestamp"));
                FInfo.HasTimestamp = true;
            } else
                FIn.SkipValue();
            if (!ListGoesOn('}'))
                return;
        }
    }

    // After a member: true when a ',' follows, false at `close`.
    bool ListGoesOn(char close)
    {
        const int c = FIn.PeekToken();
        if (c == ',' || c == close) {
            FIn.Get();
            return c == ',';
        }
        FIn.Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "expected ',' or '%1'"), { std::string(1, close) });
    }

    std::int64_t NonNegative(const char *what)
    {
        const std::uint64_t offset = FIn.Offset();
        const TInput::TNumber n = FIn.Number();
        if (n.Negative && n.Magnitude != 0)
            FIn.FailAt(offset, VORLANT_TRANSLATE_NOOP("ScanFile", "a negative %1"), { Translate("ScanFile", what) });
        if (n.Magnitude > static_cast<std::uint64_t>(MaxInt64))
            FIn.FailAt(
                offset, VORLANT_TRANSLATE_NOOP("ScanFile", "a %1 beyond 63 bits"), { Translate("ScanFile", what) });
        return static_cast<std::int64_t>(n.Magnitude);
    }

    void Object(TItem &item)
    {
        item.Reset();
        FIn.Expect('{', "'{'");
        if (FIn.PeekToken() == '}') {
            FIn.Get();
            FIn.Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "an entry without a name"));
        }
        for (;;) {
            FIn.String(&FKey, 64, VORLANT_TRANSLATE_NOOP("ScanFile", "a key longer than 64 bytes"));
            FIn.Expect(':', "':'");
            if (FKey == "name") {
                FIn.PeekToken();
                item.NameOffset = FIn.Offset();
                FIn.String(&item.Name, MaxScanNameLength,
                    VORLANT_TRANSLATE_NOOP("ScanFile", "a name longer than 65535 bytes"));
                item.HasName = true;
            } else if (FKey == "asize") {
                item.Size = NonNegative(VORLANT_TRANSLATE_NOOP("ScanFile", "size"));
            } else if (FKey == "dsize") {
                item.DiskSize = NonNegative(VORLANT_TRANSLATE_NOOP("ScanFile", "size on disk"));
                item.HasDiskSize = true;
            } else if (FKey == "mtime") {
                const TInput::TNumber n = FIn.Number();
                // Times before 1970 come as the 64-bit two's complement from some writers.
                if (n.Negative && n.Magnitude > static_cast<std::uint64_t>(MaxInt64))
                    FIn.Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "a time beyond 64 bits"));
                item.Stamp
                    = n.Negative ? -static_cast<std::int64_t>(n.Magnitude) : static_cast<std::int64_t>(n.Magnitude);
                item.HasStamp = true;
            } else if (FKey == "ino") {
                item.Inode = static_cast<std::uint64_t>(Unsigned(VORLANT_TRANSLATE_NOOP("ScanFile", "inode number")));
            } else if (FKey == "dev") {
                item.Device = Unsigned(VORLANT_TRANSLATE_NOOP("ScanFile", "device number"));
                item.HasDevice = true;
            } else if (FKey == "nlink") {
                item.Links = static_cast<std::uint32_t>(std::min<std::uint64_t>(
                    Unsigned(VORLANT_TRANSLATE_NOOP("ScanFile", "count of names")), UINT32_MAX));
            } else if (FKey == "hlnkc") {
                item.HardLink = FIn.Literal();
            } else if (FKey == "read_error") {
                item.ReadError = FIn.Literal();
            } else if (FKey == "notreg") {
                item.NotRegular = FIn.Literal();
            } else if (FKey == "excluded") {
                if (FIn.PeekToken() == '"')
                    FIn.String(&item.Excluded, 64,
                        VORLANT_TRANSLATE_NOOP("ScanFile", "an exclusion reason longer than 64 bytes"));
                else
                    item.Excluded = FIn.Literal() ? "yes" : "";
            } else {
                FIn.SkipValue();
            }
            if (!ListGoesOn('}'))
                break;
        }
        if (!item.HasName)
            FIn.Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "an entry without a name"));
    }

    std::uint64_t Unsigned(const char *what)
    {
        const std::uint64_t offset = FIn.Offset();
        const TInput::TNumber n = FIn.Number();
        if (n.Negative && n.Magnitude != 0)
            FIn.FailAt(offset, VORLANT_TRANSLATE_NOOP("ScanFile", "a negative %1"), { Translate("ScanFile", what) });
        return n.Magnitude;
    }

    // A name below the root: never a way out of its folder.
    void CheckName(const TItem &item)
    {
        const std::string &name = item.Name;
        const char *problem = name.empty() ? VORLANT_TRANSLATE_NOOP("ScanFile", "an empty name")
            : name == "." || name == ".."  ? VORLANT_TRANSLATE_NOOP("ScanFile", "the name \".\" or \"..\"")
            : std::any_of(name.begin(), name.end(), [](char c) { return c == '/' || IsPathSeparator(c); })
            ? VORLANT_TRANSLATE_NOOP("ScanFile", "a name holding '/' (or another path separator)")
            : name.find('\0') != std::string::npos ? VORLANT_TRANSLATE_NOOP("ScanFile", "a name holding a NUL byte")
                                                   : nullptr;
        if (problem)
            FIn.FailAt(item.NameOffset, problem);
    }

    void Tree()
    {
        std::vector<TFrame> frames;
        std::string path;
        TItem item;
        std::uint64_t sinceCheck = 0;
        FIn.Expect('[', VORLANT_TRANSLATE_NOOP("ScanFile", "the scanned folder's list"));
        for (;;) {
            // Here a '[' has just opened a folder: its head object comes first.
            Object(item);
            if (frames.size() >= MaxScanDepth)
                FIn.FailAt(item.NameOffset, VORLANT_TRANSLATE_NOOP("ScanFile", "folders nested deeper than %1 levels"),
                    { std::to_string(MaxScanDepth) });
            if (frames.empty()) {
                if (item.Name.empty() || item.Name.find('\0') != std::string::npos)
                    FIn.FailAt(
                        item.NameOffset, VORLANT_TRANSLATE_NOOP("ScanFile", "the scanned folder has no usable name"));
                FInfo.Root = item.Name;
                FControl.Root = item.Name;
                path = item.Name;
            } else {
                CheckName(item);
                // The walk's folder texts: the root cleaned once, then names joined by the separator.
                path = frames.size() == 1 ? SubFolderPath(FInfo.Root, item.Name)
                                          : IncludeTrailingSeparator(path) += item.Name;
                if (path.size() > MaxScanPathLength)
                    FIn.FailAt(item.NameOffset, VORLANT_TRANSLATE_NOOP("ScanFile", "a folder path longer than 1 MiB"));
            }
            if (item.ReadError)
                FControl.Unreadable.Add(path, Translate("ScanFile", "it could not be read when it was scanned"));
            frames.push_back(TFrame {
                path.size(), nullptr, item.HasDevice ? item.Device : (frames.empty() ? 0 : frames.back().Device) });
            // Its entries, up to the folder's ']'; a ']' may close several folders in a row.
            for (;;) {
                const int c = FIn.PeekToken();
                if (c == ']') {
                    FIn.Get();
                    frames.pop_back();
                    if (frames.empty())
                        return;
                    if (frames.size() == 1)
                        path = FInfo.Root;
                    else
                        path.resize(frames.back().PathLength);
                    continue;
                }
                if (c != ',')
                    FIn.Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "expected ',' or ']'"));
                FIn.Get();
                if (++sinceCheck == 4096) {
                    sinceCheck = 0;
                    if (FControl.Stopped && FControl.Stopped())
                        return;
                }
                const int next = FIn.PeekToken();
                if (next == '[') {
                    FIn.Get();
                    break; // a sub-folder
                }
                if (next != '{')
                    FIn.Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "expected an entry ('{' or '[')"));
                Object(item);
                File(item, frames.back(), path);
            }
        }
    }

    void File(const TItem &item, TFrame &frame, const std::string &path)
    {
        CheckName(item);
        if (!item.Excluded.empty()) {
            if (item.Excluded == "pattern")
                ++FControl.ExcludedFiles;
            return;
        }
        if (item.ReadError) {
            FControl.Unreadable.Add(path, Translate("ScanFile", "an entry could not be read when it was scanned"));
            return;
        }
        if (item.HardLink && !FLinked.insert({ frame.Device, item.Inode }).second)
            return;
        FInfo.HasDiskSizes |= item.HasDiskSize;
        FInfo.HasDates |= item.HasStamp;
        if (!frame.Interned) {
            frame.Interned = FList.InternText(path);
            if (FControl.CurrentFolder)
                FControl.CurrentFolder->store(frame.Interned, std::memory_order_release);
        }
        const std::uint32_t attr
            = (item.NotRegular ? faSysFile : faArchive) | (item.Name.front() == '.' ? faHidden : 0);
        const std::uint32_t links = item.Links > 0 ? item.Links : (item.HardLink ? 2 : 1);
        FList.Append(
            item.Name, frame.Interned, item.Size, attr, item.Stamp, item.HasDiskSize ? item.DiskSize : 0, links);
        if (FControl.FilesSoFar)
            FControl.FilesSoFar->fetch_add(1, std::memory_order_relaxed);
    }

    struct TIdentityHash
    {
        std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t> &id) const
        {
            return std::hash<std::uint64_t>()(id.second * 0x9E3779B97F4A7C15ull ^ id.first);
        }
    };

    TInput FIn;
    TFilesList &FList;
    TScanInfo &FInfo;
    TWalkControl &FControl;
    std::string FKey;
    std::unordered_set<std::pair<std::uint64_t, std::uint64_t>, TIdentityHash> FLinked;
};

} // namespace

void ReadScanFile(const TByteSource &source, TFilesList &list, TScanInfo &info, TWalkControl &control)
{
    TReader(source, list, info, control).Run();
}

TByteSource OpenScanFile(const std::string &path)
{
    std::shared_ptr<std::FILE> file;
    if (path == "-") {
        file = std::shared_ptr<std::FILE>(stdin, [](std::FILE *) {});
    } else {
        std::FILE *opened = std::fopen(path.c_str(), "rb");
        if (!opened)
            throw EScanFile(path + ": " + std::strerror(errno));
        file = std::shared_ptr<std::FILE>(opened, [](std::FILE *f) { std::fclose(f); });
    }
    return [file, path](char *buffer, std::size_t size) {
        const std::size_t n = std::fread(buffer, 1, size, file.get());
        if (n == 0 && std::ferror(file.get()))
            throw EScanFile(path + ": " + std::strerror(errno));
        return n;
    };
}

bool IsScanFilePath(const std::string &path)
{
    std::string lower = path.substr(path.size() > 8 ? path.size() - 8 : 0);
    for (char &c : lower)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    const auto endsWith = [&lower](std::string_view tail) {
        return lower.size() >= tail.size() && lower.compare(lower.size() - tail.size(), tail.size(), tail) == 0;
    };
    std::error_code ec;
    return (endsWith(".json") || endsWith(".json.gz")) && std::filesystem::is_regular_file(path, ec);
}

bool IsThisMachinesScan(const TScanInfo &info)
{
    if (!info.Host.empty())
        return info.Host == HostName();
    std::error_code ec;
    return !info.Root.empty() && std::filesystem::is_directory(info.Root, ec);
}
