// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "scan/FolderTree.h"
#include "scan/TempTree.h"
#include "scan/diskthreadun_walk.h"
#include "scan/filefunction.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <set>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

// The folder, relative to `root`, of every record the tree counts directly in `f`, and below it.
std::multiset<std::string> FilesOf(const TFolderTree &tree, TFolderIndex f, bool subtree)
{
    std::multiset<std::string> out;
    tree.ForEachFile(f, subtree, [&](std::uint32_t n) {
        const TFileObject &r = tree.List()->Appended(n);
        out.insert(r.Path() + "|" + r.Name());
    });
    return out;
}

#ifndef _WIN32
// A folder's figures summed independently from a walk of the real tree with stat().
struct TExpected
{
    std::int64_t Length = 0, Disk = 0, Newest = INT64_MIN;
    std::uint64_t Files = 0, OwnFiles = 0;
};

// `kept`: the full paths of the names the list kept, which decides for a file with several names
// which of its folders counts it (each counts once whichever it is).
std::map<std::string, TExpected> SumByStat(const std::string &root, const std::set<std::string> &kept)
{
    namespace fs = std::filesystem;
    std::map<std::string, TExpected> out;
    std::map<std::pair<dev_t, ino_t>, int> counted;
    for (const auto &e : fs::recursive_directory_iterator(root)) {
        if (e.symlink_status().type() != fs::file_type::regular)
            continue;
        struct stat st;
        EXPECT_EQ(lstat(e.path().c_str(), &st), 0);
        if (st.st_nlink > 1 && !kept.count(e.path().string()))
            continue;
        ++counted[{ st.st_dev, st.st_ino }];
        std::string rel = fs::relative(e.path().parent_path(), root).generic_string();
        if (rel == ".")
            rel.clear();
        ++out[rel].OwnFiles;
        for (std::string at = rel;;) {
            TExpected &x = out[at];
            x.Length += st.st_size;
            x.Disk += static_cast<std::int64_t>(st.st_blocks) * 512;
            x.Newest = std::max<std::int64_t>(x.Newest, st.st_mtime);
            ++x.Files;
            if (at.empty())
                break;
            const std::size_t cut = at.rfind('/');
            at = cut == std::string::npos ? std::string() : at.substr(0, cut);
        }
    }
    for (const auto &[id, times] : counted)
        EXPECT_EQ(times, 1) << "a file with several names counted " << times << " times";
    return out;
}
#endif

