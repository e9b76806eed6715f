// SPDX-License-Identifier: GPL-3.0-or-later
// ui_bench: the window's responsiveness and re-rank speed on a drive of a million files.
// Builds (once, then reuses) a tree of N files, scans it with the real main window under the
// offscreen platform, and prints:
//   - the scan's wall time and the longest time the GUI thread went without serving its event loop
//     (a 1 ms timer measures the gaps; target: no gap above 50 ms),
//   - the time of each re-rank to another mode including the chart's redraw (target: <= 300 ms),
//   - the GUI thread's longest gap while "Duplicates" searches (target: no gap above 50 ms),
//   - the folder panel: its model and the first treemap of the whole drive at 1600 x 1000 pixels
//     (target: <= 300 ms together, off the GUI thread), the first expansion of the widest folders
//     (target: <= 16 ms each), and the GUI thread's longest gap while the window is resized and
//     the treemap follows (target: <= 50 ms),
//   - with a files count of 5,000, a new scan's time from the walk's end until the chart is filled
//     and drawn (target: <= 1 s).
// Usage: vorlant-ui-bench [--files N] [--tree DIR]   (defaults: 1000000, /tmp/vorlant-bench-<N>)
// bench/run.sh runs it on its own tree.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "chartview/Chartformun.h"
#include "chartview/FolderView.h"
#include "scan/diskthreadun.h"
#include "toolkit/QtApplication.h"
#include "toolkit/TreemapView.h"
#include "ui/infoun.h"
#include "ui/listauswahlun.h"
#include "ui/mainun.h"

namespace {

// CPU time of the calling thread in milliseconds: on a shared, loaded machine the wall-clock gaps
// include time the thread waited for a core; its own CPU time shows the work it did.
double ThreadCpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// N files in folders of 1000 (two levels), sizes and times spread pseudo-randomly; sparse files,
// so the tree costs inodes, not space. A marker file makes later runs reuse it.
bool MakeTree(const std::string &root, long files)
{
    const std::string marker = root + "/.complete";
    // bench/run.sh marks its generated tree beside it.
    if (access(marker.c_str(), F_OK) == 0 || access((root + ".complete").c_str(), F_OK) == 0)
        return true;
    std::fprintf(stderr, "building %ld files under %s ...\n", files, root.c_str());
    mkdir(root.c_str(), 0755);
    unsigned long long seed = 88172645463325252ull;
    auto next = [&] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    for (long i = 0; i < files; ++i) {
        std::string dir = root + "/d" + std::to_string(i / 100000) + "/e" + std::to_string(i / 1000);
        if (i % 1000 == 0) {
            mkdir((root + "/d" + std::to_string(i / 100000)).c_str(), 0755);
            mkdir(dir.c_str(), 0755);
        }
        std::string file = dir + "/f" + std::to_string(i);
        int fd = open(file.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        if (fd < 0)
            return false;
        if (ftruncate(fd, static_cast<off_t>(next() % 4000000000ull)) != 0) {
            close(fd);
            return false;
        }
        timespec times[2];
        times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(315532800 + next() % 1400000000ull);
        times[0].tv_nsec = times[1].tv_nsec = 0;
        futimens(fd, times);
        close(fd);
    }
    int fd = open(marker.c_str(), O_CREAT | O_WRONLY, 0644);
    if (fd >= 0)
        close(fd);
    return true;
}

void WaitUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    long files = 1000000;
    std::string tree;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string opt = argv[i];
        if (opt == "--files")
            files = std::atol(argv[i + 1]);
        else if (opt == "--tree")
            tree = argv[i + 1];
    }
    if (tree.empty())
        tree = "/tmp/vorlant-bench-" + std::to_string(files);
    if (!MakeTree(tree, files)) {
        std::perror(tree.c_str());
        return 1;
    }

    TApplication app(argc, argv);
    TQtApplicationScope services;
    auto form = std::make_unique<TVorlantMainform>(std::vector<std::string> { tree });
    form->show();

    // The user: tick the one line, press "Ok".
    QTimer player;
    QObject::connect(&player, &QTimer::timeout, [&] {
        for (auto *w : QApplication::topLevelWidgets())
            if (auto *dlg = dynamic_cast<TListauswahldlg *>(w); dlg && dlg->isVisible()) {
                player.stop();
                dlg->CheckListBox1->item(0)->setCheckState(Qt::Checked);
                dlg->ToolbarButton972->click();
            }
    });
    player.start(5);

