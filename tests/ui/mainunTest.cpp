// SPDX-License-Identifier: GPL-3.0-or-later
// mainun: the main window's session (select, scan, re-rank, read new) and its end in mid-scan.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QTreeView>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "AccessibleNames.h"
#include "QtWait.h"
#include "TempTrash.h"
#include "TestHistory.h"
#include "chartview/Chartformun.h"
#include "chartview/FolderView.h"
#include "history/ScanHistory.h"
#include "platform/os/HostName.h"
#include "scan/Selection.h"
#include "scan/diskthreadun.h"
#include "scan/filefunction.h"
#include "scanfile/ScanFileReader.h"
#include "toolkit/QtText.h"
#include "toolkit/Translations.h"
#include "toolkit/TreemapView.h"
#include "ui/infoun.h"
#include "ui/listauswahlun.h"
#include "ui/mainun.h"

namespace {

const TTestHistory TestHistory;

// Plays the user in the next selection dialog: records what it offers (and which lines arrive
// ticked) and how many tabs exist while it is open, leaves exactly the lines in `tick` ticked and
// presses "Ok" (or "Abbrechen" when `ok` is false).
struct TPlayer
{
    QStringList Offered;
    QStringList ArrivedTicked;
    QString Title, OkText; // the dialog's caption and its "Ok" button
    int TabsWhileOpen = -1;
    bool Played = false;

    void Next(TVorlantMainform &form, QStringList tick, bool ok = true)
    {
        Played = false;
        auto *poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, &form, tick, ok] {
            for (auto *w : QApplication::topLevelWidgets()) {
                auto *dlg = dynamic_cast<TListauswahldlg *>(w);
                if (!dlg || !dlg->isVisible())
                    continue;
                poll->stop();
                Offered.clear();
                ArrivedTicked.clear();
                for (int i = 0; i < dlg->CheckListBox1->count(); ++i) {
                    auto *item = dlg->CheckListBox1->item(i);
                    Offered << item->text();
                    if (item->checkState() == Qt::Checked)
                        ArrivedTicked << item->text();
                    item->setCheckState(tick.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
                }
                TabsWhileOpen = form.Page95Control1->count();
                Title = dlg->windowTitle();
                OkText = dlg->ToolbarButton972->text();
                Played = true;
                QTest::mouseClick(ok ? dlg->ToolbarButton972 : dlg->ToolbarButton971, Qt::LeftButton);
                poll->deleteLater();
                return;
            }
        });
        poll->start(10);
    }
};

void WriteFile(const QString &path, qint64 size, const QDateTime &changed)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, 'x'));
    f.flush(); // a later flush would stamp the file anew
    ASSERT_TRUE(f.setFileTime(changed, QFileDevice::FileModificationTime));
}

QString Label(const QString &path)
{
    return QString::fromStdString(NormalizePath(path.toStdString()));
}

class TVorlantMainformTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        Alpha = FDir.filePath("alpha");
        Beta = FDir.filePath("beta");
        Gamma = FDir.filePath("gamma");
        const QDateTime base(QDate(2020, 1, 1), QTime(12, 0));
        // alpha: the biggest file is deep, the oldest and the newest are small.
        WriteFile(Alpha + "/deep/er/big.bin", 50000, base);
        WriteFile(Alpha + "/old.txt", 10, base.addYears(-30));
        WriteFile(Alpha + "/new.txt", 20, base.addDays(300));
        for (int i = 0; i < 8; ++i)
            WriteFile(Alpha + QStringLiteral("/f%1.dat").arg(i), 100 + i, base.addDays(i));
        WriteFile(Beta + "/one file.txt", 1234567, base);
        WriteFile(Gamma + "/g/only.bin", 4096, base);
    }
    void TearDown() override { FreeInfoform(); }

    std::vector<std::string> Offered() const
    {
        return { Alpha.toStdString(), Beta.toStdString(), Gamma.toStdString() };
    }

    QTemporaryDir FDir;
    QString Alpha, Beta, Gamma;
};

} // namespace

TEST(StrToInt, AcceptsOnlyDecimal32BitIntegers)
{
    EXPECT_EQ(StrToInt("20"), 20);
    EXPECT_EQ(StrToInt("-2147483648"), INT_MIN);
    EXPECT_EQ(StrToInt("+2147483647"), INT_MAX);
    for (const char *bad :
        { "", "abc", "2147483648", "-2147483649", "12a", " 5", "-", "99999999999999999999", "+-5", "0x10" }) {
        try {
            StrToInt(bad);
            ADD_FAILURE() << bad;
        } catch (const EConvertError &e) {
            EXPECT_EQ(std::string(e.what()), std::string("'") + bad + "' ist kein gültiger Integerwert");
        }
    }
}

TEST(UpdatedRecentFolders, PutsThePickedFirstOnceAndKeepsTen)
{
    using TList = std::vector<std::string>;
    TList ten, aThenNine { "/a" };
    for (int i = 0; i < 10; ++i)
        ten.push_back("/r" + std::to_string(i));
    aThenNine.insert(aThenNine.end(), ten.begin(), ten.end() - 1);
    struct TCase
    {
        const char *What;
        TList Recent, Picked, Always, Expected;
    };
    const TCase cases[] = {
        { "first scan", {}, { "/a", "/b" }, { "/" }, { "/a", "/b" } },
        { "picked first, then the earlier ones", { "/x", "/y" }, { "/a" }, {}, { "/a", "/x", "/y" } },
        { "a folder picked again moves up", { "/x", "/a", "/y" }, { "/a/" }, {}, { "/a/", "/x", "/y" } },
        { "drives and home are offered anyway", { "/x" }, { "/", "/home/me", "/a" }, { "/", "/home/me" },
            { "/a", "/x" } },
        { "no empty line, no line break", { "", "/x" }, { "/a\nb", "/c\rd" }, {}, { "/x" } },
        { "at most ten", ten, { "/a" }, {}, aThenNine },
    };
    for (const TCase &c : cases)
        EXPECT_EQ(UpdatedRecentFolders(c.Recent, c.Picked, c.Always), c.Expected) << c.What;
}

namespace {

// One session of the window, step by step; each step asserts what it leads to and names itself in
// every failure, and the flow stops at the first step that fails fatally.
class TMainformFlow : public TVorlantMainformTest
{
protected:
    void TearDown() override
    {
        FForm.reset();
        TVorlantMainformTest::TearDown();
    }

