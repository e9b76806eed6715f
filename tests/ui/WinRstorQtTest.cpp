// SPDX-License-Identifier: GPL-3.0-or-later
#include "winstate/WinstateTestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/forms/Application.h"
#include "toolkit/QtForm.h"
#include "toolkit/RadioGroup.h"
#include "ui/WinRstorQt.h"

namespace {

// Sets the object name that the expected sections and keys below are built from, adds the widget
// to the parent's layout and returns it with its own type, so a member can be set in one line. The
// parent must already have a layout, because layout() is null otherwise; this is why TForm1's
// constructor creates its QVBoxLayout first.
template<class T> T *Named(QWidget *parent, const char *name, T *w)
{
    w->setObjectName(QString::fromLatin1(name));
    parent->layout()->addWidget(w);
    return w;
}

/// A dialog of class TForm1 with one control of every kind the store handles.
class TForm1 : public TQtForm<QDialog>
{
public:
    // Builds one control of each kind, then gives the restorer its bridge and its file. Every
    // control must carry its name before any save or restore, since every expected key uses it.
    // Both value handlers return true for every call;
    // AutoCheckBoxFollowsTheRegistrationAndIsNotAComponentValue replaces the save handler to
    // record which identifiers are asked about.
    explicit TForm1(std::shared_ptr<TRegistryStore> registry, const std::string &iniFile)
    {
        new QVBoxLayout(this);
        // The shared_ptr parameter is moved into the TWinRestorer; the fixture's own Registry
        // pointer still refers to the same store.
        wr = new TWinRestorer(this, std::move(registry));
        wr->SetName("wr");
        pcPages = Named(this, "pcPages", new QTabWidget);
        // Pages are told apart by object name. A restore selects the page whose name was stored,
        // so tsTwo comes back in the round trip, while a stored name that matches no page leaves
        // the current index alone.
        for (const char *page : { "tsOne", "tsTwo" }) {
            auto *w = new QWidget;
            w->setObjectName(QString::fromLatin1(page));
            pcPages->addTab(w, QString::fromLatin1(page));
        }
        tbLevel = Named(this, "tbLevel", new QSlider(Qt::Horizontal));
        lvFiles = Named(this, "lvFiles", new QTreeWidget);
        // Three columns give each row a caption and two sub texts; the round trip expects the
        // third column's text under Sub_lvFiles0_1.
        lvFiles->setColumnCount(3);
        // An action is not a widget, so it is parented to the form but not placed in the layout;
        // the round trip looks only at its name and checked state.
        miChecked = new QAction(this);
        miChecked->setObjectName("miChecked");
        miChecked->setCheckable(true);
        edPath = Named(this, "edPath", new QLineEdit);
        cbOption = Named(this, "cbOption", new QCheckBox);
        rbFirst = Named(this, "rbFirst", new QRadioButton);
        clbDrives = Named(this, "clbDrives", new QListWidget);
        // This dynamic property is the only setting that differs between clbDrives and lbFiles,
        // which have the same class; the round trip expects clbDrives check states under keys such
        // as clbDrives_checked_1.
        clbDrives->setProperty("checkList", true);
        lbFiles = Named(this, "lbFiles", new QListWidget);
        mmNotes = Named(this, "mmNotes", new QPlainTextEdit);
        cbChoice = Named(this, "cbChoice", new QComboBox);
        // Editable, so the combo can show a text that is none of its items, as the round trip does
        // with "typed".
        cbChoice->setEditable(true);
        sbScroll = Named(this, "sbScroll", new QScrollBar(Qt::Horizontal));
        seCount = Named(this, "seCount", new QSpinBox);
        // QSpinBox defaults to 0 to 99; this wider range keeps stored values above 99 from being
        // clamped on restore.
        seCount->setRange(0, 1000);
        rgMode = Named(this, "rgMode", new TRadioGroup);
        rgMode->SetItems({ "a", "b", "c" });
        dgTable = Named(this, "dgTable", new QTableView);
        Bridge = new TQtWinStateBridge(this);
        // A single fixed 1280 x 1024 monitor at the origin gives the geometry tests the same
        // placement whatever screens the test machine has; the HiDpi test replaces this source
        // with QtMonitors.
        Bridge->QtPlacement().SetMonitorSource([] { return std::vector<TMonitorBounds> { { 0, 0, 1280, 1024 } }; });
        // Ownership passes to the restorer here; Bridge stays as a non-owning pointer for tests
        // that reach the placement.
        wr->SetBridge(std::unique_ptr<TWinStateBridge>(Bridge));
        wr->SetFileName(iniFile);
        auto handler = [](TObject *, TComponent *, std::string &, std::string) { return true; };
        wr->SetOnSaveComponentValue(handler);
        wr->SetOnReadComponentValue(handler);
    }
    // The class name prefixes every stored name: control sections begin with TForm1_Controls, and
    // the window keys in WindowsRestorer begin with TForm1_.
    std::string ClassName() const override { return "TForm1"; }

