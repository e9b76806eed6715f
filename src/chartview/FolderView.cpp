// SPDX-License-Identifier: GPL-3.0-or-later
// FolderView: the folder tree, the types list and the treemap of a drive's tab.
#include "FolderView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

#include "platform/os/DateTimeText.h"
#include "platform/os/DisplayText.h"
#include "scan/Selection.h"
#include "scan/filefunction.h"
#include "toolkit/QtText.h"
#include "toolkit/TreemapView.h"

namespace {

QString PercentText(double share)
{
    return ToQString(FormatNumber(share * 100, 1)) + QStringLiteral(" %");
}

// The share column: a bar in the highlight colour behind the percentage.
class TShareDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Turns a share given as a fraction into percent text with one decimal: 0.253 becomes
    // FormatNumber(25.3, 1) followed by " %".
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        const QString text = o.text;
        // The text is taken out so the style paints only the background and selection. Otherwise
        // the text would be drawn a second time, under the bar.
        o.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &o, painter, o.widget);
        // The clamp keeps the fill inside the frame. A share above 1 or below 0 would otherwise
        // give a bar wider than the box or a negative width.
        const double share = std::clamp(index.data(Qt::UserRole).toDouble(), 0.0, 1.0);
        const QRect box = option.rect.adjusted(3, 2, -3, -2);
        QColor bar = option.palette.color(QPalette::Highlight);
        // A selected row gets a lighter bar, so the selection colour still shows through it.
        bar.setAlpha(option.state & QStyle::State_Selected ? 110 : 150);
        // save and restore keep the pen and brush set here from leaking into the next cell painted
        // with the same painter.
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        // The width is truncated: a 94 px box at a share of 0.5 gets a 47 px bar, and at 0.004 it
        // gets none.
        painter->fillRect(QRect(box.left(), box.top(), static_cast<int>(box.width() * share), box.height()), bar);
        painter->setPen(
            option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        // The text over the whole row's height: a box's height would cut off descenders (a comma).
        painter->drawText(option.rect.adjusted(5, 0, -5, 0), Qt::AlignRight | Qt::AlignVCenter, text);
        painter->restore();
    }
};

} // namespace

// ---- the treemap's source

TFolderTreemapSource::TFolderTreemapSource(const TFolderTree &tree, TSizeKind kind)
    : FTree(tree)
    , FKind(kind)
{
}

// Folder and file ids share one 64-bit space, and FileBit marks a file's id. A file id, or a
// folder index past the tree's count, yields no children. Otherwise the sub-folders come first,
// with no type, followed by the files of this folder, each keyed by its extension's treemap type.
void TFolderTreemapSource::Children(std::uint64_t folder, std::vector<TTreemapItem> &items) const
{
    if (folder & FileBit || folder >= FTree.Count())
        return;
    const auto f = static_cast<TFolderIndex>(folder);
    for (const TFolderIndex sub : FTree.Children(f))
        items.push_back({ FTree.Size(sub, FKind), sub, TTreemapItem::NoType, true });
    const TFilesList &list = *FTree.List();
    FTree.ForEachFile(f, false, [&](std::uint32_t number) {
        const TFileObject &r = list.Appended(number);
        // A file's id is its number in the files list with FileBit set; Hint masks the bit off
        // again to find the record.
        items.push_back(
            { r.SizeOf(FKind), number | FileBit, TreemapTypeKey(TFolderTree::ExtensionOf(r.NameData())), false });
    });
}

// A folder tile shows its size and full path, and a file tile shows its size and its bar label as
// DisplayName shows it.
std::string TFolderTreemapSource::Hint(const TTreemapItem &item) const
{
    if (item.Folder)
        return FormatFileSize(item.Size) + "  " + DisplayName(FTree.Path(static_cast<TFolderIndex>(item.Id)));
    const TFileObject &r = FTree.List()->Appended(static_cast<std::size_t>(item.Id & ~FileBit));
    return FormatFileSize(item.Size) + "  " + DisplayName(BarLabel(r));
}

// ---- the folder model

TFolderModel::TFolderModel(const TFolderTree &tree, TSizeKind kind, QObject *parent)
    : QAbstractItemModel(parent)
    , FTree(tree)
    , FKind(kind)
    , FRows(tree.Count())
    , FSorted(tree.Count(), 0)
    , FRowOf(tree.Count(), 0)
{
}

