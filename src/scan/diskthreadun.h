// SPDX-License-Identifier: GPL-3.0-or-later
// diskthreadun: TDiskThread, the worker that walks one drive, ranks every file and hands the shown
// ones to its bar sink (the window's drive view, or the command line's rows).
#pragma once

#include "BarSink.h"
#include "Fllist.h"
#include "FolderTree.h"
#include "NTObj.h"
#include "Selection.h"
#include "diskthreadun_walk.h"
#include "platform/forms/Component.h"
#include "platform/os/DiskSpace.h"
#include "platform/os/Threads.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// TDiskThread: one worker per drive (or folder). Created suspended; Resume() starts it. It walks
/// the drive depth-first (never following links, never leaving the drive's file system, skipping
/// what it cannot read), ranks every file in its own TFilesList, then hands the records that
/// SelectShown picks to its sink in batches (their values and labels made on the worker), one
/// synchronous call into the GUI thread per batch, and calls OnDone on the GUI thread. The first
/// batch holds FirstBatchBars bars, each further one twice as many as the one before, so that the
/// GUI thread stays responsive and a view redraws only a few times however many bars it gets.
/// Afterwards Rerank re-sorts and refills without scanning again.
///
/// With a live interval set, the sink also shows the ranking found so far while the walk goes on:
/// at most once per interval the worker picks the leading records (SelectLeading, at most
/// LiveBars of them) and hands them over in one synchronous call that clears the sink first; the
/// fill after the walk replaces them.
///
/// The GUI thread creates, stops, re-ranks and destroys the worker and reads Running and Drive; it
/// must keep processing messages while it waits for a worker (the worker blocks in its synchronous
/// calls). The worker never destroys itself.
class TDiskThread : public TThread
{
public:
    /// `drive`: the drive text or folder to walk, as it is shown ("/", "/home", "C:"); `sink`: where
    /// the bars go (not owned, must outlive the worker; called on the GUI thread only); `showCount`:
    /// N; `mode`: the ranking; `onDone`: called once per run, on the GUI thread, with the worker as
    /// sender, after Running() has become false (also after Stop).
    TDiskThread(const std::string &drive, TBarSink *sink, int showCount, TRankMode mode, TNotifyEvent onDone);
    /// Stops the worker and waits for it, serving its synchronous calls (so OnDone may run inside);
    /// then frees the list and every record.
    ~TDiskThread() override;

    /// GUI thread, any time: signals the stop event and sets Terminated; returns at once. The walk
    /// ends at the next entry, the fill adds nothing more, OnDone still comes once.
    void Stop();
    /// GUI thread, any time: ends the walk at the next entry like Stop, but what it found so far is
    /// still ranked and handed to the sink as at the end of a full walk (so it can be re-ranked
    /// like any other). Aborted() is true afterwards when the walk had not ended by itself. Stop
    /// (or destruction) still ends the fill.
    void StopWalk();
    /// GUI thread, only while !Running(): re-sorts the records for `mode` and refills the sink with
    /// the N + 1 bars SelectShown picks and then a fixed axis range around them (AxisRangeFor),
    /// without scanning again, all as one batch (BeginUpdate ... EndUpdate). After a stopped run it
    /// first does the sort the run left out, so that records with equal keys stand as they would
    /// after a run that was not stopped.
    void Rerank(int showCount, TRankMode mode);
    /// The same, ranking Greatest (and giving its bar values) by the size `kind` names.
    void Rerank(int showCount, TRankMode mode, TSizeKind kind);

    /// Which files the fills and re-rankings rank (the files of one folder or one type; empty: all),
    /// as if the list held no others (SelectShown's `admit`). GUI thread, while !Running(); takes
    /// effect at the next Rerank. The share line still compares against every scanned file.
    const TRecordFilter &Filter() const { return FFilter; }
    void SetFilter(TRecordFilter filter) { FFilter = std::move(filter); }

    /// The age rule of the Stale ranking (default: 365 days, the system clock). Set it before
    /// Resume or before a Rerank; each fill reads the clock once, and the bars' ages count to that
    /// time (TBarSink::SetAgeAt).
    const TStaleRule &StaleRule() const { return FStale; }
    void SetStaleRule(const TStaleRule &rule) { FStale = rule; }
    /// The share line's figures of the last fill or re-rank (also handed to the sink after the
    /// bars): the shown files against all scanned files' total of the ranking size kind, or, for
    /// the size on disk of a whole file system, against its space in use. Read after OnDone.
    const TShare &Share() const { return FShare; }
    /// The size, free space and space in use of the scanned drive's volume, when the system told
    /// them at the end of the walk (VolumeKnown). Read after OnDone.
    bool VolumeKnown() const { return FVolumeKnown; }
    const TVolumeSpace &Volume() const { return FVolume; }