    TWinRestorer *wr;
    TQtWinStateBridge *Bridge; // owned by wr
    QTabWidget *pcPages;
    QSlider *tbLevel;
    QTreeWidget *lvFiles;
    QAction *miChecked;
    QLineEdit *edPath;
    QCheckBox *cbOption;
    QRadioButton *rbFirst;
    QListWidget *clbDrives;
    QListWidget *lbFiles;
    QPlainTextEdit *mmNotes;
    QComboBox *cbChoice;
    QScrollBar *sbScroll;
    QSpinBox *seCount;
    TRadioGroup *rgMode;
    QTableView *dgTable;
};

// Each test gets a fresh temporary directory that holds both the INI file and the registry places,
// so no stored state carries from one test to the next.
class WinRstorQt : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Registry = std::make_shared<TRegistryStore>(TRegistryPlaces { Dir / "user", Dir / "machine", Dir / "as" });
    }
    // Every form and every TIniFile in a test calls this, so writer and reader always open the
    // same App.INI.
    std::string Ini() const { return Dir / "App.INI"; }
    TTempDir Dir;
    std::shared_ptr<TRegistryStore> Registry;
};

} // namespace

// Two items with row 1 selected. The items go to their own section as a count followed by one
// numbered key per item, and the selected row goes to a separate section with the suffix idx, here
// lbFilesidx=1.
TEST_F(WinRstorQt, ListBoxExampleSavesTheDocumentedValues)
{
    TForm1 form(Registry, Ini());
    form.lbFiles->addItems({ "a", "b" });
    form.lbFiles->setCurrentRow(1);
    form.wr->SaveComponents();
    TIniFile ini(Ini());
    EXPECT_EQ(ini.ReadSectionValues("TForm1_Controls\\lbFiles"),
        (std::vector<std::string> { "lbFiles_Count=2", "lbFiles_0=a", "lbFiles_1=b" }));
    EXPECT_EQ(ini.ReadSectionValues("TForm1_Controls\\lbFilesidx"), (std::vector<std::string> { "lbFilesidx=1" }));
}

