// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAccessible>
#include <QFontMetrics>
#include <QTest>

#include "ui/infoun.h"

// TearDown frees the singleton after each test, so every test gets a new form from GetInfoform.
class TInfoformTest : public ::testing::Test
{
protected:
    void TearDown() override { FreeInfoform(); }
};

TEST_F(TInfoformTest, SingletonIsCreatedOnceAndFreedSafely)
{
    FreeInfoform(); // none yet: nothing happens
    TInfoform *a = GetInfoform();
    EXPECT_EQ(GetInfoform(), a);
    EXPECT_FALSE(a->isVisible());
    EXPECT_EQ(a->om->Progress(), 0);
    EXPECT_TRUE(a->xinfo->text().isEmpty());
    EXPECT_EQ(a->Caption(), "Information");
    EXPECT_TRUE(a->windowFlags() & Qt::WindowStaysOnTopHint);
    // After a free, Infoform returns null, and the free that follows must do nothing.
    FreeInfoform();
    EXPECT_EQ(Infoform(), nullptr);
    FreeInfoform();
}

// A screen reader hears the progress as a progress bar with its value and text.
TEST_F(TInfoformTest, ProgressIsAnAccessibleProgressBar)
{
    // The progress is set to 42 and read back through accessibility: a progress bar role, a
    // non-empty name, the value text "42%", and a value interface with maximum 100.
    TInfoform *info = GetInfoform();
    info->om->SetProgress(42);
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(info->om);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::ProgressBar);
    EXPECT_FALSE(bar->text(QAccessible::Name).isEmpty());
    EXPECT_EQ(bar->text(QAccessible::Value), QStringLiteral("42%"));
    ASSERT_NE(bar->valueInterface(), nullptr);
    EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), 42);
    EXPECT_EQ(bar->valueInterface()->maximumValue().toInt(), 100);
}

// A short text with no stop handler puts the label at 4,4 as 295 x 93 and makes the form 113 high.
TEST_F(TInfoformTest, LayoutFollowsTheText)
{
    TInfoform *f = GetInfoform();
    f->ShowInfo("Checking Drive C:. Please stay patient..");
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->om->isHidden());
    EXPECT_TRUE(f->xinfo->isHidden());
    EXPECT_TRUE(f->stopbt->isHidden());
    EXPECT_EQ(f->inftext->geometry(), QRect(4, 4, 295, 93));
    EXPECT_EQ(f->Height(), 113);

    std::string longText;
    for (int i = 0; i < 40; ++i)
        longText += "Checking Drive /mnt/volume" + std::to_string(i) + ", ";
    f->ShowInfo(longText);
    QFontMetrics fm(f->inftext->font());
    // The expected height wraps the same text at the label's width of 295. The label should then
    // be h + 20 high and the form 4 + h + 20 + 20.
    int h
        = fm.boundingRect(QRect(0, 0, 295, 0), Qt::TextWordWrap | Qt::TextExpandTabs, QString::fromStdString(longText))
              .height();
    ASSERT_GT(h, 93);
    EXPECT_EQ(f->inftext->height(), h + 20);
    EXPECT_EQ(f->Height(), 4 + h + 20 + 20);

    f->ShowInfo("short"); // the label never shrinks
    EXPECT_EQ(f->inftext->height(), h + 20);
    EXPECT_EQ(f->Height(), h + 20 + 20);

    f->SetPicture(QPixmap(32, 32)); // the text moves right of a picture
    f->ShowInfo("short");
    EXPECT_EQ(f->inftext->x(), 4 + 32 + 10);
}

TEST_F(TInfoformTest, StopButtonOnlyWhileAHandlerIsAssigned)
{
    TInfoform *f = GetInfoform();
    int stops = 0;
    // The handler checks that it receives the form as sender and counts its calls.
    f->SetOnStop([&](TObject *sender) {
        EXPECT_EQ(sender, f);
        ++stops;
    });
    f->ShowInfo("Busy");
    ASSERT_FALSE(f->stopbt->isHidden());
    EXPECT_EQ(f->stopbt->text(), "Abbruch");
    // The button must be reachable inside the window.
    EXPECT_GE(f->height(), f->stopbt->geometry().bottom());
    // One click is expected to call the handler once, clear it and hide the form, so the next
    // ShowInfo shows no stop button.
    QTest::mouseClick(f->stopbt, Qt::LeftButton);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(f->OnStop());
    EXPECT_FALSE(f->isVisible());
    f->ShowInfo("Again");
    EXPECT_TRUE(f->stopbt->isHidden());
}
