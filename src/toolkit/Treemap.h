// SPDX-License-Identifier: GPL-3.0-or-later
// Treemap: SquarifiedLayout, TTreemapSource, TTreemapPicture and RenderTreemap, the squarified layout of a folder's
// sizes and its picture in shaded tiles (cushions) coloured by file type.
#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The squarified layout: one rectangle per entry of `sizes` (sizes of 0 or more, largest first),
/// in the same order, placed in rows along the shorter side of what is left of `area` so that
/// each row's rectangles are as near to squares as adding one more would allow. The rectangles
/// cover `area` exactly and never overlap: each one's area is its share of the sum of `sizes`,
/// neighbours share their edges' coordinates bit for bit, and the last row reaches the area's
/// far edge. Entries of size 0 (and every entry when the sum is 0) get empty rectangles at the
/// area's corner. Order in, order out: the largest entry lies top left.
std::vector<QRectF> SquarifiedLayout(const std::vector<double> &sizes, const QRectF &area);

/// One entry of a folder as a treemap sees it: a file or a folder.
struct TTreemapItem
{
    std::int64_t Size = 0;
    /// The source's number of the entry (a folder's number is what Children takes).
    std::uint64_t Id = 0;
    /// The file's type (the source's number; NoType for none); unused for folders.
    std::uint32_t Type = NoType;
    bool Folder = false;
    static constexpr std::uint32_t NoType = 0xFFFFFFFFu;
};

/// What a treemap shows: a tree of folders and files with sizes. RenderTreemap calls it from a
/// worker thread while the GUI thread may call it too, so every method must be safe to call from
/// several threads at once (a source over a finished scan only reads).
class TTreemapSource
{
public:
    virtual ~TTreemapSource() = default;
    /// Appends the entries of folder `folder` to `items` (cleared by the caller), in any order.
    virtual void Children(std::uint64_t folder, std::vector<TTreemapItem> &items) const = 0;
    /// The tile's hover text: the entry's path and size as people read them.
    virtual std::string Hint(const TTreemapItem &item) const = 0;
    /// The colour of file type `type` (TreemapTypeColour, as a rule).
    virtual QColor TypeColour(std::uint32_t type) const = 0;
};

/// The number of a file type (the extension without the dot, empty for files without one; ASCII
/// letters count in lower case): a 32-bit hash of its text, so that a type keeps its number in
/// every tab, every scan and every run, without a table.
std::uint32_t TreemapTypeKey(std::string_view extension);
/// The colour of the type numbered `key`: one of a fixed set of mid-tone colours picked by the
/// number, so that the shaded tiles stay readable on light and dark schemes alike; grey for files
/// without an extension.
QColor TreemapTypeColour(std::uint32_t key);

/// One tile of a rendered treemap: a file, or a folder too small to show its entries.
struct TTreemapTile
{
    QRectF Rect;
    TTreemapItem Item;
    /// The folder that holds the entry (the root for its own entries).
    std::uint64_t Parent = 0;
};

/// A rendered treemap: its picture, its tiles and which tile owns each pixel.
struct TTreemapPicture
{
    QImage Image;
    std::vector<TTreemapTile> Tiles;
    /// Per pixel (row by row), the index of its tile in Tiles, or -1 (no entries at all).
    std::vector<std::int32_t> TileOfPixel;
    /// The tile under pixel `pos`, or -1.
    int TileAt(int x, int y) const;
};

/// The treemap's options of one picture.
struct TTreemapRequest
{
    std::uint64_t Root = 0;
    QSize Size;
    /// The file type drawn at full colour while every other tile is greyed; NoType: all coloured.
    std::uint32_t Highlight = TTreemapItem::NoType;
    /// The colour of an empty picture (no entries or sizes of 0).
    QColor Background = Qt::white;
};

/// Lays out folder `request.Root` of `source` into `request.Size` pixels and draws it: each folder's
/// entries squarified (largest first) inside its tile, down to tiles of MinFolderTile pixels a side,
/// below which a folder is one grey tile. Each tile is a cushion (the van Wijk shading: every level
/// of folders adds a ridge, lit from the top left), in its type's colour. Safe on any thread; returns
/// an empty picture (null image) as soon as `cancel` is set (may be nullptr).
TTreemapPicture RenderTreemap(
    const TTreemapSource &source, const TTreemapRequest &request, const std::atomic<bool> *cancel = nullptr);

/// The least side, in pixels, of a folder's tile whose entries are still laid out.
constexpr double MinFolderTile = 4;