    using TStep = void (TMainformFlow::*)();
    /// Runs `steps` in order, each under its name.
    void Run(std::initializer_list<std::pair<const char *, TStep>> steps)
    {
        for (const auto &[name, step] : steps) {
            SCOPED_TRACE(std::string("step: ") + name);
            (this->*step)();
            if (HasFatalFailure())
                return;
        }
    }

public: // the steps, named by the test that runs them
    // Starting: only "Print" and "Exit" enabled.
    void Start()
    {
        FForm = std::make_unique<TVorlantMainform>(Offered());
        TVorlantMainform &form = *FForm;
        form.show();
        EXPECT_FALSE(form.brnreadNew->Enabled());
        EXPECT_TRUE(form.btnprint->Enabled());
        EXPECT_FALSE(form.dxBarEdit1->Enabled());
        EXPECT_FALSE(form.dxBarCombo1->Enabled());
        EXPECT_TRUE(form.dxBarButton2->Enabled());
        EXPECT_EQ(form.dxBarEdit1->Text(), "20");
        EXPECT_EQ(form.AllDrives(), Offered());
        EXPECT_EQ(form.Page95Control1->count(), 0);
        // Stored or not, the window fits the screen (the offscreen one is smaller than the design size).
        EXPECT_TRUE(form.screen()->availableGeometry().contains(form.frameGeometry()));
    }

    // The first activation opens the selection; alpha and gamma are scanned at the same time.
    void SelectAndScan()
    {
        TVorlantMainform &form = *FForm;
        FUser.Next(form, { Alpha, Gamma });
        QStringList statuses;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (Infoform() && (statuses.isEmpty() || statuses.back() != Infoform()->inftext->text()))
                statuses << Infoform()->inftext->text();
        });
        watch.start(0);
        form.FormActivate();
        form.FormActivate(); // only the first activation counts
        ASSERT_TRUE(WaitUntil([&] { return FUser.Played && form.PickedCount() == 2 && form.DoneCount() == 2; }));
        watch.stop();
        // The folders of the command line arrive ticked, the home folder follows them.
        EXPECT_EQ(FUser.Offered, QStringList({ Alpha, Beta, Gamma, Label(QDir::homePath()) }));
        EXPECT_EQ(FUser.ArrivedTicked, QStringList({ Alpha, Beta, Gamma }));
        EXPECT_TRUE(statuses.contains("Checking Drive " + Alpha + ", . Please stay patient.."));
        EXPECT_EQ(statuses.back(), "Checking Drive " + Alpha + ", " + Gamma + ". Please stay patient..");
        EXPECT_EQ(Infoform(), nullptr); // freed after the last completion
        for (TBarItem *item : std::initializer_list<TBarItem *> {
                 form.brnreadNew, form.btnprint, form.dxBarEdit1, form.dxBarCombo1, form.dxBarCombo2 })
            EXPECT_TRUE(item->Enabled()) << item->Name();

