// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "QtWait.h"
#include "TempTrash.h"
#include "TestLocales.h"
#include "chartview/Chartformun.h"
#include "platform/forms/Application.h"
#include "platform/os/DateTimeText.h"
#include "platform/os/Translate.h"
#include "scan/Fllist.h"
#include "scan/TempTree.h"
#include "scan/diskthreadun.h"
#include "scan/filefunction.h"
#include "toolkit/Translations.h"

#include <chrono>
#include <cstdlib>
#include <iostream>

namespace {

// Right-clicks `pos` on the chart and returns the texts of the menu that pops up (none: empty),
// triggering the entry named `choose` if there is one.
QStringList RightClick(TChart *chart, QPoint pos, const QString &choose = {})
{
    QStringList texts;
    QTimer pick;
    QObject::connect(&pick, &QTimer::timeout, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            QAction *chosen = nullptr;
            for (QAction *a : menu->actions())
                if (!a->isSeparator()) {
                    texts << a->text();
                    if (a->text() == choose)
                        chosen = a;
                }
            menu->close();
            if (chosen)
                chosen->trigger();
        }
    });
    pick.start(10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, chart->mapToGlobal(pos));
    QApplication::sendEvent(chart, &event);
    QTest::qWait(30);
    pick.stop();
    return texts;
}

std::vector<bool> EnabledActions(QMenu &menu)
{
    std::vector<bool> enabled;
    for (QAction *a : menu.actions())
        if (!a->isSeparator())
            enabled.push_back(a->isEnabled());
    return enabled;
}

} // namespace

TEST(TChartform, LegendShowsReadableSizeThenTheWholePath)
{
    struct TCase
    {
        double Bytes;
        std::string Label;
    };
    const TCase cases[] = {
        { 1234567, "/data/big file.iso" }, { 0, "/empty" }, { 1023, "/a b/c  d e" }, // every blank of the path stays
        { 3221225472.0, "/vm/disk.img" }, // 3 GiB: all 64 bits count
    };
    for (QLocale locale : { QLocale::c(), QLocale(QLocale::German, QLocale::Germany) }) {
        QLocale::setDefault(locale); // the thousands separator of the default text
        TChartform form;
        for (const auto &c : cases)
            form.Series1->Add(c.Bytes, c.Label);
        for (int i = 0; i < form.Series1->Count(); ++i)
            EXPECT_EQ(form.Chart1->LegendText(i),
                FormatFileSize(static_cast<std::int64_t>(cases[i].Bytes)) + " " + cases[i].Label);
    }
    QLocale::setDefault(QLocale::c());
}

