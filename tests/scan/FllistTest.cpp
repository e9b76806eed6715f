// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "scan/Fllist.h"
#include "scan/LiteralList.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace {

std::vector<std::string> Names(const TFilesList &list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i)
        names.push_back(list.Items(i)->Name());
    return names;
}

void AddSize(TFilesList &list, const std::string &name, std::int64_t size)
{
    list.Add(name, "/p", size, 0, 0);
}

std::vector<int> Ids(const TFilesList &list)
{
    std::vector<int> ids;
    for (int i = 0; i < list.Count(); ++i)
        ids.push_back(std::atoi(list.Items(i)->PathData() + 1));
    return ids;
}

} // namespace

TEST(TFilesList, EqualKeysPutTheLatestFirst)
{
    TFilesList bySize;
    bySize.SetSortMode(smSize);
    AddSize(bySize, "five-first", 5);
    AddSize(bySize, "nine", 9);
    EXPECT_EQ(bySize.Add("five-second", "/p", 5, 0, 0), 1);
    AddSize(bySize, "seven", 7);
    EXPECT_EQ(Names(bySize), (std::vector<std::string> { "nine", "seven", "five-second", "five-first" }));
    int index = -1;
    EXPECT_TRUE(bySize.Find(*bySize.Items(3), index));
    EXPECT_EQ(index, 2); // the first record with an equal key

    TFilesList unsorted;
    for (auto [name, size] : { std::pair { "a", 5 }, { "b", 9 }, { "c", 5 }, { "d", 7 } })
        AddSize(unsorted, name, size);
    EXPECT_EQ(Names(unsorted), (std::vector<std::string> { "a", "b", "c", "d" }));
}

TEST(TFilesList, EmptyListAndDelete)
{
    TFilesList list;
    list.SetSortMode(smSize);
    list.Sort();
    TFilesList other;
    other.Add("x", "/p", 1, 0, 0);
    int index = -1;
    EXPECT_FALSE(list.Find(*other.Items(0), index));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(list.Add("first", "/p", 1, 0, 0), 0);
    AddSize(list, "second", 2);
    AddSize(list, "third", 3);
    list.Delete(-1);
    list.Delete(list.Count());
    EXPECT_EQ(list.Count(), 3);
    list.Delete(1);
    EXPECT_EQ(Names(list), (std::vector<std::string> { "third", "first" }));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.RecordCount(), 0u);
}

TEST(TFilesList, SetSortModeSortsOnlyOnChange)
{
    // In insertion order, a sort still moves records: the quicksort swaps equal keys.
    TFilesList list;
    for (const char *name : { "a", "b", "c" })
        AddSize(list, name, 1);
    list.SetSortMode(smNone);
    EXPECT_EQ(Names(list), (std::vector<std::string> { "a", "b", "c" }));
    list.Sort();
    EXPECT_EQ(Names(list), (std::vector<std::string> { "c", "b", "a" }));
    list.SetSortMode(smName);
    EXPECT_EQ(Names(list), (std::vector<std::string> { "a", "b", "c" }));
    // The size kind changes the order only while ranking by size.
    list.SetSortMode(smName, TSizeKind::OnDisk);
    EXPECT_EQ(Names(list), (std::vector<std::string> { "a", "b", "c" }));
    list.SetSortMode(smSize, TSizeKind::OnDisk);
    EXPECT_EQ(Names(list), (std::vector<std::string> { "c", "b", "a" }));
    list.SetSortMode(smSize, TSizeKind::Length);
    EXPECT_EQ(Names(list), (std::vector<std::string> { "a", "b", "c" }));
    list.SetSortMode(smSize, TSizeKind::Length);
    EXPECT_EQ(Names(list), (std::vector<std::string> { "a", "b", "c" }));
}

