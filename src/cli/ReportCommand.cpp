// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReportCommand.h"

#include <QFileInfo>
#include <QPainter>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "chartview/Chartformun.h"
#include "cli/Options.h"
#include "cli/Progress.h"
#include "platform/forms/Application.h"
#include "platform/os/Console.h"
#include "platform/os/DisplayText.h"
#include "platform/os/Paths.h"
#include "platform/os/UserFolders.h"
#include "report/DriveReport.h"
#include "scan/diskthreadun.h"
#include "scan/filefunction.h"
#include "scanfile/ScanFileReader.h"
#include "toolkit/QtApplication.h"
#include "toolkit/ReportEngine.h"

namespace {

/// The chart's size for a report made without a window: the picture frame's proportions.
constexpr int ChartWidth = 1108;
constexpr int ChartHeight = 668;

const char *const UsageHint = "usage: vorlant --report FILE.pdf|FILE.rtf [--count N] [--show greatest|oldest|newest]\n"
                              "                [--size length|disk] [--exclude PATTERN]... PATH|--from SCAN\n";

struct TReportOptions
{
    std::string Output, Path;
    int Count = 20;
    TRankMode Mode = TRankMode::Greatest;
    TSizeKind Size = TSizeKind::Length;
    bool Saved = false; ///< Path is a saved scan (--from)
    TExcludeRules Exclude;
};

TReportOptions ParseReportOptions(int argc, char **argv)
{
    TReportOptions o;
    bool havePath = false;
    TOptionReader args(argc, argv);
    while (args.Next()) {
        if (!args.IsOption()) {
            if (havePath)
                throw EUsage("--report takes one PATH");
            o.Path = args.Argument();
            havePath = true;
        } else if (args.Option("--from")) {
            if (havePath)
                throw EUsage("--report takes one PATH");
            o.Path = args.Value();
            o.Saved = havePath = true;
        } else if (ExcludeOption(args, o.Exclude)) {
        } else if (args.Option("--report")) {
            o.Output = args.Value();
        } else if (args.Option("--count")) {
            o.Count = CountOption(args.Value());
        } else if (args.Option("--show")) {
            o.Mode = ShowOption(args.Value());
        } else if (args.Option("--size")) {
            o.Size = SizeOption(args.Value());
        } else {
            args.Unknown();
        }
    }
    if (o.Output.empty())
        throw EUsage("--report needs a file name");
    if (!havePath)
        throw EUsage("--report needs a PATH to scan");
    return o;
}

} // namespace

bool IsReportCommand(int argc, char **argv)
{
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        if (std::strcmp(argv[i], "--report") == 0 || std::strncmp(argv[i], "--report=", 9) == 0)
            return true;
    return false;
}

int RunReportCommand(int argc, char **argv)
{
    TReportOptions options;
    try {
        options = ParseReportOptions(argc, argv);
        const QString suffix = QFileInfo(ToQString(options.Output)).suffix().toLower();
        if (suffix != QLatin1String("pdf") && suffix != QLatin1String("rtf"))
            throw EUsage("the report file must end in .pdf or .rtf: " + options.Output);
    } catch (const EUsage &e) {
        return ReportUsage("vorlant", e, UsageHint);
    }
    const std::string &output = options.Output, &path = options.Path;
    const QString suffix = QFileInfo(ToQString(output)).suffix().toLower();
    // The folder's name as bytes, as the file system has it: it need not be valid UTF-8.
    std::error_code ec;
    if (!options.Saved && !std::filesystem::is_directory(path, ec)) {
        std::fprintf(stderr, "vorlant: %s: no such folder\n", path.c_str());
        return ExitFailure;
    }

    // From here on a Ctrl+C or a kill ends the command through its own returns, so that what it
    // made (the runtime folder) is removed; the chart's picture stays in memory.
    CatchInterrupts();
    TRuntimeFolder runtimeFolder;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    TQtApplicationScope services;

    std::string drive = options.Saved ? path : AbsolutePath(path);
    TChartform view;
    view.resize(ChartWidth, ChartHeight);
    TUnreadableFolders unreadable;
    std::uint64_t excludedFolders = 0, excludedFiles = 0;
    {
        TDiskThread worker(drive, &view, options.Count, options.Mode, nullptr);
        worker.SetSizeKind(options.Size);
        worker.SetExclude(&options.Exclude);
        TScanInfo info;
        if (options.Saved)
            worker.SetSource([&path, &info](TFilesList &list, TWalkControl &control) {
                ReadScanFile(OpenScanFile(path), list, info, control);
            });
        ScanWithProgress(worker, [] { return InterruptSignal() != 0; });
        if (!InterruptSignal() && !worker.ErrorMessage().empty()) {
            std::fprintf(stderr, "vorlant: %s: %s\n", path.c_str(), worker.ErrorMessage().c_str());
            return ExitFailure;
        }
        if (options.Saved && !InterruptSignal()) {
            if (const std::string refusal = SavedScanRefusal(info, options.Mode, options.Size); !refusal.empty()) {
                std::fprintf(stderr, "vorlant: %s: %s\n", path.c_str(), refusal.c_str());
                return ExitFailure;
            }
            drive = info.Root;
        }
        unreadable = worker.Unreadable();
        excludedFolders = worker.ExcludedFolders();
        excludedFiles = worker.ExcludedFiles();
    }
    if (InterruptSignal())
        return ReportInterrupted();
    view.Chart1->SetTitle("Drive " + DisplayName(drive));

    TReport frxReport1;
    BuildDriveReport(frxReport1);
    SetDriveReportUnreadable(frxReport1, unreadable.Count);
    SetDriveReportExcluded(frxReport1, excludedFolders, excludedFiles);
    const TChartPaint paint
        = [&view](QPainter &painter, const QRect &target) { view.Chart1->PaintTo(painter, target); };
    frxReport1.SetOnBeforePrint([&](TReportObject *) {
        DriveReportBeforePrintInMemory(frxReport1, drive, paint, QSize(ChartWidth, ChartHeight));
    });
    frxReport1.SetOnGetValue([&](const QString &name, QVariant &value) { DriveReportGetValue(name, value, drive); });
    frxReport1.SetOnShowErrors([](const QStringList &errors) {
        for (const QString &e : errors)
            std::fprintf(stderr, "vorlant: %s\n", e.toLocal8Bit().constData());
    });
    if (!frxReport1.PrepareReport())
        return ExitFailure;
    if (InterruptSignal())
        return ReportInterrupted();
    try {
        if (suffix == QLatin1String("pdf"))
            frxReport1.ExportPdf(output);
        else
            frxReport1.ExportRtf(output);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "vorlant: %s\n", e.what());
        return ExitFailure;
    }
    ReportUnreadable(unreadable);
    ReportExcluded(excludedFolders, excludedFiles);
    return ExitOk;
}
