// SPDX-License-Identifier: GPL-3.0-or-later
// The scan history on real SQLite files in temporary folders: recording real walks, what grew
// between two scans, the kept-scans limit, damaged and foreign files, refused writes, two writers.
#include <gtest/gtest.h>

#include <cstdio>

#include "history/Changes.h"
#include "history/ScanHistory.h"
#include "scan/TempTree.h"
#include "scan/diskthreadun_walk.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A real walk of `root` into `list`, ranked by size; returns the folders it could not read.
std::uint64_t Walk(const std::string &root, TFilesList &list)
{
    list.SetSortMode(smSize);
    TWalkControl control;
    WalkFolders(root, list, control);
    list.RankAppended();
    return control.Unreadable.Count;
}

// A real walk of `root`, recorded as the program records it.
TScanRecord ScanOf(const std::string &root, std::int64_t started = 0)
{
    TFilesList list;
    const std::uint64_t unreadable = Walk(root, list);
    return MakeScanRecord(root, list, started, started + 1, unreadable);
}

// Runs `sql` on the database `file` outside the store (to plant foreign or future files).
void RunSql(const std::string &file, const char *sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The kept content hashes are entries of HashEntryBytes bytes in rows of neighbouring inodes, each
// ending with when it was last used.
constexpr std::size_t HashEntryBytes = 65;

std::int64_t CountKeptHashes(const std::string &file)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *s = nullptr;
    std::int64_t count = -1;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK
        && sqlite3_prepare_v2(db, "SELECT total(length(entries)) FROM content_hash_blocks", -1, &s, nullptr)
            == SQLITE_OK
        && sqlite3_step(s) == SQLITE_ROW)
        count = static_cast<std::int64_t>(sqlite3_column_double(s, 0)) / static_cast<std::int64_t>(HashEntryBytes);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return count;
}

// Marks the kept hashes of `inode` (on any device) as last used at `used`, as if long ago.
void SetHashesUsed(const std::string &file, std::uint64_t inode, std::int64_t used)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    std::vector<std::tuple<std::int64_t, std::int64_t, std::string>> rows;
    sqlite3_stmt *s = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "SELECT device, block, entries FROM content_hash_blocks", -1, &s, nullptr), SQLITE_OK);
    while (sqlite3_step(s) == SQLITE_ROW)
        rows.emplace_back(sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1),
            std::string(static_cast<const char *>(sqlite3_column_blob(s, 2)),
                static_cast<std::size_t>(sqlite3_column_bytes(s, 2))));
    sqlite3_finalize(s);
    ASSERT_EQ(sqlite3_prepare_v2(
                  db, "UPDATE content_hash_blocks SET entries = ? WHERE device = ? AND block = ?", -1, &s, nullptr),
        SQLITE_OK);
    const auto word = [](const std::string &b, std::size_t at) {
        std::uint64_t v = 0;
        for (int k = 7; k >= 0; --k)
            v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(k)]);
        return v;
    };
    for (auto &[device, block, entries] : rows) {
        for (std::size_t at = 0; at + HashEntryBytes <= entries.size(); at += HashEntryBytes)
            if (word(entries, at + 1) == inode)
                for (int k = 0; k < 8; ++k)
                    entries[at + HashEntryBytes - 8 + static_cast<std::size_t>(k)]
                        = static_cast<char>((static_cast<std::uint64_t>(used) >> (8 * k)) & 0xFF);
        sqlite3_bind_blob(s, 1, entries.data(), static_cast<int>(entries.size()), SQLITE_STATIC);
        sqlite3_bind_int64(s, 2, device);
        sqlite3_bind_int64(s, 3, block);
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
}

std::int64_t CountRows(const std::string &file, const std::string &table)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *s = nullptr;
    std::int64_t count = -1;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK
        && sqlite3_prepare_v2(db, ("SELECT count(*) FROM " + table).c_str(), -1, &s, nullptr) == SQLITE_OK
        && sqlite3_step(s) == SQLITE_ROW)
        count = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return count;
}

std::vector<std::string> MovedAside(const std::string &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
            names.push_back(entry.path().filename().string());
    return names;
}

} // namespace

