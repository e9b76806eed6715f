// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's store: files count, size kind and geometry in the INI file next to the program.
#include "winstate/WinstateTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>

#include "platform/forms/Application.h"
#include "report/DriveReport.h"
#include "scan/diskthreadun.h"
#include "scan/filefunction.h"
#include "toolkit/QtApplication.h"
#include "ui/listauswahlun.h"
#include "ui/mainun.h"
#include "winstate/WinRstor.h"

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace {

class MainStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registry entries of the close go to temporary hives; the INI file is the real one.
        TRegistryStore::SetDefault(
            std::make_shared<TRegistryStore>(TRegistryPlaces { Dir / "user", Dir / "machine", Dir / "autostart" }));
        const std::string exe = Application().ExeName();
        Ini = exe.substr(0, exe.rfind('.') > exe.rfind('/') ? exe.rfind('.') : exe.size()) + ".INI";
        std::filesystem::remove(Ini);
    }
    void TearDown() override
    {
        std::filesystem::remove(Ini);
        TRegistryStore::SetDefault(nullptr);
    }

    TTempDir Dir;
    std::string Ini;
};

} // namespace

// One test for the whole cycle: every case uses the one INI file next to the program.
TEST_F(MainStore, FilesCountAndGeometryPersist)
{
    {
        TVorlantMainform first; // first run: nothing stored, the design text stays
        EXPECT_EQ(first.dxBarEdit1->Text(), "20");
        EXPECT_EQ(first.wr->FileName(), Ini);
    }
    WriteText(Ini, "; mine\n[Options]\nFilecount=35\nSize=disk\nStaleDays=30\n");
    {
        TVorlantMainform form;
        EXPECT_EQ(form.dxBarEdit1->Text(), "35");
        EXPECT_EQ(form.dxBarCombo2->ItemIndex(), 1);
        EXPECT_EQ(form.dxBarEdit2->Text(), "30");
        form.dxBarEdit1->SetText("7");
        form.dxBarCombo2->SetItemIndex(0);
        form.dxBarEdit2->SetText(""); // no number: the default age is kept
        form.resize(700, 500);
        form.move(40, 30);
        form.close();
    }
    TIniFile ini(Ini);
    EXPECT_EQ(ini.ReadString("Options", "Filecount", ""), "7");
    EXPECT_EQ(ini.ReadString("Options", "Size", ""), "length");
    EXPECT_EQ(ini.ReadString("Options", "StaleDays", ""), "365");
    EXPECT_EQ(ini.ReadInteger("WindowsRestorer", "TVorlantMainform_Width", 0), 700);
    EXPECT_NE(ReadText(Ini).find("; mine"), std::string::npos);
    TVorlantMainform again;
    EXPECT_EQ(again.dxBarEdit1->Text(), "7");
    EXPECT_EQ(again.size(), QSize(700, 500));
    EXPECT_EQ(again.pos(), QPoint(40, 30));

    // A stored text that is no number is shown as it is and refused when the scan starts.
    WriteText(Ini, "[Options]\nFilecount=abc\n");
    TVorlantMainform form;
    EXPECT_EQ(form.dxBarEdit1->Text(), "abc");
    try {
        form.Timer1Timer();
        ADD_FAILURE() << "the scan started with a files count of abc";
    } catch (const EConvertError &e) {
        EXPECT_EQ(std::string(e.what()), "'abc' ist kein gültiger Integerwert");
    }
    EXPECT_EQ(form.PickedCount(), 0);

    // The scans' read-ahead pool: the stored number, held at the most; the default without one.
    for (const auto &[stored, threads] : { std::pair<std::string, int> { "Threads=0", 0 }, { "Threads=3", 3 },
             { "Threads=999", TDiskThread::MaxHelperThreads }, { "Threads=-2", TDiskThread::DefaultHelperThreads() },
             { "Threads=many", TDiskThread::DefaultHelperThreads() }, { "", TDiskThread::DefaultHelperThreads() } }) {
        WriteText(Ini, "[Options]\n" + stored + "\n");
        EXPECT_EQ(TVorlantMainform().ReaderThreads(), threads) << stored;
    }
}

// A portable copy keeps its INI file and tmp.emf next to itself; an installed one, whose folder it
// cannot write, keeps them in the user's configuration and cache folders, and still remembers.
TEST_F(MainStore, InstalledCopyKeepsItsFilesInTheUserFolders)
{
    auto &services = dynamic_cast<TQtApplicationServices &>(Application());
    const std::string savedExe = services.ExeName();
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME"), savedCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(Dir / "config"));
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(Dir / "cache"));
    const std::string blocked = UnwritableFolder(Dir);

    struct Case
    {
        const char *What;
        std::string Folder, Ini, Emf;
    } cases[] = {
        { "portable copy", Dir / "portable", Dir / "portable/vorlant.INI", Dir / "portable/tmp.emf" },
        { "installed copy", blocked, Dir / "config/vorlant.INI", Dir / "cache/vorlant/tmp.emf" },
    };
    std::filesystem::create_directories(Dir / "portable");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        services.SetExeName(c.Folder + "/vorlant");
        {
            TVorlantMainform form;
            EXPECT_EQ(form.wr->FileName(), c.Ini);
            form.dxBarEdit1->SetText("9");
            form.close();
        }
        EXPECT_EQ(TIniFile(c.Ini).ReadString("Options", "Filecount", ""), "9");
        TVorlantMainform again;
        EXPECT_EQ(again.dxBarEdit1->Text(), "9");
        EXPECT_EQ(TmpEmfPath(), c.Emf);
    }
    services.SetExeName(savedExe);
    qputenv("XDG_CONFIG_HOME", savedConfig);
    qputenv("XDG_CACHE_HOME", savedCache);
}

