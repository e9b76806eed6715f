// SPDX-License-Identifier: GPL-3.0-or-later
// The vorlant binary end to end: its listings against an independent one (GNU find), its errors
// and exit codes, folders it cannot read, Ctrl+C and kills, names that are not UTF-8.
#include <gtest/gtest.h>

#include "scan/TempTree.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::int64_t GiB = 1LL << 30;
constexpr std::int64_t Year = 365LL * 86400;

// The scans these tests make are recorded in a history of their own, which the unprivileged user
// of some tests may write as well: no warning about it disturbs what they expect on standard error.
struct TTestHistory
{
    TTempTree Folder;
    TTestHistory()
    {
        chmod(Folder.Root().c_str(), 0777);
        const std::string file = Folder.Path("history.sqlite");
        std::ofstream { file };
        chmod(file.c_str(), 0666);
        setenv("VORLANT_HISTORY_FILE", file.c_str(), 1);
    }
};
const TTestHistory TestHistory;

struct TResult
{
    int Code = -1;
    std::string Out, Err;
};

std::string Quote(const std::string &s)
{
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs `prefix vorlant arguments` through the shell; standard output goes to `outTarget` when one
// is given (Out stays empty), else it is captured.
TResult RunVorlant(const std::string &arguments, const std::string &outTarget = {}, const std::string &prefix = {})
{
    TTempTree scratch;
    const std::string out = outTarget.empty() ? scratch.Path("out") : outTarget, err = scratch.Path("err");
    const int status
        = std::system((prefix + std::string(VORLANT_EXE) + " " + arguments + " >" + out + " 2>" + err).c_str());
    return TResult { WIFEXITED(status) ? WEXITSTATUS(status) : -1, outTarget.empty() ? ReadText(out) : "",
        ReadText(err) };
}

// A started vorlant: standard output and error go to files in a scratch folder, and its temporary
// folder (TMPDIR) is one of its own, so that a test sees whatever it leaves behind.
struct TStarted
{
    pid_t Pid = -1;
    TTempTree Scratch;
    TTempTree Tmp;
    std::string Err() const { return ReadText(Scratch.Path("err")); }
    bool TmpEmpty() const { return std::filesystem::is_empty(Tmp.Root()); }
};

// Starts vorlant with `args` as a desktop session would not: headless and without XDG_RUNTIME_DIR
// (as under su, sudo or in a container).
void StartVorlant(TStarted &started, const std::vector<std::string> &args)
{
    const std::string out = started.Scratch.Path("out"), err = started.Scratch.Path("err");
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
        dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
        setenv("TMPDIR", started.Tmp.Root().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        unsetenv("XDG_RUNTIME_DIR");
        std::vector<char *> argv { const_cast<char *>(VORLANT_EXE) };
        for (const auto &arg : args)
            argv.push_back(const_cast<char *>(arg.c_str()));
        argv.push_back(nullptr);
        execv(VORLANT_EXE, argv.data());
        _exit(127);
    }
    started.Pid = pid;
}

// The exit code of a started vorlant once it has ended; -1 when a signal ended it.
int ExitCode(TStarted &started)
{
    int status = 0;
    waitpid(started.Pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A tree of 200 folders of 200 files each: big enough that a scan takes a moment.
void MakeWideTree(const TTempTree &tree)
{
    for (int d = 0; d < 200; ++d) {
        tree.Folder("d" + std::to_string(d));
        const int fd = open(tree.Path("d" + std::to_string(d)).c_str(), O_RDONLY | O_DIRECTORY);
        for (int f = 0; f < 200; ++f)
            TTempTree::MakeFile(fd, "f" + std::to_string(f), f, 0);
        close(fd);
    }
}

// Waits (20 s at most) until process `pid` holds a folder below `root` open: its walk is under way.
void WaitUntilWalking(pid_t pid, const std::string &root)
{
    auto walking = [&] {
        const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
        for (int fd = 3; fd < 64; ++fd) {
            char target[4096];
            const ssize_t n = readlink((fds + "/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
            if (n > 0 && std::string(target, static_cast<size_t>(n)).rfind(root + "/d", 0) == 0)
                return true;
        }
        return false;
    };
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!walking() && std::chrono::steady_clock::now() < limit) { }
}

// RFC 4180 records (fields may hold quoted commas, quotes and line breaks).
std::vector<std::vector<std::string>> ParseCsv(const std::string &text)
{
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                rows.back().back() += text[++i];
            else if (c == '"')
                quoted = false;
            else
                rows.back().back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().emplace_back();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            rows.emplace_back(1);
        } else {
            rows.back().back() += c;
        }
    }
    if (rows.back().size() == 1 && rows.back()[0].empty())
        rows.pop_back();
    return rows;
}

struct TFileRow
{
    std::int64_t Size, MTime;
    std::string Path;
    bool operator==(const TFileRow &) const = default;
};

std::ostream &operator<<(std::ostream &os, const TFileRow &r)
{
    return os << r.Size << " " << r.MTime << " " << r.Path;
}

// Every non-folder entry below `root` on its file system, as GNU find lists it (no link followed).
std::vector<TFileRow> FindListing(const std::string &root)
{
    TTempTree scratch;
    const std::string out = scratch.Path("find");
    std::system(("find " + Quote(root) + " -xdev ! -type d -printf '%s\\t%T@\\t%p\\0' >" + out).c_str());
    const std::string text = ReadText(out);
    std::vector<TFileRow> rows;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\0', start);
        const std::string record = text.substr(start, end - start);
        const size_t tab1 = record.find('\t'), tab2 = record.find('\t', tab1 + 1);
        const double stamp = std::stod(record.substr(tab1 + 1, tab2 - tab1 - 1));
        rows.push_back(TFileRow { std::stoll(record.substr(0, tab1)), static_cast<std::int64_t>(std::floor(stamp)),
            record.substr(tab2 + 1) });
        start = end + 1;
    }
    return rows;
}

// A tree with the awkward cases: sizes beyond 4 GiB, times before 1970 and after 2107, names with
// newlines, braces, backslashes, commas, quotes and invalid UTF-8, a link to a folder, a path longer
// than PATH_MAX. Sizes and times are all distinct, so every ranking has one right answer.
class TCommandLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::vector<std::string> names = { "plain.txt", "new\nline", "br{ace}s", "back\\slash",
            "bad\xff\xfe-utf8", "comma,and\"quote", "sp ace", ".hidden" };
        std::int64_t n = 0;
        for (const auto &name : names) {
            ++n;
            Tree.File("dir/" + name, n * 1000 + 1, n * Year + 17);
        }
        Tree.File("huge.img", 5 * GiB, -20 * Year); // 1950
        Tree.File("dir/sub/four.bin", 4 * GiB + 7, 200 * Year); // 2170
        Tree.File("target/inside", 12, 55 * Year);
        Tree.FolderLink("target", "dir/link");
        Tree.DeepFile(std::string(250, 'd'), 20, "deep", 3, 60 * Year);
    }

    std::vector<TFileRow> Expected(const std::string &show, size_t count)
    {
        auto rows = FindListing(Tree.Root());
        std::sort(rows.begin(), rows.end(), [&](const TFileRow &a, const TFileRow &b) {
            return show == "greatest" ? a.Size > b.Size : show == "newest" ? a.MTime > b.MTime : a.MTime < b.MTime;
        });
        rows.resize(std::min(rows.size(), count));
        return rows;
    }

    TTempTree Tree;
};

} // namespace

