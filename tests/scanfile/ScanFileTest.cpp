// SPDX-License-Identifier: GPL-3.0-or-later
// Saved scans: a walk written and read back gives the walk's records; what other writers write is
// read; malformed files are refused with their place, without a crash and without memory to match.
#include <gtest/gtest.h>

#include "platform/os/HostName.h"
#include "scan/TempTree.h"
#include "scanfile/ScanFileReader.h"
#include "scanfile/ScanFileWriter.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace {

using TRecord = std::tuple<std::string, std::string, std::int64_t, std::int64_t, std::int64_t, std::uint32_t>;

std::vector<TRecord> Records(TFilesList &list)
{
    // Records takes the list by non-const reference because RankAppended is called on it before
    // its items are read; both sides of each comparison in these tests go through this same call.
    list.RankAppended();
    std::vector<TRecord> out;
    for (int i = 0; i < list.Count(); ++i) {
        const TFileObject &r = *list.Items(i);
        // Each record becomes path, name, size, size on disk, time stamp and link count. Tuples
        // compare field by field, so any difference in a field or in order fails the EXPECT_EQ.
        out.emplace_back(r.Path(), r.Name(), r.Size(), r.DiskSize(), r.TimeStamp(), r.Links());
    }
    return out;
}

// A source over `text`, handed out in pieces of `piece` bytes so that values straddle the blocks.
TByteSource TextSource(const std::string &text, std::size_t piece = 7)
{
    // The position lives in a shared_ptr because the lambda is copied into TByteSource by value;
    // each call moves the same counter on.
    auto at = std::make_shared<std::size_t>(0);
    return [text, piece, at](char *buffer, std::size_t size) {
        // The piece is the smallest of the caller's buffer, the piece length and what is left. For
        // a 20-byte text and pieces of 7, calls give 7, 7, 6 and then 0 once the text is used up.
        const std::size_t n = std::min({ size, piece, text.size() - *at });
        std::memcpy(buffer, text.data() + *at, n);
        *at += n;
        return n;
    };
}

// TRead holds the three things ReadScanFile fills: the records, the header information and the
// walk's counts of excluded and unreadable entries.
struct TRead
{
    TFilesList List;
    TScanInfo Info;
    TWalkControl Control;
};

std::unique_ptr<TRead> Read(const std::string &text)
{
    // The TRead is made on the heap and handed back whole. An EScanFile thrown by the reader is
    // not caught here, so it fails the calling test.
    auto read = std::make_unique<TRead>();
    ReadScanFile(TextSource(text), read->List, read->Info, read->Control);
    return read;
}

// The message ReadScanFile refuses `text` with, or "" when it reads it.
std::string Refusal(const TByteSource &source)
{
    TRead read;
    try {
        // Only EScanFile is caught; any other exception fails the test.
        ReadScanFile(source, read.List, read.Info, read.Control);
    } catch (const EScanFile &e) {
        return e.what();
    }
    return {};
}

// Head opens a file of format version 1.2, with a header object holding only progname and the
// comma before the tree. Tests append the tree array and the outer closing bracket.
const std::string Head = R"([1,2,{"progname":"t"},)";

} // namespace

