// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "scan/Selection.h"

#include <climits>

TEST(SelectShown, HeadOrTailAtMostNPlusOne)
{
    TFilesList list;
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
    EXPECT_EQ(AxisRangeFor(empty, {}, TRankMode::Greatest, TAxisFit::Growing), std::nullopt);
    EXPECT_EQ(AxisRangeFor(list, { 0 }, TRankMode::Newest, TAxisFit::Growing), std::nullopt);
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
    std::uint32_t seed = 7;
    for (int i = 0; i < 500; ++i) {
        seed = seed * 1103515245u + 12345u;
        walk.push_back({ (seed >> 16) % 40, static_cast<std::int64_t>((seed >> 8) % 30) });
    }
    for (TRankMode mode : { TRankMode::Greatest, TRankMode::Newest, TRankMode::Oldest })
        for (std::size_t wanted : { std::size_t { 0 }, std::size_t { 1 }, std::size_t { 21 }, std::size_t { 600 } }) {
            TFilesList found; // the walk's list: appended, never ranked
            TFilesList ranked; // what the walk has found by then, ranked as the fill ranks it
            ranked.SetSortMode(SortModeFor(mode));
            const char *folder = found.InternText("/p");
            const char *rankedFolder = ranked.InternText("/p");
            std::vector<std::uint32_t> leading;
            for (std::size_t from = 0; from < walk.size(); from += 137) {
                for (std::size_t k = from; k < std::min(walk.size(), from + 137); ++k) {
                    found.Append("f", folder, walk[k].Size, 0, walk[k].Stamp);
                    ranked.Append(std::to_string(k), rankedFolder, walk[k].Size, 0, walk[k].Stamp);
                }
                ranked.RankAppended();
                SelectLeading(found, mode, wanted, from, leading);
                std::vector<std::uint32_t> expected;
                if (wanted > 0)
                    for (int index : SelectShown(ranked, mode, static_cast<int>(wanted) - 1))
                        expected.push_back(static_cast<std::uint32_t>(std::stoul(ranked.Items(index)->Name())));
                ASSERT_EQ(leading, expected) << "mode " << static_cast<int>(mode) << ", " << wanted << " wanted";
            }
            if (mode == TRankMode::Greatest && !leading.empty())
                EXPECT_EQ(LeadingAxisRange(found, leading, mode),
                    (TAxisRange { 0, static_cast<double>(found.Appended(leading[0]).Size()), TAxisFit::Growing }));
            else
                EXPECT_EQ(LeadingAxisRange(found, leading, mode), std::nullopt);
        }
}