TEST_F(TCommandLine, CsvEqualsIndependentListing)
{
    for (const std::string show : { "greatest", "oldest", "newest" })
        for (int count : { 0, 4, 100 }) {
            // Whatever the read-ahead pool, the same rows (none, one, many folder readers).
            const std::string threads = count == 0 ? "0" : count == 4 ? "1" : "16";
            const TResult r = RunVorlant("--list --format csv --count " + std::to_string(count) + " --show " + show
                + " --threads " + threads + " " + Quote(Tree.Root()));
            ASSERT_EQ(r.Code, 0) << r.Err;
            const auto csv = ParseCsv(r.Out);
            ASSERT_FALSE(csv.empty());
            EXPECT_EQ(csv[0], (std::vector<std::string> { "rank", "size", "mtime", "path", "links" }));
            std::vector<TFileRow> rows;
            for (size_t i = 1; i < csv.size(); ++i) {
                ASSERT_EQ(csv[i].size(), 5u);
                EXPECT_EQ(csv[i][0], std::to_string(i));
                EXPECT_EQ(csv[i][4], "1"); // no file here has a second name
                rows.push_back(TFileRow { std::stoll(csv[i][1]), std::stoll(csv[i][2]), csv[i][3] });
            }
            const auto expected = Expected(show, static_cast<size_t>(count) + 1);
            ASSERT_EQ(expected.size(), std::min<size_t>(count + 1, 13));
            EXPECT_EQ(rows, expected) << show << " " << count;
        }
}

TEST_F(TCommandLine, SeveralPathsAndOtherFormats)
{
    const TResult csv
        = RunVorlant("--list --format=csv --count 0 " + Quote(Tree.Path("dir")) + " " + Quote(Tree.Path("target")));
    ASSERT_EQ(csv.Code, 0) << csv.Err;
    const auto rows = ParseCsv(csv.Out);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0], "drive");
    EXPECT_EQ(rows[1][0], Tree.Path("dir"));
    EXPECT_EQ(rows[1][4], Tree.Path("dir/sub/four.bin"));
    EXPECT_EQ(rows[2][0], Tree.Path("target"));

    const TResult json = RunVorlant("--list --format json --count 100 " + Quote(Tree.Path("dir") + "/"));
    ASSERT_EQ(json.Code, 0) << json.Err;
    EXPECT_NE(json.Out.find("\"path\": \"" + Tree.Path("dir/bad") + "\\udcff\\udcfe-utf8\""), std::string::npos);
    EXPECT_NE(json.Out.find("new\\nline"), std::string::npos);
    EXPECT_NE(json.Out.find("comma,and\\\"quote"), std::string::npos);
    EXPECT_NE(json.Out.find("back\\\\slash"), std::string::npos);

    const TResult text = RunVorlant("--list --count 1 " + Quote(Tree.Root()));
    ASSERT_EQ(text.Code, 0) << text.Err;
    const std::string files = std::to_string(FindListing(Tree.Root()).size());
    EXPECT_EQ(text.Out,
        "1\t5.00 GB\t" + Tree.Path("huge.img") + "\n2\t4.00 GB\t" + Tree.Path("dir/sub/four.bin")
            + "\n2 files shown: 9.00 GB, 100.0 % of the 9.00 GB of all files in this folder (" + files + " files)\n");
}

