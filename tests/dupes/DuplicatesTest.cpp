// SPDX-License-Identifier: GPL-3.0-or-later
// DuplicatesTest: the duplicate search's groups on generated trees against an independent comparison, and the
// byte comparison before a copy goes.
#include "dupes/Duplicates.h"

#include "../scan/TempTree.h"
#include "platform/os/FileRead.h"
#include "scan/diskthreadun_walk.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// `size` bytes of data that differ from file to file by `seed`, so that copies are real copies.
std::string Bytes(std::int64_t size, unsigned seed)
{
    std::string data(static_cast<std::size_t>(size), '\0');
    std::uint32_t x = seed * 2654435761u + 1;
    for (char &c : data) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return data;
}

// `data` with the byte at `at` changed.
std::string Flipped(std::string data, std::size_t at)
{
    data[at] = static_cast<char>(data[at] ^ 0x5A);
    return data;
}

void Write(const TTempTree &tree, const std::string &relative, const std::string &data)
{
    const std::string path = tree.Path(relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
}

} // namespace

#ifndef _WIN32
// Inode numbers, hard links, permissions and another user: the POSIX side of the search.
namespace {

void Walk(const std::string &root, TFilesList &list)
{
    TWalkControl control;
    WalkFolders(root, list, control);
    list.RankAppended();
}

// A group as the set of files it holds, each known by the content it has (any name of it).
using TGroupSet = std::set<std::set<std::string>>;

std::string Content(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The independent comparison: every file of at least `minSize` bytes read whole and compared by
// content, two names of one file (hard links) counted once, `leftOut` left out.
TGroupSet ExpectedGroups(const TTempTree &tree, std::int64_t minSize, const std::set<std::string> &leftOut)
{
    std::map<std::string, std::set<std::pair<std::uintmax_t, std::string>>> byContent; // content -> (file id, path)
    std::set<std::pair<dev_t, ino_t>> seen;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(tree.Root())) {
        if (!entry.is_regular_file() || entry.is_symlink())
            continue;
        const std::string path = entry.path().string();
        if (leftOut.count(path.substr(tree.Root().size() + 1)) || static_cast<std::int64_t>(entry.file_size()) < minSize
            || entry.file_size() == 0)
            continue;
        struct stat st
        {
        };
        ::stat(path.c_str(), &st);
        if (!seen.insert({ st.st_dev, st.st_ino }).second)
            continue;
        byContent[Content(path)].insert({ st.st_ino, path });
    }
    TGroupSet groups;
    for (const auto &[content, files] : byContent)
        if (files.size() > 1) {
            std::set<std::string> group;
            for (const auto &file : files)
                group.insert(std::to_string(file.first));
            groups.insert(group);
        }
    return groups;
}

// What a search found, in the terms ExpectedGroups uses (inode numbers of the copies).
struct TFound
{
    TGroupSet Groups;
    std::vector<std::int64_t> Sizes; // of the groups, in ranked order
    std::uint64_t Changed = 0, Unreadable = 0;
};

TFound Summary(const TDuplicateResult &result)
{
    TFound found;
    for (const TDuplicateGroup &g : result.Groups) {
        std::set<std::string> group;
        for (const TDuplicateCopy &copy : g.Copies) {
            struct stat st
            {
            };
            ::stat(copy.Path.c_str(), &st);
            group.insert(std::to_string(st.st_ino));
        }
        found.Groups.insert(group);
        found.Sizes.push_back(g.Size);
    }
    found.Changed = result.Changed;
    found.Unreadable = result.Unreadable;
    return found;
}

// Drops the tree's files from the system's cache, as after a restart, so that the search reads them
// from the disk and opens them ahead of its readers; false where the cache keeps them (tmpfs).
bool DropFromCache(const TTempTree &tree)
{
    bool dropped = false;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(tree.Root()))
        if (entry.is_regular_file() && !entry.is_symlink())
            if (const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
                ::fdatasync(fd);
                ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
                ::close(fd);
                dropped = dropped || (entry.file_size() > 0 && !FileByteInMemory(entry.path().string(), 0));
            }
    return dropped;
}

