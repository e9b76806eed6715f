// SPDX-License-Identifier: GPL-3.0-or-later
#include "Chartformun.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QSplitter>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <utility>

#include "chartview/FolderView.h"
#include "platform/os/DateTimeText.h"
#include "platform/os/DisplayText.h"
#include "platform/os/Paths.h"
#include "platform/os/Translate.h"
#include "scan/Fllist.h"
#include "scan/Selection.h"
#include "scan/filefunction.h"
#include "toolkit/QtApplication.h"

namespace {

// What the legend and the hover add after the path of a file moved to the trash from the view.
constexpr const char *TrashedNote = VORLANT_TRANSLATE_NOOP("TChartform", " (moved to the trash)");

// The folder that holds the file at `path`, without a trailing separator ("/" for a file in the root).
std::string FolderOfPath(const std::string &path)
{
    // Examples: "/home/u/a.txt" gives "/home/u/" and then "/home/u"; "/a.txt" gives "/", which
    // stays because it is one character; "C:\a.txt" gives "C:\", which stays because a ':' comes
    // before the separator.
    std::string folder = ExtractPath(path);
    // ExtractPath keeps the trailing separator; drop it except for the root itself.
    if (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\') && folder[folder.size() - 2] != ':')
        folder.pop_back();
    return folder;
}

// The paths of a group's copies, in its order.
std::vector<std::string> CopyPaths(const TDuplicateGroup &group)
{
    std::vector<std::string> paths;
    for (const TDuplicateCopy &copy : group.Copies)
        paths.push_back(copy.Path);
    return paths;
}

// Linear search by exact string equality, with no folding of case or separators; the lists it
// searches are one group's copies or the paths a single action chose.
bool Holds(const std::vector<std::string> &paths, const std::string &path)
{
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

// Decodes the stored path bytes with Qt's file name encoding, so QFile calls and the clipboard
// name the same file the scan recorded.
QString LocalName(const std::string &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// CompareFileBytes of `a` and `b` on a thread of its own: two large files take a while to read,
// and the window keeps painting meanwhile. After a moment a window-modal progress box offers
// "Cancel", which stops the comparison (TFileCompare::Stopped).
TFileCompare CompareAside(QWidget *parent, const std::string &a, const std::string &b, std::string &error)
{
    // The stop flag and `error` live in this frame and the worker reaches both by reference, so
    // each return waits for the future's result first; get() also makes the worker's writes to
    // `error` visible here.
    std::atomic<bool> stop { false };
    auto result = std::async(std::launch::async,
        [&] { return CompareFileBytes(a, b, error, [&stop] { return stop.load(std::memory_order_relaxed); }); });
    using namespace std::chrono_literals;
    // Comparisons that end within 300 ms show no dialog at all, so small files do not flash a box.
    if (result.wait_for(300ms) == std::future_status::ready)
        return result.get();
    // A range of 0 to 0 makes Qt's progress dialog a busy indicator, since the comparison reports
    // no progress.
    QProgressDialog progress(TChartform::tr("Comparing “%1” with “%2” byte by byte …")
                                 .arg(ToQString(DisplayName(a)), ToQString(DisplayName(b))),
        TChartform::tr("Cancel"), 0, 0, parent);
    progress.setWindowModality(Qt::WindowModal);
    // The 300 ms have already passed, so the box appears at once instead of after Qt's default
    // delay.
    progress.setMinimumDuration(0);
    progress.show();
    // Each pass runs the event loop for at most 20 ms, which lets the window repaint and Cancel
    // register. Cancel only raises the flag: the loop still waits for the worker to notice it, so
    // the result can be Stopped or whatever the worker had already finished with.
    while (result.wait_for(20ms) != std::future_status::ready) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (progress.wasCanceled())
            stop = true;
    }
    return result.get();
}

} // namespace

// Builds the widgets that need no layout; the layout itself is built later in FormCreate, which is
// registered as the create handler just before FinishCreate.
TChartform::TChartform()
{
    SetName("Chartform");
    setObjectName(QStringLiteral("Chartform"));
    Chart1 = new TChart(this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->SetTitle("TChart");
    Chart1->SetView3D(true);
    Chart1->SetDateTimeFormat(QStringLiteral("dd.MM.yyyy"));
    // Series1 points into the chart's own series, so it is valid exactly as long as Chart1.
    Series1 = &Chart1->Series();
    ShareLabel = new QLabel(this);
    ShareLabel->setObjectName(QStringLiteral("ShareLabel"));
    ShareLabel->setAlignment(Qt::AlignCenter);
    ShareLabel->setContentsMargins(4, 2, 4, 2);
    ShareLabel->hide();
    // The worker sets the range; until then the design range stands.
    Series1->LeftAxis().SetMaximum(238);
    Series1->LeftAxis().SetAutomatic(false);
    // The chart's callback has one argument fewer than Chart1GetLegendText; the extra int is
    // passed as 0 and never read.
    Chart1->SetOnGetLegendText(
        [this](TChart *sender, int index, std::string &text) { Chart1GetLegendText(sender, 0, index, text); });
    Chart1->SetOnGetHint([this](int index) { return HintText(index); });
    Chart1->SetOnDblClickItem([this](int index) { OpenFolder(index); });
    Chart1->SetOnContextMenuItem([this](int index, const QPoint &globalPos) {
        if (auto menu = ItemMenu(index))
            menu->exec(globalPos);
    });
    // OpenLocal calls through this member, so anything that replaces it changes how files and
    // folders are opened.
    FUrlOpener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    TrashNotice = new QWidget(this);
    TrashNotice->setObjectName(QStringLiteral("TrashNotice"));
    auto *noticeLayout = new QHBoxLayout(TrashNotice);
    noticeLayout->setContentsMargins(6, 4, 6, 4);
    // The notice stays hidden until MarkGone first shows it.
    FNoticeText = new QLabel(
        tr("Files were moved to the trash; the ranking still counts them until the drive is read anew."), TrashNotice);
    FNoticeText->setWordWrap(true);
    noticeLayout->addWidget(FNoticeText, 1);
    ReadNewButton = new QPushButton(tr("Read new"), TrashNotice);
    ReadNewButton->setObjectName(QStringLiteral("ReadNewButton"));
    // The button only appears once SetOnReadNew is given a handler.
    ReadNewButton->hide();
    QObject::connect(ReadNewButton, &QPushButton::clicked, this, [this] {
        if (FOnReadNew)
            FOnReadNew();
    });
    noticeLayout->addWidget(ReadNewButton);
    TrashNotice->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    TrashNotice->hide();
    SetOnCreate([this](TObject *sender) { FormCreate(sender); });
    FinishCreate();
}

TChartform::~TChartform() = default;

void TChartform::FormCreate(TObject *)
{
    // Top to bottom: the trash notice, then the splitter with the chart and the folder panel, then
    // the share line. Adding Chart1 to the splitter reparents it there.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(TrashNotice);
    // The chart stays the first view; the folder panel joins it once a scan has its folders.
    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("ChartSplitter"));
    Splitter->setChildrenCollapsible(false);
    Splitter->addWidget(Chart1);
    // FolderPanel only exists from here on, so SetFolderTree, ScopeFilter and ScopeChanged all
    // need FormCreate to have run.
    FolderPanel = new TFolderPanel(Splitter);
    Splitter->addWidget(FolderPanel);
    Splitter->setStretchFactor(0, 3);
    Splitter->setStretchFactor(1, 2);
    FolderPanel->hide();
    FolderPanel->SetOnScope([this] { ScopeChanged(); });
    layout->addWidget(Splitter, 1); // the notice and the share line take their one line, the chart the rest
    layout->addWidget(ShareLabel);
    // Backspace moves the folder panel up one level whenever focus is anywhere inside this form.
    auto *back = new QShortcut(QKeySequence(Qt::Key_Backspace), this);
    back->setContext(Qt::WidgetWithChildrenShortcut);
    connect(back, &QShortcut::activated, FolderPanel, &TFolderPanel::Up);
}

void TChartform::SetFolderTree(const TFolderTree *tree, TSizeKind kind)
{
    // A new tree or size is no choice of the user's. The handler itself stays untouched: this may
    // run inside it (a re-rank it started), and replacing it would free what it is running on.
    const QScopedValueRollback quiet(FSettingTree, true);
    // The same tree again only changes which size is ranked; the panel's scope, the title's scope
    // suffix and the panel's visibility are all kept.
    if (tree && tree == FolderPanel->Tree()) {
        FolderPanel->SetSizeKind(kind);
        return;
    }
    // The panel is about to drop its scope, so the title goes back to its plain form first.
    // Clearing FTitleBase lets the next ScopeChanged capture a fresh base.
    if (!FTitleBase.empty())
        Chart1->SetTitle(FTitleBase);
    FTitleBase.clear();
    FolderPanel->SetTree(tree, kind);
    const bool shown = FolderPanel->Tree() != nullptr;
    // The panel is sized only on its first showing: a width of 1000 splits into 550 and 450, and a
    // width under 600 counts as 600, giving 330 and 270.
    if (shown && FolderPanel->isHidden()) {
        FolderPanel->show();
        const int w = std::max(Splitter->width(), 600);
        Splitter->setSizes({ w * 11 / 20, w * 9 / 20 });
    } else if (!shown) {
        FolderPanel->hide();
    }
}

TRecordFilter TChartform::ScopeFilter() const
{
    const TFolderTree *tree = FolderPanel->Tree();
    // A default filter means no scope at all: the root folder (0) with any type.
    if (!tree || (FolderPanel->Folder() == 0 && FolderPanel->Type() == TTreemapItem::NoType))
        return {};
    // The folder's files are those whose folder text is its path or lies below it.
    std::string folder = FolderPanel->Folder() == 0 ? std::string() : tree->Path(FolderPanel->Folder());
    const bool anyType = FolderPanel->Type() == TTreemapItem::NoType;
    const std::uint32_t type = FolderPanel->Type();
    return [folder, anyType, type](const TFileObject &r) {
        if (!folder.empty()) {
            const char *path = r.PathData();
            // Only a prefix match can pass; when it does, the path is at least as long as the
            // folder, so reading the next character stays inside the string.
            if (std::strncmp(path, folder.data(), folder.size()) != 0)
                return false;
            // This is the boundary test: folder "/d/a" keeps "/d/a" and "/d/a/x" but not
            // "/d/ab/x", because 'b' is no separator. A folder that already ends in a separator
            // accepts any continuation.
            const char next = path[folder.size()];
            if (next != '\0' && !IsPathSeparator(next) && !IsPathSeparator(folder.back()))
                return false;
        }
        // With a type chosen, a file counts only when the key of its extension equals that type.
        return anyType || TreemapTypeKey(TFolderTree::ExtensionOf(r.NameData())) == type;
    };
}

void TChartform::ScopeChanged()
{
    // FTitleBase holds the title without a scope while one is shown. For example, "Largest files"
    // with scope "docs" becomes "Largest files — docs"; when the scope empties, the plain title
    // returns and the base is forgotten.
    const std::string scope = FolderPanel->ScopeText();
    if (FTitleBase.empty())
        FTitleBase = Chart1->Title();
    Chart1->SetTitle(scope.empty() ? FTitleBase : FTitleBase + " \u2014 " + scope);
    if (scope.empty())
        FTitleBase.clear();
    // FSettingTree is true while SetFolderTree runs, so scope changes caused by swapping the tree
    // do not reach the handler.
    if (FOnScope && !FSettingTree)
        FOnScope();
}

void TChartform::Chart1GetLegendText(TChart *, int, int index, std::string &legendText)
{
    // Folder bars carry their own legend; an index out of range leaves the chart's text as it
    // came.
    if (FFolderMode) {
        if (index >= 0 && index < static_cast<int>(FFolderBars.size()))
            legendText = FFolderBars[static_cast<size_t>(index)].Legend;
        return;
    }
    // `head` is the chart's formatted value, up to the first blank.
    std::string head = legendText.substr(0, legendText.find(' '));
    // The path after the first blank is the point's label with its carriage returns blanked; it is
    // shown from the label itself, escaped as every view shows names, so that a name cannot break
    // the line, fake an escape or reorder the text.
    const std::string tail = DisplayName(Series1->Point(index).Label);
    if (Series1->DateTime()) {
        head = FormatDateTimeC(Series1->Point(index).Y);
    } else {
        // The size comes back from the digits of the formatted value, whatever the locale's
        // thousands separator. All 64 bits count: files of 2 GiB and more show their true size.
        std::uint64_t n = 0;
        // For example "1.234.567" or "1,234,567" both give 1234567. Once another digit could
        // overflow, n sticks at UINT64_MAX.
        for (char c : head)
            if (c >= '0' && c <= '9')
                n = n > (UINT64_MAX - 9) / 10 ? UINT64_MAX : n * 10 + static_cast<unsigned>(c - '0');
        // The clamp keeps the value within FormatFileSize's signed argument.
        head = FormatFileSize(static_cast<std::int64_t>(std::min<std::uint64_t>(n, INT64_MAX)));
        // An age appears only while a reference time is set and AddBar recorded a time for this
        // bar.
        if (FAgeAt >= 0 && index >= 0 && index < static_cast<int>(FBarTimes.size()))
            head += ", " + AgeText(FAgeAt - FBarTimes[static_cast<size_t>(index)]);
    }
    legendText = head + " " + tail;
    if (const TFileObject *record = FRecordOf ? FRecordOf(index) : nullptr)
        legendText += OtherNamesNote(record->Links());
    // Only date rankings carry the note about dates in the future, because only there is Y a time.
    if (Series1->DateTime())
        legendText += FutureDateNote(Series1->Point(index).Y, NowDateTime());
    if (Gone(index))
        legendText += FromQString(tr(TrashedNote));
}

void TChartform::Clear()
{
    // Group mode is always entered through ShowFolderBars, so it is left inside the folder-mode
    // branch as well. FGone and the trash notice are kept.
    if (FFolderMode) {
        FFolderMode = false;
        FFolderBars.clear();
        FGroupMode = false;
        FGroups.clear();
        SetScanStatus({});
    }
    Series1->Clear();
    FBarTimes.clear();
    FShareText.clear();
    ShareLabel->clear();
    ShareLabel->hide();
}

void TChartform::ShowFolderBars(const std::vector<TFolderBar> &bars, const std::string &note)
{
    // Clear runs inside the update bracket and resets FFolderMode, which is then set again below.
    Series1->BeginUpdate();
    Clear();
    FFolderMode = true;
    FFolderBars = bars;
    Series1->SetDateTime(false);
    // Both bounds start at 0, so the axis always includes zero: bars of 5 and 20 give 0 to 20, and
    // a negative bar extends the lower bound.
    double lo = 0, hi = 0;
    for (const TFolderBar &bar : bars) {
        Series1->Add(bar.Value, bar.Legend, clTeeColor);
        lo = std::min(lo, bar.Value);
        hi = std::max(hi, bar.Value);
    }
    Series1->LeftAxis().SetMinMax(lo, hi);
    Series1->EndUpdate();
    // The note is set after Clear, which emptied the status text.
    SetScanStatus(note);
}

// FBarTimes stays aligned with the points by index only while FAgeAt is the same from Clear
// through the last AddBar.
void TChartform::AddBar(double value, const std::string &label, const TFileObject &record)
{
    Series1->Add(value, label, clTeeColor);
    if (FAgeAt >= 0) // only a ranking with ages keeps the times
        FBarTimes.push_back(record.TimeStamp());
}

void TChartform::SetShare(const TShare &share)
{
    FShareText = ShareLine(share);
    ShareLabel->setText(ToQString(FShareText));
    ShareLabel->show();
}

void TChartform::SetDateTime(bool value)
{
    Series1->SetDateTime(value);
}

void TChartform::SetAxisRange(const TAxisRange &range)
{
    TChartAxis &axis = Series1->LeftAxis();
    // Fixed sets both bounds in one call; other fits pass the minimum and the maximum one at a
    // time.
    if (range.Fit == TAxisFit::Fixed) {
        axis.SetMinMax(range.Minimum, range.Maximum);
    } else {
        axis.SetMinimum(range.Minimum);
        axis.SetMaximum(range.Maximum);
    }
}

// Three kinds of hint: a duplicate group, a file with its record, or the legend text as a
// fallback.
std::string TChartform::HintText(int index) const
{
    if (index < 0 || index >= Series1->Count())
        return {};
    if (ShowsCopyGroups())
        return GroupHint(index);
    // In folder mode the points are folders, so no file record is looked up.
    const TFileObject *record = FRecordOf && !FFolderMode ? FRecordOf(index) : nullptr;
    if (!record)
        return Chart1->LegendText(index);
    const QString sizes
        = tr("Size: %1 (%2 bytes)\nOn disk: %3\nChanged: %4")
              .arg(ToQString(FormatFileSize(record->Size())), ToQString(FormatCount(record->Size())),
                  ToQString(FormatFileSize(record->DiskSize())), ToQString(FormatDateTimeC(record->DateTime())));
    return FromQString(sizes) + FutureDateNote(record->DateTime(), NowDateTime()) + "\n"
        + DisplayName(Series1->Point(index).Label) + OtherNamesNote(record->Links())
        + (Gone(index) ? FromQString(tr(TrashedNote)) : std::string());
}

std::string TChartform::FolderOf(int index) const
{
    if (index < 0 || index >= Series1->Count())
        return {};
    if (FFolderMode)
        return FFolderBars[static_cast<size_t>(index)].Folder;
    return FolderOfPath(Series1->Point(index).Label);
}

void TChartform::SetScanStatus(const std::string &text)
{
    Chart1->SetStatusText(ToQString(text));
}

std::string TChartform::PathOf(int index) const
{
    return index >= 0 && index < Series1->Count() ? Series1->Point(index).Label : std::string();
}

// Marks are keyed by path rather than by index, so they follow a file when a re-ranking reorders
// the points.
bool TChartform::Gone(int index) const
{
    return index >= 0 && index < Series1->Count() && FGone.count(Series1->Point(index).Label) > 0;
}

void TChartform::SetOnReadNew(std::function<void()> handler)
{
    FOnReadNew = std::move(handler);
    // The button is visible exactly when a non-empty handler is set.
    ReadNewButton->setVisible(static_cast<bool>(FOnReadNew));
}

std::unique_ptr<QMenu> TChartform::ItemMenu(int index)
{
    if (index < 0 || index >= Series1->Count())
        return nullptr;
    if (ShowsCopyGroups())
        return GroupMenu(index);
    auto menu = std::make_unique<QMenu>(); // ours, not Qt's: no parent
    menu->setObjectName(QStringLiteral("ItemMenu"));
    // These flags only decide which actions are enabled when the menu opens. OpenFile and
    // MoveToTrash check again through FileHere when run, and OpenFolder through FilesHere.
    const bool gone = Gone(index), here = !FFilesHere || FFilesHere();
    const bool unchanged = here && (!FFileUnchanged || FFileUnchanged(index));
    // The menu may outlive a re-ranking that changes the points: every action acts on the path it
    // was offered for, not on whatever point `index` is by then.
    const std::string path = PathOf(index);
    // Finds the first point whose label is the path, or -1 once it has left the ranking; in that
    // case the action does nothing.
    auto pointOf = [this, path] {
        for (int i = 0; i < Series1->Count(); ++i)
            if (Series1->Point(i).Label == path)
                return i;
        return -1;
    };
    // Captures `menu` by reference, which holds because `add` only runs while the menu is being
    // built here.
    auto add = [&](const QString &text, bool enabled, void (TChartform::*action)(int)) {
        QAction *a = menu->addAction(text);
        a->setEnabled(enabled);
        QObject::connect(a, &QAction::triggered, this, [this, pointOf, action] {
            if (int i = pointOf(); i >= 0)
                (this->*action)(i);
        });
    };
    add(tr("Open file"), unchanged && !gone, &TChartform::OpenFile);
    add(tr("Open folder"), here, &TChartform::OpenFolder);
    add(tr("Copy path"), true, &TChartform::CopyPath);
    menu->addSeparator();
    // Connected by hand because MoveToTrash returns a bool and so does not fit the void(int)
    // member pointer that `add` takes.
    QAction *trash = menu->addAction(tr("Move to trash…"));
    trash->setEnabled(unchanged && !gone);
    QObject::connect(trash, &QAction::triggered, this, [this, pointOf] {
        if (int i = pointOf(); i >= 0)
            MoveToTrash(i);
    });
    return menu;
}

namespace {

// What Qt says while a URL is handed over; only the GUI thread opens URLs, one at a time.
QStringList *OpenerMessages = nullptr;

// Messages that arrive while no list is being collected are dropped.
void CollectOpenerMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (OpenerMessages)
        *OpenerMessages << message;
}

} // namespace

void TChartform::OpenLocal(const std::string &path)
{
    const QString name = QFile::decodeName(QByteArray::fromStdString(path));
    // The desktop's services report a missing launcher as a warning on standard error, where the
    // user of a window never looks: it goes into the message box instead.
    QStringList said;
    // The list is pointed to before the handler goes in and released only after the previous
    // handler is back, so no message reaches a list that no longer exists.
    OpenerMessages = &said;
    const QtMessageHandler previous = qInstallMessageHandler(CollectOpenerMessage);
    // An unset opener counts as a failure and leads to the warning.
    const bool opened = FUrlOpener && FUrlOpener(QUrl::fromLocalFile(name));
    qInstallMessageHandler(previous);
    OpenerMessages = nullptr;
    if (opened)
        return;
    QString text = tr("No program could open “%1”.").arg(ToQString(DisplayName(path)));
    if (!said.isEmpty())
        text += QStringLiteral("\n\n") + said.join(QLatin1Char('\n'));
    QMessageBox::warning(this, tr("Open"), text);
}

bool TChartform::FilesHere()
{
    // Without a callback, the scan counts as one made on this machine.
    if (!FFilesHere || FFilesHere())
        return true;
    QMessageBox::information(this, QStringLiteral("Vorlant"),
        tr("This scan was made on another machine: its files are not opened or moved here."));
    return false;
}

bool TChartform::FileHere(int index)
{
    // Machine first, then whether the file changed; each failure shows its own box.
    if (!FilesHere())
        return false;
    if (!FFileUnchanged || FFileUnchanged(index))
        return true;
    QMessageBox::information(this, QStringLiteral("Vorlant"),
        tr("“%1” has changed since it was scanned: it is not opened or moved here.")
            .arg(ToQString(DisplayName(PathOf(index)))));
    return false;
}

void TChartform::OpenFile(int index)
{
    if (index >= 0 && index < Series1->Count() && FileHere(index))
        OpenLocal(PathOf(index));
}

void TChartform::OpenFolder(int index)
{
    if (index >= 0 && index < Series1->Count() && FilesHere())
        OpenFolderPath(FolderOf(index));
}

void TChartform::OpenFolderPath(const std::string &folder)
{
    // A handler, when set, receives the folder instead of the desktop opener.
    if (FOnOpenFolder)
        FOnOpenFolder(folder);
    else
        OpenLocal(folder);
}

void TChartform::CopyPath(int index)
{
    if (index >= 0 && index < Series1->Count())
        QGuiApplication::clipboard()->setText(QFile::decodeName(QByteArray::fromStdString(PathOf(index))));
}

bool TChartform::MoveToTrash(int index)
{
    if (index < 0 || index >= Series1->Count() || Gone(index) || !FileHere(index))
        return false;
    const std::string path = PathOf(index);
    const QString name = QFile::decodeName(QByteArray::fromStdString(path));
    const TFileObject *record = FRecordOf ? FRecordOf(index) : nullptr;
    // Without a record, the size is read from the file as it is now.
    const std::int64_t size = record ? record->Size() : QFileInfo(name).size();
    QMessageBox ask(QMessageBox::Question, tr("Move to trash"),
        tr("Move “%1” (%2) to the trash?").arg(ToQString(DisplayName(path)), ToQString(FormatFileSize(size))),
        QMessageBox::Yes | QMessageBox::Cancel, this);
    ask.button(QMessageBox::Yes)->setText(tr("Move to trash"));
    // Cancel is the default, so pressing Enter does not move anything.
    ask.setDefaultButton(QMessageBox::Cancel);
    if (ask.exec() != QMessageBox::Yes)
        return false;
    if (!QFile::moveToTrash(name)) {
        QMessageBox::warning(this, tr("Move to trash"),
            tr("“%1” could not be moved to the trash. Nothing was deleted.").arg(ToQString(DisplayName(path))));
        return false;
    }
    // The point is marked before FOnTrashed runs, so the handler already sees it as gone.
    MarkGone(path);
    if (FOnTrashed)
        FOnTrashed(path);
    return true;
}

void TChartform::MarkGone(const std::string &path)
{
    // A set of paths: trashing the same path twice leaves a single entry.
    FGone.insert(path);
    TrashNotice->show();
    Series1->Changed(); // the legend marks it
}

void TChartform::ShowCopyGroups(
    std::vector<TDuplicateGroup> groups, int showCount, const TShare &whole, const std::string &emptyNote)
{
    // A group with fewer than two copies has nothing to free and is dropped.
    std::erase_if(groups, [](const TDuplicateGroup &g) { return g.Copies.size() < 2; });
    // For example, a showCount of 10 allows 11 bars; a negative one allows a single bar.
    FGroupCount = static_cast<std::size_t>(std::max(showCount, 0)) + 1;
    FGroupNote = emptyNote;
    FGroupWhole = whole;
    ShowGroupBars(std::move(groups));
}

void TChartform::ShowGroupBars(std::vector<TDuplicateGroup> groups)
{
    // Sorted by wasted bytes, largest first; the stable sort keeps the given order among equals.
    // Bar i is therefore FGroups[i], which GroupHint and GroupMenu rely on.
    std::stable_sort(groups.begin(), groups.end(),
        [](const TDuplicateGroup &a, const TDuplicateGroup &b) { return a.Wasted() > b.Wasted(); });
    std::vector<TFolderBar> bars;
    TShare share = FGroupWhole;
    share.Shown = static_cast<int>(groups.size());
    share.ShownBytes = 0;
    // The share counts every group, but the bars stop at FGroupCount: 30 groups with a limit of 11
    // give Shown 30 and 11 bars.
    for (const TDuplicateGroup &g : groups) {
        share.ShownBytes += g.Wasted();
        if (bars.size() < FGroupCount)
            bars.push_back(
                { static_cast<double>(g.Wasted()), DuplicateLegend(g), FolderOfPath(g.Copies.front().Path) });
    }
    ShowFolderBars(bars, bars.empty() ? FGroupNote : std::string()); // clears what was held
    // Set only after ShowFolderBars, whose Clear leaves group mode and empties FGroups.
    FGroupMode = true;
    FGroups = std::move(groups);
    if (FGroups.empty())
        return; // the note says why: no line of nothing
    FShareText = DuplicateShareLine(share);
    ShareLabel->setText(ToQString(FShareText));
    ShareLabel->show();
}

std::string TChartform::GroupHint(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= FGroups.size())
        return {};
    const TDuplicateGroup &g = FGroups[static_cast<std::size_t>(index)];
    std::string text = FromQString(tr("%1 copies of %2 (%3 bytes each), %4 wasted:")
                                       .arg(QString::number(g.Copies.size()), ToQString(FormatFileSize(g.Size)),
                                           ToQString(FormatCount(g.Size)), ToQString(FormatFileSize(g.Wasted()))));
    for (const TDuplicateCopy &copy : g.Copies)
        text += "\n" + DisplayName(copy.Path);
    return text;
}

