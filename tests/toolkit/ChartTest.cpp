// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <set>

#include "toolkit/Chart.h"
#include "toolkit/EmfPicture.h"
#include "toolkit/EmfTestTexts.h"
#include "toolkit/EmfWriter.h"
#include "toolkit/FormPanel.h"

namespace {

// Fills a chart with `n` bars of sizes n, n-1, ... 1 MiB and long paths, as a scan worker does.
void Fill(TChart &chart, int n)
{
    auto &s = chart.Series();
    s.Clear();
    s.SetDateTime(false);
    for (int i = 0; i < n; ++i)
        s.Add((n - i) * 1048576.0,
            "/srv/archive/projects/customer-" + std::to_string(i)
                + "/deliverables/2026/very/long/folder/name/file.bin");
    s.LeftAxis().SetMinMax(0, n * 1048576.0 + 30);
}

int CountColour(const QImage &image, QColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

} // namespace

TEST(TChart, DefaultLegendTextIsRoundedValueThenLabelWithoutCarriageReturns)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TChart chart;
    chart.Series().Add(1234567.4, "C:\\data\\big file.iso");
    chart.Series().Add(0, "a\rb");
    EXPECT_EQ(chart.DefaultLegendText(0), "1.234.567 C:\\data\\big file.iso");
    EXPECT_EQ(chart.DefaultLegendText(1), "0 a b");
    chart.SetOnGetLegendText(
        [](TChart *, int index, std::string &text) { text = "#" + std::to_string(index) + " " + text; });
    EXPECT_EQ(chart.LegendText(1), "#1 0 a b");
    QLocale::setDefault(QLocale::c());
}

TEST(TChart, DaysSince1899RoundTrip)
{
    QDateTime dt(QDate(2026, 12, 11), QTime(13, 45, 30));
    EXPECT_DOUBLE_EQ(DaysFromDateTime(QDateTime(QDate(1899, 12, 31), QTime(12, 0))), 1.5);
    EXPECT_EQ(DateTimeFromDays(DaysFromDateTime(dt)), dt);
}

TEST(TChart, EveryBarGetsItsOwnPaletteColourAndIsPainted)
{
    TChart chart;
    Fill(chart, 3);
    chart.SetView3D(false);
    QImage image = chart.RenderImage({ 800, 600 });
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(chart.PointColor(i), TChart::PaletteColor(i));
        EXPECT_GT(CountColour(image, TChart::PaletteColor(i)), 50) << i; // bar bottom and swatch
    }
    EXPECT_NE(TChart::PaletteColor(0), TChart::PaletteColor(1));
}

TEST(TChart, LegendOfManyLongPathsIsElidedAndHitTestsMatchTheLayout)
{
    TChart chart;
    chart.resize(914, 600);
    Fill(chart, 21);
    int shown = 0;
    for (int i = 0; i < 21; ++i) {
        QRect r = chart.LegendItemRect(i);
        if (r.isEmpty())
            continue;
        ++shown;
        EXPECT_TRUE(chart.rect().contains(r)) << i;
        EXPECT_EQ(chart.LegendItemAt(r.center()), i);
        QRect bar = chart.BarRect(i);
        EXPECT_EQ(chart.BarAt(bar.center()), i);
    }
    EXPECT_EQ(shown, 21); // two columns hold all lines in a window of this size
    // Double-clicking a bar reports its point.
    int clicked = -1;
    chart.SetOnDblClickItem([&](int index) { clicked = index; });
    chart.show();
    QTest::mouseDClick(&chart, Qt::LeftButton, {}, chart.BarRect(4).center());
    EXPECT_EQ(clicked, 4);
    QTest::mouseDClick(&chart, Qt::LeftButton, {}, chart.LegendItemRect(7).center());
    EXPECT_EQ(clicked, 7);
}

