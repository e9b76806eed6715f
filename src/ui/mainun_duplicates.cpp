// SPDX-License-Identifier: GPL-3.0-or-later
// mainun_duplicates: the main window's "Duplicates" ranking: the search for identical files run off the
// GUI thread after a drive's scan, its progress and cancel in the status window, and its groups in the chart.
#include "ui/mainun.h"

#include <QLabel>
#include <QTabBar>

#include <atomic>
#include <chrono>
#include <thread>

#include "chartview/Chartformun.h"
#include "dupes/Duplicates.h"
#include "history/ScanHistory.h"
#include "platform/os/DisplayText.h"
#include "platform/os/NumberText.h"
#include "scan/diskthreadun.h"
#include "scan/filefunction.h"
#include "scanfile/ScanFileReader.h"
#include "toolkit/QtApplication.h"
#include "ui/infoun.h"
#include "winstate/WinRstor.h"

/// One drive's search for duplicates on a thread of its own. The thread never waits for the GUI
/// thread (the window polls its figures), so the destructor may stop it and join it right away.
struct TDuplicateRun
{
    std::atomic<bool> Stop { false };
    std::atomic<bool> Finished { false };
    std::atomic<std::uint64_t> Done { 0 }, Total { 0 };
    std::chrono::steady_clock::time_point Started = std::chrono::steady_clock::now();
    TDuplicateResult Result; // written by the thread before Finished
    std::string Error;
    std::thread Thread;

    TDuplicateRun() = default;
    TDuplicateRun(const TDuplicateRun &) = delete;
    TDuplicateRun &operator=(const TDuplicateRun &) = delete;
    ~TDuplicateRun()
    {
        Stop = true;
        if (Thread.joinable())
            Thread.join();
    }
};

namespace {

// How long a search runs before the status window with "Abbruch" shows.
constexpr std::chrono::milliseconds StatusWindowAfter { 500 };

} // namespace

std::int64_t TVorlantMainform::DuplicateMinSize() const
{
    std::int64_t bytes = DefaultDuplicateMinSize;
    if (!wr || !ParseSizeText(wr->ReadString("Options", "MinSize", ""), bytes))
        bytes = DefaultDuplicateMinSize;
    return bytes;
}

void TVorlantMainform::ShowDuplicates(TPicked &picked, int showCount)
{
    TChartform *view = TabChartform(TabOf(picked.Drive));
    if (!view)
        return;
    const TShare whole = picked.Worker->Share();
    if (picked.Saved && !(picked.SavedHere && *picked.SavedHere)) {
        view->ShowCopyGroups({}, showCount, whole,
            FromQString(tr("This scan was made on another machine: finding duplicates needs its files")));
        return;
    }
    if (picked.Saved && !picked.Saved->HasDates) {
        view->ShowCopyGroups({}, showCount, whole,
            FromQString(tr("This scan has no dates: finding duplicates could not tell a file changed since")));
        return;
    }
    if (picked.Duplicates) {
        view->ShowCopyGroups(picked.Duplicates->Groups, showCount, whole, FromQString(DuplicatesNote()));
        return;
    }
    view->ShowCopyGroups({}, showCount, whole, FromQString(tr("Looking for duplicates ...")));
    if (picked.Search)
        return; // already searching: its groups come when it ends
    auto run = std::make_shared<TDuplicateRun>();
    TDuplicateOptions options;
    options.MinSize = DuplicateMinSize();
    // [Options] Threads forces the number of readers like the walk's pool (1: one file after the
    // other, for a spinning disk); without it the search picks its own.
    int threads = 0;
    if (wr && TryReadInteger(wr->ReadString("Options", "Threads", ""), threads) && threads >= 0)
        options.Readers = std::clamp(threads, 1, MaxReaders);
    TDuplicateRun *r = run.get();
    options.OnProgress = [r](std::uint64_t done, std::uint64_t total) {
        r->Total = total;
        r->Done = done;
    };
    options.Stopped = [r] { return r->Stop.load(); };
    const bool useCache = HistoryEnabled();
    const std::string historyFile = DefaultHistoryFile();
    // The list stays as it is while the search runs: every re-rank of this drive ends the search first.
    const TFilesList *list = &picked.Worker->List();
    run->Thread = std::thread([r, options, useCache, historyFile, list]() mutable {
        try {
            // The cache's store belongs to this thread: the window's own store stays on the GUI thread.
            std::unique_ptr<THistoryStore> store;
            std::unique_ptr<THistoryHashCache> cache;
            if (useCache) {
                try {
                    store = std::make_unique<THistoryStore>(historyFile);
                    cache = std::make_unique<THistoryHashCache>(*store);
                    options.Cache = cache.get();
                } catch (const std::exception &) {
                    // No cache: the search reads every candidate, nothing is lost but time.
                }
            }
            r->Result = FindDuplicates(*list, options);
        } catch (const std::exception &e) {
            r->Error = e.what();
        }
        r->Finished = true;
    });
    picked.Search = std::move(run);
    if (!FDuplicateTimer) {
        FDuplicateTimer = new QTimer(this);
        FDuplicateTimer->setObjectName(QStringLiteral("duplicateTimer"));
        FDuplicateTimer->setInterval(DuplicatePollMs);
        QObject::connect(FDuplicateTimer, &QTimer::timeout, this, &TVorlantMainform::PollDuplicates);
    }
    FDuplicateTimer->start();
}

