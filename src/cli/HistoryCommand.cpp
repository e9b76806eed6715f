// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryCommand.h"

#include "Options.h"
#include "Progress.h"
#include "history/Changes.h"
#include "platform/forms/Application.h"
#include "platform/os/Console.h"
#include "platform/os/DateTimeText.h"
#include "platform/os/DisplayText.h"
#include "platform/os/IniFile.h"
#include "platform/os/Paths.h"
#include "platform/os/Translate.h"
#include "scan/diskthreadun.h"
#include "scan/filefunction.h"
#include "scanfile/ScanFile.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>

// Only the flag is stored here. The store is opened lazily, by the first OpenStore call.
TCliHistory::TCliHistory(bool enabled)
    : FEnabled(enabled)
{
}

// The preload thread captures `this`, so it must be joined before the object is destroyed.
TCliHistory::~TCliHistory()
{
    Wait();
}

// A std::thread is not joinable after join, so Wait can be called any number of times.
void TCliHistory::Wait()
{
    if (FPreparing.joinable())
        FPreparing.join();
}

// Waits first because FPreparing holds one thread, and assigning to a joinable std::thread calls
// std::terminate. The new thread opens the store and preloads `drive` while the caller scans.
void TCliHistory::Prepare(const std::string &drive)
{
    Wait();
    if (!FEnabled || FFailed)
        return;
    // `drive` is captured by copy, so the caller's string need not outlive the thread.
    FPreparing = std::thread([this, drive] {
        if (THistoryStore *store = OpenStore())
            try {
                // The exception must be caught inside the thread, since one escaping a
                // std::thread's function calls std::terminate.
                store->Preload(drive);
            } catch (const std::exception &) {
                // Record reads the paths itself, and says what fails then.
            }
    });
}

void TCliHistory::Warn(const std::string &message)
{
    std::fprintf(
        stderr, "vorlant: %s\n", FormatText(Translate("CommandLine", "scan history: %1"), { message }).c_str());
}

// Joining the preload thread first means OpenStore never runs on two threads at once, which would
// race on FStore.
THistoryStore *TCliHistory::Store()
{
    Wait();
    return OpenStore();
}

// The store is opened at most once. After a failure FFailed stays set, so the warning appears once
// and every later call returns nullptr without retrying.
THistoryStore *TCliHistory::OpenStore()
{
    if (!FEnabled || FFailed)
        return nullptr;
    if (!FStore) {
        try {
            FStore = std::make_unique<THistoryStore>(DefaultHistoryFile());
            if (!FStore->Notice().empty())
                Warn(FStore->Notice());
        } catch (const std::exception &e) {
            Warn(FormatText(Translate("CommandLine", "%1; this scan is not recorded"), { e.what() }));
            FFailed = true;
            return nullptr;
        }
    }
    return FStore.get();
}

// The end time is taken now, when the record is built, so it marks the end of the scan.
TScanRecord TCliHistory::RecordOf(const TDiskThread &worker, std::int64_t started, TRecordFolders form)
{
    return MakeScanRecord(
        worker.Drive(), worker.List(), worker.Folders(), started, std::time(nullptr), worker.UnreadableFolders(), form);
}

// Store() is checked first so no record is built when nothing would be kept. A result of 0 means
// nothing was recorded.
std::int64_t TCliHistory::Record(const TDiskThread &worker, std::int64_t started)
{
    // Nothing to build when nothing is kept; only recorded, the folders are read from the worker's tree.
    return Store() ? Record(RecordOf(worker, started, TRecordFolders::FromTree)) : 0;
}

// Returns the store's result, or 0 when there is no store or recording failed. A failure sets
// FFailed, which switches history off for the rest of this object's life.
std::int64_t TCliHistory::Record(const TScanRecord &scan)
{
    THistoryStore *store = Store();
    if (!store)
        return 0;
    try {
        return store->Record(scan, KeepScansSetting());
    } catch (const std::exception &e) {
        Warn(FormatText(Translate("CommandLine", "%1; this scan is not recorded"), { e.what() }));
        FFailed = true;
        return 0;
    }
}

// Zero, negative or missing values fall back to THistoryStore::DefaultKeepScans.
int KeepScansSetting()
{
    const int keep = TIniFile(ProgramIniFile()).ReadInteger("Options", "KeepScans", THistoryStore::DefaultKeepScans);
    return keep < 1 ? THistoryStore::DefaultKeepScans : keep;
}

