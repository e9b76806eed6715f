// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReportCommand.h"

#include <QFileInfo>
#include <QPainter>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "chartview/Chartformun.h"
#include "cli/DuplicatesCommand.h"
#include "cli/HistoryCommand.h"
#include "cli/Options.h"
#include "cli/Progress.h"
#include "platform/forms/Application.h"
#include "platform/os/Console.h"
#include "platform/os/DisplayText.h"
#include "platform/os/Paths.h"
#include "platform/os/Translate.h"
#include "platform/os/UserFolders.h"
#include "report/DriveReport.h"
#include "scan/diskthreadun.h"
#include "scan/filefunction.h"
#include "scanfile/ScanFileReader.h"
#include "toolkit/QtApplication.h"
#include "toolkit/ReportEngine.h"
#include "toolkit/Translations.h"

namespace {

/// The chart's size for a report made without a window: the picture frame's proportions.
constexpr int ChartWidth = 1108;
constexpr int ChartHeight = 668;

// Only marked for the translation catalogue; the text is translated where it is printed, with the
// usage error.
const char *const UsageHint = VORLANT_TRANSLATE_NOOP("CommandLine",
    "usage: vorlant --report FILE.pdf|FILE.rtf [--count N]\n"
    "                [--show greatest|oldest|newest|stale|duplicates] [--older-than DAYS]\n"
    "                [--min-size SIZE] [--size length|disk] [--threads N] [--no-history]\n"
    "                [--exclude PATTERN]... PATH|--from SCAN...\n");

// The parsed command line. Paths and Saved run in parallel: each PATH or --from adds one entry to
// both, in argument order.
struct TReportOptions
{
    std::string Output;
    std::vector<std::string> Paths;
    int Count = 20;
    TRankMode Mode = TRankMode::Greatest;
    TSizeKind Size = TSizeKind::Length;
    int OlderThan = DefaultStaleDays;
    // Set only by an explicit --older-than, so that the option can be refused outside stale mode
    // while the default still applies.
    bool OlderThanGiven = false;
    int Threads = TDiskThread::DefaultHelperThreads();
    // Set only by an explicit --threads; without it the duplicate search gets 0 for its readers.
    bool ThreadsGiven = false;
    std::int64_t MinSize = -1; ///< --min-size, or -1 for the [Options] entry
    bool NoHistory = false;
    std::vector<bool> Saved; ///< per entry of Paths: a saved scan (--from), not a folder
    TExcludeRules Exclude;
};

// Reads the arguments in order; a repeated option overwrites the earlier value. An unknown option,
// a missing FILE or PATH, or an option paired with the wrong --show mode throws EUsage.
TReportOptions ParseReportOptions(int argc, char **argv)
{
    TReportOptions o;
    TOptionReader args(argc, argv);
    while (args.Next()) {
        if (!args.IsOption()) {
            o.Paths.push_back(args.Argument());
            o.Saved.push_back(false);
        } else if (args.Option("--from")) {
            o.Paths.push_back(args.Value());
            o.Saved.push_back(true);
        } else if (ExcludeOption(args, o.Exclude)) {
        } else if (args.Option("--older-than")) {
            o.OlderThan = OlderThanOption(args.Value());
            o.OlderThanGiven = true;
        } else if (args.Option("--report")) {
            o.Output = args.Value();
        } else if (args.Option("--count")) {
            o.Count = CountOption(args.Value());
        } else if (args.Option("--show")) {
            const std::string show = args.Value();
            // "duplicates" is taken here before ShowOption sees the value.
            o.Mode = show == "duplicates" ? TRankMode::Duplicates : ShowOption(show);
        } else if (args.Option("--min-size")) {
            o.MinSize = MinSizeOption(args.Value());
        } else if (args.Option("--size")) {
            o.Size = SizeOption(args.Value());
        } else if (args.Option("--threads")) {
            o.Threads = ThreadsOption(args.Value(), TDiskThread::MaxHelperThreads);
            o.ThreadsGiven = true;
        } else if (args.Flag("--no-history")) {
            o.NoHistory = true;
        } else {
            args.Unknown();
        }
    }
    if (o.Output.empty())
        throw EUsage(Translate("CommandLine", "--report needs a file name"));
    if (o.Paths.empty())
        throw EUsage(Translate("CommandLine", "--report needs a PATH to scan"));
    // These checks run after the whole loop, so the order of options does not matter:
    // "--older-than 30 --show stale" passes.
    if (o.OlderThanGiven && o.Mode != TRankMode::Stale)
        throw EUsage(OlderThanWithoutStale());
    // -1 means "not given", so an explicit "--min-size 0" still counts and is refused outside
    // duplicates mode.
    if (o.MinSize >= 0 && o.Mode != TRankMode::Duplicates)
        throw EUsage(Translate("CommandLine", "--min-size goes with --duplicates or --show duplicates"));
    return o;
}

} // namespace