// Record a tree, grow a folder, add and remove files, record again: the ranking of what grew, the
// changes among the largest files, and the summaries as stored.
TEST(ScanHistory, WhatGrewBetweenTwoRecordedScans)
{
    TTempTree tree, data;
    const std::int64_t old = 1'600'000'000;
    tree.File("a/b/kept.bin", 1000, old);
    tree.File("c/gone.bin", 500, old);
    tree.File("d/e/grows.bin", 200, old);
    tree.Folder("empty");
    THistoryStore store(data.Path("h/history.sqlite"));
    const TScanRecord first = ScanOf(tree.Root(), 100);
    EXPECT_EQ(first.Summary.Files, 3);
    EXPECT_EQ(first.Summary.TotalLength, 1700);
    EXPECT_EQ(first.Folders.at("a").TotalLength, 1000);
    EXPECT_EQ(first.Folders.at("a").OwnFiles, 0);
    EXPECT_EQ(first.Folders.at("").TotalFiles, 3);
    const std::int64_t firstId = store.Record(first, 20);

    tree.File("a/b/added.bin", 3000, std::time(nullptr));
    tree.File("n/x/new.bin", 700, std::time(nullptr));
    fs::remove(tree.Path("c/gone.bin"));
    tree.File("d/e/grows.bin", 900, std::time(nullptr));
    const TScanRecord second = ScanOf(tree.Root(), 200);

    const auto previous = store.ScanBefore(tree.Root(), INT64_MAX);
    ASSERT_TRUE(previous);
    EXPECT_EQ(previous->Id, firstId);
    EXPECT_EQ(previous->TotalLength, 1700);
    EXPECT_EQ(previous->Folders, static_cast<std::int64_t>(first.Folders.size()));

    // "a" grew exactly as a/b did, and "d", "n" as their one child: they are merely parents.
    const std::vector<TFolderGrowth> grew = RankGrowth(store.Folders(firstId), second.Folders, TSizeKind::Length, -1);
    const std::vector<std::tuple<std::string, std::int64_t, std::int64_t>> expected { { "", 1700, 5600 },
        { "a/b", 1000, 4000 }, { "d/e", 200, 900 }, { "n/x", 0, 700 }, { "c", 500, 0 } };
    ASSERT_EQ(grew.size(), expected.size());
    for (size_t i = 0; i < grew.size(); ++i)
        EXPECT_EQ(std::tie(grew[i].Path, grew[i].Before, grew[i].After), expected[i]) << i;
    EXPECT_EQ(RankGrowth(store.Folders(firstId), second.Folders, TSizeKind::Length, 1).size(), 2u);
    EXPECT_EQ(GrowthLegend(tree.Root(), grew[1]), "+2.93 KB " + tree.Path("a/b") + " (1000 Bytes \u2192 3.91 KB)");

    // One table of the change kinds.
    const std::vector<TFileChange> files
        = FileChanges(store.Top(firstId, TTopRanking::Greatest), 100, second.Top[0], TSizeKind::Length);
    const std::vector<std::tuple<std::string, std::string, std::int64_t, std::int64_t>> kinds {
        { "new", "a/b/added.bin", 3000, 3000 },
        { "grown", "d/e/grows.bin", 700, 900 },
        { "new", "n/x/new.bin", 700, 700 },
        { "gone", "c/gone.bin", -500, 500 },
    };
    ASSERT_EQ(files.size(), kinds.size());
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(std::make_tuple(
                      std::string(FileChangeKindName(files[i].Kind)), files[i].Path, files[i].Delta, files[i].Size),
            std::make_tuple(
                std::get<0>(kinds[i]), tree.Path(std::get<1>(kinds[i])), std::get<2>(kinds[i]), std::get<3>(kinds[i])))
            << i;

    // The second scan recorded: newest first, and the other rankings kept in their order.
    const std::int64_t secondId = store.Record(second, 20);
    const auto scans = store.Scans();
    ASSERT_EQ(scans.size(), 2u);
    EXPECT_EQ(scans[0].Id, secondId);
    EXPECT_EQ(store.Scans("/elsewhere").size(), 0u);
    const auto oldest = store.Top(secondId, TTopRanking::Oldest);
    ASSERT_EQ(oldest.size(), 1u + 3u);
    EXPECT_EQ(oldest[0].Path, tree.Path("a/b/kept.bin"));
    EXPECT_EQ(oldest[0].MTime, old);
    // Nothing before the first scan: no comparison.
    EXPECT_FALSE(store.ScanBefore(tree.Root(), 0));
}