TEST(TChartform, LegendFollowsTheDateTimeFlagWhenDrawn)
{
    TScopedLocale c("C"); // ISO dates
    TChartform form;
    const double midnight = DaysFromDateTime(QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    const double afternoon = DaysFromDateTime(QDateTime(QDate(1975, 6, 1), QTime(14, 5, 9)));
    form.Series1->Add(midnight, "/x/leap");
    form.Series1->Add(afternoon, "/x/old one");
    std::string asSize = form.Chart1->LegendText(0);
    form.Series1->SetDateTime(true);
    EXPECT_EQ(form.Chart1->LegendText(0), "2024-02-29 /x/leap"); // no time at midnight
    EXPECT_EQ(form.Chart1->LegendText(1), "1975-06-01 14:05:09 /x/old one");
    form.Series1->Add(DaysFromDateTime(QDateTime(QDate(2150, 1, 1), QTime(0, 0))), "/x/wrong clock");
    EXPECT_EQ(form.Chart1->LegendText(2), "2150-01-01 /x/wrong clock (dated in the future)");
    form.Series1->SetDateTime(false);
    EXPECT_EQ(form.Chart1->LegendText(0), asSize);
}

namespace {

// The two files most view tests point at, shown: a film in a folder and a file in the root.
void ShowTwoFiles(TChartform &form)
{
    form.resize(800, 500);
    form.show();
    form.Series1->Add(5000000, "/srv/media/film.mkv");
    form.Series1->Add(10, "/boot.ini");
    form.Series1->LeftAxis().SetMinMax(0, 5000030);
}

} // namespace

TEST(TChartform, HoverAndDoubleClickReachTheFileAndItsFolder)
{
    TChartform form;
    ShowTwoFiles(form);
    EXPECT_EQ(form.FolderOf(0), "/srv/media");
    EXPECT_EQ(form.FolderOf(1), "/");
    EXPECT_EQ(form.HintText(0), form.Chart1->LegendText(0)); // no record source: the legend line
    std::vector<std::string> opened;
    form.SetOnOpenFolder([&](const std::string &folder) { opened.push_back(folder); });
    QTest::mouseDClick(form.Chart1, Qt::LeftButton, {}, form.Chart1->BarRect(0).center());
    QTest::mouseDClick(form.Chart1, Qt::LeftButton, {}, form.Chart1->LegendItemRect(1).center());
    EXPECT_EQ(opened, (std::vector<std::string> { "/srv/media", "/" }));
}

// A file with other names says how many, in the legend and the hover, once its record is known.
TEST(TChartform, LegendAndHoverTellOtherNames)
{
    TFilesList files;
    const char *folder = files.InternText("/srv");
    for (std::uint32_t links : { 3u, 2u, 1u })
        files.Append("f" + std::to_string(links), folder, 1000 * links, 0, 0, -1, links);
    files.RankAppended();
    TChartform form;
    for (int i = 0; i < files.Count(); ++i)
        form.Series1->Add(static_cast<double>(files.Items(i)->Size()), "/srv/" + files.Items(i)->Name());
    EXPECT_EQ(form.Chart1->LegendText(0), FormatFileSize(3000) + " /srv/f3");
    form.SetRecordSource([&](int point) { return files.Items(point); });
    EXPECT_EQ(form.Chart1->LegendText(0), FormatFileSize(3000) + " /srv/f3 (+2 links)");
    EXPECT_EQ(form.Chart1->LegendText(1), FormatFileSize(2000) + " /srv/f2 (+1 link)");
    EXPECT_EQ(form.Chart1->LegendText(2), FormatFileSize(1000) + " /srv/f1");
    const std::string hover = form.HintText(0);
    EXPECT_EQ(hover.substr(hover.rfind('\n') + 1), "/srv/f3 (+2 links)") << hover;
}

// The form as its worker's sink: every bar a point in the chart's default colour, the axis range
// applied as the worker asks for it.
TEST(TChartform, SinkFillsSeries1AndItsAxis)
{
    TFilesList files;
    files.Add("film.mkv", "/srv", 5000000, 0, 0);
    const TFileObject &record = *files.Items(0);
    TChartform form;
    TBarSink &sink = form;
    sink.AddBar(7, "/old", record);
    sink.Clear();
    sink.SetDateTime(false);
    sink.SetAxisRange({ 0, 5000000, TAxisFit::Growing });
    sink.AddBar(5000000, "/srv/film.mkv", record);
    sink.AddBar(10, "/boot.ini", record);
    ASSERT_EQ(form.Series1->Count(), 2);
    EXPECT_EQ(form.Series1->Point(1).X, 1.0);
    EXPECT_EQ(form.Series1->Point(1).Y, 10.0);
    EXPECT_EQ(form.Series1->Point(1).Label, "/boot.ini");
    EXPECT_EQ(form.Series1->Point(1).Color, clTeeColor);
    EXPECT_FALSE(form.Series1->DateTime());
    const TChartAxis &axis = form.Series1->LeftAxis();
    EXPECT_EQ(axis.Minimum(), 0.0);
    EXPECT_EQ(axis.Maximum(), 5000000.0);
    // A growing range sets the bounds one by one; one that would cross them is refused.
    EXPECT_THROW(sink.SetAxisRange({ 6000000, 7000000, TAxisFit::Growing }), EChartException);
    sink.SetDateTime(true);
    EXPECT_TRUE(form.Series1->DateTime());
    // A fixed range is set in one step, widened when empty, with automatic scaling off.
    form.Series1->LeftAxis().SetAutomatic(true);
    sink.SetAxisRange({ 0, 0, TAxisFit::Fixed });
    EXPECT_EQ(axis.Minimum(), 0.0);
    EXPECT_DOUBLE_EQ(axis.Maximum(), 1e-10);
    EXPECT_FALSE(axis.Automatic());
}

// A worker fills the chart in a few batches, each one redraw, not one redraw per bar: a files count
// of 5,000 once cost the window half a minute. Points, labels and values stay those of the ranking.
TEST(TChartform, WorkerFillRedrawsOncePerBatch)
{
    TTempTree tree;
    const int count = static_cast<int>(TDiskThread::FirstBatchBars) + 903; // two batches
    const int files = count + 10;
    {
        const int fd = open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY);
        for (int i = 0; i < files; ++i)
            TTempTree::MakeFile(fd, "f" + std::to_string(i), i, 0);
        close(fd);
    }
    TChartform form;
    int changes = 0;
    form.Series1->SetOnChange([&] { ++changes; });
    bool done = false;
    TDiskThread worker(tree.Root(), &form, count, TRankMode::Greatest, [&](TObject *) { done = true; });
    worker.Resume();
    ASSERT_TRUE(WaitUntil([&] { return done; }, 120000));
    EXPECT_EQ(changes, 3) << "one for the clearing, one per batch";
    ASSERT_EQ(form.Series1->Count(), count + 1);
    for (int i = 0; i <= count; ++i) {
        const TFileObject &record = *worker.List().Items(i);
        ASSERT_EQ(form.Series1->Point(i).Y, static_cast<double>(files - 1 - i)) << i;
        ASSERT_EQ(form.Series1->Point(i).Label, BarLabel(record)) << i;
        ASSERT_EQ(form.Series1->Point(i).X, static_cast<double>(i)) << i;
    }
    EXPECT_EQ(form.Series1->LeftAxis().Maximum(), static_cast<double>(files - 1));
    worker.Rerank(count, TRankMode::Oldest);
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(form.Series1->Count(), count + 1);
}

