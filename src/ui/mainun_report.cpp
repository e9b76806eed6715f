// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's report handlers: "Print" prepares the report of the active tab (or of all tabs,
// behind a summary page) and shows it in the preview; the before-print and get-value events fill it
// with that tab's chart and drive text.
#include "ui/mainun.h"

#include <QMessageBox>
#include <QPainter>

#include "chartview/Chartformun.h"
#include "chartview/FolderView.h"
#include "report/DriveReport.h"
#include "scan/diskthreadun.h"
#include "toolkit/Chart.h"
#include "toolkit/TreemapView.h"

namespace {

/// The chart's size on screen; a chart never laid out (no real size yet) is taken at its preferred
/// size so the picture is never degenerate.
QSize ChartSize(const TChart &chart)
{
    const QSize size = chart.size();
    return size.width() < 50 || size.height() < 50 ? chart.sizeHint() : size;
}

/// The finished worker of the drive `drive`, or nullptr.
const TDiskThread *FinishedWorker(const TVorlantMainform &form, const std::string &drive)
{
    for (int i = 0; i < form.PickedCount(); ++i)
        if (const TDiskThread *worker = form.Worker(i); worker && worker->Drive() == drive && !worker->Running())
            return worker;
    return nullptr;
}

/// Restores "the active tab" as the report's tab on every way out of printing all tabs.
class TReportTabScope
{
public:
    explicit TReportTabScope(int &tab)
        : FTab(tab)
    {
    }
    ~TReportTabScope() { FTab = -1; }
    TReportTabScope(const TReportTabScope &) = delete;
    TReportTabScope &operator=(const TReportTabScope &) = delete;

private:
    int &FTab;
};

} // namespace

void TVorlantMainform::btnprintClick()
{
    // Before the first scan and after a cancelled selection there is no tab, so no chart to print.
    if (!ActiveChartform()) {
        QMessageBox::information(this, tr("Print"), tr("There is no drive chart to print yet. Scan a drive first."));
        return;
    }
    PrepareReportTab(ReportTab());
    if (frxReport1.PrepareReport(true) && AppendTreemapPage(ReportTab()))
        frxReport1.ShowPreparedReport(this);
}

void TVorlantMainform::btnprintAllClick()
{
    if (Page95Control1->count() < 2) {
        btnprintClick(); // one tab (or none): the same report
        return;
    }
    TReportTabScope scope(FReportTab);
    std::vector<TDriveSummary> summaries;
    for (int i = 0; i < Page95Control1->count(); ++i) {
        FReportTab = i;
        PrepareReportTab(i);
        if (!frxReport1.PrepareReport(i == 0) || !AppendTreemapPage(i))
            return;
        TDriveSummary &summary = summaries.emplace_back(TDriveSummary { TabDrive(i), false, {}, {} });
        if (const TDiskThread *worker = FinishedWorker(*this, summary.Drive)) {
            summary.SpaceKnown = worker->VolumeKnown();
            summary.Space = worker->Volume();
            summary.Share = worker->Share();
        }
    }
    try {
        frxReport1.InsertPreparedPage(0, DriveSummaryPage(summaries));
    } catch (const std::exception &e) {
        QMessageBox::critical(this, tr("Print"), QString::fromUtf8(e.what()));
        return;
    }
    frxReport1.ShowPreparedReport(this);
}

int TVorlantMainform::ReportTab() const
{
    return FReportTab >= 0 ? FReportTab : Page95Control1->currentIndex();
}

void TVorlantMainform::PrepareReportTab(int index)
{
    if (frxReport1.Page().Objects().empty()) {
        BuildDriveReport(frxReport1);
        frxReport1.SetOnBeforePrint([this](TReportObject *sender) { frxReport1BeforePrint(sender); });
        frxReport1.SetOnGetValue(
            [this](const QString &varName, QVariant &value) { frxReport1GetValue(varName, value); });
    }
    const TDiskThread *worker = FinishedWorker(*this, TabDrive(index));
    SetDriveReportUnreadable(frxReport1, worker ? worker->UnreadableFolders() : 0);
    const TChartform *view = TabChartform(index);
    SetDriveReportShare(frxReport1, view ? view->ShareText() : std::string());
}

bool TVorlantMainform::AppendTreemapPage(int index)
{
    const TChartform *view = TabChartform(index);
    if (!PrintTreemapAction->isChecked() || !view || !view->FolderPanel->Tree())
        return true;
    const TFolderPanel &panel = *view->FolderPanel;
    try {
        const auto root = static_cast<TFolderIndex>(panel.Treemap->Root());
        frxReport1.InsertPreparedPage(frxReport1.PreparedPages().size(),
            DriveTreemapPage(panel.Tree()->Path(root), panel.PrintTreemap(QSize(1600, 930))));
    } catch (const std::exception &e) {
        QMessageBox::critical(this, tr("Print"), QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void TVorlantMainform::frxReport1BeforePrint(TReportObject *)
{
    TChartform *view = TabChartform(ReportTab());
    if (!view)
        throw std::runtime_error(FromQString(tr("There is no drive chart to print.")));
    const TChart *chart = view->Chart1;
    DriveReportBeforePrint(
        frxReport1, TabDrive(ReportTab()),
        [chart](QPainter &painter, const QRect &target) { chart->PaintTo(painter, target); }, ChartSize(*chart));
}

void TVorlantMainform::frxReport1GetValue(const QString &varName, QVariant &value)
{
    DriveReportGetValue(varName, value, TabDrive(ReportTab()));
}
