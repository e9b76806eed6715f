// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainun.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QIntValidator>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "chartview/Chartformun.h"
#include "history/ScanHistory.h"
#include "platform/forms/FormDescription.h"
#include "platform/os/DisplayText.h"
#include "platform/os/NumberText.h"
#include "project/MainformDescription.h"
#include "scan/diskthreadun.h"
#include "scan/filefunction.h"
#include "scanfile/ScanFileReader.h"
#include "toolkit/FormPanel.h"
#include "toolkit/QtApplication.h"
#include "ui/infoun.h"
#include "ui/listauswahlun.h"
#include "winstate/WinRstor.h"

namespace {

constexpr int DriveFixed = 3;
constexpr int DataDrive = Qt::UserRole; // tab data: the drive text as given

// Whether the file at `path` (a label: a cleaned full path) lies inside the scanned `drive`.
bool ScannedIn(const std::string &path, const std::string &drive)
{
    const std::string root = NormalizePath(drive);
    if (root.empty() || path.size() <= root.size() || path.compare(0, root.size(), root) != 0)
        return false;
    return root.back() == '/' || root.back() == '\\' || path[root.size()] == PathDelim;
}

// Restores the normal cursor on every way out of a re-rank.
class TWaitCursor
{
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

// The ranking that an item of the "Show: " box names; the box lists the modes in this order.
TRankMode RankModeOfShowItem(int itemIndex)
{
    switch (itemIndex) {
    case 1:
        return TRankMode::Oldest;
    case 2:
        return TRankMode::Newest;
    case 3:
        return TRankMode::Stale;
    case 4:
        return TRankMode::Grew;
    case 5:
        return TRankMode::Duplicates;
    default:
        return TRankMode::Greatest;
    }
}

// The tab hint's note on the folders a finished scan could not read (their files are missing from
// the chart), or nothing when it read them all.
QString UnreadableNote(const TDiskThread &worker)
{
    const TUnreadableFolders &folders = worker.Unreadable();
    if (folders.Count == 0)
        return {};
    const QString where = ToQString(folders.FirstPath) + QStringLiteral(": ") + ToQString(folders.FirstReason);
    if (folders.Count == 1)
        return TVorlantMainform::tr("\n1 folder could not be read: %1").arg(where);
    return TVorlantMainform::tr("\n%1 folders could not be read, the first: %2")
        .arg(QLocale().toString(static_cast<qulonglong>(folders.Count)), where);
}

// The tab hint's note on what exclude rules left out, or nothing.
QString ExcludedNote(const TDiskThread &worker)
{
    const std::uint64_t folders = worker.ExcludedFolders(), files = worker.ExcludedFiles();
    if (folders == 0 && files == 0)
        return {};
    QStringList parts;
    if (folders != 0)
        parts << (folders == 1 ? TVorlantMainform::tr("1 folder") : TVorlantMainform::tr("%1 folders").arg(folders));
    if (files != 0)
        parts << (files == 1 ? TVorlantMainform::tr("1 file") : TVorlantMainform::tr("%1 files").arg(files));
    return QStringLiteral("\n")
        + (parts.size() == 2 ? TVorlantMainform::tr("%1 and %2 excluded").arg(parts[0], parts[1])
                             : TVorlantMainform::tr("%1 excluded").arg(parts[0]));
}

// Where and when a saved scan was made: "server1, 2026-12-01 03:00" (local time), as far as it says.
std::string ScanOrigin(const TScanInfo &info)
{
    std::string text
        = info.Host.empty() ? FromQString(TVorlantMainform::tr("unknown machine")) : DisplayName(info.Host);
    if (info.HasTimestamp)
        text += ", "
            + QDateTime::fromSecsSinceEpoch(info.Timestamp).toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString();
    return text;
}

// The virtual key code of a key event, as the key-down filter sees keys.
std::uint16_t VirtualKey(const QKeyEvent *e)
{
    const int k = e->key();
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return static_cast<std::uint16_t>(keypad ? 96 + (k - Qt::Key_0) : 48 + (k - Qt::Key_0));
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return static_cast<std::uint16_t>(65 + (k - Qt::Key_A));
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Delete:
        return 46;
    default:
        return 0xFF; // any other key: outside the digits
    }
}

} // namespace

