// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "TestLocales.h"
#include "scan/Selection.h"

#include <climits>

TEST(SelectShown, HeadOrTailAtMostNPlusOne)
{
    TFilesList list;
    // Sorted by size, largest first: index 0 is f3 (30 bytes) and index 3 is f0 (0 bytes).
    list.SetSortMode(smSize);
    for (int i = 0; i < 4; ++i)
        list.Add("f" + std::to_string(i), "/p", 10 * i, 0, 0);
    TFilesList empty;
    struct TCase
    {
        const TFilesList &List;
        TRankMode Mode;
        int N;
        std::vector<int> Shown;
    };
    // N counts the records beyond the first: N 1 shows two. Oldest takes the tail of the list,
    // last record first. INT_MAX shows every record without N + 1 overflowing.
    const TCase cases[] = {
        { list, TRankMode::Greatest, 1, { 0, 1 } },
        { list, TRankMode::Newest, 0, { 0 } },
        { list, TRankMode::Oldest, 2, { 3, 2, 1 } },
        { list, TRankMode::Greatest, -5, { 0 } }, // a count below 0 still shows the top record
        { list, TRankMode::Oldest, -1, { 3 } },
        { list, TRankMode::Greatest, INT_MAX, { 0, 1, 2, 3 } },
        { list, TRankMode::Oldest, INT_MAX, { 3, 2, 1, 0 } },
        { empty, TRankMode::Oldest, 20, {} },
    };
    for (const TCase &c : cases)
        EXPECT_EQ(SelectShown(c.List, c.Mode, c.N), c.Shown) << static_cast<int>(c.Mode) << " N " << c.N;
    // A filter ranks as if the list held only what it admits: the odd files here.
    const TRecordFilter odd = [](const TFileObject &r) { return (r.NameData()[1] - '0') % 2 == 1; };
    EXPECT_EQ(SelectShown(list, TRankMode::Greatest, 0, {}, odd), (std::vector<int> { 0 })); // f3
    EXPECT_EQ(SelectShown(list, TRankMode::Greatest, 5, {}, odd), (std::vector<int> { 0, 2 }));
    EXPECT_EQ(SelectShown(list, TRankMode::Oldest, 5, {}, odd), (std::vector<int> { 2, 0 }));
    // When the filter admits nothing, nothing is shown, not even the head.
    EXPECT_EQ(
        SelectShown(list, TRankMode::Greatest, 5, {}, [](const TFileObject &) { return false; }), std::vector<int> {});
    EXPECT_EQ(AxisRangeFor(empty, {}, TRankMode::Greatest, TAxisFit::Growing), std::nullopt);
    // A time mode gives no axis range, even with a record shown.
    EXPECT_EQ(AxisRangeFor(list, { 0 }, TRankMode::Newest, TAxisFit::Growing), std::nullopt);
}

// Stale files with a fixed clock: files 1 day, 364 days, 366 days and 10 years old, the largest
// the youngest, so that the age rule and not the size decides.
TEST(SelectShown, StaleFilesByAgeThenSize)
{
    // A fixed clock makes the ages independent of when the test runs.
    constexpr std::int64_t now = 1700000000, day = 86400;
    TFilesList list;
    list.SetSortMode(SortModeFor(TRankMode::Stale));
    list.Add("day", "/p", 400, 0, now - day);
    list.Add("d364", "/p", 300, 0, now - 364 * day);
    list.Add("d366", "/p", 200, 0, now - 366 * day);
    list.Add("y10", "/p", 100, 0, now - 3652 * day);
    struct TCase
    {
        int Days;
        int N;
        std::vector<int> Shown; // list indices: 0 day, 1 d364, 2 d366, 3 y10
    };
    // With 365 days only d366 and y10 qualify. With 364, d364 is exactly 364 days old and still
    // counts. With 3653, y10 at 3652 days is too young.
    const TCase cases[] = {
        { 365, 20, { 2, 3 } }, { 365, 0, { 2 } }, { 364, 20, { 1, 2, 3 } }, // exactly the age counts
        { 0, 20, { 0, 1, 2, 3 } }, { 3653, 20, {} }, // none old enough: nothing shown, not the head
    };
    for (const TCase &c : cases)
        EXPECT_EQ(SelectShown(list, TRankMode::Stale, c.N, TStaleRule { c.Days, now }), c.Shown) << c.Days;
    EXPECT_FALSE(ShowsDateTimes(TRankMode::Stale));
    // In the stale mode a bar's value is the file's size, not its age.
    EXPECT_EQ(BarValue(*list.Items(2), TRankMode::Stale, TSizeKind::Length), 200.0);
    EXPECT_EQ(
        AxisRangeFor(list, { 2, 3 }, TRankMode::Stale, TAxisFit::Growing), (TAxisRange { 0, 200, TAxisFit::Growing }));
    EXPECT_EQ(AxisRangeFor(list, {}, TRankMode::Stale, TAxisFit::Growing), std::nullopt);
    EXPECT_EQ(
        AxisRangeFor(list, { 2, 3 }, TRankMode::Stale, TAxisFit::Fixed), (TAxisRange { 0, 230, TAxisFit::Fixed }));
}