QString TVorlantMainform::DuplicatesNote() const
{
    return tr("No identical files of %1 or more").arg(ToQString(FormatFileSize(DuplicateMinSize())));
}

void TVorlantMainform::PollDuplicates()
{
    std::uint64_t done = 0, total = 0;
    bool searching = false, stopping = true, lasting = false;
    for (auto &p : FPickedDrives) {
        if (!p.Search)
            continue;
        TChartform *view = TabChartform(TabOf(p.Drive));
        if (!p.Search->Finished) {
            searching = true;
            stopping = stopping && p.Search->Stop;
            lasting = lasting || std::chrono::steady_clock::now() - p.Search->Started >= StatusWindowAfter;
            done += p.Search->Done;
            total += p.Search->Total;
            if (view)
                view->SetScanStatus(
                    FromQString(tr("Looking for duplicates in %1:\n%2")
                                    .arg(ToQString(DisplayName(p.Drive)),
                                        ToQString(DuplicateProgressText(p.Search->Done, p.Search->Total)))));
            continue;
        }
        const std::shared_ptr<TDuplicateRun> run = std::move(p.Search);
        run->Thread.join();
        if (!view)
            continue;
        if (!run->Error.empty()) {
            view->SetScanStatus(FromQString(tr("The search for duplicates failed: %1").arg(ToQString(run->Error))));
        } else if (run->Result.Cancelled) {
            view->SetScanStatus(FromQString(tr("The search for duplicates was stopped; pick the ranking again to "
                                               "search anew")));
        } else {
            p.Duplicates = std::make_shared<TDuplicateResult>(std::move(run->Result));
            int showCount = 20; // the design's count, while the box holds none
            try {
                showCount = FilesCount();
            } catch (const EConvertInt &) {
            }
            ShowDuplicates(p, showCount);
            if (const std::uint64_t left = p.Duplicates->Changed + p.Duplicates->Unreadable; left > 0) {
                const int index = TabOf(p.Drive);
                MarkTab(index, false,
                    Page95Control1->tabBar()->tabToolTip(index) + QStringLiteral("\n")
                        + tr("%1 files were left out of the duplicates: changed since the scan or unreadable")
                              .arg(ToQString(FormatCount(static_cast<std::int64_t>(left)))));
            }
        }
    }
    if (!searching) {
        FDuplicateTimer->stop();
        if (FDoneCount >= PickedCount())
            FreeInfoform();
        return;
    }
    // The status window belongs to the scans while they run; after "Abbruch" it stays closed; and
    // a search over in a moment shows its progress in the chart alone.
    if (FDoneCount < PickedCount() || stopping || !lasting)
        return;
    TInfoform *info = GetInfoform();
    const QString text = tr("Looking for duplicates. %1").arg(ToQString(DuplicateProgressText(done, total)));
    if (!info->isVisible()) {
        info->SetOnStop([this](TObject *) { StopDuplicates(); });
        info->ShowInfo(FromQString(text));
        const QRect frame = info->frameGeometry();
        info->move(info->pos() + frameGeometry().center() - frame.center());
    } else {
        info->inftext->setText(text);
    }
}

void TVorlantMainform::StopDuplicates()
{
    for (auto &p : FPickedDrives)
        if (p.Search)
            p.Search->Stop = true;
}

bool TVorlantMainform::DuplicatesSearching() const
{
    return std::any_of(
        FPickedDrives.begin(), FPickedDrives.end(), [](const TPicked &p) { return p.Search != nullptr; });
}

void TVorlantMainform::EndDuplicateSearch(TPicked &picked)
{
    picked.Search.reset(); // stops and joins: the search never waits for this thread
}

void TVorlantMainform::ForgetTrashed(const std::string &path)
{
    for (auto &p : FPickedDrives) {
        if (!p.Duplicates)
            continue;
        for (TDuplicateGroup &g : p.Duplicates->Groups)
            std::erase_if(g.Copies, [&](const TDuplicateCopy &c) { return c.Path == path; });
        std::erase_if(p.Duplicates->Groups, [](const TDuplicateGroup &g) { return g.Copies.size() < 2; });
    }
}