// The hover names the file as the legend does, with the size in bytes as a count of the locale.
TEST(TChartform, HoverShowsTheLocaleAndTheEscapedPath)
{
    if (const std::string problem = TestLocaleProblem("de_DE.UTF-8"); !problem.empty())
        GTEST_SKIP() << problem;
    TScopedLocale german("de_DE.UTF-8");
    TFilesList files;
    files.Add("rtl\u202Egnp.exe", "/x\\y", 1234567, 0, 1700000000);
    TChartform form;
    form.SetRecordSource([&](int) { return files.Items(0); });
    form.Series1->Add(1234567, "/x\\y/rtl\u202Egnp.exe");
    EXPECT_EQ(form.HintText(0),
        "Size: 1,18 MB (1.234.567 bytes)\nOn disk: 1,18 MB\nChanged: " + FormatDateTimeC(files.Items(0)->DateTime())
            + "\n/x\\\\y/rtl\\u202Egnp.exe");
}

// A name that is no plain text, the window's legend and `vorlant --list` (another process, the
// same environment): in every locale the command line prints the legend's two texts, in the same
// language (the program's translation for the locale, as the window installs it).
TEST(TChartform, LegendAndListShowTheSameTexts)
{
    TTempTree tree;
    const std::string names[] = { "new\nline", "tab\there", "bad\xff\xfe", "rtl\u202Egnp.exe", "lri\u2066x\u2069",
        "back\\slash", "Grüße 1.txt" };
    std::int64_t n = 0;
    for (const auto &name : names) {
        ++n;
        tree.File("dir/" + name, n * 1000 + 24, 1700000000 + n * 3601 * 24 * 7); // distinct sizes and times
    }
    tree.File("dir/future.txt", 99, 5000000000); // 2128: a wrong clock
    TTempTree scratch;
    const std::unique_ptr<void, void (*)(void *)> restore(&scratch, [](void *) { InstallTranslations(QLocale::c()); });
    qunsetenv("LANGUAGE"); // else it, not the locale, would pick the program's language
    for (const std::string &locale : TestLocaleNames()) {
        if (const std::string problem = TestLocaleProblem(locale); !problem.empty()) {
            std::cerr << "[  SKIPPED ] " << locale << ": " << problem << "\n";
            continue;
        }
        TScopedLocale scoped(locale);
        InstallTranslations(QLocale(QString::fromStdString(locale.substr(0, locale.find('.')))));
        for (const auto &[show, mode] :
            { std::pair { "greatest", TRankMode::Greatest }, std::pair { "newest", TRankMode::Newest } }) {
            TChartform form;
            bool done = false;
            TDiskThread worker(tree.Root(), &form, 100, mode, [&](TObject *) { done = true; });
            worker.Resume();
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!done && std::chrono::steady_clock::now() < deadline)
                Application().WaitForMessages(10);
            ASSERT_TRUE(done);

            const std::string out = scratch.Path("out");
            const std::string list = std::string(VORLANT_EXE) + " --list --count 100 --show " + show;
            ASSERT_EQ(std::system((list + " '" + tree.Root() + "' >" + out).c_str()), 0);
            const std::string text = ReadText(out);
            std::vector<std::string> lines;
            for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
                lines.push_back(text.substr(start, end - start));
            // The rows, then the share line as the chart shows it under the bars.
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.back(), form.ShareText()) << locale;
            lines.pop_back();
            ASSERT_EQ(static_cast<int>(lines.size()), form.Series1->Count()) << locale << " " << show << "\n" << text;
            for (int i = 0; i < form.Series1->Count(); ++i) {
                const std::string &line = lines[static_cast<size_t>(i)];
                const size_t tab1 = line.find('\t'), tab2 = line.find('\t', tab1 + 1);
                ASSERT_NE(tab2, std::string::npos) << line;
                EXPECT_EQ(line.substr(0, tab1), std::to_string(i + 1));
                EXPECT_EQ(
                    form.Chart1->LegendText(i), line.substr(tab1 + 1, tab2 - tab1 - 1) + " " + line.substr(tab2 + 1))
                    << locale << " " << show;
            }
            EXPECT_NE(text.find("/dir/rtl\\u202Egnp.exe\n"), std::string::npos) << text;
            EXPECT_NE(text.find("/dir/new\\nline\n"), std::string::npos) << text;
            EXPECT_NE(text.find("/dir/back\\\\slash\n"), std::string::npos) << text;
            EXPECT_NE(text.find("/dir/bad\\xFF\\xFE\n"), std::string::npos) << text;
            EXPECT_EQ(text.find("/dir/future.txt" + Translate("Selection", " (dated in the future)") + "\n")
                    != std::string::npos,
                mode == TRankMode::Newest)
                << text;
        }
    }
}