TEST(ScanFile, WalkWrittenAndReadBackGivesTheWalksRecords)
{
    TTempTree tree;
    // This is a 5 GB file whose size and size on disk differ.
    tree.File("big", 5'000'000'000, 1'700'000'000); // sparse: nothing on disk
    tree.DataFile("a/data", 10000);
    // The time is before 1970, so it is negative.
    tree.File("a/b/old", 3, -400'000'000);
    // This time is beyond the signed 32-bit range.
    tree.File("a/b/new", 3, 4'200'000'000);
    // The name holds a quote, a backslash, a newline, the control byte 0x01 and the bytes 0xff
    // 0xfe, which are never valid UTF-8.
    tree.File("q\"uote\\back\nline\x01\xff\xfe", 1, 0);
    tree.File(".hidden", 7, 86400);
    // This is a second name for a/data through a hard link.
    ASSERT_EQ(link(tree.Path("a/data").c_str(), tree.Path("a/b/second").c_str()), 0);
    ASSERT_EQ(symlink("big", tree.Path("link").c_str()), 0);
    tree.Folder("empty");

    TFilesList walked;
    std::string file;
    TScanInfo header;
    header.ProgName = "vorlant";
    header.Host = "server1";
    header.Timestamp = 1'797'000'000;
    header.HasTimestamp = true;
    // The writer hands its output to this callback in pieces, which are gathered into `file`.
    TScanFileWriter writer([&file](std::string_view bytes) { file += bytes; }, header);
    TWalkControl walk;
    // As the walk's observer, the writer gets the records while WalkFolders finds them.
    walk.Observer = &writer;
    WalkFolders(tree.Root(), walked, walk);
    // Finish is called after the walk and before the text is read.
    writer.Finish();

    const auto read = Read(file);
    EXPECT_EQ(Records(read->List), Records(walked));
    EXPECT_EQ(read->List.Count(), 7); // the second name of a/data is one record with it
    EXPECT_EQ(read->Info.Root, tree.Root());
    EXPECT_EQ(read->Info.Host, "server1");
    EXPECT_EQ(read->Info.Timestamp, 1'797'000'000);
    // The walk measured both dates and sizes on disk, so the header read back says it has both.
    EXPECT_TRUE(read->Info.HasDates && read->Info.HasDiskSizes);
    EXPECT_NE(file.find(R"({"name":"q\"uote\\back\nline\u0001)"
                        "\xff\xfe"
                        R"(")"),
        std::string::npos)
        << "names are their bytes, escaped only where JSON needs it";
    // -400000000 is written as an unsigned 64-bit value: 18446744073709551616 - 400000000 =
    // 18446744073309551616.
    EXPECT_NE(file.find(R"("mtime":18446744073309551616)"), std::string::npos) << "before 1970: two's complement";
}

TEST(ScanFile, RecordsWrittenAndReadBackGiveTheSameRecords)
{
    // Files after a sub-folder in the same folder, ties in size, hard links, a folder without files.
    TTempTree tree;
    // a/first and a/z sit on either side of the sub-folder a/b in a/.
    tree.File("a/first", 10, 100);
    tree.File("a/b/c/deep", 10, 100);
    tree.File("a/b/mid", 20, 200);
    tree.File("a/z", 10, 100);
    // top has a negative time and a second name, a/b/other, via the hard link below.
    tree.File("top", 30, -5);
    ASSERT_EQ(link(tree.Path("top").c_str(), tree.Path("a/b/other").c_str()), 0);
    tree.Folder("empty/inner");
    TFilesList walked;
    TWalkControl walk;
    WalkFolders(tree.Root(), walked, walk);

    // The helper writes `list` under `root` with the given header through WriteScanRecords, and
    // checks that it was not stopped.
    const auto written = [](const TFilesList &list, const std::string &root, const TScanInfo &info) {
        std::string file;
        TScanFileWriter writer([&file](std::string_view bytes) { file += bytes; }, info);
        EXPECT_TRUE(WriteScanRecords(list, root, writer));
        writer.Finish();
        return file;
    };
    auto read = Read(written(walked, tree.Root(), TScanInfo()));
    // The helper sorts a list by size and lists it as path|name, so ties between the three 10-byte
    // files show their order.
    const auto ranked = [](TFilesList &list) {
        list.RankAppended();
        list.SetSortMode(smSize);
        std::vector<std::string> order;
        for (int i = 0; i < list.Count(); ++i)
            order.push_back(list.Items(i)->Path() + "|" + list.Items(i)->Name());
        return order;
    };
    EXPECT_EQ(Records(read->List), Records(walked));
    EXPECT_EQ(ranked(read->List), ranked(walked)) << "ties stand as they stood";
    EXPECT_EQ(read->Info.Root, tree.Root());

    // Written again from what was read: a file without dates or sizes on disk says so in turn.
    const auto undated
        = Read(Head + R"([{"name":"/r/"},{"name":"x","asize":5},[{"name":"d"},{"name":"y","asize":6}]]])");
    // The header read is passed back to the writer, carrying HasDates and HasDiskSizes false into
    // the new text.
    const std::string again = written(undated->List, undated->Info.Root, undated->Info);
    EXPECT_EQ(again.find("mtime"), std::string::npos);
    EXPECT_EQ(again.find("dsize"), std::string::npos);
    const auto reread = Read(again);
    EXPECT_EQ(Records(reread->List), Records(undated->List));
    EXPECT_FALSE(reread->Info.HasDates || reread->Info.HasDiskSizes);

    // Stopped by its progress: false, after the first 4096 records.
    TFilesList many;
    // One interned folder string is shared by all 5000 appended records.
    const char *folder = many.InternText("/m");
    for (int i = 0; i < 5000; ++i)
        many.Append("f" + std::to_string(i), folder, i, faArchive, 0);
    std::size_t seen = 0;
    TScanFileWriter writer([](std::string_view) {}, TScanInfo());
    // The progress callback gets the count written so far. Returning false stops the write, and
    // WriteScanRecords then returns false.
    EXPECT_FALSE(WriteScanRecords(many, "/m", writer, [&seen](std::size_t n) {
        seen = n;
        return false;
    }));
    // The first call comes at 4096 records, so 904 of the 5000 are never reached.
    EXPECT_EQ(seen, 4096u);
}

TEST(ScanFile, ReadsWhatOtherWritersWrite)
{
    // Version 1.0 without dates or sizes on disk, unknown keys of every shape, escapes.
    const auto old = Read(R"( [ 1 , 0 , { "progname" : "x", "extra": {"a":[1,{"b":null}],"c":-1.5e3} } ,
        [ {"name":"/r","asize":4096,"future":[[],{}]},
          {"name":"f\u00e9\ud83d\ude00","asize":12,"uid":0,"mode":33188},
          [{"name":"d"},{"name":"g","asize":3,"notreg":true}],
          {"name":"x","excluded":"pattern"},
          {"name":"m","excluded":"otherfs"} ] ] )");
    EXPECT_EQ(Records(old->List),
        (std::vector<TRecord> { { "/r", "f\xc3\xa9\xf0\x9f\x98\x80", 12, 0, 0, 1 }, { "/r/d", "g", 3, 0, 0, 1 } }));
    EXPECT_FALSE(old->Info.HasDates);
    EXPECT_FALSE(old->Info.HasDiskSizes);
    // Only the entry excluded by pattern is counted; the one excluded as "otherfs" is not.
    EXPECT_EQ(old->Control.ExcludedFiles, 1u);

    // Hard links by device and inode: counted once; the same inode on another device is another file.
    const auto links = Read(Head + R"([{"name":"/r","dev":1},
        {"name":"a","asize":5,"dsize":0,"mtime":9,"ino":7,"hlnkc":true,"nlink":3},
        [{"name":"s"},{"name":"b","asize":5,"dsize":0,"mtime":9,"ino":7,"hlnkc":true}],
        [{"name":"o","dev":2},{"name":"c","asize":5,"ino":7,"hlnkc":true}],
        [{"name":"e","read_error":true}]]])");
    EXPECT_EQ(Records(links->List), (std::vector<TRecord> { { "/r", "a", 5, 0, 9, 3 }, { "/r/o", "c", 5, 0, 0, 2 } }));
    // The folder marked read_error counts as unreadable, and its full path is kept.
    EXPECT_EQ(links->Control.Unreadable.Count, 1u);
    EXPECT_EQ(links->Control.Unreadable.FirstPath, "/r/e");
}

