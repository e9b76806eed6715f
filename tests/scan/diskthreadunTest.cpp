// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "platform/forms/Application.h"
#include "platform/os/FileEnum.h"
#include "scan/LiteralList.h"
#include "scan/TempTree.h"
#include "scan/diskthreadun.h"
#include "scan/diskthreadun_walk.h"
#include "scan/filefunction.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <thread>
#include <tuple>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#endif

namespace {

constexpr std::int64_t GiB = 1LL << 30;
constexpr std::int64_t Year = 365LL * 86400;

// The row collector, with a hook after every bar.
struct TRows : TBarRows
{
    std::function<void()> OnAdd;
    void AddBar(double value, const std::string &label, const TFileObject &record) override
    {
        TBarRows::AddBar(value, label, record);
        if (OnAdd)
            OnAdd();
    }
};

// One worker on a real tree, with the plain services of the test thread as its GUI thread.
struct TRun
{
    TRows Bars;
    int Done = 0;
    std::unique_ptr<TDiskThread> Worker;

    TRun(const std::string &path, int n, TRankMode mode)
    {
        Worker = std::make_unique<TDiskThread>(path, &Bars, n, mode, [this](TObject *sender) {
            EXPECT_EQ(sender, Worker.get());
            EXPECT_FALSE(Worker->Running());
            ++Done;
        });
    }
    void Finish()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (Done == 0 && std::chrono::steady_clock::now() < deadline)
            Application().WaitForMessages(10);
        ASSERT_EQ(Done, 1);
    }
    void Run()
    {
        Worker->Resume();
        Finish();
    }
    std::vector<std::string> Labels() const
    {
        std::vector<std::string> labels;
        for (const auto &row : Bars.Rows())
            labels.push_back(row.Label);
        return labels;
    }
};

// Every file below `root` as a reference record, in the order the walk meets them (Id: that
// position), and the position of each bar label.
struct TWalkOrder
{
    std::vector<TLiteralRecord> Records;
    std::map<std::string, int> IdOf;
};

// WalkFolders of `root` into `list` with `helpers` helper threads, never stopped; `unreadable`
// receives the folders it could not list.
void Walk(const std::string &root, TFilesList &list, int helpers, std::uint64_t &unreadable,
    const std::function<void(TWalkControl &)> &setUp = {})
{
    TWalkControl control;
    control.Helpers = helpers;
    if (setUp)
        setUp(control);
    WalkFolders(root, list, control);
    unreadable = control.Unreadable.Count;
}

TWalkOrder WalkOrder(const std::string &root)
{
    TFilesList list; // no sort mode: the order the records came in
    std::uint64_t unreadable = 0;
    Walk(root, list, 0, unreadable);
    list.RankAppended();
    TWalkOrder order;
    for (int i = 0; i < list.Count(); ++i) {
        const TFileObject &r = *list.Items(i);
        order.Records.push_back(TLiteralRecord { r.Size(), r.TimeStamp(), r.Name(), i });
        order.IdOf[BarLabel(r)] = i;
    }
    return order;
}

// Five files with sizes beyond 32 bits and times before 1980 and after 2107.
class TDiskThreadTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Tree.File("big", 5 * GiB, 35 * Year); // 2005
        Tree.File("a.txt", 100, 20 * Year); // 1990
        Tree.File("sub/c.dat", 3 * GiB + 1, 40 * Year); // 2010
        Tree.File("sub/deeper/d", 2000, 5 * Year); // 1975
        Tree.File("sub/e", 0, 180 * Year); // 2150
    }
    std::string L(const std::string &relative) const { return Tree.Path(relative); }
    TTempTree Tree;
};

} // namespace

TEST_F(TDiskThreadTree, GreatestFilesFillTheSink)
{
    TRun run(Tree.Root(), 2, TRankMode::Greatest);
    run.Run();
    EXPECT_EQ(run.Labels(), (std::vector<std::string> { L("big"), L("sub/c.dat"), L("sub/deeper/d") }));
    EXPECT_EQ(run.Bars.Rows()[0].Value, static_cast<double>(5 * GiB));
    EXPECT_EQ(run.Bars.Rows()[1].Size, 3 * GiB + 1);
    EXPECT_EQ(run.Bars.Rows()[1].MTime, 40 * Year);
    EXPECT_FALSE(run.Bars.DateTime());
    EXPECT_EQ(run.Bars.AxisRange(), (TAxisRange { 0, static_cast<double>(5 * GiB), TAxisFit::Growing }));
    EXPECT_EQ(run.Worker->FilesSoFar(), 5u);
    ASSERT_NE(run.Worker->ShownRecord(1), nullptr);
    EXPECT_EQ(run.Worker->ShownRecord(1)->Size(), 3 * GiB + 1);
    EXPECT_EQ(run.Worker->ShownRecord(1)->Path(), L("sub"));
    EXPECT_EQ(run.Worker->ShownRecord(3), nullptr);
    EXPECT_TRUE(run.Worker->ErrorMessage().empty());
    EXPECT_FALSE(run.Worker->Aborted());
}

