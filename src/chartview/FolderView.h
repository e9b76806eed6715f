// SPDX-License-Identifier: GPL-3.0-or-later
// FolderView: TFolderModel, TTypesModel, TFolderTreemapSource and TFolderPanel, a drive's folders as a tree sorted by
// size, its totals by file type and its treemap, beside the chart.
#pragma once

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QFutureWatcher>
#include <QWidget>

#include "scan/FolderTree.h"
#include "toolkit/Treemap.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTabWidget;
class QTreeView;
class TTreemapView;

/// The treemap's view of a finished scan: folders are the tree's folders (their number is the
/// folder's index), files the list's records (their number is the record number with FileBit set),
/// each of the type TreemapTypeKey gives, sized by the size kind given. Answers from any thread,
/// each folder at the cost of its own files and sub-folders. The tree and its list must outlive it.
class TFolderTreemapSource : public TTreemapSource
{
public:
    TFolderTreemapSource(const TFolderTree &tree, TSizeKind kind);
    void Children(std::uint64_t folder, std::vector<TTreemapItem> &items) const override;
    /// "2.10 GB  /srv/a.iso": FormatFileSize and the path as DisplayName shows it.
    std::string Hint(const TTreemapItem &item) const override;
    QColor TypeColour(std::uint32_t type) const override { return TreemapTypeColour(type); }
    TSizeKind Kind() const { return FKind; }
    static constexpr std::uint64_t FileBit = std::uint64_t(1) << 63;

private:
    const TFolderTree &FTree;
    TSizeKind FKind;
};

/// The folders of a TFolderTree as a Qt tree model: one top row, the scanned drive, and under every
/// folder its sub-folders, largest first by the size kind given. Columns: name, size (FormatFileSize),
/// share of the parent (a number 0 .. 1 in Qt::UserRole, drawn as a bar by the panel; the text is
/// the percentage), files (FormatCount), newest change (FormatDateTimeC). Lazy: a folder's rows are
/// sorted the first time they are asked for, so opening any folder costs its own sub-folders only.
/// Each index's internal id is its folder's index. GUI thread; the tree must outlive the model.
class TFolderModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum TColumn { NameColumn, SizeColumn, ShareColumn, FilesColumn, NewestColumn, ColumnCount };
    explicit TFolderModel(const TFolderTree &tree, TSizeKind kind, QObject *parent = nullptr);

    /// The index of folder `f` (column 0); the rows on the way are sorted as needed.
    QModelIndex IndexOf(TFolderIndex f) const;
    static TFolderIndex FolderOf(const QModelIndex &index) { return static_cast<TFolderIndex>(index.internalId()); }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const std::vector<TFolderIndex> &Rows(TFolderIndex f) const;
    const TFolderTree &FTree;
    TSizeKind FKind;
    mutable std::vector<std::vector<TFolderIndex>> FRows; // per folder once sorted
    mutable std::vector<std::uint8_t> FSorted;
    mutable std::vector<std::uint32_t> FRowOf; // each folder's row under its parent, once sorted
};

/// The totals by file type as a Qt table: type ("no extension" for none), size, share of the
/// drive, files; in the order given (largest first). Qt::UserRole of column 0 is the type's
/// TreemapTypeKey, of the share column the share 0 .. 1.
class TTypesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    TTypesModel(std::vector<TTypeTotal> totals, TSizeKind kind, QObject *parent = nullptr);
    const TTypeTotal &Total(int row) const { return FTotals[static_cast<std::size_t>(row)]; }
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<TTypeTotal> FTotals;
    TSizeKind FKind;
    std::int64_t FWhole = 0;
};

/// The panel beside a drive's chart: a switch between the folder tree and the types list, above
/// the treemap of the folder selected, and an "Up" button with the scope's text. Selecting a
/// folder (in the tree, or by clicking a tile) or a type calls OnScope; "Up" and Backspace go to
/// the parent folder, and from the drive itself drop the type. A double-click on a tile zooms the
/// treemap into its folder (and selects it). The panel is empty until SetTree. GUI thread.
class TFolderPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TFolderPanel(QWidget *parent = nullptr);
    ~TFolderPanel() override;

    /// Shows `tree` (nullptr or an empty tree: nothing) with sizes of `kind`, the drive selected and
    /// no type. The tree must outlive the panel or the next SetTree. The totals by type are made on a
    /// worker thread.
    void SetTree(const TFolderTree *tree, TSizeKind kind);
    const TFolderTree *Tree() const { return FTree; }
    /// Shows the sizes of `kind` (the same scope).
    void SetSizeKind(TSizeKind kind);

    /// The folder the chart ranks (the drive: 0) and the type (empty with NoType: all types).
    TFolderIndex Folder() const { return FFolder; }
    std::uint32_t Type() const { return FType; }
    const std::string &TypeText() const { return FTypeText; }
    void SelectFolder(TFolderIndex f);
    void SelectType(std::uint32_t key, const std::string &text);
    /// "Up": the parent folder; at the drive, all types again.
    void Up();
    /// The scope as the chart's title names it: the folder's path below the drive (as DisplayName
    /// shows it) and TypeText; empty for the whole drive.
    std::string ScopeText() const;

    void SetOnScope(std::function<void()> handler) { FOnScope = std::move(handler); }
    /// "*.jpg files" for the type "jpg", "files without extension" for none.
    static std::string TypeText(const std::string &type);
    /// The treemap of the folder it shows, drawn at `size` on white for a report (on the calling
    /// thread); a null image without a tree.
    QImage PrintTreemap(const QSize &size) const;

    QTreeView *FolderTreeView;
    QTreeView *TypesView;
    TTreemapView *Treemap;
    QPushButton *UpButton;
    QTabWidget *Switch;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ScopeChanged();
    /// The user moved the tree's current row: scope and treemap follow.
    void TreeCurrentChanged(const QModelIndex &index);
    /// The user picked a row of the types list.
    void TypePicked(const QModelIndex &index);
    void ShowTypes(std::vector<TTypeTotal> totals);
    const TFolderTree *FTree = nullptr;
    TSizeKind FKind = TSizeKind::Length;
    std::unique_ptr<TFolderModel> FModel;
    std::unique_ptr<TTypesModel> FTypes;
    QLabel *FScopeLabel;
    TFolderIndex FFolder = 0;
    std::uint32_t FType = TTreemapItem::NoType;
    std::string FTypeText;
    bool FSyncing = false;
    struct TPanelData;
    QFutureWatcher<TPanelData> *FWatcher;
    int FGeneration = 0; // the tree the worker's result must be of
    std::shared_ptr<const TFolderTreemapSource> FSource; // once the worker made it
    std::function<void()> FOnScope;
};