int StrToInt(const std::string &text)
{
    int value = 0;
    if (!TryReadInteger(text, value))
        throw EConvertInt(FromQString(TVorlantMainform::tr("'%1' ist kein gültiger Integerwert").arg(ToQString(text))));
    return value;
}

int FilesCountOf(const std::string &text)
{
    const int count = StrToInt(text);
    if (count < 0 || count > MaxFilesCount)
        throw EConvertInt(
            FromQString(TVorlantMainform::tr("'%1' is out of range: the files count is a whole number from 0 to %2")
                            .arg(ToQString(text), ToQString(FormatCount(MaxFilesCount)))));
    return count;
}

TVorlantMainform::TVorlantMainform(std::vector<std::string> offered)
    : FOffered(std::move(offered))
{
    SetName("VorlantMainform");
    setObjectName(QStringLiteral("VorlantMainform"));
    resize(914, 626);
    if (auto *screen = QGuiApplication::primaryScreen()) {
        // Without stored geometry (the first run) the design size must still fit the screen, frame
        // and title bar included: on a small screen, or a large scale factor, it shrinks. The
        // window manager's frame is not known before the window shows: leave room for a thick one.
        const QRect room = screen->availableGeometry();
        const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        const QSize decoration
            = QSize(frame, frame + style()->pixelMetric(QStyle::PM_TitleBarHeight)).expandedTo(QSize(16, 48));
        resize(size().boundedTo(room.size() - decoration));
        move(room.topLeft()
            + QPoint((room.width() - width() - decoration.width()) / 2,
                (room.height() - height() - decoration.height()) / 2));
    }

    dxBarManager1 = addToolBar(tr("Vorlant"));
    dxBarManager1->setObjectName(QStringLiteral("dxBarManager1"));
    dxBarManager1->setMovable(false);
    dxBarManager1->setFloatable(false);
    dxBarManager1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (auto *more = dxBarManager1->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(tr("More tools")); // the toolbar's overflow button
    brnreadNew = new TBarButton(this, "brnreadNew", dxBarManager1, tr("Read new"));
    brnreadNew->Action()->setIcon(DesktopIcon(QStringLiteral("view-refresh"), QStyle::SP_BrowserReload));
    btnprint = new TBarButton(this, "btnprint", dxBarManager1, tr("Print"), true);
    btnprint->Action()->setIcon(DesktopIcon(QStringLiteral("document-print"), QStyle::SP_FileIcon));
    dxBarEdit1 = new TBarEdit(this, "dxBarEdit1", dxBarManager1, tr("Files count:"), 100, true);
    dxBarEdit1->SetText("20");
    dxBarCombo1 = new TBarCombo(this, "dxBarCombo1", dxBarManager1, tr("Show: "), 100,
        { tr("Greatest files"), tr("Oldest files"), tr("Newest files"), tr("Stale files"), tr("What grew"),
            tr("Duplicates") });
    dxBarCombo1->SetItemIndex(0);
    dxBarEdit2 = new TBarEdit(this, "dxBarEdit2", dxBarManager1, tr("Older than (days):"), 50);
    dxBarEdit2->Action()->setVisible(false); // shown with "Stale files" only
    dxBarEdit2->SetText(std::to_string(DefaultStaleDays));
    dxBarEdit2->Editor()->setValidator(new QIntValidator(0, 1000000000, dxBarEdit2->Editor()));
    dxBarCombo2 = new TBarCombo(this, "dxBarCombo2", dxBarManager1, tr("Size: "), 80, { tr("Length"), tr("On disk") });
    dxBarCombo2->SetItemIndex(0);
    CreateHistoryAction();
    dxBarButton2 = new TBarButton(this, "dxBarButton2", dxBarManager1, tr("Exit"), true);
    dxBarButton2->Action()->setIcon(DesktopIcon(QStringLiteral("application-exit"), QStyle::SP_DialogCloseButton));
    dxBarGroup1 = new TBarGroup(
        this, "dxBarGroup1", { brnreadNew, dxBarEdit1, dxBarCombo1, dxBarEdit2, dxBarCombo2, btnprint });
    brnreadNew->SetEnabled(false);
    btnprint->SetEnabled(true);
    dxBarEdit1->SetEnabled(false);
    dxBarCombo1->SetEnabled(false);
    dxBarEdit2->SetEnabled(false);
    dxBarCombo2->SetEnabled(false);
    // "Print" prints the active tab; its menu offers all tabs as well.
    FPrintAllAction = new QAction(tr("All tabs"), this);
    FPrintAllAction->setObjectName(QStringLiteral("btnprintAll"));
    QObject::connect(FPrintAllAction, &QAction::triggered, this, [this] { btnprintAllClick(); });
    CreateSaveScanAction();
    auto *printMenu = new QMenu(this);
    printMenu->addAction(tr("Active tab"), this, [this] { btnprintClick(); });
    printMenu->addAction(FPrintAllAction);
    printMenu->addSeparator();
    printMenu->addAction(SaveScanAction);
    PrintTreemapAction = printMenu->addAction(tr("With the treemap"));
    PrintTreemapAction->setObjectName(QStringLiteral("btnprintTreemap"));
    PrintTreemapAction->setCheckable(true);
    if (auto *printButton = qobject_cast<QToolButton *>(dxBarManager1->widgetForAction(btnprint->Action()))) {
        printButton->setMenu(printMenu);
        printButton->setPopupMode(QToolButton::MenuButtonPopup);
    }

    brnreadNew->SetOnClick([this] { brnreadNewClick(); });
    btnprint->SetOnClick([this] { btnprintClick(); });
    dxBarButton2->SetOnClick([this] { dxBarButton2Click(); });
    dxBarCombo1->SetOnChange([this] { dxBarCombo1Change(); });
    dxBarCombo2->SetOnChange([this] { dxBarCombo2Change(); });
    dxBarEdit1->Editor()->installEventFilter(this);

    Page95Control1 = new QTabWidget(this);
    Page95Control1->setObjectName(QStringLiteral("Page95Control1"));
    Page95Control1->setElideMode(Qt::ElideMiddle);
    Page95Control1->setDocumentMode(true);
    QObject::connect(Page95Control1, &QTabWidget::currentChanged, this, [this] {
        EnableFinished();
        EnableSaveScan();
    });
    SetUpKeyboard();

    auto makeTimer = [this](const char *name, int ms, void (TVorlantMainform::*handler)()) {
        auto *t = new QTimer(this);
        t->setObjectName(QLatin1String(name));
        t->setInterval(ms);
        QObject::connect(t, &QTimer::timeout, this, handler);
        return t;
    };
    starttimer = makeTimer("starttimer", 300, &TVorlantMainform::starttimerTimer);
    Timer1 = makeTimer("Timer1", 200, &TVorlantMainform::Timer1Timer);
    resortTimer = makeTimer("resortTimer", 100, &TVorlantMainform::resortTimerTimer);
    FProgressTimer = makeTimer("progressTimer", 250, &TVorlantMainform::ShowProgress);
    QObject::connect(dxBarEdit2->Editor(), &QLineEdit::returnPressed, this, [this] { resortTimer->start(); });

    SetOnCreate([this](TObject *sender) { FormCreate(sender); });
    // The stored description: its components and their stored values; FinishCreate then runs
    // Loaded on each (the version component sets the title and the caption there).
    RegisterWinRestorer();
    RegisterProjectComponents();
    ReadFormDescription(*this, MainformDescription(), "VorlantMainform.vfd", false);
    Project1 = dynamic_cast<TProject *>(FindComponent("Project1"));
    ConnectStore();
    FinishCreate();
    LoadHistorySetting();
}

TVorlantMainform::~TVorlantMainform()
{
    FormDestroy();
}

void TVorlantMainform::FormCreate(TObject *)
{
    setCentralWidget(Page95Control1);
    FAllDrives.clear();
    FPickedDrives.clear();
    if (FOffered.empty())
        GetDrivesIfType(&FAllDrives, DriveFixed, true);
    else
        FAllDrives = FOffered;
    FFirstActivate = true;
}

bool TVorlantMainform::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    else if (e->type() == QEvent::Show && FFirstActivate)
        activateWindow(); // ask for it: a display without window manager never activates by itself
    return TQtForm<QMainWindow>::event(e);
}

