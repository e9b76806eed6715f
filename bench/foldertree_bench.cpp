// SPDX-License-Identifier: GPL-3.0-or-later
// Folder totals on a generated tree: the scan with and without them (interleaved rounds), the tree's build time and
// memory, the longest expansion of a folder, the root's totals by type, and the scan's record in a history of its own.
// Usage: foldertree_bench TREE [ROUNDS]
#include "history/Changes.h"
#include "history/ScanHistory.h"
#include "scan/FolderTree.h"
#include "scan/diskthreadun.h"
#include "scan/diskthreadun_walk.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <string>
#include <time.h>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

// Wall time since `start` in milliseconds.
double MsSince(TClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

// Processor time of the calling thread: the figure a loaded machine leaves intact.
double ThreadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Takes a copy, so sorting leaves the caller's samples in run order. Empty gives 0; an even count
// averages the middle two, e.g. {3, 1, 4, 2} sorts to 1 2 3 4 and gives 2.5.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : (v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2);
}

// The scan as the command line runs it: the walk with its read-ahead pool, then the ranking.
void Scan(const std::string &root, TFilesList &list)
{
    TWalkControl control;
    control.Helpers = TDiskThread::DefaultHelperThreads();
    list.SetSortMode(smSize);
    WalkFolders(root, list, control);
    // The ranking after the walk; it is part of every timed scan.
    list.Sort();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s TREE [ROUNDS]\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    // Three rounds by default, at least one.
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    std::vector<double> plain, withTree, sameRun, build, buildCpu, record, recordCpu, stored, storedCpu;
    // mkdtemp fills in the X's in place; the history file lives in this folder, removed at the
    // end.
    char folder[] = "/tmp/foldertree-bench-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string history = std::string(folder) + "/history.sqlite";
    THistoryStore store(history);
    std::size_t files = 0, folders = 0;
    double treeBytes = 0, longestExpand = 0, types = 0, typesCpu = 0;
    {
        // An untimed first scan, so that the first round does not alone pay for cold caches.
        TFilesList warm;
        Scan(root, warm);
    }
    // Each round runs the plain scan and the scan with the tree one after the other, so a change
    // in the machine's load reaches both series.
    for (int round = 0; round < rounds; ++round) {
        std::fprintf(stderr, "Folder tree: round %d of %d ...\n", round + 1, rounds);
        {
            const auto start = TClock::now();
            TFilesList list;
            Scan(root, list);
            plain.push_back(MsSince(start));
        }
        {
            const auto start = TClock::now();
            TFilesList list;
            Scan(root, list);
            // This run's scan alone, the divisor of sameRun: a scan of 1000 ms and a total of 1040
            // ms give x1.040.
            const double scanned = MsSince(start);
            // Heap bytes in use plus mmapped chunks; the difference after Build counts everything
            // allocated in between, which here is the tree.
            const std::size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
            const auto built = TClock::now();
            const double cpu = ThreadCpuMs();
            TFolderTree tree;
            tree.Build(list, root);
            build.push_back(MsSince(built));
            buildCpu.push_back(ThreadCpuMs() - cpu);
            withTree.push_back(MsSince(start));
            sameRun.push_back(MsSince(start) / scanned);
            // Overwritten each round, so the last round's figure is printed, not a median.
            treeBytes = static_cast<double>(mallinfo2().uordblks + mallinfo2().hblkhd - before);
            files = list.RecordCount();
            folders = tree.Count();
            // Only in the first round: expanding every folder and the root's totals by type are
            // measured once.
            if (round == 0) {
                // Processor time: on a busy machine a wall time per call mostly measures preemption.
                for (TFolderIndex f = 0; f < tree.Count(); ++f) {
                    const double at = ThreadCpuMs();
                    // The expansion of one folder, sorted by length; the result is only timed.
                    const auto children = tree.SortedChildren(f, TSizeKind::Length);
                    longestExpand = std::max(longestExpand, ThreadCpuMs() - at);
                }
                const auto at = TClock::now();
                const double cpu = ThreadCpuMs();
                const auto totals = tree.TypeTotals(0, TSizeKind::Length);
                types = MsSince(at);
                typesCpu = ThreadCpuMs() - cpu;
            }
            const auto at = TClock::now();
            const double cpuAt = ThreadCpuMs();
            // Building the record is timed apart from storing it.
            const TScanRecord scan = MakeScanRecord(root, list, tree, 0, round, 0);
            record.push_back(MsSince(at));
            recordCpu.push_back(ThreadCpuMs() - cpuAt);
            const auto storing = TClock::now();
            const double cpuStoring = ThreadCpuMs();
            // Every round adds one more scan to the same history file.
            store.Record(scan, THistoryStore::DefaultKeepScans);
            stored.push_back(MsSince(storing));
            storedCpu.push_back(ThreadCpuMs() - cpuStoring);
        }
    }
    // w / p compares medians of different runs; the median of sameRun compares each scan with its
    // own tree.
    const double p = Median(plain), w = Median(withTree);
    std::printf("Folder tree on %s: %zu files, %zu folders with files, %d interleaved rounds (medians)\n", root.c_str(),
        files, folders, rounds);
    std::printf("  scan (walk + ranking)       %8.0f ms\n", p);
    std::printf("  scan + folder tree          %8.0f ms   x%.3f; x%.3f against the same run's scan (target: <= 1.05)\n",
        w, w / p, Median(sameRun));
    std::printf(
        "  building the tree           %8.1f ms, %.1f ms processor time (target with the first treemap: <= 300)\n",
        Median(build), Median(buildCpu));
    // Guarded against an empty tree, which would divide by zero.
    std::printf("  tree memory                 %8.1f bytes per file\n", files ? treeBytes / files : 0);
    std::printf("  longest folder expansion    %8.2f ms processor time (target: <= 16)\n", longestExpand);
    std::printf("  totals by type of the root  %8.1f ms, %.1f ms processor time\n", types, typesCpu);
    std::printf("  the scan's history record   %8.1f ms, %.1f ms processor time\n", Median(record), Median(recordCpu));
    std::printf("  storing it in the history   %8.1f ms, %.1f ms processor time\n", Median(stored), Median(storedCpu));
    // Removes the history with its folder.
    std::filesystem::remove_all(folder);
    return 0;
}
