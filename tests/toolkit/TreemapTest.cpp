// SPDX-License-Identifier: GPL-3.0-or-later
// TreemapTest: the squarified layout's invariants, the cushion picture's tiles and the view's worker, hover and zoom.
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <numeric>

#include "../QtWait.h"
#include "toolkit/Treemap.h"
#include "toolkit/TreemapView.h"

namespace {

struct TLayoutCase
{
    const char *Name;
    std::vector<double> Sizes;
    QRectF Area;
};

TEST(Treemap, LayoutCoversTheAreaInProportionWithoutOverlap)
{
    const std::vector<TLayoutCase> cases {
        { "one", { 5 }, QRectF(0, 0, 10, 4) },
        { "equal in a square", { 1, 1, 1, 1 }, QRectF(0, 0, 2, 2) },
        { "classic", { 6, 6, 4, 3, 2, 2, 1 }, QRectF(0, 0, 6, 4) },
        { "tall", { 9, 5, 3, 1, 1 }, QRectF(3, 7, 2, 50) },
        { "one dominates", { 1e12, 1, 1, 1 }, QRectF(0, 0, 1600, 1000) },
        { "zeros at the end", { 4, 2, 0, 0 }, QRectF(0, 0, 3, 3) },
        { "many", std::vector<double>(1000, 3.0), QRectF(0.5, 0.25, 333, 77) },
        { "falling",
            [] {
                std::vector<double> v;
                for (int i = 200; i > 0; --i)
                    v.push_back(i * i);
                return v;
            }(),
            QRectF(0, 0, 1600, 1000) },
    };
    for (const TLayoutCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<QRectF> r = SquarifiedLayout(c.Sizes, c.Area);
        ASSERT_EQ(r.size(), c.Sizes.size());
        const double total = std::accumulate(c.Sizes.begin(), c.Sizes.end(), 0.0);
        const double area = c.Area.width() * c.Area.height();
        const double eps = 1e-9 * std::max(c.Area.width(), c.Area.height());
        double covered = 0;
        for (std::size_t i = 0; i < r.size(); ++i) {
            covered += r[i].width() * r[i].height();
            EXPECT_NEAR(r[i].width() * r[i].height(), area * c.Sizes[i] / total, 1e-9 * area) << i;
            EXPECT_GE(r[i].left(), c.Area.left() - eps) << i;
            EXPECT_GE(r[i].top(), c.Area.top() - eps) << i;
            EXPECT_LE(r[i].right(), c.Area.right() + eps) << i;
            EXPECT_LE(r[i].bottom(), c.Area.bottom() + eps) << i;
        }
        EXPECT_NEAR(covered, area, 1e-9 * area);
        // No two tiles overlap (by more than rounding).
        for (std::size_t i = 0; i < r.size() && i < 200; ++i)
            for (std::size_t j = i + 1; j < r.size() && j < 200; ++j) {
                const QRectF o = r[i].intersected(r[j]);
                EXPECT_LE(o.width() * o.height(), 1e-9 * area) << i << " " << j;
            }
        // Order kept: the largest entry starts at the top left corner.
        EXPECT_NEAR(r[0].left(), c.Area.left(), eps);
        EXPECT_NEAR(r[0].top(), c.Area.top(), eps);
    }
}

TEST(Treemap, LayoutSquaresRows)
{
    // Four equal entries in a square are four squares.
    for (const QRectF &r : SquarifiedLayout({ 1, 1, 1, 1 }, QRectF(0, 0, 2, 2))) {
        EXPECT_DOUBLE_EQ(r.width(), 1);
        EXPECT_DOUBLE_EQ(r.height(), 1);
    }
    // The worked example of the squarified algorithm: 6, 6 in a column, 4, 3 in a row above the
    // rest, then 2, 2 and 1 side by side.
    const std::vector<QRectF> r = SquarifiedLayout({ 6, 6, 4, 3, 2, 2, 1 }, QRectF(0, 0, 6, 4));
    const std::vector<QRectF> want { QRectF(0, 0, 3, 2), QRectF(0, 2, 3, 2), QRectF(3, 0, 12.0 / 7, 7.0 / 3),
        QRectF(3 + 12.0 / 7, 0, 9.0 / 7, 7.0 / 3), QRectF(3, 7.0 / 3, 1.2, 5.0 / 3), QRectF(4.2, 7.0 / 3, 1.2, 5.0 / 3),
        QRectF(5.4, 7.0 / 3, 0.6, 5.0 / 3) };
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(r[i].x(), want[i].x(), 1e-9) << i;
        EXPECT_NEAR(r[i].y(), want[i].y(), 1e-9) << i;
        EXPECT_NEAR(r[i].width(), want[i].width(), 1e-9) << i;
        EXPECT_NEAR(r[i].height(), want[i].height(), 1e-9) << i;
    }
    // Nothing to share: empty rectangles.
    for (const QRectF &e : SquarifiedLayout({ 0, 0 }, QRectF(0, 0, 5, 5)))
        EXPECT_TRUE(e.isEmpty());
}