// Sorts f's children by size lazily, on the first request only, then records each child's row in
// FRowOf. A folder's FRowOf entry is therefore valid only after its parent's rows were sorted.
const std::vector<TFolderIndex> &TFolderModel::Rows(TFolderIndex f) const
{
    if (!FSorted[f]) {
        FRows[f] = FTree.SortedChildren(f, FKind);
        for (std::size_t r = 0; r < FRows[f].size(); ++r)
            FRowOf[FRows[f][r]] = static_cast<std::uint32_t>(r);
        FSorted[f] = 1;
    }
    return FRows[f];
}

// The model's internal id is the folder index itself, and the root is always row 0 with id 0. An
// index past the tree gives an invalid index.
QModelIndex TFolderModel::IndexOf(TFolderIndex f) const
{
    if (f >= FTree.Count())
        return {};
    if (f == 0)
        return createIndex(0, 0, quintptr(0));
    // Without this call, FRowOf[f] could still hold its initial 0.
    Rows(FTree.Parent(f)); // sorts the parent's rows, which sets f's row
    return createIndex(static_cast<int>(FRowOf[f]), 0, quintptr(f));
}

// The invisible top level has a single row, the root folder, and only when the tree has any
// folder. Deeper rows map through the parent's sorted children.
QModelIndex TFolderModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= ColumnCount)
        return {};
    if (!parent.isValid())
        return row == 0 && FTree.Count() ? createIndex(0, column, quintptr(0)) : QModelIndex();
    const std::vector<TFolderIndex> &rows = Rows(FolderOf(parent));
    return row < static_cast<int>(rows.size()) ? createIndex(row, column, quintptr(rows[static_cast<std::size_t>(row)]))
                                               : QModelIndex();
}

QModelIndex TFolderModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    const TFolderIndex f = FolderOf(child);
    // The root has no parent index; every other folder points back to its parent's row.
    return f == 0 ? QModelIndex() : IndexOf(FTree.Parent(f));
}

// Children hang only off column 0, as tree views expect. ChildCount gives the count without
// sorting, so merely counting never sorts the children.
int TFolderModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return FTree.Count() ? 1 : 0;
    if (parent.column() != 0)
        return 0;
    return static_cast<int>(FTree.ChildCount(FolderOf(parent)));
}

int TFolderModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

bool TFolderModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

// A folder's share is measured against its parent. For example, 300 MB in a 1.2 GB parent gives
// 0.25, shown as "25.0 %". The root is measured against itself, so its share is 1, or 0 when its
// size is 0.
QVariant TFolderModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const TFolderIndex f = FolderOf(index);
    const TFolderIndex up = FTree.Parent(f);
    const std::int64_t whole = up == NoFolder ? FTree.Size(f, FKind) : FTree.Size(up, FKind);
    const double share = whole > 0 ? double(FTree.Size(f, FKind)) / double(whole) : 0.0;
    // In Qt::UserRole the share column gives the fraction the share delegate paints; every other
    // column gives the folder index.
    if (role == Qt::UserRole)
        return index.column() == ShareColumn ? QVariant(share) : QVariant(quint64(f));
    if (role == Qt::TextAlignmentRole && index.column() != NameColumn)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ToolTipRole && index.column() == NameColumn)
        return ToQString(DisplayName(FTree.Path(f)));
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case NameColumn:
        return ToQString(DisplayName(FTree.Name(f)));
    case SizeColumn:
        return ToQString(FormatFileSize(FTree.Size(f, FKind)));
    case ShareColumn:
        return PercentText(share);
    case FilesColumn:
        return ToQString(FormatCount(static_cast<std::int64_t>(FTree.Files(f))));
    case NewestColumn:
        // A folder without files shows no date, rather than the date of a time that no file has.
        return FTree.Files(f) ? ToQString(FormatDateTimeC(UnixToDateTime(FTree.Newest(f)))) : QString();
    default:
        return {};
    }
}

