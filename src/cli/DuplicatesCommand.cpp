// SPDX-License-Identifier: GPL-3.0-or-later
#include "DuplicatesCommand.h"

#include "Options.h"
#include "Progress.h"
#include "dupes/Duplicates.h"
#include "platform/os/Console.h"
#include "platform/os/DisplayText.h"
#include "platform/os/IniFile.h"
#include "platform/os/Paths.h"
#include "platform/os/Translate.h"
#include "scan/diskthreadun.h"
#include "scanfile/ScanFile.h"
#ifdef VORLANT_HAS_HISTORY
#include "HistoryCommand.h"
#endif

#include <cstdio>
#include <ctime>
#include <memory>

namespace {

// One PATH's result.
struct TDupBlock
{
    // The scanned folder as an absolute path. For a saved scan it starts as the operand and
    // RunDuplicates then replaces it with the scan's recorded root (info.Root).
    std::string Drive;
    TDuplicateResult Result;
    TShare Share; // Shown: the groups, ShownBytes: the space they waste
};

// Builds the whole output for all blocks as one string in `format`. Each block is limited to count
// + 1 groups, taken from the front of Result.Groups. A negative count counts as 0, so one group is
// shown when any exist. Example: count 20 with 35 groups prints 21; count -3 prints 1.
std::string Render(const std::vector<TDupBlock> &blocks, TFormat format, int count)
{
    const bool several = blocks.size() > 1;
    const auto shown = [count](const TDupBlock &block) {
        // The std::max keeps a negative count from turning into a huge size_t before the + 1 is
        // added.
        return std::min(block.Result.Groups.size(), static_cast<std::size_t>(std::max(count, 0)) + 1);
    };
    std::string out;
    switch (format) {
    case TFormat::Text:
        for (const TDupBlock &block : blocks) {
            if (several)
                out += (out.empty() ? "" : "\n") + DisplayName(block.Drive) + "\n";
            for (std::size_t g = 0; g < shown(block); ++g) {
                const TDuplicateGroup &group = block.Result.Groups[g];
                out += std::to_string(g + 1) + "\t" + DuplicateLegend(group) + "\n";
                for (const TDuplicateCopy &copy : group.Copies)
                    out += "\t" + DisplayName(copy.Path) + "\n";
            }
            // The share line uses block.Share, which RunDuplicates fills from every group found,
            // not only the count + 1 printed here.
            out += DuplicateShareLine(block.Share) + "\n";
        }
        break;
    case TFormat::Csv:
        // CSV rows end in CRLF. The drive column comes first only when there are several blocks.
        out += several ? "drive,group,wasted,size,copies,path\r\n" : "group,wasted,size,copies,path\r\n";
        for (const TDupBlock &block : blocks)
            for (std::size_t g = 0; g < shown(block); ++g) {
                const TDuplicateGroup &group = block.Result.Groups[g];
                // These fields are built once per group and repeated on each copy's row, so all
                // rows of a group carry the same rank, wasted, size and copies values.
                const std::string fields = std::to_string(g + 1) + "," + std::to_string(group.Wasted()) + ","
                    + std::to_string(group.Size) + "," + std::to_string(group.Copies.size()) + ",";
                for (const TDuplicateCopy &copy : group.Copies)
                    out += (several ? CsvField(block.Drive) + "," : std::string()) + fields + CsvField(copy.Path)
                        + "\r\n";
            }
        break;
    case TFormat::Json: {
        // The writer gets `out` and the block count. Per block the calls go Indent, the object's
        // head, Row before each row, then EndBlock; End is called once after the last block.
        TJsonBlocks json(out, blocks.size());
        for (const TDupBlock &block : blocks) {
            out += json.Indent();
            out += "{";
            if (several)
                out += "\"drive\": " + JsonString(block.Drive) + ", ";
            out += "\"groups\": " + std::to_string(block.Share.Shown) + ", \"wasted\": "
                + std::to_string(block.Share.ShownBytes) + ", \"total\": " + std::to_string(block.Share.Total)
                + ", \"in_use\": " + (block.Share.InUse < 0 ? std::string("null") : std::to_string(block.Share.InUse))
                + ", \"files\": " + std::to_string(block.Share.Files) + ", \"rows\": [";
            for (std::size_t g = 0; g < shown(block); ++g) {
                const TDuplicateGroup &group = block.Result.Groups[g];
                json.Row();
                out += "{\"group\": " + std::to_string(g + 1) + ", \"wasted\": " + std::to_string(group.Wasted())
                    + ", \"size\": " + std::to_string(group.Size)
                    + ", \"copies\": " + std::to_string(group.Copies.size()) + ", \"paths\": [";
                // A comma goes before every path except the first, so the list has no trailing
                // comma.
                for (std::size_t c = 0; c < group.Copies.size(); ++c)
                    out += (c == 0 ? "" : ", ") + JsonString(group.Copies[c].Path);
                out += "]}";
            }
            json.EndBlock();
        }
        json.End();
        break;
    }
    }
    return out;
}

} // namespace