        ASSERT_EQ(form.Page95Control1->count(), 2);
        EXPECT_EQ(form.TabDrive(0), Alpha.toStdString());
        EXPECT_EQ(form.Page95Control1->tabText(1), Gamma);
        FAlpha = form.TabChartform(0);
        ASSERT_NE(FAlpha, nullptr);
        EXPECT_EQ(FAlpha->Chart1->Title(), "Drive " + Alpha.toStdString());
        EXPECT_EQ(form.TabChartform(1)->Chart1->Title(), "Drive " + Gamma.toStdString());
        EXPECT_FALSE(form.TabBusy(0));
        EXPECT_FALSE(form.TabBusy(1));
        EXPECT_EQ(FAlpha->Series1->Count(), 11); // fewer files than N + 1: all of them
        EXPECT_EQ(QString::fromStdString(FAlpha->Series1->Point(0).Label), Label(Alpha + "/deep/er/big.bin"));
        EXPECT_EQ(FAlpha->Chart1->LegendText(0), "48.83 KB " + Label(Alpha + "/deep/er/big.bin").toStdString());
        EXPECT_NE(FAlpha->HintText(0).find("50,000 bytes"), std::string::npos) << FAlpha->HintText(0);
        form.Page95Control1->setCurrentIndex(1);
        EXPECT_EQ(form.ActiveDrive(), Gamma.toStdString());
        EXPECT_EQ(form.ActiveChartform(), form.TabChartform(1));
    }

    // Through a screen reader: every control named, each tab's ranking a list of its entries.
    void Accessible()
    {
        TVorlantMainform &form = *FForm;
        EXPECT_EQ(UnnamedControls(&form), QStringList());
        for (auto *combo : { form.dxBarCombo1->Combo(), form.dxBarCombo2->Combo() })
            EXPECT_FALSE(QAccessible::queryAccessibleInterface(combo->view())->text(QAccessible::Name).isEmpty());
        for (auto *button : form.findChildren<QAbstractButton *>()) // hidden ones too: they show when needed
            EXPECT_FALSE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name).isEmpty())
                << button->objectName().toStdString();
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(FAlpha->Chart1);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->role(), QAccessible::List);
        EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Drive ") + Alpha);
        ASSERT_EQ(list->childCount(), 11);
        EXPECT_EQ(list->child(0)->text(QAccessible::Name),
            QStringLiteral("1. 48.83 KB ") + Label(Alpha + "/deep/er/big.bin") + QStringLiteral(", value 50,000"));
    }

    // The folder panel beside alpha's chart: the tree, the types list and the treemap pick what the
    // chart ranks, and "Up" and Backspace go back out.
    void FoldersInStep()
    {
        TVorlantMainform &form = *FForm;
        form.Page95Control1->setCurrentIndex(0);
        TFolderPanel *panel = FAlpha->FolderPanel;
        ASSERT_TRUE(panel->isVisible());
        ASSERT_NE(panel->Tree(), nullptr);
        const std::string title = "Drive " + Alpha.toStdString();
        QAbstractItemModel *model = panel->FolderTreeView->model();
        const QModelIndex root = model->index(0, 0);
        ASSERT_EQ(model->rowCount(root), 1); // deep: the root's own files are no folder
        EXPECT_EQ(model->index(0, TFolderModel::SizeColumn, root).data().toString(), "48.83 KB");
        EXPECT_EQ(model->index(0, TFolderModel::ShareColumn, root).data(Qt::UserRole).toDouble(), 50000.0 / 50858);

        // A folder picked in the tree: the chart ranks its files and names it.
        panel->FolderTreeView->setCurrentIndex(model->index(0, 0, root));
        EXPECT_EQ(FAlpha->Chart1->Title(), title + " \u2014 deep");
        ASSERT_EQ(FAlpha->Series1->Count(), 1);
        EXPECT_EQ(QString::fromStdString(FAlpha->Series1->Point(0).Label), Label(Alpha + "/deep/er/big.bin"));
        QTest::mouseClick(panel->UpButton, Qt::LeftButton);
        EXPECT_EQ(FAlpha->Chart1->Title(), title);
        EXPECT_EQ(FAlpha->Series1->Count(), 11);
        EXPECT_FALSE(panel->UpButton->isEnabled());

        // A type: its files only, its tiles highlighted; Backspace on the chart drops it.
        ASSERT_TRUE(WaitUntil([&] { return panel->TypesView->model() && !panel->Treemap->Rendering(); }));
        QAbstractItemModel *types = panel->TypesView->model();
        ASSERT_EQ(types->rowCount(), 3); // bin, dat, txt by size
        EXPECT_EQ(types->index(1, 0).data().toString(), "dat");
        EXPECT_EQ(types->index(1, 3).data().toString(), "8");
        panel->TypesView->setCurrentIndex(types->index(1, 0));
        EXPECT_EQ(FAlpha->Chart1->Title(), title + " \u2014 *.dat files");
        EXPECT_EQ(FAlpha->Series1->Count(), 8);
        EXPECT_EQ(panel->Treemap->Highlight(), panel->Type());
        FAlpha->Chart1->setFocus();
        QTest::keyClick(FAlpha->Chart1, Qt::Key_Backspace);
        EXPECT_EQ(FAlpha->Series1->Count(), 11);
        EXPECT_EQ(FAlpha->Chart1->Title(), title);

        // A click on the big file's tile picks its folder in the tree; a double-click zooms there.
        ASSERT_TRUE(
            WaitUntil([&] { return !panel->Treemap->Rendering() && !panel->Treemap->Picture().Tiles.empty(); }));
        const auto &tiles = panel->Treemap->Picture().Tiles;
        const auto big
            = std::max_element(tiles.begin(), tiles.end(), [](auto &a, auto &b) { return a.Item.Size < b.Item.Size; });
        const QPoint at = big->Rect.center().toPoint();
        QTest::mouseDClick(panel->Treemap, Qt::LeftButton, {}, at);
        const TFolderIndex er = panel->Tree()->Find(Alpha.toStdString() + "/deep/er");
        EXPECT_EQ(panel->Folder(), er);
        EXPECT_EQ(TFolderModel::FolderOf(panel->FolderTreeView->currentIndex()), er);
        EXPECT_EQ(panel->Treemap->Root(), er);
        EXPECT_EQ(FAlpha->Series1->Count(), 1);
        QTest::keyClick(FAlpha->Chart1, Qt::Key_Backspace);
        QTest::keyClick(FAlpha->Chart1, Qt::Key_Backspace);
        EXPECT_EQ(panel->Folder(), 0u);
        EXPECT_EQ(panel->Treemap->Root(), 0u);
        EXPECT_EQ(FAlpha->Series1->Count(), 11);
        form.Page95Control1->setCurrentIndex(1);
    }

    // Without a mouse: the tab order, the keys, and what "Files count:" takes.
    void Keyboard()
    {
        TVorlantMainform &form = *FForm;
        form.activateWindow(); // back from the selection dialog
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        const auto toolButton = [&](TBarItem *item) { return form.dxBarManager1->widgetForAction(item->Action()); };
        const std::pair<const char *, QWidget *> order[] = {
            { "Print", toolButton(form.btnprint) },
            { "Files count", form.dxBarEdit1->Editor() },
            { "Show", form.dxBarCombo1->Combo() },
            { "Size", form.dxBarCombo2->Combo() },
            { "Keep history", form.dxBarManager1->widgetForAction(form.HistoryAction) },
            { "Exit", toolButton(form.dxBarButton2) },
            { "tabs", form.Page95Control1->tabBar() },
            { "chart", form.ActiveChartform()->Chart1 },
        };
        toolButton(form.brnreadNew)->setFocus();
        for (const auto &[name, widget] : order) {
            if (!widget->isVisible())
                continue; // in the toolbar's overflow on the small offscreen screen: Tab passes it by
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), widget) << name;
        }
        // Ctrl+Tab steps through the drive tabs from anywhere; F1 opens the help.
        EXPECT_EQ(form.Page95Control1->currentIndex(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(form.Page95Control1->currentIndex(), 0);
        QTest::keyClick(form.dxBarEdit1->Editor(), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(form.Page95Control1->currentIndex(), 1);
        QTest::keyClick(&form, Qt::Key_F1);
        ASSERT_NE(form.HelpWindow(), nullptr);
        EXPECT_TRUE(form.HelpWindow()->isVisible());
        form.HelpWindow()->hide();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

        // "Files count:" takes digits and says so when it refuses a character or a number.
        QLineEdit *edit = form.dxBarEdit1->Editor();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, "-1 x,7");
        EXPECT_EQ(edit->text(), "17");
        EXPECT_EQ(QToolTip::text(), TVorlantMainform::FilesCountHint());
        edit->selectAll();
        QTest::keyClicks(edit, "2051005000");
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_FALSE(form.resortTimer->isActive()); // out of range: nothing is re-ranked
        EXPECT_EQ(QToolTip::text(), TVorlantMainform::FilesCountHint());
        EXPECT_EQ(FAlpha->Series1->Count(), 11);
        for (const char *bad : { "2051005000", "100001", "-1" })
            EXPECT_THROW(FilesCountOf(bad), EConvertInt) << bad;
        EXPECT_EQ(FilesCountOf("100000"), 100000);
        EXPECT_EQ(FilesCountOf("0"), 0);
        form.dxBarEdit1->SetText("20");
    }

    // "Show: " re-ranks every drive without a rescan.
    void RerankByShow()
    {
        TVorlantMainform &form = *FForm;
        struct TRank
        {
            int Mode;
            QString First;
            bool DateTime;
        };
        // "Stale files": by size among the files older than "Older than (days):", each with its age;
        // Enter in the age box re-ranks.
        form.dxBarEdit2->SetText("3000"); // only old.txt (1990) is older than about eight years
        form.dxBarCombo1->Combo()->setCurrentIndex(3);
        ASSERT_TRUE(WaitUntil([&] { return !form.resortTimer->isActive(); }));
        ASSERT_EQ(FAlpha->Series1->Count(), 1);
        EXPECT_EQ(QString::fromStdString(FAlpha->Series1->Point(0).Label), Label(Alpha + "/old.txt"));
        EXPECT_FALSE(FAlpha->Series1->DateTime());
        EXPECT_NE(FAlpha->Chart1->LegendText(0).find(" years "), std::string::npos) << FAlpha->Chart1->LegendText(0);
        QLineEdit *age = form.dxBarEdit2->Editor();
        age->setFocus();
        age->selectAll();
        QTest::keyClicks(age, "1x");
        QTest::keyClick(age, Qt::Key_Return);
        EXPECT_EQ(age->text(), "1");
        ASSERT_TRUE(WaitUntil([&] { return !form.resortTimer->isActive(); }));
        EXPECT_EQ(QString::fromStdString(FAlpha->Series1->Point(0).Label), Label(Alpha + "/deep/er/big.bin"));
        for (const TRank &r : { TRank { 1, Alpha + "/old.txt", true }, TRank { 2, Alpha + "/new.txt", true },
                 TRank { 0, Alpha + "/deep/er/big.bin", false } }) {
            form.dxBarCombo1->Combo()->setCurrentIndex(r.Mode); // as the user picks it
            EXPECT_TRUE(form.resortTimer->isActive());
            ASSERT_TRUE(WaitUntil([&] { return !form.resortTimer->isActive(); }));
            EXPECT_EQ(QString::fromStdString(FAlpha->Series1->Point(0).Label), Label(r.First)) << r.Mode;
            EXPECT_EQ(FAlpha->Series1->DateTime(), r.DateTime);
            EXPECT_EQ(form.TabChartform(1)->Series1->DateTime(), r.DateTime);
        }
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // "Size: " re-ranks the same way; the bars then stand for the space the files occupy.
        for (int kind : { 1, 0 }) {
            form.dxBarCombo2->Combo()->setCurrentIndex(kind);
            EXPECT_TRUE(form.resortTimer->isActive());
            ASSERT_TRUE(WaitUntil([&] { return !form.resortTimer->isActive(); }));
            const TFileObject *first = form.Worker(0)->ShownRecord(0);
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(form.Worker(0)->SizeKind(), kind ? TSizeKind::OnDisk : TSizeKind::Length);
            EXPECT_EQ(FAlpha->Series1->Point(0).Y, static_cast<double>(kind ? first->DiskSize() : first->Size()));
        }
    }

    // "Files count:" takes digits only; Enter re-ranks to N + 1 bars.
    void RerankByCount()
    {
        TVorlantMainform &form = *FForm;
        QLineEdit *edit = form.dxBarEdit1->Editor();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, "2");
        for (auto key : { Qt::Key_A, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Left, Qt::Key_Minus })
            QTest::keyClick(edit, key);
        QTest::keyClick(edit, Qt::Key_5, Qt::KeypadModifier);
        EXPECT_EQ(edit->text(), "2");
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_TRUE(form.resortTimer->isActive());
        ASSERT_TRUE(WaitUntil([&] { return !form.resortTimer->isActive(); }));
        EXPECT_EQ(FAlpha->Series1->Count(), 3);
        EXPECT_EQ(form.TabChartform(1)->Series1->Count(), 1);
    }

    // A count that is not a number is refused before any drive changes.
    void RerankRefusesCountThatIsNoNumber()
    {
        TVorlantMainform &form = *FForm;
        form.dxBarEdit1->SetText("abc");
        try {
            form.resortTimerTimer();
            ADD_FAILURE();
        } catch (const EConvertError &e) {
            EXPECT_STREQ(e.what(), "'abc' ist kein gültiger Integerwert");
        }
        EXPECT_EQ(FAlpha->Series1->Count(), 3);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    // A file moved to the trash from the chart's menu: the legend marks it gone, and the tab offers
    // "Read new", which does what the toolbar's does.
    void TrashOffersReadNew()
    {
        TVorlantMainform &form = *FForm;
        const QString big = Alpha + "/deep/er/big.bin";
        ASSERT_EQ(FAlpha->PathOf(0), Label(big).toStdString());
        EXPECT_FALSE(FAlpha->TrashNotice->isVisibleTo(FAlpha));
        bool moved = false;
        QString data;
        {
            const TTempTrash trash(FDir.filePath("home"));
            data = trash.Data();
            AnswerBoxes(QMessageBox::Yes, [&] { moved = FAlpha->MoveToTrash(0); });
        }
        ASSERT_TRUE(moved);
        EXPECT_FALSE(QFile::exists(big));
        EXPECT_TRUE(QFile::exists(data + "/Trash/files/big.bin"));
        EXPECT_NE(FAlpha->Chart1->LegendText(0).find("(moved to the trash)"), std::string::npos);
        TChartform *gamma = form.TabChartform(1);
        EXPECT_FALSE(gamma->TrashNotice->isVisibleTo(gamma)); // the file was never in gamma's scan
        ASSERT_TRUE(FAlpha->ReadNewButton->isVisibleTo(FAlpha));
        FUser.Next(form, { Alpha }, false);
        QTest::mouseClick(FAlpha->ReadNewButton, Qt::LeftButton);
        FAlpha = nullptr;
        EXPECT_TRUE(FUser.Played);
        EXPECT_EQ(form.Page95Control1->count(), 0);
    }

    // "Read new" deletes every tab before the dialog opens, even if it is then cancelled.
    void ReadNewCancelled()
    {
        TVorlantMainform &form = *FForm;
        form.dxBarEdit1->SetText("5");
        FUser.Next(form, { Alpha }, false);
        form.activateWindow(); // back from the dialog of the step before, as the desktop does
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(&form, Qt::Key_F5);
        FAlpha = nullptr;
        EXPECT_TRUE(FUser.Played);
        EXPECT_EQ(FUser.TabsWhileOpen, 0);
        EXPECT_EQ(form.Page95Control1->count(), 0);
        EXPECT_EQ(form.PickedCount(), 0);
        EXPECT_TRUE(form.brnreadNew->Enabled());
    }

    // A count that is not a number at scan start: nothing is started, nothing is left over.
    void ScanStartRefusesCountThatIsNoNumber()
    {
        TVorlantMainform &form = *FForm;
        form.dxBarEdit1->SetText("99999999999");
        FUser.Next(form, { Beta });
        form.brnreadNew->Action()->trigger();
        EXPECT_TRUE(form.Timer1->isActive());
        EXPECT_THROW(form.Timer1Timer(), EConvertError);
        EXPECT_EQ(form.Page95Control1->count(), 0);
        EXPECT_EQ(form.PickedCount(), 0);
        EXPECT_EQ(Infoform(), nullptr);
        EXPECT_TRUE(form.brnreadNew->Enabled());
        EXPECT_TRUE(form.dxBarEdit1->Enabled()); // so that the count can be corrected
    }

    // A new scan always ranks by size, whatever "Show: " shows.
    void ReadNewRanksBySize()
    {
        TVorlantMainform &form = *FForm;
        form.dxBarEdit1->SetText("0");
        form.dxBarCombo1->SetItemIndex(1);
        FUser.Next(form, { Beta });
        form.brnreadNew->Action()->trigger();
        ASSERT_TRUE(WaitUntil([&] { return form.PickedCount() == 1 && form.DoneCount() == 1 && !Infoform(); }));
        EXPECT_EQ(form.dxBarCombo1->ItemIndex(), 1);
        ASSERT_EQ(form.TabChartform(0)->Series1->Count(), 1);
        EXPECT_FALSE(form.TabChartform(0)->Series1->DateTime());
        EXPECT_EQ(
            form.TabChartform(0)->Chart1->LegendText(0), "1.18 MB " + Label(Beta + "/one file.txt").toStdString());
    }

    // "What grew": nothing to compare with after a drive's first scan; after the next one its
    // folders by growth, a new folder's parent left out as merely its parent.
    void WhatGrew()
    {
        TVorlantMainform &form = *FForm;
        form.dxBarCombo1->Combo()->setCurrentIndex(4);
        ASSERT_TRUE(WaitUntil([&] { return !form.resortTimer->isActive(); }));
        EXPECT_EQ(form.TabChartform(0)->Series1->Count(), 0);
        EXPECT_EQ(form.TabChartform(0)->Chart1->StatusText(),
            QStringLiteral("No earlier scan of %1: nothing to compare with yet").arg(Beta));

        WriteFile(Beta + "/sub/more.bin", 3000, QDateTime::currentDateTime());
        FUser.Next(form, { Beta });
        form.brnreadNew->Action()->trigger();
        ASSERT_TRUE(WaitUntil([&] { return !form.Timer1->isActive() && form.DoneCount() == 1 && !Infoform(); }));
        form.dxBarCombo1->Combo()->setCurrentIndex(0);
        form.dxBarCombo1->Combo()->setCurrentIndex(4);
        ASSERT_TRUE(WaitUntil([&] { return !form.resortTimer->isActive(); }));
        TChartform *view = form.TabChartform(0);
        ASSERT_EQ(view->Series1->Count(), 1);
        EXPECT_EQ(view->Series1->Point(0).Y, 3000);
        EXPECT_EQ(view->Chart1->LegendText(0),
            "+2.93 KB " + Label(Beta + "/sub").toStdString() + " (0 Bytes \u2192 2.93 KB)");
        EXPECT_EQ(view->FolderOf(0), Label(Beta + "/sub").toStdString());
        EXPECT_TRUE(view->Chart1->StatusText().isEmpty());
        EXPECT_EQ(form.HistoryWarning(), "");

        // Back to the files: file bars again.
        form.dxBarCombo1->Combo()->setCurrentIndex(0);
        ASSERT_TRUE(WaitUntil([&] { return !form.resortTimer->isActive(); }));
        EXPECT_FALSE(view->ShowsFolderBars());
        EXPECT_EQ(view->Chart1->LegendText(0), "1.18 MB " + Label(Beta + "/one file.txt").toStdString());

        // "Keep history" off: the next scan is not recorded.
        const auto recorded
            = [] { return THistoryStore(qgetenv("VORLANT_HISTORY_FILE").toStdString()).Scans().size(); };
        const size_t before = recorded();
        form.HistoryAction->setChecked(false);
        FUser.Next(form, { Beta });
        form.brnreadNew->Action()->trigger();
        ASSERT_TRUE(WaitUntil([&] { return !form.Timer1->isActive() && form.DoneCount() == 1 && !Infoform(); }));
        EXPECT_EQ(recorded(), before);
        form.HistoryAction->setChecked(true);
    }

    // "Open scan…" in the selection: a saved scan of another machine (gzip-compressed) arrives
    // ticked and becomes a tab titled with the folder it was made of, where and when; the
    // "Exclusions" typed there are kept and leave folders out of the next walk.
    void OpenSavedScanAndExclude()
    {
        TVorlantMainform &form = *FForm;
        const QString plain = FDir.filePath("server1.json"), scan = plain + ".gz"; // opened compressed
        QFile file(plain);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"([1,2,{"progname":"vorlant","timestamp":1796097600,"hostname":"server1"},
            [{"name":"/srv/data"},{"name":"huge.iso","asize":9000000,"dsize":9003008,"mtime":1700000000},
             [{"name":"logs"},{"name":"a.log","asize":500,"dsize":4096,"mtime":1700000001}]]])");
        file.close();
        ASSERT_EQ(std::system(("gzip " + plain.toStdString()).c_str()), 0);
        bool played = false;
        QTimer::singleShot(10, &form, [&] {
            for (auto *w : QApplication::topLevelWidgets())
                if (auto *dlg = dynamic_cast<TListauswahldlg *>(w); dlg && dlg->isVisible()) {
                    for (int i = 0; i < dlg->CheckListBox1->count(); ++i)
                        dlg->CheckListBox1->item(i)->setCheckState(Qt::Unchecked);
                    dlg->SetScanPicker([&](QWidget *) { return scan.toStdString(); });
                    QTest::mouseClick(dlg->ToolbarButton975, Qt::LeftButton);
                    EXPECT_EQ(dlg->TickedLines(), std::vector<std::string> { scan.toStdString() });
                    dlg->ExclusionsEdit->setPlainText("deep/\n\n*.tmp");
                    played = true;
                    QTest::mouseClick(dlg->ToolbarButton972, Qt::LeftButton);
                }
        });
        form.brnreadNew->Action()->trigger();
        ASSERT_TRUE(
            WaitUntil([&] { return played && form.Page95Control1->count() == 1 && !form.TabBusy(0) && !Infoform(); }));
        ASSERT_EQ(form.Page95Control1->count(), 1);
        EXPECT_EQ(form.Page95Control1->tabText(0), "/srv/data");
        const std::string when = QDateTime::fromSecsSinceEpoch(1796097600).toString("yyyy-MM-dd HH:mm").toStdString();
        EXPECT_EQ(form.TabChartform(0)->Chart1->Title(), "Drive /srv/data (server1, " + when + ")");
        EXPECT_TRUE(form.Page95Control1->tabToolTip(0).contains(QString::fromStdString("server1, " + when)));
        ASSERT_EQ(form.TabChartform(0)->Series1->Count(), 1); // the files count is 0 by now: N + 1 bars
        EXPECT_EQ(form.TabChartform(0)->Series1->Point(0).Label, "/srv/data/huge.iso");
        EXPECT_EQ(form.ExclusionPatterns(), (std::vector<std::string> { "deep/", "*.tmp" }));
        // Its files are not here: no search for duplicates, the chart says why.
        form.dxBarCombo1->Combo()->setCurrentIndex(5);
        ASSERT_TRUE(WaitUntil([&] { return !form.resortTimer->isActive(); }));
        EXPECT_EQ(form.TabChartform(0)->Series1->Count(), 0);
        EXPECT_EQ(form.TabChartform(0)->Chart1->StatusText(),
            "This scan was made on another machine: finding duplicates needs its files");
        form.dxBarCombo1->Combo()->setCurrentIndex(0);

        // "Save scan…" writes the tab as it stands, with the scan's own host and time; "Read new"
        // offers the saved scan ticked, and Ok reads it again.
        const auto readBack = [](const std::string &path, TFilesList &list) {
            TScanInfo info;
            TWalkControl control;
            ReadScanFile(OpenScanFile(path), list, info, control);
            return info;
        };
        EXPECT_TRUE(form.SaveScanAction->isEnabled());
        EXPECT_EQ(form.SuggestedScanName(0),
            "data-" + QDateTime::fromSecsSinceEpoch(1796097600).toString("yyyy-MM-dd-HHmm").toStdString() + ".json");
        const std::string again = FDir.filePath("again.json").toStdString();
        ASSERT_TRUE(form.SaveScan(0, again));
        TFilesList savedRecords;
        const TScanInfo savedInfo = readBack(again, savedRecords);
        EXPECT_EQ(savedInfo.Host, "server1");
        EXPECT_EQ(savedInfo.Timestamp, 1796097600);
        EXPECT_EQ(savedInfo.Root, "/srv/data");
        EXPECT_EQ(savedRecords.RecordCount(), 2u);
        FUser.Next(form, { scan });
        form.brnreadNew->Action()->trigger();
        ASSERT_TRUE(WaitUntil(
            [&] { return FUser.Played && form.Page95Control1->count() == 1 && !form.TabBusy(0) && !Infoform(); }));
        EXPECT_TRUE(FUser.ArrivedTicked.contains(scan)) << FUser.ArrivedTicked.join(' ').toStdString();
        EXPECT_EQ(form.Page95Control1->tabText(0), "/srv/data");

        // The next walk of alpha leaves its folder "deep" out, and the tab's hint says so.
        FUser.Next(form, { Alpha });
        form.brnreadNew->Action()->trigger();
        ASSERT_TRUE(WaitUntil(
            [&] { return FUser.Played && form.Page95Control1->count() == 1 && !form.TabBusy(0) && !Infoform(); }));
        EXPECT_EQ(FUser.Offered.count(QString(scan)), 1) << "a scan opened is offered again";
        ASSERT_GT(form.TabChartform(0)->Series1->Count(), 0);
        EXPECT_EQ(QString::fromStdString(form.TabChartform(0)->Series1->Point(0).Label), Label(Alpha + "/f7.dat"));
        EXPECT_TRUE(form.Page95Control1->tabToolTip(0).endsWith("\n1 folder excluded"))
            << form.Page95Control1->tabToolTip(0).toStdString();

        // A walk saved: this machine's, every record the tab ranks.
        const std::string walked = FDir.filePath("alpha.json").toStdString();
        ASSERT_TRUE(form.SaveScan(0, walked));
        TFilesList walkedRecords;
        const TScanInfo walkedInfo = readBack(walked, walkedRecords);
        EXPECT_EQ(walkedInfo.Host, HostName());
        EXPECT_EQ(walkedInfo.Root, form.TabDrive(0));
        EXPECT_EQ(walkedRecords.RecordCount(), form.Worker(0)->List().RecordCount());
    }

    // "Duplicates" on gamma: three copies of 2 MiB, two of 1.5 MiB with a same-size decoy that
    // differs in its last byte, small copies under the 1 MiB minimum. The search runs once the
    // ranking is picked; the trash step moves a copy and the group follows without a rescan, but
    // it keeps the last copy and refuses a copy changed since the search.
    void Duplicates()
    {
        TVorlantMainform &form = *FForm;
        const auto put = [](const QString &path, QByteArray bytes) {
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        QByteArray iso(2 << 20, 'i'), bin(3 << 19, 'b'), decoy = bin;
        decoy.back() = 'c';
        for (const char *name : { "/copy/a.iso", "/iso/a.iso", "/old/a.iso" })
            put(Gamma + name, iso);
        put(Gamma + "/b1.bin", bin);
        put(Gamma + "/sub/b2.bin", bin);
        put(Gamma + "/b3.bin", decoy);
        put(Gamma + "/s1.txt", QByteArray(1000, 's'));
        put(Gamma + "/s2.txt", QByteArray(1000, 's'));
        form.dxBarEdit1->SetText("20");
        FUser.Next(form, { Gamma });
        form.brnreadNew->Action()->trigger();
        ASSERT_TRUE(WaitUntil(
            [&] { return FUser.Played && form.Page95Control1->count() == 1 && !form.TabBusy(0) && !Infoform(); }));
        TChartform *view = form.TabChartform(0);
        ASSERT_TRUE(view);
        ASSERT_FALSE(view->ShowsCopyGroups()) << "nothing is read before the ranking is picked";

        form.dxBarCombo1->Combo()->setCurrentIndex(5);
        ASSERT_TRUE(WaitUntil([&] { return view->ShowsCopyGroups() && view->Series1->Count() > 0; }));
        const std::string copy = Label(Gamma + "/copy/a.iso").toStdString(),
                          iso2 = Label(Gamma + "/iso/a.iso").toStdString(),
                          old = Label(Gamma + "/old/a.iso").toStdString();
        ASSERT_EQ(view->Series1->Count(), 2);
        EXPECT_EQ(view->Chart1->LegendText(0), "4.00 MB wasted, 3 copies of 2.00 MB: " + copy + " (+2)");
        EXPECT_EQ(view->Chart1->LegendText(1),
            "1.50 MB wasted, 2 copies of 1.50 MB: " + Label(Gamma + "/b1.bin").toStdString() + " (+1)");
        for (const std::string &path : { copy, iso2, old })
            EXPECT_NE(view->HintText(0).find(path), std::string::npos) << view->HintText(0);
        EXPECT_NE(view->ShareText().find("5.50 MB"), std::string::npos) << view->ShareText();
        EXPECT_TRUE(view->Chart1->StatusText().isEmpty());

        const TTempTrash trash(FDir.filePath("home"));
        int moved = -1;
        QStringList told = AnswerBoxes(QMessageBox::Yes, [&] { moved = view->TrashCopies(0, { iso2 }); });
        EXPECT_EQ(moved, 1);
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains(ToQString(iso2)) && told[0].contains("2.00 MB")) << told[0].toStdString();
        EXPECT_TRUE(QFile::exists(trash.Data() + "/Trash/files/a.iso"));
        ASSERT_EQ(view->Series1->Count(), 2);
        EXPECT_EQ(view->Chart1->LegendText(0), "2.00 MB wasted, 2 copies of 2.00 MB: " + copy + " (+1)");
        EXPECT_NE(view->ShareText().find("3.50 MB"), std::string::npos) << view->ShareText();

        struct TRefusal
        {
            const char *What;
            std::vector<std::string> Chosen;
            const char *Told;
        };
        QFile changed(ToQString(old));
        ASSERT_TRUE(changed.open(QIODevice::ReadWrite) && changed.seek(1000) && changed.write("X") == 1);
        changed.close();
        for (const TRefusal &r : { TRefusal { "the last copy", { copy, old }, "The last copy of a group" },
                 TRefusal { "changed since the search", { old }, "no longer equals" } }) {
            told = AnswerBoxes(QMessageBox::Yes, [&] { moved = view->TrashCopies(0, r.Chosen); });
            EXPECT_EQ(moved, 0) << r.What;
            ASSERT_EQ(told.size(), 1) << r.What;
            EXPECT_TRUE(told[0].contains(r.Told)) << r.What << ": " << told[0].toStdString();
            EXPECT_TRUE(QFile::exists(ToQString(copy)) && QFile::exists(ToQString(old))) << r.What;
        }

        // Another ranking and back: the groups found stand, without the copy moved and without a new search.
        form.dxBarCombo1->Combo()->setCurrentIndex(0);
        ASSERT_TRUE(WaitUntil([&] { return !form.resortTimer->isActive() && !view->ShowsCopyGroups(); }));
        form.dxBarCombo1->Combo()->setCurrentIndex(5);
        ASSERT_TRUE(WaitUntil([&] { return !form.resortTimer->isActive(); }));
        ASSERT_TRUE(view->ShowsCopyGroups());
        EXPECT_EQ(view->Chart1->LegendText(0), "2.00 MB wasted, 2 copies of 2.00 MB: " + copy + " (+1)");
        form.dxBarCombo1->Combo()->setCurrentIndex(0);
    }

    // Ctrl+Q closes the window.
    void ExitByKey()
    {
        TVorlantMainform &form = *FForm;
        form.dxBarEdit1->SetText("20"); // closing stores it: the next window of this process starts as this one did
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(&form, Qt::Key_Q, Qt::ControlModifier);
        EXPECT_FALSE(form.isVisible());
    }