QVariant TFolderModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn:
        return tr("Folder");
    case SizeColumn:
        return tr("Size");
    case ShareColumn:
        return tr("Share");
    case FilesColumn:
        return tr("Files");
    case NewestColumn:
        return tr("Newest change");
    default:
        return {};
    }
}

// ---- the types model

TTypesModel::TTypesModel(std::vector<TTypeTotal> totals, TSizeKind kind, QObject *parent)
    : QAbstractTableModel(parent)
    , FTotals(std::move(totals))
    , FKind(kind)
{
    // FWhole is the sum over all listed types, so the shares in the list add up to 100 %.
    for (const TTypeTotal &t : FTotals)
        FWhole += t.SizeOf(kind);
}

int TTypesModel::rowCount(const QModelIndex &parent) const
{
    // The model is a flat table: no row has children.
    return parent.isValid() ? 0 : static_cast<int>(FTotals.size());
}

int TTypesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant TTypesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const TTypeTotal &t = Total(index.row());
    const double share = FWhole > 0 ? double(t.SizeOf(FKind)) / double(FWhole) : 0.0;
    // In Qt::UserRole, column 2 gives the fraction for the share delegate; the other columns give
    // the type's treemap key.
    if (role == Qt::UserRole)
        return index.column() == 2 ? QVariant(share) : QVariant(quint64(TreemapTypeKey(t.Type)));
    // The colour swatch in the first column is the same colour the treemap uses for that type.
    if (role == Qt::DecorationRole && index.column() == 0)
        return TreemapTypeColour(TreemapTypeKey(t.Type));
    if (role == Qt::TextAlignmentRole && index.column() != 0)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0:
        return t.Type.empty() ? tr("no extension") : ToQString(DisplayName(t.Type));
    case 1:
        return ToQString(FormatFileSize(t.SizeOf(FKind)));
    case 2:
        return PercentText(share);
    case 3:
        return ToQString(FormatCount(static_cast<std::int64_t>(t.Files)));
    default:
        return {};
    }
}

QVariant TTypesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // QT_TR_NOOP only marks the names for translation; tr translates them when called. A section
    // outside 0 to 3 gets no header.
    const char *names[] = { QT_TR_NOOP("Type"), QT_TR_NOOP("Size"), QT_TR_NOOP("Share"), QT_TR_NOOP("Files") };
    return section >= 0 && section < 4 ? tr(names[section]) : QVariant();
}

// ---- the panel

// What the worker makes for a new tree: the treemap's source and the totals by type.
struct TFolderPanel::TPanelData
{
    // Shared, because the panel keeps the same source for printing that the treemap view is given.
    std::shared_ptr<const TFolderTreemapSource> Source;
    std::vector<TTypeTotal> Types;
    // The generation of the SetTree call that started the worker; the finished handler drops a
    // result whose generation is no longer current.
    int Generation = 0;
};

namespace {

// Both lists paint column 2 with the share delegate. Stretching of the last section is off, so
// FitColumns alone sets the widths.
QTreeView *NewListView(QWidget *parent, const QString &name, const QString &accessible)
{
    auto *view = new QTreeView(parent);
    view->setObjectName(name);
    view->setAccessibleName(accessible);
    view->setUniformRowHeights(true);
    view->setAlternatingRowColors(true);
    view->setItemDelegateForColumn(2, new TShareDelegate(view));
    view->header()->setStretchLastSection(false);
    return view;
}

// The first column takes what the others leave, but at least MinNameWidth (a narrow view scrolls
// sideways).
constexpr int MinNameWidth = 160;
// Example: a 600 px viewport with the other columns at 390 px gives the first column 210 px. A 500
// px viewport would leave 110 px, so the column gets 160 px and the view scrolls sideways.
void FitFirstColumn(QTreeView *view)
{
    QHeaderView *header = view->header();
    int used = 0;
    for (int c = 1; c < header->count(); ++c)
        used += header->sectionSize(c);
    header->resizeSection(0, std::max(view->viewport()->width() - used, MinNameWidth));
}

// Columns after the first as wide as their widest `samples` text (never measured over the rows,
// which may be many), the first one taking what is left (FitFirstColumn).
void FitColumns(QTreeView *view, std::initializer_list<const char *> samples)
{
    QHeaderView *header = view->header();
    header->setStretchLastSection(false);
    const QFontMetrics fm(view->font());
    int c = 1;
    for (const char *sample : samples) {
        // Each column after the first is as wide as the wider of its sample text and its header
        // text, plus 16 px of room. The samples are matched to columns 1, 2, 3 and so on in order.
        const int width = std::max(fm.horizontalAdvance(QString::fromLatin1(sample)),
                              fm.horizontalAdvance(view->model()->headerData(c, Qt::Horizontal).toString()))
            + 16;
        // Interactive mode still lets the user drag the column wider or narrower.
        header->setSectionResizeMode(c, QHeaderView::Interactive);
        header->resizeSection(c++, width);
    }
    header->setSectionResizeMode(0, QHeaderView::Interactive);
    FitFirstColumn(view);
}

} // namespace