// Every point stays reachable: a legend longer than its room scrolls by rows (scroll bar, wheel,
// keys), and bars too thin to tell apart are said to be so.
TEST(TChart, LegendScrollsToEveryPointAndThinBarsAreNoted)
{
    struct TCase
    {
        QSize Size;
        int Points;
        bool Thin;
    };
    for (const TCase &c :
        { TCase { { 500, 350 }, 21, false }, TCase { { 914, 626 }, 101, false }, TCase { { 500, 350 }, 1001, true } }) {
        TChart chart;
        chart.resize(c.Size);
        Fill(chart, c.Points);
        chart.show();
        QCoreApplication::processEvents();
        const QString what
            = QStringLiteral("%1 points at %2 x %3").arg(c.Points).arg(c.Size.width()).arg(c.Size.height());
        ASSERT_GT(chart.LegendRows(), chart.LegendRowsShown()) << what.toStdString();
        auto *bar = chart.findChild<QScrollBar *>(QStringLiteral("LegendScrollBar"));
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->maximum(), chart.LegendRows() - chart.LegendRowsShown());
        std::set<int> seen;
        for (int top = 0; top <= bar->maximum(); ++top) {
            bar->setValue(top); // as the user drags it
            EXPECT_EQ(chart.LegendTopRow(), top);
            for (int i = 0; i < c.Points; ++i) {
                const QRect r = chart.LegendItemRect(i);
                if (r.isEmpty())
                    continue;
                seen.insert(i);
                EXPECT_TRUE(chart.rect().contains(r)) << i;
                EXPECT_FALSE(r.intersects(bar->geometry())) << i;
                EXPECT_EQ(chart.LegendItemAt(r.center()), i);
            }
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.Points) << what.toStdString();
        EXPECT_EQ(chart.BarsTooThin(), c.Thin) << what.toStdString();
        // The keys, and the wheel over the legend.
        QTest::keyClick(&chart, Qt::Key_Home);
        EXPECT_EQ(chart.LegendTopRow(), 0);
        QTest::keyClick(&chart, Qt::Key_Down);
        EXPECT_EQ(chart.LegendTopRow(), 1);
        QTest::keyClick(&chart, Qt::Key_End);
        EXPECT_EQ(chart.LegendTopRow(), bar->maximum());
        EXPECT_EQ(bar->value(), bar->maximum());
        const QPoint inLegend = chart.LegendItemRect(c.Points - 1).center();
        QWheelEvent up(
            inLegend, chart.mapToGlobal(inLegend), {}, { 0, 120 }, Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&chart, &up);
        EXPECT_EQ(chart.LegendTopRow(), std::max(0, bar->maximum() - 3));
        // Fewer points: no scrolling, no scroll bar.
        Fill(chart, 3);
        QCoreApplication::processEvents();
        EXPECT_EQ(chart.LegendTopRow(), 0);
        EXPECT_FALSE(bar->isVisible());
        EXPECT_FALSE(chart.BarsTooThin());
    }
}

// Printed, a legend line is wrapped, never elided; the lines that find no room are counted.
TEST(TChart, PrintedLegendWrapsLongPathsAndCountsWhatIsLeftOut)
{
    TChart chart;
    const std::string deep = "/srv/" + std::string(150, 'x') + "/end-of-the-path.bin";
    for (int i = 0; i < 3; ++i)
        chart.Series().Add(1e6 * (3 - i), deep + std::to_string(i));
    chart.Series().LeftAxis().SetMinMax(0, 4e6);
    const auto printedTexts = [&](QSize size) {
        TEmfDevice emf(size);
        {
            QPainter p(&emf);
            chart.PaintTo(p, QRect(QPoint(0, 0), size));
        }
        return EmfTexts(TEmfPicture(emf.Data())).join(QString());
    };
    const QString wide = printedTexts({ 640, 600 });
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(wide.contains(QStringLiteral("end-of-the-path.bin%1").arg(i))) << i;
    EXPECT_FALSE(wide.contains(QChar(0x2026))); // no ellipsis anywhere
    EXPECT_FALSE(wide.contains(QStringLiteral("not listed")));

    for (int i = 3; i < 60; ++i)
        chart.Series().Add(1e3, deep + std::to_string(i));
    const QString crowded = printedTexts({ 640, 400 });
    EXPECT_TRUE(crowded.contains(QStringLiteral("end-of-the-path.bin0")));
    EXPECT_FALSE(crowded.contains(QChar(0x2026)));
    EXPECT_TRUE(crowded.contains(QStringLiteral("more files are not listed")));
}

