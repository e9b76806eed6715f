// SPDX-License-Identifier: GPL-3.0-or-later
// ScanHistory: THistoryStore, EHistoryError, TScanSummary, TFolderTotal, TTopRecord, TScanRecord, THistoryHashCache:
// the scan history database (SQLite) that remembers every finished scan with its folder totals and top records, and the
// content hashes of the duplicate search.
#pragma once

#include "dupes/Duplicates.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

/// A history database that cannot be opened, read or written (a full disk, a read-only folder, a
/// database of a newer program). Its message names the file and the reason, in one line.
class EHistoryError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// One recorded scan, without its folders and records.
struct TScanSummary
{
    std::int64_t Id = 0; ///< the database's number of the scan, increasing with every recording
    std::string Drive; ///< the drive or folder scanned, as the scan was given it ("/", "/home/ann")
    std::int64_t Started = 0, Ended = 0; ///< Unix seconds (UTC)
    std::int64_t Files = 0, Folders = 0, Unreadable = 0;
    std::int64_t TotalLength = 0, TotalDisk = 0; ///< of all files found, in bytes
    std::int64_t FreeSpace = 0, TotalSpace = 0; ///< of the file system holding the drive; 0 when unknown
};

/// One folder's totals: its own files (directly in it) and everything below it (recursive).
struct TFolderTotal
{
    std::int64_t OwnLength = 0, OwnDisk = 0, OwnFiles = 0;
    std::int64_t TotalLength = 0, TotalDisk = 0, TotalFiles = 0;
};

/// Folder totals by the folder's path relative to the scanned drive ("" for the drive itself,
/// "a/b" below it, with the native separator). Sorted, so that a folder's descendants follow it.
using TFolderTotals = std::map<std::string, TFolderTotal>;

/// The rankings whose first records a scan keeps.
enum class TTopRanking : std::uint8_t { Greatest = 0, Oldest = 1, Newest = 2 };

/// One of a ranking's first records.
struct TTopRecord
{
    std::string Path; ///< the file's full path
    std::int64_t Length = 0, DiskSize = 0, MTime = 0; ///< bytes, bytes, Unix seconds
};

/// A scan's folders as THistoryStore::Record reads them, one at a time: for a recorder that holds
/// no map of every path. Paths are as in TFolderTotals, each folder's once.
class TFolderSource
{
public:
    virtual ~TFolderSource() = default;
    virtual std::size_t Count() const = 0;
    /// The path of folder `i` (below Count()), written into `path`.
    virtual void Path(std::size_t i, std::string &path) const = 0;
    virtual TFolderTotal Totals(std::size_t i) const = 0;
};

/// What a finished scan leaves in the history.
struct TScanRecord
{
    TScanSummary Summary; ///< its Id is ignored when recording
    TFolderTotals Folders;
    /// When set, Record reads the folders from here and Folders stays empty.
    std::shared_ptr<const TFolderSource> FolderSource;
    /// The first records of each ranking (TTopRanking as index), in ranked order.
    std::vector<TTopRecord> Top[3];
};

/// Content hashes kept for a file, and when a search last kept or used them (Unix seconds).
struct TKeptHashes
{
    TFileHashes Hashes;
    std::int64_t Used = 0;
};

/// THistoryStore: one history database file. Every scan is recorded in one transaction, so a
/// reader never sees half a scan; several processes may record into the same file at once (WAL
/// journal, writers wait for each other up to BusyTimeoutMs). Not for use by two threads at once.
///
/// Faults: a file that is not a database, a damaged one, or a database of another program is
/// moved aside as "<file>.corrupt-<YYYYMMDD-HHMMSS>" (its journal files with it), Notice() says so
/// in one line, and a new database is started in its place. Everything else (no folder, no room,
/// no permission, a database of a newer schema) raises EHistoryError and leaves the file alone.
class THistoryStore
{
public:
    /// Opens or creates the database `file`, creating its folder (mode 0700) when missing; brings
    /// an older schema up to date. Never follows a symbolic link at `file`. Raises EHistoryError.
    explicit THistoryStore(const std::string &file);
    ~THistoryStore();
    THistoryStore(const THistoryStore &) = delete;
    THistoryStore &operator=(const THistoryStore &) = delete;

    /// The database file.
    const std::string &File() const { return FFile; }
    /// What happened to a damaged or foreign file that was moved aside, or empty.
    const std::string &Notice() const { return FNotice; }

    /// Records `scan` in one transaction and then deletes the scans of the same drive beyond the
    /// newest `keepScans` (at least 1) with their folders and records. Returns the new scan's Id.
    std::int64_t Record(const TScanRecord &scan, int keepScans);
    /// Reads the folder paths known for `drive` ahead of the next Record, which then need not: for a
    /// caller that opens the store on a thread of its own while the drive is still being scanned.
    /// Record reads them afresh when another process has written the database in between, or when
    /// it records another drive; either Record uses the preload up. Raises EHistoryError.
    void Preload(const std::string &drive);
    /// The recorded scans, newest first; only those of `drive` when it is not empty.
    std::vector<TScanSummary> Scans(const std::string &drive = {});
    /// The newest scan of `drive` that ended before `before` (Unix seconds) and is not `exceptId`,
    /// or nothing.
    std::optional<TScanSummary> ScanBefore(const std::string &drive, std::int64_t before, std::int64_t exceptId = 0);
    /// The folder totals of scan `id` (empty for an unknown scan).
    TFolderTotals Folders(std::int64_t id);
    /// The stored first records of scan `id` for `ranking`, in ranked order.
    std::vector<TTopRecord> Top(std::int64_t id, TTopRanking ranking);

