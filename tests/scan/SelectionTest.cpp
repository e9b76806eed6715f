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
