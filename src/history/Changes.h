// SPDX-License-Identifier: GPL-3.0-or-later
// Changes: MakeScanRecord, TFolderGrowth, RankGrowth, TFileChange, FileChanges: what a finished scan leaves in the
// history, and what changed between two scans of a drive (the "What grew" ranking).
#pragma once

#include "ScanHistory.h"
#include "scan/Fllist.h"
#include "scan/FolderTree.h"

#include <cstdint>
#include <string>
#include <vector>

/// The history's record of a finished scan of `drive` (the walk's root text) whose records are in
/// `list` (a finished scan's: every record ranked, none deleted; a list that is not counts no
/// file): the summary (files, folders, totals of both sizes, `unreadable`,
/// `started` and `ended` in Unix seconds, the file system's free and total space when the system
/// tells), the folder totals, and the first TopRecords of the greatest (by length), oldest and
/// newest rankings (ties in the order the ranked lists give them).
///
/// Folder totals are those of the scan's TFolderTree: every folder that holds a file, and every
/// folder between it and the drive, is there with its own and recursive totals; a folder without any
/// file below it has no row (its totals are all 0) and is not counted in Summary.Folders. Linear in
/// the records plus the folders times their depth.
TScanRecord MakeScanRecord(const std::string &drive, const TFilesList &list, std::int64_t started, std::int64_t ended,
    std::uint64_t unreadable);
/// How a record holds the folder totals: a map of every path (TScanRecord::Folders, for comparing
/// with another scan), or read from the scan's folder tree while recording
/// (TScanRecord::FolderSource, for a caller that only records: a few bytes a folder rather than its
/// path and totals in a map; the tree and its list must outlive the record).
enum class TRecordFolders : std::uint8_t { Map, FromTree };
/// The same with the folder tree the scan has built already (`folders`, built from `list` below
/// `drive`), which saves building it again; a tree built from another list or drive (or not built)
/// is not used, and then the folders are always a map.
TScanRecord MakeScanRecord(const std::string &drive, const TFilesList &list, const TFolderTree &folders,
    std::int64_t started, std::int64_t ended, std::uint64_t unreadable, TRecordFolders form = TRecordFolders::Map);

/// How one folder's recursive total changed between two scans.
struct TFolderGrowth
{
    std::string Path; ///< relative to the drive, as in TFolderTotals
    std::int64_t Before = 0, After = 0; ///< recursive totals of the chosen size; 0 where it did not exist
    std::int64_t Delta() const { return After - Before; }
};

/// The "What grew" ranking between the folder totals `before` and `after` of one drive, by the
/// size `kind`: every folder whose recursive total changed, largest growth first, shrinking folders
/// after the growing ones with the largest shrink last. A folder is left out when a folder below
/// it that is shown has the same change (it is merely that folder's parent); ties in change rank
/// by path. At most `count` + 1 entries (all for a negative count).
std::vector<TFolderGrowth> RankGrowth(
    const TFolderTotals &before, const TFolderTotals &after, TSizeKind kind, int count);

/// The full path of `relative` below `drive`.
std::string FolderPath(const std::string &drive, const std::string &relative);

/// The legend text of a growth bar: signed size of the change, the folder's full path as names are
/// shown, and the totals before and after: "+1.20 GB /home/ann/Downloads (3.40 GB → 4.60 GB)".
std::string GrowthLegend(const std::string &drive, const TFolderGrowth &growth);

/// A change among the largest files, from the first records two scans kept.
struct TFileChange
{
    enum TKind { New, Gone, Grown };
    TKind Kind = New;
    std::string Path;
    std::int64_t Size = 0; ///< now (New, Grown) or before (Gone), in bytes of the chosen kind
    std::int64_t Delta = 0; ///< the change in bytes (negative for Gone)
};

/// The kind's name in the command line's output: "new", "gone" or "grown".
const char *FileChangeKindName(TFileChange::TKind kind);

/// The changes among the largest files between the greatest records `before` (kept by the scan
/// that started at `beforeStarted`) and `after`: files in both whose size grew (Grown); files only
/// in `after` written since `beforeStarted` (New: new or rewritten since; an older file that only
/// moved up is no change); files only in `before` that no longer exist on disk (Gone). By the size
/// `kind`; ordered by change, largest first, gone files last.
std::vector<TFileChange> FileChanges(const std::vector<TTopRecord> &before, std::int64_t beforeStarted,
    const std::vector<TTopRecord> &after, TSizeKind kind);