// The first form lives only in the inner scope: it saves and is destroyed, so the second form
// starts from its design and gets only what the INI file holds.
TEST_F(WinRstorQt, EveryControlRoundTrips)
{
    {
        TForm1 form(Registry, Ini());
        form.pcPages->setCurrentIndex(1);
        form.tbLevel->setValue(42);
        // Constructing the item with the tree as parent adds it as a top-level item; the cast only
        // silences the unused variable.
        auto *item = new QTreeWidgetItem(form.lvFiles, QStringList { "file", "12 KB", "C:\\" });
        (void)item;
        form.miChecked->setChecked(true);
        // The spaces on both sides are deliberate: the restored text must keep them.
        form.edPath->setText("  /home/user  ");
        form.cbOption->setChecked(true);
        form.rbFirst->setChecked(true);
        for (const char *d : { "C:", "D:" }) {
            auto *it = new QListWidgetItem(QString::fromLatin1(d), form.clbDrives);
            // The items are made user-checkable as in a check list. Both drives start unchecked,
            // so only D: is ticked after the next line, and the restore must give back both
            // states.
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(Qt::Unchecked);
        }
        form.clbDrives->item(1)->setCheckState(Qt::Checked);
        form.clbDrives->setCurrentRow(1);
        form.lbFiles->addItems({ "x", "y", "z" });
        form.lbFiles->setCurrentRow(2);
        form.mmNotes->setPlainText("line one\nline two");
        form.cbChoice->addItems({ "alpha", "beta" });
        // Index -1 with edited text: the shown text "typed" is none of the items, and the restore
        // must give back both the index and the text.
        form.cbChoice->setCurrentIndex(-1);
        form.cbChoice->setEditText("typed");
        form.sbScroll->setValue(7);
        form.seCount->setValue(35);
        form.rgMode->SetItemIndex(2);
        form.wr->SaveComponents();
        // the typed combo text joined the items in memory
        EXPECT_EQ(form.cbChoice->count(), 3);
    }
    // The form is gone by now, so the INI file is read exactly as the save wrote it.
    TIniFile ini(Ini());
    EXPECT_EQ(ini.ReadInteger("TForm1_Controls", "seCount", 0), 35); // a spin edit by its value
    EXPECT_EQ(ini.ReadString("TForm1_Controls\\lbFiles", "lbFiles_Count", ""), "3");
    EXPECT_EQ(ini.ReadString("TForm1_Controls\\mmNotes", "mmNotes_1", ""), "line two"); // a memo by its lines
    EXPECT_EQ(ini.ReadString("TForm1_Controls\\lvFiles", "Sub_lvFiles0_1", ""), "C:\\");
    EXPECT_TRUE(ini.ReadBool("TForm1_Controls\\clbDrives", "clbDrives_checked_1", false));

    TForm1 form(Registry, Ini());
    form.wr->RestoreComponents();
    EXPECT_EQ(form.pcPages->currentWidget()->objectName(), "tsTwo");
    EXPECT_EQ(form.tbLevel->value(), 42);
    ASSERT_EQ(form.lvFiles->topLevelItemCount(), 1);
    EXPECT_EQ(form.lvFiles->topLevelItem(0)->text(0), "file");
    EXPECT_EQ(form.lvFiles->topLevelItem(0)->text(2), "C:\\");
    EXPECT_TRUE(form.miChecked->isChecked());
    EXPECT_EQ(form.edPath->text(), "  /home/user  ");
    EXPECT_TRUE(form.cbOption->isChecked());
    EXPECT_TRUE(form.rbFirst->isChecked());
    ASSERT_EQ(form.clbDrives->count(), 2);
    EXPECT_EQ(form.clbDrives->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(form.clbDrives->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(form.clbDrives->currentRow(), 1);
    EXPECT_EQ(form.lbFiles->count(), 3);
    EXPECT_EQ(form.lbFiles->currentRow(), 2);
    EXPECT_EQ(form.mmNotes->toPlainText(), "line one\nline two");
    EXPECT_EQ(form.cbChoice->count(), 2); // the items as saved; the typed text was not among them yet
    EXPECT_EQ(form.cbChoice->currentIndex(), -1);
    EXPECT_EQ(form.cbChoice->currentText(), "typed");
    EXPECT_EQ(form.sbScroll->value(), 7);
    EXPECT_EQ(form.seCount->value(), 35);
    EXPECT_EQ(form.rgMode->ItemIndex(), 2);

    // Reading a list view again appends its stored items again.
    form.wr->RestoreComponents();
    // One row from the first restore plus the same row read again gives 2.
    EXPECT_EQ(form.lvFiles->topLevelItemCount(), 2);
}

// The INI file is written by hand before the form exists. clbDrives has a count of 0 but an index
// of 1, pcPages names a page that does not exist, and cbChoice stores one item, a text and index
// 0; mmNotes and lbFiles have nothing stored. Each control gets a design value first, and the
// design must survive wherever nothing usable is stored.
TEST_F(WinRstorQt, MissingOrEmptyStoredListsKeepTheDesign)
{
    WriteText(Ini(),
        "[TForm1_Controls\\clbDrives]\nclbDrives_Count=0\n[TForm1_Controls\\clbDrivesidx]\nclbDrivesidx=1\n"
        "[TForm1_Controls]\npcPages=tsNone\n[TForm1_Controls\\cbChoice]\ncbChoice_Count=1\ncbChoice_0=one\n"
        "cbChoice_text=stored\n[TForm1_Controls\\cbChoiceidx]\ncbChoiceidx=0\n");
    TForm1 form(Registry, Ini());
    form.mmNotes->setPlainText("designed");
    form.lbFiles->addItems({ "designed" });
    form.clbDrives->addItems({ "C:", "D:" });
    form.pcPages->setCurrentIndex(1);
    form.wr->RestoreComponents();
    EXPECT_EQ(form.mmNotes->toPlainText(), "designed");
    EXPECT_EQ(form.lbFiles->count(), 1);
    EXPECT_EQ(form.clbDrives->count(), 2); // count 0: entries kept, index taken
    EXPECT_EQ(form.clbDrives->currentRow(), 1);
    EXPECT_EQ(form.pcPages->currentIndex(), 1); // no page of that name
    EXPECT_EQ(form.cbChoice->currentText(), "one"); // an entry is selected: it shows, not the stored text
}

// A SQLite database through Qt's QSQLITE driver under a named connection, so it can be removed by
// that name at the end without touching the default connection.
TEST_F(WinRstorQt, DataGridColumns)
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "winstate-grid");
    db.setDatabaseName(QString::fromStdString(Dir / "grid.db"));
    ASSERT_TRUE(db.open());
    // Three columns with logical indexes 0 for name, 1 for size and 2 for folder.
    QSqlQuery(db).exec("create table files (name text, size integer, folder text)");
    {
        TForm1 form(Registry, Ini());
        auto *model = new QSqlTableModel(&form, db);
        model->setTable("files");
        model->select();
        form.dgTable->setModel(model);
        // Hiding size and moving folder to the front leaves the visible order folder, name; the
        // width and the title are both set on logical column 2.
        form.dgTable->setColumnHidden(1, true);
        form.dgTable->horizontalHeader()->moveSection(2, 0); // folder, name
        form.dgTable->setColumnWidth(2, 150);
        model->setHeaderData(2, Qt::Horizontal, "Folder");
        form.wr->SaveComponents();
    }
    TIniFile ini(Ini());
    // Count 2 because the hidden size column is not stored. Column sections are numbered by
    // visible position, so dgTable_0 describes folder and dgTable_1 describes name.
    EXPECT_EQ(ini.ReadInteger("TForm1_Controls\\dgTable", "dgTable_Count", 0), 2);
    EXPECT_EQ(ini.ReadSectionValues("TForm1_Controls\\dgTable_0"),
        (std::vector<std::string> { "Width=150", "Field=folder", "Title=Folder" }));
    EXPECT_EQ(ini.ReadString("TForm1_Controls\\dgTable_1", "Field", ""), "name");
    {
        TForm1 form(Registry, Ini());
        auto *model = new QSqlTableModel(&form, db);
        model->setTable("files");
        model->select();
        form.dgTable->setModel(model);
        // On a fresh model the stored columns come back in stored order, logical 2 then 0, and
        // size, which was not stored, is expected to be hidden.
        form.wr->RestoreComponents();
        QHeaderView *h = form.dgTable->horizontalHeader();
        EXPECT_EQ(h->logicalIndex(0), 2);
        EXPECT_EQ(h->logicalIndex(1), 0);
        EXPECT_TRUE(form.dgTable->isColumnHidden(1));
        EXPECT_EQ(form.dgTable->columnWidth(2), 150);
        EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "Folder");
    }
    {
        // A grid whose table is not open is not restored.
        TForm1 form(Registry, Ini());
        // No table is set, so the model has no columns and the header count stays 0 after the
        // restore.
        auto *model = new QSqlTableModel(&form, db);
        form.dgTable->setModel(model);
        form.wr->RestoreComponents();
        EXPECT_EQ(form.dgTable->horizontalHeader()->count(), 0);
    }
    // The QSqlDatabase handle is reset before removeDatabase, since Qt warns when it removes a
    // connection that is still referenced.
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("winstate-grid");
}