// Right-click on a bar or a legend line: the file's actions; opening goes to the desktop, and when
// no program takes the file or folder the user is told in a message box.
TEST(TChartform, ContextMenuOpensCopiesAndTellsWhenNothingOpens)
{
    TChartform form;
    ShowTwoFiles(form);
    const QStringList entries { "Open file", "Open folder", "Copy path", QString::fromUtf8("Move to trash…") };
    EXPECT_EQ(RightClick(form.Chart1, form.Chart1->BarRect(0).center(), "Copy path"), entries);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "/srv/media/film.mkv");
    EXPECT_EQ(RightClick(form.Chart1, form.Chart1->LegendItemRect(1).center(), "Copy path"), entries);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "/boot.ini");
    EXPECT_TRUE(RightClick(form.Chart1, { 2, 2 }).isEmpty()); // no point there, no menu
    EXPECT_EQ(form.ItemMenu(2), nullptr);

    QList<QUrl> asked;
    bool opens = true;
    form.SetUrlOpener([&](const QUrl &url) {
        asked << url;
        if (!opens)
            qWarning("no launcher for %s", qPrintable(url.toString()));
        return opens;
    });
    struct TCase
    {
        void (TChartform::*Action)(int);
        int Index;
        const char *Path;
    };
    for (const TCase &c : { TCase { &TChartform::OpenFile, 0, "/srv/media/film.mkv" },
             TCase { &TChartform::OpenFolder, 0, "/srv/media" }, TCase { &TChartform::OpenFolder, 1, "/" } }) {
        for (bool programFound : { true, false }) {
            opens = programFound;
            asked.clear();
            const QStringList told = AnswerBoxes(QMessageBox::Ok, [&] { (form.*c.Action)(c.Index); });
            EXPECT_EQ(asked, QList<QUrl> { QUrl::fromLocalFile(c.Path) });
            EXPECT_EQ(told.size(), programFound ? 0 : 1) << c.Path;
            if (!programFound && !told.isEmpty()) {
                EXPECT_TRUE(told[0].contains(QStringLiteral("No program could open \u201c%1\u201d").arg(c.Path)))
                    << told[0].toStdString();
                // What the desktop's services said shows there, not on standard error.
                EXPECT_TRUE(told[0].contains("no launcher for " + QUrl::fromLocalFile(c.Path).toString()))
                    << told[0].toStdString();
            }
        }
    }
}