// Each record keeps its length, its size on disk and its count of names; the list ranks by the
// size it is told to.
TEST(TFilesList, SizeOnDiskRanksWhenChosen)
{
    TFilesList list;
    list.SetSortMode(smSize);
    const char *folder = list.InternText("/p");
    list.Append("sparse", folder, 100LL << 20, 0, 0, 0); // all hole: occupies nothing
    list.Append("full", folder, 1000, 0, 0, 4096, 3);
    list.Append("odd", folder, 10, 0, 0, 700, 0); // counted in whole 512-byte blocks; at least one name
    list.Append("unknown", folder, 3000, 0, 0); // the walk could not tell: its length
    list.Append("huge", folder, 1, 0, 0, INT64_MAX, 0xFFFFFFFFu); // held at 512 TiB and 2^24 - 1 names
    list.RankAppended();
    EXPECT_EQ(Names(list), (std::vector<std::string> { "sparse", "unknown", "full", "odd", "huge" }));
    list.SetSortMode(smSize, TSizeKind::OnDisk);
    EXPECT_EQ(list.SizeKind(), TSizeKind::OnDisk);
    EXPECT_EQ(Names(list), (std::vector<std::string> { "huge", "full", "unknown", "odd", "sparse" }));
    const std::int64_t expected[] = { ((1LL << 40) - 2) * 512, 4096, 3000, 1024, 0 };
    const std::uint32_t names[] = { 0xFFFFFFu, 3, 1, 1, 1 };
    for (int i = 0; i < list.Count(); ++i) {
        EXPECT_EQ(list.Items(i)->DiskSize(), expected[i]) << list.Items(i)->Name();
        EXPECT_EQ(list.Items(i)->SizeOf(TSizeKind::OnDisk), expected[i]);
        EXPECT_EQ(list.Items(i)->Links(), names[i]) << list.Items(i)->Name();
    }
    EXPECT_EQ(list.Items(4)->SizeOf(TSizeKind::Length), 100LL << 20);
    list.Add("added", "/p", 2000, 0, 0); // Add knows no allocation: its length
    EXPECT_EQ(list.Items(3)->Name(), "added");
    EXPECT_EQ(list.Items(3)->DiskSize(), 2000);
}

TEST(TFilesList, KeysAndTheirRanges)
{
    TFilesList bySize;
    bySize.SetSortMode(smSize);
    const std::int64_t gib = 1LL << 30;
    for (auto [name, size] : { std::pair<const char *, std::int64_t> { "small", 1 }, { "two", 2 * gib + 1 },
             { "five", 5 * gib }, { "three", 3 * gib }, { "huge", 1LL << 62 } })
        AddSize(bySize, name, size);
    EXPECT_EQ(Names(bySize), (std::vector<std::string> { "huge", "five", "three", "two", "small" }));
    EXPECT_EQ(bySize.Items(1)->Size(), 5 * gib);

    TFilesList byTime;
    byTime.SetSortMode(smTime);
    const std::int64_t year = 365LL * 86400;
    for (auto [name, stamp] : { std::pair<const char *, std::int64_t> { "1975", 5 * year }, { "2050", 80 * year },
             { "1960", -10 * year }, { "2200", 230 * year }, { "2000", 30 * year } })
        byTime.Add(name, "/p", 0, 0x20, stamp);
    EXPECT_EQ(Names(byTime), (std::vector<std::string> { "2200", "2050", "2000", "1975", "1960" }));
    EXPECT_EQ(byTime.Items(4)->TimeStamp(), -10 * year);
    EXPECT_EQ(byTime.Items(4)->Attr(), 0x20u);

    TFilesList byName;
    byName.SetSortMode(smName);
    for (const char *name : { "beta", "ALPHA", "Gamma", "alpha2" })
        byName.Add(name, "/p", 0, 0, 0);
    EXPECT_EQ(Names(byName), (std::vector<std::string> { "ALPHA", "alpha2", "beta", "Gamma" }));
}

// A record finds its folder through its name's storage: it must survive pages that fill up,
// pages shared by many folders, folders that come back, and texts larger than a page.
TEST(TFileObject, NameAndFolderOfEveryRecord)
{
    TFilesList list;
    std::vector<std::pair<std::string, std::string>> made; // (folder, name) in the order added
    const auto add = [&](const std::string &folder, const std::string &name, bool append) {
        if (append)
            list.Append(name, list.InternText(folder), 1, 0, 0);
        else
            list.Add(name, folder, 1, 0, 0);
        made.emplace_back(folder, name);
    };
    for (int f = 0; f < 700; ++f) // one short name per folder: more folders than a page numbers
        add("/d" + std::to_string(f), "x", f % 2 == 0);
    for (int i = 0; i < 3000; ++i) // one folder over many pages, another coming back in between
        add(i % 500 == 0 ? "/other" : "/one", "name" + std::to_string(i) + std::string(i % 40, 'n'), true);
    const std::string large(9000, 'L');
    add("/big/" + large, "small", true);
    add("/one", large, false);
    add("/one", "", true);
    list.RankAppended();
    ASSERT_EQ(list.Count(), static_cast<int>(made.size()));
    for (int i = 0; i < list.Count(); ++i) {
        const TFileObject &r = *list.Items(i);
        ASSERT_EQ(std::make_pair(r.Path(), r.Name()), made[static_cast<std::size_t>(i)]) << i;
    }
}