// The stored state 2 is expected to restore as maximized, and Left and Top map to x and y.
TEST_F(WinRstorQt, GeometryOfARealWindow)
{
    WriteText(Ini(),
        "[WindowsRestorer]\nTForm1_Top=100\nTForm1_Left=200\nTForm1_Width=500\nTForm1_Height=300\n"
        "TForm1_WindowState=2\n");
    TForm1 form(Registry, Ini());
    form.wr->Loaded();
    form.wr->SetFileName(Ini()); // Loaded put the INI next to the test program
    form.wr->RestoreGeometry(&form, STWhatSave::All());
    EXPECT_EQ(form.pos(), QPoint(200, 100));
    EXPECT_EQ(form.size(), QSize(500, 300));
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);

    // With the fixed single 1280 x 1024 monitor, a window at x -8 is expected to be stored with
    // Left 0 on monitor 0, and the normal state as 0.
    form.setWindowState(Qt::WindowNoState);
    form.move(-8, 20);
    form.wr->SaveGeometry(&form, STWhatSave::All());
    TIniFile ini(Ini());
    EXPECT_EQ(ini.ReadInteger("WindowsRestorer", "TForm1_Left", 99), 0);
    EXPECT_EQ(ini.ReadInteger("WindowsRestorer", "TForm1_Top", 99), 20);
    EXPECT_EQ(ini.ReadInteger("WindowsRestorer", "TForm1_Monitor", 99), 0);
    EXPECT_EQ(ini.ReadInteger("WindowsRestorer", "TForm1_WindowState", 99), 0);
    // QtMonitors reads the real screens, and the test environment must have at least one.
    EXPECT_FALSE(QtMonitors().empty());
}

