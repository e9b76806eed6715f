// SPDX-License-Identifier: GPL-3.0-or-later
// mainun_history: the main window's side of the scan history: recording finished scans ("Keep
// history", section "Options", idents "History" and "KeepScans") and the "What grew" view.
#include "ui/mainun.h"

#include <QAction>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>

#include "chartview/Chartformun.h"
#include "history/Changes.h"
#include "history/ScanHistory.h"
#include "platform/os/DisplayText.h"
#include "platform/os/NumberText.h"
#include "platform/os/Translate.h"
#include "scan/diskthreadun.h"
#include "toolkit/BarItems.h"
#include "toolkit/QtApplication.h"
#include "winstate/WinRstor.h"

#include <ctime>
#include <limits>
#include <string>
#include <vector>

/// A finished scan's folder totals and, when the drive was recorded before, the previous ones.
struct TDriveChanges
{
    // Set only when the store held an earlier scan of the drive; while false, Before stays empty
    // and ShowGrowth reports that there is nothing to compare.
    bool Compared = false;
    TFolderTotals Before, After;
};

/// What recording a scan on its worker's thread leaves for the GUI thread.
struct TRecordedScan
{
    // Changes is also left null when building the scan record throws, while Warnings still carries
    // the error to the GUI thread.
    std::shared_ptr<TDriveChanges> Changes; // null when the scan did not end by itself
    std::vector<std::string> Warnings;
};

// The action starts checked, so history is on until LoadHistorySetting reads the stored choice;
// each toggle writes "1" or "0" to Options/History at once.
void TVorlantMainform::CreateHistoryAction()
{
    HistoryAction = dxBarManager1->addAction(tr("Keep history"));
    HistoryAction->setObjectName(QStringLiteral("HistoryAction"));
    HistoryAction->setCheckable(true);
    HistoryAction->setChecked(true);
    HistoryAction->setToolTip(tr("Remember every finished scan, so that \"What grew\" can compare"));
    // An icon alone: the toolbar keeps room for "Exit" at the window's first size, in every language.
    // The text stays the button's accessible name.
    HistoryAction->setIcon(DesktopIcon(QStringLiteral("document-open-recent"), QStyle::SP_FileDialogDetailedView));
    // The style is set only when the toolbar's widget for the action is a tool button.
    if (auto *button = qobject_cast<QToolButton *>(dxBarManager1->widgetForAction(HistoryAction)))
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    QObject::connect(HistoryAction, &QAction::toggled, this, [this](bool on) {
        if (wr)
            wr->WriteString("Options", "History", on ? "1" : "0");
    });
}

void TVorlantMainform::LoadHistorySetting()
{
    if (!wr)
        return;
    // Without the blocker, setChecked would emit toggled and write the value it just read back to
    // the settings.
    const QSignalBlocker quiet(HistoryAction); // reading is no change to write back
    // Any value but "0", a missing key included (default "1"), turns history on.
    HistoryAction->setChecked(wr->ReadString("Options", "History", "1") != "0");
}

bool TVorlantMainform::HistoryEnabled() const
{
    return HistoryAction->isChecked();
}

void TVorlantMainform::WarnHistory(const std::string &message)
{
    // Only the latest message is kept, since each call replaces the field and the status bar text.
    FHistoryWarning = message;
    statusBar()->showMessage(tr("Scan history: %1").arg(ToQString(message)));
}