TEST(ScanFile, MalformedFilesAreRefusedWithTheirPlace)
{
    const struct
    {
        std::string Text;
        const char *Message;
    } cases[] = {
        { "", "byte 0 (line 1): the file ends too early" },
        { "{}", "byte 0 (line 1): expected '['" },
        { "[2,0,{},[{\"name\":\"/r\"}]]", "byte 2 (line 1): format version 2 is not known" },
        { "[1,2,{},\n[{\"name\":\"/r\"},{\"name\":\"a\",\"asize\":1", "(line 2): the file ends too early" },
        { Head + "[{\"name\":\"/r\"},{\"name\":\"a\" \"asize\":1}]]", "expected ',' or '}'" },
        { Head + "[{\"name\":\"/r\"},{\"name\":\"a\",\"asize\":-1}]]", "a negative size" },
        { Head + "[{\"name\":\"/r\"},{\"name\":\"a\",\"asize\":18446744073709551616}]]", "a number beyond 64 bits" },
        { Head + "[{\"name\":\"/r\"},{\"name\":\"a\",\"asize\":9223372036854775808}]]", "a size beyond 63 bits" },
        { Head + "[{\"name\":\"/r\"},{\"name\":\"a\",\"dsize\":1.5}]]", "expected a whole number" },
        { Head + "[{\"name\":\"/r\"},{\"name\":\"a/../../etc\"}]]", "byte 45 (line 1): a name holding '/'" },
        { Head + "[{\"name\":\"/r\"},{\"name\":\"..\"}]]", "the name \".\" or \"..\"" },
        { Head + "[{\"name\":\"/r\"},[{\"name\":\".\"}]]]", "the name \".\" or \"..\"" },
        { Head + "[{\"name\":\"/r\"},{\"name\":\"\"}]]", "an empty name" },
        { Head + "[{\"name\":\"/r\"},{\"name\":\"a\\u0000b\"}]]", "a name holding a NUL byte" },
        { Head + "[{\"name\":\"/r\"},{\"asize\":1}]]", "an entry without a name" },
        { Head + "[{\"name\":\"/r\"},{\"name\":\"a\\ud800\"}]]", "half a character" },
        { Head + "[{\"name\":\"/r\"},{\"name\":\"a\\q\"}]]", "an unknown escape" },
        { Head + "[{\"name\":\"/r\"},{\"name\":\"a\",\"x\":[1,}]}]]", "expected a value" },
        { Head + "[{\"name\":\"/r\"},{\"name\":\"a\",\"x\":[1}]]", "expected ',' or ']'" },
        { Head + "[{\"name\":\"/r\"}]] x", "more data after the end" },
        { Head + "[{\"name\":\"/r\"},7]]", "expected an entry" },
        { Head + "[[{\"name\":\"/r\"}]]", "expected '{'" },
    };
    // Each call builds a new TextSource, because a source's position is shared state that a read
    // uses up. The second Refusal only runs to print the message when a case fails.
    for (const auto &c : cases)
        EXPECT_NE(Refusal(TextSource(c.Text)).find(c.Message), std::string::npos)
            << c.Text << "\n  gave: " << Refusal(TextSource(c.Text));
}