// A small tree: folder ids and their entries; types by number.
class TFakeSource : public TTreemapSource
{
public:
    std::map<std::uint64_t, std::vector<TTreemapItem>> Folders;
    void Children(std::uint64_t folder, std::vector<TTreemapItem> &items) const override
    {
        const auto it = Folders.find(folder);
        if (it != Folders.end())
            items = it->second;
    }
    std::string Hint(const TTreemapItem &item) const override { return "entry " + std::to_string(item.Id); }
    QColor TypeColour(std::uint32_t type) const override
    {
        return type == 1 ? QColor(200, 40, 40) : QColor(40, 40, 200);
    }
};

std::shared_ptr<TFakeSource> SmallTree()
{
    auto s = std::make_shared<TFakeSource>();
    // Root 0: file 1 (type 1, 600), folder 2 (300), file 3 (type 2, 100).
    s->Folders[0] = { { 600, 1, 1, false }, { 300, 2, TTreemapItem::NoType, true }, { 100, 3, 2, false } };
    // Folder 2: files 20 and 21.
    s->Folders[2] = { { 200, 20, 2, false }, { 100, 21, 1, false } };
    return s;
}

TEST(Treemap, PictureTilesOwnEveryPixelInProportion)
{
    const auto source = SmallTree();
    TTreemapRequest request;
    request.Size = QSize(200, 100);
    const TTreemapPicture p = RenderTreemap(*source, request);
    ASSERT_FALSE(p.Image.isNull());
    std::map<std::uint64_t, int> pixels;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            const int t = p.TileAt(x, y);
            ASSERT_GE(t, 0) << x << "," << y;
            ++pixels[p.Tiles[static_cast<std::size_t>(t)].Item.Id];
        }
    EXPECT_EQ(pixels.size(), 4u); // the folder's files, not the folder
    EXPECT_NEAR(pixels[1], 12000, 200);
    EXPECT_NEAR(pixels[20], 4000, 200);
    EXPECT_NEAR(pixels[21], 2000, 200);
    EXPECT_NEAR(pixels[3], 2000, 200);
    for (const TTreemapTile &t : p.Tiles)
        EXPECT_EQ(t.Parent, t.Item.Id >= 20 ? 2u : 0u);
    // The cushion: a tile is lit at its top left and darker at its bottom right.
    const QRect first = p.Tiles[0].Rect.toRect();
    EXPECT_GT(qGray(p.Image.pixel(first.left() + 2, first.top() + 2)),
        qGray(p.Image.pixel(first.right() - 2, first.bottom() - 2)));

    // Highlighting type 1 greys every other tile.
    request.Highlight = 1;
    const TTreemapPicture h = RenderTreemap(*source, request);
    for (const TTreemapTile &t : h.Tiles) {
        const QColor c = h.Image.pixelColor(t.Rect.center().toPoint());
        EXPECT_EQ(c.red() == c.green() && c.green() == c.blue(), t.Item.Type != 1) << t.Item.Id;
    }

    // Too small for its entries, a folder is one tile; a cancelled picture is none.
    request.Size = QSize(20, 2);
    const TTreemapPicture small = RenderTreemap(*source, request);
    EXPECT_TRUE(std::any_of(small.Tiles.begin(), small.Tiles.end(), [](auto &t) { return t.Item.Folder; }));
    std::atomic<bool> cancel { true };
    EXPECT_TRUE(RenderTreemap(*source, request, &cancel).Image.isNull());
}

TEST(TTreemapView, DrawsOffTheGuiThreadSelectsAndZooms)
{
    TTreemapView view;
    view.resize(200, 100);
    view.show();
    const auto source = SmallTree();
    view.SetSource(source, 0);
    ASSERT_TRUE(WaitUntil([&] { return !view.Rendering() && view.Picture().Image.size() == QSize(200, 100); }));

    const TTreemapTile *selected = nullptr;
    std::uint64_t zoomed = 99;
    view.SetOnSelect([&](const TTreemapTile &t) { selected = &t; });
    view.SetOnZoom([&](std::uint64_t folder) { zoomed = folder; });
    // The largest file lies top left; folder 2's files sit somewhere else.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->Item.Id, 1u);
    QTest::mouseDClick(&view, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(zoomed, 99u); // a file of the root: nothing to zoom into
    const auto &tiles = view.Picture().Tiles;
    const auto inFolder = std::find_if(tiles.begin(), tiles.end(), [](auto &t) { return t.Parent == 2; });
    ASSERT_NE(inFolder, tiles.end());
    QTest::mouseDClick(&view, Qt::LeftButton, {}, inFolder->Rect.center().toPoint());
    EXPECT_EQ(zoomed, 2u);

    // Zooming in and out again: the root's picture comes from the cache at once.
    view.SetRoot(2);
    ASSERT_TRUE(WaitUntil([&] { return !view.Rendering(); }));
    EXPECT_EQ(view.Picture().Tiles.size(), 2u);
    view.SetRoot(0);
    EXPECT_FALSE(view.Rendering());
    EXPECT_EQ(view.Picture().Tiles.size(), 4u);
    EXPECT_EQ(view.EntryTexts(2), (std::vector<QString> { "entry 1", "entry 2" }));

    // A resize shows the old picture stretched until the new one arrives.
    view.resize(300, 150);
    ASSERT_TRUE(WaitUntil([&] { return !view.Rendering() && view.Picture().Image.size() == QSize(300, 150); }));
}

} // namespace