protected:
    std::unique_ptr<TVorlantMainform> FForm;
    TPlayer FUser;
    TChartform *FAlpha = nullptr; // alpha's chart while its tab lives
};

} // namespace

TEST_F(TMainformFlow, SelectScanRerankReadNew)
{
    Run({
        { "start", &TMainformFlow::Start },
        { "select and scan", &TMainformFlow::SelectAndScan },
        { "accessible", &TMainformFlow::Accessible },
        { "keyboard", &TMainformFlow::Keyboard },
        { "folders in step with the chart", &TMainformFlow::FoldersInStep },
        { "re-rank by Show", &TMainformFlow::RerankByShow },
        { "re-rank by Files count", &TMainformFlow::RerankByCount },
        { "re-rank refuses a count that is no number", &TMainformFlow::RerankRefusesCountThatIsNoNumber },
        { "a file to the trash offers read new", &TMainformFlow::TrashOffersReadNew },
        { "read new, cancelled", &TMainformFlow::ReadNewCancelled },
        { "scan start refuses a count that is no number", &TMainformFlow::ScanStartRefusesCountThatIsNoNumber },
        { "read new ranks by size", &TMainformFlow::ReadNewRanksBySize },
        { "what grew", &TMainformFlow::WhatGrew },
        { "open a saved scan, exclude a folder", &TMainformFlow::OpenSavedScanAndExclude },
        { "duplicates", &TMainformFlow::Duplicates },
        { "exit by key", &TMainformFlow::ExitByKey },
    });
}