TEST(ScanFile, HugeNamesAndDeepNestingAreRefusedEarly)
{
    // A 100 MB name and a million levels, made up as they are read, never held whole.
    const auto generated = [](std::string head, std::string repeat, std::uint64_t times) {
        // The counter and the pending bytes are shared so that the copied lambda keeps its place
        // between calls.
        auto left = std::make_shared<std::uint64_t>(times);
        auto pending = std::make_shared<std::string>(std::move(head));
        return TByteSource([repeat, left, pending](char *buffer, std::size_t size) {
            // Repeats are added only until the request can be filled, so at most one buffer plus
            // one repeat is held at a time, never the whole 100 MB.
            while (pending->size() < size && *left > 0) {
                *pending += repeat;
                --*left;
            }
            const std::size_t n = std::min(size, pending->size());
            std::memcpy(buffer, pending->data(), n);
            pending->erase(0, n);
            return n;
        });
    };
    // The name of 100,000,000 bytes passes the 65535-byte limit long before its end.
    EXPECT_NE(Refusal(generated(Head + "[{\"name\":\"/r\"},{\"name\":\"", "a", 100'000'000))
                  .find("a name longer than 65535 bytes"),
        std::string::npos);
    // A million folders, each opened inside the last, pass the 100000-level limit.
    EXPECT_NE(Refusal(generated(Head + "[{\"name\":\"/r\"}", ",[{\"name\":\"d\"}", 1'000'000))
                  .find("folders nested deeper than 100000 levels"),
        std::string::npos);
    // After the opening '[' the reader wants the version number, so a run of brackets is refused
    // at once.
    EXPECT_NE(Refusal(generated("", "[", 1'000'000)).find("expected a number"), std::string::npos);
    // Unknown values nested a million deep are skipped without recursion.
    EXPECT_NE(Refusal(generated("[1,2,{\"x\":", "[", 1'000'000)).find("the file ends too early"), std::string::npos);
}

