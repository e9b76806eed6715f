// SPDX-License-Identifier: GPL-3.0-or-later
// listauswahlun: the selection dialog, its usage bars, its folder choice and its help window.
#include "listauswahlun.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "scan/filefunction.h"
#include "toolkit/BarItems.h"

namespace {

// TickedLines and TickOrAdd read each line from here, not from the displayed text, so they get
// back exactly the bytes AddLine was given.
constexpr int LineRole = Qt::UserRole; // the line's bytes as given
// If this role is present on an item, TSpaceDelegate draws that row in two parts with a usage bar.
// Rows without it are drawn normally.
constexpr int SpaceTotalRole = Qt::UserRole + 1; // the volume's size, when known
constexpr int SpaceFreeRole = Qt::UserRole + 2; // its free space
// The usage bar's outer size in pixels. Its filled part uses the inner BarWidth - 2 pixels.
constexpr int BarWidth = 90;
constexpr int BarHeight = 8;

QWidget *WidgetOf(TComponent *owner)
{
    // An owner that is not a QWidget gives nullptr, so the dialog gets no parent widget.
    return dynamic_cast<QWidget *>(owner);
}

std::string LineOf(const QListWidgetItem *item)
{
    return item->data(LineRole).toByteArray().toStdString();
}

std::string PickFolderWithDialog(QWidget *parent)
{
    const QString folder
        = QFileDialog::getExistingDirectory(parent, TListauswahldlg::tr("Folder to scan"), QDir::homePath());
    // A cancelled dialog returns an empty string, which ChooseFolder treats as "nothing chosen". A
    // chosen folder is returned in the file system's byte encoding with native separators.
    return folder.isEmpty() ? std::string() : QFile::encodeName(QDir::toNativeSeparators(folder)).toStdString();
}

// Draws a line whose volume is known in two rows: the line as usual, and below its text a usage
// bar (the used part filled) with the space text. Other lines are drawn as usual.
class TSpaceDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Rows with a known volume get one extra font line plus 2 pixels for the bar and space
        // text.
        if (index.data(SpaceTotalRole).isValid())
            size.setHeight(size.height() + option.fontMetrics.height() + 2);
        return size;
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QVariant total = index.data(SpaceTotalRole);
        if (!total.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem row(option);
        initStyleOption(&row, index);
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        // The background is drawn once for the whole row so the selection highlight also covers
        // the bar area.
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &row, painter, widget); // the whole row's background

        const int spaceRow = option.fontMetrics.height() + 2;
        QStyleOptionViewItem top(option);
        // The row rectangle is shortened by the space row, so the default painting of check box,
        // icon and text stays in the upper part.
        top.rect.setBottom(option.rect.bottom() - spaceRow);
        QStyledItemDelegate::paint(painter, top, index);

        initStyleOption(&top, index);
        // initStyleOption is run again on the shortened option so the text rectangle reflects the
        // check box and icon. The bar then starts 3 pixels right of where the text starts.
        const int left = style->subElementRect(QStyle::SE_ItemViewItemText, &top, widget).left() + 3;
        // For example, a font 14 high gives a space row of 16. With the row's bottom at 39, the
        // lower area starts at 24 and is 14 high.
        const QRect below(left, option.rect.bottom() - spaceRow + 1, option.rect.right() - left, spaceRow - 2);
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette &pal = option.palette;
        const QColor ink = pal.color(selected ? QPalette::HighlightedText : QPalette::Text);
        const qint64 size = total.toLongLong();
        const qint64 free = index.data(SpaceFreeRole).toLongLong();
        // The used fraction is clamped to 0..1, and a zero size gives 0. For example, total 100
        // and free 5 give 0.95, which is drawn red.
        const double used = size > 0 ? std::clamp(double(size - free) / double(size), 0.0, 1.0) : 0.0;