// Must run before the worker's scan ends, as it installs the after-scan callback; the slot is
// shared between that callback on the worker's thread and picked.Recorded, which TakeRecording
// reads later.
void TVorlantMainform::PrepareRecording(TPicked &picked)
{
    auto slot = std::make_shared<TRecordedScan>();
    picked.Recorded = slot;
    int keep = THistoryStore::DefaultKeepScans;
    // A missing, non-numeric or below-1 value falls back to the default; "0", for example, gives
    // DefaultKeepScans.
    if (!wr || !TryReadInteger(wr->ReadString("Options", "KeepScans", ""), keep) || keep < 1)
        keep = THistoryStore::DefaultKeepScans;
    const bool record = HistoryEnabled();
    const std::string notRecorded = FromQString(tr("%1; this scan is not recorded"));
    TDiskThread *worker = picked.Worker.get();
    // The callback copies every setting it needs, so it reads nothing of the window from the
    // worker's thread.
    worker->SetAfterScan([slot, worker, drive = picked.Drive, started = picked.Started, record, keep, notRecorded,
                             file = DefaultHistoryFile()] {
        auto changes = std::make_shared<TDriveChanges>();
        TScanRecord scan;
        try {
            scan = MakeScanRecord(drive, worker->List(), worker->Folders(), started,
                static_cast<std::int64_t>(std::time(nullptr)), worker->UnreadableFolders());
        } catch (const std::exception &e) { // out of memory: nothing to compare or record
            slot->Warnings.push_back(e.what());
            return;
        }
        try {
            THistoryStore store(file);
            if (!store.Notice().empty())
                slot->Warnings.push_back(store.Notice());
            // The latest earlier scan of the drive is looked up before this one is recorded, so
            // the comparison is against the previous scan.
            if (const auto previous = store.ScanBefore(drive, std::numeric_limits<std::int64_t>::max())) {
                changes->Before = store.Folders(previous->Id);
                changes->Compared = true;
            }
            if (record)
                store.Record(scan, keep);
        } catch (const std::exception &e) {
            // With recording on, the error is wrapped in the "not recorded" text; when the store
            // was only read, the bare error is shown.
            slot->Warnings.push_back(record ? FormatText(notRecorded, { e.what() }) : std::string(e.what()));
        }
        // This still runs after a store failure, so Changes is set with Compared left false and
        // ShowGrowth says there is no earlier scan.
        changes->After = std::move(scan.Folders);
        slot->Changes = std::move(changes);
    });
}

// Runs on the GUI thread once the scan is over; resetting Recorded makes a second call do nothing.
void TVorlantMainform::TakeRecording(TPicked &picked)
{
    if (!picked.Recorded)
        return;
    // Each warning replaces the one before it in the status bar, so only the last stays visible.
    for (const std::string &warning : picked.Recorded->Warnings)
        WarnHistory(warning);
    picked.Changes = picked.Recorded->Changes;
    picked.Recorded.reset();
}

void TVorlantMainform::RerankPicked(TPicked &picked, int showCount, TRankMode mode)
{
    if (mode != TRankMode::Duplicates)
        EndDuplicateSearch(picked); // a re-rank sorts the list the search reads
    if (mode == TRankMode::Grew) {
        ShowGrowth(picked, showCount);
        return;
    }
    if (mode == TRankMode::Duplicates) {
        ShowDuplicates(picked, showCount);
        return;
    }
    // The stale rule is set on every re-rank, so a changed StaleDays takes effect without a new
    // scan.
    picked.Worker->SetStaleRule(TStaleRule { StaleDays() });
    picked.Worker->Rerank(showCount, mode, SizeKindShown());
    if (TChartform *view = TabChartform(TabOf(picked.Drive)))
        view->SetFolderTree(&picked.Worker->Folders(), SizeKindShown());
}

void TVorlantMainform::ShowGrowth(TPicked &picked, int showCount)
{
    TChartform *view = TabChartform(TabOf(picked.Drive));
    if (!view)
        return;
    // Changes is null when TakeRecording has not yet taken a result or the recording left none.
    if (!picked.Changes) {
        view->ShowFolderBars({}, FromQString(tr("Only a finished scan can be compared with an earlier one")));
        return;
    }
    if (!picked.Changes->Compared) {
        view->ShowFolderBars({},
            FromQString(
                tr("No earlier scan of %1: nothing to compare with yet").arg(ToQString(DisplayName(picked.Drive)))));
        return;
    }
    std::vector<TChartform::TFolderBar> bars;
    // Each bar's value is the folder's size change, so a shrinking folder gives a negative bar.
    for (const TFolderGrowth &g : RankGrowth(picked.Changes->Before, picked.Changes->After, SizeKindShown(), showCount))
        bars.push_back(
            { static_cast<double>(g.Delta()), GrowthLegend(picked.Drive, g), FolderPath(picked.Drive, g.Path) });
    // An empty note is passed when there are bars, so no message shows over the chart.
    view->ShowFolderBars(
        bars, bars.empty() ? FromQString(tr("Nothing changed since the previous scan")) : std::string());
}