TEST(TQtFormPlacement, FittedGeometryConvertsOnTheScreenItLandsOnAndKeepsTheWindowInside)
{
    // A 1600 x 1000 screen at twice Qt's pixels (800 x 500 of them, a panel of 20 at the top) and to
    // its right a 1280 x 1024 screen at Qt's pixels.
    const std::vector<TQtScreenArea> screens = {
        { QRect(0, 0, 800, 500), QRect(0, 20, 800, 480), 2 },
        { QRect(1600, 0, 1280, 1024), QRect(1600, 0, 1280, 1024), 1 },
    };
    // Wanted is a stored rectangle in device pixels, Frame is the size the window frame adds and
    // must also fit, and Expected is the client rectangle in Qt's pixels.
    struct TCase
    {
        const char *What;
        QRect Wanted; // device pixels, as stored
        QSize Frame;
        QRect Expected; // Qt's pixels
    } cases[] = {
        { "fits: halved", QRect(200, 100, 1000, 600), QSize(0, 0), QRect(100, 50, 500, 300) },
        { "larger than the screen: shrunk into its free area", QRect(300, 200, 1828, 1252), QSize(0, 0),
            QRect(0, 20, 800, 480) },
        { "partly off the bottom right: moved inside", QRect(1000, 800, 800, 400), QSize(0, 0),
            QRect(400, 300, 400, 200) },
        { "above the panel: moved below it", QRect(100, 0, 400, 400), QSize(0, 0), QRect(50, 20, 200, 200) },
        { "the frame counts", QRect(0, 0, 1600, 1000), QSize(10, 30), QRect(0, 20, 790, 450) },
        { "on the second screen: unscaled", QRect(1700, 100, 1000, 600), QSize(0, 0), QRect(1700, 100, 1000, 600) },
        { "across both: where most of it is", QRect(1500, 100, 1000, 600), QSize(0, 0), QRect(1600, 100, 1000, 600) },
        { "off every screen: the nearest", QRect(-3000, 100, 400, 200), QSize(0, 0), QRect(0, 50, 200, 100) },
    };
    // Worked cases. The first halves 200,100,1000,600 to 100,50,500,300, which fits the free area
    // 0,20,800,480. The frame case halves 1600 x 1000 to 800 x 500, takes 10 by 30 off for the
    // frame and starts below the 20-pixel panel, giving 790 x 450 at 0,20. The cross-screen case
    // has 100 of its 1000 pixels on the first screen and 900 on the second, so the second screen's
    // scale 1 applies and the rectangle moves to that screen's left edge, 1600.
    for (const TCase &c : cases)
        EXPECT_EQ(FittedGeometry(screens, c.Wanted, c.Frame), c.Expected) << c.What;
    // With no screens, the rectangle is neither converted nor moved.
    EXPECT_EQ(FittedGeometry({}, QRect(5, 6, 7, 8), QSize(0, 0)), QRect(5, 6, 7, 8));
    // DeviceGeometry doubles the first screen's 800 x 500 back to 1600 x 1000, and ToDevicePixels
    // reverses the halving in the first case.
    EXPECT_EQ(DeviceGeometry(screens[0]), QRect(0, 0, 1600, 1000));
    EXPECT_EQ(ToDevicePixels(screens[0], QRect(100, 50, 500, 300)), QRect(200, 100, 1000, 600));
}

