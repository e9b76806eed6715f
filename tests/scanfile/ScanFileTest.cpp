// SPDX-License-Identifier: GPL-3.0-or-later
// Saved scans: a walk written and read back gives the walk's records; what other writers write is
// read; malformed files are refused with their place, without a crash and without memory to match.
#include <gtest/gtest.h>

#include "platform/os/HostName.h"
#include "scan/TempTree.h"
#include "scanfile/ScanFileReader.h"
#include "scanfile/ScanFileWriter.h"

#include <atomic>
#include <cstring>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace {

// The control of a walk or a read that is never stopped.
struct TControl
{
    std::atomic<std::uint64_t> Files { 0 };
    std::atomic<const char *> Folder { nullptr };
    TWalkControl Control;
    TControl()
    {
        Control.Stopped = [] { return false; };
        Control.PollStop = [] { return false; };
        Control.FilesSoFar = &Files;
        Control.CurrentFolder = &Folder;
    }
};

using TRecord = std::tuple<std::string, std::string, std::int64_t, std::int64_t, std::int64_t, std::uint32_t>;

std::vector<TRecord> Records(TFilesList &list)
{
    list.RankAppended();
    std::vector<TRecord> out;
    for (int i = 0; i < list.Count(); ++i) {
        const TFileObject &r = *list.Items(i);
        out.emplace_back(r.Path(), r.Name(), r.Size(), r.DiskSize(), r.TimeStamp(), r.Links());
    }
    return out;
}

// A source over `text`, handed out in pieces of `piece` bytes so that values straddle the blocks.
TByteSource TextSource(const std::string &text, std::size_t piece = 7)
{
    auto at = std::make_shared<std::size_t>(0);
    return [text, piece, at](char *buffer, std::size_t size) {
        const std::size_t n = std::min({ size, piece, text.size() - *at });
        std::memcpy(buffer, text.data() + *at, n);
        *at += n;
        return n;
    };
}

struct TRead
{
    TFilesList List;
    TScanInfo Info;
    TControl Control;
};

std::unique_ptr<TRead> Read(const std::string &text)
{
    auto read = std::make_unique<TRead>();
    ReadScanFile(TextSource(text), read->List, read->Info, read->Control.Control);
    return read;
}

// The message ReadScanFile refuses `text` with, or "" when it reads it.
std::string Refusal(const TByteSource &source)
{
    TRead read;
    try {
        ReadScanFile(source, read.List, read.Info, read.Control.Control);
    } catch (const EScanFile &e) {
        return e.what();
    }
    return {};
}

const std::string Head = R"([1,2,{"progname":"t"},)";

} // namespace

TEST(ScanFile, WalkWrittenAndReadBackGivesTheWalksRecords)
{
    TTempTree tree;
    tree.File("big", 5'000'000'000, 1'700'000'000); // sparse: nothing on disk
    tree.DataFile("a/data", 10000);
    tree.File("a/b/old", 3, -400'000'000);
    tree.File("a/b/new", 3, 4'200'000'000);
    tree.File("q\"uote\\back\nline\x01\xff\xfe", 1, 0);
    tree.File(".hidden", 7, 86400);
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
    TScanFileWriter writer([&file](std::string_view bytes) { file += bytes; }, header);
    TControl walk;
    walk.Control.Observer = &writer;
    WalkFolders(tree.Root(), walked, walk.Control);
    writer.Finish();

    const auto read = Read(file);
    EXPECT_EQ(Records(read->List), Records(walked));
    EXPECT_EQ(read->List.Count(), 7); // the second name of a/data is one record with it
    EXPECT_EQ(read->Info.Root, tree.Root());
    EXPECT_EQ(read->Info.Host, "server1");
    EXPECT_EQ(read->Info.Timestamp, 1'797'000'000);
    EXPECT_TRUE(read->Info.HasDates && read->Info.HasDiskSizes);
    EXPECT_NE(file.find(R"({"name":"q\"uote\\back\nline\u0001)"
                        "\xff\xfe"
                        R"(")"),
        std::string::npos)
        << "names are their bytes, escaped only where JSON needs it";
    EXPECT_NE(file.find(R"("mtime":18446744073309551616)"), std::string::npos) << "before 1970: two's complement";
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
    EXPECT_EQ(old->Control.Control.ExcludedFiles, 1u);

    // Hard links by device and inode: counted once; the same inode on another device is another file.
    const auto links = Read(Head + R"([{"name":"/r","dev":1},
        {"name":"a","asize":5,"dsize":0,"mtime":9,"ino":7,"hlnkc":true,"nlink":3},
        [{"name":"s"},{"name":"b","asize":5,"dsize":0,"mtime":9,"ino":7,"hlnkc":true}],
        [{"name":"o","dev":2},{"name":"c","asize":5,"ino":7,"hlnkc":true}],
        [{"name":"e","read_error":true}]]])");
    EXPECT_EQ(Records(links->List), (std::vector<TRecord> { { "/r", "a", 5, 0, 9, 3 }, { "/r/o", "c", 5, 0, 0, 2 } }));
    EXPECT_EQ(links->Control.Control.Unreadable.Count, 1u);
    EXPECT_EQ(links->Control.Control.Unreadable.FirstPath, "/r/e");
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
    for (const auto &c : cases)
        EXPECT_NE(Refusal(TextSource(c.Text)).find(c.Message), std::string::npos)
            << c.Text << "\n  gave: " << Refusal(TextSource(c.Text));
}

TEST(ScanFile, HugeNamesAndDeepNestingAreRefusedEarly)
{
    // A 100 MB name and a million levels, made up as they are read, never held whole.
    const auto generated = [](std::string head, std::string repeat, std::uint64_t times) {
        auto left = std::make_shared<std::uint64_t>(times);
        auto pending = std::make_shared<std::string>(std::move(head));
        return TByteSource([repeat, left, pending](char *buffer, std::size_t size) {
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
    EXPECT_NE(Refusal(generated(Head + "[{\"name\":\"/r\"},{\"name\":\"", "a", 100'000'000))
                  .find("a name longer than 65535 bytes"),
        std::string::npos);
    EXPECT_NE(Refusal(generated(Head + "[{\"name\":\"/r\"}", ",[{\"name\":\"d\"}", 1'000'000))
                  .find("folders nested deeper than 100000 levels"),
        std::string::npos);
    EXPECT_NE(Refusal(generated("", "[", 1'000'000)).find("expected a number"), std::string::npos);
    // Unknown values nested a million deep are skipped without recursion.
    EXPECT_NE(Refusal(generated("[1,2,{\"x\":", "[", 1'000'000)).find("the file ends too early"), std::string::npos);
}

TEST(ScanFile, OnlyThisMachinesScanReachesItsFiles)
{
    TTempTree here;
    const auto scan = [](std::string host, std::string root) {
        TScanInfo info;
        info.Host = std::move(host);
        info.Root = std::move(root);
        return info;
    };
    EXPECT_TRUE(IsThisMachinesScan(scan(HostName(), "/no/such/folder")));
    EXPECT_FALSE(IsThisMachinesScan(scan(HostName() + "-elsewhere", here.Root())));
    EXPECT_TRUE(IsThisMachinesScan(scan("", here.Root())));
    EXPECT_FALSE(IsThisMachinesScan(scan("", here.Path("gone"))));
}
