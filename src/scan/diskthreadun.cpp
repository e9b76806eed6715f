// SPDX-License-Identifier: GPL-3.0-or-later
#include "diskthreadun.h"

#include "diskthreadun_walk.h"
#include "filefunction.h"

#include <algorithm>
#include <exception>
#include <thread>

TDiskThread::TDiskThread(const std::string &drive, TBarSink *sink, int showCount, TRankMode mode, TNotifyEvent onDone)
    : FStopEvent(std::make_unique<TEvent>())
    , FSink(sink)
    , FOnDone(std::move(onDone))
    , FDrive(drive)
    , FList(std::make_unique<TFilesList>())
    , FShowCount(showCount)
    , FMode(mode)
    , FHelperThreads(static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u)) - 1)
{
    FList->SetSortMode(SortModeFor(mode));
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
        ScanFolder(FDrive);
        // Stop raises the event's flag before Terminated: a walk that ended on the flag between the
        // two must not start the fill either.
        if (FStopEvent->Signalled())
            FAborted = true;
        // A stopped run adds no bar, so it skips the ranking and ends at once; Rerank ranks later.
        if (!Terminated() && !FAborted) {
            FList->Sort();
            for (int index : SelectShown(*FList, FMode, FShowCount)) {
                if (Terminated() || FAborted)
                    break;
                FIndex = index;
                Synchronize([this] { AddPointSync(); });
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
        std::vector<TObject *> objects{FStopEvent.get()};
        if (WaitForAny(objects, 0) == WaitObject0)
            FAborted = true;
    }
    return FAborted;
}

void TDiskThread::ScanFolder(const std::string &dir)
{
    TWalkControl control;
    control.Stopped = [this] { return Terminated() || FStopEvent->Signalled(); };
    control.PollStop = [this] { return PollStop(); };
    control.FilesSoFar = &FFilesSoFar;
    control.CurrentFolder = &FCurrentFolder;
    control.UnreadableFolders = &FUnreadableFolders;
    control.Helpers = FHelperThreads;
    WalkFolders(dir, *FList, control);
}

void TDiskThread::ClearSync()
{
    FShown.clear();
    FSink->Clear();
}

void TDiskThread::AddPointSync()
{
    FCurrent = FList->Items(FIndex);
    FSink->SetDateTime(ShowsDateTimes(FMode));
    if (const auto range = AxisRangeFor(*FList, FShown, FMode, TAxisFit::Growing))
        FSink->SetAxisRange(*range);
    FShown.push_back(FIndex);
    FSink->AddBar(BarValue(*FCurrent, FMode), BarLabel(*FCurrent), *FCurrent);
}

void TDiskThread::DoneSync()
{
    if (FOnDone)
        FOnDone(this);
}

void TDiskThread::Rerank(int showCount, TRankMode mode)
{
    ClearSync();
    FMode = mode;
    FShowCount = showCount;
    FList->SetSortMode(SortModeFor(mode));
    FList->Sort();
    FSink->SetDateTime(ShowsDateTimes(mode));
    FShown = SelectShown(*FList, mode, showCount);
    for (int index : FShown) {
        const TFileObject &r = *FList->Items(index);
        FSink->AddBar(BarValue(r, mode), BarLabel(r), r);
    }
    FSink->SetAxisRange(*AxisRangeFor(*FList, FShown, mode, TAxisFit::Fixed));
}

const TFileObject *TDiskThread::ShownRecord(int pointIndex) const
{
    if (pointIndex < 0 || pointIndex >= static_cast<int>(FShown.size()))
        return nullptr;
    const int index = FShown[static_cast<size_t>(pointIndex)];
    return index >= 0 && index < FList->Count() ? FList->Items(index) : nullptr;
}