TEST(TChart, SavesPngAndSvgOfTheGivenSize)
{
    QTemporaryDir dir;
    TChart chart;
    chart.SetTitle("Drive /data");
    Fill(chart, 5);
    chart.Series().SetDateTime(true);
    chart.Series().LeftAxis().SetMinMax(45000, 46000);
    ASSERT_TRUE(chart.SavePng(dir.filePath("c.png"), { 640, 400 }));
    EXPECT_EQ(QImage(dir.filePath("c.png")).size(), QSize(640, 400));
    ASSERT_TRUE(chart.SaveSvg(dir.filePath("c.svg"), { 640, 400 }));
    QFile svg(dir.filePath("c.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    QByteArray text = svg.readAll();
    EXPECT_TRUE(text.contains("width=\"") && text.contains("640")) << text.left(300).constData();
    EXPECT_TRUE(text.contains("Drive /data"));
    EXPECT_FALSE(chart.SavePng("/nonexistent-dir/x.png", { 10, 10 }));
}

// Dates are drawn against the span of the shown files' dates, whatever range the axis holds: bars
// of files years apart differ clearly, and a file dated in the future reaches the top without
// pushing the others' tops together.
TEST(TChart, DateBarsSpanTheFilesDatesAndAFutureOneDoesNotSquashThem)
{
    auto day = [](int y, int m, int d) { return DaysFromDateTime(QDateTime(QDate(y, m, d), QTime(0, 0))); };
    const double dates[] = { day(2001, 1, 1), day(2005, 6, 1), day(2010, 1, 1), day(2150, 1, 1) };
    struct TCase
    {
        const char *Axis;
        double Lo, Hi;
    };
    const TCase cases[] = {
        { "the worker's range, future included", dates[0] - 3, dates[3] + 3 },
        { "the design range", 0, 238 },
        { "a range left from sizes", 0, 5e9 },
    };
    TChart chart;
    chart.resize(800, 600);
    chart.Series().SetDateTime(true);
    for (double d : dates)
        chart.Series().Add(d, "/f");
    for (const TCase &c : cases) {
        chart.Series().LeftAxis().SetMinMax(c.Lo, c.Hi);
        std::vector<int> h;
        for (int i = 0; i < 4; ++i)
            h.push_back(chart.BarRect(i).height());
        EXPECT_LT(h[0], h[1]) << c.Axis;
        EXPECT_LT(h[1], h[2]) << c.Axis;
        EXPECT_LT(h[0] * 4, h[2]) << c.Axis; // 2001 against 2010: clearly apart
        EXPECT_GT(h[2] * 10, h[3] * 9) << c.Axis; // 2010 near the top, where the future file stands
        EXPECT_GE(h[3], h[2]) << c.Axis;
    }
    // The future file's bar is cut at the top like an axis break; the others are whole.
    const QImage image = chart.RenderImage(chart.size());
    auto whiteIn = [&](int i) {
        const QRect r = chart.BarRect(i).adjusted(2, 2, -2, -2);
        return CountColour(image.copy(r), Qt::white);
    };
    EXPECT_GT(whiteIn(3), 10);
    EXPECT_EQ(whiteIn(2), 0);
    // Year steps stand on New Year's Day, not on every 365.24th day since 1899.
    QTemporaryDir dir;
    ASSERT_TRUE(chart.SaveSvg(dir.filePath("d.svg"), { 800, 600 }));
    QFile svg(dir.filePath("d.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray text = svg.readAll();
    EXPECT_TRUE(text.contains(">01.01.2005<")) << text.constData();
    EXPECT_FALSE(text.contains(">29.12.")) << text.constData();
    // Only files in the future: their own dates make the span.
    chart.Series().Clear();
    chart.Series().Add(day(2150, 1, 1), "/a");
    chart.Series().Add(day(2200, 1, 1), "/b");
    chart.Series().LeftAxis().SetMinMax(0, 238);
    EXPECT_LT(chart.BarRect(0).height() * 4, chart.BarRect(1).height());
}

TEST(TChart, EmptySeriesAndTinyTargetsPaintWithoutFault)
{
    TChart chart;
    chart.SetStatusText("Scanning: 12 files");
    for (QSize size : { QSize(1, 1), QSize(50, 20), QSize(640, 480) })
        EXPECT_EQ(chart.RenderImage(size).size(), size);
    EXPECT_EQ(CountColour(chart.RenderImage({ 640, 480 }), TChart::PaletteColor(0)), 0); // no bar, no swatch
    Fill(chart, 21);
    chart.Series().LeftAxis().SetMinMax(0, 0); // an empty drive's re-rank widens to 1e-10
    const QImage filled = chart.RenderImage({ 320, 200 });
    EXPECT_EQ(filled.size(), QSize(320, 200));
    EXPECT_GT(CountColour(filled, TChart::PaletteColor(0)), 0);
}

TEST(TFormPanel, HostsAFormFillingItAndReleasesIt)
{
    TFormPanel panel;
    panel.resize(300, 200);
    panel.show();
    auto form = std::make_unique<QWidget>();
    panel.SetForm(form.get());
    EXPECT_EQ(form->parentWidget(), &panel);
    EXPECT_EQ(form->geometry(), panel.rect());
    panel.resize(400, 250);
    EXPECT_EQ(form->size(), QSize(400, 250));
    panel.SetForm(nullptr);
    EXPECT_EQ(form->parentWidget(), nullptr);
    panel.SetForm(form.get());
    form.reset(); // freed by its creator while hosted
    EXPECT_EQ(panel.Form(), nullptr);
}