// Only the newest scans of a drive stay, with their rows; other drives keep theirs.
TEST(ScanHistory, KeepsTheNewestScansPerDrive)
{
    TTempTree tree, other, data;
    tree.File("f.bin", 10, 0);
    other.File("g.bin", 20, 0);
    THistoryStore store(data.Path("history.sqlite"));
    const std::int64_t otherId = store.Record(ScanOf(other.Root(), 1), 3);
    std::vector<std::int64_t> ids;
    for (int i = 0; i < 5; ++i)
        ids.push_back(store.Record(ScanOf(tree.Root(), 10 + i), 3));
    const auto kept = store.Scans(tree.Root());
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].Id, ids[4]);
    EXPECT_EQ(kept[2].Id, ids[2]);
    EXPECT_TRUE(store.Folders(ids[0]).empty());
    EXPECT_TRUE(store.Top(ids[1], TTopRanking::Greatest).empty());
    EXPECT_EQ(store.Scans(other.Root()).at(0).Id, otherId);

    // A folder under a new name each time: the paths only deleted scans had are swept in time,
    // those of kept scans stay.
    for (int i = 0; i < 6; ++i) {
        tree.File("d" + std::to_string(i) + "/f.bin", 10, 0);
        if (i > 0)
            fs::remove_all(tree.Path("d" + std::to_string(i - 1)));
        ids.push_back(store.Record(ScanOf(tree.Root(), 20 + i), 3));
    }
    for (int i = 3; i < 6; ++i)
        EXPECT_EQ(store.Folders(ids[5 + i]).count("d" + std::to_string(i)), 1u) << i;
    EXPECT_LE(CountRows(data.Path("history.sqlite"), "folder_paths"), 2 * 2 + 1); // the other drive's ""
}

