// SPDX-License-Identifier: GPL-3.0-or-later
// The chart on the user's desktop: colours from the palette (dark, light, high contrast) while
// printed pictures stay on white, and the ranking as screen readers see it.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QPalette>
#include <QTest>

#include <vector>

#include "toolkit/Chart.h"

namespace {

// FillThree sets three points, 3e9, 2e9 and 1e9, with the axis from 0 to 3.5e9. It clears the
// series first, so it can be called again on the same chart.
void FillThree(TChart &chart)
{
    chart.SetTitle("Drive /home");
    chart.Series().Clear();
    chart.Series().Add(3e9, "/home/ann/films/holiday.mkv");
    chart.Series().Add(2e9, "/home/ann/backup.tar");
    chart.Series().Add(1e9, "/home/bob/disk.img");
    chart.Series().LeftAxis().SetMinMax(0, 3.5e9);
}

// Scheme sets five roles for the active and inactive groups only; the disabled group keeps Qt's
// defaults.
QPalette Scheme(QColor window, QColor windowText, QColor base, QColor text, QColor link)
{
    QPalette p;
    for (auto group : { QPalette::Active, QPalette::Inactive }) {
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::WindowText, windowText);
        p.setColor(group, QPalette::Base, base);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Link, link);
    }
    return p;
}

} // namespace

TEST(TChartScheme, ColoursFollowThePaletteAndPrintsStayOnWhite)
{
    struct TCase
    {
        const char *Name;
        QPalette Palette;
        bool Dark;
        bool HighContrast;
    };
    const TCase cases[] = {
        { "stock light", Scheme(QColor(0xef, 0xef, 0xef), Qt::black, Qt::white, Qt::black, QColor(0, 0, 0xff)), false,
            false },
        { "dark",
            Scheme(QColor(0x35, 0x35, 0x35), QColor(0xe0, 0xe0, 0xe0), QColor(0x2a, 0x2a, 0x2a),
                QColor(0xe0, 0xe0, 0xe0), QColor(0x2a, 0x82, 0xda)),
            true, false },
        { "dark, unreadable link",
            Scheme(QColor(0x20, 0x20, 0x20), QColor(0xd0, 0xd0, 0xd0), QColor(0x10, 0x10, 0x10),
                QColor(0xd0, 0xd0, 0xd0), QColor(0x00, 0x00, 0x80)),
            true, false },
        { "high contrast, dark", Scheme(Qt::black, Qt::yellow, Qt::black, Qt::white, Qt::cyan), true, true },
        { "high contrast, light", Scheme(Qt::white, Qt::black, Qt::white, Qt::black, Qt::blue), false, true },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TChart chart;
        FillThree(chart);
        chart.resize(600, 400);
        chart.setPalette(c.Palette);
        const TChartColours ink = chart.ScreenColours();
        EXPECT_EQ(ink.HighContrast, c.HighContrast);
        // The background counts as dark when its lightness is under 0.5.
        EXPECT_EQ(ink.Background.lightnessF() < 0.5, c.Dark);
        // Title and text must reach a contrast ratio of 4.5 against the background, and bars and
        // their outlines 3.
        EXPECT_GE(ContrastRatio(ink.Title, ink.Background), 4.5);
        EXPECT_GE(ContrastRatio(ink.Text, ink.Background), 4.5);
        for (int i = 0; i < 16; ++i) { // the whole bar palette
            const QColor bar = TChart::PaletteColor(i);
            // On dark backgrounds each palette colour is adjusted by WithContrast to reach 3. On
            // light ones it is used as it is.
            const QColor fill = c.Dark ? WithContrast(bar, ink.Background, 3) : bar;
            EXPECT_GE(ContrastRatio(TChart::BarOutline(fill, ink.Background), ink.Background), 3) << i;
            if (c.Dark) {
                EXPECT_GE(ContrastRatio(fill, ink.Background), 3) << i;
            }
        }
        const QImage screen = chart.grab().toImage();
        // Pixel (2,2), at the top-left corner, shows the screen background.
        EXPECT_EQ(screen.pixelColor(2, 2), ink.Background);
        EXPECT_EQ(chart.BarColor(0, ink.Background),
            c.Dark ? WithContrast(TChart::PaletteColor(0), ink.Background, 3) : TChart::PaletteColor(0));
        // Printed and exported: white paper, today's colours, whatever the scheme.
        const QImage printed = chart.RenderImage({ 600, 400 });
        EXPECT_EQ(printed.pixelColor(2, 2), QColor(Qt::white));
        EXPECT_EQ(chart.BarColor(0, Qt::white), TChart::PaletteColor(0));
    }
    // The stock light palette gives exactly the printed colours, and a change of scheme while the
    // chart is shown repaints it in the new one.
    const TChartColours paper = TChartColours::Paper();
    // The stock light palette must map to exactly the colours of TChartColours::Paper.
    const TChartColours light = TChartColours::FromPalette(cases[0].Palette);
    for (auto [a, b] :
        { std::pair { light.Background, paper.Background }, { light.Text, paper.Text }, { light.Title, paper.Title },
            { light.Grid, paper.Grid }, { light.Axis, paper.Axis }, { light.Frame, paper.Frame } })
        EXPECT_EQ(a, b);
    TChart chart;
    FillThree(chart);
    chart.resize(600, 400);
    chart.setPalette(cases[0].Palette);
    chart.show();
    EXPECT_EQ(chart.grab().toImage().pixelColor(2, 2), QColor(Qt::white));
    chart.setPalette(cases[1].Palette);
    // The dark case's Base is 0x2a2a2a and its Window 0x353535, so the shown background follows
    // Base.
    EXPECT_EQ(chart.grab().toImage().pixelColor(2, 2), QColor(0x2a, 0x2a, 0x2a));
}