// Runs the search as the unprivileged user "nobody" when root (whom permissions do not stop), so
// that an unreadable file stays unreadable; the result comes back through a pipe.
TFound SearchAsNobody(const TFilesList &list, const TDuplicateOptions &options)
{
    if (::geteuid() != 0)
        return Summary(FindDuplicates(list, options));
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        throw std::runtime_error("pipe");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            _exit(3);
        const TFound found = Summary(FindDuplicates(list, options));
        std::string text = std::to_string(found.Changed) + " " + std::to_string(found.Unreadable) + "\n";
        for (std::size_t k = 0; k < found.Sizes.size(); ++k)
            text += (k ? " " : "") + std::to_string(found.Sizes[k]);
        text += "\n";
        for (const auto &group : found.Groups) {
            for (const auto &file : group)
                text += file + " ";
            text += "\n";
        }
        const bool written = ::write(pipeFds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        _exit(written ? 0 : 4);
    }
    ::close(pipeFds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the search as nobody failed");
    std::istringstream in(text);
    TFound found;
    std::string line;
    in >> found.Changed >> found.Unreadable;
    std::getline(in, line);
    std::getline(in, line);
    std::istringstream sizes(line);
    for (std::int64_t size; sizes >> size;)
        found.Sizes.push_back(size);
    while (std::getline(in, line)) {
        std::istringstream files(line);
        std::set<std::string> group;
        for (std::string file; files >> file;)
            group.insert(file);
        found.Groups.insert(group);
    }
    return found;
}

struct TCase
{
    const char *Name;
    std::function<void(const TTempTree &)> Make; // before the scan
    std::function<void(const TTempTree &)> Change; // between the scan and the search, or empty
    std::int64_t MinSize;
    std::vector<std::int64_t> Sizes; // of the groups expected, in ranked order
    std::set<std::string> LeftOut; // files the search must leave out (changed or unreadable)
    std::uint64_t Changed = 0, Unreadable = 0;
};

} // namespace

// One table of file sets: each is scanned, changed where the case says, searched, and its groups
// compared with an independent byte-for-byte comparison of the files.
TEST(Duplicates, GroupsMatchAnIndependentComparison)
{
    const std::string big = Bytes(20000, 1), bigger = Bytes(30000, 2), small = Bytes(5000, 3);
    const std::vector<TCase> cases = {
        { "same length, differing in the first, middle or last byte; short files read whole",
            [&](const TTempTree &t) {
                Write(t, "a/copy1", big);
                Write(t, "b/copy2", big);
                Write(t, "first", Flipped(big, 0));
                Write(t, "middle", Flipped(big, 10000));
                Write(t, "last", Flipped(big, big.size() - 1));
                Write(t, "s1", small);
                Write(t, "s/s2", small);
                Write(t, "s3", Flipped(small, 2500));
            },
            {}, 1, { 20000, 5000 }, {} },
        { "ranked by wasted space: three copies of 20000 before two of 30000",
            [&](const TTempTree &t) {
                for (const char *name : { "x1", "x2", "x3" })
                    Write(t, name, big);
                Write(t, "y1", bigger);
                Write(t, "y2", bigger);
            },
            {}, 1, { 20000, 30000 }, {} },
        { "hard links are one file: never their own duplicate, one copy among others",
            [&](const TTempTree &t) {
                Write(t, "only", big);
                std::filesystem::create_hard_link(t.Path("only"), t.Path("only-link"));
                Write(t, "c1", bigger);
                t.Folder("d");
                std::filesystem::create_hard_link(t.Path("c1"), t.Path("d/c1-link"));
                Write(t, "c2", bigger);
                std::filesystem::create_symlink(t.Path("c2"), t.Path("c2-symlink"));
            },
            {}, 1, { 30000 }, {} },
        { "a file changed or gone between the scan and the search is left out and counted",
            [&](const TTempTree &t) {
                for (const char *name : { "k1", "k2", "touched", "rewritten", "gone" })
                    Write(t, name, big);
            },
            [&](const TTempTree &t) {
                std::filesystem::last_write_time(
                    t.Path("touched"), std::filesystem::last_write_time(t.Path("touched")) + std::chrono::hours(1));
                Write(t, "rewritten", big + "x");
                std::filesystem::remove(t.Path("gone"));
            },
            1, { 20000 }, { "touched", "rewritten", "gone" }, 3, 0 },
        { "an unreadable file is left out and counted",
            [&](const TTempTree &t) {
                for (const char *name : { "r1", "r2", "closed" })
                    Write(t, name, big);
                ::chmod(t.Path("closed").c_str(), 0);
            },
            {}, 1, { 20000 }, { "closed" }, 0, 1 },
        { "empty files and files under the minimum are no duplicates",
            [&](const TTempTree &t) {
                Write(t, "e1", "");
                Write(t, "e2", "");
                Write(t, "small1", small);
                Write(t, "small2", small);
                Write(t, "big1", big);
                Write(t, "big2", big);
            },
            {}, 10000, { 20000 }, {} },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TTempTree tree;
        c.Make(tree);
        TFilesList list;
        Walk(tree.Root(), list);
        if (c.Change)
            c.Change(tree);
        TDuplicateOptions options;
        options.MinSize = c.MinSize;
        options.Readers = 3;
        // In memory, and read from the disk with files opened ahead.
        for (const bool cold : { false, true }) {
            SCOPED_TRACE(cold ? "cold" : "warm");
            if (cold && !DropFromCache(tree))
                continue;
            const TFound found = SearchAsNobody(list, options);
            EXPECT_EQ(found.Groups, ExpectedGroups(tree, c.MinSize, c.LeftOut));
            EXPECT_EQ(found.Sizes, c.Sizes);
            EXPECT_EQ(found.Changed, c.Changed);
            EXPECT_EQ(found.Unreadable, c.Unreadable);
        }
    }
}