TFolderPanel::TFolderPanel(QWidget *parent)
    : QWidget(parent)
{
    // One worker at a time makes what a new tree needs; a result of an older tree is dropped.
    FWatcher = new QFutureWatcher<TPanelData>(this);
    // The finished handler drops a result that is late: one from an older tree, or one arriving
    // after the tree was cleared.
    connect(FWatcher, &QFutureWatcher<TPanelData>::finished, this, [this] {
        TPanelData data = FWatcher->result();
        if (data.Generation != FGeneration || !FTree)
            return;
        FSource = data.Source;
        // The treemap opens at FFolder, which the user may have changed while the worker ran; the
        // highlight is likewise set to the type picked meanwhile.
        Treemap->SetSource(data.Source, FFolder);
        Treemap->SetHighlight(FType);
        ShowTypes(std::move(data.Types));
    });
    setObjectName(QStringLiteral("FolderPanel"));
    UpButton = new QPushButton(tr("Up"), this);
    UpButton->setObjectName(QStringLiteral("UpButton"));
    UpButton->setAccessibleName(tr("Up"));
    UpButton->setToolTip(tr("Back to the folder above (Backspace)"));
    UpButton->setIcon(QIcon::fromTheme(QStringLiteral("go-up")));
    FScopeLabel = new QLabel(this);
    FScopeLabel->setObjectName(QStringLiteral("ScopeLabel"));
    FScopeLabel->setTextFormat(Qt::PlainText);
    FolderTreeView = NewListView(this, QStringLiteral("FolderTree"), tr("Folders"));
    TypesView = NewListView(this, QStringLiteral("TypesList"), tr("File types"));
    TypesView->setRootIsDecorated(false);
    Switch = new QTabWidget(this);
    Switch->setObjectName(QStringLiteral("FolderSwitch"));
    Switch->setAccessibleName(tr("Folders and file types"));
    Switch->setDocumentMode(true);
    Switch->addTab(FolderTreeView, tr("Folders"));
    Switch->addTab(TypesView, tr("File types"));
    Treemap = new TTreemapView(this);
    auto *split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("FolderSplitter"));
    split->setChildrenCollapsible(false);
    split->addWidget(Switch);
    split->addWidget(Treemap);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(4, 4, 4, 0);
    top->addWidget(UpButton);
    top->addWidget(FScopeLabel, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(top);
    layout->addWidget(split, 1);

    // A click on the row that is already current changes no current index, so only clicked fires.
    // SelectType ignores a key it already has, so clicked and currentChanged both firing does no
    // harm.
    connect(TypesView, &QTreeView::clicked, this, &TFolderPanel::TypePicked); // the same row again after "Up"
    // The viewports report their resizes to eventFilter, which refits the first column.
    FolderTreeView->viewport()->installEventFilter(this);
    TypesView->viewport()->installEventFilter(this);
    connect(UpButton, &QPushButton::clicked, this, &TFolderPanel::Up);
    // Picking a file tile selects the folder that holds it.
    Treemap->SetOnSelect([this](const TTreemapTile &tile) {
        SelectFolder(
            tile.Item.Folder ? static_cast<TFolderIndex>(tile.Item.Id) : static_cast<TFolderIndex>(tile.Parent));
    });
    Treemap->SetOnZoom([this](std::uint64_t folder) {
        SelectFolder(static_cast<TFolderIndex>(folder));
        Treemap->SetRoot(folder);
    });
    // Starts with no tree: Up is disabled and the scope line is empty.
    SetTree(nullptr, TSizeKind::Length);
}