        painter->save();
        const QRect bar(below.left(), below.center().y() - BarHeight / 2, BarWidth, BarHeight);
        painter->setPen(ink);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(bar.adjusted(0, 0, -1, -1));
        // Nearly full volumes stand out in red; otherwise the palette's highlight, so that dark
        // schemes keep their colours.
        QColor fill = used >= 0.9 ? QColor(200, 40, 40) : pal.color(QPalette::Highlight);
        // A selected row that is not nearly full is filled with the highlighted-text colour so the
        // fill contrasts with the selection background.
        if (selected && used < 0.9)
            fill = ink;
        // The fill is rounded to whole pixels of the 88 inner pixels: used 0.5 gives 44 and used
        // 0.95 gives 84.
        const int filled = static_cast<int>((BarWidth - 2) * used + 0.5);
        painter->fillRect(QRect(bar.left() + 1, bar.top() + 1, filled, BarHeight - 2), fill);
        painter->setFont(option.font);
        painter->drawText(QRect(bar.right() + 7, below.top(), below.right() - bar.right() - 7, below.height()),
            Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::AccessibleDescriptionRole).toString());
        painter->restore();
    }
};

} // namespace

std::string SpaceText(const TVolumeSpace &space)
{
    // Both sizes go through FormatFileSize, so the translated text reads like "<free> free of
    // <total>".
    return FromQString(TListauswahldlg::tr("%1 free of %2")
                           .arg(ToQString(FormatFileSize(space.Free)), ToQString(FormatFileSize(space.Total))));
}

QString SelectionHelpText()
{
    // One piece per heading and paragraph, so that a changed paragraph leaves the others translated.
    return TListauswahldlg::tr("<h3>Choosing what to scan</h3>")
        + TListauswahldlg::tr(
            "<p>Tick every drive and folder you want to look at and press \"Ok\". Each one gets a tab of "
            "its own in the main window, and all of them are scanned at the same time.</p>")
        + TListauswahldlg::tr(
            "<p>Under each drive a bar shows how full it is, with its free space and its size. Your home "
            "folder and the folders you scanned lately are offered after the drives; \"Folder…\" adds any "
            "other folder, ticked. Folders named when Vorlant was started (<code>vorlant FOLDER…</code>) "
            "arrive ticked. \"Abbrechen\" closes the selection without scanning; \"Read new\" in the main "
            "window brings it back.</p>")
        + TListauswahldlg::tr("<h3>Using the window</h3>")
        + TListauswahldlg::tr(
            "<p>While a drive is scanned its tab shows a busy mark and the number of files found so far; "
            "\"Abbruch\" in the status window stops all scans. \"Show: \" switches between the greatest, "
            "oldest and newest files, and \"Files count:\" (digits, then Enter) sets how many are drawn, "
            "both without scanning again; \"Read new\" starts over.</p>")
        + TListauswahldlg::tr(
            "<p>While a drive is scanned its chart shows the greatest files found so far. After \"Abbruch\" "
            "a chart keeps what was found, marked \"stopped after N files\"; it can be re-ranked and "
            "printed like any other, and so can every finished tab while others still scan.</p>")
        + TListauswahldlg::tr(
            "<p>Hover a bar for its file's size, date and path; double-click a bar or a legend line to open "
            "the folder that holds the file. \"Print\" previews a one-page report of the active chart, "
            "which prints and exports to PDF and RTF.</p>")
        + TListauswahldlg::tr(
            "<p>\"Show: \" also ranks the stale files, what grew since the last recorded scan, and "
            "duplicates: groups of identical files, by the space their extra copies waste. Beside each "
            "chart the folder panel adds the sizes up, as a tree of folders, as totals by file type and "
            "as a treemap; picking a folder or a type ranks the chart within it, and \"Up\" or Backspace "
            "goes back out.</p>")
        + TListauswahldlg::tr(
            "<p>\"Open scan…\" here opens a saved scan (<code>.json</code> or <code>.json.gz</code>, the "
            "common export format) from this or any other machine; \"Save scan…\" in the main window saves "
            "the active tab's scan in that format.</p>")
        + TListauswahldlg::tr("<h3>Keys</h3>")
        + TListauswahldlg::tr(
            "<p>F5 \"Read new\", Ctrl+P \"Print\", Ctrl+Q \"Exit\", F1 this help, Ctrl+Tab and "
            "Ctrl+Shift+Tab the next and previous drive tab; Tab moves through the toolbar, the tabs and "
            "the chart. With the chart in focus the arrow keys, Page Up, Page Down, Home and End scroll its "
            "legend. In the selection the arrow keys move, Space ticks and Enter means \"Ok\".</p>")
        + TListauswahldlg::tr(
            "<p>The window's size and position and the files count are kept in <code>vorlant.INI</code> "
            "(next to the program, or in your configuration folder when the program is installed).</p>");
}

