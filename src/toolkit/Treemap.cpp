// SPDX-License-Identifier: GPL-3.0-or-later
// Treemap: the squarified layout and the cushion-shaded picture of a folder.
#include "Treemap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// A rectangle by its edges, so that neighbours share an edge's coordinate exactly and every pixel
// centre falls into exactly one tile.
struct TBox
{
    double X0, Y0, X1, Y1;
    double Width() const { return X1 - X0; }
    double Height() const { return Y1 - Y0; }
};

// The layout on edges; `sizes` are used as given (entries of 0 or less get an empty box at the corner).
std::vector<TBox> Squarify(const std::vector<double> &sizes, const TBox &area)
{
    // Every entry starts as an empty box at the area's top-left corner, so non-positive sizes and
    // a degenerate area still get a box, just an empty one.
    std::vector<TBox> out(sizes.size(), TBox { area.X0, area.Y0, area.X0, area.Y0 });
    std::vector<std::size_t> shown;
    double remaining = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i)
        if (sizes[i] > 0) {
            shown.push_back(i);
            remaining += sizes[i];
        }
    if (remaining <= 0 || area.Width() <= 0 || area.Height() <= 0)
        return out;
    TBox left = area;
    std::size_t i = 0;
    // Each pass lays one row along the shorter side of the free area and then cuts it off.
    // Example, sizes 2, 1, 1 in a 4 by 2 area: the scale is 2, and the first row holds only the 2,
    // because adding a 1 would raise the worst ratio from 1 to 4.5; it fills the column from x 0
    // to 2. The 2 by 2 remainder then takes both 1s (ratio 2 each time), split at y 1.
    while (i < shown.size()) {
        const double w = left.Width(), h = left.Height();
        const double side = std::min(w, h);
        const double scale = w * h / remaining; // pixels per unit of size
        // Grow the row while its worst aspect ratio does not get worse.
        std::size_t j = i;
        double rowSum = 0, worst = std::numeric_limits<double>::infinity();
        double rowMax = 0, rowMin = std::numeric_limits<double>::infinity();
        while (j < shown.size()) {
            const double s = sizes[shown[j]];
            const double sum = rowSum + s, hi = std::max(rowMax, s), lo = std::min(rowMin, s);
            // A row's thickness is its area over the side it lies along, and each entry's length
            // along that side is its own area over the thickness. Only the largest and smallest
            // entries are checked, since they give the worst aspect.
            const double t = sum * scale / side; // the row's thickness
            const double lhi = hi * scale / t, llo = lo * scale / t;
            const double ratio = std::max({ t / lhi, lhi / t, t / llo, llo / t });
            // The first entry is always taken, so every row holds at least one entry.
            if (j > i && ratio > worst)
                break;
            worst = ratio;
            rowSum = sum;
            rowMax = hi;
            rowMin = lo;
            ++j;
        }
        const bool last = j == shown.size();
        // The last row takes all that is left, and the last entry of a row reaches the far edge,
        // so rounding leaves no gap at the end.
        const double part = last ? 1.0 : rowSum / remaining;
        double acc = 0;
        if (w >= h) { // a column at the left, its entries top to bottom
            const double edge = last ? left.X1 : left.X0 + w * part;
            double from = left.Y0;
            for (std::size_t k = i; k < j; ++k) {
                acc += sizes[shown[k]];
                const double to = k + 1 == j ? left.Y1 : left.Y0 + h * (acc / rowSum);
                out[shown[k]] = TBox { left.X0, from, edge, to };
                from = to;
            }
            left.X0 = edge;
        } else { // a row at the top, its entries left to right
            const double edge = last ? left.Y1 : left.Y0 + h * part;
            double from = left.X0;
            for (std::size_t k = i; k < j; ++k) {
                acc += sizes[shown[k]];
                const double to = k + 1 == j ? left.X1 : left.X0 + w * (acc / rowSum);
                out[shown[k]] = TBox { from, left.Y0, to, edge };
                from = to;
            }
            left.Y0 = edge;
        }
        remaining -= rowSum;
        i = j;
    }
    return out;
}

// The surface of a cushion: z = S2x x^2 + S1x x + S2y y^2 + S1y y (+ constant).
struct TCushion
{
    // The constant term is left out because shading uses only the slopes.
    double S1x = 0, S2x = 0, S1y = 0, S2y = 0;
};

// Adds a ridge of height `h` over `box` (van Wijk and van de Wetering's cushion treemaps).
TCushion AddRidge(TCushion c, const TBox &box, double h)
{
    // Adds a parabola that has the same height at both edges of the box and peaks in the middle,
    // in each direction where the box has positive extent. Cushions add up, so each tile's surface
    // carries the ridges of all its ancestors.
    const double w = box.Width(), hh = box.Height();
    if (w > 0) {
        c.S1x += 4 * h * (box.X1 + box.X0) / w;
        c.S2x -= 4 * h / w;
    }
    if (hh > 0) {
        c.S1y += 4 * h * (box.Y1 + box.Y0) / hh;
        c.S2y -= 4 * h / hh;
    }
    return c;
}