    /// The content hashes kept for the file `key` names (device and inode, with the same length and
    /// last-write time), or nothing.
    std::optional<TFileHashes> FindHashes(const TFileKey &key);
    /// The same for each of `keys`, read in one transaction, with the time of each one's last use.
    std::vector<std::optional<TKeptHashes>> FindHashes(const std::vector<TFileKey> &keys);
    /// Keeps the hashes of each file in one transaction, replacing what was kept for the same device
    /// and inode (what was kept of a former length or time may stay behind, matching no key), and
    /// forgets hashes no search has used for HashDays days (once a day per store).
    void StoreHashes(const std::vector<std::pair<TFileKey, TFileHashes>> &hashes);
    /// True when content hashes of any file are kept.
    bool HasHashes();
    /// Keeps up to `kib` KiB of the database's pages in memory rather than SQLite's default, which
    /// it returns to with 0: a search that looks up and then stores the hashes of every candidate
    /// reads each page of their table once, not once per pass.
    void KeepPages(std::int64_t kib);

    /// The schema version this program writes.
    static constexpr int SchemaVersion = 5;
    /// Content hashes unused for this many days are forgotten.
    static constexpr int HashDays = 180;
    /// How long a writer waits for another one to finish.
    static constexpr int BusyTimeoutMs = 30000;
    /// The first records kept per ranking.
    static constexpr std::size_t TopRecords = 1000;
    /// Scans kept per drive unless the [Options] entry "KeepScans" says otherwise.
    static constexpr int DefaultKeepScans = 20;

private:
    void OpenOrRenew();
    bool TryOpen(); // false: the file is damaged or foreign
    void MoveAside();
    void Close();
    void ForgetUnusedHashes(std::int64_t before);
    // The number of `drive` in the drives table, added when new.
    std::int64_t DriveId(const std::string &drive);
    // The numbers of the paths of `folders` (by index) among the folder paths of `drive` (number
    // `driveId`), the new ones added; from the preload when it is still good.
    std::vector<std::int64_t> FolderPathIds(
        std::int64_t driveId, const std::string &drive, const TFolderSource &folders);
    template<typename TWork> auto Guarded(TWork work) -> decltype(work());

    std::string FFile;
    std::string FNotice;
    sqlite3 *FDb = nullptr;
    std::int64_t FForgotten = 0; // when StoreHashes last forgot unused hashes (Unix seconds)
    static constexpr int DefaultCacheSize = -2000; // SQLite's own default: 2000 KiB
    static constexpr int RecordCacheKiB = 512; // while Record runs
    // What Preload read: the drive, the database's data_version then, and its folder paths' numbers.
    std::optional<std::string> FPreloaded;
    std::int64_t FPreloadedVersion = 0;
    std::vector<std::pair<TContentHash, std::int64_t>> FPreloadedPaths; // ContentHashOf(path), number; sorted
};

/// Where the history lives: $VORLANT_HISTORY_FILE when set (tests and measurements); next to the
/// program for a portable copy (its folder holds the program's INI file, belongs to the user and no
/// one else may write it); else $XDG_DATA_HOME/vorlant/history.sqlite (by default
/// ~/.local/share/vorlant/history.sqlite). The folder need not exist yet.
std::string DefaultHistoryFile();

/// THistoryHashCache: the duplicate search's hash cache (THashCache) in a history database: Find
/// and FindAll look up the store at once (FindAll in one transaction), Store holds the hashes back
/// and Flush writes them in one transaction; hashes found that no search used for a day are kept
/// again, so that they stay while searches need them. A database error while looking up counts as a miss and one while
/// writing loses the entries (Error() says it); the search goes on either way. Same thread as the store.
class THistoryHashCache : public THashCache
{
public:
    /// `store` is not owned and must outlive the cache; while the cache lives, the store keeps up
    /// to HashPagesKiB of pages in memory (some 70 bytes per kept file).
    explicit THistoryHashCache(THistoryStore &store);
    ~THistoryHashCache() override;
    THistoryHashCache(const THistoryHashCache &) = delete;
    THistoryHashCache &operator=(const THistoryHashCache &) = delete;
    static constexpr std::int64_t HashPagesKiB = 64 * 1024;
    bool Find(const TFileKey &key, TFileHashes &hashes) override;
    void FindAll(
        const std::vector<TFileKey> &keys, std::vector<char> &found, std::vector<TFileHashes> &hashes) override;
    void Store(const TFileKey &key, const TFileHashes &hashes) override;
    bool Empty() override;
    void Flush() override;
    /// The first database error met, or empty.
    const std::string &Error() const { return FError; }

private:
    THistoryStore &FStore;
    std::vector<std::pair<TFileKey, TFileHashes>> FPending;
    std::string FError;
};