// Stale files by the clock of the run: 1 day, 364 days, 366 days and 10 years old. The text rows
// add each file's age; every format carries the share of the shown files against the folder.
TEST(CommandLine, StaleFilesWithTheirAgeAndTheShareLine)
{
    TTempTree tree;
    const std::int64_t now
        = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    constexpr std::int64_t day = 86400;
    tree.File("day", 4000, now - day);
    tree.File("d364", 2000, now - 364 * day);
    tree.File("old/d366", 3000, now - 366 * day);
    tree.File("old/y10", 1000, now - 3652 * day);
    const TResult text = RunVorlant("--list --show stale " + Quote(tree.Root()));
    ASSERT_EQ(text.Code, 0) << text.Err;
    EXPECT_EQ(text.Out,
        "1\t2.93 KB, 1 year\t" + tree.Path("old/d366") + "\n2\t1000 Bytes, 10 years\t" + tree.Path("old/y10")
            + "\n2 files shown: 3.91 KB, 40.0 % of the 9.77 KB of all files in this folder (4 files)\n");

    const TResult younger = RunVorlant("--list --show stale --older-than 363 --format csv " + Quote(tree.Root()));
    ASSERT_EQ(younger.Code, 0) << younger.Err;
    const auto rows = ParseCsv(younger.Out);
    ASSERT_EQ(rows.size(), 4u) << younger.Out;
    EXPECT_EQ(rows[1][3], tree.Path("old/d366"));
    EXPECT_EQ(rows[2][3], tree.Path("d364"));

    const TResult json = RunVorlant("--list --show stale --format json " + Quote(tree.Root()));
    ASSERT_EQ(json.Code, 0) << json.Err;
    EXPECT_EQ(
        json.Out.rfind(
            "{\"shown\": 4000, \"total\": 10000, \"in_use\": null, \"files\": 4, \"rows\": [\n  {\"rank\": 1, ", 0),
        0u)
        << json.Out;
    EXPECT_EQ(json.Out.substr(json.Out.size() - 3), "]}\n");
    // Several PATHs: an array of such objects, each naming its drive.
    const TResult several
        = RunVorlant("--list --show stale --format json " + Quote(tree.Root()) + " " + Quote(tree.Path("old")));
    ASSERT_EQ(several.Code, 0) << several.Err;
    EXPECT_EQ(several.Out.rfind("[\n  {\"drive\": \"" + tree.Root() + "\", \"shown\": 4000, ", 0), 0u) << several.Out;
    EXPECT_NE(several.Out.find("{\"drive\": \"" + tree.Path("old") + "\", \"shown\": 4000, \"total\": 4000, "),
        std::string::npos);
    EXPECT_EQ(several.Out.substr(several.Out.size() - 2), "]\n");
}

// A sparse file is as long as it was made and occupies nothing: --size disk ranks and prints
// what every file occupies, as find counts its blocks.
TEST(CommandLine, SizeOnDiskRanksWhatFilesOccupy)
{
    TTempTree tree;
    tree.File("sparse.img", 100LL << 20, 0); // as truncate -s 100M makes it
    tree.DataFile("data.bin", 1 << 20);
    tree.DataFile("sub/small.txt", 100);
    auto listing = [&](const std::string &size) {
        const TResult r = RunVorlant("--list --format csv --size " + size + " " + Quote(tree.Root()));
        EXPECT_EQ(r.Code, 0) << r.Err;
        std::vector<std::pair<std::string, std::int64_t>> rows;
        for (const auto &row : ParseCsv(r.Out))
            if (row[0] != "rank")
                rows.emplace_back(row.at(3), std::stoll(row.at(1)));
        return rows;
    };
    const auto byLength = listing("length");
    ASSERT_EQ(byLength.size(), 3u);
    EXPECT_EQ(byLength[0], (std::pair<std::string, std::int64_t>(tree.Path("sparse.img"), 100LL << 20)));

    TTempTree scratch;
    const std::string find = "find " + Quote(tree.Root()) + " ! -type d -printf '%b %p\\n' | sort -rn";
    std::system((find + " >" + scratch.Path("find")).c_str());
    std::vector<std::pair<std::string, std::int64_t>> expected;
    std::istringstream found(ReadText(scratch.Path("find")));
    for (std::int64_t blocks; found >> blocks;) {
        std::string path;
        std::getline(found >> std::ws, path);
        expected.emplace_back(path, blocks * 512);
    }
    EXPECT_EQ(listing("disk"), expected);
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(expected[0].first, tree.Path("data.bin"));
    EXPECT_EQ(expected[2].first, tree.Path("sparse.img"));
}

// A file with three names is one file: one row, for the name the depth-first walk meets first (find
// walks in the same order), with its count of names; the sizes add up as du adds them.
TEST(CommandLine, HardLinksAreOneFile)
{
    TTempTree tree;
    tree.File("b/film.mkv", 48LL << 20, 10 * Year);
    tree.Folder("a/deeper");
    tree.Folder("c");
    ASSERT_EQ(link(tree.Path("b/film.mkv").c_str(), tree.Path("a/deeper/copy.mkv").c_str()), 0);
    ASSERT_EQ(link(tree.Path("b/film.mkv").c_str(), tree.Path("c/third.mkv").c_str()), 0);
    tree.DataFile("a/other.bin", 1 << 20);
    tree.File("z", 100, 0);
    TTempTree scratch;
    auto shell = [&](const std::string &command) {
        std::system((command + " >" + scratch.Path("out")).c_str());
        const std::string out = ReadText(scratch.Path("out"));
        return out.substr(0, out.find('\n'));
    };
    const std::string first = shell("find " + Quote(tree.Root()) + " -samefile " + Quote(tree.Path("c/third.mkv")));
    for (const std::string size : { "length", "disk" }) {
        const TResult r = RunVorlant("--list --format csv --size " + size + " " + Quote(tree.Root()));
        ASSERT_EQ(r.Code, 0) << r.Err;
        const auto csv = ParseCsv(r.Out);
        ASSERT_EQ(csv.size(), 4u) << r.Out; // the header and three files
        std::int64_t total = 0;
        for (size_t i = 1; i < csv.size(); ++i) {
            total += std::stoll(csv[i][1]);
            EXPECT_EQ(csv[i][4], csv[i][3] == first ? "3" : "1") << csv[i][3];
        }
        EXPECT_EQ(csv[1 + (size == "length" ? 0 : 1)][3], first) << r.Out;
        const std::string du = shell("find " + Quote(tree.Root()) + " ! -type d -print0 | xargs -0 du -c -B1"
            + (size == "length" ? " --apparent-size" : "") + " | tail -1");
        EXPECT_EQ(total, std::stoll(du)) << size << ": " << du;
    }
    const TResult text = RunVorlant("--list --count 0 " + Quote(tree.Root()));
    EXPECT_EQ(text.Out.substr(0, text.Out.find('\n') + 1), "1\t48.00 MB\t" + first + " (+2 links)\n");
    EXPECT_NE(text.Out.find("\n1 file shown: 48.00 MB, "), std::string::npos) << text.Out; // counted once
    const TResult json = RunVorlant("--list --format json --count 0 " + Quote(tree.Root()));
    EXPECT_NE(json.Out.find("\"links\": 3}"), std::string::npos) << json.Out;
}