TEST(TChartScheme, TheRankingIsAnAccessibleListTheKeyboardWalks)
{
    TChart chart;
    FillThree(chart);
    chart.resize(700, 500);
    std::vector<int> opened, menus;
    chart.SetOnDblClickItem([&](int index) { opened.push_back(index); });
    chart.SetOnContextMenuItem([&](int index, const QPoint &) { menus.push_back(index); });
    chart.show();
    // The chart is made the active window so that setFocus and the key clicks reach it.
    QApplication::setActiveWindow(&chart);

    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&chart);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Drive /home"));
    ASSERT_EQ(list->childCount(), 3);
    // Each item's name is its rank, its value with thousands separators, its path, and the value
    // again.
    const QStringList names = { QStringLiteral("1. 3,000,000,000 /home/ann/films/holiday.mkv, value 3,000,000,000"),
        QStringLiteral("2. 2,000,000,000 /home/ann/backup.tar, value 2,000,000,000"),
        QStringLiteral("3. 1,000,000,000 /home/bob/disk.img, value 1,000,000,000") };
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface *item = list->child(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        EXPECT_EQ(item->text(QAccessible::Name), names[i]);
        EXPECT_EQ(item->parent(), list);
        EXPECT_EQ(list->indexOfChild(item), i);
        // childAt at each item's centre returns that item, so hit testing agrees with the item's
        // rect.
        EXPECT_EQ(list->childAt(item->rect().center().x(), item->rect().center().y()), item);
    }
    // A legend text set by the owner is what is read.
    chart.SetOnGetLegendText([](TChart *, int, std::string &text) { text = "~" + text; });
    EXPECT_TRUE(list->child(0)->text(QAccessible::Name).startsWith(QStringLiteral("1. ~3,000")));

    // The keyboard: focus lands on the first entry, the arrows move it, the reader sees it focused.
    chart.setFocus();
    ASSERT_TRUE(chart.hasFocus());
    EXPECT_EQ(chart.CurrentIndex(), 0);
    QTest::keyClick(&chart, Qt::Key_Right);
    QTest::keyClick(&chart, Qt::Key_Right);
    QTest::keyClick(&chart, Qt::Key_Right); // stays on the last
    EXPECT_EQ(chart.CurrentIndex(), 2);
    QTest::keyClick(&chart, Qt::Key_Left);
    EXPECT_EQ(chart.CurrentIndex(), 1);
    // The focused state follows CurrentIndex, so only entry 1 is focused after the arrow keys.
    EXPECT_TRUE(list->child(1)->state().focused);
    EXPECT_FALSE(list->child(0)->state().focused);
    EXPECT_EQ(list->focusChild(), list->child(1));

    // The entry's actions from the keyboard and through the accessibility actions.
    QTest::keyClick(&chart, Qt::Key_Return);
    QTest::keyClick(&chart, Qt::Key_F10, Qt::ShiftModifier);
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(1, 1), chart.mapToGlobal(QPoint(1, 1)));
    QCoreApplication::sendEvent(&chart, &menuKey);
    EXPECT_EQ(opened, std::vector<int> { 1 });
    EXPECT_EQ(menus, (std::vector<int> { 1, 1 }));
    auto *actions = list->child(2)->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    // The accessibility actions act on child 2, not on the keyboard's current entry. Both are
    // checked after processEvents.
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    EXPECT_EQ(menus, (std::vector<int> { 1, 1, 2 }));
    EXPECT_EQ(opened, (std::vector<int> { 1, 2 }));

    // Fewer points: the items beyond them are gone, the keyboard's entry is no longer beyond them.
    chart.Series().Clear();
    chart.Series().Add(5, "/home/ann/note.txt");
    EXPECT_EQ(list->childCount(), 1);
    EXPECT_EQ(list->child(1), nullptr);
    EXPECT_LT(chart.CurrentIndex(), 1);
}
