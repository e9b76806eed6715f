// SPDX-License-Identifier: GPL-3.0-or-later
// vorlant's scan history end to end: --list records, --changes compares and prints the change
// kinds, --history lists, --no-history records nothing; a damaged or unwritable database only warns.
#include <gtest/gtest.h>

#include "scan/TempTree.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <sys/wait.h>

namespace {

struct TOutcome
{
    int Code = -1;
    std::string Out, Err;
};

// Runs vorlant with `arguments` and the history file `history`, under `prefix` (a user switch).
TOutcome Vorlant(const std::string &history, const std::string &arguments, const std::string &prefix = {})
{
    TTempTree scratch;
    ::chmod(scratch.Root().c_str(), 0777);
    const std::string out = scratch.Path("out"), err = scratch.Path("err");
    const int status = std::system((prefix + "env VORLANT_HISTORY_FILE='" + history + "' " + VORLANT_EXE + " "
        + arguments + " >" + out + " 2>" + err)
                                       .c_str());
    return { WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(out), ReadText(err) };
}

int CsvRows(const std::string &csv)
{
    int lines = 0;
    for (char c : csv)
        lines += c == '\n';
    return lines - 1; // the header
}

} // namespace

TEST(HistoryCommand, ListRecordsAndChangesCompare)
{
    TTempTree tree, data;
    const std::string history = data.Path("history.sqlite");
    const std::string root = tree.Root();
    tree.File("a/b/kept.bin", 1000, 0);
    tree.File("c/gone.bin", 500, 0);
    tree.File("d/grows.bin", 200, 0);

    const TOutcome nothingYet = Vorlant(history, "--changes --format csv " + root);
    EXPECT_EQ(nothingYet.Code, 0) << nothingYet.Err;
    EXPECT_EQ(nothingYet.Out, "kind,delta,size,path\r\n");
    EXPECT_EQ(nothingYet.Err, "vorlant: " + root + ": no earlier recorded scan to compare with\n");
    const TOutcome list = Vorlant(history, "--list " + root);
    EXPECT_EQ(list.Code, 0);
    EXPECT_EQ(list.Err, "");
    EXPECT_EQ(CsvRows(Vorlant(history, "--history --format csv").Out), 2);

    tree.File("a/b/added.bin", 3000, std::time(nullptr));
    std::filesystem::remove(tree.Path("c/gone.bin"));
    tree.File("d/grows.bin", 900, std::time(nullptr));
    const TOutcome changes = Vorlant(history, "--changes --format csv " + root);
    EXPECT_EQ(changes.Code, 0) << changes.Err;
    EXPECT_EQ(changes.Out,
        "kind,delta,size,path\r\n"
        "folder,3200,4900,"
            + root
            + "\r\n"
              "folder,3000,4000,"
            + tree.Path("a/b")
            + "\r\n"
              "folder,700,900,"
            + tree.Path("d")
            + "\r\n"
              "folder,-500,0,"
            + tree.Path("c")
            + "\r\n"
              "new,3000,3000,"
            + tree.Path("a/b/added.bin")
            + "\r\n"
              "grown,700,900,"
            + tree.Path("d/grows.bin")
            + "\r\n"
              "gone,-500,500,"
            + tree.Path("c/gone.bin") + "\r\n");

    // --changes recorded its scan: comparing again finds nothing changed; --no-history adds none.
    EXPECT_EQ(
        Vorlant(history, "--changes --no-history --count 0 --format csv " + root).Out, "kind,delta,size,path\r\n");
    EXPECT_EQ(Vorlant(history, "--list --show grew --no-history --format csv " + root).Out, "kind,delta,size,path\r\n");
    EXPECT_EQ(CsvRows(Vorlant(history, "--history --format csv " + root).Out), 3);
    // Since a day before any scan: nothing to compare with.
    EXPECT_EQ(Vorlant(history, "--changes --no-history --since 2000-01-01 " + root).Err,
        "vorlant: " + root + ": no earlier recorded scan to compare with\n");
    EXPECT_EQ(Vorlant(history, "--history --format json " + tree.Path("a")).Out, "[]\n");

    for (const char *bad : { "--changes --since yesterday ", "--changes --since 2024-02-30 ", "--history --count 3 ",
             "--list --changes " })
        EXPECT_EQ(Vorlant(history, bad + root).Code, 2) << bad;
}