TEST(FolderTreeTest, WalkedTreeAddsUpLikeAnIndependentSumHardLinksOnce)
{
#ifdef _WIN32
    GTEST_SKIP() << "sizes on disk and hard links are POSIX here";
#else
    TTempTree t;
    t.File("top.bin", 1000, 1'600'000'000);
    t.DataFile("a/data.bin", 70'000); // occupies blocks
    t.File("a/b/sparse.img", 50'000'000, 1'700'000'000); // sparse: no blocks
    t.File("a/b/c/deep.txt", 3, 1'500'000'000);
    t.File("a/x/linked.bin", 12345, 1'650'000'000);
    t.Folder("d");
    std::filesystem::create_hard_link(t.Path("a/x/linked.bin"), t.Path("d/other-name.bin"));
    t.Folder("empty/inner");
    t.File("z/.hidden", 7, 1'600'000'000);

    TFilesList list;
    TWalkControl control;
    WalkFolders(t.Root(), list, control);
    list.RankAppended();
    TFolderTree tree;
    tree.Build(list, t.Root());

    std::set<std::string> kept;
    for (std::size_t n = 0; n < list.RecordCount(); ++n)
        kept.insert(SubFolderPath(list.Appended(n).Path(), list.Appended(n).NameData()));
    const auto expected = SumByStat(t.Root(), kept);
    // Folders without a file below them ("empty", "empty/inner") are not in the tree; of "a/x" and
    // "d" only the one whose name of the linked file the walk met first.
    std::set<std::string> names;
    for (TFolderIndex f = 0; f < tree.Count(); ++f)
        names.insert(tree.RelativePath(f));
    std::set<std::string> want { "", "a", "a/b", "a/b/c", "z" };
    want.insert(kept.count(t.Path("d/other-name.bin")) ? "d" : "a/x");
    EXPECT_EQ(names, want);
    for (TFolderIndex f = 0; f < tree.Count(); ++f) {
        const std::string rel = tree.RelativePath(f);
        SCOPED_TRACE(rel);
        ASSERT_TRUE(expected.count(rel));
        const TExpected &e = expected.at(rel);
        EXPECT_EQ(tree.Size(f, TSizeKind::Length), e.Length);
        EXPECT_EQ(tree.Size(f, TSizeKind::OnDisk), e.Disk);
        EXPECT_EQ(tree.Files(f), e.Files);
        EXPECT_EQ(tree.OwnFiles(f), e.OwnFiles);
        EXPECT_EQ(tree.Newest(f), e.Newest);
        EXPECT_EQ(tree.Find(tree.Path(f)), f);
        EXPECT_EQ(FilesOf(tree, f, true).size(), e.Files);
        const auto own = FilesOf(tree, f, false);
        EXPECT_EQ(own.size(), e.OwnFiles);
        for (const std::string &file : own) // "folder|name": the folder must be this one
            EXPECT_EQ(file.substr(0, file.rfind('|')), tree.Path(f)) << file;
    }
    EXPECT_EQ(tree.Path(tree.Find("a/b")), t.Path("a/b"));
    EXPECT_EQ(tree.Find("a/nothing"), NoFolder);
#endif
}

// Records added in no folder order (as through Add), so that a folder's files are no run of
// record numbers: ranges, own files, sorting and type totals still hold.
TEST(FolderTreeTest, RecordsInAnyOrderGroupByFolder)
{
    const std::string d = std::string("/r") + PathDelim;
    TFilesList list;
    const char *root = list.InternText("/r");
    const char *a = list.InternText(d + "a");
    const char *ab = list.InternText(d + "a" + PathDelim + "b");
    const char *c = list.InternText(d + "c");
    list.Append("one.JPG", ab, 100, 0, 10);
    list.Append("two.jpg", c, 400, 0, 40);
    list.Append("three", a, 50, 0, 30);
    list.Append(".bashrc", root, 1, 0, 5);
    list.Append("four.tar.gz", ab, 200, 0, 20);
    list.Append("five.", c, 10, 0, 50);

    TFolderTree tree;
    tree.Build(list, "/r");
    ASSERT_EQ(tree.Count(), 4u);
    const TFolderIndex fa = tree.Find("a"), fab = tree.Find(d + "a" + PathDelim + "b"), fc = tree.Find("c");
    ASSERT_NE(fa, NoFolder);
    ASSERT_NE(fab, NoFolder);
    ASSERT_NE(fc, NoFolder);
    EXPECT_EQ(tree.Parent(fab), fa);
    EXPECT_EQ(tree.Depth(fab), 2u);
    EXPECT_EQ(tree.Name(fab), "b");
    EXPECT_EQ(tree.Size(0, TSizeKind::Length), 761);
    EXPECT_EQ(tree.Size(fa, TSizeKind::Length), 350);
    EXPECT_EQ(tree.OwnSize(fa, TSizeKind::Length), 50);
    EXPECT_EQ(tree.Newest(fa), 30);
    EXPECT_EQ(tree.Newest(0), 50);
    EXPECT_EQ(tree.Children(0), (std::vector<TFolderIndex> { fa, fc }));
    EXPECT_EQ(tree.SortedChildren(0, TSizeKind::Length), (std::vector<TFolderIndex> { fc, fa }));

    EXPECT_EQ(FilesOf(tree, fa, false), (std::multiset<std::string> { d + "a|three" }));
    EXPECT_EQ(FilesOf(tree, fa, true).size(), 3u);
    EXPECT_EQ(FilesOf(tree, 0, false), (std::multiset<std::string> { "/r|.bashrc" }));
    const auto [begin, end] = tree.RecordRange(fa);
    EXPECT_EQ(end - begin, 3u);
    for (std::uint32_t p = begin; p < end; ++p)
        EXPECT_NE(tree.List()->Appended(tree.RecordAt(p)).Path(), tree.Path(fc));

    // Depth 1 leaves "a/b" out; equal sizes would go by path.
    EXPECT_EQ(tree.Largest(TSizeKind::Length, 1, 1), (std::vector<TFolderIndex> { 0, fc }));
    EXPECT_EQ(tree.Largest(TSizeKind::Length, -1).size(), 4u);

    const auto types = tree.TypeTotals(0, TSizeKind::Length);
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[0].Type, "jpg"); // "JPG" and "jpg" are one type
    EXPECT_EQ(types[0].Length, 500);
    EXPECT_EQ(types[0].Files, 2u);
    EXPECT_EQ(types[1].Type, "gz");
    EXPECT_EQ(types[2].Type, ""); // ".bashrc", "three", "five."
    EXPECT_EQ(types[2].Files, 3u);
    EXPECT_EQ(types[2].Length, 61);
}

TEST(FolderTreeTest, EmptyListHasARootOnly)
{
    TFilesList list;
    TFolderTree tree;
    tree.Build(list, "/");
    ASSERT_EQ(tree.Count(), 1u);
    EXPECT_EQ(tree.Files(0), 0u);
    EXPECT_EQ(tree.Size(0, TSizeKind::OnDisk), 0);
    EXPECT_EQ(tree.Path(0), "/");
    EXPECT_EQ(tree.Find("/"), 0u);
    EXPECT_TRUE(tree.TypeTotals(0, TSizeKind::Length).empty());
}

} // namespace
