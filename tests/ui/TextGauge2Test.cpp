// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>
#include <QTest>

#include <map>

#include "ui/TextGauge2.h"

namespace {

// Counts paint events on the gauge; returning false lets each paint go ahead.
struct TPaintCounter : QObject
{
    int Count = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        // The comparison adds one for each paint event.
        Count += e->type() == QEvent::Paint;
        return false;
    }
};

// A shown gauge of the given size, without border or text unless asked.
std::unique_ptr<TTextGauge> MakeGauge(int w, int h, TTextGaugeKind kind = gkHorizontalBar)
{
    // No border and no text, so every pixel is either bar or background.
    auto g = std::make_unique<TTextGauge>();
    g->resize(w, h);
    g->SetBorderStyle(bsNone);
    g->SetShowText(false);
    g->SetKind(kind);
    g->SetForeColor(Qt::blue);
    return g;
}

// Counts the pixels equal to c, edges included; a default QRect has bottom below top and counts
// nothing.
int CountIn(const QImage &img, QColor c, QRect area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += img.pixelColor(x, y) == c;
    return n;
}

} // namespace

TEST(TTextGauge, ShareOfLosesOneExactlyWhereExtendedArithmeticDoes)
{
    // The percents at which ShareOf(p, 100) gives one less than p.
    const std::set<int> lower
        = { 5, 10, 15, 20, 23, 27, 30, 40, 43, 46, 49, 53, 54, 59, 60, 67, 73, 80, 86, 92, 98, 99 };
    for (int p = 0; p <= 100; ++p)
        EXPECT_EQ(TTextGauge::ShareOf(p, 100), lower.count(p) ? p - 1 : p) << p;
    // Not a multiple of 100: always the integer quotient.
    for (int size : { 19, 20, 101, 293, 1000003 })
        for (int p = 0; p <= 100; ++p)
            if ((static_cast<long long>(size) * p) % 100 != 0) {
                // The product is formed in long long before the division, which truncates.
                EXPECT_EQ(TTextGauge::ShareOf(p, size), static_cast<long long>(size) * p / 100) << size << " " << p;
            }
}

TEST(TTextGauge, PercentFollowsTheRange)
{
    TTextGauge g;
    // A zero range gives 0, and a negative value a negative percent: -7 of 10 is -70.
    EXPECT_EQ(TTextGauge::PercentOf(5, 0), 0);
    EXPECT_EQ(TTextGauge::PercentOf(-7, 10), -70);
    g.SetMaxValue(3);
    g.SetProgress(1);
    // One third is 33 and two thirds 66, both truncated.
    EXPECT_EQ(g.CurrentPercent(), 33);
    g.SetProgress(2);
    EXPECT_EQ(g.CurrentPercent(), 66);
    g.SetMinValue(2);
    // Progress stays at 2 and, with an empty range, the percent is 0.
    g.SetMaxValue(2); // Min = Max: nothing to show
    EXPECT_EQ(g.Progress(), 2);
    EXPECT_EQ(g.CurrentPercent(), 0);
}

TEST(TTextGauge, SettersRaiseEventsAndRepaintOnlyWhenThePercentMoves)
{
    auto g = MakeGauge(100, 19);
    g->show();
    // The gauge must be on screen, or the paints counted below would not happen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(g.get()));
    TPaintCounter paints;
    g->installEventFilter(&paints);
    std::vector<std::pair<std::string, int>> events;
    g->SetOnSetValue([&](TObject *, int v) { events.emplace_back("value", v); });
    g->SetOnSetMax([&](TObject *, int v) { events.emplace_back("max", v); });

    g->SetMaxValue(1000);
    g->SetProgress(500);
    // Forget what the setup raised so that only the following setters count.
    events.clear();
    paints.Count = 0;
    // 505 of 1000 is still 50 %, the same as 500: the value is stored, but neither event nor paint
    // follows.
    g->SetProgress(505); // still 50 %
    EXPECT_EQ(g->Progress(), 505);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(paints.Count, 0);
    // 51 % moves the percent, so one OnSetValue fires and one paint happens at once.
    g->SetProgress(510);
    EXPECT_EQ(events, (decltype(events) { { "value", 510 } }));
    EXPECT_EQ(paints.Count, 1); // painted before the setter returned

    // A maximum below Progress clamps Progress; only OnSetMax reports it.
    g->SetMaxValue(100); // lowers Progress to 100 without OnSetValue
    EXPECT_EQ(g->Progress(), 100);
    EXPECT_EQ(events.back(), std::make_pair(std::string("max"), 100));
    g->SetProgress(33);
    events.clear();
    // 150 is clamped to 100 and the event reports the clamped value.
    g->SetProgress(150);
    EXPECT_EQ(g->Progress(), 100);
    EXPECT_EQ(events, (decltype(events) { { "value", 100 } }));

    // The owner in design mode: no events.
    TComponent form(nullptr);
    // Owned by a form in design mode, the gauge raises no events, so the last recorded event is
    // still an earlier one.
    TTextGauge designed(nullptr, &form);
    form.SetDesigning(true);
    designed.SetOnSetValue([&](TObject *, int v) { events.emplace_back("designed", v); });
    designed.SetProgress(50);
    EXPECT_NE(events.back().first, "designed");
}