TEST(CommandLine, ErrorsAndExitCodes)
{
    struct TCase
    {
        std::string Arguments;
        int Code;
        std::string Message; // part of standard error
    };
    const TCase table[] = {
        { "--list --count abc /tmp", 2, "--count needs a whole number of 0 or more, not 'abc'" },
        { "--list --count -3 /tmp", 2, "not '-3'" },
        { "--list --count", 2, "--count needs a value" },
        { "--list --show largest /tmp", 2, "--show takes greatest, oldest, newest or stale" },
        { "--list --older-than 30 /tmp", 2, "--older-than goes with --show stale" },
        { "--list --show stale --older-than 1y /tmp", 2, "--older-than needs a number of days" },
        { "--list --format xml /tmp", 2, "--format takes text, csv or json" },
        { "--list --size big /tmp", 2, "--size takes length or disk, not 'big'" },
        { "--drives --size disk", 2, "--drives takes no further options" },
        { "--list --threads many /tmp", 2, "--threads needs a whole number of 0 or more, not 'many'" },
        { "--list --threads 65 /tmp", 2, "--threads 65 is too large (at most 64)" },
        { "--drives --threads 2", 2, "--drives takes no further options" },
        { "--list", 2, "--list needs at least one PATH" },
        { "--frobnicate", 2, "unknown option '--frobnicate'" },
        { "--drives --list /tmp", 2, "cannot be combined" },
        { "--list /no/such/folder", 1, "/no/such/folder: No such file or directory" },
        { "--list /etc/hostname", 1, "/etc/hostname: not a folder" },
        { "--list /tmp /no/such/folder", 1, "/no/such/folder" },
        // Whatever starts with "-" is an option or bad usage, never a folder for the window.
        { "-x", 2, "unknown option '-x'" },
        { "-x /tmp", 2, "unknown option '-x'" },
        { "--list --count 99999999999 /tmp", 2, "--count 99999999999 is too large" },
    };
    for (const auto &c : table) {
        const TResult r = RunVorlant(c.Arguments);
        EXPECT_EQ(r.Code, c.Code) << c.Arguments;
        EXPECT_NE(r.Err.find(c.Message), std::string::npos) << c.Arguments << ": " << r.Err;
        EXPECT_TRUE(r.Out.empty()) << c.Arguments; // nothing half-done
    }
    const TResult help = RunVorlant("--help");
    EXPECT_EQ(help.Code, 0);
    EXPECT_NE(help.Out.find("--list [--count N]"), std::string::npos);
    const TResult version = RunVorlant("--version");
    EXPECT_EQ(version.Code, 0);
    EXPECT_EQ(version.Out.rfind("vorlant ", 0), 0u);
    const TResult drives = RunVorlant("--drives");
    EXPECT_EQ(drives.Code, 0);
    EXPECT_NE(drives.Out.find("/\n"), std::string::npos);

    // Output that cannot be written is a failure with a message, never a silent success.
    TTempTree tree;
    tree.File("a", 10, 0);
    for (const std::string &arguments :
        std::vector<std::string> { "--drives", "--help", "--version", "--list " + Quote(tree.Root()) }) {
        const TResult full = RunVorlant(arguments, "/dev/full");
        EXPECT_EQ(full.Code, 1) << arguments;
        EXPECT_NE(full.Err.find("No space left on device"), std::string::npos) << arguments << ": " << full.Err;
    }
}

