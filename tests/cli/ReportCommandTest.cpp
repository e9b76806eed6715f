// SPDX-License-Identifier: GPL-3.0-or-later
// `vorlant --report`: the real program scans a generated tree and writes the one-page report.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <unistd.h>

#include "platform/os/DisplayText.h"
#include "toolkit/EmfPicture.h"
#include "toolkit/EmfTestTexts.h"
#include "toolkit/QtText.h"
#include "toolkit/RtfTestReader.h"
#include "toolkit/TestTools.h"

namespace {

using TResult = TProgramResult;

// The reports' scans are recorded in a history of the tests' own.
struct TTestHistory
{
    // Removed with its contents when the process ends, since the object holding it lives for the
    // whole run; the history database is created inside it, so the tests never touch the user's
    // own history.
    QTemporaryDir Folder;
    // The variable is put into this process's environment once, before any test runs, so each
    // program the tests start from here finds it there.
    TTestHistory() { qputenv("VORLANT_HISTORY_FILE", Folder.filePath("history.sqlite").toUtf8()); }
};
// A namespace-scope object: its constructor runs during static initialisation, before gtest starts
// the first test, and nothing reads it afterwards.
const TTestHistory TestHistory;

// Runs the built program with `args` and returns its exit code and both outputs as RunProgram
// collects them.
TResult Vorlant(const QStringList &args)
{
    return RunProgram(QStringLiteral(VORLANT_EXE), args);
}

// A file that cannot be opened reads as an empty array, so a missing file and an empty one compare
// equal here.
QByteArray Bytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An ASSERT inside a void helper only returns from the helper; the test is marked failed, but the
// caller goes on.
void WriteBytes(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // write returns the count written or -1, so a short write, for example on a full disk, fails
    // here.
    ASSERT_EQ(f.write(bytes), bytes.size());
}

/// A folder "t" in `dir` with two files to scan; returns its path.
QString TwoFileTree(const QTemporaryDir &dir)
{
    // Two files of 50000 and 10 bytes, large enough apart that big.bin always ranks first.
    const QString tree = dir.filePath(QStringLiteral("t"));
    MakeFile(tree + QStringLiteral("/big.bin"), 50000);
    MakeFile(tree + QStringLiteral("/small.bin"), 10);
    return tree;
}

/// The folder's entries besides `keep`, hidden ones included.
QStringList Others(const QString &folder, const QStringList &keep)
{
    // Files only, no folders; Hidden brings in dot-names such as the ".report.pdf." leftovers the
    // kill test looks for.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString &k : keep)
        names.removeAll(k);
    return names;
}

} // namespace

