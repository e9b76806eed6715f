// SPDX-License-Identifier: GPL-3.0-or-later
// Selection: the rules every view of a ranked list follows: which records it shows for a ranking
// mode and a count (SelectShown), each one's bar value and label, the value-axis range around
// them (AxisRangeFor), the age rule of stale files (TStaleRule) and the share line (ShareLine). The scan worker applies
// them for the window's drive views, the command line and the report.
#pragma once

#include "BarSink.h"
#include "Fllist.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

/// TRankMode: what a view ranks by, numbered as the window's "Show: " box lists the modes.
enum class TRankMode : std::uint8_t {
    Greatest = 0, ///< "Greatest files": largest first, sizes as values
    Oldest = 1, ///< "Oldest files": oldest first, date-times as values
    Newest = 2, ///< "Newest files": newest first, date-times as values
    Stale = 3, ///< "Stale files": files unchanged for a given age (TStaleRule), largest first, sizes as values
    /// "What grew": folders by the growth of their recursive total since the drive's previous
    /// recorded scan (history/Changes.h ranks them); on a file list it ranks as Greatest.
    Grew = 4,
    /// "Duplicates": groups of identical files by the space their extra copies waste (dupes/Duplicates.h
    /// finds and ranks them); on a file list it ranks as Greatest.
    Duplicates = 5,
};

/// The age at which files count as stale unless the user picks another, in days.
constexpr int DefaultStaleDays = 365;

/// The age rule of the Stale ranking: a file is stale when it has not changed for at least Days
/// days before Now.
struct TStaleRule
{
    int Days = DefaultStaleDays;
    /// The present in seconds since 1970 (UTC); -1: the system clock's time when the rule is applied
    /// (SecondsNow). Tests set a fixed time.
    std::int64_t Now = -1;
    /// Now, or the system clock's time when Now is -1.
    std::int64_t Present() const;
    /// The newest time stamp a stale file may have at `present`.
    std::int64_t Cutoff(std::int64_t present) const { return present - static_cast<std::int64_t>(Days) * 86400; }
};
/// The system clock's time in seconds since 1970 (UTC).
std::int64_t SecondsNow();
/// A file's age as people read it: whole years from 365 days on ("1 year", "3 years"), else whole
/// months of 30 days from 30 days on ("11 months"), else days ("1 day", "0 days"); a negative age
/// (a time stamp in the future) reads "0 days".
std::string AgeText(std::int64_t seconds);

/// The list order a mode needs: smSize for Greatest, Stale and Duplicates, smTime (newest first) for Oldest and Newest.
TSortMode SortModeFor(TRankMode mode);
/// True for the modes whose values are date-times (Oldest and Newest).
bool ShowsDateTimes(TRankMode mode);
/// Whether `mode` ranks by size (Greatest, Stale, and Duplicates on a file list).
bool RanksBySize(TRankMode mode);
/// A record's bar value in `mode`: its size of `kind` as a double for the size modes, else the date-time
/// of its Time.
double BarValue(const TFileObject &record, TRankMode mode, TSizeKind kind);
/// A record's bar label: NormalizePath of its Path, a separator and its Name.
std::string BarLabel(const TFileObject &record);
/// What the legend, the hover and the text listing add after the path of a file with `links`
/// names: how many other names it has (" (+1 link)", " (+2 links)"); empty for one name.
std::string OtherNamesNote(std::uint32_t links);
/// What the legend, the hover and the text listing add after the path of a file whose date-time
/// `dateTime` lies after `now` (both date-times, as NowDateTime counts them): " (dated in the
/// future)"; empty for any other file. Only the date-time modes show it.
std::string FutureDateNote(double dateTime, double now);

/// Which records a ranking takes (true: the record counts); empty: every record.
using TRecordFilter = std::function<bool(const TFileObject &record)>;