constexpr double RidgeHeight = 0.5; // the root's ridge
constexpr double RidgeFactor = 0.75; // each level's ridge against its parent's
constexpr double Ambient = 0.38;
constexpr double Diffuse = 0.72;
// The light: from the top left, mostly from the front (x, y, z normalised).
constexpr double LightX = -0.09759, LightY = -0.19518, LightZ = 0.9759;

const QColor FolderGrey(150, 150, 150);

// What a tile is drawn in while another type is highlighted: its grey, lightened.
QColor Dimmed(const QColor &c)
{
    // Moves the grey halfway towards 220: a grey of 100 becomes 160, and the folder grey of 150
    // becomes 185.
    const int grey = qGray(c.rgb());
    const int v = grey + (220 - grey) / 2;
    return QColor(v, v, v);
}

class TPainter
{
public:
    TPainter(const TTreemapSource &source, const TTreemapRequest &request, const std::atomic<bool> *cancel,
        TTreemapPicture &picture)
        : FSource(source)
        , FRequest(request)
        , FCancel(cancel)
        , FPicture(picture)
    {
    }

    bool Run()
    {
        // Walks the folders depth first through a stack, checking for cancellation once per
        // folder; false means cancelled. Pixels that no tile claims keep the Background colour and
        // the owner -1.
        const int w = FRequest.Size.width(), h = FRequest.Size.height();
        FPicture.Image = QImage(w, h, QImage::Format_RGB32);
        FPicture.Image.fill(FRequest.Background);
        FPicture.TileOfPixel.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), -1);
        struct TPending
        {
            std::uint64_t Folder;
            TBox Box;
            TCushion Cushion;
            double Height;
        };
        const TBox all { 0, 0, static_cast<double>(w), static_cast<double>(h) };
        // The root's box gets the root ridge, and its children's ridges are 0.75 of it, that is
        // 0.375; each further level multiplies by 0.75 again.
        std::vector<TPending> pending { { FRequest.Root, all, AddRidge({}, all, RidgeHeight),
            RidgeHeight * RidgeFactor } };
        std::vector<TTreemapItem> items;
        std::vector<double> sizes;
        while (!pending.empty()) {
            if (FCancel && FCancel->load(std::memory_order_relaxed))
                return false;
            const TPending folder = pending.back();
            pending.pop_back();
            items.clear();
            FSource.Children(folder.Folder, items);
            // Non-positive sizes are dropped. The sort puts the largest first, with ties ordered
            // by Id, so the same input always lays out the same way.
            items.erase(std::remove_if(items.begin(), items.end(), [](const TTreemapItem &i) { return i.Size <= 0; }),
                items.end());
            std::sort(items.begin(), items.end(), [](const TTreemapItem &a, const TTreemapItem &b) {
                return a.Size != b.Size ? a.Size > b.Size : a.Id < b.Id;
            });
            sizes.resize(items.size());
            for (std::size_t k = 0; k < items.size(); ++k)
                sizes[k] = static_cast<double>(items[k].Size);
            const std::vector<TBox> boxes = Squarify(sizes, folder.Box);
            for (std::size_t k = 0; k < items.size(); ++k) {
                const TBox &b = boxes[k];
                if (b.Width() <= 0 || b.Height() <= 0)
                    continue;
                const TCushion c = AddRidge(folder.Cushion, b, folder.Height);
                // A folder is opened only when both its sides reach MinFolderTile; smaller folders
                // and all files are drawn as leaves.
                if (items[k].Folder && b.Width() >= MinFolderTile && b.Height() >= MinFolderTile)
                    pending.push_back({ items[k].Id, b, c, folder.Height * RidgeFactor });
                else
                    Leaf(items[k], folder.Folder, b, c);
            }
        }
        return true;
    }