// The locale's language picks the translation; the C locale none, so the texts stay as written (the
// dialogs German, the main window English). The core's texts follow the same translation.
TEST_F(TVorlantMainformTest, TranslationsFollowTheLocale)
{
    struct TCase
    {
        const char *Locale, *Language, *Title, *Ok, *ReadNew, *FilesCount, *Stop, *Age, *History;
    };
    const TCase cases[] = {
        { "de_DE", "de", "Auswahl", "Ok", "Neu lesen", "Dateianzahl:", "Abbruch", "2 Tage", "Verlauf führen" },
        { "en_US", "en", "Selection", "OK", "Read new", "Files count:", "Stop", "2 days", "Keep history" },
        { "C", "", "Auswahl", "Ok", "Read new", "Files count:", "Abbruch", "2 days", "Keep history" },
    };
    const std::unique_ptr<void, void (*)(void *)> restore(this, [](void *) { InstallTranslations(QLocale::c()); });
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Locale);
        EXPECT_EQ(InstallTranslations(QLocale(QString::fromLatin1(c.Locale))), QString::fromLatin1(c.Language));
        TVorlantMainform form(Offered());
        form.show();
        TPlayer user;
        user.Next(form, {}, false);
        form.FormActivate();
        ASSERT_TRUE(WaitUntil([&] { return user.Played && form.brnreadNew->Enabled(); }));
        EXPECT_EQ(user.Title, QString::fromUtf8(c.Title));
        EXPECT_EQ(user.OkText, QString::fromUtf8(c.Ok));
        EXPECT_EQ(form.brnreadNew->Action()->text(), QString::fromUtf8(c.ReadNew));
        EXPECT_EQ(form.dxBarEdit1->Action()->text(), QString::fromUtf8(c.FilesCount));
        EXPECT_EQ(form.HistoryAction->text(), QString::fromUtf8(c.History));
        EXPECT_EQ(GetInfoform()->stopbt->text(), QString::fromUtf8(c.Stop));
        FreeInfoform();
        EXPECT_EQ(AgeText(2 * 86400), c.Age);
    }
}