// What is read: only files with a partner of the same length, only end blocks of those whose ends
// differ, and nothing at all when the cache knows every file; progress ends at the candidates' total.
TEST(Duplicates, ReadsOnlyWhatItMustAndTheCacheSavesTheRest)
{
    struct TMapCache : THashCache
    {
        std::map<std::pair<std::uint64_t, std::uint64_t>, std::pair<TFileKey, TFileHashes>> Kept;
        bool Find(const TFileKey &key, TFileHashes &hashes) override
        {
            const auto it = Kept.find({ key.Device, key.Inode });
            if (it == Kept.end() || !(it->second.first == key))
                return false;
            hashes = it->second.second;
            return true;
        }
        void Store(const TFileKey &key, const TFileHashes &hashes) override
        {
            Kept[{ key.Device, key.Inode }] = { key, hashes };
        }
    } cache;
    TTempTree tree;
    const std::string data = Bytes(100000, 7);
    Write(tree, "dup1", data);
    Write(tree, "dup2", data);
    Write(tree, "decoy", Flipped(data, data.size() - 1));
    Write(tree, "unique", Bytes(100001, 8));
    TFilesList list;
    Walk(tree.Root(), list);
    TDuplicateOptions options;
    options.MinSize = 1;
    options.Cache = &cache;
    std::uint64_t lastDone = 0, lastTotal = 0;
    options.OnProgress = [&](std::uint64_t done, std::uint64_t total) {
        EXPECT_GE(done, lastDone);
        lastDone = done;
        lastTotal = total;
    };
    TDuplicateResult first = FindDuplicates(list, options);
    ASSERT_EQ(first.Groups.size(), 1u);
    EXPECT_EQ(first.Groups[0].Copies.size(), 2u);
    EXPECT_EQ(first.Candidates, 3u);
    EXPECT_EQ(first.BytesRead, 3 * 2 * static_cast<std::uint64_t>(EndBlock) + 2 * data.size());
    EXPECT_EQ(lastTotal, 3 * data.size());
    EXPECT_EQ(lastDone, lastTotal);

    const TDuplicateResult second = FindDuplicates(list, options);
    EXPECT_EQ(second.BytesRead, 0u);
    EXPECT_EQ(second.FromCache, 3u);
    ASSERT_EQ(second.Groups.size(), 1u);
    EXPECT_EQ(second.Groups[0].Hash, first.Groups[0].Hash);

    options.Stopped = [] { return true; };
    const TDuplicateResult stopped = FindDuplicates(list, options);
    EXPECT_TRUE(stopped.Cancelled);
    EXPECT_TRUE(stopped.Groups.empty());
}

// Whether a file's bytes are in memory decides whether the search asks the disk for them ahead:
// a file just written and read is; a file that is not there is not.
TEST(Duplicates, TellsWhetherAFileIsInMemory)
{
    TTempTree tree;
    Write(tree, "read", Bytes(10000, 3));
    std::ifstream(tree.Path("read"), std::ios::binary).ignore(20000);
    EXPECT_TRUE(FileByteInMemory(tree.Path("read"), 0));
    EXPECT_TRUE(FileByteInMemory(tree.Path("read"), 9999));
    EXPECT_FALSE(FileByteInMemory(tree.Path("read"), 10000)); // beyond its end
    EXPECT_FALSE(FileByteInMemory(tree.Path("gone"), 0));
}