void TVorlantMainform::FormActivate()
{
    if (!FFirstActivate)
        return;
    FFirstActivate = false;
    starttimer->start();
}

void TVorlantMainform::FormDestroy()
{
    // Waiting for the workers serves events: no deferred selection, scan start or re-rank may run
    // in a window that is going.
    for (QTimer *t : { starttimer, Timer1, resortTimer, FProgressTimer })
        t->stop();
    if (FDuplicateTimer)
        FDuplicateTimer->stop();
    ClearScans();
    FAllDrives.clear();
    FreeInfoform(); // never left behind for the end of the process, after the application is gone
}

void TVorlantMainform::starttimerTimer()
{
    starttimer->stop();
    if (!SelectDrives())
        brnreadNew->SetEnabled(true);
}

void TVorlantMainform::brnreadNewClick()
{
    if (!SelectDrives())
        brnreadNew->SetEnabled(true);
}

void TVorlantMainform::dxBarButton2Click()
{
    close();
}

void TVorlantMainform::dxBarCombo1Change()
{
    dxBarEdit2->Action()->setVisible(RankModeOfShowItem(dxBarCombo1->ItemIndex()) == TRankMode::Stale);
    resortTimer->start();
}

void TVorlantMainform::dxBarCombo2Change()
{
    resortTimer->start();
}