TFolderPanel::~TFolderPanel()
{
    // The worker reads the tree: it must be done before the tree may go.
    FWatcher->waitForFinished();
}

// Waits first for a running worker, which may still be reading the old tree. Then it raises the
// generation and resets the scope to the root with no type. An empty tree is treated as none.
void TFolderPanel::SetTree(const TFolderTree *tree, TSizeKind kind)
{
    FWatcher->waitForFinished();
    ++FGeneration;
    FTree = tree && tree->Count() ? tree : nullptr;
    FKind = kind;
    FFolder = 0;
    FType = TTreemapItem::NoType;
    FTypeText.clear();
    Treemap->SetSource(nullptr, 0);
    FSource.reset();
    Treemap->SetHighlight(TTreemapItem::NoType);
    // The views drop their models before the models are freed, so no view ever holds a freed
    // model.
    FolderTreeView->setModel(nullptr);
    TypesView->setModel(nullptr);
    FTypes.reset();
    FModel.reset();
    if (!FTree) {
        FScopeLabel->clear();
        UpButton->setEnabled(false);
        return;
    }
    FModel = std::make_unique<TFolderModel>(*FTree, kind);
    FolderTreeView->setModel(FModel.get());
    FolderTreeView->expand(FModel->IndexOf(0));
    // Widths come from sample texts that stand for the widest expected size, share, count and
    // date, never from the rows themselves.
    FitColumns(FolderTreeView, { "9,999.99 MB", "100.0 %", "9,999,999", "01/01/2000 12:00:00 PM" });
    FolderTreeView->setCurrentIndex(FModel->IndexOf(0));
    // Connected after the initial setCurrentIndex, so setting the root as current does not count
    // as the user's pick. setModel brings a new selection model, so each tree needs its own
    // connection.
    connect(FolderTreeView->selectionModel(), &QItemSelectionModel::currentChanged, this,
        &TFolderPanel::TreeCurrentChanged);
    const TFolderTree *t = FTree;
    const int generation = FGeneration;
    // The worker copies the tree pointer, kind and generation, because the panel's members may
    // change before it finishes. The tree must stay alive until it is done, which the waits in
    // SetTree and the destructor ensure.
    FWatcher->setFuture(QtConcurrent::run([t, kind, generation] {
        TPanelData d;
        d.Generation = generation;
        d.Source = std::make_shared<TFolderTreemapSource>(*t, kind);
        d.Types = t->TypeTotals(0, kind);
        return d;
    }));
    ScopeChanged();
}

// Uses the worker's source when it has arrived, and otherwise builds one right away. The image is
// rendered at `size` with the treemap's current root and type highlight, whatever size the view
// has on screen.
QImage TFolderPanel::PrintTreemap(const QSize &size) const
{
    if (!FTree)
        return {};
    const auto source = FSource ? FSource : std::make_shared<const TFolderTreemapSource>(*FTree, FKind);
    TTreemapRequest request;
    request.Root = Treemap->Root();
    request.Size = size;
    request.Highlight = FType;
    return RenderTreemap(*source, request).Image;
}

// Each new model brings a new selection model, so the currentChanged connection is made again for
// it.
void TFolderPanel::ShowTypes(std::vector<TTypeTotal> totals)
{
    FTypes = std::make_unique<TTypesModel>(std::move(totals), FKind);
    TypesView->setModel(FTypes.get());
    connect(TypesView->selectionModel(), &QItemSelectionModel::currentChanged, this, &TFolderPanel::TypePicked);
    FitColumns(TypesView, { "9,999.99 MB", "100.0 %", "9,999,999" });
}

// SetTree resets the folder and type, so both are saved first and put back afterwards. FSyncing
// keeps setting the tree's current index from reaching TreeCurrentChanged.
void TFolderPanel::SetSizeKind(TSizeKind kind)
{
    if (kind == FKind || !FTree)
        return;
    const TFolderIndex folder = FFolder;
    const std::uint32_t type = FType;
    const std::string text = FTypeText;
    SetTree(FTree, kind);
    FFolder = folder;
    FType = type;
    FTypeText = text;
    FSyncing = true;
    FolderTreeView->setCurrentIndex(FModel->IndexOf(folder));
    FSyncing = false;
    Treemap->SetRoot(folder);
    Treemap->SetHighlight(type);
    ScopeChanged();
}

