// SPDX-License-Identifier: GPL-3.0-or-later
#include "diskthreadun.h"

#include "diskthreadun_walk.h"
#include "filefunction.h"
#include "platform/os/FileEnum.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <thread>

namespace {

// Asks the processor to bring `address` into its cache ahead of its use, where the compiler can.
inline void Prefetch(const void *address)
{
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// A batch for the sink: BeginUpdate now, EndUpdate when the scope ends, by an exception too.
class TSinkUpdate
{
public:
    explicit TSinkUpdate(TBarSink &sink)
        : FSink(sink)
    {
        FSink.BeginUpdate();
    }
    ~TSinkUpdate() { FSink.EndUpdate(); }
    TSinkUpdate(const TSinkUpdate &) = delete;
    TSinkUpdate &operator=(const TSinkUpdate &) = delete;

private:
    TBarSink &FSink;
};

} // namespace

TDiskThread::TDiskThread(const std::string &drive, TBarSink *sink, int showCount, TRankMode mode, TNotifyEvent onDone)
    : FStopEvent(std::make_unique<TEvent>())
    , FSink(sink)
    , FOnDone(std::move(onDone))
    , FDrive(drive)
    , FList(std::make_unique<TFilesList>())
    , FShowCount(showCount)
    , FMode(mode)
    , FHelperThreads(DefaultHelperThreads())
{
    FList->SetSortMode(SortModeFor(mode));
}

int TDiskThread::DefaultHelperThreads()
{
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores, 8, 16);
}

int TDiskThread::StartingHelperThreads()
{
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 1, 8);
}

TDiskThread::~TDiskThread()
{
    // Waits while serving the worker's synchronous calls; its last one delivers OnDone.
    TerminateAndWait();
}

void TDiskThread::Stop()
{
    FStopEvent->SetEvent();
    Terminate();
}

void TDiskThread::StopWalk()
{
    FEndWalk.store(true, std::memory_order_release);
}

std::string TDiskThread::CurrentFolder() const
{
    const char *folder = FCurrentFolder.load(std::memory_order_acquire);
    return folder ? folder : std::string();
}

void TDiskThread::Execute()
{
    try {
        Synchronize([this] { ClearSync(); });
        FAborted = false;
        FUnreadable = {};
        FShare = {};
        FSortOwed = true;
        FLeading.clear();
        FLeadingSeen = 0;
        FLiveAt = std::chrono::steady_clock::now();
        FFolders.Clear();
        ScanFolder(FDrive);
        FVolumeKnown = VolumeSpace(FDrive, FVolume);
        FWholeVolume = IsVolumeRoot(FDrive);
        // Stop raises the event's flag before Terminated: a walk that ended on the flag between the
        // two must not start the fill either.
        if (FStopEvent->Signalled())
            FAborted = true;
        // A stopped run adds no bar, so it skips the sort and ends at once; the first Rerank sorts
        // in its place (SortOwed).
        if (!Terminated() && !FAborted) {
            SortOwed();
            // After the sort, whose buffers are gone by then: the peak of memory stays the sort's.
            FFolders.Build(*FList, FFolderRoot);
            if (FAfterScan && !Aborted())
                FAfterScan();
            const TStaleRule stale = FixedStaleRule();
            FAgeAt = FMode == TRankMode::Stale ? stale.Now : -1;
            const std::vector<int> shown = SelectShown(*FList, FMode, FShowCount, stale, FFilter);
            TBarBatch batch;
            for (std::size_t next = 0, size = FirstBatchBars; next < shown.size() && !Terminated() && !FAborted;
                 next += batch.Bars.size(), size *= 2) {
                PrepareBars(shown, next, std::min(shown.size(), next + size), batch);
                Synchronize([this, &batch] { AddBarsSync(batch); });
            }
            if (!Terminated() && !FAborted) {
                FShare = ShareOfShown();
                Synchronize([this] { FSink->SetShare(FShare); });
            }
        }
    } catch (const std::exception &e) {
        // The run still ends normally below: the window waits for OnDone from every worker.
        FErrorMessage = e.what();
    }
    FRunning.store(false, std::memory_order_release);
    Synchronize([this] { DoneSync(); });
}