TEST_F(TVorlantMainformTest, CancelledFirstSelectionLeavesAnEmptyWindow)
{
    TVorlantMainform form(Offered());
    form.show();
    TPlayer user;
    user.Next(form, { Alpha }, false);
    form.FormActivate();
    ASSERT_TRUE(WaitUntil([&] { return user.Played && form.brnreadNew->Enabled(); }));
    EXPECT_TRUE(form.btnprint->Enabled());
    EXPECT_FALSE(form.dxBarEdit1->Enabled());
    EXPECT_FALSE(form.dxBarCombo1->Enabled());
    EXPECT_EQ(form.Page95Control1->count(), 0);
    EXPECT_EQ(form.ActiveChartform(), nullptr);
    EXPECT_EQ(form.ActiveDrive(), "");
}

namespace {

// A drive big enough to be still running when we act: the root file system. Starts scanning it and
// alpha and waits until both workers exist.
class TMainformMidScan : public TVorlantMainformTest
{
protected:
    void StartScanning()
    {
        FForm = std::make_unique<TVorlantMainform>(std::vector<std::string> { "/", Alpha.toStdString() });
        FForm->show();
        FUser.Next(*FForm, { "/", Alpha });
        FForm->FormActivate();
        ASSERT_TRUE(WaitUntil([&] { return FForm->PickedCount() == 2 && FForm->Worker(0) && FForm->Worker(1); }));
    }
    void TearDown() override
    {
        FForm.reset();
        TVorlantMainformTest::TearDown();
    }