// Run by ctest as WinRstorQtHiDpi, under a scale factor of 2 on a 1600 x 1000 screen (800 x 500 of
// Qt's pixels): stored geometry is in device pixels both ways, and a restored window fits.
TEST_F(WinRstorQt, HiDpiGeometryIsInDevicePixelsAndFitsTheScreen)
{
    // Skips unless the primary screen reports ratio 2 and 800 x 500 Qt pixels, because the
    // expected values below hold only there.
    QScreen *screen = QGuiApplication::primaryScreen();
    if (screen->devicePixelRatio() != 2 || screen->geometry() != QRect(0, 0, 800, 500))
        GTEST_SKIP() << "needs QT_SCALE_FACTOR=2 on a 1600 x 1000 screen (ctest runs it as WinRstorQtHiDpi)";
    struct TCase
    {
        const char *What;
        int Left, Top, Width, Height;
        QRect Expected; // Qt's pixels
    } cases[] = {
        { "fits: halved", 200, 100, 1000, 600, QRect(100, 50, 500, 300) },
        { "stored at scale 1 from a larger screen: shrunk to the screen", 300, 200, 1828, 1252, QRect(0, 0, 800, 500) },
        { "partly off: moved inside", 1000, 400, 1000, 800, QRect(300, 100, 500, 400) },
    };
    // The second case halves 1828 x 1252 to 914 x 626, which is too large for 800 x 500, so it
    // shrinks to the whole screen. The third halves to 500,200 at 500 x 400. Its bottom edge at
    // 600 lies past 500, so it moves up to y 100, and its right edge at 1000 lies past 800, so it
    // moves left to x 300.
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        WriteText(Ini(),
            "[WindowsRestorer]\nTForm1_Top=" + std::to_string(c.Top) + "\nTForm1_Left=" + std::to_string(c.Left)
                + "\nTForm1_Width=" + std::to_string(c.Width) + "\nTForm1_Height=" + std::to_string(c.Height) + "\n");
        TForm1 form(Registry, Ini());
        // Replaces the fixed monitor from TForm1's constructor with the real screens, so the
        // restore sees the scaled screen.
        form.Bridge->QtPlacement().SetMonitorSource(QtMonitors);
        form.wr->Loaded();
        form.wr->SetFileName(Ini());
        form.wr->RestoreGeometry(&form, STWhatSave::All());
        EXPECT_EQ(QRect(form.pos(), form.size()), c.Expected);
        EXPECT_TRUE(screen->availableGeometry().contains(QRect(form.pos(), form.size())));

        form.wr->SaveGeometry(&form, STWhatSave::All());
        TIniFile ini(Ini());
        const QRect stored(ini.ReadInteger("WindowsRestorer", "TForm1_Left", -1),
            ini.ReadInteger("WindowsRestorer", "TForm1_Top", -1),
            ini.ReadInteger("WindowsRestorer", "TForm1_Width", -1),
            ini.ReadInteger("WindowsRestorer", "TForm1_Height", -1));
        // Saving doubles the Qt rectangle back to device pixels, so the stored values are twice
        // the expected rectangle.
        EXPECT_EQ(stored, QRect(c.Expected.topLeft() * 2, c.Expected.size() * 2)); // device pixels
    }
    // QtMonitors reports the screen in device pixels: 800 Qt pixels at ratio 2 make 1600.
    EXPECT_EQ(QtMonitors().at(0).Width, 1600);
}