    bool Running() const { return FRunning.load(std::memory_order_acquire); }
    const std::string &Drive() const { return FDrive; }
    TRankMode Mode() const { return FMode; }
    /// The size that ranks Greatest and gives its bar values: Length unless set otherwise. Set it
    /// before Resume (later through Rerank).
    TSizeKind SizeKind() const { return FList->SizeKind(); }
    void SetSizeKind(TSizeKind kind) { FList->SetSortMode(FList->SortMode(), kind); }
    /// The files count N of the last fill (the constructor's, then Rerank's).
    int ShowCount() const { return FShowCount; }
    /// How often the ranking found so far is shown while the walk goes on; zero (the default)
    /// shows nothing until the walk has ended. Before Resume.
    std::chrono::milliseconds LiveInterval() const { return FLiveInterval; }
    void SetLiveInterval(std::chrono::milliseconds interval) { FLiveInterval = interval; }
    TNotifyEvent OnDone() const { return FOnDone; }
    void SetOnDone(TNotifyEvent handler) { FOnDone = std::move(handler); }
    /// Work on a whole scan that must not hold up the GUI thread (recording it): runs on the
    /// worker's thread after a walk that ended by itself, once the list is ranked and Folders()
    /// built, before the bars are handed over. It must not throw. Before Resume.
    void SetAfterScan(std::function<void()> work) { FAfterScan = std::move(work); }

    /// Progress, readable from any thread: files found so far and the folder being walked.
    std::uint64_t FilesSoFar() const { return FFilesSoFar.load(std::memory_order_relaxed); }
    std::string CurrentFolder() const;
    /// True when the run was stopped (Stop, StopWalk or destruction) before it ended.
    bool Aborted() const
    {
        return FAborted.load(std::memory_order_acquire) || FWalkCut.load(std::memory_order_acquire) || Terminated();
    }
    /// The message of an error that ended the last run early (out of memory, a failing sink step),
    /// or empty. Read after OnDone.
    const std::string &ErrorMessage() const { return FErrorMessage; }
    /// The folders the last run could not read (their files are missing from the list), and the
    /// first of them with the reason. Read after OnDone.
    std::uint64_t UnreadableFolders() const { return FUnreadable.Count; }
    const TUnreadableFolders &Unreadable() const { return FUnreadable; }

    /// GUI thread, while !Running(): the record behind bar `pointIndex` of the last fill, or
    /// nullptr when there is no such bar.
    const TFileObject *ShownRecord(int pointIndex) const;
    /// GUI thread, while !Running(): the ranked list (for tests and the command line). After a
    /// stopped run the records wait unranked (RecordCount, not Count) until the first Rerank.
    const TFilesList &List() const { return *FList; }
    /// GUI thread, while !Running(): the folders of the last run with their totals, built on the
    /// worker once the walk has ended (also when StopWalk cut it short), before the first bar is
    /// handed over; empty (Count() 0) after a run that was stopped or ended by an error. Valid until
    /// the next run or destruction. Its root is the drive, or the root a saved scan names
    /// (TWalkControl::Root).
    const TFolderTree &Folders() const { return FFolders; }

    /// Threads that read folders ahead of the walk (default: DefaultHelperThreads; 0: the walking
    /// thread reads every folder itself), held at 0 .. MaxHelperThreads. The records enter the list
    /// in the same order whatever the number. Before Resume.
    int HelperThreads() const { return FHelperThreads; }
    void SetHelperThreads(int count) { FHelperThreads = std::clamp(count, 0, MaxHelperThreads); }
    /// Of those, the threads that read from the start (default: StartingHelperThreads); the others
    /// join while folders come from the disk. Before Resume.
    void SetStartingHelpers(int count) { FStartingHelpers = std::max(count, 0); }
    /// The read-ahead pool a walk gets unless told otherwise: one reader per core, 8 to 16. A read
    /// that waits for the disk costs no processor time: on two cores and a virtual disk eight
    /// readers in flight read a cold tree in 0.85 of the time four take (twelve or sixteen little
    /// faster than eight). An SSD or NVMe disk serves more requests at once than a machine has
    /// cores; a disk with a long latency per read (a network disk) may want more than 16:
    /// SetHelperThreads, --threads, [Options] Threads.
    static int DefaultHelperThreads();
    /// Of the pool, the readers that read from the start: one per core but the walking thread's, 1
    /// to 8. The others join only while folders come from the disk (TWalkControl::StartHelpers): from
    /// the cache, more readers than cores take turns on the processor and make the walk slower.
    static int StartingHelperThreads();
    static constexpr int MaxHelperThreads = 64;