bool TVorlantMainform::SelectDrives()
{
    // The saved scans shown so far arrive ticked: "Read new" then reads their files again.
    std::vector<std::string> savedScans;
    for (const auto &p : FPickedDrives)
        if (p.Saved)
            savedScans.push_back(p.Drive);
    ClearScans();
    std::vector<std::string> exclusions = ExclusionPatterns();
    std::vector<TSelectionLine> lines = SelectionLines();
    for (const auto &file : savedScans) {
        auto line
            = std::find_if(lines.begin(), lines.end(), [&file](const TSelectionLine &l) { return l.Text == file; });
        if (line != lines.end())
            line->Ticked = true;
        else if (IsScanFilePath(file))
            lines.push_back({ file, true });
    }
    std::vector<std::string> picked = TListauswahldlg::SelectFolders(this, lines, &exclusions);
    if (picked.empty())
        return false;
    SetExclusionPatterns(exclusions);
    RememberFolders(picked);
    for (auto &drive : picked)
        FPickedDrives.push_back({ std::move(drive), nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr });
    Timer1->start();
    return true;
}

int TVorlantMainform::FilesCount() const
{
    return FilesCountOf(dxBarEdit1->Text());
}

QString TVorlantMainform::FilesCountHint()
{
    return tr("Files count: a whole number from 0 to %1 (digits only), then Enter")
        .arg(ToQString(FormatCount(MaxFilesCount)));
}

