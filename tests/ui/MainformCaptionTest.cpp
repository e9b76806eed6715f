// SPDX-License-Identifier: GPL-3.0-or-later
// The running program's title and the main window's caption, from its compiled-in description.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWindow>

#include "platform/forms/Application.h"
#include "ui/mainun.h"

TEST(TVorlantMainform, TitleAndCaptionFromTheStoredVersionData)
{
    Application().SetTitle("before");
    TVorlantMainform form({ "/" });
    const std::string caption = "Morvath Computer & Service --- Vorlant  [Version 1.0 (Build 70)]";
    EXPECT_EQ(Application().Title(), "Vorlant");
    EXPECT_EQ(form.Caption(), caption);
    EXPECT_EQ(FromQString(form.windowTitle()), caption);
    form.show();
    ASSERT_NE(form.windowHandle(), nullptr);
    EXPECT_EQ(FromQString(form.windowHandle()->title()), caption);
    // X11, Wayland and Windows append the application's display name, once one is set, to every
    // window title ("<caption> — Vorlant"); the title is the program's own and never Qt's.
    EXPECT_EQ(FromQString(QGuiApplication::applicationDisplayName()), FromQString(QCoreApplication::applicationName()));
    ASSERT_NE(form.Project1, nullptr);
    EXPECT_EQ(form.Project1->Owner(), &form);
    EXPECT_EQ(form.Project1->Build(), 70);
}
