// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QLocale>
#include <QTest>

#include "QtWait.h"
#include "chartview/Chartformun.h"
#include "scan/Fllist.h"
#include "scan/TempTree.h"
#include "scan/diskthreadun.h"
#include "scan/filefunction.h"

TEST(TChartform, LegendShowsReadableSizeThenTheWholePath)
{
    struct TCase {
        double Bytes;
        std::string Label;
    };
    const TCase cases[] = {
        {1234567, "C:\\data\\big file.iso"},
        {0, "/empty"},
        {1023, "/a b/c  d e"},      // every blank of the path stays
        {3221225472.0, "/vm/disk.img"}, // 3 GiB: all 64 bits count
    };
    for (QLocale locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(locale); // the thousands separator of the default text
        TChartform form;
        for (const auto &c : cases)
            form.Series1->Add(c.Bytes, c.Label);
        for (int i = 0; i < form.Series1->Count(); ++i)
            EXPECT_EQ(form.Chart1->LegendText(i), FormatFileSize(static_cast<std::int64_t>(cases[i].Bytes)) + " " + cases[i].Label);
    }
    QLocale::setDefault(QLocale::c());
}

TEST(TChartform, LegendFollowsTheDateTimeFlagWhenDrawn)
{
    TChartform form;
    const double midnight = DaysFromDateTime(QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    const double afternoon = DaysFromDateTime(QDateTime(QDate(1975, 6, 1), QTime(14, 5, 9)));
    form.Series1->Add(midnight, "/x/leap");
    form.Series1->Add(afternoon, "/x/old one");
    std::string asSize = form.Chart1->LegendText(0);
    form.Series1->SetDateTime(true);
    QLocale locale;
    EXPECT_EQ(form.Chart1->LegendText(0), locale.toString(QDate(2024, 2, 29), QLocale::ShortFormat).toStdString() + " /x/leap");
    std::string old = form.Chart1->LegendText(1);
    EXPECT_EQ(old.rfind(locale.toString(QDate(1975, 6, 1), QLocale::ShortFormat).toStdString() + " ", 0), 0u) << old;
    EXPECT_NE(old.find(locale.toString(QTime(14, 5, 9), QStringLiteral("mm:ss")).toStdString()), std::string::npos) << old;
    EXPECT_EQ(old.substr(old.size() - 11), " /x/old one");
    form.Series1->SetDateTime(false);
    EXPECT_EQ(form.Chart1->LegendText(0), asSize);
}

TEST(TChartform, HoverAndDoubleClickReachTheFileAndItsFolder)
{
    TChartform form;
    form.resize(800, 500);
    form.show();
    form.Series1->Add(5000000, "/srv/media/film.mkv");
    form.Series1->Add(10, "/boot.ini");
    form.Series1->LeftAxis().SetMinMax(0, 5000030);
    EXPECT_EQ(form.FolderOf(0), "/srv/media");
    EXPECT_EQ(form.FolderOf(1), "/");
    EXPECT_EQ(form.HintText(0), form.Chart1->LegendText(0)); // no record source: the legend line
    std::vector<std::string> opened;
    form.SetOnOpenFolder([&](const std::string &folder) { opened.push_back(folder); });
    QTest::mouseDClick(form.Chart1, Qt::LeftButton, {}, form.Chart1->BarRect(0).center());
    QTest::mouseDClick(form.Chart1, Qt::LeftButton, {}, form.Chart1->LegendItemRect(1).center());
    EXPECT_EQ(opened, (std::vector<std::string>{"/srv/media", "/"}));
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
    sink.SetAxisRange({0, 5000000, TAxisFit::Growing});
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
    EXPECT_THROW(sink.SetAxisRange({6000000, 7000000, TAxisFit::Growing}), EChartException);
    sink.SetDateTime(true);
    EXPECT_TRUE(form.Series1->DateTime());
    // A fixed range is set in one step, widened when empty, with automatic scaling off.
    form.Series1->LeftAxis().SetAutomatic(true);
    sink.SetAxisRange({0, 0, TAxisFit::Fixed});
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