// A line ends at "\r", "\n" or "\r\n", and a "\r\n" pair counts as one break. "a\n\nb" gives "a",
// "", "b"; "a\n" gives only "a"; an empty text gives no lines.
std::vector<std::string> SplitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    // A final line is added only if it is not empty, so a trailing newline adds no empty line.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

void ShowHelpWindow(QWidget *parent, QPointer<QWidget> &window)
{
    // The caller's QPointer holds the window between calls. It is built only the first time, or
    // again after the parent destroyed it.
    if (!window) {
        // Not modal and a child of its parent: it can be read while the work goes on.
        auto *help = new QDialog(parent);
        help->setObjectName(QStringLiteral("HelpWindow"));
        help->setWindowTitle(TListauswahldlg::tr("Vorlant help"));
        auto *text = new QTextBrowser(help);
        text->setObjectName(QStringLiteral("HelpText"));
        text->setHtml(SelectionHelpText());
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, help);
        // Close only hides the window, so the next call shows the same window with its size and
        // scroll position.
        QObject::connect(buttons, &QDialogButtonBox::rejected, help, &QWidget::hide);
        auto *layout = new QVBoxLayout(help);
        layout->addWidget(text);
        layout->addWidget(buttons);
        help->resize(560, 440);
        window = help;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

TListauswahldlg::TListauswahldlg(TComponent *owner)
    : TQtForm<QDialog>(WidgetOf(owner), owner)
{
    SetName("Listauswahldlg");
    setObjectName(QStringLiteral("Listauswahldlg"));
    SetCaption(FromQString(tr("Auswahl")));
    // The design's outer size of 505 by 350, reduced by the frame widths and the title bar to get
    // a client size.
    resize(505 - 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth),
        350 - style()->pixelMetric(QStyle::PM_TitleBarHeight));

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedWidth(105);
    // The buttons are neither default nor auto-default, so a focused button does not take Enter.
    // Ok is made the default separately.
    auto makeButton = [this](const char *name, const QString &caption, int top) {
        auto *b = new QPushButton(caption, Panel1);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(6, top, 93, 23);
        b->setFlat(true);
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };
    ToolbarButton972 = makeButton("ToolbarButton972", tr("Ok"), 10);
    ToolbarButton971 = makeButton("ToolbarButton971", tr("Abbrechen"), 36);
    ToolbarButton973 = makeButton("ToolbarButton973", tr("Hilfe"), 68);
    ToolbarButton974 = makeButton("ToolbarButton974", tr("Folder…"), 100);
    ToolbarButton972->setIcon(DesktopIcon(QStringLiteral("dialog-ok"), QStyle::SP_DialogOkButton));
    ToolbarButton971->setIcon(DesktopIcon(QStringLiteral("dialog-cancel"), QStyle::SP_DialogCancelButton));
    ToolbarButton973->setIcon(DesktopIcon(QStringLiteral("help-contents"), QStyle::SP_DialogHelpButton));
    ToolbarButton974->setIcon(DesktopIcon(QStringLiteral("folder-open"), QStyle::SP_DirOpenIcon));
    // Folder… and Open scan… stay hidden until SetFolderChoice(true); SelectFromList never shows
    // them.
    ToolbarButton974->setVisible(false);
    ToolbarButton972->setDefault(true); // Enter means "Ok" wherever the focus is
    ToolbarButton975 = makeButton("ToolbarButton975", tr("Open scan…"), 126);
    ToolbarButton975->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    ToolbarButton975->setToolTip(tr("Open a saved scan (.json)")); // the caption may be short
    ToolbarButton975->setVisible(false);
    QObject::connect(ToolbarButton975, &QPushButton::clicked, this, [this] { OpenScan(); });
    // The default scan picker returns an empty string when cancelled. It is kept in a member so it
    // can be replaced.
    FScanPicker = [](QWidget *parent) {
        const QString file = QFileDialog::getOpenFileName(
            parent, tr("Open scan"), QDir::homePath(), tr("Saved scans (*.json *.json.gz);;All files (*)"));
        return file.isEmpty() ? std::string() : QFile::encodeName(QDir::toNativeSeparators(file)).toStdString();
    };
    QObject::connect(ToolbarButton972, &QPushButton::clicked, this, [this] { OkClick(); });
    // Abbrechen sets the result directly, without the check that OkClick makes.
    QObject::connect(ToolbarButton971, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    QObject::connect(ToolbarButton973, &QPushButton::clicked, this, [this] { ShowHelp(); });
    QObject::connect(ToolbarButton974, &QPushButton::clicked, this, [this] { ChooseFolder(); });
    // These default sources can be replaced. AddLine consults FSpaceSource only in folder-choice
    // mode.
    FFolderPicker = PickFolderWithDialog;
    FSpaceSource = VolumeSpace;

    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setAccessibleName(tr("Drives and folders"));
    CheckListBox1->setItemDelegate(new TSpaceDelegate(CheckListBox1));
    // Long paths are elided in the middle so both the start and the end stay readable; the tooltip
    // holds the whole line.
    CheckListBox1->setTextElideMode(Qt::ElideMiddle);
    ExclusionsLabel = new QLabel(tr("Exclusions (one pattern per line: a name, or a path from the "
                                    "scanned folder; * ? [...] within a name, ** across folders):"),
        this);
    ExclusionsLabel->setObjectName(QStringLiteral("ExclusionsLabel"));
    ExclusionsLabel->setWordWrap(true);
    ExclusionsLabel->setContentsMargins(4, 4, 4, 2);
    ExclusionsEdit = new QPlainTextEdit(this);
    ExclusionsEdit->setObjectName(QStringLiteral("ExclusionsEdit"));
    ExclusionsEdit->setAccessibleName(tr("Exclusions"));
    ExclusionsEdit->setMaximumHeight(70);
    ExclusionsLabel->setBuddy(ExclusionsEdit);
    // The exclusions editor is shown only in folder-choice mode, together with its label.
    ExclusionsLabel->setVisible(false);
    ExclusionsEdit->setVisible(false);

    SetOnCreate([this](TObject *sender) { FormCreate(sender); });
    FinishCreate();
}

TListauswahldlg::~TListauswahldlg() = default;

void TListauswahldlg::FormCreate(TObject *)
{
    // The layout is built here: the list and the exclusions on the left take all the stretch, and
    // the 105-pixel button panel sits on the right.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(CheckListBox1, 1);
    left->addWidget(ExclusionsLabel);
    left->addWidget(ExclusionsEdit);
    layout->addLayout(left, 1);
    layout->addWidget(Panel1);
    // The keyboard starts on the list, on its first line: Space ticks, Enter means "Ok".
    setFocusProxy(CheckListBox1);
    CheckListBox1->setFocus();
    QWidget::setTabOrder(CheckListBox1, ToolbarButton972);
    QWidget::setTabOrder(ToolbarButton972, ToolbarButton971);
    QWidget::setTabOrder(ToolbarButton971, ToolbarButton973);
    QWidget::setTabOrder(ToolbarButton973, ToolbarButton974);
}

QListWidgetItem *TListauswahldlg::AddLine(const std::string &line, bool ticked)
{
    auto *item = new QListWidgetItem(ToQString(line), CheckListBox1);
    // Every line is user-checkable, so Space and clicks can tick it.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    item->setData(LineRole, QByteArray::fromStdString(line));
    item->setToolTip(item->text()); // the whole line, which the list may elide in the middle
    if (CheckListBox1->count() == 1)
        CheckListBox1->setCurrentItem(item, QItemSelectionModel::NoUpdate); // where Space ticks first
    TVolumeSpace space;
    // Volume space is looked up only in folder-choice mode and only when the source reports
    // success. Otherwise the line stays a single plain row.
    if (FFolderChoice && FSpaceSource && FSpaceSource(line, space)) {
        const QString text = ToQString(SpaceText(space));
        item->setData(SpaceTotalRole, static_cast<qint64>(space.Total));
        item->setData(SpaceFreeRole, static_cast<qint64>(space.Free));
        item->setToolTip(item->text() + QLatin1Char('\n') + text);
        item->setData(Qt::AccessibleDescriptionRole, text);
    }
    return item;
}

std::vector<std::string> TListauswahldlg::TickedLines() const
{
    std::vector<std::string> ticked;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        if (CheckListBox1->item(i)->checkState() == Qt::Checked)
            ticked.push_back(LineOf(CheckListBox1->item(i)));
    return ticked;
}

void TListauswahldlg::SetFolderChoice(bool on)
{
    FFolderChoice = on;
    ToolbarButton974->setVisible(on);
    ToolbarButton975->setVisible(on);
    ExclusionsLabel->setVisible(on);
    ExclusionsEdit->setVisible(on);
}

void TListauswahldlg::SetExclusions(const std::vector<std::string> &patterns)
{
    QStringList lines;
    for (const auto &p : patterns)
        lines << ToQString(p);
    // One pattern per line. Exclusions splits them back with SplitLines.
    ExclusionsEdit->setPlainText(lines.join(QLatin1Char('\n')));
}

std::vector<std::string> TListauswahldlg::Exclusions() const
{
    std::vector<std::string> patterns;
    // Lines holding only spaces and tabs are dropped. Other lines are kept unchanged, so "  *.tmp"
    // keeps its leading spaces.
    for (const std::string &line : SplitLines(FromQString(ExclusionsEdit->toPlainText())))
        if (line.find_first_not_of(" \t") != std::string::npos)
            patterns.push_back(line);
    return patterns;
}

void TListauswahldlg::OpenScan()
{
    const std::string file = FScanPicker ? FScanPicker(this) : std::string();
    // An empty result means the picker was cancelled, and nothing changes.
    if (!file.empty())
        TickOrAdd(file);
}

void TListauswahldlg::OkClick()
{
    // The empty-selection check applies only in folder-choice mode; SelectFromList accepts Ok with
    // nothing ticked.
    if (FFolderChoice && TickedLines().empty()) {
        QMessageBox::information(this, tr("Auswahl"),
            tr("Nothing is ticked. Tick a drive or a folder to scan, or add one with "
               "\"Folder…\", then press \"Ok\"."));
        return; // the selection stays open
    }
    SetModalResult(mrOk);
}

void TListauswahldlg::ChooseFolder()
{
    const std::string folder = FFolderPicker ? FFolderPicker(this) : std::string();
    if (!folder.empty())
        TickOrAdd(folder);
}

void TListauswahldlg::TickOrAdd(const std::string &line)
{
    // Both sides are compared after NormalizePath, so a spelling that normalizes to an existing
    // line ticks that line instead of adding a duplicate. A new line is added in its normalized
    // form.
    const std::string wanted = NormalizePath(line);
    QListWidgetItem *item = nullptr;
    for (int i = 0; i < CheckListBox1->count() && !item; ++i)
        if (NormalizePath(LineOf(CheckListBox1->item(i))) == wanted)
            item = CheckListBox1->item(i);
    if (!item)
        item = AddLine(wanted, true);
    // The line is ticked, made current and scrolled into view, whether it already existed or was
    // just added.
    item->setCheckState(Qt::Checked);
    CheckListBox1->setCurrentItem(item);
    CheckListBox1->scrollToItem(item);
}

void TListauswahldlg::ShowHelp()
{
    ShowHelpWindow(this, FHelpWindow);
}

// On cancel this returns no lines and leaves the caller's exclusions untouched. The exclusions are
// written back only after Ok.
std::vector<std::string> TListauswahldlg::SelectFolders(
    TComponent *owner, const std::vector<TSelectionLine> &lines, std::vector<std::string> *exclusions)
{
    auto dialog = std::make_unique<TListauswahldlg>(owner);
    dialog->SetFolderChoice(true);
    for (const auto &line : lines)
        dialog->AddLine(line.Text, line.Ticked);
    if (exclusions)
        dialog->SetExclusions(*exclusions);
    if (dialog->ShowModal() != mrOk)
        return {};
    if (exclusions)
        *exclusions = dialog->Exclusions();
    return dialog->TickedLines();
}

// In list mode the lines are split with SplitLines and there is no folder choice. For example,
// ticking "a" and "b" with the separator ", " returns "a, b"; an empty separator joins them
// directly; cancel returns an empty string.
std::string TListauswahldlg::SelectFromList(TComponent *owner, const std::string &lines, const std::string &separator)
{
    std::string result;
    auto dialog = std::make_unique<TListauswahldlg>(owner);
    for (const auto &line : SplitLines(lines))
        dialog->AddLine(line);
    if (dialog->ShowModal() == mrOk) {
        const std::vector<std::string> ticked = dialog->TickedLines();
        for (size_t i = 0; i < ticked.size(); ++i) {
            result += ticked[i];
            if (i + 1 < ticked.size() && !separator.empty())
                result += separator;
        }
    }
    return result;
}