// A database of the first schema (folder paths in every scan's rows) keeps its scans when opened,
// and later scans share the paths it had.
TEST(ScanHistory, FirstSchemaIsBroughtUpToDate)
{
    TTempTree data;
    const std::string file = data.Path("history.sqlite");
    RunSql(file, R"sql(
        PRAGMA application_id=1450144364;
        CREATE TABLE scans (id INTEGER PRIMARY KEY, drive BLOB NOT NULL, started INTEGER NOT NULL,
            ended INTEGER NOT NULL, files INTEGER NOT NULL, folders INTEGER NOT NULL, unreadable INTEGER NOT NULL,
            total_length INTEGER NOT NULL, total_disk INTEGER NOT NULL, free_space INTEGER NOT NULL,
            total_space INTEGER NOT NULL);
        CREATE INDEX scans_by_drive ON scans (drive, ended);
        CREATE TABLE folders (scan INTEGER NOT NULL, path BLOB NOT NULL, own_length INTEGER NOT NULL,
            own_disk INTEGER NOT NULL, own_files INTEGER NOT NULL, total_length INTEGER NOT NULL,
            total_disk INTEGER NOT NULL, total_files INTEGER NOT NULL, PRIMARY KEY (scan, path)) WITHOUT ROWID;
        CREATE TABLE top_files (scan INTEGER NOT NULL, ranking INTEGER NOT NULL, rank INTEGER NOT NULL,
            path BLOB NOT NULL, length INTEGER NOT NULL, disk INTEGER NOT NULL, mtime INTEGER NOT NULL,
            PRIMARY KEY (scan, ranking, rank)) WITHOUT ROWID;
        INSERT INTO scans VALUES (1, CAST('/d' AS BLOB), 10, 11, 2, 2, 0, 30, 40, 5, 6),
            (2, CAST('/e' AS BLOB), 12, 13, 1, 1, 0, 7, 8, 5, 6), (3, CAST('/d' AS BLOB), 14, 15, 3, 3, 0, 50, 60, 5, 6);
        INSERT INTO folders VALUES (1, CAST('' AS BLOB), 0, 0, 0, 30, 40, 2), (1, CAST('a' AS BLOB), 30, 40, 2, 30, 40, 2),
            (2, CAST('' AS BLOB), 7, 8, 1, 7, 8, 1), (3, CAST('' AS BLOB), 0, 0, 0, 50, 60, 3),
            (3, CAST('a' AS BLOB), 30, 40, 2, 30, 40, 2), (3, CAST('b' AS BLOB), 20, 20, 1, 20, 20, 1);
        INSERT INTO top_files VALUES (1, 0, 1, CAST('/d/a/f' AS BLOB), 30, 40, 9);
        PRAGMA user_version=1;
    )sql");
    const auto totals = [](const TFolderTotals &folders) {
        std::vector<std::tuple<std::string, std::int64_t, std::int64_t, std::int64_t, std::int64_t>> rows;
        for (const auto &[path, t] : folders)
            rows.emplace_back(path, t.OwnLength, t.OwnFiles, t.TotalDisk, t.TotalFiles);
        return rows;
    };
    using TRows = decltype(totals(TFolderTotals {}));
    THistoryStore store(file);
    EXPECT_TRUE(store.Notice().empty());
    EXPECT_EQ(totals(store.Folders(1)), (TRows { { "", 0, 0, 40, 2 }, { "a", 30, 2, 40, 2 } }));
    EXPECT_EQ(totals(store.Folders(2)), (TRows { { "", 7, 1, 8, 1 } }));
    EXPECT_EQ(totals(store.Folders(3)), (TRows { { "", 0, 0, 60, 3 }, { "a", 30, 2, 40, 2 }, { "b", 20, 1, 20, 1 } }));
    EXPECT_EQ(store.Top(1, TTopRanking::Greatest).at(0).Path, "/d/a/f");
    EXPECT_EQ(store.ScanBefore("/d", INT64_MAX)->Id, 3);

    TScanRecord next;
    next.Summary.Drive = "/d";
    next.Summary.Ended = 20;
    next.Folders[""] = TFolderTotal { 0, 0, 0, 9, 9, 2 };
    next.Folders["a"] = TFolderTotal { 4, 4, 1, 4, 4, 1 };
    next.Folders["c"] = TFolderTotal { 5, 5, 1, 5, 5, 1 };
    const std::int64_t id = store.Record(next, 20);
    EXPECT_EQ(totals(store.Folders(id)), (TRows { { "", 0, 0, 9, 2 }, { "a", 4, 1, 4, 1 }, { "c", 5, 1, 5, 1 } }));
    EXPECT_EQ(CountRows(file, "folder_paths"), 5); // "", a, b, c of /d and "" of /e
}

// Folder totals come back exactly, whatever their size or sign, and whichever order their paths were
// first met in; a damaged value of them is reported, not read past its end.
TEST(ScanHistory, FolderTotalsKeepEveryValue)
{
    TTempTree data;
    const std::string file = data.Path("history.sqlite");
    THistoryStore store(file);
    TScanRecord scan;
    scan.Summary.Drive = "/d";
    scan.Folders["z"] = TFolderTotal { 1, 0, 0, 1, 0, 0 };
    store.Record(scan, 20); // "z" gets the first path number, so later scans are not in path order
    scan.Folders[""] = TFolderTotal { 0, -1, 127, 128, 16383, 16384 };
    scan.Folders["a"] = TFolderTotal { INT64_MAX, INT64_MIN, INT64_MAX - 1, INT64_MIN + 1, -64, 63 };
    scan.Folders["z"] = TFolderTotal { 5, 5, 1, 5, 5, 1 };
    const std::int64_t id = store.Record(scan, 20);
    const auto values = [](const TFolderTotals &folders) {
        std::vector<std::pair<std::string, std::vector<std::int64_t>>> rows;
        for (const auto &[path, t] : folders)
            rows.emplace_back(
                path, std::vector { t.OwnLength, t.OwnDisk, t.OwnFiles, t.TotalLength, t.TotalDisk, t.TotalFiles });
        return rows;
    };
    EXPECT_EQ(values(store.Folders(id)), values(scan.Folders));

    RunSql(file, ("UPDATE scan_folders SET totals = X'0280' WHERE scan = " + std::to_string(id)).c_str());
    EXPECT_THROW(store.Folders(id), EHistoryError);
}