/// The selection rule: the list indices of the records shown for `mode` and N = `showCount`, in the
/// order the bars stand. Greatest and Newest take the head of the list (0, 1, 2 ...), Oldest the
/// tail backwards (Count-1, Count-2 ...), so the oldest file comes first; Stale takes the head's
/// records that are stale by `stale` (time stamp at most stale.Cutoff(stale.Present())). At most N + 1
/// indices, and one whenever the list holds a record that the mode admits, even for N below 0; none
/// for an empty list. `list` must be sorted in SortModeFor(mode). With `admit` set, only the records
/// it admits count (the files of one folder, or of one type), as if the list held no others.
std::vector<int> SelectShown(const TFilesList &list, TRankMode mode, int showCount, const TStaleRule &stale = {},
    const TRecordFilter &admit = {});

/// The share figures of the records `shown` (list indices) of `list`, sizes of the list's SizeKind:
/// `total` is the whole of `base`; `files` the files scanned; `inUse` the file system's space in
/// use when a whole file system was scanned, else -1.
TShare ShareOf(const TFilesList &list, const std::vector<int> &shown, std::int64_t total, TShareBase base,
    std::int64_t files, std::int64_t inUse);
/// The shown part of the whole in percent, 0 .. 100 (0 when the whole is 0).
double SharePercent(const TShare &share);
/// The share line: "21 files shown: 14.20 GB, 31.5 % of the 45.10 GB in use on this drive
/// (1,002,113 files)"; the whole reads "of all files on this drive", "of all files in this folder",
/// "in use on this drive" or "on disk in this folder" as Base says. Sizes by FormatFileSize, counts
/// by FormatCount, the percentage with one decimal in the user's number format.
std::string ShareLine(const TShare &share);

/// The selection rule over records not ranked yet, as a scan still walking shows what it has found
/// so far: `leading` holds record numbers (TFilesList::Appended) of the records that lead so far; on
/// return it holds the at most `wanted` records that lead among them and the records numbered `from`
/// .. RecordCount-1, in the order the bars stand for `mode` (Greatest: largest first, Newest:
/// newest first, Oldest: oldest first; among equal keys the record found later stands first, as the
/// ranking of appended records puts it, backwards for Oldest). Called again with the same vector
/// and `from` at the count already seen, it costs only the records added since. The list's sort
/// mode does not matter; sizes are of its SizeKind. Stale ranks like Greatest among the records
/// no newer than `staleCutoff` (TStaleRule::Cutoff) and passes over the others.
void SelectLeading(const TFilesList &list, TRankMode mode, std::size_t wanted, std::size_t from,
    std::vector<std::uint32_t> &leading, std::int64_t staleCutoff = 0);

/// The axis-range rule for the records `shown` (list indices in bar order) in `mode`; sizes are of
/// the list's SizeKind.
/// - TAxisFit::Growing, as the first fill sets it with every bar: for the size modes 0 up to the
///   size of the first shown record (for Greatest with nothing shown yet, the list's head: the
///   largest file), no margin; nothing for the date-time modes, whose axis is left as it is.
///   Nothing either for an empty list.
/// - TAxisFit::Fixed, as a re-ranking sets it once after its bars: a range around every shown
///   value with a margin in the values' units: 30 bytes for Greatest and Stale (which starts at 0 unless a
///   size is negative), 3 days for Newest, 30 days for Oldest. A bound of exactly 0 counts as not
///   yet set for the date-time modes. No records shown: 0 .. 0.
std::optional<TAxisRange> AxisRangeFor(
    const TFilesList &list, const std::vector<int> &shown, TRankMode mode, TAxisFit fit);
/// The growing range of AxisRangeFor for the records SelectLeading keeps: 0 up to the size of the
/// first of `leading` for Greatest and Stale; nothing for the date-time modes or when `leading` is empty.
std::optional<TAxisRange> LeadingAxisRange(
    const TFilesList &list, const std::vector<std::uint32_t> &leading, TRankMode mode);