void TVorlantMainform::SetUpKeyboard()
{
    brnreadNew->Action()->setShortcut(QKeySequence(Qt::Key_F5));
    btnprint->Action()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    dxBarButton2->Action()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    for (TBarButton *b : { brnreadNew, btnprint, dxBarButton2 }) {
        QAction *a = b->Action();
        a->setToolTip(
            a->text() + QStringLiteral(" (") + a->shortcut().toString(QKeySequence::NativeText) + QLatin1Char(')'));
    }
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setObjectName(QStringLiteral("helpShortcut"));
    QObject::connect(help, &QShortcut::activated, this, &TVorlantMainform::ShowHelp);
    // Ctrl+Tab steps through the drive tabs from anywhere in the window, not only from the tabs.
    const auto step = [this](int by) {
        const int n = Page95Control1->count();
        if (n > 0)
            Page95Control1->setCurrentIndex((Page95Control1->currentIndex() + by + n) % n);
    };
    auto *next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    QObject::connect(next, &QShortcut::activated, this, [step] { step(1); });
    auto *previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this);
    QObject::connect(previous, &QShortcut::activated, this, [step] { step(-1); });

    // Tab order: the toolbar from left to right, then the tabs and the chart of the active one.
    std::vector<QWidget *> chain;
    for (TBarButton *b : { brnreadNew, btnprint }) {
        QWidget *w = dxBarManager1->widgetForAction(b->Action());
        w->setFocusPolicy(Qt::TabFocus); // a toolbar's buttons take no focus of their own
        chain.push_back(w);
    }
    chain.push_back(dxBarEdit1->Editor());
    chain.push_back(dxBarCombo1->Combo());
    chain.push_back(dxBarEdit2->Editor()); // skipped by Tab while hidden
    chain.push_back(dxBarCombo2->Combo());
    QWidget *history = dxBarManager1->widgetForAction(HistoryAction);
    history->setFocusPolicy(Qt::TabFocus);
    chain.push_back(history);
    QWidget *exit = dxBarManager1->widgetForAction(dxBarButton2->Action());
    exit->setFocusPolicy(Qt::TabFocus);
    chain.push_back(exit);
    chain.push_back(Page95Control1);
    for (size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void TVorlantMainform::ShowHelp()
{
    ShowHelpWindow(this, FHelpWindow);
}

void TVorlantMainform::EnableFinished()
{
    if (FPickedDrives.empty() || FDoneCount >= PickedCount())
        return; // the group's state stands: nothing runs
    bool anyDone = false;
    for (const auto &p : FPickedDrives)
        anyDone = anyDone || (p.Worker && !p.Worker->Running());
    for (TBarItem *item : std::initializer_list<TBarItem *> { dxBarEdit1, dxBarCombo1, dxBarCombo2 })
        item->SetEnabled(anyDone);
    const int active = Page95Control1->currentIndex();
    btnprint->SetEnabled(active >= 0 && !TabBusy(active));
}

int TVorlantMainform::StaleDays() const
{
    int days = 0;
    return TryReadInteger(dxBarEdit2->Text(), days) && days >= 0 ? days : DefaultStaleDays;
}

TSizeKind TVorlantMainform::SizeKindShown() const
{
    return dxBarCombo2->ItemIndex() == 1 ? TSizeKind::OnDisk : TSizeKind::Length;
}

void TVorlantMainform::Timer1Timer()
{
    Timer1->stop();
    int showCount = 0;
    try {
        showCount = FilesCount();
    } catch (const EConvertInt &) {
        // Nothing has started: give the user the toolbar to correct the count and read anew.
        FPickedDrives.clear();
        dxBarGroup1->SetEnabled(true);
        throw;
    }
    FDoneCount = 0;
    FRerankOwed = false;
    dxBarGroup1->SetEnabled(false);
    std::string accumulated;
    for (size_t i = 0; i < FPickedDrives.size(); ++i) {
        const std::string drive = FPickedDrives[i].Drive;
        auto *sheet = new QWidget;
        sheet->setObjectName(QStringLiteral("Tab95Sheet%1").arg(i + 1));
        QString caption = ToQString(drive);
        int index = Page95Control1->addTab(sheet, QString(caption).replace(QLatin1Char('&'), QLatin1String("&&")));
        Page95Control1->tabBar()->setTabData(index, QByteArray::fromStdString(drive));
        MarkTab(index, true, tr("%1: scanning").arg(caption));

        accumulated += drive;
        if (i + 1 < FPickedDrives.size())
            accumulated += ", ";
        TInfoform *info = GetInfoform();
        info->SetOnStop([this](TObject *) { StopScans(); });
        info->ShowInfo(FromQString(tr("Checking Drive %1. Please stay patient..").arg(ToQString(accumulated))));
        // Over the window it belongs to, wherever that is (ShowInfo may have changed its height).
        const QRect frame = info->frameGeometry();
        info->move(info->pos() + frameGeometry().center() - frame.center());

        auto *panel = new TFormPanel(sheet);
        panel->setObjectName(QStringLiteral("DCFormPanel%1").arg(i + 1));
        auto *layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(panel);
        FChartViews.push_back(std::make_unique<TChartform>());
        TChartform *view = FChartViews.back().get();
        panel->SetForm(view);
        view->show();
        view->Chart1->SetTitle(FromQString(tr("Drive %1").arg(ToQString(DisplayName(drive)))));
        view->SetScanStatus(FromQString(tr("Scanning %1 ...").arg(ToQString(DisplayName(drive)))));

        // A new scan always ranks by size, whatever "Show: " shows; by the size "Size: " shows.
        auto worker = std::make_unique<TDiskThread>(
            drive, view, showCount, TRankMode::Greatest, [this](TObject *sender) { ScanDone(sender); });
        TDiskThread *w = worker.get();
        w->SetSizeKind(SizeKindShown());
        w->SetStaleRule(TStaleRule { StaleDays() });
        w->SetLiveInterval(std::chrono::milliseconds(LiveRankingMs));
        w->SetHelperThreads(ReaderThreads());
        if (IsScanFilePath(drive)) {
            FPickedDrives[i].Saved = std::make_unique<TScanInfo>();
            TScanInfo *info = FPickedDrives[i].Saved.get();
            w->SetSource([drive, info](TFilesList &list, TWalkControl &control) {
                ReadScanFile(OpenScanFile(drive), list, *info, control);
            });
            // Another machine's files are not this machine's: nothing is opened or moved then.
            FPickedDrives[i].SavedHere = std::make_shared<bool>(false);
            view->SetFilesHere([here = FPickedDrives[i].SavedHere] { return *here; });
            // ... and of this machine's, only a file that is still as the scan recorded it.
            view->SetFileUnchanged([w, info](int point) {
                const TFileObject *record = w->Running() ? nullptr : w->ShownRecord(point);
                const std::int64_t stamp = record ? record->TimeStamp() : 0;
                return record
                    && FileAsScanned(IncludeTrailingSeparator(record->PathData()) + record->NameData(), record->Size(),
                        info->HasDates ? &stamp : nullptr);
            });
        } else {
            w->SetExclude(&FExclude);
        }
        view->SetRecordSource([w](int point) { return w->Running() ? nullptr : w->ShownRecord(point); });
        // After files went to the trash from a chart, every tab whose scan holds them marks them
        // (scans may overlap), and the notice offers what the toolbar does.
        view->SetOnTrashed([this](const std::string &path) {
            ForgetTrashed(path);
            for (int tab = 0; tab < Page95Control1->count(); ++tab)
                if (TChartform *other = TabChartform(tab); other && ScannedIn(path, TabDrive(tab)))
                    other->MarkGone(path);
        });
        // Another folder or type picked in the tab's folder panel: its files are ranked anew.
        view->SetOnScope([this, w, view] {
            w->SetFilter(view->ScopeFilter());
            const TRankMode mode = RankModeOfShowItem(dxBarCombo1->ItemIndex());
            if (w->Running() || mode == TRankMode::Grew)
                return;
            int showCount = w->ShowCount();
            try {
                showCount = FilesCount();
            } catch (const EConvertInt &) {
                // A count being typed: the last one stands.
            }
            for (auto &p : FPickedDrives)
                if (p.Worker.get() == w)
                    RerankPicked(p, showCount, mode);
        });
        view->SetOnReadNew([this] {
            if (brnreadNew->Enabled())
                brnreadNewClick();
        });
        FPickedDrives[i].Worker = std::move(worker);
        FPickedDrives[i].Started = static_cast<std::int64_t>(std::time(nullptr));
        PrepareRecording(FPickedDrives[i]);
        w->Resume();
    }
    FProgressTimer->start();
    Delay(1000);
}

void TVorlantMainform::ScanDone(TObject *sender)
{
    ++FDoneCount;
    auto *worker = dynamic_cast<TDiskThread *>(sender);
    if (worker) {
        int index = TabOf(worker->Drive());
        if (index >= 0) {
            QString drive = ToQString(worker->Drive());
            QString tip;
            std::string status;
            QString files = ToQString(FormatCount(static_cast<std::int64_t>(worker->FilesSoFar())));
            if (!worker->ErrorMessage().empty()) {
                tip = tr("%1: scan failed: %2").arg(drive, ToQString(worker->ErrorMessage()));
                status = FromQString(tr("Scan failed: %1").arg(ToQString(worker->ErrorMessage())));
            } else if (worker->Aborted()) {
                tip = tr("%1: stopped after %2 files").arg(drive, files);
                // The chart keeps what was found: its title says it is not the whole drive, in the
                // window and in the report alike.
                if (auto *view = TabChartform(index))
                    view->Chart1->SetTitle(FromQString(
                        tr("Drive %1 (stopped after %2 files)").arg(ToQString(DisplayName(worker->Drive())), files)));
            } else {
                tip = tr("%1: %2 files").arg(drive, files);
                for (auto &p : FPickedDrives)
                    if (p.Worker.get() == worker) {
                        TakeRecording(p);
                        if (p.Saved)
                            *p.SavedHere = IsThisMachinesScan(*p.Saved, worker->List());
                    }
            }
            if (const TScanInfo *saved = SavedScanOf(worker); saved && worker->ErrorMessage().empty()) {
                // A saved scan's tab is titled with the folder it was made of, and says where and when.
                const QString root = ToQString(DisplayName(saved->Root));
                Page95Control1->setTabText(index, QString(root).replace(QLatin1Char('&'), QLatin1String("&&")));
                const std::string origin = ScanOrigin(*saved);
                tip += QStringLiteral(" \u2014 ") + tr("%1, scanned on %2").arg(root, ToQString(origin));
                if (auto *view = TabChartform(index))
                    view->Chart1->SetTitle(
                        FromQString(tr("Drive %1 (%2)").arg(ToQString(DisplayName(saved->Root)), ToQString(origin))));
            }
            MarkTab(index, false, tip + UnreadableNote(*worker) + ExcludedNote(*worker));
            if (auto *view = TabChartform(index)) {
                view->SetScanStatus(status);
                view->SetFolderTree(&worker->Folders(), worker->SizeKind());
            }
            const TRankMode mode = RankModeOfShowItem(dxBarCombo1->ItemIndex());
            if ((FRerankOwed || mode == TRankMode::Grew || mode == TRankMode::Duplicates)
                && worker->ErrorMessage().empty()) {
                // The other drives were re-ranked while this one was scanned: it follows them; and
                // what grew comes from the history, not from the worker's ranking.
                try {
                    for (auto &p : FPickedDrives)
                        if (p.Worker.get() == worker)
                            RerankPicked(p, FilesCount(), mode);
                } catch (const EConvertInt &) {
                    // The count was refused when the others were re-ranked: the scan's ranking stands.
                }
            }
        }
    }
    EnableSaveScan();
    if (FDoneCount >= PickedCount()) {
        FProgressTimer->stop();
        FreeInfoform();
        dxBarGroup1->SetEnabled(true);
        FRerankOwed = false;
    } else {
        EnableFinished();
    }
}

const TScanInfo *TVorlantMainform::SavedScanOf(const TDiskThread *worker) const
{
    for (const auto &p : FPickedDrives)
        if (p.Worker.get() == worker)
            return p.Saved.get();
    return nullptr;
}

void TVorlantMainform::StopScans()
{
    for (auto &p : FPickedDrives)
        if (p.Worker && p.Worker->Running())
            p.Worker->StopWalk();
}

void TVorlantMainform::resortTimerTimer()
{
    resortTimer->stop();
    TWaitCursor hourglass;
    const TRankMode mode = RankModeOfShowItem(dxBarCombo1->ItemIndex());
    const int showCount = FilesCount(); // refused before any drive changes
    for (auto &p : FPickedDrives) {
        if (p.Worker && !p.Worker->Running())
            RerankPicked(p, showCount, mode);
        else if (p.Worker)
            FRerankOwed = true;
    }
}

void TVorlantMainform::dxBarEdit1KeyDown(std::uint16_t &key)
{
    if (key == 13)
        resortTimer->start();
    else if (key < 48 || key > 57)
        key = 0;
}

void TVorlantMainform::dxBarEdit1KeyPress(char &key)
{
    if (key < '0' || key > '9')
        key = 0;
}

bool TVorlantMainform::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == dxBarEdit1->Editor() && e->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(e);
        // Tab moves the focus on, never into the text: the filters below must not trap it here.
        if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab)
            return TQtForm<QMainWindow>::eventFilter(watched, e);
        const QString typed = ke->text();
        const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
        bool refused = !enter && !typed.isEmpty() && typed.at(0).isPrint()
            && !(typed.size() == 1 && typed.at(0).isDigit() && typed.at(0).unicode() < 128
                && !(ke->modifiers() & Qt::KeypadModifier));
        if (enter) {
            try {
                FilesCount();
            } catch (const EConvertInt &) {
                refused = true;
            }
        }
        if (refused) {
            // Say what the box takes, right where the user types.
            QLineEdit *edit = dxBarEdit1->Editor();
            QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), FilesCountHint(), edit);
            if (enter)
                return true; // no re-rank on a count that would be refused
        }
        std::uint16_t key = VirtualKey(ke);
        dxBarEdit1KeyDown(key);
        if (key == 0)
            return true;
        QByteArray text = ke->text().toLatin1();
        char ch = text.isEmpty() ? 0 : text[0];
        dxBarEdit1KeyPress(ch);
        return ch == 0; // only the digits reach the edit
    }
    return TQtForm<QMainWindow>::eventFilter(watched, e);
}