TEST_F(TDiskThreadTree, OldestAndNewestFiles)
{
    TRun oldest(Tree.Root(), 1, TRankMode::Oldest);
    oldest.Run();
    EXPECT_EQ(oldest.Labels(), (std::vector<std::string> { L("sub/deeper/d"), L("a.txt") }));
    EXPECT_TRUE(oldest.Bars.DateTime());
    EXPECT_FALSE(oldest.Bars.AxisSet()); // a date-time fill leaves the axis alone
    EXPECT_DOUBLE_EQ(oldest.Bars.Rows()[0].Value, UnixToDateTime(5 * Year));

    TRun newest(Tree.Root(), 1, TRankMode::Newest);
    newest.Run();
    EXPECT_EQ(newest.Labels(), (std::vector<std::string> { L("sub/e"), L("sub/c.dat") }));
    EXPECT_DOUBLE_EQ(newest.Bars.Rows()[0].Value, UnixToDateTime(180 * Year));
}

TEST_F(TDiskThreadTree, CountEdges)
{
    TRun one(Tree.Root(), 0, TRankMode::Oldest);
    one.Run();
    EXPECT_EQ(one.Labels(), (std::vector<std::string> { L("sub/deeper/d") }));

    TRun all(Tree.Root(), 20, TRankMode::Greatest);
    all.Run();
    EXPECT_EQ(all.Bars.Count(), 5);

    Tree.Folder("empty");
    TRun empty(Tree.Path("empty"), 20, TRankMode::Greatest);
    empty.Run();
    EXPECT_EQ(empty.Bars.Count(), 0);
    EXPECT_FALSE(empty.Bars.AxisSet());
    empty.Worker->Rerank(20, TRankMode::Newest);
    EXPECT_EQ(empty.Bars.Count(), 0);
    EXPECT_EQ(empty.Bars.AxisRange(), (TAxisRange { 0, 0, TAxisFit::Fixed })); // the chart widens it to 1e-10

    TRun missing(Tree.Path("no-such-folder"), 20, TRankMode::Greatest);
    missing.Run();
    EXPECT_EQ(missing.Bars.Count(), 0);
}

TEST_F(TDiskThreadTree, RerankEveryModeWithoutRescan)
{
    TRun run(Tree.Root(), 2, TRankMode::Greatest);
    run.Run();
    const auto first = run.Labels();
    for (const auto &entry : std::filesystem::directory_iterator(Tree.Root())) // re-ranking must not look at the disk
        std::filesystem::remove_all(entry.path());

    run.Worker->Rerank(2, TRankMode::Greatest);
    EXPECT_EQ(run.Labels(), first);
    EXPECT_EQ(run.Bars.AxisRange(), (TAxisRange { 0, 5.0 * GiB + 30, TAxisFit::Fixed }));

    run.Worker->Rerank(1, TRankMode::Newest);
    EXPECT_EQ(run.Labels(), (std::vector<std::string> { L("sub/e"), L("sub/c.dat") }));
    EXPECT_TRUE(run.Bars.DateTime());
    EXPECT_DOUBLE_EQ(run.Bars.AxisRange().Minimum, UnixToDateTime(40 * Year) - 3);
    EXPECT_DOUBLE_EQ(run.Bars.AxisRange().Maximum, UnixToDateTime(180 * Year) + 3);

    run.Worker->Rerank(2, TRankMode::Oldest);
    EXPECT_EQ(run.Labels(), (std::vector<std::string> { L("sub/deeper/d"), L("a.txt"), L("big") }));
    EXPECT_DOUBLE_EQ(run.Bars.AxisRange().Minimum, UnixToDateTime(5 * Year) - 30);
    EXPECT_DOUBLE_EQ(run.Bars.AxisRange().Maximum, UnixToDateTime(35 * Year) + 30);
    EXPECT_EQ(run.Worker->ShownRecord(2)->Name(), "big");
    EXPECT_EQ(run.Worker->Mode(), TRankMode::Oldest);
    EXPECT_EQ(run.Done, 1);
}