    /// Where the records come from instead of a walk (a saved scan): called once per run on the
    /// worker with the list and the walk's control (stop checks, progress, unreadable folders); it
    /// appends records, which the run then ranks as it ranks a walk's. An exception it raises ends
    /// the run with its message (ErrorMessage). Set before Resume; empty: the drive is walked.
    using TRecordSource = std::function<void(TFilesList &list, TWalkControl &control)>;
    void SetSource(TRecordSource source) { FSource = std::move(source); }
    /// What the walk leaves out (not owned; must outlive the runs; nullptr: nothing). Before Resume.
    void SetExclude(const TExcludeRules *rules) { FExclude = rules; }
    /// The folders and files the last run's rules left out. Read after OnDone.
    std::uint64_t ExcludedFolders() const { return FExcludedFolders; }
    std::uint64_t ExcludedFiles() const { return FExcludedFiles; }

    std::string ClassName() const override { return "TDiskThread"; }

    /// The size of the fill's first batch.
    static constexpr std::size_t FirstBatchBars = 4096;
    /// Batches from this size on get their labels made on several threads (one per core, at most
    /// HelperThreads more).
    static constexpr std::size_t ParallelBars = 16384;
    /// The most bars the ranking found so far shows while the walk goes on.
    static constexpr std::size_t LiveBars = 1024;

protected:
    void Execute() override;

private:
    void ScanFolder(const std::string &dir);
    bool PollStop();
    /// Any walking thread: whether StopWalk asked to end the walk (which then counts as cut short).
    bool WalkEnded();
    // A shown record's bar, made on the worker for the GUI thread.
    struct TPendingBar
    {
        int Index; // in the list
        double Value;
        std::string Label;
    };
    // A batch of the fill's bars, made on the worker for the GUI thread: a bar's label lies in the
    // text of the part of the batch it was made in, so that a million labels are not a million
    // allocations.
    struct TBarBatch
    {
        struct TBar
        {
            int Index; // in the list
            double Value;
            std::uint32_t Part; // in Texts
            std::uint32_t Length;
            std::size_t Offset;
        };
        std::vector<TBar> Bars;
        std::vector<std::string> Texts;
        std::string_view Label(const TBar &bar) const
        {
            return std::string_view(Texts[bar.Part]).substr(bar.Offset, bar.Length);
        }
    };
    // Fills `batch` with the bars of the shown records shown[from .. to).
    void PrepareBars(const std::vector<int> &shown, std::size_t from, std::size_t to, TBarBatch &batch) const;
    /// Sorts the list when the run has not done its final sort yet (stopped, or ended by an error).
    void SortOwed();
    void ClearSync();
    void AddBarsSync(const TBarBatch &batch);
    void DoneSync();
    /// The rule with Now fixed to one reading of the clock, for one fill or re-rank.
    TStaleRule FixedStaleRule() const;
    /// The share figures of the records FShown.
    TShare ShareOfShown() const;
    /// On the walking thread: shows the ranking found so far when the live interval has passed.
    void ShowLive();
    /// `ageAt`: the time the bars' ages count to, -1 for none (SetAgeAt).
    void LiveSync(const std::vector<TPendingBar> &bars, std::int64_t ageAt);

    std::atomic<bool> FRunning { true };
    std::unique_ptr<TEvent> FStopEvent;
    TBarSink *FSink;
    TNotifyEvent FOnDone;
    std::function<void()> FAfterScan;
    std::string FDrive;
    std::unique_ptr<TFilesList> FList;
    TFolderTree FFolders;
    std::string FFolderRoot; // the text the records' folder texts start with
    int FShowCount;
    TRankMode FMode;
    int FHelperThreads;
    int FStartingHelpers = StartingHelperThreads();
    std::atomic<bool> FAborted { false };
    std::atomic<std::uint64_t> FFilesSoFar { 0 };
    std::atomic<const char *> FCurrentFolder { nullptr };
    std::string FErrorMessage;
    TUnreadableFolders FUnreadable;
    std::vector<int> FShown; // list index behind each bar of the last fill
    bool FSortOwed = false; // the walk's records still wait for the run's final sort
    TStaleRule FStale;
    TRecordFilter FFilter;
    std::int64_t FAgeAt = -1; // the time the shown bars' ages count to, -1 for none
    TShare FShare;
    TVolumeSpace FVolume;
    bool FVolumeKnown = false;
    bool FWholeVolume = false; // the drive text names the root of its volume
    std::atomic<bool> FEndWalk { false }; // StopWalk asked
    std::atomic<bool> FWalkCut { false }; // ... and the walk ended on it
    std::chrono::milliseconds FLiveInterval { 0 };
    std::chrono::steady_clock::time_point FLiveAt;
    std::vector<std::uint32_t> FLeading; // record numbers of the ranking found so far
    std::size_t FLeadingSeen = 0; // records SelectLeading has looked at
    bool FLiveShown = false; // the sink holds live bars, not a fill's
    TRecordSource FSource;
    const TExcludeRules *FExclude = nullptr;
    std::uint64_t FExcludedFolders = 0, FExcludedFiles = 0;
};