TEST(TFileObject, PackedTimeAndDateTime)
{
#ifdef _WIN32
    // The system's zone counts there, not the C library's TZ.
    TIME_ZONE_INFORMATION zone {};
    if (GetTimeZoneInformation(&zone) != TIME_ZONE_ID_UNKNOWN || zone.Bias != 0)
        GTEST_SKIP() << "needs a system time zone of UTC without daylight saving";
#else
    setenv("TZ", "UTC", 1);
    tzset();
#endif
    TFilesList list;
    list.Add("f", "/dir", 10, 0, 981173106); // 2001-02-03 04:05:06
    const TFileObject &r = *list.Items(0);
    EXPECT_EQ(r.Name(), "f");
    EXPECT_EQ(r.Path(), "/dir");
    EXPECT_EQ(
        static_cast<std::uint32_t>(r.Time()), (21u << 25) | (2u << 21) | (3u << 16) | (4u << 11) | (5u << 5) | 3u);
    EXPECT_DOUBLE_EQ(r.DateTime(), 36925.0 + (4 * 3600 + 5 * 60 + 6) / 86400.0);
    list.Add("old", "/dir", 0, 0, -86400); // 1969-12-31: before the packed format, true date-time kept
    list.Add("far", "/dir", 0, 0, 5000000000LL); // 2128
    EXPECT_EQ(list.Items(1)->Time(), 0x00210000);
    EXPECT_DOUBLE_EQ(list.Items(1)->DateTime(), 25568.0);
    EXPECT_EQ(static_cast<std::uint32_t>(list.Items(2)->Time()), 0xFF9FBF7Du);
    EXPECT_DOUBLE_EQ(list.Items(2)->DateTime(), 5000000000.0 / 86400 + 25569);
}

#ifdef _WIN32
// Under Windows the packed time is the one the system's own enumeration gives: the last-write time
// through FileTimeToLocalFileTime and FileTimeToDosDateTime, in whatever zone the system is in.
TEST(TFileObject, PackedTimeIsTheSystemsOwn)
{
    const SYSTEMTIME times[] = {
        { 2001, 2, 6, 3, 4, 5, 6, 0 },
        { 2021, 7, 4, 15, 12, 30, 59, 999 },
        { 1980, 1, 2, 1, 0, 0, 0, 0 },
        { 1999, 12, 5, 31, 23, 59, 59, 0 },
        { 2107, 12, 6, 30, 23, 59, 58, 0 },
        { 2024, 3, 0, 31, 1, 30, 0, 0 },
    };
    TFilesList list;
    for (const SYSTEMTIME &st : times) {
        FILETIME utc {}, local {};
        ASSERT_TRUE(SystemTimeToFileTime(&st, &utc));
        WORD date = 0, time = 0;
        ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local) && FileTimeToDosDateTime(&local, &date, &time));
        const std::int64_t ticks = (static_cast<std::int64_t>(utc.dwHighDateTime) << 32) | utc.dwLowDateTime;
        list.Add("f", "C:", 0, 0, ticks / 10000000 - 11644473600LL);
        EXPECT_EQ(static_cast<std::uint32_t>(list.Items(list.Count() - 1)->Time()), (std::uint32_t(date) << 16) | time)
            << st.wYear << "-" << st.wMonth << "-" << st.wDay;
    }
}
#endif

