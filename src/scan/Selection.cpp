// SPDX-License-Identifier: GPL-3.0-or-later
#include "Selection.h"

#include "filefunction.h"
#include "platform/os/DisplayText.h"
#include "platform/os/Translate.h"

#include <algorithm>
#include <chrono>

// Implements the selection rules for ranked views. SelectShown picks list indices from a list
// already sorted for the mode, and tests records one by one only when the Stale age rule or a
// filter must judge each one. SelectLeading keeps a short sorted vector of leading record numbers
// up to date as records are appended, without sorting the list. The other helpers read the chosen
// records: AxisRangeFor and LeadingAxisRange bound the value axis, ShareOf adds up the shown
// sizes, and ShareLine turns the figures into one translated sentence.
std::int64_t SecondsNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int64_t TStaleRule::Present() const
{
    return Now == -1 ? SecondsNow() : Now;
}

std::string AgeText(std::int64_t seconds)
{
    // A negative age counts as 0 days. For example, 400 days gives 400 / 365 = 1 year and 59 days
    // gives 59 / 30 = 1 month; the remainders are dropped.
    const std::int64_t days = std::max<std::int64_t>(seconds, 0) / 86400;
    const auto count = [](std::int64_t n, const std::string &one, const std::string &many) {
        return FormatText(n == 1 ? one : many, { FormatCount(n) });
    };
    if (days >= 365)
        return count(days / 365, Translate("Selection", "%1 year"), Translate("Selection", "%1 years"));
    if (days >= 30)
        return count(days / 30, Translate("Selection", "%1 month"), Translate("Selection", "%1 months"));
    return count(days, Translate("Selection", "%1 day"), Translate("Selection", "%1 days"));
}

bool RanksBySize(TRankMode mode)
{
    return mode == TRankMode::Greatest || mode == TRankMode::Stale || mode == TRankMode::Duplicates;
}

TSortMode SortModeFor(TRankMode mode)
{
    return RanksBySize(mode) ? smSize : smTime;
}

bool ShowsDateTimes(TRankMode mode)
{
    return !RanksBySize(mode);
}

double BarValue(const TFileObject &record, TRankMode mode, TSizeKind kind)
{
    return RanksBySize(mode) ? static_cast<double>(record.SizeOf(kind)) : record.DateTime();
}

std::string BarLabel(const TFileObject &record)
{
    // One buffer per thread: a fill makes a million labels, and each would allocate twice.
    thread_local std::string text;
    // Assigning into the reused buffer keeps its capacity; the label handed back is
    // NormalizePath's own result, not the buffer.
    text = record.PathData();
    text += PathDelim;
    text += record.NameData();
    return NormalizePath(text);
}

std::string OtherNamesNote(std::uint32_t links)
{
    // links - 1 is the number of other names: 2 links read " (+1 link)", 3 links read " (+2
    // links)".
    if (links <= 1)
        return {};
    return FormatText(links == 2 ? Translate("Selection", " (+%1 link)") : Translate("Selection", " (+%1 links)"),
        { std::to_string(links - 1) });
}

std::string FutureDateNote(double dateTime, double now)
{
    return dateTime > now ? Translate("Selection", " (dated in the future)") : std::string();
}