// Files looked up from the folder a reader looked up last are those their paths name, folder after
// folder; a link as a file's last step is still not followed.
TEST(Duplicates, NearFolderLooksUpWhatThePathNames)
{
    TTempTree tree;
    Write(tree, "a/one", Bytes(10, 1));
    Write(tree, "a/two", Bytes(20, 2));
    Write(tree, "b/one", Bytes(30, 3));
    std::filesystem::create_symlink(tree.Path("a/one"), tree.Path("b/link"));
    TNearFolder near;
    TReadFile file;
    TFileStatus status;
    std::string error;
    bool missing = false;
    for (const auto &[name, size] : std::vector<std::pair<std::string, std::int64_t>> {
             { "a/one", 10 }, { "a/two", 20 }, { "b/one", 30 }, { "a/one", 10 } }) {
        ASSERT_TRUE(FileStatusOf(tree.Path(name), status, error, nullptr, &near)) << name << ": " << error;
        EXPECT_EQ(status.Size, size) << name;
        ASSERT_TRUE(file.Open(tree.Path(name), error, nullptr, &near)) << name << ": " << error;
        ASSERT_TRUE(file.Status(status, error));
        EXPECT_EQ(status.Size, size) << name;
    }
    ASSERT_TRUE(FileStatusOf(tree.Path("b/link"), status, error, nullptr, &near));
    EXPECT_FALSE(status.Regular);
    EXPECT_FALSE(file.Open(tree.Path("b/link"), error, &missing, &near));
    EXPECT_TRUE(missing);
    EXPECT_FALSE(FileStatusOf(tree.Path("b/gone"), status, error, &missing, &near));
    EXPECT_TRUE(missing);
    EXPECT_FALSE(file.Open(tree.Path("c/gone"), error, &missing, &near)); // no such folder
    EXPECT_TRUE(missing);
}

#endif

// The check before a copy goes: only two different files with the same bytes pass.
TEST(Duplicates, ByteComparisonRefusesUnlessTheBytesAreTheSame)
{
    TTempTree tree;
    const std::string data = Bytes(3 * 1024 * 1024 + 17, 9); // more than one piece of reading
    Write(tree, "a", data);
    Write(tree, "same", data);
    Write(tree, "last", Flipped(data, data.size() - 1));
    Write(tree, "longer", data + "x");
    std::filesystem::create_hard_link(tree.Path("a"), tree.Path("a-link"));
    const struct
    {
        const char *Other;
        TFileCompare Expected;
    } cases[] = {
        { "same", TFileCompare::Same },
        { "last", TFileCompare::Different },
        { "longer", TFileCompare::Different },
        { "a-link", TFileCompare::SameFile },
        { "missing", TFileCompare::Unreadable },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Other);
        std::string error;
        EXPECT_EQ(CompareFileBytes(tree.Path("a"), tree.Path(c.Other), error), c.Expected);
        EXPECT_EQ(error.empty(), c.Expected != TFileCompare::Unreadable) << error;
    }
}

TEST(Duplicates, SizeTextsAndLegend)
{
    const struct
    {
        const char *Text;
        bool Ok;
        std::int64_t Bytes;
    } cases[] = {
        { "4096", true, 4096 },
        { "512k", true, 512 * 1024 },
        { "1M", true, 1024 * 1024 },
        { "2G", true, 2LL << 30 },
        { "0", true, 0 },
        { "", false, 0 },
        { "-1", false, 0 },
        { "1.5M", false, 0 },
        { "1MB", false, 0 },
        { "1T", false, 0 },
        { "99999999999999999999", false, 0 },
        { "4294967297G", false, 0 },
    };
    for (const auto &c : cases) {
        std::int64_t bytes = -7;
        EXPECT_EQ(ParseSizeText(c.Text, bytes), c.Ok) << c.Text;
        EXPECT_EQ(bytes, c.Ok ? c.Bytes : -7) << c.Text;
    }
    TDuplicateGroup group;
    group.Size = 700 * 1024 * 1024;
    group.Copies = { { "/data/iso/debian.iso", nullptr }, { "/b/debian.iso", nullptr }, { "/c/d.iso", nullptr } };
    EXPECT_EQ(DuplicateLegend(group), "1.37 GB wasted, 3 copies of 700.00 MB: /data/iso/debian.iso (+2)");
    EXPECT_EQ(DuplicateShareLine(TShare { 312, 58 * (1LL << 30), 470 * (1LL << 30), TShareBase::InUseOnDrive, 9, 0 }),
        "312 groups, 58.00 GB wasted, 12.3 % of the space in use");
    EXPECT_EQ(DuplicateProgressText(3435973837, 44023414784), "3.2 of 41.0 GB compared");
}