    // The GUI thread's gaps: a 1 ms timer notes the longest time between two of its ticks.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, maxGap = 0;
    double lastCpu = 0, maxCpu = 0;
    std::vector<qint64> gaps;
    bool measuring = false;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        qint64 now = clock.elapsed();
        double cpu = ThreadCpuMs();
        if (measuring) {
            gaps.push_back(now - last);
            maxGap = std::max(maxGap, now - last);
            maxCpu = std::max(maxCpu, cpu - lastCpu);
        }
        last = now;
        lastCpu = cpu;
    });
    ticker.start(1);

    form->FormActivate();
    WaitUntil([&] { return form->Timer1->isActive(); });
    measuring = true;
    QElapsedTimer scan;
    scan.start();
    WaitUntil([&] { return form->PickedCount() == 1 && form->DoneCount() == 1; });
    const qint64 scanMs = scan.elapsed();
    measuring = false;
    std::sort(gaps.begin(), gaps.end());
    const qint64 p99 = gaps.empty() ? 0 : gaps[gaps.size() * 99 / 100];
    TDiskThread *worker = form->Worker(0);
    std::printf("scan of %llu files: %lld ms wall\n", static_cast<unsigned long long>(worker->FilesSoFar()),
        static_cast<long long>(scanMs));
    std::printf("GUI thread between two event-loop turns: wall max %lld ms, 99th percentile %lld ms; "
                "own CPU work max %.1f ms (target: <= 50 ms)\n",
        static_cast<long long>(maxGap), static_cast<long long>(p99), maxCpu);

    // Re-rank to each other mode and redraw, as the "Show: " list does.
    TChartform *view = form->ActiveChartform();
    qint64 worst = 0;
    for (int mode : { 1, 2, 0, 2, 1, 0 }) {
        form->dxBarCombo1->SetItemIndex(mode);
        QElapsedTimer t;
        t.start();
        const double cpu0 = ThreadCpuMs();
        form->resortTimerTimer();
        const qint64 rerank = t.elapsed();
        view->Chart1->repaint();
        const qint64 total = t.elapsed();
        const double cpu = ThreadCpuMs() - cpu0;
        worst = std::max(worst, total);
        std::printf("re-rank to mode %d: %lld ms wall, %.0f ms CPU (sort and refill %lld ms, redraw %lld ms)\n", mode,
            static_cast<long long>(total), cpu, static_cast<long long>(rerank), static_cast<long long>(total - rerank));
    }
    std::printf("re-rank worst: %lld ms (target: <= 300 ms)\n", static_cast<long long>(worst));

    // "Duplicates": the search reads on threads of its own while the GUI thread shows its progress.
    // The sparse tree's same-size files are long: measured over the search's first seconds at most,
    // then stopped as "Abbruch" does.
    gaps.clear();
    maxGap = 0;
    maxCpu = 0;
    form->dxBarCombo1->SetItemIndex(5);
    QElapsedTimer search;
    search.start();
    form->resortTimerTimer();
    const qint64 started = search.elapsed();
    last = clock.elapsed(); // the gaps from here: the re-rank that starts the search is timed above
    lastCpu = ThreadCpuMs();
    measuring = true;
    WaitUntil([&] { return !form->DuplicatesSearching() || search.elapsed() > 5000; });
    const bool ended = !form->DuplicatesSearching();
    form->StopDuplicates();
    WaitUntil([&] { return !form->DuplicatesSearching(); });
    measuring = false;
    std::sort(gaps.begin(), gaps.end());
    std::printf("duplicates: search started in %lld ms, %s after %lld ms, %d groups shown; GUI thread between two "
                "event-loop turns: wall max %lld ms, 99th percentile %lld ms, own CPU work max %.1f ms (target: <= "
                "50 ms)\n",
        static_cast<long long>(started), ended ? "ended" : "stopped", static_cast<long long>(search.elapsed()),
        view->Series1->Count(), static_cast<long long>(maxGap),
        static_cast<long long>(gaps.empty() ? 0 : gaps[gaps.size() * 99 / 100]), maxCpu);
    form->dxBarCombo1->SetItemIndex(0);
    form->resortTimerTimer();
    // The folder panel: its model and the first treemap of the whole drive at 1600 x 1000 pixels, as
    // the panel's worker makes them (the tree itself comes with the scan).
    {
        const TFolderTree &folders = worker->Folders();
        const TSizeKind kind = worker->SizeKind();
        QElapsedTimer t;
        t.start();
        const double cpuStart = ThreadCpuMs();
        TFolderModel model(folders, kind);
        model.rowCount(model.IndexOf(0));
        const qint64 modelMs = t.elapsed();
        const auto source = std::make_shared<TFolderTreemapSource>(folders, kind);
        const qint64 sourceMs = t.elapsed() - modelMs;
        const std::vector<TTypeTotal> types = folders.TypeTotals(0, kind);
        const qint64 typesMs = t.elapsed() - modelMs - sourceMs;
        TTreemapRequest request;
        request.Size = QSize(1600, 1000);
        const TTreemapPicture picture = RenderTreemap(*source, request);
        const qint64 totalMs = t.elapsed();
        const double totalCpu = ThreadCpuMs() - cpuStart;
        std::printf("folder panel of %zu folders: model %lld ms, treemap source %lld ms, %zu types %lld ms, first "
                    "treemap 1600x1000 (%zu tiles) %lld ms; together %lld ms wall, %.0f ms CPU, off the GUI thread "
                    "(target: <= 300 ms)\n",
            folders.Count(), static_cast<long long>(modelMs), static_cast<long long>(sourceMs), types.size(),
            static_cast<long long>(typesMs), picture.Tiles.size(),
            static_cast<long long>(totalMs - typesMs - modelMs - sourceMs), static_cast<long long>(totalMs), totalCpu);

        // Expanding: the folders with the most sub-folders, each opened for the first time with its
        // first screenful of rows read.
        std::vector<TFolderIndex> widest(folders.Count());
        for (std::size_t f = 0; f < widest.size(); ++f)
            widest[f] = static_cast<TFolderIndex>(f);
        std::partial_sort(widest.begin(), widest.begin() + std::min<std::size_t>(50, widest.size()), widest.end(),
            [&](TFolderIndex a, TFolderIndex b) { return folders.ChildCount(a) > folders.ChildCount(b); });
        widest.resize(std::min<std::size_t>(50, widest.size()));
        TFolderModel fresh(folders, kind);
        double worstExpand = 0, worstExpandCpu = 0;
        for (const TFolderIndex f : widest) {
            QElapsedTimer e;
            e.start();
            const double cpu0 = ThreadCpuMs();
            const QModelIndex parent = fresh.IndexOf(f);
            const int rows = fresh.rowCount(parent);
            for (int r = 0; r < std::min(rows, 60); ++r)
                for (int c = 0; c < TFolderModel::ColumnCount; ++c)
                    fresh.index(r, c, parent).data();
            worstExpand = std::max(worstExpand, e.nsecsElapsed() / 1e6);
            worstExpandCpu = std::max(worstExpandCpu, ThreadCpuMs() - cpu0);
        }
        std::printf("expanding a folder (the %zu widest, up to %u sub-folders): worst %.2f ms wall, %.2f ms CPU "
                    "(target: <= 16 ms)\n",
            widest.size(), widest.empty() ? 0u : folders.ChildCount(widest.front()), worstExpand, worstExpandCpu);

        // Resizing the window while the treemap follows: the GUI thread's longest gap.
        TTreemapView *map = view->FolderPanel->Treemap;
        WaitUntil([&] { return !map->Rendering(); });
        gaps.clear();
        maxGap = 0;
        maxCpu = 0;
        // From now: the work above (the panel's, done here on the GUI thread) is no gap of the resizing.
        QCoreApplication::processEvents();
        last = clock.elapsed();
        lastCpu = ThreadCpuMs();
        measuring = true;
        const QSize start = form->size();
        double worstLayout = 0, worstTurn = 0; // CPU ms: the resize's own layout, one turn of the loop
        for (int step = 0; step < 40; ++step) {
            const double cpu0 = ThreadCpuMs();
            form->resize(start.width() + (step % 10) * 40, start.height() + (step % 7) * 30);
            worstLayout = std::max(worstLayout, ThreadCpuMs() - cpu0);
            QElapsedTimer wait;
            wait.start();
            while (wait.elapsed() < 25) {
                const double cpu1 = ThreadCpuMs();
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                worstTurn = std::max(worstTurn, ThreadCpuMs() - cpu1);
            }
        }
        std::printf(
            "resizing: the layout of one resize at most %.1f ms CPU, one turn of the event loop at most %.1f ms "
            "CPU\n",
            worstLayout, worstTurn);
        WaitUntil([&] { return !map->Rendering(); });
        measuring = false;
        std::printf("resizing the window 40 times, treemap %dx%d at the end: GUI thread gap max %lld ms, own CPU work "
                    "max %.1f ms (target: <= 50 ms)\n",
            map->width(), map->height(), static_cast<long long>(maxGap), maxCpu);
    }

    // "Files count: 5000" and a new scan of the same tree. The walk has ended when the files found
    // stop growing; from there the worker ranks and hands over the bars, and the chart draws them.
    form->dxBarEdit1->SetText("5000");
    player.start(5);
    QTimer::singleShot(0, form.get(), [&] { form->brnreadNewClick(); });
    WaitUntil([&] { return form->Timer1->isActive(); });
    TDiskThread *filling = nullptr;
    std::uint64_t found = 0;
    qint64 walkEnd = 0, firstBar = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!filling && form->PickedCount() == 1)
            filling = form->Worker(0);
        if (!filling)
            return;
        if (filling->FilesSoFar() != found) {
            found = filling->FilesSoFar();
            walkEnd = clock.elapsed();
        }
        if (firstBar < 0 && form->ActiveChartform() && form->ActiveChartform()->Series1->Count() > 0)
            firstBar = clock.elapsed();
    });
    watch.start(1);
    WaitUntil([&] { return filling && form->DoneCount() == 1; });
    watch.stop();
    form->ActiveChartform()->Chart1->repaint();
    const qint64 filled = clock.elapsed() - walkEnd;
    std::printf("files count 5000: %d bars filled and drawn %lld ms after the walk ended, first bar after %lld ms "
                "(target: <= 1000 ms)\n",
        form->ActiveChartform()->Series1->Count(), static_cast<long long>(filled),
        static_cast<long long>(firstBar - walkEnd));
    double load[1] = { 0 };
    if (getloadavg(load, 1) == 1)
        std::printf("machine load average during the run: %.1f\n", load[0]);
    form.reset();
    return 0;
}