// A damaged file is moved aside with one message; a database that cannot be written warns on
// standard error and the listing comes out as it would have.
TEST(HistoryCommand, FaultsNeverStopTheListing)
{
    TTempTree tree, data;
    tree.File("f.bin", 10, 0);
    const std::string expected = Vorlant(data.Path("none"), "--list --no-history --format csv " + tree.Root()).Out;

    const std::string damaged = data.Path("damaged.sqlite");
    std::ofstream(damaged) << "not a database at all, but long enough to look like a header....";
    const TOutcome moved = Vorlant(damaged, "--list --format csv " + tree.Root());
    EXPECT_EQ(moved.Code, 0);
    EXPECT_EQ(moved.Out, expected);
    EXPECT_NE(moved.Err.find("moved aside as " + damaged + ".corrupt-"), std::string::npos) << moved.Err;
    EXPECT_EQ(std::count(moved.Err.begin(), moved.Err.end(), '\n'), 1) << moved.Err;
    EXPECT_EQ(CsvRows(Vorlant(damaged, "--history --format csv").Out), 1);

    // Permissions do not stop root: the program then runs as the unprivileged user "nobody".
    std::string prefix;
    if (::geteuid() == 0) {
        if (std::system("setpriv --version >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "running as root without setpriv: every folder is writable";
        prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    data.Folder("closed");
    ::chmod(data.Path("closed").c_str(), 0555);
    const TOutcome refused = Vorlant(data.Path("closed/history.sqlite"), "--list --format csv " + tree.Root(), prefix);
    EXPECT_EQ(refused.Code, 0);
    EXPECT_EQ(refused.Out, expected);
    EXPECT_EQ(refused.Err.rfind("vorlant: scan history: " + data.Path("closed/history.sqlite") + ": ", 0), 0u)
        << refused.Err;
    EXPECT_NE(refused.Err.find("this scan is not recorded\n"), std::string::npos) << refused.Err;
    ::chmod(data.Path("closed").c_str(), 0755);
}

// --changes --since-scan compares with a saved scan instead of a recorded one: the same rows, also
// from a compressed scan of a copy of the tree elsewhere (its files compare by their place below
// the root); the history is not needed for it.
TEST(HistoryCommand, ChangesSinceASavedScan)
{
    TTempTree tree, data;
    const std::string history = data.Path("history.sqlite"), root = tree.Root();
    tree.File("a/kept.bin", 1000, 0);
    tree.File("c/gone.bin", 500, 0);
    tree.File("d/grows.bin", 200, 0);
    const std::string saved = data.Path("before.json"), copy = data.Path("copy");
    ASSERT_EQ(Vorlant(history, "--export " + saved + " " + root).Code, 0);
    ASSERT_EQ(std::system(("cp -a " + root + " " + copy + " && " + VORLANT_EXE + " --export " + data.Path("copy.json")
                  + " " + copy + " && gzip " + data.Path("copy.json"))
                              .c_str()),
        0);

    tree.File("a/added.bin", 3000, std::time(nullptr));
    std::filesystem::remove(tree.Path("c/gone.bin"));
    tree.File("d/grows.bin", 900, std::time(nullptr));
    const std::string expected = "kind,delta,size,path\r\n"
                                 "folder,3200,4900,"
        + root + "\r\nfolder,3000,4000," + tree.Path("a") + "\r\nfolder,700,900," + tree.Path("d")
        + "\r\nfolder,-500,0," + tree.Path("c") + "\r\nnew,3000,3000," + tree.Path("a/added.bin") + "\r\ngrown,700,900,"
        + tree.Path("d/grows.bin") + "\r\ngone,-500,500," + tree.Path("c/gone.bin") + "\r\n";
    for (const std::string &before : { saved, data.Path("copy.json.gz") }) {
        const TOutcome changes
            = Vorlant(history, "--changes --no-history --since-scan " + before + " --format csv " + root);
        EXPECT_EQ(changes.Code, 0) << changes.Err;
        EXPECT_EQ(changes.Out, expected) << before;
        EXPECT_EQ(changes.Err, "") << before;
    }
    EXPECT_FALSE(std::filesystem::exists(history)) << "--no-history: the database is not even opened";

    const TOutcome missing = Vorlant(history, "--changes --since-scan " + data.Path("none.json") + " " + root);
    EXPECT_EQ(missing.Code, 1);
    EXPECT_EQ(missing.Err.rfind("vorlant: " + data.Path("none.json") + ": ", 0), 0u) << missing.Err;
    for (const std::string &bad :
        { "--list --since-scan " + saved + " " + root, "--changes --since last --since-scan " + saved + " " + root,
            "--changes --since-scan " + saved + " " + root + " " + root })
        EXPECT_EQ(Vorlant(history, bad).Code, 2) << bad;
}