std::vector<int> SelectShown(
    const TFilesList &list, TRankMode mode, int showCount, const TStaleRule &stale, const TRecordFilter &admit)
{
    // N + 1 is computed in long long so that a showCount of INT_MAX cannot overflow; a negative
    // count still asks for one record.
    const long long wanted = std::max(showCount, 0) + 1LL;
    // The Stale rule or a filter has to test records one at a time and stops once enough have
    // passed; otherwise the head or the tail is taken directly.
    if (mode == TRankMode::Stale || admit) {
        const bool stales = mode == TRankMode::Stale;
        const std::int64_t cutoff = stales ? stale.Cutoff(stale.Present()) : 0;
        std::vector<int> shown;
        for (int k = 0; k < list.Count() && static_cast<long long>(shown.size()) < wanted; ++k) {
            // Oldest walks from the tail: with 5 records, k = 0 and k = 1 give indices 4 and 3.
            const int index = mode == TRankMode::Oldest ? list.Count() - 1 - k : k;
            const TFileObject &r = *list.Items(index);
            // A record is stale when its time stamp is at or before the cutoff, that is, at least
            // Days days old.
            if ((!stales || r.TimeStamp() <= cutoff) && (!admit || admit(r)))
                shown.push_back(index);
        }
        return shown;
    }
    // Without a test, the count is simply the smaller of the list size and N + 1.
    const int n = static_cast<int>(std::min<long long>(list.Count(), wanted));
    std::vector<int> shown(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        shown[static_cast<size_t>(k)] = mode == TRankMode::Oldest ? list.Count() - 1 - k : k;
    return shown;
}

void SelectLeading(const TFilesList &list, TRankMode mode, std::size_t wanted, std::size_t from,
    std::vector<std::uint32_t> &leading, std::int64_t staleCutoff)
{
    const TSizeKind kind = list.SizeKind();
    const auto key = [&](std::uint32_t number) {
        const TFileObject &r = list.Appended(number);
        return RanksBySize(mode) ? r.SizeOf(kind) : r.TimeStamp();
    };
    // Ranked first: the larger key (the smaller one for Oldest), then the record found later.
    const auto before = [&](std::uint32_t a, std::uint32_t b) {
        const std::int64_t ka = key(a), kb = key(b);
        if (ka != kb)
            return mode == TRankMode::Oldest ? ka < kb : ka > kb;
        // For equal keys the tie break turns as well: for Oldest the earlier record number stands
        // first.
        return mode == TRankMode::Oldest ? a < b : a > b;
    };
    for (std::size_t number = from; number < list.RecordCount(); ++number) {
        const auto n = static_cast<std::uint32_t>(number);
        if (mode == TRankMode::Stale && list.Appended(n).TimeStamp() > staleCutoff)
            continue;
        // Once `wanted` lead, a record that does not beat the last of them changes nothing.
        if (leading.size() >= wanted && (wanted == 0 || !before(n, leading.back())))
            continue;
        // upper_bound places a record after every record it does not beat, so leading stays sorted
        // by before. For example, sizes 9 and 5 with wanted 2 and a new 7 give 9, 7, 5, and the
        // pop leaves 9, 7.
        leading.insert(std::upper_bound(leading.begin(), leading.end(), n, before), n);
        if (leading.size() > wanted)
            leading.pop_back();
    }
}

std::optional<TAxisRange> LeadingAxisRange(
    const TFilesList &list, const std::vector<std::uint32_t> &leading, TRankMode mode)
{
    // The front of leading is the largest size, because SelectLeading keeps the vector in bar
    // order.
    if (!RanksBySize(mode) || leading.empty())
        return std::nullopt;
    return TAxisRange { 0, static_cast<double>(list.Appended(leading.front()).SizeOf(list.SizeKind())),
        TAxisFit::Growing };
}

std::optional<TAxisRange> AxisRangeFor(
    const TFilesList &list, const std::vector<int> &shown, TRankMode mode, TAxisFit fit)
{
    if (fit == TAxisFit::Growing) {
        // Greatest with nothing shown falls back to the list's head at index 0; the other size
        // modes need a shown record.
        if (!RanksBySize(mode) || list.Count() == 0 || (shown.empty() && mode != TRankMode::Greatest))
            return std::nullopt;
        const int first = shown.empty() ? 0 : shown.front();
        return TAxisRange { 0, static_cast<double>(list.Items(first)->SizeOf(list.SizeKind())), TAxisFit::Growing };
    }
    // A bound of exactly 0 means "not set yet" for date-times; sizes start from 0 as it is.
    double min = 0.0, max = 0.0;
    for (int index : shown) {
        const double v = BarValue(*list.Items(index), mode, list.SizeKind());
        switch (mode) {
        case TRankMode::Greatest:
        case TRankMode::Stale:
        case TRankMode::Grew:
        case TRankMode::Duplicates:
            // Because min starts at 0, it drops only for a negative size. For example, v = 100
            // sets max to 130, and a later v = 110 leaves it there.
            if (v < min)
                min = v - 30;
            if (v > max)
                max = v + 30;
            break;
        case TRankMode::Newest:
            // Here 0 means the bound is unset, so the first value sets both bounds to v - 3 and v
            // + 3.
            if (min == 0 || v < min)
                min = v - 3;
            if (max == 0 || v > max)
                max = v + 3;
            break;
        case TRankMode::Oldest:
            // min compares v - 30 rather than v, so it follows the lowest value less 30. max has
            // no unset test: starting at 0, it takes the first value above 0.
            if (min == 0 || v - 30 < min)
                min = v - 30;
            if (v > max)
                max = v + 30;
            break;
        }
    }
    return TAxisRange { min, max, TAxisFit::Fixed };
}

TShare ShareOf(const TFilesList &list, const std::vector<int> &shown, std::int64_t total, TShareBase base,
    std::int64_t files, std::int64_t inUse)
{
    TShare share;
    share.Shown = static_cast<int>(shown.size());
    // ShownBytes adds up sizes of the list's own SizeKind, whatever base the total counts.
    for (int index : shown)
        share.ShownBytes += list.Items(index)->SizeOf(list.SizeKind());
    share.Total = total;
    share.Base = base;
    share.Files = files;
    share.InUse = inUse;
    return share;
}

double SharePercent(const TShare &share)
{
    // A zero or negative whole gives 0 instead of a division; the clamp keeps the result within 0
    // .. 100 even when the shown sum exceeds the whole or is negative.
    if (share.Total <= 0)
        return 0;
    return std::clamp(100.0 * static_cast<double>(share.ShownBytes) / static_cast<double>(share.Total), 0.0, 100.0);
}

std::string ShareLine(const TShare &share)
{
    // Whole sentences, one per base and number, so that a translation can order every part.
    const bool one = share.Shown == 1;
    std::string pattern;
    switch (share.Base) {
    case TShareBase::LengthOfDrive:
        pattern = one ? Translate("Selection", "%1 file shown: %2, %3 % of the %4 of all files on this drive")
                      : Translate("Selection", "%1 files shown: %2, %3 % of the %4 of all files on this drive");
        break;
    case TShareBase::LengthOfFolder:
        pattern = one ? Translate("Selection", "%1 file shown: %2, %3 % of the %4 of all files in this folder")
                      : Translate("Selection", "%1 files shown: %2, %3 % of the %4 of all files in this folder");
        break;
    case TShareBase::InUseOnDrive:
        pattern = one ? Translate("Selection", "%1 file shown: %2, %3 % of the %4 in use on this drive")
                      : Translate("Selection", "%1 files shown: %2, %3 % of the %4 in use on this drive");
        break;
    case TShareBase::DiskOfFolder:
        pattern = one ? Translate("Selection", "%1 file shown: %2, %3 % of the %4 on disk in this folder")
                      : Translate("Selection", "%1 files shown: %2, %3 % of the %4 on disk in this folder");
        break;
    }
    // The file count suffix picks its own singular or plural from Files, apart from the shown
    // count.
    const std::string files
        = FormatText(share.Files == 1 ? Translate("Selection", " (%1 file)") : Translate("Selection", " (%1 files)"),
            { FormatCount(share.Files) });
    // The arguments fill %1 .. %4 in order: the shown count, the shown bytes, the percentage with
    // one decimal, and the whole.
    return FormatText(pattern,
               { FormatCount(share.Shown), FormatFileSize(share.ShownBytes), FormatNumber(SharePercent(share), 1),
                   FormatFileSize(share.Total) })
        + files;
}