// Empty text or "last" returns 0, which RunChanges takes as "the latest earlier scan". Otherwise
// the text must be YYYY-MM-DD, optionally followed by a space or T and HH:MM or HH:MM:SS, read as
// local time.
std::int64_t SinceOption(const std::string &text)
{
    if (text.empty() || text == "last")
        return 0;
    std::tm when {};
    char rest = 0;
    // The count of fields decides the form. 3 means date only; 6 is HH:MM; 7 adds seconds. 4
    // (separator but no time) and 5 (hour only) are rejected below. `rest` stays 0 for a date
    // only.
    int fields = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d", &when.tm_year, &when.tm_mon, &when.tm_mday,
        &rest, &when.tm_hour, &when.tm_min, &when.tm_sec);
    const bool dateOnly = fields == 3;
    const bool withTime = (fields == 6 || fields == 7) && (rest == ' ' || rest == 'T');
    if (!dateOnly && !withTime)
        throw EUsage(FormatText(
            Translate("CommandLine", "--since takes last or a date YYYY-MM-DD [HH:MM[:SS]], not '%1'"), { text }));
    when.tm_year -= 1900;
    when.tm_mon -= 1;
    // -1 lets mktime work out daylight saving time for the given date.
    when.tm_isdst = -1;
    const std::tm asked = when;
    // mktime normalises out-of-range fields; for example, day 31 of a 30-day month becomes the 1st
    // of the next month. Comparing the day and month with the `asked` copy rejects such input.
    // Seconds up to 60 are allowed.
    const std::time_t t = std::mktime(&when);
    if (t == -1 || when.tm_mday != asked.tm_mday || when.tm_mon != asked.tm_mon || asked.tm_hour > 23
        || asked.tm_min > 59 || asked.tm_sec > 60)
        throw EUsage(FormatText(Translate("CommandLine", "--since: '%1' is no date"), { text }));
    return t;
}

namespace {

// One PATH's changes.
struct TChangeBlock
{
    std::string Drive;
    // Set by the compare lambda in RunChanges only when an earlier scan was found.
    bool Compared = false;
    std::vector<TFolderGrowth> Folders;
    std::vector<TFileChange> Files;
};

// A zero delta prints as "+" followed by the zero size.
std::string SignedSize(std::int64_t delta)
{
    return (delta < 0 ? "-" : "+") + FormatFileSize(delta < 0 ? -delta : delta);
}

std::string RenderChanges(const std::vector<TChangeBlock> &blocks, TFormat format)
{
    const bool several = blocks.size() > 1;
    std::string out;
    // kind, delta, size, path of every row, in order.
    const auto rows = [](const TChangeBlock &block, auto emit) {
        for (const auto &g : block.Folders)
            emit("folder", g.Delta(), g.After, FolderPath(block.Drive, g.Path));
        for (const auto &f : block.Files)
            emit(FileChangeKindName(f.Kind), f.Delta, f.Size, f.Path);
    };
    switch (format) {
    case TFormat::Text:
        for (const auto &block : blocks) {
            if (several)
                out += (out.empty() ? "" : "\n") + DisplayName(block.Drive) + "\n";
            int rank = 0;
            for (const auto &g : block.Folders)
                out += std::to_string(++rank) + "\t" + GrowthLegend(block.Drive, g) + "\n";
            for (const auto &f : block.Files)
                out += std::string(FileChangeKindName(f.Kind)) + "\t" + SignedSize(f.Delta) + "\t" + DisplayName(f.Path)
                    + "\n";
        }
        break;
    case TFormat::Csv:
        out += several ? "drive,kind,delta,size,path\r\n" : "kind,delta,size,path\r\n";
        for (const auto &block : blocks)
            rows(block, [&](const char *kind, std::int64_t delta, std::int64_t size, const std::string &path) {
                out += (several ? CsvField(block.Drive) + "," : std::string()) + kind + "," + std::to_string(delta)
                    + "," + std::to_string(size) + "," + CsvField(path) + "\r\n";
            });
        break;
    case TFormat::Json: {
        // JSON is one flat array of rows across all blocks, not one object per PATH. "drive" is
        // added only when there are several.
        out += "[";
        bool first = true;
        for (const auto &block : blocks)
            rows(block, [&](const char *kind, std::int64_t delta, std::int64_t size, const std::string &path) {
                out += first ? "\n  {" : ",\n  {";
                first = false;
                if (several)
                    out += "\"drive\": " + JsonString(block.Drive) + ", ";
                out += "\"kind\": \"" + std::string(kind) + "\", \"delta\": " + std::to_string(delta)
                    + ", \"size\": " + std::to_string(size) + ", \"path\": " + JsonString(path) + "}";
            });
        // With no rows at all the result is "[]".
        out += first ? "]\n" : "\n]\n";
        break;
    }
    }
    return out;
}

} // namespace