// The share against an independent sum of the tree's lengths, and the stale ranking re-ranked at two
// fixed clock times either side of c.dat's 365th day.
TEST_F(TDiskThreadTree, ShareOfTheFolderAndStaleFilesByAFixedClock)
{
    TRun run(Tree.Root(), 1, TRankMode::Greatest);
    run.Run();
    std::int64_t total = 0;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(Tree.Root()))
        if (entry.is_regular_file())
            total += static_cast<std::int64_t>(entry.file_size());
    const TShare greatest { 2, 8 * GiB + 1, total, TShareBase::LengthOfFolder, 5, -1 };
    EXPECT_EQ(run.Bars.Share(), greatest);
    EXPECT_EQ(run.Worker->Share(), greatest);
    EXPECT_EQ(run.Bars.AgeAt(), -1);

    constexpr std::int64_t day = 86400;
    const struct
    {
        std::int64_t Now;
        std::vector<std::string> Labels;
    } cases[] = {
        { 40 * Year + 364 * day, { L("big"), L("sub/deeper/d") } }, // c.dat (2010) is not stale yet
        { 40 * Year + 365 * day, { L("big"), L("sub/c.dat") } },
    };
    for (const auto &c : cases) {
        run.Worker->SetStaleRule(TStaleRule { 365, c.Now });
        run.Worker->Rerank(1, TRankMode::Stale);
        EXPECT_EQ(run.Labels(), c.Labels);
        EXPECT_EQ(run.Bars.AgeAt(), c.Now);
        EXPECT_FALSE(run.Bars.DateTime());
        EXPECT_EQ(run.Bars.Share().ShownBytes, run.Bars.Rows()[0].Size + run.Bars.Rows()[1].Size);
    }
    run.Worker->Rerank(1, TRankMode::Greatest);
    EXPECT_EQ(run.Bars.AgeAt(), -1);
}

#ifndef _WIN32 // names, links, depth and permissions as only POSIX file systems have them

TEST(TDiskThread, AwkwardTreesAndLinks)
{
    TTempTree tree;
    const std::vector<std::string> names
        = { "new\nline", "br{ace}", "back\\slash", "bad\xff\xfe-utf8", ".hidden", "sp ace,comma\"quote" };
    for (size_t i = 0; i < names.size(); ++i)
        tree.File("dir/" + names[i], static_cast<std::int64_t>(100 + i), 0);
    tree.File("target/inside", 7, 0);
    tree.FolderLink("target", "dir/link-to-folder");
    // A chain of folders whose path is far longer than PATH_MAX.
    const std::string deepFile = tree.DeepFile(std::string(200, 'x'), 40, "deep-file", 1, 0);

    TRun run(tree.Root(), 100, TRankMode::Greatest);
    run.Run();
    const auto shown = run.Labels();
    std::multiset<std::string> labels(shown.begin(), shown.end());
    std::multiset<std::string> expected;
    for (const auto &name : names)
        expected.insert(tree.Path("dir/" + name));
    expected.insert(tree.Path("target/inside")); // once: the link to its folder is not followed
    expected.insert(tree.Path("dir/link-to-folder"));
    expected.insert(deepFile);
    EXPECT_EQ(labels, expected);
    const TFileObject *link = nullptr;
    for (int i = 0; i < run.Bars.Count(); ++i)
        if (run.Bars.Rows()[static_cast<size_t>(i)].Label == tree.Path("dir/link-to-folder"))
            link = run.Worker->ShownRecord(i);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Attr() & faReparsePoint, faReparsePoint);
}

// A fill makes each label once per run of records from one folder when it shows much of the list,
// and record by record in ranked order when it shows little: both give each record's own label,
// whatever the folder texts need cleaning and however the folders' records interleave in storage.
TEST(TDiskThread, LabelsOfFoldersInRunsAndApart)
{
    const std::string sep(1, PathDelim);
    const std::vector<std::string> folders = { sep + "srv" + sep + sep + "a" + sep, sep, sep + "srv" + sep + "b" };
    const std::vector<std::string> names = { "f", "back\\slash", "g.txt", "sl/ash", "h" };
    for (const int count : { 2, 1000 }) {
        TRun run("unused", count, TRankMode::Greatest);
        run.Worker->SetSource([&](TFilesList &list, TWalkControl &) {
            std::vector<const char *> interned;
            for (const auto &folder : folders)
                interned.push_back(list.InternText(folder));
            for (int i = 0; i < 60; ++i) // runs of two of one folder, then the next folder's
                list.Append(names[static_cast<std::size_t>(i) % names.size()], interned[(i / 2) % interned.size()],
                    1000 + (i * 37) % 60, faArchive, 0);
        });
        run.Run();
        ASSERT_EQ(run.Bars.Count(), std::min(count + 1, 60)) << count;
        for (int k = 0; k < run.Bars.Count(); ++k) {
            const TFileObject &record = *run.Worker->ShownRecord(k);
            EXPECT_EQ(run.Bars.Rows()[static_cast<std::size_t>(k)].Label,
                NormalizePath(record.Path() + PathDelim + record.Name()))
                << count << " " << k;
            EXPECT_EQ(run.Bars.Rows()[static_cast<std::size_t>(k)].Size, 1059 - k) << count;
        }
    }
}