// The trash: a real one in a temporary data folder. Nothing moves without "Move to trash" in the
// confirmation, which names the file and its size; the file then lies in the trash, not deleted,
// and the legend marks it gone, also after a re-ranking.
TEST(TChartform, MoveToTrashAsksThenMovesTheFileIntoTheTrash)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const TTempTrash trash(root.filePath("home"));
    const QString &data = trash.Data();
    ASSERT_TRUE(QDir().mkpath(root.filePath("files")));
    const QString path = root.filePath("files/big file.iso");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(3000, 'x'));
    }
    TChartform form;
    form.Series1->Add(3000, path.toStdString());
    form.Series1->Add(10, root.filePath("files/vanished").toStdString());
    std::vector<std::string> trashed;
    form.SetOnTrashed([&](const std::string &p) { trashed.push_back(p); });

    bool moved = true;
    QStringList told = AnswerBoxes(QMessageBox::Cancel, [&] { moved = form.MoveToTrash(0); });
    EXPECT_FALSE(moved);
    EXPECT_TRUE(QFile::exists(path));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(path) && told[0].contains(QString::fromStdString(FormatFileSize(3000))))
        << told[0].toStdString();

    told = AnswerBoxes(QMessageBox::Yes, [&] { moved = form.MoveToTrash(0); });
    EXPECT_TRUE(moved);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(QFile(data + "/Trash/files/big file.iso").size(), 3000);
    EXPECT_TRUE(QFile::exists(data + "/Trash/info/big file.iso.trashinfo"));
    EXPECT_EQ(trashed, std::vector<std::string> { path.toStdString() });
    EXPECT_TRUE(form.TrashNotice->isVisibleTo(&form));
    const std::string legend = form.Chart1->LegendText(0);
    EXPECT_EQ(legend.substr(legend.size() - 21), " (moved to the trash)") << legend;
    EXPECT_EQ(EnabledActions(*form.ItemMenu(0)), (std::vector<bool> { false, true, true, false }));
    EXPECT_EQ(EnabledActions(*form.ItemMenu(1)), (std::vector<bool> { true, true, true, true }));
    form.Series1->Clear(); // a re-ranking shows the same file again: still gone
    form.Series1->Add(3000, path.toStdString());
    EXPECT_TRUE(form.Gone(0));
    EXPECT_TRUE(AnswerBoxes(QMessageBox::Yes, [&] { moved = form.MoveToTrash(0); }).isEmpty()); // not twice
    EXPECT_FALSE(moved);

    // A file the trash refuses (here: it is gone already) is told, and nothing is marked.
    form.Series1->Add(10, root.filePath("files/vanished").toStdString());
    told = AnswerBoxes(QMessageBox::Yes, [&] { moved = form.MoveToTrash(1); });
    EXPECT_FALSE(moved);
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told[1].contains("could not be moved to the trash")) << told[1].toStdString();
    EXPECT_FALSE(form.Gone(1));

    // The notice's "Read new" appears once someone handles it.
    EXPECT_FALSE(form.ReadNewButton->isVisibleTo(&form));
    int readNew = 0;
    form.SetOnReadNew([&] { ++readNew; });
    ASSERT_TRUE(form.ReadNewButton->isVisibleTo(&form));
    QTest::mouseClick(form.ReadNewButton, Qt::LeftButton);
    EXPECT_EQ(readNew, 1);
}