bool TDiskThread::PollStop()
{
    if (!Terminated() && !FAborted) {
        std::vector<TObject *> objects { FStopEvent.get() };
        if (WaitForAny(objects, 0) == WaitObject0)
            FAborted = true;
    }
    if (FAborted || WalkEnded())
        return true;
    ShowLive();
    return false;
}

bool TDiskThread::WalkEnded()
{
    if (!FEndWalk.load(std::memory_order_acquire))
        return false;
    // Asked only while entries are left: a walk that had found everything is not cut short.
    FWalkCut.store(true, std::memory_order_release);
    return true;
}

void TDiskThread::ShowLive()
{
    if (FLiveInterval.count() <= 0 || Terminated())
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - FLiveAt < FLiveInterval)
        return;
    const std::size_t wanted = std::min<std::size_t>(static_cast<std::size_t>(std::max(FShowCount, 0)) + 1, LiveBars);
    const TStaleRule stale = FixedStaleRule();
    SelectLeading(*FList, FMode, wanted, FLeadingSeen, FLeading, stale.Cutoff(stale.Now));
    FLeadingSeen = FList->RecordCount();
    if (!FLeading.empty()) {
        std::vector<TPendingBar> bars;
        bars.reserve(FLeading.size());
        for (std::uint32_t number : FLeading) {
            const TFileObject &record = FList->Appended(number);
            bars.push_back(
                TPendingBar { static_cast<int>(number), BarValue(record, FMode, FList->SizeKind()), BarLabel(record) });
        }
        const std::int64_t ageAt = FMode == TRankMode::Stale ? stale.Now : -1;
        Synchronize([this, &bars, ageAt] { LiveSync(bars, ageAt); });
    }
    // The interval counts from the end of the hand-over: a slow GUI thread gets its breath.
    FLiveAt = std::chrono::steady_clock::now();
}

void TDiskThread::LiveSync(const std::vector<TPendingBar> &bars, std::int64_t ageAt)
{
    if (Terminated())
        return;
    TSinkUpdate update(*FSink);
    FSink->Clear();
    FLiveShown = true;
    FSink->SetDateTime(ShowsDateTimes(FMode));
    FSink->SetAgeAt(ageAt);
    if (const auto range = LeadingAxisRange(*FList, FLeading, FMode))
        FSink->SetAxisRange(*range);
    for (const TPendingBar &bar : bars)
        FSink->AddBar(bar.Value, bar.Label, FList->Appended(static_cast<std::size_t>(bar.Index)));
}

void TDiskThread::ScanFolder(const std::string &dir)
{
    TWalkControl control;
    control.Stopped = [this] { return Terminated() || FStopEvent->Signalled() || WalkEnded(); };
    control.PollStop = [this] { return PollStop(); };
    control.FilesSoFar = &FFilesSoFar;
    control.CurrentFolder = &FCurrentFolder;
    control.Helpers = FHelperThreads;
    control.StartHelpers = std::min(FHelperThreads, FStartingHelpers);
    control.Exclude = FExclude;
    if (FSource)
        FSource(*FList, control);
    else
        WalkFolders(dir, *FList, control);
    FUnreadable = std::move(control.Unreadable);
    FFolderRoot = control.Root.empty() ? dir : control.Root;
    // The read-ahead buffers are gone: their memory goes back before the sort asks for more.
    if (FHelperThreads > 0)
        ReturnFreeMemory();
    FExcludedFolders = control.ExcludedFolders;
    FExcludedFiles = control.ExcludedFiles;
}

void TDiskThread::ClearSync()
{
    FShown.clear();
    FLiveShown = false;
    FSink->Clear();
}

namespace {

// The labels of records met folder by folder: the folder's part of a label is made once for each
// run of records found in the same folder. A name holding a separator (which no walk gives) is not
// trusted to leave the folder's part alone and gets its label made whole.
class TLabelRun
{
public:
    /// Appends the label of `record` to `text`.
    void Append(const TFileObject &record, std::string &text)
    {
        const char *name = record.NameData();
        if (*name == 0 || std::strpbrk(name, "/\\") != nullptr) {
            text += BarLabel(record);
            return;
        }
        const std::size_t length = std::strlen(name);
        if (record.PathData() != FPath) {
            const std::string label = BarLabel(record);
            text += label;
            // The clean-up leaves a plain name at the end as it is, so the rest is the folder's part.
            const bool plainEnd = label.size() > length && label.compare(label.size() - length, length, name) == 0;
            FPath = plainEnd ? record.PathData() : nullptr;
            if (plainEnd)
                FPrefix.assign(label, 0, label.size() - length);
            return;
        }
        text += FPrefix;
        text.append(name, length);
    }

private:
    const char *FPath = nullptr;
    std::string FPrefix;
};

} // namespace

