// SPDX-License-Identifier: GPL-3.0-or-later
// The drive report's template and filling steps on the real writers: the template's layout, the
// picture file next to the program, and what happens when it cannot be written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include "platform/forms/Application.h"
#include "report/DriveReport.h"
#include "scan/filefunction.h"
#include "toolkit/EmfFormat.h"
#include "toolkit/EmfPicture.h"
#include "toolkit/ReportEngine.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

/// A chart stand-in: a bar of the given width, so pictures can be told apart by their records.
TChartPaint Bars(int count)
{
    // The painter fills the whole rectangle white, then draws one red bar per count. Each bar is
    // 15 wide, and the bars start 10 in from the left at steps of 20, so Bars(2) draws bars at
    // left+10 and left+30.
    return [count](QPainter &p, const QRect &r) {
        p.fillRect(r, Qt::white);
        for (int i = 0; i < count; ++i)
            p.fillRect(QRect(r.left() + 10 + 20 * i, r.top() + 10, 15, r.height() - 20), Qt::red);
    };
}

// Each fillRect of Bars is expected to leave one polypolygon record, so a picture drawn with
// Bars(7) holds 1 + 7 of them, the background included.
int Polygons(const TEmfPicture &pic)
{
    int n = 0;
    for (const auto &r : pic.Records())
        n += r.Type == Emf::EMR_POLYPOLYGON;
    return n;
}

// The destructor passes an empty string back. With that, ReportFolder() is expected to be the
// program's folder again, as the picture-path test checks at its start.
struct TFolderScope
{
    explicit TFolderScope(const QString &folder) { SetReportFolder(folder.toStdString()); }
    ~TFolderScope() { SetReportFolder(std::string()); }
};

} // namespace

TEST(DriveReport, TemplateHasItsPageObjectsAndVariable)
{
    TReport report;
    BuildDriveReport(report);
    const TReportPage &page = report.Page();
    EXPECT_EQ(page.Name(), QStringLiteral("Page1"));
    EXPECT_EQ(page.Paper, QPageSize::A4);
    EXPECT_EQ(page.Orientation, QPageLayout::Landscape);
    EXPECT_EQ(page.Margins, QMarginsF(10, 10, 10, 10));
    auto *memo = dynamic_cast<TReportMemo *>(report.FindObject(QStringLiteral("MEMO1")));
    ASSERT_NE(memo, nullptr);
    // 277 is the A4 landscape width of 297 less the two margins of 10.
    EXPECT_EQ(memo->Bounds(), QRectF(0, 1, 277, 30));
    EXPECT_EQ(memo->Text, QStringLiteral("Disk Report for Drive [drive]"));
    EXPECT_EQ(memo->Font.family(), QStringLiteral("Arial"));
    EXPECT_EQ(memo->Font.pointSize(), 16);
    EXPECT_TRUE(memo->Font.bold() && memo->Font.italic());
    EXPECT_EQ(memo->Alignment & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    auto *picture = dynamic_cast<TReportPicture *>(report.FindObject(QStringLiteral("Picture1")));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Bounds(), QRectF(0, 15, 277, 161));
    // The picture stays empty until the before-print step of a prepare fills it.
    EXPECT_TRUE(picture->IsEmpty());
    // The share line under the picture, empty until it is set; the footer below both.
    auto *share = dynamic_cast<TReportMemo *>(report.FindObject(QStringLiteral("Memo3")));
    ASSERT_NE(share, nullptr);
    // The picture ends at 15 + 161 = 176, so the share line must start there or lower.
    EXPECT_GE(share->Bounds().top(), picture->Bounds().bottom());
    EXPECT_TRUE(share->Text.isEmpty());
    // The text is stored in Memo3 exactly as given.
    SetDriveReportShare(report, "2 files shown: 1.50 KB");
    EXPECT_EQ(share->Text, QStringLiteral("2 files shown: 1.50 KB"));
    // The footer stays inside the printable area, below the picture.
    const QRectF footer = report.FindObject(QStringLiteral("Memo2"))->Bounds();
    EXPECT_GE(footer.top(), share->Bounds().bottom());
    // 190 is the A4 short side of 210 less the top and bottom margins of 10.
    EXPECT_LE(footer.bottom(), 190);
    // Only two fixed words of the footer are checked, so its other wording can change.
    EXPECT_TRUE(DriveReportFooter().contains(QStringLiteral("Vorlant")));
    EXPECT_TRUE(DriveReportFooter().contains(QStringLiteral("Copyright")));
    // The names come back in this order, the category entry with its leading space. The drive
    // variable has no value until a prepare sets it.
    EXPECT_EQ(report.VariableNames(), (QStringList { QStringLiteral(" New Category1"), QStringLiteral("drive") }));
    EXPECT_FALSE(report.Variable(QStringLiteral("drive")).isValid());
}