void TVorlantMainform::ClearScans()
{
    for (auto &view : FChartViews)
        view->SetFolderTree(nullptr, TSizeKind::Length); // the trees go with their workers
    for (auto &p : FPickedDrives) {
        EndDuplicateSearch(p);
        if (!p.Worker)
            continue;
        if (p.Worker->Running()) {
            p.Worker->Stop();
            Delay(10);
        }
        p.Worker.reset(); // waits for the thread, serving its synchronous calls (ScanDone included)
    }
    for (int i = 0; i < Page95Control1->count(); ++i)
        if (auto *panel = Page95Control1->widget(i)->findChild<TFormPanel *>())
            panel->SetForm(nullptr);
    FChartViews.clear();
    while (Page95Control1->count() > 0) {
        QWidget *page = Page95Control1->widget(0);
        Page95Control1->removeTab(0);
        delete page;
    }
    FPickedDrives.clear();
    FProgressTimer->stop();
}

int TVorlantMainform::TabOf(const std::string &drive) const
{
    for (int i = 0; i < Page95Control1->count(); ++i)
        if (TabDrive(i) == drive)
            return i;
    return -1;
}

std::string TVorlantMainform::TabDrive(int index) const
{
    if (index < 0 || index >= Page95Control1->count())
        return {};
    return Page95Control1->tabBar()->tabData(index).toByteArray().toStdString();
}