// A sparse file is long and occupies nothing; a file of data occupies what it holds. Which one
// ranks first depends on the size chosen, at the start or by a re-rank.
TEST(TDiskThread, SizeOnDiskRanksSparseFilesByWhatTheyOccupy)
{
    TTempTree tree;
    tree.File("sparse.img", 100LL << 20, 0);
    tree.DataFile("sub/data.bin", 1 << 20);
    struct stat st
    {
    };
    ASSERT_EQ(stat(tree.Path("sparse.img").c_str(), &st), 0);
    const std::int64_t sparseOnDisk = static_cast<std::int64_t>(st.st_blocks) * 512;
    ASSERT_LT(sparseOnDisk, 1 << 20) << "the file system keeps no holes";

    TRun run(tree.Root(), 5, TRankMode::Greatest);
    run.Worker->SetSizeKind(TSizeKind::OnDisk);
    run.Run();
    ASSERT_EQ(run.Labels(), (std::vector<std::string> { tree.Path("sub/data.bin"), tree.Path("sparse.img") }));
    EXPECT_GE(run.Bars.Rows()[0].Value, 1 << 20);
    EXPECT_EQ(run.Bars.Rows()[0].Value, static_cast<double>(run.Bars.Rows()[0].DiskSize));
    EXPECT_EQ(run.Bars.Rows()[1].DiskSize, sparseOnDisk);
    EXPECT_EQ(run.Bars.Rows()[1].Size, 100LL << 20);
    EXPECT_EQ(run.Bars.AxisRange().Maximum, run.Bars.Rows()[0].Value);

    run.Worker->Rerank(5, TRankMode::Greatest, TSizeKind::Length);
    EXPECT_EQ(run.Labels(), (std::vector<std::string> { tree.Path("sparse.img"), tree.Path("sub/data.bin") }));
    EXPECT_EQ(run.Bars.Rows()[0].Value, 100.0 * (1 << 20));
    run.Worker->Rerank(5, TRankMode::Greatest, TSizeKind::OnDisk);
    EXPECT_EQ(run.Labels(), (std::vector<std::string> { tree.Path("sub/data.bin"), tree.Path("sparse.img") }));
    EXPECT_EQ(run.Worker->SizeKind(), TSizeKind::OnDisk);
}

// Helper threads read folders ahead, yet records must enter the list in the order of the
// single-threaded walk: with many equal keys, the full ranking shows any difference. So must the
// choice of a file's first name among several.
TEST(TDiskThread, HelpersKeepTheOrderOfTheWalk)
{
    TTempTree tree;
    int made = 0;
    for (int a = 0; a < 6; ++a)
        for (int b = 0; b < 6; ++b)
            for (int f = 0; f < 15; ++f, ++made) {
                const std::string folder
                    = "a" + std::to_string(a) + (b % 2 ? "/b" + std::to_string(b) : "") + (b > 3 ? "/deep/er" : "");
                tree.File(folder + "/f" + std::to_string(made), made % 3, (made % 4) * Year);
                if (made % 7 == 0) { // a second name elsewhere: still one file, its first name in walk order
                    const std::string other = "a" + std::to_string((a + 3) % 6);
                    tree.Folder(other);
                    ASSERT_EQ(link(tree.Path(folder + "/f" + std::to_string(made)).c_str(),
                                  tree.Path(other + "/l" + std::to_string(made)).c_str()),
                        0);
                }
            }
    auto ranking = [&](int helpers, TRankMode mode) {
        TRun run(tree.Root(), 1000, TRankMode::Greatest);
        run.Worker->SetHelperThreads(helpers);
        run.Worker->SetStartingHelpers(helpers);
        run.Run();
        if (mode != TRankMode::Greatest)
            run.Worker->Rerank(1000, mode);
        std::vector<std::string> order;
        for (int i = 0; i < run.Worker->List().Count(); ++i) {
            const TFileObject &r = *run.Worker->List().Items(i);
            order.push_back(r.Path() + "/" + r.Name());
            EXPECT_EQ(r.Links(), std::atoi(r.NameData() + 1) % 7 == 0 ? 2u : 1u) << order.back();
        }
        return order;
    };
    for (TRankMode mode : { TRankMode::Greatest, TRankMode::Oldest }) {
        const auto single = ranking(0, mode);
        ASSERT_EQ(single.size(), static_cast<size_t>(made));
        for (int helpers : { 1, 3 })
            EXPECT_EQ(ranking(helpers, mode), single) << helpers << " helpers, mode " << static_cast<int>(mode);
    }
}