void TDiskThread::PrepareBars(const std::vector<int> &shown, std::size_t from, std::size_t to, TBarBatch &batch) const
{
    batch.Bars.resize(to - from);
    // Labels take processor time only: one part per core, however large the read-ahead pool. A
    // label costs a few look-ups scattered over memory: with many, the cores make them in parallel.
    const unsigned cores = std::max(std::thread::hardware_concurrency(), 1u);
    std::vector<std::exception_ptr> errors(std::min<std::size_t>(cores, static_cast<std::size_t>(FHelperThreads) + 1));
    const std::size_t parts = to - from >= ParallelBars ? errors.size() : 1;
    batch.Texts.resize(parts);
    for (std::string &text : batch.Texts)
        text.clear();
    // A batch that is a good part of the list is made in the order the records were stored, not in
    // ranked order: memory is then read in sequence rather than at random, and a folder's records
    // lie side by side, so its text is cleaned once per run of them. `at`: a record's place in the
    // batch, by record number.
    constexpr std::uint32_t NotInBatch = UINT32_MAX;
    const bool stored = (to - from) * 16 >= FList->RecordCount();
    std::vector<std::uint32_t> at;
    if (stored) {
        at.assign(FList->RecordCount(), NotInBatch);
        for (std::size_t k = from; k < to; ++k)
            at[FList->Number(shown[k])] = static_cast<std::uint32_t>(k - from);
    }
    const auto fillStored = [&](std::size_t part) {
        std::string &text = batch.Texts[part];
        TLabelRun run;
        const std::size_t end = at.size() * (part + 1) / parts;
        for (std::size_t number = at.size() * part / parts; number < end; ++number) {
            const std::uint32_t place = at[number];
            if (place == NotInBatch)
                continue;
            const TFileObject &record = FList->Appended(number);
            const std::size_t offset = text.size();
            run.Append(record, text);
            batch.Bars[place] = { shown[from + place], BarValue(record, FMode, FList->SizeKind()),
                static_cast<std::uint32_t>(part), static_cast<std::uint32_t>(text.size() - offset), offset };
        }
    };
    const auto fillRanked = [&](std::size_t part) {
        std::string &text = batch.Texts[part];
        const std::size_t end = from + (to - from) * (part + 1) / parts;
        for (std::size_t k = from + (to - from) * part / parts; k < end; ++k) {
            // The records lie scattered in memory: a few ahead are fetched while this one is done.
            if (k + 16 < end)
                Prefetch(FList->Items(shown[k + 16]));
            if (k + 8 < end) {
                const TFileObject *ahead = FList->Items(shown[k + 8]);
                Prefetch(ahead->PathData());
                Prefetch(ahead->NameData());
            }
            const TFileObject &record = *FList->Items(shown[k]);
            const std::size_t offset = text.size();
            text += BarLabel(record);
            batch.Bars[k - from] = { shown[k], BarValue(record, FMode, FList->SizeKind()),
                static_cast<std::uint32_t>(part), static_cast<std::uint32_t>(text.size() - offset), offset };
        }
    };
    const auto fill = [&](std::size_t part) {
        try {
            if (stored)
                fillStored(part);
            else
                fillRanked(part);
        } catch (...) {
            errors[part] = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    try {
        for (std::size_t part = 1; part < parts; ++part)
            helpers.emplace_back(fill, part);
    } catch (...) {
        for (auto &helper : helpers)
            helper.join();
        throw;
    }
    fill(0);
    for (auto &helper : helpers)
        helper.join();
    for (const auto &error : errors)
        if (error)
            std::rethrow_exception(error);
}

void TDiskThread::AddBarsSync(const TBarBatch &batch)
{
    TSinkUpdate update(*FSink);
    if (FLiveShown) { // the walk's last live bars give way to the fill
        FSink->Clear();
        FLiveShown = false;
    }
    FSink->SetDateTime(ShowsDateTimes(FMode));
    FSink->SetAgeAt(FAgeAt);
    const auto &bars = batch.Bars;
    // The growing range needs the first bar only: the one shown before, or this batch's first.
    std::vector<int> first;
    if (!FShown.empty())
        first.push_back(FShown.front());
    else if (!bars.empty())
        first.push_back(bars.front().Index);
    if (const auto range = AxisRangeFor(*FList, first, FMode, TAxisFit::Growing))
        FSink->SetAxisRange(*range);
    std::string label;
    for (std::size_t k = 0; k < bars.size(); ++k) {
        if (Terminated() || FAborted)
            break; // stopped by the GUI thread in the middle of the batch
        if (k + 8 < bars.size())
            Prefetch(FList->Items(bars[k + 8].Index));
        const TBarBatch::TBar &bar = bars[k];
        FShown.push_back(bar.Index);
        label.assign(batch.Label(bar));
        FSink->AddBar(bar.Value, label, *FList->Items(bar.Index));
    }
}

void TDiskThread::DoneSync()
{
    if (FLiveShown) { // no fill replaced them: a sink shows only what a fill gives
        TSinkUpdate update(*FSink);
        FSink->Clear();
        FLiveShown = false;
    }
    if (FOnDone)
        FOnDone(this);
}

void TDiskThread::SortOwed()
{
    if (!FSortOwed)
        return;
    FList->Sort();
    FSortOwed = false;
}

void TDiskThread::Rerank(int showCount, TRankMode mode)
{
    Rerank(showCount, mode, FList->SizeKind());
}

void TDiskThread::Rerank(int showCount, TRankMode mode, TSizeKind kind)
{
    TSinkUpdate update(*FSink);
    ClearSync();
    // The quicksort does not keep equal keys in place: a stopped run's list must get the sort it
    // missed, in the order the walk ranked by, before the re-rank sorts again, or ties would stand
    // differently from a run that was not stopped.
    SortOwed();
    FMode = mode;
    FShowCount = showCount;
    FList->SetSortMode(SortModeFor(mode), kind);
    FList->Sort();
    FSink->SetDateTime(ShowsDateTimes(mode));
    const TStaleRule stale = FixedStaleRule();
    FAgeAt = mode == TRankMode::Stale ? stale.Now : -1;
    FSink->SetAgeAt(FAgeAt);
    FShown = SelectShown(*FList, mode, showCount, stale, FFilter);
    for (int index : FShown) {
        const TFileObject &r = *FList->Items(index);
        FSink->AddBar(BarValue(r, mode, kind), BarLabel(r), r);
    }
    FSink->SetAxisRange(*AxisRangeFor(*FList, FShown, mode, TAxisFit::Fixed));
    FShare = ShareOfShown();
    FSink->SetShare(FShare);
}

TStaleRule TDiskThread::FixedStaleRule() const
{
    TStaleRule rule = FStale;
    rule.Now = rule.Present();
    return rule;
}

TShare TDiskThread::ShareOfShown() const
{
    const TSizeKind kind = FList->SizeKind();
    if (kind == TSizeKind::OnDisk && FWholeVolume && FVolumeKnown)
        return ShareOf(*FList, FShown, FVolume.InUse, TShareBase::InUseOnDrive, FList->Count(), FVolume.InUse);
    std::int64_t total = 0;
    if (static_cast<std::size_t>(FList->Count()) == FList->RecordCount()) {
        // After a sort every record is ranked, so none was deleted: the same sum, read in the order
        // the records lie in memory.
        for (std::size_t i = 0; i < FList->RecordCount(); ++i)
            total += FList->Appended(i).SizeOf(kind);
    } else {
        for (int k = 0; k < FList->Count(); ++k)
            total += FList->Items(k)->SizeOf(kind);
    }
    const TShareBase base = kind == TSizeKind::OnDisk ? TShareBase::DiskOfFolder
        : FWholeVolume                                ? TShareBase::LengthOfDrive
                                                      : TShareBase::LengthOfFolder;
    return ShareOf(*FList, FShown, total, base, FList->Count(), FWholeVolume && FVolumeKnown ? FVolume.InUse : -1);
}

const TFileObject *TDiskThread::ShownRecord(int pointIndex) const
{
    if (pointIndex < 0 || pointIndex >= static_cast<int>(FShown.size()))
        return nullptr;
    const int index = FShown[static_cast<size_t>(pointIndex)];
    return index >= 0 && index < FList->Count() ? FList->Items(index) : nullptr;
}