// Bulk ranking must give exactly the order that one-by-one insertion followed by the quicksort
// gives, ties included; so must re-ranking into every other order.
TEST(TFilesList, BulkRankingEqualsInsertionThenQuickSort)
{
    std::mt19937 random(20260101);
    const char *names[] = { "a", "A", "b", "B", "ab", "aB" };
    for (int round = 0; round < 60; ++round) {
        const int mode = 1 + round % 3;
        const int n = 1 + static_cast<int>(random() % 2500);
        const int keyRange = 1 + static_cast<int>(random() % 40); // many equal keys
        // Large keys too, near together and of either sign; in half the rounds some lie far from the
        // rest, so that the near ones share short codes and sorting tells them apart by their full
        // values only.
        const std::int64_t base = round % 4 == 1 ? (1LL << 40) : round % 4 == 2 ? -(1LL << 50) : 0;
        const bool spread = round % 8 >= 4;
        TLiteralList literal(mode);
        TFilesList bulk, oneByOne, rankedBySort;
        bulk.SetSortMode(static_cast<std::uint8_t>(mode));
        oneByOne.SetSortMode(static_cast<std::uint8_t>(mode));
        rankedBySort.SetSortMode(static_cast<std::uint8_t>(mode));
        for (int id = 0; id < n; ++id) {
            TLiteralRecord r;
            r.Size = base + static_cast<std::int64_t>(random() % keyRange) - keyRange / 4;
            r.Stamp = static_cast<std::int64_t>(random() % keyRange) * (base != 0 ? 1 : 1000000007LL) + base / 4096;
            if (spread && id % 7 == 0) {
                r.Size -= 1LL << 34;
                r.Stamp -= 1LL << 34;
            }
            r.Name = names[random() % 6];
            r.Id = id;
            literal.Add(r);
            const std::string path = "/" + std::to_string(id);
            bulk.Append(r.Name, bulk.InternText(path), r.Size, 0, r.Stamp);
            rankedBySort.Append(r.Name, rankedBySort.InternText(path), r.Size, 0, r.Stamp);
            oneByOne.Add(r.Name, path, r.Size, 0, r.Stamp);
        }
        bulk.RankAppended();
        ASSERT_EQ(Ids(bulk), Ids(literal)) << "round " << round;
        ASSERT_EQ(Ids(oneByOne), Ids(literal)) << "round " << round;
        literal.Sort();
        bulk.Sort();
        rankedBySort.Sort(); // ranking and quicksort in one step, as after a scan
        ASSERT_EQ(Ids(bulk), Ids(literal)) << "round " << round;
        ASSERT_EQ(Ids(rankedBySort), Ids(literal)) << "round " << round;
        for (int other : { 3, 1, 2, 0, 2, 3 }) {
            literal.SetMode(other);
            literal.Sort();
            bulk.SetSortMode(static_cast<std::uint8_t>(other));
            bulk.Sort();
            ASSERT_EQ(Ids(bulk), Ids(literal)) << "round " << round << ", re-rank " << other;
        }
    }
}

// Lists large enough that the sorts split their work over several threads still give exactly the
// order of insertion followed by the quicksort. Insertion is stood in for by its known result (by
// key, the later of equal keys first), which the test above checks against the literal insertion.
TEST(TFilesList, LargeListsRankAsTheLiteralQuickSort)
{
    struct TCase
    {
        int Mode;
        std::int64_t Base;
        int KeyRange;
        // Some keys far from the rest: the near ones share short codes and are told apart by their
        // full values.
        bool Spread;
    };
    const TCase cases[] = { { 2, 0, 50, false }, { 2, 1LL << 40, 1000, true }, { 3, -(1LL << 38), 5000, false },
        { 3, 1LL << 36, 5000, true } };
    std::mt19937 random(20261213);
    for (const TCase &c : cases) {
        const int n = 140000;
        TLiteralList literal(c.Mode);
        TFilesList list;
        list.SetSortMode(static_cast<std::uint8_t>(c.Mode));
        for (int id = 0; id < n; ++id) {
            TLiteralRecord r;
            r.Size = c.Base + static_cast<std::int64_t>(random() % static_cast<unsigned>(c.KeyRange));
            if (c.Spread && id % 97 == 0)
                r.Size -= 1LL << 34;
            r.Stamp = r.Size;
            r.Id = id;
            literal.Items.push_back(r);
            list.Append("f", list.InternText("/" + std::to_string(id)), r.Size, 0, r.Stamp);
        }
        std::sort(literal.Items.begin(), literal.Items.end(), [](const TLiteralRecord &a, const TLiteralRecord &b) {
            return a.Size != b.Size ? a.Size > b.Size : a.Id > b.Id;
        });
        literal.Sort();
        list.Sort();
        ASSERT_EQ(Ids(list), Ids(literal)) << "mode " << c.Mode << ", keys " << c.KeyRange;
        // Sorting the ranked list again (the quicksort over a ranking, as a re-rank does).
        literal.Sort();
        list.Sort();
        ASSERT_EQ(Ids(list), Ids(literal)) << "again: mode " << c.Mode << ", keys " << c.KeyRange;
    }
}
