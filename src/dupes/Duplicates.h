// SPDX-License-Identifier: GPL-3.0-or-later
// Duplicates: FindDuplicates, TDuplicateOptions, TDuplicateResult, TDuplicateGroup, THashCache and CompareFileBytes:
// the search for files of identical content among a finished scan's records, and the byte comparison before a copy
// goes.
#pragma once

#include "scan/BarSink.h"
#include "scan/Fllist.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// A 128-bit content hash (XXH3-128 of the bytes hashed).
struct TContentHash
{
    std::uint64_t Low = 0, High = 0;
    bool operator==(const TContentHash &) const = default;
    auto operator<=>(const TContentHash &) const = default;
};

/// The XXH3-128 of `bytes`.
TContentHash ContentHashOf(std::string_view bytes);

/// How a hash cache knows a file: its device and inode (Windows: volume serial and file index), its
/// length and its last-write time in Unix seconds. A file whose length or time differs is another
/// file for the cache.
struct TFileKey
{
    std::uint64_t Device = 0, Inode = 0;
    std::int64_t Size = 0, MTime = 0;
    bool operator==(const TFileKey &) const = default;
};

/// What the search learns of one file and a cache keeps: the hash of its two end blocks (for a file
/// of at most 2 * EndBlock bytes: of the whole file) and, once it was read whole, the hash of all
/// its bytes.
struct TFileHashes
{
    TContentHash Ends;
    bool HasWhole = false;
    TContentHash Whole;
};

/// THashCache: where a search finds the hashes an earlier one computed, so that a file unchanged
/// since (same TFileKey) is not read again. The search calls it only on the thread that runs
/// FindDuplicates, never from its readers. Implemented by the scan history (history/ScanHistory.h:
/// THistoryHashCache); a build without the history searches without a cache.
class THashCache
{
public:
    virtual ~THashCache() = default;
    /// True and `hashes` filled when the cache holds the file `key` names (all four fields equal).
    virtual bool Find(const TFileKey &key, TFileHashes &hashes) = 0;
    /// Find for each of `keys` at once (a cache may answer many faster than one by one): `found[i]`
    /// true and `hashes[i]` filled for each key held; both resized to keys.size(). By default, Find
    /// for each.
    virtual void FindAll(const std::vector<TFileKey> &keys, std::vector<char> &found, std::vector<TFileHashes> &hashes);
    /// Keeps `hashes` for `key`, replacing what the cache held for the same device and inode. May
    /// hold them back until Flush.
    virtual void Store(const TFileKey &key, const TFileHashes &hashes) = 0;
    /// True when the cache holds no file at all (a first search): the search then need not tell
    /// each candidate's identity before it reads, to ask for it. By default, false.
    virtual bool Empty() { return false; }
    /// Called once when a search ends (also when it was cancelled): writes what Store held back.
    /// Errors are the cache's own affair: a cache that cannot write loses its entries, never the
    /// search's result.
    virtual void Flush() { }
};

/// The smallest file the search looks at unless told otherwise: 1 MiB.
constexpr std::int64_t DefaultDuplicateMinSize = 1024 * 1024;

/// How a search runs.
struct TDuplicateOptions
{
    /// Files shorter than this (in bytes, of their length) are left out; empty files always are.
    std::int64_t MinSize = DefaultDuplicateMinSize;
    /// Files read at once: 0 for DefaultReaders, 1 reads one file after the other (for a spinning
    /// disk), at most MaxReaders.
    int Readers = 0;
    /// Where hashes of earlier searches are found and this one's are kept (not owned; nullptr: none).
    THashCache *Cache = nullptr;
    /// Called on the searching thread with the bytes compared so far and the bytes to compare in
    /// all (the lengths of every file that has a partner of the same length), at most about every
    /// 50 ms and once at the end; `done` never falls and reaches `total` when the search ends
    /// uncancelled. Empty: no progress.
    std::function<void(std::uint64_t done, std::uint64_t total)> OnProgress;
    /// Checked often, on every thread of the search: true ends it soon (Cancelled in the result).
    std::function<bool()> Stopped;
};

/// One file of a group.
struct TDuplicateCopy
{
    /// Its full path, as the bar label shows it (BarLabel of scan/Selection.h).
    std::string Path;
    /// Its record in the list searched (valid while that list lives and is not cleared).
    const TFileObject *Record = nullptr;
};

/// Files of identical content: at least two, each a different file (never two names of one file).
struct TDuplicateGroup
{
    /// The length of each copy in bytes.
    std::int64_t Size = 0;
    /// The copies, by path in byte order.
    std::vector<TDuplicateCopy> Copies;
    /// The whole-file hash they share.
    TContentHash Hash;
    /// The space the copies beyond the first take: Size * (copies - 1).
    std::int64_t Wasted() const { return Size * static_cast<std::int64_t>(Copies.empty() ? 0 : Copies.size() - 1); }
};