namespace {

// `path` below `from` moved below `to` (unchanged when it is not below `from`).
std::string Rebased(const std::string &path, const std::string &from, const std::string &to)
{
    // The prefix ends in a separator so that, for example, "/a/bc" is not taken as lying below
    // "/a/b". A path equal to `from` itself is returned unchanged. Example: from "/old" to "/new"
    // turns "/old/x/y" into "/new/x/y".
    const std::string prefix = IncludeTrailingSeparator(from);
    if (from == to || path.compare(0, prefix.size(), prefix) != 0)
        return path;
    return IncludeTrailingSeparator(to) + path.substr(prefix.size());
}

// The saved scan of --since-scan as the history would have recorded it, with the time it was made.
struct TSavedBefore
{
    TScanRecord Scan;
    std::string Root;
    std::int64_t Started = 0;
};

// Reads the saved scan `file` for comparing by the size `kind`; nothing, with the exit code in
// `exit`, when it cannot be read or interrupted.
std::optional<TSavedBefore> ReadSavedBefore(const std::string &file, TSizeKind kind, int &exit)
{
    // The reader's bar rows are never printed.
    TBarRows bars;
    TDiskThread reader(file, &bars, 0, TRankMode::Greatest, nullptr);
    reader.SetSizeKind(kind);
    TScanInfo info;
    if (const auto code = RunScan(reader, file, true, info, TRankMode::Greatest, kind)) {
        exit = *code;
        return std::nullopt;
    }
    // The start and end times are 0 here; Started is filled in below.
    TSavedBefore saved { MakeScanRecord(info.Root, reader.List(), 0, 0, reader.UnreadableFolders()), info.Root, 0 };
    // "New" means written since the scan; without its time, its newest file is the best guess.
    const auto &newest = saved.Scan.Top[static_cast<int>(TTopRanking::Newest)];
    // Uses the saved scan's own timestamp when it has one. Otherwise it takes the newest file's
    // modification time, and 0 when the scan has no files.
    saved.Started = info.HasTimestamp ? info.Timestamp : newest.empty() ? 0 : newest.front().MTime;
    return saved;
}

} // namespace

// --since is parsed before anything else, so a bad value gives a usage error before any path is
// checked or scanned.
int RunChanges(const std::vector<std::string> &paths, const std::string &since, int count, TSizeKind kind,
    TFormat format, bool record, const std::string &sinceScan)
{
    std::int64_t before = 0;
    try {
        before = SinceOption(since);
    } catch (const EUsage &e) {
        return ReportUsage("vorlant", e, Translate("CommandLine", "Try 'vorlant --help'.\n").c_str());
    }
    CatchInterrupts();
    for (const auto &path : paths)
        if (std::string problem = CheckPath(path); !problem.empty()) {
            std::fprintf(stderr, "vorlant: %s\n", problem.c_str());
            return ExitFailure;
        }
    std::optional<TSavedBefore> saved;
    if (!sinceScan.empty()) {
        int exit = ExitFailure;
        // `exit` starts as ExitFailure in case ReadSavedBefore returns nothing without setting it.
        if (!(saved = ReadSavedBefore(sinceScan, kind, exit)))
            return exit;
    }
    // Comparing with a recorded scan needs the database even when nothing is to be recorded.
    TCliHistory history(record || !saved);
    std::vector<TChangeBlock> blocks;
    TUnreadableFolders unreadable;
    for (const auto &path : paths) {
        TChangeBlock &block = blocks.emplace_back(TChangeBlock { AbsolutePath(path), false, {}, {} });
        const std::int64_t started = std::time(nullptr);
        // Preloading runs only when recording, overlapping the walk below.
        if (record)
            history.Prepare(block.Drive);
        TBarRows bars;
        TDiskThread worker(block.Drive, &bars, 0, TRankMode::Greatest, nullptr);
        worker.SetSizeKind(kind);
        TScanInfo none;
        if (const auto exit = RunScan(worker, path, false, none, TRankMode::Greatest, kind))
            return *exit;
        unreadable.Add(worker.Unreadable());
        // The same record serves both as the comparison's "after" side and as what is recorded at
        // the end.
        const TScanRecord scan = TCliHistory::RecordOf(worker, started);
        const auto compare = [&](const TFolderTotals &folders, const std::vector<TTopRecord> &top, std::int64_t at) {
            block.Compared = true;
            block.Folders = RankGrowth(folders, scan.Folders, kind, count);
            std::vector<TFileChange> files = FileChanges(top, at, scan.Top[0], kind);
            // File changes are cut to count + 1, matching the folder rows that RankGrowth limits
            // with the same count.
            if (files.size() > static_cast<size_t>(count) + 1)
                files.resize(static_cast<size_t>(count) + 1);
            block.Files = std::move(files);
        };
        if (saved) {
            // The saved scan's paths are copied and moved from its root onto this drive, so that
            // its files match the new walk's paths.
            std::vector<TTopRecord> top = saved->Scan.Top[0];
            for (TTopRecord &r : top)
                r.Path = Rebased(r.Path, saved->Root, block.Drive);
            compare(saved->Scan.Folders, top, saved->Started);
        } else if (THistoryStore *store = history.Store()) {
            try {
                const auto previous
                    = store->ScanBefore(block.Drive, before == 0 ? std::numeric_limits<std::int64_t>::max() : before);
                if (previous)
                    compare(store->Folders(previous->Id), store->Top(previous->Id, TTopRanking::Greatest),
                        previous->Started);
            } catch (const std::exception &e) {
                std::fprintf(stderr, "vorlant: %s\n",
                    FormatText(Translate("CommandLine", "scan history: %1"), { e.what() }).c_str());
            }
        }
        if (!block.Compared)
            std::fprintf(stderr, "vorlant: %s\n",
                FormatText(Translate("CommandLine", "%1: no earlier recorded scan to compare with"), { block.Drive })
                    .c_str());
        // Recording after the comparison keeps this walk out of the ScanBefore lookup above.
        if (record)
            history.Record(scan);
    }
    const int code = WriteOutput(RenderChanges(blocks, format), "changes");
    ReportUnreadable(unreadable);
    return code;
}

