// SPDX-License-Identifier: GPL-3.0-or-later
#include "Selection.h"

#include "filefunction.h"

#include <algorithm>

TSortMode SortModeFor(TRankMode mode)
{
    return ShowsDateTimes(mode) ? smTime : smSize;
}

bool ShowsDateTimes(TRankMode mode)
{
    return mode == TRankMode::Oldest || mode == TRankMode::Newest;
}

double BarValue(const TFileObject &record, TRankMode mode, TSizeKind kind)
{
    return ShowsDateTimes(mode) ? record.DateTime() : static_cast<double>(record.SizeOf(kind));
}

std::string BarLabel(const TFileObject &record)
{
    // One buffer per thread: a fill makes a million labels, and each would allocate twice.
    thread_local std::string text;
    text = record.PathData();
    text += PathDelim;
    text += record.NameData();
    return NormalizePath(text);
}

std::string OtherNamesNote(std::uint32_t links)
{
    if (links <= 1)
        return {};
    return " (+" + std::to_string(links - 1) + (links == 2 ? " link)" : " links)");
}

std::vector<int> SelectShown(const TFilesList &list, TRankMode mode, int showCount)
{
    const long long wanted = std::max(showCount, 0) + 1LL;
    const int n = static_cast<int>(std::min<long long>(list.Count(), wanted));
    std::vector<int> shown(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        shown[static_cast<size_t>(k)] = mode == TRankMode::Oldest ? list.Count() - 1 - k : k;
    return shown;
}

std::optional<TAxisRange> AxisRangeFor(
    const TFilesList &list, const std::vector<int> &shown, TRankMode mode, TAxisFit fit)
{
    if (fit == TAxisFit::Growing) {
        if (ShowsDateTimes(mode) || list.Count() == 0)
            return std::nullopt;
        return TAxisRange { 0, static_cast<double>(list.Items(0)->SizeOf(list.SizeKind())), TAxisFit::Growing };
    }
    // A bound of exactly 0 means "not set yet" for date-times; sizes start from 0 as it is.
    double min = 0.0, max = 0.0;
    for (int index : shown) {
        const double v = BarValue(*list.Items(index), mode, list.SizeKind());
        switch (mode) {
        case TRankMode::Greatest:
        case TRankMode::Grew:
            if (v < min)
                min = v - 30;
            if (v > max)
                max = v + 30;
            break;
        case TRankMode::Newest:
            if (min == 0 || v < min)
                min = v - 3;
            if (max == 0 || v > max)
                max = v + 3;
            break;
        case TRankMode::Oldest:
            if (min == 0 || v - 30 < min)
                min = v - 30;
            if (v > max)
                max = v + 30;
            break;
        }
    }
    return TAxisRange { min, max, TAxisFit::Fixed };
}