    std::unique_ptr<TVorlantMainform> FForm;
    TPlayer FUser;
};

} // namespace

TEST_F(TMainformMidScan, StopButtonEndsEveryWorker)
{
    ASSERT_NO_FATAL_FAILURE(StartScanning());
    bool wasRunning = FForm->Worker(0)->Running();
    ASSERT_NE(Infoform(), nullptr);
    if (wasRunning) {
        ASSERT_FALSE(Infoform()->stopbt->isHidden());
        QTest::mouseClick(Infoform()->stopbt, Qt::LeftButton);
    }
    ASSERT_TRUE(WaitUntil([&] { return FForm->DoneCount() == 2; }));
    EXPECT_EQ(Infoform(), nullptr);
    EXPECT_TRUE(FForm->brnreadNew->Enabled());
    if (wasRunning) {
        EXPECT_TRUE(FForm->Worker(0)->Aborted());
        EXPECT_TRUE(FForm->Page95Control1->tabToolTip(0).contains("stopped"))
            << FForm->Page95Control1->tabToolTip(0).toStdString();
    }
}

// While the root file system is scanned: its chart shows the ranking so far, the finished tab is
// re-ranked, and "Abbruch" keeps what was found, ranked, re-rankable and marked as stopped.
TEST_F(TMainformMidScan, PartialResultsWhileScanningAndAfterStop)
{
    ASSERT_NO_FATAL_FAILURE(StartScanning());
    TVorlantMainform &form = *FForm;
    ASSERT_NE(Infoform(), nullptr);
    // The status window stands over the middle of the main window.
    EXPECT_LE((Infoform()->frameGeometry().center() - form.frameGeometry().center()).manhattanLength(), 2);
    TChartform *root = form.TabChartform(0);
    ASSERT_TRUE(WaitUntil([&] { return form.DoneCount() == 1 && root->Series1->Count() > 0; }));
    if (!form.Worker(0)->Running())
        GTEST_SKIP() << "the root file system was scanned before the test could act";
    EXPECT_TRUE(form.TabBusy(0));
    EXPECT_LE(root->Series1->Count(), 21);
    for (int i = 1; i < root->Series1->Count(); ++i)
        EXPECT_GE(root->Series1->Point(i - 1).Y, root->Series1->Point(i).Y) << i;

    // The finished tab is re-ranked while the root is still scanned; "Read new" waits.
    EXPECT_TRUE(form.dxBarEdit1->Enabled());
    EXPECT_TRUE(form.dxBarCombo1->Enabled());
    EXPECT_FALSE(form.brnreadNew->Enabled());
    EXPECT_FALSE(form.btnprint->Enabled()); // the active tab still scans
    form.Page95Control1->setCurrentIndex(1);
    EXPECT_TRUE(form.btnprint->Enabled());
    form.dxBarEdit1->SetText("2");
    form.resortTimerTimer();
    EXPECT_EQ(form.TabChartform(1)->Series1->Count(), 3);

    QTest::mouseClick(Infoform()->stopbt, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return form.DoneCount() == 2; }));
    EXPECT_TRUE(form.brnreadNew->Enabled());
    EXPECT_TRUE(form.btnprint->Enabled());
    ASSERT_TRUE(form.Worker(0)->Aborted());
    EXPECT_NE(root->Chart1->Title().find("(stopped after "), std::string::npos) << root->Chart1->Title();
    // It followed the re-rank made while it was scanned, and ranks what it found like any drive.
    ASSERT_EQ(root->Series1->Count(), 3);
    ASSERT_NE(form.Worker(0)->ShownRecord(0), nullptr);
    EXPECT_EQ(root->Series1->Point(0).Y, static_cast<double>(form.Worker(0)->List().Items(0)->Size()));
    form.dxBarCombo1->SetItemIndex(2);
    form.dxBarEdit1->SetText("4");
    form.resortTimerTimer();
    EXPECT_EQ(root->Series1->Count(), 5);
    EXPECT_TRUE(root->Series1->DateTime());
}

TEST_F(TMainformMidScan, CloseEndsEveryWorker)
{
    ASSERT_NO_FATAL_FAILURE(StartScanning());
    FForm->close();
    FForm.reset(); // stops and frees every worker, serving their calls; no deadlock
    EXPECT_EQ(Infoform(), nullptr);
}