namespace {

// Plays the user in the next selection: ticks only the lines in `tick`, adds `folder` with
// "Folder…" and presses "Ok".
void ChooseNext(std::vector<std::string> tick, std::string folder)
{
    QTimer::singleShot(0, [tick, folder] {
        for (auto *w : QApplication::topLevelWidgets()) {
            auto *dlg = dynamic_cast<TListauswahldlg *>(w);
            if (!dlg || !dlg->isVisible())
                continue;
            for (int i = 0; i < dlg->CheckListBox1->count(); ++i) {
                auto *item = dlg->CheckListBox1->item(i);
                bool wanted = std::find(tick.begin(), tick.end(), item->text().toStdString()) != tick.end();
                item->setCheckState(wanted ? Qt::Checked : Qt::Unchecked);
            }
            dlg->SetFolderPicker([folder](QWidget *) { return folder; });
            QTest::mouseClick(dlg->ToolbarButton974, Qt::LeftButton);
            QTest::mouseClick(dlg->ToolbarButton972, Qt::LeftButton);
        }
    });
}

} // namespace

// Folders picked in one window are offered by the next: after the drives and the home folder,
// most recent first, each once, and only while they are folders.
TEST_F(MainStore, RecentFoldersAreOfferedAgain)
{
    const std::string a = Dir / "a", b = Dir / "b";
    std::filesystem::create_directories(a);
    std::filesystem::create_directories(b);
    for (const std::string &folder : { a, b }) {
        TVorlantMainform form; // the machine's drives
        ASSERT_FALSE(form.AllDrives().empty());
        ChooseNext({ form.AllDrives().front() }, folder);
        ASSERT_TRUE(form.SelectDrives());
        EXPECT_EQ(form.PickedCount(), 2);
    }
    EXPECT_EQ(TIniFile(Ini).ReadSectionValues("Recent"), (std::vector<std::string> { "Folder1=" + b, "Folder2=" + a }));

    TIniFile(Ini).WriteString("Recent", "Folder3", Dir / "gone");
    TVorlantMainform form;
    std::vector<std::string> offered, ticked;
    for (const auto &line : form.SelectionLines()) {
        offered.push_back(line.Text);
        if (line.Ticked)
            ticked.push_back(line.Text);
    }
    std::vector<std::string> expected = form.AllDrives();
    expected.push_back(NormalizePath(QDir::homePath().toStdString()));
    expected.push_back(b);
    expected.push_back(a);
    EXPECT_EQ(offered, expected);
    EXPECT_TRUE(ticked.empty()); // drives arrive unticked
}

// A full disk once moved the store to defaults in the configuration folder, as if the program's
// folder refused writes: the INI file next to the program is kept and read, and left unwritten.
TEST_F(MainStore, FullDiskKeepsTheLocalIniReadOnly)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    const std::string full = Dir / "full";
    std::filesystem::create_directories(full);
    if (::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    auto &services = dynamic_cast<TQtApplicationServices &>(Application());
    struct TRestore
    {
        std::string Full, Exe;
        QByteArray Config;
        TQtApplicationServices &Services;
        ~TRestore()
        {
            ::umount2(Full.c_str(), MNT_DETACH);
            Services.SetExeName(Exe);
            qputenv("XDG_CONFIG_HOME", Config);
        }
    } restore { full, services.ExeName(), qgetenv("XDG_CONFIG_HOME"), services };
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(Dir / "config"));

    const std::string ini = full + "/vorlant.INI";
    WriteText(ini, "[Options]\nFilecount=35\n");
    {
        std::ofstream filler(full + "/filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler << block) { // until no room is left
        }
    }

    services.SetExeName(full + "/vorlant");
    {
        TVorlantMainform form;
        EXPECT_EQ(form.wr->FileName(), ini);
        EXPECT_TRUE(form.wr->StoreReadOnly());
        EXPECT_EQ(form.dxBarEdit1->Text(), "35");
        form.dxBarEdit1->SetText("9");
        form.close();
    }
    EXPECT_EQ(ReadText(ini), "[Options]\nFilecount=35\n");
    EXPECT_FALSE(std::filesystem::exists(Dir / "config/vorlant.INI"));
}