/// What a search found.
struct TDuplicateResult
{
    /// The groups ranked by Wasted(), largest first; equal ones by Size, largest first, then by their
    /// first copy's path. Empty after a cancelled search.
    std::vector<TDuplicateGroup> Groups;
    /// The sum of every group's Wasted().
    std::int64_t Wasted = 0;
    /// Files that have a partner of the same length (at least MinSize long), and their lengths.
    std::uint64_t Candidates = 0, CandidateBytes = 0;
    /// Candidates left out because their length or last-write time changed since the scan, they
    /// are gone, or they are no regular file any more.
    std::uint64_t Changed = 0;
    /// Candidates left out because they could not be opened or read; the first with its reason
    /// ("PATH: reason").
    std::uint64_t Unreadable = 0;
    std::string FirstUnreadable;
    /// Candidates whose hashes came from the cache, and the bytes the search read from files.
    std::uint64_t FromCache = 0, BytesRead = 0;
    /// True when Stopped ended the search.
    bool Cancelled = false;
};

/// The files read at once unless told otherwise. File reads wait on the disk, not on the processor:
/// a virtual disk served eight readers almost three times faster than one.
constexpr int DefaultReaders = 8;
constexpr int MaxReaders = 64;
/// The bytes read at each end of a candidate before it is read whole.
constexpr std::int64_t EndBlock = 4096;

/// Finds the groups of identical files among the ranked records of `list` (Items 0 .. Count-1; the
/// paths are the records' own, so a list of a saved scan is searched on this machine's files).
/// Reads as little as it can: only records whose length occurs more than once (and is at least
/// MinSize) are opened; of those, the first and last EndBlock bytes are hashed, and only files
/// whose length and end blocks still match another's are read whole (XXH3-128). Several files are
/// read at once (Readers). Before a file is read its length and last-write time are compared with
/// its record: a file changed since the scan, gone or no longer a regular file counts as Changed,
/// one that cannot be read as Unreadable; neither joins a group. Two names of one file (same
/// device and inode) count once. Runs on the calling thread (plus its readers), which it blocks
/// until the search has ended; call it off the GUI thread. `list` must not change meanwhile.
TDuplicateResult FindDuplicates(const TFilesList &list, const TDuplicateOptions &options);

/// The legend text of a group: "1.40 GB wasted, 3 copies of 700.00 MB: /data/iso/debian.iso (+2)",
/// sizes by FormatFileSize, the path (the first copy's) by DisplayName, in the user's language.
std::string DuplicateLegend(const TDuplicateGroup &group);

/// The share line of the duplicates ranking: "312 groups, 58.20 GB wasted, 12.4 % of the space in
/// use" for a share whose Shown counts the groups and ShownBytes is the wasted space, against
/// Total as Base names it (as ShareLine of scan/Selection.h reads it: "of all files on this
/// drive", "of all files in this folder", "of the space in use", "of the space on disk in this
/// folder").
std::string DuplicateShareLine(const TShare &share);

/// The progress text of a search: "3.2 of 41.0 GB compared", both figures with one decimal in the
/// unit that suits `total` (Bytes, KB, MB, GB, TB as FormatFileSize names them, powers of 1024), in
/// the user's language and number format.
std::string DuplicateProgressText(std::uint64_t done, std::uint64_t total);

/// Reads a size as --min-size and the [Options] entry MinSize take it: digits, optionally followed
/// by K, M or G (either case) for that many KiB, MiB or GiB. True and `bytes` set when `text` is
/// one, of at most 2^62 bytes; false (and `bytes` untouched) otherwise: an empty text, a sign, a
/// blank, another suffix.
bool ParseSizeText(const std::string &text, std::int64_t &bytes);

/// The outcome of CompareFileBytes.
enum class TFileCompare : std::uint8_t {
    Same, ///< two different files with the same length and the same bytes
    Different, ///< lengths or bytes differ
    SameFile, ///< two names of one file (same device and inode): moving one frees nothing, and
              ///< compares no content
    Unreadable, ///< one of them could not be opened or read (the reason in `error`)
    Stopped, ///< `stopped` said so before the end
};

/// Compares the files `a` and `b` byte by byte (a hash match alone is no proof), reading both
/// whole; the check before one copy of a group goes to the trash while `b` stays. Any thread.
/// `error` receives "PATH: reason" for Unreadable and is cleared otherwise.
TFileCompare CompareFileBytes(
    const std::string &a, const std::string &b, std::string &error, const std::function<bool()> &stopped = {});
