// SPDX-License-Identifier: GPL-3.0-or-later
// Selection: the rules every view of a ranked list follows: which records it shows for a ranking
// mode and a count (SelectShown), each one's bar value and label, and the value-axis range around
// them (AxisRangeFor). The scan worker applies them for the window's drive views, the command line and the report.
#pragma once

#include "BarSink.h"
#include "Fllist.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// TRankMode: what a view ranks by, numbered as the window's "Show: " box lists the modes.
enum class TRankMode : std::uint8_t {
    Greatest = 0, ///< "Greatest files": largest first, sizes as values
    Oldest = 1, ///< "Oldest files": oldest first, date-times as values
    Newest = 2, ///< "Newest files": newest first, date-times as values
    /// "What grew": folders by the growth of their recursive total since the drive's previous
    /// recorded scan (history/Changes.h ranks them); on a file list it ranks as Greatest.
    Grew = 3,
};

/// The list order a mode needs: smSize for Greatest, smTime (newest first) for Oldest and Newest.
TSortMode SortModeFor(TRankMode mode);
/// True for the modes whose values are date-times (Oldest and Newest).
bool ShowsDateTimes(TRankMode mode);
/// A record's bar value in `mode`: its size of `kind` as a double for Greatest, else the date-time
/// of its Time.
double BarValue(const TFileObject &record, TRankMode mode, TSizeKind kind);
/// A record's bar label: NormalizePath of its Path, a separator and its Name.
std::string BarLabel(const TFileObject &record);
/// What the legend, the hover and the text listing add after the path of a file with `links`
/// names: how many other names it has (" (+1 link)", " (+2 links)"); empty for one name.
std::string OtherNamesNote(std::uint32_t links);

/// The selection rule: the list indices of the records shown for `mode` and N = `showCount`, in the
/// order the bars stand. Greatest and Newest take the head of the list (0, 1, 2 ...), Oldest the
/// tail backwards (Count-1, Count-2 ...), so the oldest file comes first. At most N + 1 indices, and
/// one whenever the list holds a record, even for N below 0; none for an empty list. `list` must be
/// sorted in SortModeFor(mode).
std::vector<int> SelectShown(const TFilesList &list, TRankMode mode, int showCount);

/// The axis-range rule for the records `shown` (list indices in bar order) in `mode`; sizes are of
/// the list's SizeKind.
/// - TAxisFit::Growing, as the first fill sets it with every bar: for Greatest 0 up to the size of
///   the list's head (the largest file, no margin); nothing for the date-time modes, whose axis is
///   left as it is. Nothing either for an empty list.
/// - TAxisFit::Fixed, as a re-ranking sets it once after its bars: a range around every shown
///   value with a margin in the values' units: 30 bytes for Greatest (which starts at 0 unless a
///   size is negative), 3 days for Newest, 30 days for Oldest. A bound of exactly 0 counts as not
///   yet set for the date-time modes. No records shown: 0 .. 0.
std::optional<TAxisRange> AxisRangeFor(
    const TFilesList &list, const std::vector<int> &shown, TRankMode mode, TAxisFit fit);
