// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <functional>

#include "AccessibleNames.h"
#include "ui/listauswahlun.h"

namespace {

// Searches the top-level widgets for a visible dialog and returns null if none is shown. It is
// called from zero-delay timers that fire while SelectFromList or SelectFolders blocks in the
// dialog's modal loop.
TListauswahldlg *OpenDialog()
{
    for (auto *w : QApplication::topLevelWidgets())
        if (auto *d = dynamic_cast<TListauswahldlg *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// Runs SelectFromList while a timer plays the user: ticks the rows in `tick`, then presses the
// button called `button` ("Ok", "Abbrechen", "Hilfe" then "Ok", or "close" for the close box).
std::string Choose(const std::string &lines, const std::vector<int> &tick, const std::string &button,
    const std::string &separator = "\r\n", QStringList *shown = nullptr)
{
    // The timer fires once the modal loop has started. Capturing by reference holds because
    // SelectFromList does not return before the dialog closes.
    QTimer::singleShot(0, [&] {
        TListauswahldlg *dlg = OpenDialog();
        ASSERT_NE(dlg, nullptr);
        if (shown)
            for (int i = 0; i < dlg->CheckListBox1->count(); ++i)
                shown->append(dlg->CheckListBox1->item(i)->text());
        for (int i : tick)
            dlg->CheckListBox1->item(i)->setCheckState(Qt::Checked);
        // ToolbarButton971 is "Abbrechen", 972 is "Ok" and 973 is "Hilfe", as
        // OffersOneUntickedItemPerLine checks.
        if (button == "close")
            dlg->close();
        else if (button == "Abbrechen")
            QTest::mouseClick(dlg->ToolbarButton971, Qt::LeftButton);
        else {
            if (button == "Hilfe") {
                // Help must open a separate window and leave the selection open; its text is
                // checked for four topics before Ok is pressed.
                QTest::mouseClick(dlg->ToolbarButton973, Qt::LeftButton);
                EXPECT_TRUE(dlg->isVisible()); // the help opens beside the selection
                ASSERT_NE(dlg->HelpWindow(), nullptr);
                EXPECT_TRUE(dlg->HelpWindow()->isVisible());
                EXPECT_EQ(dlg->HelpWindow()->windowTitle(), "Vorlant help");
                auto *text = dlg->HelpWindow()->findChild<QTextBrowser *>();
                ASSERT_NE(text, nullptr);
                for (const char *topic : { "Folder…", "Files count:", "Read new", "double-click" })
                    EXPECT_TRUE(text->toPlainText().contains(QString::fromUtf8(topic))) << topic;
            }
            QTest::mouseClick(dlg->ToolbarButton972, Qt::LeftButton);
        }
    });
    return TListauswahldlg::SelectFromList(nullptr, lines, separator);
}

} // namespace

TEST(TListauswahldlg, ReturnsTheTickedLinesOnlyOnOk)
{
    struct TCase
    {
        std::string Lines;
        std::vector<int> Tick;
        std::string Button, Separator, Expected;
    };
    // The ticked lines come back joined by the separator, with none after the last line, so
    // ticking rows 1 and 2 gives D:, a line break, then E:. An empty separator concatenates the
    // lines. "Abbrechen" and the close box both give an empty string. The last case splits its
    // input on bare line feeds, keeps the blank inside a line and joins with a semicolon.
    const TCase cases[] = {
        { "C:\r\nD:\r\nE:\r\n", { 1, 2 }, "Ok", "\r\n", "D:\r\nE:" },
        { "C:\r\nD:\r\nE:\r\n", {}, "Ok", "\r\n", "" },
        { "C:\r\nD:\r\nE:\r\n", { 0, 1 }, "Abbrechen", "\r\n", "" },
        { "C:\r\nD:\r\nE:\r\n", { 0, 1 }, "close", "\r\n", "" },
        { "C:\r\nD:\r\nE:\r\n", { 0, 2 }, "Ok", "", "C:E:" },
        { "C:\r\nD:\r\nE:\r\n", { 0 }, "Hilfe", "\r\n", "C:" },
        { "", {}, "Ok", "\r\n", "" },
        { "/\n/home with blank\n", { 0, 1 }, "Ok", ";", "/;/home with blank" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(Choose(c.Lines, c.Tick, c.Button, c.Separator), c.Expected) << c.Button << " " << c.Lines;
}

TEST(TListauswahldlg, OffersOneUntickedItemPerLine)
{
    // The helper fills shown from the open dialog before it presses Ok.
    QStringList shown;
    Choose("C:\r\nD:\r\n", {}, "Ok", "\r\n", &shown);
    EXPECT_EQ(shown, QStringList({ "C:", "D:" })); // a trailing break adds no empty item
    TListauswahldlg dlg(nullptr);
    EXPECT_EQ(dlg.Caption(), "Auswahl");
    EXPECT_EQ(dlg.ToolbarButton972->text(), "Ok");
    EXPECT_EQ(dlg.ToolbarButton971->text(), "Abbrechen");
    EXPECT_EQ(dlg.ToolbarButton973->text(), "Hilfe");
    // The buttons are stacked top to bottom as Ok, Abbrechen, Hilfe.
    EXPECT_LT(dlg.ToolbarButton972->y(), dlg.ToolbarButton971->y());
    EXPECT_LT(dlg.ToolbarButton971->y(), dlg.ToolbarButton973->y());
    EXPECT_TRUE(dlg.ToolbarButton974->isHidden()); // "Folder…" belongs to the scan selection
}

// A screen reader names the list and every button, and reads which lines are ticked.
TEST(TListauswahldlg, ControlsAndTicksAreAccessible)
{
    // Starts non-empty so the final comparison fails if the timer never reached UnnamedControls.
    QStringList unnamed { QStringLiteral("not looked at") };
    std::vector<bool> ticked;
    QTimer::singleShot(0, [&] {
        TListauswahldlg *dlg = OpenDialog();
        ASSERT_NE(dlg, nullptr);
        dlg->CheckListBox1->item(1)->setCheckState(Qt::Checked);
        unnamed = UnnamedControls(dlg);
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(dlg->CheckListBox1);
        EXPECT_FALSE(list->text(QAccessible::Name).isEmpty());
        for (int i = 0; i < list->childCount(); ++i) {
            QAccessibleInterface *item = list->child(i);
            // Only ListItem children are counted. Each must be checkable, and their checked states
            // must read false, true after row 1 was ticked.
            if (item && item->role() == QAccessible::ListItem) {
                EXPECT_TRUE(item->state().checkable) << i;
                ticked.push_back(item->state().checked);
            }
        }
        QTest::mouseClick(dlg->ToolbarButton972, Qt::LeftButton);
    });
    TListauswahldlg::SelectFromList(nullptr, "C:\r\nD:\r\n", "\r\n");
    EXPECT_EQ(unnamed, QStringList());
    EXPECT_EQ(ticked, (std::vector<bool> { false, true }));
}

namespace {

// The scan selection while a timer plays the user: `play` acts on the open dialog, which it must
// close (or leave for "Ok" to close).
std::vector<std::string> SelectFolders(
    const std::vector<TSelectionLine> &lines, const std::function<void(TListauswahldlg *)> &play)
{
    // After play, Ok is pressed only if the dialog is still visible, so a play that already closed
    // it is left as it is.
    QTimer::singleShot(0, [&] {
        TListauswahldlg *dlg = OpenDialog();
        ASSERT_NE(dlg, nullptr);
        play(dlg);
        if (dlg->isVisible())
            QTest::mouseClick(dlg->ToolbarButton972, Qt::LeftButton);
    });
    return TListauswahldlg::SelectFolders(nullptr, lines);
}

// Collects the item texts in row order.
QStringList Texts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

// Without a mouse: the focus starts on the first line, Space ticks, Tab reaches "Ok", Enter means
// "Ok"; a line the list elides keeps its whole text in the hover.
TEST(TListauswahldlg, WorksFromTheKeyboard)
{
    // A 200-character directory makes the third line long enough to be elided, but its tooltip
    // must still begin with the whole path.
    const std::string deep = "/data/" + std::string(200, 'n') + "/end";
    auto picked
        = SelectFolders({ { "/data/a", false }, { "/data/b", false }, { deep, false } }, [&](TListauswahldlg *dlg) {
              // Focus and key events reach the dialog only once it is the active window.
              ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
              EXPECT_EQ(QApplication::focusWidget(), dlg->CheckListBox1);
              EXPECT_EQ(dlg->CheckListBox1->currentRow(), 0);
              // Space ticks row 0, two presses of Down reach row 2, and Space ticks it, so the
              // result is /data/a and the deep path.
              QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
              QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
              QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
              QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
              EXPECT_EQ(dlg->CheckListBox1->item(2)->toolTip().toStdString().substr(0, deep.size()), deep);
              QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // on to "Ok", and back
              EXPECT_EQ(QApplication::focusWidget(), dlg->ToolbarButton972);
              QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
              EXPECT_EQ(QApplication::focusWidget(), dlg->CheckListBox1);
              // Return on the list acts as Ok and closes the dialog.
              QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
              EXPECT_FALSE(dlg->isVisible());
          });
    EXPECT_EQ(picked, (std::vector<std::string> { "/data/a", deep }));
}

TEST(TListauswahldlg, FolderButtonAddsOrTicksTheChosenFolder)
{
    // Three answers for three clicks. "/data/b/" differs from an existing line only by its
    // trailing slash, so it must tick that line instead of adding one. "/data/c" is new, so it is
    // added and becomes the current row. The empty answer changes nothing.
    std::vector<std::string> answers = { "/data/b/", "/data/c", "" };
    std::vector<bool> arrived;
    auto picked = SelectFolders({ { "/data/a", true }, { "/data/b", false } }, [&](TListauswahldlg *dlg) {
        for (int i = 0; i < dlg->CheckListBox1->count(); ++i)
            arrived.push_back(dlg->CheckListBox1->item(i)->checkState() == Qt::Checked);
        EXPECT_TRUE(dlg->ToolbarButton974->isVisible());
        EXPECT_EQ(dlg->ToolbarButton974->text(), QString::fromUtf8("Folder…"));
        size_t asked = 0;
        // The picker stands in for the folder dialog; answers.at throws if the button is clicked
        // more times than there are answers.
        dlg->SetFolderPicker([&](QWidget *parent) {
            EXPECT_EQ(parent, dlg);
            return answers.at(asked++);
        });
        for (size_t i = 0; i < answers.size(); ++i)
            QTest::mouseClick(dlg->ToolbarButton974, Qt::LeftButton);
        EXPECT_EQ(asked, answers.size());
        EXPECT_EQ(Texts(dlg->CheckListBox1), QStringList({ "/data/a", "/data/b", "/data/c" })); // b not twice
        EXPECT_EQ(dlg->CheckListBox1->currentRow(), 2);
    });
    // The lines' tick flags arrive as given: /data/a ticked, /data/b not.
    EXPECT_EQ(arrived, (std::vector<bool> { true, false }));
    EXPECT_EQ(picked, (std::vector<std::string> { "/data/a", "/data/b", "/data/c" }));
}

TEST(TListauswahldlg, OkWithNothingTickedSaysWhatToDoAndStaysOpen)
{
    QString told;
    auto picked = SelectFolders({ { "/data/a", false }, { "/data/b", false } }, [&](TListauswahldlg *dlg) {
        // The click on Ok blocks inside the message box's own loop. A timer repeating every 10 ms
        // therefore looks for the active modal box, records its text and accepts it.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                told = box->text();
                box->accept();
            }
        });
        closer.start(10);
        QTest::mouseClick(dlg->ToolbarButton972, Qt::LeftButton); // returns once the box is closed
        closer.stop();
        // The dialog stays open, and ticking b lets the helper's Ok finish with b alone.
        EXPECT_TRUE(dlg->isVisible());
        dlg->CheckListBox1->item(1)->setCheckState(Qt::Checked);
    });
    EXPECT_TRUE(told.contains("Tick a drive or a folder")) << told.toStdString();
    EXPECT_TRUE(told.contains(QString::fromUtf8("Folder…"))) << told.toStdString();
    EXPECT_EQ(picked, std::vector<std::string> { "/data/b" });
    // "Abbrechen" still returns nothing, without a word.
    auto cancelled = SelectFolders({ { "/data/a", true } },
        [](TListauswahldlg *dlg) { QTest::mouseClick(dlg->ToolbarButton971, Qt::LeftButton); });
    EXPECT_TRUE(cancelled.empty());
}

TEST(TListauswahldlg, FolderChoiceShowsTheSpaceOfEachVolume)
{
    constexpr std::int64_t GiB = 1024LL * 1024 * 1024;
    TListauswahldlg dlg(nullptr);
    dlg.SetFolderChoice(true);
    // /full has a fifth of a GiB free, shown as 204.80 MB of 4.00 GB, which is about 95 % used.
    // /half has 2 of 4 GiB free. Any other path returns false and gets no space text.
    dlg.SetSpaceSource([](const std::string &path, TVolumeSpace &space) {
        if (path == "/full")
            space = { 4 * GiB, GiB / 5 };
        else if (path == "/half")
            space = { 4 * GiB, 2 * GiB };
        else
            return false;
        return true;
    });
    for (const char *line : { "/half", "/full", "/unknown" })
        dlg.AddLine(line);
    // The hover gives the whole line, which the list may elide, then the space.
    EXPECT_EQ(dlg.CheckListBox1->item(0)->toolTip(), "/half\n2.00 GB free of 4.00 GB");
    EXPECT_EQ(dlg.CheckListBox1->item(1)->toolTip(), "/full\n204.80 MB free of 4.00 GB");
    EXPECT_EQ(dlg.CheckListBox1->item(2)->toolTip(), "/unknown");
    EXPECT_EQ(dlg.CheckListBox1->item(0)->data(Qt::AccessibleDescriptionRole).toString(), "2.00 GB free of 4.00 GB");

    // Drawn: a usage bar under each known line, nearly full volumes in red.
    dlg.show();
    const QImage shot = dlg.CheckListBox1->viewport()->grab().toImage();
    const QColor highlight = dlg.CheckListBox1->palette().color(QPalette::Highlight);
    // Counts the pixels of exactly one colour inside a row's rectangle.
    auto count = [&](int row, const QColor &colour) {
        const QRect r = dlg.CheckListBox1->visualItemRect(dlg.CheckListBox1->item(row));
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += shot.pixelColor(x, y) == colour;
        return n;
    };
    const QColor red(200, 40, 40);
    // A bar of 88 x 6 has 528 pixels, so a half-filled bar has about 264, which is checked to lie
    // between 150 and 350. The half-free volume draws no red.
    const int halfBar = count(0, highlight);
    EXPECT_GT(halfBar, 150) << "half of a bar 88 x 6";
    EXPECT_LT(halfBar, 350);
    EXPECT_EQ(count(0, red), 0);
    // At 95 % used, the red part must exceed 80 % of a whole bar, estimated as twice halfBar.
    EXPECT_GT(count(1, red), 2 * halfBar * 8 / 10); // 95 % used
    // The line with unknown space draws no bar, and rows that have a bar are taller.
    EXPECT_EQ(count(2, highlight) + count(2, red), 0);
    EXPECT_GT(dlg.CheckListBox1->visualItemRect(dlg.CheckListBox1->item(0)).height(),
        dlg.CheckListBox1->visualItemRect(dlg.CheckListBox1->item(2)).height());
}
