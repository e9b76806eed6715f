// SPDX-License-Identifier: GPL-3.0-or-later
// HistoryCommand: TCliHistory, RunChanges, RunHistory: the command line's side of the scan history: recording finished
// scans, --changes and --history.
#pragma once

#include "CliText.h"
#include "history/Changes.h"
#include "scan/Fllist.h"

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class TDiskThread;

/// TCliHistory: the history of one command, opened by the first Prepare or Record. A database
/// that cannot be opened or written never fails the command: its one-line warning goes to standard
/// error (once), and so does the notice of a damaged file moved aside.
class TCliHistory
{
public:
    /// `enabled` false (--no-history): Record does nothing.
    explicit TCliHistory(bool enabled);
    /// Waits for a Prepare still running.
    ~TCliHistory();
    TCliHistory(const TCliHistory &) = delete;
    TCliHistory &operator=(const TCliHistory &) = delete;

    /// Opens the database and reads what recording `drive` needs from it (THistoryStore::Preload)
    /// on a thread of its own, so that this happens while the drive is scanned rather than after;
    /// every other call waits for it first. Does nothing when recording is off or has failed. A
    /// failure here is reported by the Record that follows (the open's warning at once).
    void Prepare(const std::string &drive);

    /// The finished scan of `worker` (started at `started`, Unix seconds) as the history keeps it,
    /// its folders in the `form` given (FromTree: the worker must outlive the record).
    static TScanRecord RecordOf(
        const TDiskThread &worker, std::int64_t started, TRecordFolders form = TRecordFolders::Map);
    /// Records `worker`'s finished scan; returns its id, or 0 when nothing was recorded.
    std::int64_t Record(const TDiskThread &worker, std::int64_t started);
    std::int64_t Record(const TScanRecord &scan);
    /// The open database, or nullptr when recording is off or the database failed.
    THistoryStore *Store();

private:
    void Warn(const std::string &message);
    void Wait();
    THistoryStore *OpenStore();

    bool FEnabled;
    bool FFailed = false;
    std::unique_ptr<THistoryStore> FStore;
    std::thread FPreparing;
};

/// The scans kept per drive: the [Options] entry "KeepScans" of the program's INI file (beside
/// the program, else in the user's configuration folder), THistoryStore::DefaultKeepScans when it
/// is absent or below 1.
int KeepScansSetting();

/// Reads --since: "last" or empty gives 0 (the previous scan); "YYYY-MM-DD", "YYYY-MM-DD HH:MM" or
/// "YYYY-MM-DD HH:MM:SS" (also with "T"), local time, gives that instant in Unix seconds. Raises
/// EUsage for any other text.
std::int64_t SinceOption(const std::string &text);

/// vorlant --changes: scans each of `paths`, compares it with its newest recorded scan before
/// `since` (SinceOption; by default the previous one), prints the folders by growth and the
/// changes among the largest files, then records the new scan (unless `record` is false). A drive
/// without an earlier scan prints a note on standard error and only records. Returns the exit code.
///
/// With `sinceScan` (--since-scan FILE, "-" for standard input) the saved scan in that file takes
/// the recorded scan's place for every path (the history is then only written, never read): its
/// files are compared by their place below its root, so a scan of another machine's or another
/// mount's copy of the tree compares with this one; "new" counts files written since the saved
/// scan was made (its timestamp, or without one its newest file). A file that cannot be read as a
/// saved scan, or one without sizes on disk for `kind` OnDisk, fails the command (exit 1).
int RunChanges(const std::vector<std::string> &paths, const std::string &since, int count, TSizeKind kind,
    TFormat format, bool record, const std::string &sinceScan = {});

/// vorlant --history: the recorded scans (of `drive` when not empty), newest first.
int RunHistory(const std::string &drive, TFormat format);