// Folders that cannot be read are counted and the first one named at the end, whether they cannot
// be opened at all (no permissions) or can be listed but not entered (read but no search right).
TEST(CommandLine, UnreadableFoldersAreCounted)
{
    // Permissions do not stop root: the program then runs as the unprivileged user "nobody".
    std::string prefix;
    if (geteuid() == 0) {
        if (std::system("setpriv --version >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "running as root without setpriv: no folder is unreadable";
        prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    TTempTree tree;
    tree.File("three/ok/kept.bin", 5000, 0);
    tree.File("three/closed/inside.bin", 6000, 0);
    tree.File("three/listonly/seen.bin", 7000, 0);
    tree.File("three/listonly/sub/deeper.bin", 8000, 0);
    tree.File("one/open.bin", 10, 0);
    tree.File("one/locked/x.bin", 10, 0);
    chmod(tree.Path("three/closed").c_str(), 0);
    chmod(tree.Path("three/listonly").c_str(), 0444);
    chmod(tree.Path("one/locked").c_str(), 0);
    TTempTree outFolder;
    chmod(outFolder.Root().c_str(), 0777);

    const std::string three = tree.Path("three");
    const std::regex threeLine("vorlant: 3 folders could not be read: first " + three
        + "/(closed|listonly|listonly/sub): Permission denied\n");
    const TResult list = RunVorlant("--list --format csv " + Quote(three), {}, prefix);
    EXPECT_EQ(list.Code, 0) << list.Err;
    EXPECT_TRUE(std::regex_search(list.Err, threeLine)) << list.Err;
    EXPECT_NE(list.Out.find("ok/kept.bin"), std::string::npos) << list.Out;
    EXPECT_EQ(list.Out.find("seen.bin"), std::string::npos) << list.Out;

    const TResult one = RunVorlant("--list " + Quote(tree.Path("one")), {}, prefix);
    EXPECT_EQ(one.Code, 0) << one.Err;
    EXPECT_EQ(one.Err, "vorlant: 1 folder could not be read: " + tree.Path("one/locked") + ": Permission denied\n");

#ifdef VORLANT_HAS_GUI
    // The report says so in its footer.
    const std::string pdf = outFolder.Path("r.pdf");
    const TResult report
        = RunVorlant("--report " + Quote(pdf) + " " + Quote(three), {}, prefix + "env -u XDG_RUNTIME_DIR ");
    EXPECT_EQ(report.Code, 0) << report.Err;
    EXPECT_TRUE(std::regex_search(report.Err, threeLine)) << report.Err;
    std::system(("pdftotext " + Quote(pdf) + " " + Quote(outFolder.Path("r.txt"))).c_str());
    EXPECT_NE(ReadText(outFolder.Path("r.txt")).find("3 folders could not be read"), std::string::npos);
#endif
}

// Ctrl+C or a kill during the walk stops the command promptly with 128 + the signal, and it leaves
// nothing behind in the temporary folder (the report's picture, the runtime folder).
TEST(CommandLine, InterruptStopsPromptly)
{
    TTempTree tree;
    MakeWideTree(tree);
    TTempTree outFolder;
    const std::string pdf = outFolder.Path("r.pdf");
    struct TCase
    {
        std::vector<std::string> Args;
        int Signal;
        int Code;
    };
    const TCase table[] = {
        { { "--list", tree.Root() }, SIGINT, 130 },
        { { "--list", tree.Root() }, SIGTERM, 143 },
#ifdef VORLANT_HAS_GUI
        { { "--report", pdf, tree.Root() }, SIGINT, 130 },
        { { "--report", pdf, tree.Root() }, SIGTERM, 143 },
#endif
    };
    for (const TCase &c : table) {
        TStarted started;
        StartVorlant(started, c.Args);
        // Interrupt once the walk is under way: the program then holds a sub-folder of the tree open.
        WaitUntilWalking(started.Pid, tree.Root());
        kill(started.Pid, c.Signal);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(ExitCode(started), c.Code) << c.Args[0] << " " << c.Signal << ": " << started.Err();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_TRUE(started.TmpEmpty()) << c.Args[0] << " " << c.Signal;
        EXPECT_FALSE(std::filesystem::exists(pdf));
    }
}

#ifdef VORLANT_HAS_GUI
// A folder whose name is not UTF-8 is taken as the bytes it is, by --report and by the window, and
// neither prints a word of the GUI library's on standard error nor leaves its runtime folder
// behind, even without XDG_RUNTIME_DIR.
TEST(CommandLine, ReportAndWindowTakeNamesThatAreNotUtf8)
{
    TTempTree tree;
    tree.File("bad\xff/inside.bin", 4000, 0);
    const std::string folder = tree.Path("bad\xff");

    TStarted report;
    StartVorlant(report, { "--report", report.Scratch.Path("r.pdf"), folder });
    EXPECT_EQ(ExitCode(report), 0) << report.Err();
    EXPECT_EQ(report.Err(), "");
    EXPECT_TRUE(std::filesystem::exists(report.Scratch.Path("r.pdf")));
    EXPECT_TRUE(report.TmpEmpty());

    // The window offers the folder and waits for the user: still running after a moment. A kill
    // ends it with 143, and its runtime folder goes with it.
    TStarted window;
    StartVorlant(window, { folder });
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 30 && ended == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ended = waitpid(window.Pid, &status, WNOHANG);
    }
    EXPECT_EQ(ended, 0) << "the window ended: " << window.Err();
    if (ended == 0) {
        kill(window.Pid, SIGTERM);
        EXPECT_EQ(ExitCode(window), 143);
        EXPECT_TRUE(window.TmpEmpty());
    }
    // The headless platform's own remarks about what it cannot do are no concern of a desktop.
    const std::string err = std::regex_replace(window.Err(), std::regex("This plugin does not support [^\n]*\n"), "");
    EXPECT_EQ(err, "");
}
#endif

// What a shell command prints on standard output.
std::string ReadCommand(const std::string &command)
{
    TTempTree scratch;
    std::system((command + " >" + scratch.Path("out")).c_str());
    return ReadText(scratch.Path("out"));
}

void WriteFile(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Saved scans stand for the tree: ncdu's export of a tree, read with --from, gives exactly the rows
// a walk of the tree gives in every ranking, and so does our own export; ours read by ncdu and gdu
// gives the walk's totals.
TEST(CommandLine, SavedScansGiveTheRowsOfTheWalk)
{
    if (std::system("ncdu -v >/dev/null 2>&1 && gdu -v >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ncdu and gdu are needed (scripts/deps.sh test)";
    TTempTree tree, out;
    tree.File("sparse.img", 5 * GiB, 1'600'000'000);
    tree.DataFile("d/data", 20000);
    tree.Folder("d/e");
    ASSERT_EQ(link(tree.Path("d/data").c_str(), tree.Path("d/e/second").c_str()), 0);
    tree.File("old/born1960", 10, -315'619'200);
    tree.File("n\xff\xfe"
              "ame",
        3, 100);
    tree.File("tie1", 7, 5);
    tree.File("tie2", 7, 5);
    tree.File("closed/hidden", 9, 9);
    chmod(tree.Path("closed").c_str(), 0); // root reads it anyway: both sides see the same
    const std::string ncduScan = out.Path("ncdu.json"), ownScan = out.Path("own.json");
    ASSERT_EQ(std::system(("ncdu -0 -x -e -o " + Quote(ncduScan) + " " + Quote(tree.Root())).c_str()), 0);
    const TResult exported = RunVorlant("--export " + Quote(ownScan) + " " + Quote(tree.Root()));
    ASSERT_EQ(exported.Code, 0) << exported.Err;

    for (const char *show : { "greatest", "oldest", "newest" })
        for (const char *size : { "length", "disk" })
            for (const char *format : { "csv", "text" }) {
                const std::string args = std::string("--list --count 100 --show ") + show + " --size " + size
                    + " --format " + format + " ";
                const TResult walk = RunVorlant(args + Quote(tree.Root()));
                ASSERT_EQ(walk.Code, 0) << walk.Err;
                for (const std::string &scan : { ncduScan, ownScan }) {
                    const TResult read = RunVorlant(args + "--from " + Quote(scan));
                    EXPECT_EQ(read.Code, 0) << read.Err;
                    EXPECT_EQ(read.Out, walk.Out) << args << scan;
                }
            }

    // ncdu reads ours and writes it out again: still the same rows.
    const std::string again = out.Path("again.json");
    ASSERT_EQ(std::system(("ncdu -e -f " + Quote(ownScan) + " -o " + Quote(again)).c_str()), 0);
    const std::string csv = "--list --count 100 --format csv ";
    EXPECT_EQ(RunVorlant(csv + "--from " + Quote(again)).Out, RunVorlant(csv + Quote(tree.Root())).Out);
    // gdu's totals are the walk's (gdu counts 4096 bytes for each folder of a saved scan itself).
    std::int64_t length = 0, disk = 0;
    for (const char *size : { "length", "disk" }) {
        std::istringstream rows(RunVorlant(csv + "--size " + size + " " + Quote(tree.Root())).Out);
        std::string row;
        std::getline(rows, row);
        while (std::getline(rows, row))
            (size[0] == 'l' ? length : disk) += std::stoll(row.substr(row.find(',') + 1));
    }
    const std::int64_t folders = 6; // the root, d, d/e, old, closed and nothing else
    const auto gdu = [&](const char *flags) {
        return std::stoll(ReadCommand("gdu -n -p -s --no-prefix " + std::string(flags) + " -f " + Quote(ownScan)));
    };
    EXPECT_EQ(gdu("-a"), length + 4096 * (folders - 1));
    EXPECT_EQ(gdu(""), disk + 4096 * (folders - 1));
}

// Bad saved scans, refused rankings and exclude rules on the command line.
TEST(CommandLine, SavedScanErrorsAndExcludes)
{
    TTempTree tree, out;
    tree.File("keep/a.bin", 100, 1000);
    tree.File("keep/b.iso", 200, 1000);
    tree.File("skip/c.bin", 300, 1000);
    const std::string truncated = out.Path("cut.json"), noDates = out.Path("nodates.json");
    WriteFile(truncated, "[1,2,{},\n[{\"name\":\"/r\"},{\"name\":\"a\",\"asiz");
    WriteFile(noDates, "[1,0,{},[{\"name\":\"/r\"},{\"name\":\"a\",\"asize\":5}]]");
    const struct
    {
        std::string Args;
        int Code;
        std::string Err;
    } cases[] = {
        { "--list --from " + Quote(truncated), 1, truncated + ": byte 41 (line 2): the file ends too early" },
        { "--list --from " + Quote(out.Path("none.json")), 1, "No such file or directory" },
        { "--list --show oldest --from " + Quote(noDates), 1, "this scan has no dates" },
        { "--list --size disk --from " + Quote(noDates), 1, "this scan has no sizes on disk" },
        { "--list --exclude 'a[b' " + Quote(tree.Root()), 2, "has a '[' without its ']'" },
        { "--export " + Quote(out.Path("x.json")), 2, "--export takes one PATH" },
        { "--export - --count 3 " + Quote(tree.Root()), 2, "it takes no --count" },
    };
    for (const auto &c : cases) {
        const TResult r = RunVorlant(c.Args);
        EXPECT_EQ(r.Code, c.Code) << c.Args << "\n" << r.Err;
        EXPECT_NE(r.Err.find(c.Err), std::string::npos) << c.Args << "\n" << r.Err;
    }
    const TResult csv = RunVorlant("--list --format csv --from " + Quote(noDates));
    EXPECT_EQ(csv.Out, "rank,size,mtime,path,links\r\n1,5,,/r/a,1\r\n");
    EXPECT_NE(
        RunVorlant("--list --format json --from " + Quote(noDates)).Out.find("\"mtime\": null"), std::string::npos);

    // Exclude rules: left out of the list and the export, and said on standard error.
    WriteFile(out.Path("rules"), "# ours\n/skip/\n");
    const std::string rules = "--exclude '*.iso' --exclude-from " + Quote(out.Path("rules")) + " ";
    const TResult list = RunVorlant("--list --format csv " + rules + Quote(tree.Root()));
    EXPECT_EQ(list.Code, 0);
    EXPECT_EQ(list.Out, "rank,size,mtime,path,links\r\n1,100,1000," + tree.Path("keep/a.bin") + ",1\r\n");
    EXPECT_EQ(list.Err, "vorlant: 1 folder and 1 file excluded\n");
    const TResult exported = RunVorlant("--export - " + rules + Quote(tree.Root()));
    EXPECT_EQ(exported.Code, 0) << exported.Err;
    EXPECT_NE(exported.Out.find(R"({"name":"skip","excluded":"pattern"})"), std::string::npos) << exported.Out;
    EXPECT_NE(exported.Out.find(R"({"name":"b.iso","excluded":"pattern"})"), std::string::npos) << exported.Out;

    // An export that cannot be written fails and leaves nothing behind.
    const TResult denied = RunVorlant("--export /proc/no/such.json " + Quote(tree.Root()));
    EXPECT_EQ(denied.Code, 1);
    EXPECT_NE(denied.Err.find("Cannot write"), std::string::npos) << denied.Err;
}

// Duplicates: --duplicates and --list --show duplicates print the same groups, largest waste
// first, in every format; a saved scan of this machine is searched on its files, another
// machine's is refused; bad sizes and misplaced options are bad usage.
TEST(CommandLine, DuplicatesInEveryFormat)
{
    TTempTree tree, out;
    const std::string a(3000, 'a'), b(5000, 'b');
    tree.Folder("x");
    tree.Folder("y");
    for (const char *name : { "a1", "x/a2", "y/a3" })
        WriteFile(tree.Path(name), a);
    WriteFile(tree.Path("b1"), b);
    WriteFile(tree.Path("x/b2"), b);
    WriteFile(tree.Path("x/b3"), std::string(4999, 'b') + "c"); // the same length, not the same bytes
    WriteFile(tree.Path("small1"), "tiny");
    WriteFile(tree.Path("small2"), "tiny");
    const std::string root = Quote(tree.Root());

    const TResult csv = RunVorlant("--duplicates --min-size 1K --format csv " + root);
    EXPECT_EQ(csv.Code, 0) << csv.Err;
    EXPECT_EQ(csv.Out,
        "group,wasted,size,copies,path\r\n"
        "1,6000,3000,3,"
            + tree.Path("a1") + "\r\n1,6000,3000,3," + tree.Path("x/a2") + "\r\n1,6000,3000,3," + tree.Path("y/a3")
            + "\r\n2,5000,5000,2," + tree.Path("b1") + "\r\n2,5000,5000,2," + tree.Path("x/b2") + "\r\n");
    EXPECT_EQ(RunVorlant("--duplicates --min-size 1K --count 0 " + root).Out,
        "1\t5.86 KB wasted, 3 copies of 2.93 KB: " + tree.Path("a1") + " (+2)\n\t" + tree.Path("a1") + "\n\t"
            + tree.Path("x/a2") + "\n\t" + tree.Path("y/a3")
            + "\n2 groups, 10.74 KB wasted, 45.8 % of all files in this folder\n");
    for (const char *format : { "text", "csv", "json" }) {
        const std::string options = std::string(" --min-size 1 --format ") + format + " " + root;
        const TResult own = RunVorlant("--duplicates" + options),
                      list = RunVorlant("--list --show duplicates" + options);
        EXPECT_EQ(list.Out, own.Out) << format;
        EXPECT_NE(own.Out.find(tree.Path("small2")), std::string::npos) << format; // 4 bytes: over 1 byte
    }

    const std::string here = out.Path("here.json"), elsewhere = out.Path("elsewhere.json");
    ASSERT_EQ(RunVorlant("--export " + Quote(here) + " " + root).Code, 0);
    WriteFile(elsewhere,
        "[1,2,{\"progname\":\"x\",\"hostname\":\"no-such-machine.example\"},[{\"name\":\"/r\"},"
        "{\"name\":\"a\",\"asize\":5,\"mtime\":1}]]");
    EXPECT_EQ(RunVorlant("--duplicates --min-size 1K --format csv --from " + Quote(here)).Out, csv.Out);
    const struct
    {
        std::string Args;
        int Code;
        std::string Err;
    } cases[] = {
        { "--duplicates --from " + Quote(elsewhere), 1, "this scan is of another machine" },
        { "--duplicates --min-size 1.5M " + root, 2, "--min-size takes a size in bytes" },
        { "--list --min-size 1M " + root, 2, "--min-size goes with --duplicates" },
        { "--duplicates --show oldest " + root, 2, "it takes no other --show" },
        { "--duplicates", 2, "--duplicates needs at least one PATH" },
        { "--duplicates --list " + root, 2, "cannot be combined" },
    };
    for (const auto &c : cases) {
        const TResult r = RunVorlant(c.Args);
        EXPECT_EQ(r.Code, c.Code) << c.Args << "\n" << r.Err;
        EXPECT_NE(r.Err.find(c.Err), std::string::npos) << c.Args << "\n" << r.Err;
        EXPECT_TRUE(r.Out.empty()) << c.Args;
    } // --no-history neither reads nor writes the hashes: no database comes into being.
    const std::string none = out.Path("none.sqlite");
    EXPECT_EQ(RunVorlant("--duplicates --no-history " + root, {}, "VORLANT_HISTORY_FILE=" + Quote(none) + " ").Out,
        RunVorlant("--duplicates " + root).Out);
    EXPECT_FALSE(std::filesystem::exists(none));
}

namespace {

// Folder and type totals of every file below `root` summed from GNU find's listing (depth first in
// listing order, as the walk goes, so a file with several names counts for the first one met).
struct TIndependentTotals
{
    std::map<std::string, std::array<std::int64_t, 3>> Folders, Types; // length, disk, files
};

TIndependentTotals FindTotals(const std::string &root)
{
    TTempTree scratch;
    std::system(
        ("find " + Quote(root) + " -xdev -type f -printf '%s\\t%b\\t%D:%i\\t%h\\t%f\\0' >" + scratch.Path("find"))
            .c_str());
    const std::string text = ReadText(scratch.Path("find"));
    TIndependentTotals t;
    std::set<std::string> seen;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\0', start);
        std::istringstream fields(text.substr(start, end - start));
        start = end + 1;
        std::string length, blocks, id, folder, name;
        std::getline(fields, length, '\t');
        std::getline(fields, blocks, '\t');
        std::getline(fields, id, '\t');
        std::getline(fields, folder, '\t');
        std::getline(fields, name);
        if (!seen.insert(id).second)
            continue;
        const std::array<std::int64_t, 3> add { std::stoll(length), std::stoll(blocks) * 512, 1 };
        const size_t dot = name.rfind('.');
        std::string type = dot == std::string::npos || dot == 0 || dot + 1 == name.size() ? "" : name.substr(dot + 1);
        std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
        for (int k = 0; k < 3; ++k)
            t.Types[type][k] += add[k];
        for (std::string at = folder;; at = at.substr(0, at.rfind('/'))) {
            for (int k = 0; k < 3; ++k)
                t.Folders[at][k] += add[k];
            if (at.size() <= root.size())
                break;
        }
    }
    return t;
}

} // namespace

// --folders and --types against sums of an independent listing: recursive totals of both sizes,
// a file with several names once, types by extension in any case, ties by path or type; --depth,
// and a saved scan giving the walk's rows.
TEST(CommandLine, FolderAndTypeTotalsEqualIndependentSums)
{
    TTempTree tree, out;
    tree.File("a/b/film.MKV", 48LL << 20, 10 * Year); // sparse: little on disk
    tree.DataFile("a/b/data.bin", 70000);
    tree.File("a/c/film.mkv", 1000, 0);
    tree.Folder("x/y");
    ASSERT_EQ(link(tree.Path("a/c/film.mkv").c_str(), tree.Path("x/y/second.mkv").c_str()), 0);
    tree.File("comma,folder/.profile", 5, 0);
    tree.File("comma,folder/archive.tar.gz", 5, 0);
    tree.File("noext", 5, 0);
    tree.File("dot.", 77, 0);
    tree.Folder("empty/inner");
    const TIndependentTotals expected = FindTotals(tree.Root());
    ASSERT_EQ(expected.Folders.at(tree.Root())[2], 7);

    for (const std::string size : { "length", "disk" }) {
        const int k = size == "length" ? 0 : 1;
        const auto sorted = [&](const std::map<std::string, std::array<std::int64_t, 3>> &totals) {
            std::vector<std::vector<std::string>> rows;
            for (const auto &[name, t] : totals)
                rows.push_back({ "", std::to_string(t[k]), std::to_string(t[2]), name });
            std::stable_sort(rows.begin(), rows.end(),
                [](const auto &a, const auto &b) { return std::stoll(a[1]) > std::stoll(b[1]); });
            for (size_t i = 0; i < rows.size(); ++i)
                rows[i][0] = std::to_string(i + 1);
            return rows;
        };
        for (const std::string command : { "--folders", "--types" }) {
            const TResult r
                = RunVorlant(command + " --count 100 --format csv --size " + size + " " + Quote(tree.Root()));
            ASSERT_EQ(r.Code, 0) << r.Err;
            auto csv = ParseCsv(r.Out);
            ASSERT_FALSE(csv.empty());
            EXPECT_EQ(csv[0],
                (std::vector<std::string> { "rank", "size", "files", command == "--folders" ? "path" : "type" }));
            csv.erase(csv.begin());
            EXPECT_EQ(csv, sorted(command == "--folders" ? expected.Folders : expected.Types))
                << command << " " << size;
        }
    }

    // Depth 1: the root and the folders right below it, N + 1 of them.
    const auto depth = ParseCsv(RunVorlant("--folders --depth 1 --count 2 --format csv " + Quote(tree.Root())).Out);
    ASSERT_EQ(depth.size(), 4u);
    EXPECT_EQ(depth[1][3], tree.Root());
    EXPECT_EQ(depth[2][3], tree.Path("a"));
    EXPECT_EQ(depth[3][3], tree.Path("x"));

    // A saved scan of the tree: the same rows.
    const std::string saved = out.Path("scan.json");
    ASSERT_EQ(RunVorlant("--export " + Quote(saved) + " " + Quote(tree.Root())).Code, 0);
    for (const std::string command : { "--folders --size disk", "--types" })
        EXPECT_EQ(RunVorlant(command + " --format csv --from " + Quote(saved)).Out,
            RunVorlant(command + " --format csv " + Quote(tree.Root())).Out)
            << command;

    // Their usage errors.
    for (const std::string args : { "--folders", "--types --depth 2 /", "--folders --show oldest /",
             "--folders --depth -1 /", "--folders --list /" })
        EXPECT_EQ(RunVorlant(args).Code, 2) << args;
}