// Sums both counts. FirstUnreadable is overwritten only while the running Unreadable total is
// still zero, so it ends up holding the message from the first result that reported any unreadable
// file.
void TLeftOutFiles::Add(const TDuplicateResult &result)
{
    Changed += result.Changed;
    if (Unreadable == 0)
        FirstUnreadable = result.FirstUnreadable;
    Unreadable += result.Unreadable;
}

void TLeftOutFiles::Report() const
{
    // Exactly one changed file gets the singular message; zero changed files prints nothing.
    if (Changed == 1)
        std::fprintf(stderr, "vorlant: %s\n",
            Translate("CommandLine", "1 file changed since the scan and was left out of the comparison").c_str());
    else if (Changed > 1)
        std::fprintf(stderr, "vorlant: %s\n",
            FormatText(Translate("CommandLine", "%1 files changed since the scan and were left out of the comparison"),
                { FormatCount(static_cast<std::int64_t>(Changed)) })
                .c_str());
    // The changed-files line above is printed whether or not any file was unreadable.
    if (Unreadable == 0)
        return;
    const std::string where = DisplayName(FirstUnreadable);
    const std::string message = Unreadable == 1
        ? FormatText(Translate("CommandLine", "1 file could not be read: %1"), { where })
        : FormatText(Translate("CommandLine", "%1 files could not be read: first %2"),
            { FormatCount(static_cast<std::int64_t>(Unreadable)), where });
    std::fprintf(stderr, "vorlant: %s\n", message.c_str());
}

// `store` is unused in builds without history, hence [[maybe_unused]].
TDuplicateResult SearchScanDuplicates(
    const TDiskThread &worker, std::int64_t minSize, int readers, [[maybe_unused]] THistoryStore *store)
{
    TDuplicateOptions options;
    options.MinSize = minSize;
    options.Readers = readers;
    // The search polls this; after CatchInterrupts, Ctrl+C makes InterruptSignal nonzero and the
    // search ends with Cancelled.
    options.Stopped = [] { return InterruptSignal() != 0; };
    TProgress progress;
    // `progress` is captured by reference. That is sound because the search finishes inside this
    // function, before `progress` goes away.
    options.OnProgress = [&progress](std::uint64_t done, std::uint64_t total) {
        progress.ShowLine(DuplicateProgressText(done, total));
    };
#ifdef VORLANT_HAS_HISTORY
    // The cache is owned here because options.Cache holds only a raw pointer. It must stay alive
    // until FindDuplicates returns.
    std::unique_ptr<THistoryHashCache> cache;
    if (store) {
        cache = std::make_unique<THistoryHashCache>(*store);
        options.Cache = cache.get();
    }
#endif
    TDuplicateResult result = FindDuplicates(worker.List(), options);
    // The progress line is cleared before any error message and before the caller prints, so the
    // two never share a terminal line.
    progress.Clear();
#ifdef VORLANT_HAS_HISTORY
    // A failed cache is only reported. The search result is still returned and used.
    if (cache && !cache->Error().empty())
        std::fprintf(stderr, "vorlant: %s\n", cache->Error().c_str());
#endif
    return result;
}