TChartform *TVorlantMainform::TabChartform(int index) const
{
    if (index < 0 || index >= Page95Control1->count())
        return nullptr;
    auto *panel = Page95Control1->widget(index)->findChild<TFormPanel *>();
    return panel ? dynamic_cast<TChartform *>(panel->Form()) : nullptr;
}

std::string TVorlantMainform::ActiveDrive() const
{
    return TabDrive(Page95Control1->currentIndex());
}

TChartform *TVorlantMainform::ActiveChartform() const
{
    return TabChartform(Page95Control1->currentIndex());
}

bool TVorlantMainform::TabBusy(int index) const
{
    QWidget *sheet = Page95Control1->widget(index);
    return sheet && sheet->property("busy").toBool();
}

void TVorlantMainform::MarkTab(int index, bool busy, const QString &tip)
{
    // A running drive shows a busy mark and grey text; a finished one reads like any tab.
    auto *bar = Page95Control1->tabBar();
    Page95Control1->widget(index)->setProperty("busy", busy);
    bar->setTabIcon(index, busy ? DesktopIcon(QStringLiteral("view-refresh"), QStyle::SP_BrowserReload) : QIcon());
    bar->setTabTextColor(index, busy ? palette().color(QPalette::Disabled, QPalette::WindowText) : QColor());
    bar->setTabToolTip(index, tip);
}

void TVorlantMainform::ShowProgress()
{
    for (auto &p : FPickedDrives) {
        if (!p.Worker || !p.Worker->Running())
            continue;
        int index = TabOf(p.Drive);
        if (index < 0)
            continue;
        QString files = ToQString(FormatCount(static_cast<std::int64_t>(p.Worker->FilesSoFar())));
        std::string folder = DisplayName(p.Worker->CurrentFolder());
        MarkTab(index, true, tr("%1: %2 files so far").arg(ToQString(p.Drive), files));
        if (auto *view = TabChartform(index))
            view->SetScanStatus(FromQString(
                tr("Scanning %1: %2 files so far\n%3").arg(ToQString(DisplayName(p.Drive)), files, ToQString(folder))));
    }
}