TEST(ReportCommand, WritesOnePdfPageForTheScannedFolder)
{
    QTemporaryDir dir;
    const QString tree = dir.filePath(QStringLiteral("tree"));
    for (int i = 0; i < 6; ++i)
        MakeFile(tree + QStringLiteral("/sub%1/file%1.bin").arg(i), 1000 * (i + 1));
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    const TResult r
        = Vorlant({ QStringLiteral("--report"), pdf, QStringLiteral("--count"), QStringLiteral("3"), tree });
    ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
    const TResult info = RunProgram(QStringLiteral("pdfinfo"), { pdf });
    EXPECT_TRUE(info.Out.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.Out.toStdString();
    // 842 x 595 points is an A4 page in landscape.
    EXPECT_TRUE(info.Out.contains(QRegularExpression(QStringLiteral("Page size:\\s+842 x 595 pts"))));
    const QString text = RunProgram(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") }).Out;
    EXPECT_TRUE(text.contains(QStringLiteral("Disk Report for Drive ") + tree)) << text.toStdString();
    // N + 1 = 4 files in the legend, the largest first; the smaller ones are not there.
    EXPECT_TRUE(text.contains(QStringLiteral("file5.bin")));
    EXPECT_TRUE(text.contains(QStringLiteral("file2.bin")));
    // With --count 3 the legend holds file5 to file2 (6000, 5000, 4000 and 3000 bytes), so file1
    // with 2000 bytes is the first one left out.
    EXPECT_FALSE(text.contains(QStringLiteral("file1.bin")));
    EXPECT_TRUE(text.contains(QStringLiteral("Vorlant"))); // the footer

    // A relative PATH is titled absolute and cleaned, as --list shows it.
    const QString previous = QDir::currentPath();
    // The child inherits the working directory; it is restored on the next line, before any ASSERT
    // could leave the test from inside `tree`.
    ASSERT_TRUE(QDir::setCurrent(tree));
    // The joined "--report=FILE" form, with "." as the PATH.
    const TResult relative = Vorlant({ QStringLiteral("--report=") + pdf, QStringLiteral(".") });
    QDir::setCurrent(previous);
    ASSERT_EQ(relative.Code, 0) << relative.Err.toStdString();
    const QString title = RunProgram(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") }).Out;
    EXPECT_TRUE(title.contains(QStringLiteral("Disk Report for Drive ") + tree)) << title.toStdString();
}

// A saved scan gives the report of the folder it was made of; exclude rules are named in the footer.
TEST(ReportCommand, SavedScansAndExcludes)
{
    QTemporaryDir dir;
    const QString tree = TwoFileTree(dir);
    // 90000 bytes, larger than both other files, so it would lead the report if the exclude rule
    // were lost.
    MakeFile(tree + QStringLiteral("/skip/inside.bin"), 90000);
    const QString scan = dir.filePath(QStringLiteral("scan.json")), pdf = dir.filePath(QStringLiteral("out.pdf"));
    ASSERT_EQ(Vorlant({ QStringLiteral("--export"), scan, QStringLiteral("--exclude=skip"), tree }).Code, 0);
    // No PATH is given: the report's title has to come from the root recorded in the saved scan.
    const TResult fromScan = Vorlant({ QStringLiteral("--report"), pdf, QStringLiteral("--from"), scan });
    ASSERT_EQ(fromScan.Code, 0) << fromScan.Err.toStdString();
    const QString text = RunProgram(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") }).Out;
    EXPECT_TRUE(text.contains(QStringLiteral("Disk Report for Drive ") + tree)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("big.bin")));

    const TResult excluded = Vorlant({ QStringLiteral("--report"), pdf, QStringLiteral("--exclude"),
        QStringLiteral("skip/"), QStringLiteral("--exclude=*.bin"), tree });
    ASSERT_EQ(excluded.Code, 0) << excluded.Err.toStdString();
    // "skip/" removes the folder skip, counted once, without its inside.bin; "*.bin" removes
    // big.bin and small.bin, which gives 1 folder and 2 files.
    EXPECT_EQ(excluded.Err, QStringLiteral("vorlant: 1 folder and 2 files excluded\n"));
    EXPECT_TRUE(RunProgram(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") })
                    .Out.contains(QStringLiteral("1 folder and 2 files excluded")));
}

TEST(ReportCommand, RtfKeepsHostileNamesAsTheyAre)
{
    QTemporaryDir dir;
    // Braces, a backslash and non-ASCII letters, all of which RTF treats specially.
    const QString tree = dir.filePath(QStringLiteral("we{ird}\\dir Größe"));
    // The name carries an RTF control word and unbalanced braces, which must come out as text.
    const QString hostile = QStringLiteral("a}{b\\par c ☃.txt");
    MakeFile(tree + QLatin1Char('/') + hostile, 5000);
    MakeFile(tree + QStringLiteral("/small.txt"), 10);
    const QString rtf = dir.filePath(QStringLiteral("out.rtf"));
    const TResult r = Vorlant({ QStringLiteral("--report"), rtf, tree });
    ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
    QFile f(rtf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const TRtfContent content = ReadRtf(f.readAll());
    // The test reader's Balanced flag must hold even with the braces in both names.
    EXPECT_TRUE(content.Balanced);
    // The names as every view shows them (a backslash in a name doubled), and nothing of RTF.
    const auto shown = [](const QString &name) { return ToQString(DisplayName(FromQString(name))); };
    EXPECT_TRUE(content.Text.contains(QStringLiteral("Disk Report for Drive ") + shown(tree)))
        << content.Text.toStdString();
    EXPECT_EQ(content.Pictures, 1);
    // The embedded picture is the chart: its legend names the hostile file in full.
    const TEmfPicture chart(content.FirstPictureData);
    const QString legend = EmfTexts(chart).join(QLatin1Char('\n'));
    EXPECT_TRUE(legend.contains(shown(hostile))) << legend.toStdString();
}

// Several PATHs: a summary page first, then one page per PATH in the order given, each with its
// share line; the RTF holds the same pages as sections.
TEST(ReportCommand, SeveralPathsGiveASummaryPageAndOnePageEach)
{
    QTemporaryDir dir;
    QStringList trees;
    for (const char *name : { "one", "two", "three" }) {
        trees << dir.filePath(QString::fromLatin1(name));
        // Each tree holds 4000 + 1000 = 5000 bytes, so every per-path page shows the same share
        // line.
        MakeFile(trees.back() + QStringLiteral("/a.bin"), 4000);
        MakeFile(trees.back() + QStringLiteral("/b.bin"), 1000);
    }
    const QString pdf = dir.filePath(QStringLiteral("all.pdf")), rtf = dir.filePath(QStringLiteral("all.rtf"));
    // The same arguments produce both outputs; only the extension chooses PDF or RTF.
    for (const QString &out : { pdf, rtf }) {
        const TResult r = Vorlant(
            QStringList { QStringLiteral("--report"), out, QStringLiteral("--count"), QStringLiteral("0") } + trees);
        ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
    }
    const TResult info = RunProgram(QStringLiteral("pdfinfo"), { pdf });
    // One summary page plus one page for each of the three trees.
    EXPECT_TRUE(info.Out.contains(QRegularExpression(QStringLiteral("Pages:\\s+4\\n")))) << info.Out.toStdString();
    // The titles in page order: the summary, then the trees in the order given on the command
    // line.
    QStringList titles = { QStringLiteral("Disk Report for 3 Drives") };
    for (const QString &tree : trees)
        titles << QStringLiteral("Disk Report for Drive ") + tree;
    for (int page = 1; page <= 4; ++page) {
        const QString number = QString::number(page);
        // -f and -l set to the same number extract a single page.
        const QString text = RunProgram(QStringLiteral("pdftotext"),
            { QStringLiteral("-f"), number, QStringLiteral("-l"), number, pdf, QStringLiteral("-") })
                                 .Out;
        EXPECT_TRUE(text.contains(titles[page - 1])) << page << "\n" << text.toStdString();
        if (page > 1) { // 4,000 of 5,000 bytes
            EXPECT_TRUE(text.contains(
                QStringLiteral("1 file shown: 3.91 KB, 80.0 % of the 4.88 KB of all files in this folder (2 files)")))
                << text.toStdString();
        }
    }

    const TRtfContent content = ReadRtf(Bytes(rtf));
    EXPECT_TRUE(content.Balanced);
    EXPECT_EQ(content.Words.count(QStringLiteral("sect")), 3); // a break before each page but the first
    // One chart picture for each of the four pages.
    EXPECT_EQ(content.Pictures, 4);
    // Each search starts where the previous title was found, so the titles must appear in this
    // order.
    qsizetype at = 0;
    for (const QString &title : titles) {
        at = content.Text.indexOf(title, at);
        EXPECT_GE(at, 0) << title.toStdString();
    }
}

// The duplicates ranking prints its groups as the window's chart shows them: the same-length file
// that differs in its last byte is no copy, and the share line weighs the waste against the folder.
TEST(ReportCommand, DuplicatesRankingPrintsTheGroups)
{
    QTemporaryDir dir;
    const QString tree = dir.filePath(QStringLiteral("t"));
    for (const char *copy : { "a/copy.bin", "b/copy.bin", "c/copy.bin" })
        MakeFile(tree + QLatin1Char('/') + QLatin1String(copy), 3000);
    // The same length as the copies, zeros except for a last byte of 1, so only a full comparison
    // tells it apart.
    WriteBytes(tree + QStringLiteral("/a/decoy.bin"), QByteArray(2999, '\0') + '\1');
    MakeFile(tree + QStringLiteral("/unique.bin"), 100);
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    const TResult r = Vorlant({ QStringLiteral("--report"), pdf, QStringLiteral("--show"), QStringLiteral("duplicates"),
        QStringLiteral("--min-size"), QStringLiteral("1"), tree });
    ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
    const QString text = RunProgram(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") }).Out;
    EXPECT_TRUE(text.contains(
        QStringLiteral("5.86 KB wasted, 3 copies of 2.93 KB: ") + tree + QStringLiteral("/a/copy.bin (+2)")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("decoy.bin")));
    // 6,000 of 12,100 bytes.
    EXPECT_TRUE(text.contains(QStringLiteral("1 group, 5.86 KB wasted, 49.6 % of all files in this folder")))
        << text.toStdString();

    // Without --min-size the default of 1 MiB leaves none of them.
    const TResult none
        = Vorlant({ QStringLiteral("--report"), pdf, QStringLiteral("--show"), QStringLiteral("duplicates"), tree });
    ASSERT_EQ(none.Code, 0) << none.Err.toStdString();
    // 3000 bytes is far below 1 MiB, so the page says no group was found.
    EXPECT_TRUE(RunProgram(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") })
                    .Out.contains(QStringLiteral("No identical files of 1.00 MB or more")));
}

TEST(ReportCommand, RefusesBadUsageAndReportsFailures)
{
    QTemporaryDir dir;
    const QString tree = dir.filePath(QStringLiteral("t"));
    MakeFile(tree + QStringLiteral("/x"), 1);
    MakeFile(dir.filePath(QStringLiteral("plain")), 1);
    const QString pdf = dir.filePath(QStringLiteral("o.pdf"));
    struct Case
    {
        // The command line after the program name.
        QStringList args;
        // Exit code 2 for a usage error found before any scan, 1 for a failure while running.
        int code;
        // A part of the standard error output that must be present.
        QString message;
    };
    // In order: no PATH; an extension other than .pdf or .rtf; a count that is no number, named in
    // quotes; an unknown --show value, answered with "greatest"; --older-than without --show
    // stale; --min-size without --show duplicates; a missing folder; and a report path below a
    // plain file.
    const Case cases[] = {
        { { QStringLiteral("--report"), pdf }, 2, QStringLiteral("PATH") },
        { { QStringLiteral("--report"), dir.filePath(QStringLiteral("o.txt")), tree }, 2,
            QStringLiteral(".pdf or .rtf") },
        { { QStringLiteral("--report"), pdf, QStringLiteral("--count"), QStringLiteral("x1"), tree }, 2,
            QStringLiteral("'x1'") },
        { { QStringLiteral("--report"), pdf, QStringLiteral("--show"), QStringLiteral("biggest"), tree }, 2,
            QStringLiteral("greatest") },
        { { QStringLiteral("--report"), pdf, QStringLiteral("--older-than"), QStringLiteral("30"), tree }, 2,
            QStringLiteral("--show stale") },
        { { QStringLiteral("--report"), pdf, QStringLiteral("--min-size"), QStringLiteral("1"), tree }, 2,
            QStringLiteral("--show duplicates") },
        { { QStringLiteral("--report"), pdf, dir.filePath(QStringLiteral("none")) }, 1,
            QStringLiteral("no such folder") },
        { { QStringLiteral("--report"), dir.filePath(QStringLiteral("plain/o.pdf")), tree }, 1,
            QStringLiteral("kann nicht erstellt werden") },
    };
    for (const Case &c : cases) {
        const TResult r = Vorlant(c.args);
        EXPECT_EQ(r.Code, c.code) << c.args.join(QLatin1Char(' ')).toStdString() << "\n" << r.Err.toStdString();
        EXPECT_TRUE(r.Err.contains(c.message)) << r.Err.toStdString();
    }
    // No case may leave a report behind, not even the ones that name o.pdf.
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST(ReportCommand, FullDiskKeepsTheOldReportAndFails)
{
    QTemporaryDir dir;
    const QString tree = TwoFileTree(dir);
    const QString disk = dir.filePath(QStringLiteral("disk"));
    QDir().mkpath(disk);
    // A 64 KiB tmpfs gives a disk that fills quickly; mounting needs root.
    if (::mount("tmpfs", disk.toLocal8Bit().constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here (needs root)";
    // Declared only once the mount succeeded, so the destructor unmounts on every way out of the
    // test, failed ASSERTs included, and before `dir` removes its folder.
    struct TUnmount
    {
        QString Path;
        ~TUnmount() { ::umount(Path.toLocal8Bit().constData()); }
    } unmount { disk };
    // The disk: an old report of 8 KiB, and a filler that leaves 4 KiB free.
    const QByteArray old(8192, 'o');
    QFile filler(disk + QStringLiteral("/filler"));
    // Unbuffered, so each write's result is what the file system accepted, and the loop stops at
    // the first short write, when the disk is full.
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    while (filler.write(QByteArray(4096, 'f')) == 4096) { }
    // Cut back to whole 4096-byte blocks, less 8192 for the old report and 4096 left free; a
    // filler that reached 61440 bytes becomes 49152.
    ASSERT_TRUE(filler.resize(filler.size() / 4096 * 4096 - 8192 - 4096));
    filler.close();
    for (const char *name : { "report.pdf", "report.rtf" }) {
        SCOPED_TRACE(name);
        const QString file = disk + QLatin1Char('/') + QLatin1String(name);
        // The old report takes 8 KiB of the freed room, which leaves 4 KiB, too little for a new
        // report.
        WriteBytes(file, old);
        const TResult r = Vorlant({ QStringLiteral("--report"), file, tree });
        EXPECT_EQ(r.Code, 1) << r.Err.toStdString();
        EXPECT_TRUE(r.Err.contains(QStringLiteral("kann nicht erstellt werden"))) << r.Err.toStdString();
        // The old report's bytes are untouched, so the program never wrote over it in place.
        EXPECT_EQ(Bytes(file), old);
        // No temporary file remains on the full disk, only the filler and the report.
        EXPECT_EQ(Others(disk, { QStringLiteral("filler"), QLatin1String(name) }), QStringList());
        // Frees the report's room again, so the second format starts from the same free space.
        QFile::remove(file);
    }
}

TEST(ReportCommand, KilledMidExportLeavesTheOldReport)
{
    QTemporaryDir dir;
    const QString tree = TwoFileTree(dir);
    const QString folder = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/report.pdf");
    const QByteArray old = "%PDF-1.4 the old report\n%%EOF\n";
    // The kill comes at the first change in the report's folder; a kill that came too late (the
    // new report already in place) proves nothing, so that run is repeated.
    for (int attempt = 0; attempt < 5; ++attempt) {
        WriteBytes(file, old);
        // The watch is set up after the old report is written, so that write raises no event, and
        // before the program starts, so its first change is not missed.
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        // A new file, a write or a rename into the folder, whichever the program does first.
        ASSERT_GE(::inotify_add_watch(watch, folder.toLocal8Bit().constData(), IN_CREATE | IN_MODIFY | IN_MOVED_TO), 0);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), dir.path()); // what the killed program leaves goes with `dir`
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VORLANT_EXE), { QStringLiteral("--report"), file, tree });
        ASSERT_TRUE(p.waitForStarted());
        pollfd event { watch, POLLIN, 0 };
        // Waits up to 60 seconds; `changed` is true only when the watch has an event to read.
        const bool changed = ::poll(&event, 1, 60000) == 1;
        ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
        // Waits until the killed process has really ended before the folder is inspected.
        p.waitForFinished();
        ::close(watch);
        ASSERT_TRUE(changed) << "the program changed nothing in the report's folder";
        const QByteArray now = Bytes(file);
        // The kill came in time: the old report survived, and anything left next to it must be a
        // dot-file named after it.
        if (now == old) {
            for (const QString &name : Others(folder, { QStringLiteral("report.pdf") }))
                EXPECT_TRUE(name.startsWith(QStringLiteral(".report.pdf."))) << name.toStdString();
            return;
        }
        // The kill came too late: the new report must then be complete from "%PDF-" to "%%EOF",
        // never cut off, and the run is tried again.
        ASSERT_TRUE(now.startsWith("%PDF-") && now.trimmed().endsWith("%%EOF"))
            << "a torn report: " << now.size() << " bytes";
    }
    // After five attempts whose kills all came too late, the test is skipped, not failed.
    GTEST_SKIP() << "the kill never came before the report was complete";
}