TEST(ScanFile, OnlyThisMachinesScanReachesItsFiles)
{
    TTempTree here;
    for (int i = 0; i < 10; ++i)
        here.File("d/f" + std::to_string(i), 100 + i, 1'600'000'000 + i);
    // A scan of `root` holding f0 .. f9 in d, the first `changed` of them with another time, or
    // without times at all; the host as given.
    const auto scan = [](const std::string &host, const std::string &root, int changed, bool dates = true) {
        // The scan has root `root`, folder d, and ten files f0..f9 with sizes 100..109. The first
        // `changed` of them have their times moved by 60 seconds, and times are left out when
        // `dates` is false.
        std::string text = R"([1,2,{"hostname":")" + host + R"("},[{"name":")" + root + R"("},[{"name":"d"})";
        for (int i = 0; i < 10; ++i)
            text += ",{\"name\":\"f" + std::to_string(i) + "\",\"asize\":" + std::to_string(100 + i)
                + (dates ? ",\"mtime\":" + std::to_string(1'600'000'000 + i + (i < changed ? 60 : 0)) : "") + "}";
        auto read = Read(text + "]]]");
        return IsThisMachinesScan(read->Info, read->List);
    };
    // When the host matches, the scan is taken as this machine's even though its root does not
    // exist.
    EXPECT_TRUE(scan(HostName(), "/no/such/folder", 10)) << "this host named: its files, whatever they are now";
    EXPECT_FALSE(scan(HostName() + "-elsewhere", here.Root(), 0));
    EXPECT_TRUE(scan("", here.Root(), 0));
    EXPECT_TRUE(scan("", here.Root(), 0, false)) << "without dates the lengths tell";
    // With changed = 5, five of the ten files still match and the scan is accepted. With 6, only
    // four match and it is refused.
    EXPECT_TRUE(scan("", here.Root(), 5)) << "half changed since: still this machine's";
    EXPECT_FALSE(scan("", here.Root(), 6)) << "most differ: another machine's folder of the same name";
    EXPECT_FALSE(scan("", here.Path("gone"), 0));
    EXPECT_FALSE(scan("", "/", 0)) << "a root every machine has, with files that are not here";
    const auto empty = Read(R"([1,2,{},[{"name":")" + here.Root() + R"("}]])");
    // A scan with a root but no files is refused.
    EXPECT_FALSE(IsThisMachinesScan(empty->Info, empty->List)) << "no file to tell by";
}

TEST(ScanFile, GzipFilesAreUnpackedAsTheyAreRead)
{
    // A scan larger than one input block of the unpacker, compressed by the gzip tool.
    std::string text = Head + R"([{"name":"/r"})";
    // There are 20000 records with sizes i*7919 % 100003, so the packed stream runs over many
    // blocks.
    for (int i = 0; i < 20000; ++i)
        text += ",{\"name\":\"file" + std::to_string(i) + "\",\"asize\":" + std::to_string(i * 7919 % 100003) + "}";
    text += "]]";
    TTempTree dir;
    const auto write = [&dir](const std::string &name, const std::string &bytes) {
        std::ofstream(dir.Path(name), std::ios::binary) << bytes;
        return dir.Path(name);
    };
    const auto bytesOf = [](const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string plain = write("scan.json", text);
    // -k keeps scan.json beside scan.json.gz, and -n leaves the original name and time out of the
    // gzip header.
    ASSERT_EQ(std::system(("gzip -k -n " + plain).c_str()), 0);
    const std::string packed = bytesOf(plain + ".gz");
    // More than 200 bytes puts half the stream well past gzip's 10-byte header.
    ASSERT_GT(packed.size(), 200u);

    const auto readFile = [](const std::string &path) {
        auto read = std::make_unique<TRead>();
        // OpenScanFile gives the source for a path, and ReadScanFile reads it as for text.
        ReadScanFile(OpenScanFile(path), read->List, read->Info, read->Control);
        return read;
    };
    const auto expected = Records(Read(text)->List);
    EXPECT_EQ(Records(readFile(plain + ".gz")->List), expected);
    // The name does not matter: the first bytes tell.
    EXPECT_EQ(Records(readFile(write("packed.json", packed))->List), expected);

    // Two members one after the other (cat a.gz b.gz) are one stream, as gzip reads them.
    const std::string front = write("front", text.substr(0, 1000)), back = write("back", text.substr(1000));
    // Without -k, gzip replaces front and back with front.gz and back.gz.
    ASSERT_EQ(std::system(("gzip -n " + front + " " + back).c_str()), 0);
    EXPECT_EQ(Records(readFile(write("two.json.gz", bytesOf(front + ".gz") + bytesOf(back + ".gz")))->List), expected);

    std::string damaged = packed;
    // Two bytes in the middle of the compressed data are flipped.
    damaged[packed.size() / 2] ^= 0x55;
    damaged[packed.size() / 2 + 1] ^= 0x55;
    const struct
    {
        std::string Bytes;
        std::string Message;
    } bad[] = {
        { packed.substr(0, packed.size() / 2), "the compressed file ends too early (truncated?)" },
        { packed.substr(0, 10), "the compressed file ends too early" },
        { damaged, "damaged compressed data (" },
        { packed.substr(0, 3) + std::string(20, 'x'), "damaged compressed data (" },
        { packed + "junk", "compressed byte " + std::to_string(packed.size()) + ": data after the end" },
    };
    for (const auto &c : bad) {
        const std::string path = write("bad.json.gz", c.Bytes);
        std::string message;
        try {
            readFile(path);
        } catch (const EScanFile &e) {
            message = e.what();
        }
        // rfind at 0 tests that the message starts with the file's path and ": ".
        EXPECT_EQ(message.rfind(path + ": ", 0), 0u) << message;
        EXPECT_NE(message.find(c.Message), std::string::npos) << message;
    }
}