// Stops at the first "--", so a folder named "--report" given after it does not count; the 9-byte
// prefix match accepts "--report=FILE".
bool IsReportCommand(int argc, char **argv)
{
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        if (std::strcmp(argv[i], "--report") == 0 || std::strncmp(argv[i], "--report=", 9) == 0)
            return true;
    return false;
}

// Validates everything it can before anything is scanned. It then scans and prepares one page per
// PATH in turn, and exports once at the end.
int RunReportCommand(int argc, char **argv)
{
    TReportOptions options;
    try {
        options = ParseReportOptions(argc, argv);
        // Checked inside the try so that a bad extension gets the same usage message and hint as a
        // parse error; toLower accepts "out.PDF".
        const QString suffix = QFileInfo(ToQString(options.Output)).suffix().toLower();
        if (suffix != QLatin1String("pdf") && suffix != QLatin1String("rtf"))
            throw EUsage(FormatText(
                Translate("CommandLine", "the report file must end in .pdf or .rtf: %1"), { options.Output }));
    } catch (const EUsage &e) {
        return ReportUsage("vorlant", e, Translate("CommandLine", UsageHint).c_str());
    }
    const std::string &output = options.Output;
    // Taken again because the first suffix lives only in the try block.
    const QString suffix = QFileInfo(ToQString(output)).suffix().toLower();
    // The folders' names as bytes, as the file system has them: they need not be valid UTF-8.
    for (std::size_t i = 0; i < options.Paths.size(); ++i) {
        const std::string &path = options.Paths[i];
        std::error_code ec;
        // With the error_code overload an unreachable path gives false instead of throwing, and is
        // reported as "no such folder".
        if (!options.Saved[i] && !std::filesystem::is_directory(path, ec)) {
            std::fprintf(
                stderr, "vorlant: %s\n", FormatText(Translate("CommandLine", "%1: no such folder"), { path }).c_str());
            return ExitFailure;
        }
    }

    // From here on a Ctrl+C or a kill ends the command through its own returns, so that what it
    // made (the runtime folder) is removed; the chart's picture stays in memory.
    CatchInterrupts();
    TRuntimeFolder runtimeFolder;
    // Offscreen only when the user has not chosen a platform.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    TQtApplicationScope services;
    InstallTranslations(); // again, now that Qt's tr() has an application to serve

    // One page per PATH, each prepared from the same template right after its scan; with several
    // PATHs a summary page goes in front.
    TReport frxReport1;
    BuildDriveReport(frxReport1);
    // Each error from the report engine goes on its own line.
    frxReport1.SetOnShowErrors([](const QStringList &errors) {
        for (const QString &e : errors)
            std::fprintf(stderr, "vorlant: %s\n", e.toLocal8Bit().constData());
    });
    TUnreadableFolders unreadable;
    TCliHistory history(!options.NoHistory);
    TLeftOutFiles leftOut;
    // An explicit --min-size wins over the setting; the value is used only in duplicates mode.
    const std::int64_t minSize = options.MinSize >= 0 ? options.MinSize : MinSizeSetting();
    std::vector<TDriveSummary> summaries;
    std::uint64_t excludedFolders = 0, excludedFiles = 0;
    for (std::size_t i = 0; i < options.Paths.size(); ++i) {
        const std::string &path = options.Paths[i];
        const bool saved = options.Saved[i];
        // For a saved scan this is replaced by the scan's own root once it is read.
        std::string drive = saved ? path : AbsolutePath(path);
        // A fresh view per PATH. The paint and before-print handlers below hold it and `drive` by
        // reference, so they must be used up by PrepareReport within this pass.
        TChartform view;
        view.resize(ChartWidth, ChartHeight);
        // This reference is used only within this pass, before the next emplace_back can move the
        // vector.
        TDriveSummary &summary = summaries.emplace_back(TDriveSummary { drive, false, {}, {} });
        {
            // Taken before the scan and handed to history.Record.
            const std::int64_t started = std::time(nullptr);
            // The worker lives only in this block and is gone before the title is set and the page
            // is prepared.
            TDiskThread worker(drive, &view, options.Count, options.Mode, nullptr);
            worker.SetSizeKind(options.Size);
            worker.SetStaleRule(TStaleRule { options.OlderThan });
            worker.SetHelperThreads(options.Threads);
            worker.SetExclude(&options.Exclude);
            TScanInfo info;
            // An interrupt or failure returns here, so nothing is exported.
            if (const auto exit = RunScan(worker, path, saved, info, options.Mode, options.Size))
                return *exit;
            if (saved) {
                drive = summary.Drive = info.Root;
            } else if (!worker.Aborted()) {
                history.Record(worker, started);
            }
            if (options.Mode == TRankMode::Duplicates) {
                // The groups as the window's chart shows them, from the same search as --duplicates.
                // --threads 1 (or 0) forces one reader of files too, as for a spinning disk.
                const TDuplicateResult found = SearchScanDuplicates(
                    worker, minSize, options.ThreadsGiven ? std::max(options.Threads, 1) : 0, history.Store());
                // A search cancelled by the interrupt ends like an interrupted scan.
                if (found.Cancelled || InterruptSignal())
                    return ReportInterrupted();
                leftOut.Add(found);
                view.ShowCopyGroups(found.Groups, options.Count, worker.Share(),
                    FromQString(QCoreApplication::translate("TVorlantMainform", "No identical files of %1 or more")
                                    .arg(ToQString(FormatFileSize(minSize)))));
            }
            // Unreadable and excluded counts go into this page's footer. The totals are summed
            // over all PATHs for the closing lines.
            unreadable.Add(worker.Unreadable());
            SetDriveReportUnreadable(frxReport1, worker.UnreadableFolders());
            SetDriveReportExcluded(frxReport1, worker.ExcludedFolders(), worker.ExcludedFiles());
            excludedFolders += worker.ExcludedFolders();
            excludedFiles += worker.ExcludedFiles();
            summary.SpaceKnown = !saved && worker.VolumeKnown(); // a saved scan's drive is not this machine's
            summary.Space = worker.Volume();
            summary.Share = worker.Share();
        }
        // Set once the worker is gone; shows `drive`, which for a saved scan is its root.
        view.Chart1->SetTitle(FromQString(
            QCoreApplication::translate("TVorlantMainform", "Drive %1").arg(ToQString(DisplayName(drive)))));
        SetDriveReportShare(frxReport1, view.ShareText());
        const TChartPaint paint
            = [&view](QPainter &painter, const QRect &target) { view.Chart1->PaintTo(painter, target); };
        // The handlers are replaced on each pass, so each page sees its own drive and chart.
        frxReport1.SetOnBeforePrint([&](TReportObject *) {
            DriveReportBeforePrintInMemory(frxReport1, drive, paint, QSize(ChartWidth, ChartHeight));
        });
        frxReport1.SetOnGetValue(
            [&drive](const QString &name, QVariant &value) { DriveReportGetValue(name, value, drive); });
        // The argument is true only on the first pass; a failure ends the command without
        // exporting.
        if (!frxReport1.PrepareReport(summaries.size() == 1))
            return ExitFailure;
    }
    // With several PATHs the summary page is inserted at position 0, in front of the drive pages.
    if (summaries.size() > 1) {
        try {
            frxReport1.InsertPreparedPage(0, DriveSummaryPage(summaries));
        } catch (const std::exception &e) {
            std::fprintf(stderr, "vorlant: %s\n", e.what());
            return ExitFailure;
        }
    }
    // Checked again so that an interrupt during preparation writes no file.
    if (InterruptSignal())
        return ReportInterrupted();
    try {
        // Only .pdf or .rtf get this far, so anything else here is .rtf.
        if (suffix == QLatin1String("pdf"))
            frxReport1.ExportPdf(output);
        else
            frxReport1.ExportRtf(output);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "vorlant: %s\n", e.what());
        return ExitFailure;
    }
    // The closing lines come only after a successful export: unreadable folders, then files left
    // out, then exclusions.
    ReportUnreadable(unreadable);
    leftOut.Report();
    ReportExcluded(excludedFolders, excludedFiles);
    return ExitOk;
}