std::unique_ptr<QMenu> TChartform::GroupMenu(int index)
{
    if (!ShowsCopyGroups() || index < 0 || static_cast<std::size_t>(index) >= FGroups.size())
        return nullptr;
    auto menu = std::make_unique<QMenu>(); // ours, not Qt's: no parent
    menu->setObjectName(QStringLiteral("GroupMenu"));
    const bool here = !FFilesHere || FFilesHere();
    const std::vector<std::string> paths = CopyPaths(FGroups[static_cast<std::size_t>(index)]);
    // The menu may outlive a change of the groups: its actions find the group again by a copy it
    // had when offered.
    auto groupOf = [this, paths] {
        for (std::size_t i = 0; i < FGroups.size(); ++i)
            for (const TDuplicateCopy &copy : FGroups[i].Copies)
                if (Holds(paths, copy.Path))
                    return static_cast<int>(i);
        return -1;
    };
    // One entry per copy; copies in the same folder give repeated entries.
    QMenu *folders = menu->addMenu(tr("Open folder"));
    folders->setEnabled(here);
    for (const std::string &path : paths) {
        const std::string folder = FolderOfPath(path);
        QObject::connect(folders->addAction(ToQString(DisplayName(folder))), &QAction::triggered, this, [this, folder] {
            if (FilesHere())
                OpenFolderPath(folder);
        });
    }
    // Copies the paths as they were when the menu opened, without looking the group up again.
    QObject::connect(menu->addAction(tr("Copy paths")), &QAction::triggered, this, [paths] {
        QStringList lines;
        for (const std::string &p : paths)
            lines << LocalName(p);
        QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
    });
    menu->addSeparator();
    QAction *trash = menu->addAction(tr("Move copies to the trash…"));
    trash->setEnabled(here);
    QObject::connect(trash, &QAction::triggered, this, [this, groupOf] {
        // The group is looked up again after the modal dialog, which may have changed the groups;
        // TrashCopies refuses -1.
        if (const int i = groupOf(); i >= 0)
            if (const std::vector<std::string> chosen = ChooseCopies(i); !chosen.empty())
                TrashCopies(groupOf(), chosen);
    });
    return menu;
}