// An empty, missing or unparsable INI entry falls back to DefaultDuplicateMinSize. The ternary
// ignores whatever a failed parse may have left in `bytes`.
std::int64_t MinSizeSetting()
{
    std::int64_t bytes = DefaultDuplicateMinSize;
    const std::string text = TIniFile(ProgramIniFile()).ReadString("Options", "MinSize", "");
    return ParseSizeText(text, bytes) ? bytes : DefaultDuplicateMinSize;
}

// CatchInterrupts runs first so Ctrl+C is seen during every scan and search that follows.
int RunDuplicates(const TDuplicatesRequest &request)
{
    CatchInterrupts();
    if (!CheckOperands(request.Paths, request.Saved))
        return ExitFailure;
    std::vector<TDupBlock> blocks;
    TUnreadableFolders unreadable;
    std::uint64_t excludedFolders = 0, excludedFiles = 0;
    TLeftOutFiles leftOut;
#ifdef VORLANT_HAS_HISTORY
    TCliHistory history(request.History);
#endif
    for (std::size_t i = 0; i < request.Paths.size(); ++i) {
        const std::string &path = request.Paths[i];
        // The reference is used only inside this iteration, so a later emplace_back that
        // reallocates `blocks` cannot leave it dangling.
        TDupBlock &block = blocks.emplace_back();
        block.Drive = request.Saved[i] ? path : AbsolutePath(path);
        [[maybe_unused]] const std::int64_t started = std::time(nullptr);
        // The worker's own fill shows one file: only the list and the share's whole are wanted.
        TBarRows rows;
        TDiskThread worker(block.Drive, &rows, 0, TRankMode::Greatest, nullptr);
        worker.SetSizeKind(request.Size);
        worker.SetHelperThreads(request.Threads);
        worker.SetExclude(request.Exclude);
        TScanInfo info;
        // A value from RunScan means the scan failed or was stopped. The command returns at once,
        // and no block, including earlier finished ones, is printed.
        if (const auto exit = RunScan(worker, path, request.Saved[i], info, TRankMode::Duplicates, request.Size))
            return *exit;
        if (request.Saved[i])
            block.Drive = info.Root;
        unreadable.Add(worker.Unreadable());
        excludedFolders += worker.ExcludedFolders();
        excludedFiles += worker.ExcludedFiles();

        THistoryStore *store = nullptr;
#ifdef VORLANT_HAS_HISTORY
        if (!request.Saved[i]) // a saved scan is another time's: not this one's history
            history.Record(worker, started);
        store = history.Store();
#endif
        block.Result = SearchScanDuplicates(worker, request.MinSize, request.Readers, store);
        // On interrupt, all blocks gathered so far are dropped and nothing is written to standard
        // output.
        if (block.Result.Cancelled || InterruptSignal())
            return ReportInterrupted();
        block.Share = worker.Share();
        // Shown and ShownBytes cover all groups found, not just the printed ones. The JSON
        // "groups" and "wasted" fields and the share line therefore describe the whole search.
        block.Share.Shown = static_cast<int>(block.Result.Groups.size());
        block.Share.ShownBytes = block.Result.Wasted;
        leftOut.Add(block.Result);
    }
    // Output is written once, after every PATH has finished. The standard-error summaries follow
    // it.
    const int code = WriteOutput(Render(blocks, request.Format, request.Count), "list");
    ReportUnreadable(unreadable);
    leftOut.Report();
    ReportExcluded(excludedFolders, excludedFiles);
    return code;
}