// Opens the store directly instead of through TCliHistory, so a failure to open it ends the
// command with ExitFailure. An empty drive passes an empty string to Scans; any other is made
// absolute first.
int RunHistory(const std::string &drive, TFormat format)
{
    std::vector<TScanSummary> scans;
    try {
        THistoryStore store(DefaultHistoryFile());
        if (!store.Notice().empty())
            std::fprintf(stderr, "vorlant: %s\n",
                FormatText(Translate("CommandLine", "scan history: %1"), { store.Notice() }).c_str());
        scans = store.Scans(drive.empty() ? std::string() : AbsolutePath(drive));
    } catch (const std::exception &e) {
        std::fprintf(
            stderr, "vorlant: %s\n", FormatText(Translate("CommandLine", "scan history: %1"), { e.what() }).c_str());
        return ExitFailure;
    }
    std::string out;
    switch (format) {
    case TFormat::Text:
        // Text output shows only the end time, drive, file count, length, size on disk and free
        // space. CSV and JSON also give the id, start time, folder and unreadable counts, and
        // total space.
        for (const auto &s : scans)
            out += FormatDateTimeC(UnixToDateTime(s.Ended)) + "\t" + DisplayName(s.Drive) + "\t"
                + FormatText(Translate("CommandLine", "%1 files"), { FormatCount(s.Files) }) + "\t"
                + FormatFileSize(s.TotalLength) + "\t"
                + FormatText(Translate("CommandLine", "%1 on disk"), { FormatFileSize(s.TotalDisk) }) + "\t"
                + FormatText(Translate("CommandLine", "%1 free"), { FormatFileSize(s.FreeSpace) }) + "\n";
        break;
    case TFormat::Csv:
        out += "id,started,ended,drive,files,folders,unreadable,length,disk,free,total\r\n";
        for (const auto &s : scans)
            out += std::to_string(s.Id) + "," + std::to_string(s.Started) + "," + std::to_string(s.Ended) + ","
                + CsvField(s.Drive) + "," + std::to_string(s.Files) + "," + std::to_string(s.Folders) + ","
                + std::to_string(s.Unreadable) + "," + std::to_string(s.TotalLength) + "," + std::to_string(s.TotalDisk)
                + "," + std::to_string(s.FreeSpace) + "," + std::to_string(s.TotalSpace) + "\r\n";
        break;
    case TFormat::Json:
        out += "[";
        for (size_t i = 0; i < scans.size(); ++i) {
            const auto &s = scans[i];
            out += std::string(i ? ",\n  {" : "\n  {") + "\"id\": " + std::to_string(s.Id)
                + ", \"started\": " + std::to_string(s.Started) + ", \"ended\": " + std::to_string(s.Ended)
                + ", \"drive\": " + JsonString(s.Drive) + ", \"files\": " + std::to_string(s.Files)
                + ", \"folders\": " + std::to_string(s.Folders) + ", \"unreadable\": " + std::to_string(s.Unreadable)
                + ", \"length\": " + std::to_string(s.TotalLength) + ", \"disk\": " + std::to_string(s.TotalDisk)
                + ", \"free\": " + std::to_string(s.FreeSpace) + ", \"total\": " + std::to_string(s.TotalSpace) + "}";
        }
        // An empty scan list is written as "[]".
        out += scans.empty() ? "]\n" : "\n]\n";
        break;
    }
    return WriteOutput(out, "history");
}