// Paths read ahead serve the next recording of their drive, unless another process wrote meanwhile:
// then they are read again, so no path is added twice and every scan keeps its folders.
TEST(ScanHistory, PreloadedPathsStayTrue)
{
    TTempTree data;
    const std::string file = data.Path("history.sqlite");
    THistoryStore store(file), other(file);
    TScanRecord scan;
    scan.Summary.Drive = "/d";
    scan.Folders[""] = TFolderTotal { 0, 0, 0, 3, 3, 2 };
    scan.Folders["a"] = TFolderTotal { 1, 1, 1, 1, 1, 1 };
    store.Record(scan, 20);

    store.Preload("/d");
    scan.Folders["b"] = TFolderTotal { 2, 2, 1, 2, 2, 1 };
    other.Record(scan, 20); // adds "b" after the preload
    scan.Folders["c"] = TFolderTotal { 4, 4, 1, 4, 4, 1 };
    const std::int64_t id = store.Record(scan, 20);
    EXPECT_EQ(store.Folders(id).size(), 4u);
    EXPECT_EQ(CountRows(file, "folder_paths"), 4);

    store.Preload("/d");
    scan.Folders.erase("c");
    scan.Folders["e"] = TFolderTotal { 5, 5, 1, 5, 5, 1 };
    const std::int64_t next = store.Record(scan, 20);
    EXPECT_EQ(store.Folders(next).at("e").TotalLength, 5);
    EXPECT_EQ(store.Folders(next).at("b").TotalLength, 2);
    EXPECT_EQ(CountRows(file, "folder_paths"), 5);
}

// A large scan's first records (found in two halves at once) are those of one pass in the order of
// the records: by key, among equal keys the later record first (the oldest: the earlier).
TEST(ScanHistory, TopRecordsOfALargeScanAreThoseOfOnePass)
{
    constexpr std::int64_t Records = 300001; // beyond where the records are read in two halves
    const auto size = [](std::int64_t n) { return n % 7 == 0 ? n % 1000 : 5; };
    const auto time = [](std::int64_t n) { return 1000 + n % 5; };
    TFilesList list;
    list.SetSortMode(smSize);
    const char *folder = list.InternText("/d");
    for (std::int64_t n = 0; n < Records; ++n)
        list.Append(std::to_string(n), folder, size(n), 0, time(n));
    list.RankAppended();
    const TScanRecord scan = MakeScanRecord("/d", list, 0, 1, 0);
    std::vector<std::int64_t> order(Records);
    for (std::int64_t n = 0; n < Records; ++n)
        order[static_cast<std::size_t>(n)] = n;
    const auto expect = [&](const std::vector<TTopRecord> &top, const auto &before, const char *ranking) {
        std::partial_sort(order.begin(), order.begin() + THistoryStore::TopRecords, order.end(), before);
        ASSERT_EQ(top.size(), THistoryStore::TopRecords) << ranking;
        for (std::size_t i = 0; i < top.size(); ++i)
            ASSERT_EQ(top[i].Path, "/d/" + std::to_string(order[i])) << ranking << " " << i;
    };
    expect(
        scan.Top[0], [&](std::int64_t a, std::int64_t b) { return std::pair(size(a), a) > std::pair(size(b), b); },
        "greatest");
    expect(
        scan.Top[1], [&](std::int64_t a, std::int64_t b) { return std::pair(time(a), a) < std::pair(time(b), b); },
        "oldest");
    expect(
        scan.Top[2], [&](std::int64_t a, std::int64_t b) { return std::pair(time(a), a) > std::pair(time(b), b); },
        "newest");
}