std::vector<std::string> TChartform::ChooseCopies(int index)
{
    if (!ShowsCopyGroups() || index < 0 || static_cast<std::size_t>(index) >= FGroups.size())
        return {};
    const TDuplicateGroup &group = FGroups[static_cast<std::size_t>(index)];
    const std::vector<std::string> paths = CopyPaths(group);
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("ChooseCopies"));
    dialog.setWindowTitle(tr("Move copies to the trash"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *intro = new QLabel(tr("%1 copies of %2. Tick the copies to move to the trash; at least one stays.")
                                 .arg(QString::number(paths.size()), ToQString(FormatFileSize(group.Size))),
        &dialog);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto *list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("CopiesList"));
    for (std::size_t i = 0; i < paths.size(); ++i) {
        auto *item = new QListWidgetItem(ToQString(DisplayName(paths[i])), list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // The first copy starts unticked and all others ticked, so the default choice keeps
        // exactly one.
        item->setCheckState(i == 0 ? Qt::Unchecked : Qt::Checked);
    }
    // As high as its copies need, up to a dozen lines; more scroll.
    const int rows = std::min(list->count(), 12);
    // For example, 3 rows of 20 px with a 1 px frame give 60 + 2 + 4 = 66 px.
    list->setFixedHeight(rows * list->sizeHintForRow(0) + 2 * list->frameWidth() + 4);
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setText(tr("Move to trash…"));
    const auto ticked = [list] {
        int n = 0;
        for (int i = 0; i < list->count(); ++i)
            n += list->item(i)->checkState() == Qt::Checked ? 1 : 0;
        return n;
    };
    // OK is enabled only while at least one copy is ticked and at least one is not.
    const auto check = [ok, ticked, list] { ok->setEnabled(ticked() > 0 && ticked() < list->count()); };
    QObject::connect(list, &QListWidget::itemChanged, &dialog, check);
    check();
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(dialog.sizeHint().expandedTo(QSize(520, 0)));
    std::vector<std::string> chosen;
    if (dialog.exec() != QDialog::Accepted)
        return chosen;
    // The items were added in `paths` order and never sorted, so row i is paths[i].
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            chosen.push_back(paths[static_cast<std::size_t>(i)]);
    return chosen;
}

int TChartform::TrashCopies(int index, const std::vector<std::string> &chosen)
{
    // Everything is checked again, because the groups and the machine check may have changed while
    // the dialog was open.
    if (!ShowsCopyGroups() || index < 0 || static_cast<std::size_t>(index) >= FGroups.size() || !FilesHere())
        return 0;
    const std::int64_t size = FGroups[static_cast<std::size_t>(index)].Size;
    const std::vector<std::string> paths = CopyPaths(FGroups[static_cast<std::size_t>(index)]);
    std::vector<std::string> moving, staying;
    for (const std::string &p : paths)
        (Holds(chosen, p) ? moving : staying).push_back(p);
    if (moving.empty())
        return 0;
    const QString title = tr("Move to trash");
    if (staying.empty()) {
        QMessageBox::warning(this, title,
            tr("The last copy of a group never goes to the trash: keep at least one of these %1 copies.")
                .arg(paths.size()));
        return 0;
    }
    // A matching hash is no proof: each copy is compared byte by byte with the one that stays, now,
    // after whatever happened to the files since the search.
    const std::string kept = staying.front();
    // Every chosen copy must equal the kept one before anything moves: the first mismatch, failure
    // or cancel stops it all, with nothing moved.
    for (const std::string &m : moving) {
        std::string error;
        const TFileCompare same = CompareAside(this, m, kept, error);
        if (same == TFileCompare::Same)
            continue;
        const QString a = ToQString(DisplayName(m)), b = ToQString(DisplayName(kept));
        QString why;
        if (same == TFileCompare::SameFile)
            why = tr("“%1” and “%2” are two names of one file: moving one frees nothing.").arg(a, b);
        else if (same == TFileCompare::Unreadable)
            why = tr("“%1” could not be compared with “%2”: %3.").arg(a, b, ToQString(DisplayName(error)));
        else if (same == TFileCompare::Stopped)
            why = tr("The comparison of “%1” with “%2” was cancelled.").arg(a, b);
        else
            why = tr("“%1” no longer equals “%2” byte for byte.").arg(a, b);
        QMessageBox::warning(this, title, why + QStringLiteral("\n\n") + tr("Nothing was moved."));
        return 0;
    }
    QStringList names;
    for (const std::string &m : moving)
        names << ToQString(DisplayName(m));
    // For example, 2 copies of 700 MiB to move frees 1400 MiB.
    const QString freed = ToQString(FormatFileSize(size * static_cast<std::int64_t>(moving.size())));
    const QString question = moving.size() == 1
        ? tr("Move “%1” to the trash?\n\nIt equals “%2”, which stays. This frees %3.")
              .arg(names.front(), ToQString(DisplayName(kept)), freed)
        : tr("Move these %1 copies to the trash?\n\n%2\n\nThey equal “%3”, which stays. This frees %4.")
              .arg(QString::number(moving.size()), names.join(QLatin1Char('\n')), ToQString(DisplayName(kept)), freed);
    QMessageBox ask(QMessageBox::Question, title, question, QMessageBox::Yes | QMessageBox::Cancel, this);
    ask.button(QMessageBox::Yes)->setText(tr("Move to trash"));
    ask.setDefaultButton(QMessageBox::Cancel);
    if (ask.exec() != QMessageBox::Yes)
        return 0;
    std::vector<std::string> moved;
    // Each copy is moved on its own: a failure is reported and the others still move.
    for (const std::string &m : moving) {
        if (QFile::moveToTrash(LocalName(m)))
            moved.push_back(m);
        else
            QMessageBox::warning(this, title,
                tr("“%1” could not be moved to the trash. Nothing was deleted.").arg(ToQString(DisplayName(m))));
    }
    // The message boxes ran the event loop, so group mode may have ended meanwhile; in that case
    // the moves are only counted.
    if (moved.empty() || !ShowsCopyGroups())
        return static_cast<int>(moved.size());
    // Works on a copy of the groups without the moved paths. A group of 3 with 2 moved keeps one
    // copy and is dropped by the line after.
    std::vector<TDuplicateGroup> groups = FGroups;
    for (TDuplicateGroup &g : groups)
        std::erase_if(g.Copies, [&](const TDuplicateCopy &c) { return Holds(moved, c.Path); });
    std::erase_if(groups, [](const TDuplicateGroup &g) { return g.Copies.size() < 2; });
    ShowGroupBars(std::move(groups));
    // FOnTrashed runs only after the bars have been redrawn from the reduced groups.
    for (const std::string &m : moved) {
        FGone.insert(m); // a file ranking of this scan marks it
        if (FOnTrashed)
            FOnTrashed(m);
    }
    return static_cast<int>(moved.size());
}