TEST(TTextGauge, RangeThatWouldCrossIsRefusedWithTheRangeMessage)
{
    TTextGauge g;
    g.SetProgress(40);
    try {
        // With Max 100, a minimum of 101 is refused; the message gives the allowed range, ending
        // at Max - 1.
        g.SetMinValue(101);
        FAIL();
    } catch (const EInvalidOperation &e) {
        EXPECT_STREQ(e.what(), "Wert muß zwischen -2147483647 und 99 liegen");
    }
    g.SetMinValue(10);
    try {
        // With Min 10, a maximum of 5 is refused; the range starts at Min + 1.
        g.SetMaxValue(5);
        FAIL();
    } catch (const EInvalidOperation &e) {
        EXPECT_STREQ(e.what(), "Wert muß zwischen 11 und 2147483647 liegen");
    }
    // The refused setters changed nothing.
    EXPECT_EQ(g.MinValue(), 10);
    EXPECT_EQ(g.MaxValue(), 100);
    EXPECT_EQ(g.Progress(), 40);
}

TEST(TTextGauge, BarsFillExactlyTheirShare)
{
    const QColor fore(Qt::blue), back(Qt::white);
    struct TCase
    {
        TTextGaugeKind Kind;
        int W, H, Percent;
        QRect Fore; // the filled pixels; the rest of the gauge is BackColor
    };
    // Vertical bars fill from the bottom: 50 % of height 19 leaves rows 10 to 18 in ForeColor.
    const TCase cases[] = {
        { gkHorizontalBar, 100, 19, 50, QRect(0, 0, 50, 19) },
        { gkHorizontalBar, 100, 19, 100, QRect(0, 0, 100, 19) }, // F = 101 = W: the whole width
        { gkHorizontalBar, 100, 19, 5, QRect(0, 0, 5, 19) }, // ShareOf(5, 101) = 5
        { gkHorizontalBar, 100, 19, 0, QRect() },
        { gkVerticalBar, 100, 19, 100, QRect(0, 1, 100, 18) }, // F capped at H - 1: row 0 stays back
        { gkVerticalBar, 100, 19, 50, QRect(0, 10, 100, 9) },
    };
    for (const auto &c : cases) {
        auto g = MakeGauge(c.W, c.H, c.Kind);
        g->SetProgress(c.Percent);
        QImage img = g->PaintImage();
        // All pixels of the share are ForeColor and all the others are BackColor, so nothing
        // strays on either side.
        EXPECT_EQ(CountIn(img, fore, c.Fore), c.Fore.width() * c.Fore.height()) << c.Kind << " " << c.Percent;
        EXPECT_EQ(CountIn(img, back, img.rect()), c.W * c.H - c.Fore.width() * c.Fore.height())
            << c.Kind << " " << c.Percent;
    }
}

TEST(TTextGauge, BorderRingAndPlainAreaAndInvertedText)
{
    auto g = MakeGauge(60, 20, gkText);
    g->SetBorderStyle(bsSingle);
    QImage plain = g->PaintImage();
    // A single border is a one-pixel black ring: 60 × 20 − 58 × 18 = 156 pixels.
    EXPECT_EQ(CountIn(plain, Qt::white, QRect(1, 1, 58, 18)), 58 * 18);
    EXPECT_EQ(CountIn(plain, Qt::black, plain.rect()), 60 * 20 - 58 * 18); // the black ring

    // Text is exclusive-ored: over the blue bar it turns yellow, over white it turns black.
    g = MakeGauge(120, 30, gkHorizontalBar);
    g->SetShowText(true);
    g->SetProgress(50);
    QImage text = g->PaintImage();
    // At 50 % the text crosses both halves, so both exclusive-ored colours appear.
    EXPECT_GT(CountIn(text, QColor(Qt::yellow), text.rect()), 0);
    EXPECT_GT(CountIn(text, QColor(Qt::black), text.rect()), 0);
    g->SetCaption("Copying");
    // The caption changes what is drawn.
    EXPECT_NE(g->PaintImage(), text);
    // Pies and needles paint without fault at every edge percent; the share shows in ForeColor.
    g->SetShowText(false);
    for (auto kind : { gkPie, gkNeedle }) {
        // Blue pixel counts keyed by percent, compared below.
        std::map<int, int> fore;
        for (int p : { 0, 1, 50, 99, 100 }) {
            g->SetKind(kind);
            g->SetProgress(p);
            const QImage image = g->PaintImage();
            EXPECT_EQ(image.size(), QSize(120, 30));
            fore[p] = CountIn(image, Qt::blue, image.rect());
        }
        EXPECT_GT(fore[50], fore[0]) << kind;
        // Only the pie must keep growing up to 100 %.
        if (kind == gkPie) {
            EXPECT_GT(fore[100], fore[50]);
        }
    }
}