// Comes from the treemap or from Up. FSyncing stops the tree's current change from calling back
// into TreeCurrentChanged, and the owner hears of the scope only when the folder really changed.
void TFolderPanel::SelectFolder(TFolderIndex f)
{
    if (!FTree || f >= FTree->Count() || FSyncing)
        return;
    const bool changed = f != FFolder;
    FFolder = f;
    const QModelIndex index = FModel->IndexOf(f);
    FSyncing = true;
    FolderTreeView->scrollTo(index);
    FolderTreeView->setCurrentIndex(index);
    FSyncing = false;
    if (changed)
        ScopeChanged();
}

// The user's move in the tree: the treemap always re-roots at the row, while the scope changes
// only for another folder.
void TFolderPanel::TreeCurrentChanged(const QModelIndex &index)
{
    if (FSyncing || !index.isValid())
        return;
    const TFolderIndex f = TFolderModel::FolderOf(index);
    Treemap->SetRoot(f);
    if (f != FFolder) {
        FFolder = f;
        ScopeChanged();
    }
}

void TFolderPanel::TypePicked(const QModelIndex &index)
{
    if (FTypes && index.isValid())
        SelectType(TreemapTypeKey(FTypes->Total(index.row()).Type), FTypes->Total(index.row()).Type);
}

void TFolderPanel::SelectType(std::uint32_t key, const std::string &text)
{
    if (key == FType)
        return;
    FType = key;
    FTypeText = text;
    Treemap->SetHighlight(key);
    ScopeChanged();
}

// Up leaves the folder first; only at the root does it drop the type. The treemap follows only
// when its root lies deeper than the new folder. For example, from folder depth 2 with the treemap
// rooted at depth 3, going up to depth 1 re-roots the treemap there.
void TFolderPanel::Up()
{
    if (!FTree)
        return;
    if (FFolder != 0) {
        const TFolderIndex up = FTree->Parent(FFolder);
        SelectFolder(up);
        // The treemap follows a way out of the folder it shows.
        if (Treemap->Root() != 0 && FTree->Depth(up) < FTree->Depth(static_cast<TFolderIndex>(Treemap->Root())))
            Treemap->SetRoot(up);
    } else if (FType != TTreemapItem::NoType) {
        SelectType(TTreemapItem::NoType, {});
        // Clears the list's current row; the resulting change to an invalid index is ignored by
        // TypePicked.
        TypesView->setCurrentIndex(QModelIndex());
    }
}

std::string TFolderPanel::TypeText(const std::string &type)
{
    return type.empty() ? FromQString(tr("files without extension"))
                        : FromQString(tr("*.%1 files").arg(ToQString(DisplayName(type))));
}

// The folder part is the path relative to the drive and is empty at the root, so the whole drive
// with no type picked gives an empty text.
std::string TFolderPanel::ScopeText() const
{
    std::string text;
    if (FTree && FFolder != 0)
        text = DisplayName(FTree->RelativePath(FFolder));
    if (FType != TTreemapItem::NoType) {
        if (!text.empty())
            text += ", ";
        text += TypeText(FTypeText);
    }
    return text;
}

void TFolderPanel::ScopeChanged()
{
    // Unlike ScopeText, the label shows the folder's whole path, even at the root.
    UpButton->setEnabled(FTree && (FFolder != 0 || FType != TTreemapItem::NoType));
    // Beside "Up": the folder's whole path, and the type.
    std::string where = FTree ? DisplayName(FTree->Path(FFolder)) : std::string();
    if (FType != TTreemapItem::NoType)
        where += ", " + TypeText(FTypeText);
    FScopeLabel->setText(ToQString(where));
    if (FOnScope)
        FOnScope();
}

// A resize of either list's viewport refits its first column when the list has a model. The event
// is always passed on.
bool TFolderPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize)
        for (QTreeView *view : { FolderTreeView, TypesView })
            if (watched == view->viewport() && view->model())
                FitFirstColumn(view);
    return QWidget::eventFilter(watched, event);
}