// A stale ranking's legend adds each file's age; the share line stands under the chart until the
// next fill clears it.
TEST(TChartform, StaleLegendTellsTheAgeAndTheShareLineStandsBelow)
{
    constexpr std::int64_t day = 86400, size = 2254857830; // 2.10 GB
    TFilesList files;
    files.Add("backup.tar", "/srv/old", size, 0, 1000 * day);
    TChartform form;
    TBarSink &sink = form;
    sink.SetAgeAt(1000 * day + 3 * 365 * day + 5);
    sink.AddBar(static_cast<double>(size), "/srv/old/backup.tar", *files.Items(0));
    EXPECT_EQ(form.Chart1->LegendText(0), FormatFileSize(size) + ", 3 years /srv/old/backup.tar");
    const TShare share { 1, size, 2 * size, TShareBase::LengthOfFolder, 7, -1 };
    sink.SetShare(share);
    EXPECT_EQ(form.ShareText(), ShareLine(share));
    EXPECT_EQ(form.ShareLabel->text().toStdString(), ShareLine(share));
    EXPECT_FALSE(form.ShareLabel->isHidden());

    sink.Clear();
    sink.SetAgeAt(-1);
    sink.AddBar(static_cast<double>(size), "/srv/old/backup.tar", *files.Items(0));
    EXPECT_EQ(form.Chart1->LegendText(0), FormatFileSize(size) + " /srv/old/backup.tar");
    EXPECT_EQ(form.ShareText(), "");
    EXPECT_TRUE(form.ShareLabel->isHidden());
}

// A saved scan of another machine: its paths are not this machine's files. Copying the path works;
// opening and the trash are offered disabled and, asked directly, refuse with a message. The same
// for the file itself when it changed since a scan of this machine.
TEST(TChartform, AnotherMachinesFilesAreNeitherOpenedNorTrashed)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString path = root.filePath("same name here.iso");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TChartform form;
    form.Series1->Add(3000, path.toStdString());
    form.SetFilesHere([] { return false; });
    QList<QUrl> asked;
    form.SetUrlOpener([&](const QUrl &url) {
        asked << url;
        return true;
    });
    EXPECT_EQ(EnabledActions(*form.ItemMenu(0)), (std::vector<bool> { false, false, true, false }));
    bool moved = true;
    const QStringList told = AnswerBoxes(QMessageBox::Yes, [&] {
        form.OpenFile(0);
        form.OpenFolder(0);
        moved = form.MoveToTrash(0);
    });
    EXPECT_EQ(told.size(), 3);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(moved);
    EXPECT_TRUE(QFile::exists(path));

    // This machine's scan, but the file is no longer the one it recorded: its folder still opens.
    form.SetFilesHere([] { return true; });
    form.SetFileUnchanged([](int) { return false; });
    EXPECT_EQ(EnabledActions(*form.ItemMenu(0)), (std::vector<bool> { false, true, true, false }));
    const QStringList changed = AnswerBoxes(QMessageBox::Yes, [&] {
        form.OpenFile(0);
        moved = form.MoveToTrash(0);
    });
    ASSERT_EQ(changed.size(), 2);
    EXPECT_TRUE(changed[0].contains("has changed since it was scanned")) << changed[0].toStdString();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(moved);
    EXPECT_TRUE(QFile::exists(path));
}