// A scan recorded straight from its folder tree keeps the same folders as one recorded from the
// map of them, whether the paths are matched through a preload or read from the database.
TEST(ScanHistory, FoldersFromTheTreeAreThoseOfTheMap)
{
    TTempTree tree, data;
    for (const char *name : { "a/x.bin", "a/b/y.bin", "a/b/c/z.bin", "d/w.bin", "top.bin" })
        tree.File(name, 10 + std::strlen(name), 0);
    TFilesList list;
    Walk(tree.Root(), list);
    TFolderTree folders;
    folders.Build(list, tree.Root());
    THistoryStore store(data.Path("history.sqlite"));
    const TScanRecord mapped = MakeScanRecord(tree.Root(), list, folders, 0, 1, 0);
    ASSERT_EQ(mapped.Folders.size(), 5u);
    const auto same = [&](std::int64_t id) {
        const TFolderTotals kept = store.Folders(id);
        ASSERT_EQ(kept.size(), mapped.Folders.size());
        for (const auto &[path, t] : mapped.Folders) {
            const TFolderTotal &k = kept.at(path);
            EXPECT_EQ(std::tie(k.OwnLength, k.OwnDisk, k.OwnFiles, k.TotalLength, k.TotalDisk, k.TotalFiles),
                std::tie(t.OwnLength, t.OwnDisk, t.OwnFiles, t.TotalLength, t.TotalDisk, t.TotalFiles))
                << path;
        }
    };
    const auto streamed = [&] {
        TScanRecord scan = MakeScanRecord(tree.Root(), list, folders, 0, 1, 0, TRecordFolders::FromTree);
        EXPECT_TRUE(scan.Folders.empty());
        EXPECT_EQ(scan.Summary.Folders, 5);
        return scan;
    };
    same(store.Record(streamed(), 20)); // every path new
    same(store.Record(mapped, 20));
    store.Preload(tree.Root());
    same(store.Record(streamed(), 20));
    same(store.Record(streamed(), 20)); // the paths read from the database
    EXPECT_EQ(CountRows(data.Path("history.sqlite"), "folder_paths"), 5);
}

// A file that is no database, a damaged one, or another program's database is moved aside with one
// notice, and a new database takes its place; a newer schema is left alone.
TEST(ScanHistory, DamagedOrForeignFilesAreMovedAside)
{
    TTempTree tree;
    tree.File("f.bin", 10, 0);
    const TScanRecord scan = ScanOf(tree.Root());
    const auto plantGarbage = [](const std::string &file) { std::ofstream(file) << std::string(8192, 'x'); };
    const auto plantForeign = [](const std::string &file) { RunSql(file, "CREATE TABLE songs (title TEXT)"); };
    const auto plantDamaged = [&](const std::string &file) {
        {
            THistoryStore store(file);
            for (int i = 0; i < 50; ++i)
                store.Record(scan, 100);
        }
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(100); // the header's end and the first pages
        f << std::string(20000, '\x5a');
    };
    using TPlant = std::function<void(const std::string &)>;
    for (const TPlant &plant : { TPlant(plantGarbage), TPlant(plantForeign), TPlant(plantDamaged) }) {
        TTempTree data;
        const std::string file = data.Path("history.sqlite");
        plant(file);
        THistoryStore store(file);
        EXPECT_NE(store.Notice().find("moved aside as " + file + ".corrupt-"), std::string::npos) << store.Notice();
        EXPECT_EQ(MovedAside(data.Root()).size(), 1u);
        store.Record(scan, 20);
        EXPECT_EQ(store.Scans().size(), 1u);
    }

    TTempTree data;
    const std::string file = data.Path("history.sqlite");
    {
        THistoryStore created(file);
    }
    RunSql(file, "PRAGMA user_version=99");
    EXPECT_THROW(THistoryStore { file }, EHistoryError);
    EXPECT_TRUE(MovedAside(data.Root()).empty());
}