// The INI file holds edPath=stored, and DoCreate reads it. Each modal run then edits the field and
// closes with a chosen result.
TEST_F(WinRstorQt, CancelRevertsTheStillOpenDialog)
{
    WriteText(Ini(), "[TForm1_Controls]\nedPath=stored\n");
    TForm1 form(Registry, Ini());
    form.wr->Loaded();
    form.wr->SetFileName(Ini());
    form.DoCreate();
    EXPECT_EQ(form.edPath->text(), "stored");
    auto closeWith = [&form](int result) {
        // ShowModal blocks in its own event loop, so a zero-delay single shot is what acts on the
        // open dialog: it edits the text, then sets the result that ends the loop.
        QTimer::singleShot(0, &form, [&form, result] {
            form.edPath->setText("edited");
            form.SetModalResult(result);
        });
        return form.ShowModal();
    };
    EXPECT_EQ(closeWith(mrCancel), mrCancel);
    EXPECT_EQ(form.wr->CloseResult(), mrCancel);
    EXPECT_EQ(form.edPath->text(), "stored"); // read back from the store
    // On Ok the edit stays and is written to the INI file.
    EXPECT_EQ(closeWith(mrOk), mrOk);
    EXPECT_EQ(form.edPath->text(), "edited");
    EXPECT_EQ(TIniFile(Ini()).ReadString("TForm1_Controls", "edPath", ""), "edited");
}

// The check box is linked as the autostart box after TForm1 is built. The save handler records
// every identifier it is asked about and returns true only when it is given a component.
TEST_F(WinRstorQt, AutoCheckBoxFollowsTheRegistrationAndIsNotAComponentValue)
{
    TForm1 form(Registry, Ini());
    auto *box = Named(&form, "cbAutostart", new QCheckBox);
    auto *link = new TQtCheckBoxLink(&form, box);
    form.wr->SetAutoCheckBox(link);
    std::vector<std::string> asked;
    form.wr->SetOnSaveComponentValue([&](TObject *, TComponent *c, std::string &, std::string ident) {
        asked.push_back(ident);
        return c != nullptr;
    });
    form.wr->Loaded();
    form.wr->SetFileName(Ini());
    form.DoCreate();
    // The box follows the registration read by DoCreate, and nothing is registered at this point.
    EXPECT_FALSE(box->isChecked());
    box->setChecked(true);
    // DoClose is expected to register autostart from the ticked box, and to ask the save handler
    // about edPath once and about cbAutostart never.
    form.DoClose();
    EXPECT_TRUE(form.wr->IsAutostart(false));
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "cbAutostart"), 0);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "edPath"), 1);
    // Deleting the box is expected to clear the restorer's link, so AutoCheckBox returns null
    // instead of a dangling pointer.
    delete box;
    EXPECT_EQ(form.wr->AutoCheckBox(), nullptr);
    form.wr->SetAutostart(false, false, "");
}