private:
    void Leaf(const TTreemapItem &item, std::uint64_t parent, const TBox &b, const TCushion &c)
    {
        const int w = FPicture.Image.width(), h = FPicture.Image.height();
        // Covers the pixels whose centre lies in [X0, X1) by [Y0, Y1). X0 2.3 and X1 5.5 give
        // columns 2 to 4, because the centre 5.5 sits on the excluded edge. A box without such a
        // pixel is not added to Tiles.
        const int px0 = std::max(0, static_cast<int>(std::ceil(b.X0 - 0.5)));
        const int px1 = std::min(w, static_cast<int>(std::ceil(b.X1 - 0.5)));
        const int py0 = std::max(0, static_cast<int>(std::ceil(b.Y0 - 0.5)));
        const int py1 = std::min(h, static_cast<int>(std::ceil(b.Y1 - 0.5)));
        if (px0 >= px1 || py0 >= py1)
            return; // no pixel centre inside: nothing to see or point at
        // The tile's index in Tiles is what TileOfPixel records for each of the tile's pixels.
        const auto index = static_cast<std::int32_t>(FPicture.Tiles.size());
        FPicture.Tiles.push_back({ QRectF(b.X0, b.Y0, b.Width(), b.Height()), item, parent });
        QColor base = item.Folder ? FolderGrey : FSource.TypeColour(item.Type);
        // While a type is highlighted, folders and the tiles of other types are dimmed.
        if (FRequest.Highlight != TTreemapItem::NoType && (item.Folder || item.Type != FRequest.Highlight))
            base = Dimmed(base);
        const double r = base.red(), g = base.green(), bl = base.blue();
        for (int y = py0; y < py1; ++y) {
            auto *line = reinterpret_cast<QRgb *>(FPicture.Image.scanLine(y));
            std::int32_t *owner = FPicture.TileOfPixel.data() + static_cast<std::size_t>(y) * w;
            const double cy = y + 0.5;
            // The surface normal is (-dz/dx, -dz/dy, 1), and its cosine with the light gives the
            // diffuse part on top of the ambient part.
            const double ny = -(2 * c.S2y * cy + c.S1y);
            for (int x = px0; x < px1; ++x) {
                const double cx = x + 0.5;
                const double nx = -(2 * c.S2x * cx + c.S1x);
                const double cosa = (nx * LightX + ny * LightY + LightZ) / std::sqrt(nx * nx + ny * ny + 1);
                // The intensity runs from 0.38 to 1.1, so a channel can exceed 255 and is clamped:
                // 240 at full light would be 264 and becomes 255.
                const double i = Ambient + Diffuse * std::max(0.0, cosa);
                line[x] = qRgb(std::min(255, static_cast<int>(r * i)), std::min(255, static_cast<int>(g * i)),
                    std::min(255, static_cast<int>(bl * i)));
                owner[x] = index;
            }
        }
    }

    const TTreemapSource &FSource;
    const TTreemapRequest &FRequest;
    const std::atomic<bool> *FCancel;
    TTreemapPicture &FPicture;
};

} // namespace

std::vector<QRectF> SquarifiedLayout(const std::vector<double> &sizes, const QRectF &area)
{
    const std::vector<TBox> boxes = Squarify(sizes, TBox { area.left(), area.top(), area.right(), area.bottom() });
    std::vector<QRectF> out;
    out.reserve(boxes.size());
    for (const TBox &b : boxes)
        out.emplace_back(b.X0, b.Y0, b.Width(), b.Height());
    return out;
}

std::uint32_t TreemapTypeKey(std::string_view extension)
{
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (const char ch : extension) {
        // Only ASCII letters are lowercased, so "JPG" and "jpg" share a key.
        hash ^= static_cast<unsigned char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
        hash *= 16777619u;
    }
    return hash;
}

QColor TreemapTypeColour(std::uint32_t key)
{
    // The key of the empty extension gets a plain grey; any other key picks one of the twelve
    // colours by its remainder.
    static const std::uint32_t none = TreemapTypeKey({});
    if (key == none)
        return QColor(160, 160, 160);
    // Mid-tone colours that differ in hue and stay apart after shading.
    static const std::array<QColor, 12> colours {
        QColor(70, 130, 200),
        QColor(230, 140, 40),
        QColor(90, 170, 90),
        QColor(210, 80, 80),
        QColor(150, 110, 200),
        QColor(160, 110, 80),
        QColor(220, 120, 180),
        QColor(60, 170, 170),
        QColor(190, 190, 60),
        QColor(110, 140, 60),
        QColor(100, 110, 210),
        QColor(200, 160, 110),
    };
    return colours[key % colours.size()];
}

int TTreemapPicture::TileAt(int x, int y) const
{
    // A point outside the image gives -1, the same as a pixel that no tile covers.
    if (x < 0 || y < 0 || x >= Image.width() || y >= Image.height())
        return -1;
    return TileOfPixel[static_cast<std::size_t>(y) * static_cast<std::size_t>(Image.width())
        + static_cast<std::size_t>(x)];
}

TTreemapPicture RenderTreemap(
    const TTreemapSource &source, const TTreemapRequest &request, const std::atomic<bool> *cancel)
{
    TTreemapPicture picture;
    // An empty size returns a default picture, with no image and no tiles, without asking the
    // source.
    if (request.Size.isEmpty())
        return picture;
    if (!TPainter(source, request, cancel, picture).Run())
        return {};
    return picture;
}