TEST(DriveReport, PictureFileLiesNextToTheProgram)
{
    EXPECT_EQ(ReportFolder(), ExtractPath(Application().ExeName()));
    EXPECT_EQ(TmpEmfPath(), NormalizePath(ExtractPath(Application().ExeName()) + "tmp.emf"));
    // Joining the folder and "tmp.emf" must not double the separator, whatever ExtractPath leaves
    // at its end.
    EXPECT_EQ(TmpEmfPath().find(std::string(2, PathDelim)), std::string::npos);
    TFolderScope scope(QStringLiteral("/some/where/"));
    EXPECT_EQ(TmpEmfPath(), NormalizePath(std::string("/some/where/tmp.emf")));
}

#ifndef _WIN32
TEST(DriveReport, PictureKeepsOutOfSharedFoldersAndPlantedLinks)
{
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString();
    const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
    // The cache variable points into the temporary folder, so the fallback folder is made there.
    // The old value is put back once the cases are done.
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(base + "/cache"));
    const std::string cache = base + "/cache/vorlant/";
    // Only root can give a folder to another user, so the "another-users" case runs only then.
    const bool root = ::geteuid() == 0;
    struct Case
    {
        const char *name;
        mode_t mode;
        bool othersOwn; // the folder belongs to another user (only root can make that)
        bool ownFolder; // the picture stays in the program's folder
    } cases[] = {
        { "mine", 0755, false, true },
        { "writable-by-all", 0777, false, false },
        { "sticky-shared", 01777, false, false },
        { "another-users", 0755, true, false },
    };
    for (const Case &c : cases) {
        if (c.othersOwn && !root)
            continue;
        SCOPED_TRACE(c.name);
        const std::string folder = base + "/" + c.name + "/";
        ASSERT_TRUE(QDir().mkdir(QString::fromStdString(folder)));
        // mkdir's mode is cut by the umask, so only an explicit chmod yields 0777 and 01777.
        ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
        if (c.othersOwn) {
            // A group of -1 leaves the folder's group unchanged.
            ASSERT_EQ(::chown(folder.c_str(), 65534, static_cast<gid_t>(-1)), 0);
        }
        // The sticky bit is not enough: a folder writable by all sends the picture to the cache
        // with or without it.
        EXPECT_EQ(PictureFolder(folder), c.ownFolder ? folder : cache);
    }
    struct stat st
    {
    };
    ASSERT_EQ(::stat(cache.c_str(), &st), 0);
    // The cache folder that PictureFolder creates must carry the owner's bits only.
    EXPECT_EQ(st.st_mode & 07777, 0700u) << "the cache folder is the user's alone";
    // isNull tells an unset variable from an empty one, so a variable that was unset is unset
    // again.
    if (oldCache.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", oldCache);

    // Written where someone planted a link named tmp.emf: the link is replaced, its target kept.
    const std::string shared = base + "/sticky-shared/";
    // The victim starts empty, so any byte in it afterwards shows that the write went through the
    // link.
    const std::string victim = base + "/victim";
    ASSERT_TRUE(QFile(QString::fromStdString(victim)).open(QIODevice::WriteOnly));
    ASSERT_EQ(::symlink(victim.c_str(), (shared + "tmp.emf").c_str()), 0);
    if (root) {
        ASSERT_EQ(::lchown((shared + "tmp.emf").c_str(), 65534, static_cast<gid_t>(-1)), 0);
    }
    TFolderScope scope(QString::fromStdString(shared));
    TReport report;
    BuildDriveReport(report);
    // During PrepareReport the callback draws a two-bar chart at 300 by 200 into the picture file.
    report.SetOnBeforePrint([&](TReportObject *) { DriveReportBeforePrint(report, "C:", Bars(2), QSize(300, 200)); });
    ASSERT_TRUE(report.PrepareReport());
    EXPECT_EQ(QFileInfo(QString::fromStdString(victim)).size(), 0) << "the write followed the link";
    // lstat looks at the entry at TmpEmfPath itself, not at what a link points to. It must be a
    // plain file, readable and writable by its owner only.
    ASSERT_EQ(::lstat(TmpEmfPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "the picture names the user's files";
}
#endif

TEST(DriveReport, PreparingTwiceLeavesOneFileWithTheLastChart)
{
    QTemporaryDir dir;
    TFolderScope scope(dir.path() + QLatin1Char('/'));
    TReport report;
    BuildDriveReport(report);
    // The lambda captures bars by reference, so the change before the second prepare changes the
    // chart it draws.
    int bars = 3;
    report.SetOnBeforePrint(
        [&](TReportObject *) { DriveReportBeforePrint(report, "C:", Bars(bars), QSize(400, 250)); });
    report.SetOnGetValue([](const QString &name, QVariant &value) { DriveReportGetValue(name, value, "C:"); });
    ASSERT_TRUE(report.PrepareReport());
    bars = 7;
    ASSERT_TRUE(report.PrepareReport());
    // A single file remains: the second prepare writes over tmp.emf instead of adding a file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("tmp.emf") });
    const TEmfPicture file = TEmfPicture::FromFile(TmpEmfPath());
    // The bounds are inclusive, so a 400 by 250 chart spans (0,0) to (399,249).
    EXPECT_EQ(file.Bounds(), QRect(QPoint(0, 0), QPoint(399, 249))); // the chart's size
    // The background plus 7 bars shows that the file holds the second chart, not the first with 3
    // bars.
    EXPECT_EQ(Polygons(file), 1 + 7);
    const TPreparedPage *page = report.Prepared();
    ASSERT_NE(page, nullptr);
    // Through DriveReportGetValue, "[drive]" in the title becomes "C:".
    EXPECT_EQ(page->Items[0].Text, QStringLiteral("Disk Report for Drive C:"));
    EXPECT_EQ(page->Items[1].Emf.Data(), file.Data()); // the picture is the file's content
    EXPECT_EQ(report.Variable(QStringLiteral("drive")).toString(), QStringLiteral("C:"));
}

TEST(DriveReport, UnwritableFolderGivesTheErrorReportOnce)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Below a regular file no folder can exist, whoever runs the test.
    TFolderScope scope(dir.filePath(QStringLiteral("plain")) + QLatin1Char('/'));
    TReport report;
    BuildDriveReport(report);
    QStringList shown;
    // The handler captures the error list instead of showing it.
    report.SetOnShowErrors([&](const QStringList &errors) { shown = errors; });
    report.SetOnBeforePrint([&](TReportObject *) { DriveReportBeforePrint(report, "C:", Bars(2), QSize(300, 200)); });
    // A failed write makes the prepare return false and leaves no prepared page.
    EXPECT_FALSE(report.PrepareReport());
    EXPECT_EQ(report.Prepared(), nullptr);
    // The list holds exactly one message, which names the full picture path.
    EXPECT_EQ(shown,
        QStringList {
            QStringLiteral("Datei %1 kann nicht erstellt werden").arg(QString::fromStdString(TmpEmfPath())) });
    // ErrorReportText puts a fixed header line before the messages.
    EXPECT_EQ(ErrorReportText(shown), QStringLiteral("The following error(s) have occured:\n") + shown.first());
}