TEST(AgeText, WholeYearsMonthsOrDays)
{
    // The C locale keeps the texts independent of the machine; the grouping comma still appears in
    // "1,200".
    TScopedLocale c("C");
    constexpr std::int64_t day = 86400;
    // Negative ages read as 0 days; 30 days make the first month, so 364 days is 12 months, and
    // 365 days is the first year.
    const std::pair<std::int64_t, const char *> cases[] = {
        { -5 * day, "0 days" },
        { 0, "0 days" },
        { day, "1 day" },
        { 29 * day + day - 1, "29 days" },
        { 30 * day, "1 month" },
        { 364 * day, "12 months" },
        { 365 * day, "1 year" },
        { 3652 * day, "10 years" },
        { 1200 * 365 * day, "1,200 years" },
    };
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(AgeText(seconds), text) << seconds;
}

TEST(ShareLine, FiguresAndWholeByBase)
{
    TScopedLocale c("C");
    TFilesList list;
    list.SetSortMode(smSize);
    list.Add("a", "/p", 1024, 0, 0);
    list.Add("b", "/p", 512, 0, 0);
    list.Add("c", "/p", 100, 0, 0);
    // Records 0 and 1 are a and b: 1024 + 512 = 1536 bytes shown.
    const TShare share = ShareOf(list, { 0, 1 }, 4096, TShareBase::InUseOnDrive, 1002113, 4096);
    EXPECT_EQ(share, (TShare { 2, 1536, 4096, TShareBase::InUseOnDrive, 1002113, 4096 }));
    // 1536 / 4096 is 37.5 %, and 1536 bytes is 1.50 KB.
    EXPECT_EQ(ShareLine(share), "2 files shown: 1.50 KB, 37.5 % of the 4.00 KB in use on this drive (1,002,113 files)");
    // 100 / 1636 is 6.1 %, and 1636 bytes is 1.60 KB. A total of 0 prints 0.0 %.
    const std::pair<TShare, const char *> cases[] = {
        { { 1, 100, 1636, TShareBase::LengthOfFolder, 3, -1 },
            "1 file shown: 100 Bytes, 6.1 % of the 1.60 KB of all files in this folder (3 files)" },
        { { 1, 100, 1636, TShareBase::LengthOfDrive, 1, -1 },
            "1 file shown: 100 Bytes, 6.1 % of the 1.60 KB of all files on this drive (1 file)" },
        { { 0, 0, 0, TShareBase::DiskOfFolder, 0, -1 },
            "0 files shown: 0 Bytes, 0.0 % of the 0 Bytes on disk in this folder (0 files)" },
    };
    for (const auto &[figures, text] : cases)
        EXPECT_EQ(ShareLine(figures), text);
}

// The records leading a walk that is still going are those the ranked list will show: fed in
// parts, with many equal keys, in every mode, whatever the list's own sort mode.
TEST(SelectLeading, MatchesTheRankingOfWhatWasFound)
{
    struct TFound
    {
        std::int64_t Size, Stamp;
    };
    std::vector<TFound> walk;
    // A fixed seed and a linear congruential step give the same 500 records every run: sizes 0 to
    // 39 and stamps 0 to 29, so equal keys are common.
    std::uint32_t seed = 7;
    for (int i = 0; i < 500; ++i) {
        seed = seed * 1103515245u + 12345u;
        walk.push_back({ (seed >> 16) % 40, static_cast<std::int64_t>((seed >> 8) % 30) });
    }
    const TStaleRule stale { 0, 15 }; // files stamped up to 15 are stale
    for (TRankMode mode : { TRankMode::Greatest, TRankMode::Newest, TRankMode::Oldest, TRankMode::Stale })
        for (std::size_t wanted : { std::size_t { 0 }, std::size_t { 1 }, std::size_t { 21 }, std::size_t { 600 } }) {
            TFilesList found; // the walk's list: appended, never ranked
            TFilesList ranked; // what the walk has found by then, ranked as the fill ranks it
            ranked.SetSortMode(SortModeFor(mode));
            const char *folder = found.InternText("/p");
            const char *rankedFolder = ranked.InternText("/p");
            std::vector<std::uint32_t> leading;
            // Feeds the walk in parts of 137 records, starting at 0, 137, 274 and 411; the last
            // part holds 89.
            for (std::size_t from = 0; from < walk.size(); from += 137) {
                for (std::size_t k = from; k < std::min(walk.size(), from + 137); ++k) {
                    found.Append("f", folder, walk[k].Size, 0, walk[k].Stamp);
                    // The ranked copy is named by walk index k, so its shown records can be turned
                    // back into indices for comparison with leading.
                    ranked.Append(std::to_string(k), rankedFolder, walk[k].Size, 0, walk[k].Stamp);
                }
                ranked.RankAppended();
                // `from` is the index of the first record new since the last call; leading carries
                // over from call to call.
                SelectLeading(found, mode, wanted, from, leading, stale.Cutoff(stale.Now));
                std::vector<std::uint32_t> expected;
                // SelectShown shows N + 1 records, so wanted records need N = wanted - 1, and
                // wanting none expects an empty result.
                if (wanted > 0)
                    for (int index : SelectShown(ranked, mode, static_cast<int>(wanted) - 1, stale))
                        expected.push_back(static_cast<std::uint32_t>(std::stoul(ranked.Items(index)->Name())));
                ASSERT_EQ(leading, expected) << "mode " << static_cast<int>(mode) << ", " << wanted << " wanted";
            }
            // Only size rankings get an axis, from 0 up to the size of the first leading record.
            if (RanksBySize(mode) && !leading.empty())
                EXPECT_EQ(LeadingAxisRange(found, leading, mode),
                    (TAxisRange { 0, static_cast<double>(found.Appended(leading[0]).Size()), TAxisFit::Growing }));
            else
                EXPECT_EQ(LeadingAxisRange(found, leading, mode), std::nullopt);
        }
}