// Runs the walk as an unprivileged user in a child process, so that permissions count even when the
// tests run as root.
TEST(TDiskThread, UnreadableFolderIsSkipped)
{
    TTempTree tree;
    chmod(tree.Root().c_str(), 0755);
    tree.File("open/a", 1, 0);
    tree.File("closed/b", 2, 0);
    tree.File("closed/inner/c", 3, 0);
    tree.File("z", 4, 0);
    chmod(tree.Path("closed").c_str(), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        TFilesList list;
        list.SetSortMode(smSize);
        std::uint64_t unreadable = 0;
        Walk(tree.Root(), list, 1, unreadable);
        list.Sort();
        const bool right = list.Count() == 2 && list.Items(0)->Name() == "z" && list.Items(1)->Name() == "a";
        _exit(right ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

namespace {

// `levels` folders d0/d1/... below `root`, each holding four files, a folder e<level> with a fifth
// and the next level. Every other level makes e before d, so that in whatever order the file system
// lists them, many levels list their second sub-folder after the deep one and so need their handle
// again after the whole depth below. Sizes tell the levels apart.
int MakeDeepTree(const std::string &root, int levels)
{
    int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY);
    for (int level = 0; level < levels; ++level) {
        const std::string deeper = "d" + std::to_string(level), side = "e" + std::to_string(level);
        mkdirat(fd, (level % 2 ? side : deeper).c_str(), 0755);
        mkdirat(fd, (level % 2 ? deeper : side).c_str(), 0755);
        for (int f = 0; f < 4; ++f)
            TTempTree::MakeFile(fd, "f" + std::to_string(f), level, 0);
        const int sideFd = openat(fd, side.c_str(), O_RDONLY | O_DIRECTORY);
        TTempTree::MakeFile(sideFd, "f4", level, 0);
        close(sideFd);
        const int next = openat(fd, deeper.c_str(), O_RDONLY | O_DIRECTORY);
        close(fd);
        fd = next;
    }
    close(fd);
    return levels * 5;
}

// The records of a walk in the order it found them: each one's folder (hashed, as deep paths are
// long), name and size.
std::vector<std::tuple<std::size_t, std::string, std::int64_t>> WalkOrder(const std::string &root, int helpers,
    std::uint64_t &unreadable, const std::function<void(TWalkControl &)> &setUp = {})
{
    TFilesList list;
    Walk(root, list, helpers, unreadable, setUp);
    list.RankAppended(); // no sort mode: the order appended
    std::vector<std::tuple<std::size_t, std::string, std::int64_t>> order;
    for (int i = 0; i < list.Count(); ++i) {
        const TFileObject &r = *list.Items(i);
        order.emplace_back(std::hash<std::string_view>()(r.PathData()), r.Name(), r.Size());
    }
    return order;
}

} // namespace

// A pool that starts with one reader and grows (and shrinks) as folders come slowly or quickly
// keeps the walk's order: with thresholds that make it grow at once, and with thresholds that make
// it grow and shrink again and again over the walk.
TEST(TDiskThread, APoolThatGrowsAndShrinksKeepsTheOrder)
{
    TTempTree tree;
    const int files = MakeDeepTree(tree.Root(), 600);
    std::uint64_t unreadable = 0;
    const auto expected = WalkOrder(tree.Root(), 0, unreadable);
    ASSERT_EQ(expected.size(), static_cast<size_t>(files));
    for (const auto threshold : { std::chrono::nanoseconds(0), std::chrono::nanoseconds(2000) }) {
        const auto order = WalkOrder(tree.Root(), 16, unreadable, [threshold](TWalkControl &control) {
            control.StartHelpers = 1;
            control.SlowEntry = control.FastEntry = threshold;
        });
        EXPECT_EQ(order, expected) << threshold.count() << " ns";
    }
}

// A deep tree once held one folder handle per level and lost every file below where the open-files
// limit ran out, silently. With the limit at 64 (in a child process: the walk raises a soft limit
// to the hard one, so both go down), a tree 3,000 levels deep is listed completely and in the order
// of a walk under the usual limit, with and without helper threads. What no handle is left for is
// counted.
TEST(TDiskThread, DeepTreeUnderFewOpenFiles)
{
    TTempTree tree;
    const int files = MakeDeepTree(tree.Root(), 3000);
    std::uint64_t unreadable = 0;
    const auto expected = WalkOrder(tree.Root(), 0, unreadable);
    ASSERT_EQ(expected.size(), static_cast<size_t>(files));
    const pid_t pid = fork();
    if (pid == 0) {
        const struct rlimit few = { 64, 64 };
        if (setrlimit(RLIMIT_NOFILE, &few) != 0 || RaiseOpenFilesLimit() != 64)
            _exit(3);
        for (int helpers : { 0, 3 }) {
            const auto order = WalkOrder(tree.Root(), helpers, unreadable);
            if (order != expected || unreadable != 0) {
                std::fprintf(stderr, "%d helpers: %zu of %zu files, %llu folders not read\n", helpers, order.size(),
                    expected.size(), static_cast<unsigned long long>(unreadable));
                _exit(1);
            }
        }
        // With no handle to spare beyond the root's, the sub-folders of the root cannot be opened:
        // they are counted, the root's own files still listed.
        const int free = dup(0);
        close(free);
        const struct rlimit none = { static_cast<rlim_t>(free) + 1, static_cast<rlim_t>(free) + 1 };
        if (setrlimit(RLIMIT_NOFILE, &none) != 0 || WalkOrder(tree.Root(), 0, unreadable).size() != 4
            || unreadable != 2)
            _exit(2);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

#endif

// One tree for the whole suite: its tests only read it.
class TDiskThreadStop : public ::testing::Test
{
protected:
    /// One tree for the suite, built when first needed (again after a test changed it).
    static const TTempTree &SharedTree()
    {
        if (!Shared) {
            Shared = std::make_unique<TTempTree>();
            // Enough files that the walk is still going when the test stops it. Empty ones under
            // Windows: Wine takes milliseconds to delete a file that holds data.
            for (int d = 0; d < 100; ++d)
                for (int f = 0; f < 100; ++f)
                    Shared->File("d" + std::to_string(d) + "/f" + std::to_string(f),
                        TTempTree::Separator == '/' ? d * 100 + f : 0, 0);
        }
        return *Shared;
    }
    static void TearDownTestSuite() { Shared.reset(); }
    static inline std::unique_ptr<TTempTree> Shared;
    const TTempTree &Tree = SharedTree();
};

TEST_F(TDiskThreadStop, BeforeTheWalk)
{
    TRun run(Tree.Root(), 5, TRankMode::Greatest);
    run.Worker->Stop();
    run.Run();
    EXPECT_EQ(run.Bars.Count(), 0);
    EXPECT_TRUE(run.Worker->Aborted());
    EXPECT_EQ(run.Worker->FilesSoFar(), 0u);
}

// With no read-ahead and with a full pool of readers: the stop ends the walk, helpers included.
// The stop comes as the walk enters its third folder, however fast the readers are.
TEST_F(TDiskThreadStop, MidWalk)
{
    struct TStopAtThirdFolder : TWalkObserver
    {
        TDiskThread *Worker = nullptr;
        int Entered = 0;
        void EnterFolder(std::string_view, const std::string &) override
        {
            if (++Entered == 3)
                Worker->Stop();
        }
        void Entry(const TDirEntry &, TLeftOut) override { }
        void LeaveFolder() override { }
    };
    for (int pool : { 0, TDiskThread::MaxHelperThreads }) {
        TRun run(Tree.Root(), 5, TRankMode::Greatest);
        TStopAtThirdFolder stopper;
        stopper.Worker = run.Worker.get();
        run.Worker->SetSource([&](TFilesList &list, TWalkControl &control) {
            control.Observer = &stopper;
            WalkFolders(Tree.Root(), list, control);
        });
        run.Worker->SetHelperThreads(pool);
        run.Worker->SetStartingHelpers(pool);
        run.Worker->Resume();
        run.Finish();
        EXPECT_EQ(run.Bars.Count(), 0) << "pool " << pool;
        EXPECT_LT(run.Worker->FilesSoFar(), 10000u) << "pool " << pool;
    }
}

TEST_F(TDiskThreadStop, MidFillAndAfterDone)
{
    TRun run(Tree.Root(), 50, TRankMode::Greatest);
    run.Bars.OnAdd = [&] {
        if (run.Bars.Count() == 3)
            run.Worker->Stop();
    };
    run.Run();
    EXPECT_EQ(run.Bars.Count(), 3);
    run.Worker->Stop();
    for (int i = 0; i < 5; ++i)
        Application().WaitForMessages(2);
    EXPECT_EQ(run.Done, 1);
    run.Bars.OnAdd = nullptr;
    run.Worker->Rerank(2, TRankMode::Greatest); // a stopped worker still ranks what it holds
    EXPECT_EQ(run.Bars.Count(), 3);
}

// The window's "Abbruch": the walk ends, and what it found is ranked and shown like a whole walk.
TEST_F(TDiskThreadStop, StopWalkRanksWhatWasFound)
{
    // A busy machine may let the walk end before the stop comes: then run again.
    for (int attempt = 0; attempt < 10; ++attempt) {
        TRun run(Tree.Root(), 5, TRankMode::Greatest);
        run.Worker->Resume();
        while (run.Worker->FilesSoFar() < 300)
            Application().ProcessMessages();
        run.Worker->StopWalk();
        run.Finish();
        const TFilesList &list = run.Worker->List();
        if (list.RecordCount() == 10000)
            continue;
        EXPECT_TRUE(run.Worker->Aborted());
        ASSERT_EQ(static_cast<std::size_t>(list.Count()), list.RecordCount()); // ranked, nothing left over
        ASSERT_EQ(run.Bars.Count(), 6);
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(run.Bars.Rows()[static_cast<size_t>(k)].Size, list.Items(k)->Size()) << k;
            EXPECT_EQ(run.Worker->ShownRecord(k), list.Items(k));
        }
        run.Worker->Rerank(1, TRankMode::Oldest);
        EXPECT_EQ(run.Bars.Count(), 2);
        return;
    }
    GTEST_SKIP() << "every walk ended before its stop";
}

// While the walk goes on the sink shows the ranking found so far; the fill replaces it.
TEST_F(TDiskThreadStop, LiveRankingWhileWalking)
{
    struct TLiveRows : TBarRows
    {
        const TDiskThread *Worker = nullptr;
        std::vector<std::vector<TBarRow>> Live; // what each batch left while the walk went on
        void EndUpdate() override
        {
            if (Worker->Running())
                Live.push_back(Rows());
        }
    };
    TBarRows plain;
    TDiskThread reference(Tree.Root(), &plain, 30, TRankMode::Greatest, nullptr);
    bool done = false;
    reference.SetOnDone([&](TObject *) { done = true; });
    reference.Resume();
    while (!done)
        Application().WaitForMessages(10);

    TLiveRows rows;
    TDiskThread worker(Tree.Root(), &rows, 30, TRankMode::Greatest, nullptr);
    rows.Worker = &worker;
    worker.SetLiveInterval(std::chrono::milliseconds(1));
    worker.SetHelperThreads(0);
    done = false;
    worker.SetOnDone([&](TObject *) { done = true; });
    worker.Resume();
    while (!done)
        Application().WaitForMessages(1);
    ASSERT_FALSE(rows.Live.empty());
    for (const auto &live : rows.Live) {
        ASSERT_FALSE(live.empty());
        EXPECT_LE(live.size(), 31u);
        for (std::size_t k = 1; k < live.size(); ++k)
            EXPECT_GE(live[k - 1].Size, live[k].Size);
    }
    EXPECT_FALSE(worker.Aborted());
    ASSERT_EQ(rows.Count(), plain.Count());
    for (int k = 0; k < rows.Count(); ++k)
        EXPECT_EQ(rows.Rows()[static_cast<size_t>(k)].Label, plain.Rows()[static_cast<size_t>(k)].Label) << k;
}

namespace {

// A tree of 3,000 files with few distinct sizes and times: ties everywhere.
void MakeTieHeavyTree(TTempTree &tree)
{
    std::mt19937 random(20260102);
    for (int d = 0; d < 60; ++d)
        for (int f = 0; f < 50; ++f) {
            const auto size = static_cast<std::int64_t>(random() % 5), stamp = static_cast<std::int64_t>(random() % 4);
            // Empty files under Windows, as in the suite below: Wine is slow to delete files that hold data.
            tree.File("d" + std::to_string(d) + "/f" + std::to_string(f), TTempTree::Separator == '/' ? size : 0,
                stamp * Year);
        }
}

// The first `held` records of the walk, ranked as a run ranks them and re-ranked in turn through
// every mode, must stand exactly as the literal list puts them.
void ExpectRanksAsTheLiteralList(TRun &run, const TWalkOrder &walk, std::size_t held, const std::string &what)
{
    TLiteralList literal(smSize);
    for (std::size_t i = 0; i < held; ++i)
        literal.Add(walk.Records[i]);
    literal.Sort();
    for (TRankMode mode : { TRankMode::Greatest, TRankMode::Oldest, TRankMode::Greatest, TRankMode::Newest }) {
        run.Worker->Rerank(5000, mode);
        literal.SetMode(SortModeFor(mode));
        literal.Sort();
        std::vector<int> ids;
        for (int i = 0; i < run.Worker->List().Count(); ++i)
            ids.push_back(walk.IdOf.at(BarLabel(*run.Worker->List().Items(i))));
        ASSERT_EQ(ids, Ids(literal)) << "mode " << static_cast<int>(mode) << ", " << held << " files held, " << what;
    }
}

} // namespace

// However many folders are read ahead, the records enter the list in the walk's order: the full
// ranking of a tie-heavy tree shows any difference.
TEST(TDiskThread, EveryPoolSizeRanksAsTheLiteralList)
{
    TTempTree tree;
    MakeTieHeavyTree(tree);
    const TWalkOrder walk = WalkOrder(tree.Root());
    ASSERT_EQ(walk.Records.size(), 3000u);
    for (int pool : { 0, 1, 4, 16 }) {
        TRun run(tree.Root(), 5000, TRankMode::Greatest);
        run.Worker->SetHelperThreads(pool);
        run.Worker->SetStartingHelpers(pool);
        run.Run();
        ExpectRanksAsTheLiteralList(run, walk, walk.Records.size(), "pool " + std::to_string(pool));
    }
}

// A stopped run skips its final sort; re-ranking afterwards must still put equal keys exactly
// where insertion, the run's sort and the re-rank's sorts put them, as after a run not stopped.
TEST(TDiskThread, RerankAfterStopKeepsTheOrderOfEqualKeys)
{
    TTempTree tree;
    MakeTieHeavyTree(tree);
    const TWalkOrder walk = WalkOrder(tree.Root());
    ASSERT_EQ(walk.Records.size(), 3000u);

    // A busy machine may let the walk end before the stop comes: then run again.
    std::unique_ptr<TRun> stopped;
    for (int attempt = 0; attempt < 10 && !stopped; ++attempt) {
        auto run = std::make_unique<TRun>(tree.Root(), 5000, TRankMode::Greatest);
        run->Worker->Resume();
        while (run->Worker->FilesSoFar() < 300)
            Application().ProcessMessages();
        run->Worker->Stop();
        run->Finish();
        ASSERT_TRUE(run->Worker->Aborted());
        if (run->Worker->List().RecordCount() < walk.Records.size())
            stopped = std::move(run);
    }
    ASSERT_TRUE(stopped) << "every walk ended before its stop";
    ExpectRanksAsTheLiteralList(*stopped, walk, stopped->Worker->List().RecordCount(), "stopped");
}

TEST_F(TDiskThreadStop, FilesVanishingDuringTheWalkDoNoHarm)
{
    TRun run(Tree.Root(), 5, TRankMode::Greatest);
    run.Worker->Resume();
    std::thread remover([&] {
        for (int d = 99; d >= 0; d -= 2) {
            std::error_code ec; // a file the walk holds open may refuse to go under Windows
            std::filesystem::remove_all(Tree.Path("d" + std::to_string(d)), ec);
        }
    });
    run.Finish();
    remover.join();
    EXPECT_LE(run.Worker->FilesSoFar(), 10000u);
    EXPECT_GE(run.Worker->FilesSoFar(), 5000u); // the even folders stay
    EXPECT_TRUE(run.Worker->ErrorMessage().empty());
    EXPECT_EQ(run.Bars.Count(), 6);
    Shared.reset(); // the next test gets a whole tree again
}

TEST_F(TDiskThreadStop, DestroyWhileBlockedInSynchronousCall)
{
    for (int waitMs : { 0, 30 }) {
        int done = 0;
        TBarRows bars;
        {
            TDiskThread worker(Tree.Root(), &bars, 5, TRankMode::Greatest, nullptr); // never started
            (void)worker;
        }
        auto worker
            = std::make_unique<TDiskThread>(Tree.Root(), &bars, 5, TRankMode::Greatest, [&](TObject *) { ++done; });
        worker->Resume();
        // Without processing messages the worker blocks in its first synchronous call.
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        worker.reset();
        EXPECT_EQ(done, 1) << waitMs;
    }
}
