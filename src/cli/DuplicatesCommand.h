// SPDX-License-Identifier: GPL-3.0-or-later
// DuplicatesCommand: TDuplicatesRequest, RunDuplicates, SearchScanDuplicates, TLeftOutFiles, MinSizeSetting: vorlant
// --duplicates (and --list --show duplicates): scans each PATH and prints its groups of identical files by the space
// they waste; the report's duplicates ranking searches the same way.
#pragma once

#include "CliText.h"
#include "dupes/Duplicates.h"
#include "scan/ExcludeRules.h"
#include "scan/Fllist.h"

#include <cstdint>
#include <string>
#include <vector>

class TDiskThread;
class THistoryStore;

/// What --duplicates was asked to do.
struct TDuplicatesRequest
{
    std::vector<std::string> Paths;
    std::vector<bool> Saved; ///< per entry of Paths: a saved scan (--from), not a folder
    int Count = 20; ///< N: the N + 1 largest groups are printed
    TFormat Format = TFormat::Text;
    std::int64_t MinSize = 0; ///< files shorter than this are left out
    int Readers = 0; ///< files read at once (TDuplicateOptions::Readers; 0: the default)
    int Threads = 0; ///< folder readers ahead of the walk (TDiskThread::SetHelperThreads)
    TSizeKind Size = TSizeKind::Length; ///< the size kind whose whole the share line compares with
    const TExcludeRules *Exclude = nullptr; ///< not owned
    bool History = true; ///< record the scans and keep the hashes in the history (false: --no-history)
};

/// Scans each PATH of `request` (or reads its saved scan, which must be of this machine and have
/// dates: the files are read here), records it in the history, searches its duplicates
/// (FindDuplicates, with the history's hash cache unless History is false) and prints the N + 1
/// groups that waste most, in `request.Format`:
/// - text: per group "RANK<TAB>LEGEND" (DuplicateLegend) and then each copy's path on a line of its
///   own after a tab; each PATH's block ends with the share line (DuplicateShareLine) of all its
///   groups; several PATHs: each block headed by its drive text, blocks apart by an empty line.
/// - csv: header "group,wasted,size,copies,path" (with several PATHs "drive," first), one row per
///   copy, the group's rows together.
/// - json: an object {"groups", "wasted", "total", "in_use", "files", "rows": [{"group", "wasted",
///   "size", "copies", "paths": [...]}]}; several PATHs: an array of them, each with "drive" first.
/// Progress ("N files, FOLDER", then "3.2 of 41.0 GB compared") goes to standard error when it is a
/// terminal; files left out because they changed since the scan or could not be read are counted
/// there at the end. Ctrl+C stops the scan or the search. Returns the exit code.
int RunDuplicates(const TDuplicatesRequest &request);

/// The search of one command's scan: FindDuplicates over the finished scan of `worker` (which must
/// outlive the groups' records) with files shorter than `minSize` left out and `readers` files read
/// at once (0: the default), the hashes of `store`'s hash cache (THistoryHashCache; nullptr: none,
/// every candidate is read; a cache that failed is said on standard error), "3.2 of 41.0 GB
/// compared" on standard error when it is a terminal, and Ctrl+C (after CatchInterrupts) ending it
/// with Cancelled. The caller checks Cancelled and InterruptSignal.
TDuplicateResult SearchScanDuplicates(
    const TDiskThread &worker, std::int64_t minSize, int readers, THistoryStore *store);

/// The files the searches of one command left out, said once at its end.
struct TLeftOutFiles
{
    std::uint64_t Changed = 0, Unreadable = 0;
    std::string FirstUnreadable; ///< the first search's first ("PATH: reason")
    /// Counts what `result` left out.
    void Add(const TDuplicateResult &result);
    /// Up to two lines on standard error: "vorlant: 3 files changed since the scan and were left
    /// out of the comparison", "vorlant: 2 files could not be read: first PATH: reason" (singular
    /// forms for one); nothing when none was left out.
    void Report() const;
};

/// The smallest file the search looks at when --min-size is not given: the [Options] entry
/// "MinSize" of the program's INI file (ProgramIniFile; ParseSizeText's form), else
/// DefaultDuplicateMinSize.
std::int64_t MinSizeSetting();