// A folder the user may not write: an error to report, nothing moved, nothing half-made.
TEST(ScanHistory, ReadOnlyFolderIsAnError)
{
    TTempTree tree, data;
    tree.File("f.bin", 10, 0);
    data.Folder("closed");
    {
        THistoryStore existing(data.Path("closed/history.sqlite"));
        existing.Record(ScanOf(tree.Root()), 20);
    }
    ::chmod(data.Path("closed").c_str(), 0555);
    ::chmod(data.Path("closed/history.sqlite").c_str(), 0444);
    // Permissions do not stop root: the check runs as the unprivileged user "nobody".
    const pid_t pid = fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            _exit(3);
        int failures = 0;
        for (const std::string &file : { data.Path("closed/history.sqlite"), data.Path("closed/new/history.sqlite") }) {
            try {
                THistoryStore store(file);
                store.Record(ScanOf(tree.Root()), 20);
            } catch (const EHistoryError &e) {
                failures += std::string(e.what()).rfind(file + ": ", 0) == 0;
            }
        }
        _exit(failures == 2 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(MovedAside(data.Path("closed")).empty());
    ::chmod(data.Path("closed").c_str(), 0755);
}

// Two processes recording into one file at the same moment: every scan of both is kept.
TEST(ScanHistory, TwoWritersAtOnceBothRecord)
{
    TTempTree tree, data;
    for (int i = 0; i < 200; ++i)
        tree.File("d" + std::to_string(i % 20) + "/f" + std::to_string(i), i, 0);
    const std::string file = data.Path("history.sqlite");
    const TScanRecord scan = ScanOf(tree.Root());
    std::vector<pid_t> children;
    for (int c = 0; c < 2; ++c) {
        const pid_t pid = fork();
        if (pid == 0) {
            try {
                for (int i = 0; i < 10; ++i) {
                    THistoryStore store(file);
                    store.Record(scan, 100);
                }
            } catch (const std::exception &e) {
                std::fprintf(stderr, "writer %d: %s\n", c, e.what());
                _exit(1);
            }
            _exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    THistoryStore store(file);
    EXPECT_EQ(store.Scans().size(), 20u);
    EXPECT_TRUE(store.Notice().empty());
}

// The duplicate search's hashes outlive the store that kept them: a second search reads nothing,
// and after a rescan only the file whose time changed.
TEST(ScanHistory, HashesSpareWhatAnEarlierSearchRead)
{
    TTempTree tree, data;
    const std::string bytes(100000, 'd');
    for (const char *name : { "one", "two" })
        std::ofstream(tree.Path(name), std::ios::binary) << bytes;
    std::ofstream(tree.Path("other"), std::ios::binary) << std::string(99999, 'd') << 'e';
    const std::string file = data.Path("history.sqlite");
    const auto search = [&](std::uint64_t &read) {
        TFilesList list;
        Walk(tree.Root(), list);
        THistoryStore store(file);
        THistoryHashCache cache(store);
        TDuplicateOptions options;
        options.MinSize = 1;
        options.Cache = &cache;
        const TDuplicateResult result = FindDuplicates(list, options);
        EXPECT_TRUE(cache.Error().empty()) << cache.Error();
        read = result.BytesRead;
        return result.Groups.size() == 1 ? result.Groups[0].Copies.size() : 0;
    };
    std::uint64_t read = 0;
    EXPECT_EQ(search(read), 2u);
    EXPECT_EQ(read, 3 * 2 * static_cast<std::uint64_t>(EndBlock) + 2 * bytes.size());
    EXPECT_EQ(search(read), 2u);
    EXPECT_EQ(read, 0u);
    fs::last_write_time(tree.Path("two"), fs::last_write_time(tree.Path("two")) + std::chrono::seconds(10));
    EXPECT_EQ(search(read), 2u);
    EXPECT_EQ(read, 2 * static_cast<std::uint64_t>(EndBlock) + bytes.size());
    EXPECT_EQ(CountKeptHashes(file), 3);
}

// Hashes no search used for HashDays go with the next store; a store forgets once a day, so a row
// made old after that stays until another store (the next search) comes.
TEST(ScanHistory, UnusedHashesAreForgotten)
{
    TTempTree data;
    const std::string file = data.Path("history.sqlite");
    const auto keep = [](THistoryStore &store, std::uint64_t inode) {
        store.StoreHashes({ { TFileKey { 1, inode, 100, 5 }, TFileHashes { { 1, 2 }, false, {} } } });
    };
    const auto makeOld = [&](std::uint64_t inode) { SetHashesUsed(file, inode, 1000); };
    {
        THistoryStore store(file);
        keep(store, 1);
    }
    makeOld(1);
    {
        THistoryStore store(file);
        keep(store, 2);
        EXPECT_EQ(CountKeptHashes(file), 1);
        EXPECT_FALSE(store.FindHashes(TFileKey { 1, 1, 100, 5 }));
        makeOld(2);
        keep(store, 3);
        EXPECT_EQ(CountKeptHashes(file), 2);
    }
    THistoryStore store(file);
    keep(store, 4);
    EXPECT_EQ(CountKeptHashes(file), 2);
    EXPECT_FALSE(store.FindHashes(TFileKey { 1, 2, 100, 5 }));
}

// Hashes are found by device, inode, length and time, also among keys of a device the store has
// never seen (a first search there) and keys that are asked twice.
TEST(ScanHistory, HashesAreFoundByTheirFileAlone)
{
    TTempTree data;
    THistoryStore store(data.Path("history.sqlite"));
    const TFileHashes kept { { 1, 2 }, true, { 3, 4 } };
    store.StoreHashes({ { TFileKey { 7, 10, 100, 5 }, kept }, { TFileKey { 7, 11, 100, 5 }, kept } });
    const std::vector<TFileKey> asked { { 9, 10, 100, 5 }, { 7, 11, 100, 5 }, { 7, 10, 100, 6 }, { 7, 10, 101, 5 },
        { 8, 11, 100, 5 }, { 7, 10, 100, 5 }, { 7, 11, 100, 5 } };
    const std::vector<std::optional<TKeptHashes>> found = store.FindHashes(asked);
    ASSERT_EQ(found.size(), asked.size());
    for (std::size_t i = 0; i < asked.size(); ++i) {
        const bool known = asked[i].Device == 7 && asked[i].Size == 100 && asked[i].MTime == 5;
        ASSERT_EQ(found[i].has_value(), known) << i;
        if (known) {
            EXPECT_EQ(found[i]->Hashes.Whole, kept.Whole) << i;
        }
    }
    // A file stored again replaces what was kept of it (the last of two in one store wins); its
    // neighbours and files far off stay.
    const TFileHashes changed { { 5, 6 }, false, {} };
    store.StoreHashes({ { TFileKey { 7, 10, 200, 5 }, kept }, { TFileKey { 7, 10, 200, 6 }, changed },
        { TFileKey { 7, std::uint64_t(1) << 40, 1, 1 }, kept } });
    EXPECT_FALSE(store.FindHashes(TFileKey { 7, 10, 100, 5 }));
    EXPECT_FALSE(store.FindHashes(TFileKey { 7, 10, 200, 5 }));
    const std::optional<TFileHashes> now = store.FindHashes(TFileKey { 7, 10, 200, 6 });
    ASSERT_TRUE(now);
    EXPECT_EQ(now->Ends, changed.Ends);
    EXPECT_FALSE(now->HasWhole);
    EXPECT_TRUE(store.FindHashes(TFileKey { 7, 11, 100, 5 }));
    EXPECT_TRUE(store.FindHashes(TFileKey { 7, std::uint64_t(1) << 40, 1, 1 }));

    // A long file's whole hash, kept after its end blocks, and its end blocks again after a change.
    const std::int64_t longer = 4 * EndBlock;
    const TFileHashes ends { { 8, 9 }, false, {} }, whole { { 8, 9 }, true, { 10, 11 } };
    store.StoreHashes({ { TFileKey { 7, 12, longer, 5 }, ends } });
    store.StoreHashes({ { TFileKey { 7, 12, longer, 5 }, whole } });
    const std::optional<TFileHashes> read = store.FindHashes(TFileKey { 7, 12, longer, 5 });
    ASSERT_TRUE(read && read->HasWhole);
    EXPECT_EQ(read->Whole, whole.Whole);
    store.StoreHashes({ { TFileKey { 7, 12, longer, 6 }, changed } });
    const std::optional<TFileHashes> again = store.FindHashes(TFileKey { 7, 12, longer, 6 });
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->HasWhole);
    EXPECT_EQ(again->Ends, changed.Ends);
}
