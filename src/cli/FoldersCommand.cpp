// SPDX-License-Identifier: GPL-3.0-or-later
#include "FoldersCommand.h"

#include "Options.h"
#include "Progress.h"
#include "platform/os/Console.h"
#include "platform/os/DisplayText.h"
#include "platform/os/Paths.h"
#include "platform/os/Translate.h"
#include "scan/FolderTree.h"
#include "scan/diskthreadun.h"
#include "scan/filefunction.h"
#include "scanfile/ScanFile.h"
#ifdef VORLANT_HAS_HISTORY
#include "HistoryCommand.h"
#endif

#include <cstdio>
#include <ctime>
#include <memory>

namespace {

// One row of a block: a folder's path or a type, and its figures.
struct TRow
{
    std::string Name;
    std::int64_t Size;
    std::uint64_t Files;
};

struct TBlock
{
    std::string Drive;
    // The recursive size (of the chosen kind) and file count of the tree's root, which is PATH
    // itself.
    std::int64_t Total = 0;
    std::uint64_t Files = 0;
    std::vector<TRow> Rows;
};

// Only exactly one file takes the singular form; zero prints as "0 files".
std::string FilesText(std::uint64_t files)
{
    return files == 1
        ? Translate("CommandLine", "1 file")
        : FormatText(Translate("CommandLine", "%1 files"), { FormatCount(static_cast<std::int64_t>(files)) });
}

// `key` names the last column: "type" or "path" in the CSV header and in each JSON row.
std::string Render(const std::vector<TBlock> &blocks, const TFoldersRequest &r)
{
    const bool several = blocks.size() > 1;
    const char *key = r.Types ? "type" : "path";
    std::string out;
    switch (r.Format) {
    case TFormat::Text:
        for (const TBlock &block : blocks) {
            if (several)
                out += (out.empty() ? "" : "\n") + DisplayName(block.Drive) + "\n";
            // The rank starts again at 1 in each block.
            int rank = 0;
            for (const TRow &row : block.Rows) {
                out += std::to_string(++rank) + "\t" + FormatFileSize(row.Size) + "\t" + FilesText(row.Files) + "\t";
                if (!r.Types)
                    out += DisplayName(row.Name);
                else
                    out += row.Name.empty() ? Translate("CommandLine", "(no extension)") : DisplayName(row.Name);
                out += "\n";
            }
        }
        break;
    case TFormat::Csv:
        out += std::string(several ? "drive," : "") + "rank,size,files," + key + "\r\n";
        for (const TBlock &block : blocks) {
            int rank = 0;
            for (const TRow &row : block.Rows)
                out += (several ? CsvField(block.Drive) + "," : std::string()) + std::to_string(++rank) + ","
                    + std::to_string(row.Size) + "," + std::to_string(row.Files) + "," + CsvField(row.Name) + "\r\n";
        }
        break;
    case TFormat::Json: {
        TJsonBlocks json(out, blocks.size());
        for (const TBlock &block : blocks) {
            out += json.Indent();
            // Every JSON object carries "drive", even when there is only one PATH.
            out += "{\"drive\": " + JsonString(block.Drive) + ", \"total\": " + std::to_string(block.Total)
                + ", \"files\": " + std::to_string(block.Files) + ", \"rows\": [";
            int rank = 0;
            for (const TRow &row : block.Rows) {
                json.Row();
                out += "{\"rank\": " + std::to_string(++rank) + ", \"size\": " + std::to_string(row.Size)
                    + ", \"files\": " + std::to_string(row.Files) + ", \"" + key + "\": " + JsonString(row.Name) + "}";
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

// All folder operands are checked before any scan, so a bad later PATH fails before time is spent
// on the earlier ones. Saved scans are skipped here; RunScan reads them.
int RunFolders(const TFoldersRequest &r)
{
    for (std::size_t i = 0; i < r.Paths.size(); ++i)
        if (std::string problem = r.Saved[i] ? std::string() : CheckPath(r.Paths[i]); !problem.empty()) {
            std::fprintf(stderr, "vorlant: %s\n", problem.c_str());
            return ExitFailure;
        }
    std::vector<TBlock> blocks;
    TUnreadableFolders unreadable;
#ifdef VORLANT_HAS_HISTORY
    TCliHistory history(r.Record);
#endif
    std::uint64_t excludedFolders = 0, excludedFiles = 0;
    for (std::size_t i = 0; i < r.Paths.size(); ++i) {
        const std::string &path = r.Paths[i];
        TBlock &block = blocks.emplace_back();
        block.Drive = r.Saved[i] ? path : AbsolutePath(path);
        [[maybe_unused]] const std::int64_t started = std::time(nullptr);
        TBarRows bars; // the worker's one bar is not printed: the folder tree is
        TDiskThread worker(block.Drive, &bars, 0, TRankMode::Greatest, nullptr);
        worker.SetSizeKind(r.Size);
        worker.SetHelperThreads(r.Threads);
        worker.SetExclude(r.Exclude);
        TScanInfo info;
        if (const auto exit = RunScan(worker, path, r.Saved[i], info, TRankMode::Greatest, r.Size))
            return *exit;
        if (r.Saved[i])
            block.Drive = info.Root;
        const TFolderTree &tree = worker.Folders();
        // Folder index 0 is the tree's root, so Total and Files describe PATH as a whole.
        block.Total = tree.Size(0, r.Size);
        block.Files = tree.Files(0);
        if (r.Types) {
            std::vector<TTypeTotal> types = tree.TypeTotals(0, r.Size);
            // A negative Count keeps every type. Otherwise the list is cut to Count + 1 entries:
            // Count 20 with 30 types leaves 21.
            if (r.Count >= 0 && types.size() > static_cast<std::size_t>(r.Count) + 1)
                types.resize(static_cast<std::size_t>(r.Count) + 1);
            for (TTypeTotal &t : types)
                block.Rows.push_back(TRow { std::move(t.Type), t.SizeOf(r.Size), t.Files });
        } else {
            // Largest applies Count and Depth itself, so no trimming is needed here.
            for (TFolderIndex f : tree.Largest(r.Size, r.Count, r.Depth))
                block.Rows.push_back(TRow { tree.Path(f), tree.Size(f, r.Size), tree.Files(f) });
        }
        unreadable.Add(worker.Unreadable());
#ifdef VORLANT_HAS_HISTORY
        if (!r.Saved[i]) // a saved scan is another time's: not this machine's history
            history.Record(worker, started);
#endif
        excludedFolders += worker.ExcludedFolders();
        excludedFiles += worker.ExcludedFiles();
    }
    // The second argument is "types" or "folders", matching the request.
    const int code = WriteOutput(Render(blocks, r), r.Types ? "types" : "folders");
    ReportUnreadable(unreadable);
    ReportExcluded(excludedFolders, excludedFiles);
    return code;
}
