// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include "Options.h"
#include "Progress.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Console.h"
#include "platform/os/DateTimeText.h"
#include "platform/os/DisplayText.h"
#include "platform/os/Drives.h"
#include "platform/os/HostName.h"
#include "platform/os/Paths.h"
#include "scan/diskthreadun.h"
#include "scan/filefunction.h"
#include "scanfile/ScanFileReader.h"
#include "scanfile/ScanFileWriter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#ifndef VORLANT_VERSION
#define VORLANT_VERSION "0"
#endif

namespace {

// Ends an export that Ctrl+C or a kill stopped, before its file is put in place.
class EInterrupted : public std::exception
{
};

const char *const Usage
    = "Usage: vorlant                 open the window\n"
      "       vorlant PATH...         open the window, offering these folders instead of the drives\n"
      "       vorlant --drives        print the drives the window offers, one per line\n"
      "       vorlant --list [--count N] [--show greatest|oldest|newest] [--size length|disk]\n"
      "               [--format text|csv|json] PATH...\n"
      "                               scan each PATH (a drive or any folder; the walk stays on its file\n"
      "                               system) and print the N + 1 files the chart shows, in chart order\n"
      "       vorlant --report FILE.pdf|FILE.rtf [--count N] [--show greatest|oldest|newest]\n"
      "               [--size length|disk] PATH\n"
      "                               scan PATH and write the one-page drive report to FILE\n"
      "       vorlant --export FILE|- [EXCLUDES] PATH\n"
      "                               scan PATH and save the whole scan to FILE (- for standard\n"
      "                               output) in the common JSON export format, version 1.2\n"
      "       vorlant --help | --version\n"
      "\n"
      "  --count N       N, the files count (default 20): N + 1 files are shown\n"
      "  --show MODE     greatest (largest first, the default), oldest or newest\n"
      "  --size KIND     the size that ranks greatest and prints: length (the file's length, the\n"
      "                  default) or disk (the space it occupies on disk: a sparse or compressed file\n"
      "                  counts what it occupies)\n"
      "  --format FMT    text (rank, size or date, path, and \"(+N links)\" for a file with N other\n"
      "                  names), csv (rank,size,mtime,path,links; RFC 4180; size in bytes, of the\n"
      "                  --size kind; mtime in Unix seconds; links: the file's number of names) or\n"
      "                  json (an array of objects with those keys); with several PATHs csv and json\n"
      "                  carry the drive as well. A file with several names is listed once.\n"
      "  --from FILE     read a saved scan (JSON export format; - for standard input) in place\n"
      "                  of a PATH; repeatable. A scan without dates cannot rank oldest or newest\n"
      "                  (its csv mtime is empty, its json mtime null); one without sizes on disk\n"
      "                  cannot rank by --size disk\n"
      "\n"
      "EXCLUDES, on every command that scans:\n"
      "  --exclude PATTERN    leave out what PATTERN matches (repeatable)\n"
      "  --exclude-from FILE  the patterns of FILE, one per line; lines starting with # are skipped\n"
      "  --exclude-caches     leave out folders holding a valid CACHEDIR.TAG\n"
      "  A pattern without / matches a file or folder name at any depth; one that starts with / or\n"
      "  holds a / inside matches the path relative to the scanned folder; a trailing / matches\n"
      "  folders only. *, ? and [...] never match a /, ** does. An excluded folder is not entered;\n"
      "  how much was left out is said on standard error at the end.\n"
      "\n"
      "Progress goes to standard error when it is a terminal; Ctrl+C stops the scan. Folders that\n"
      "could not be read are counted on standard error at the end.\n"
      "Exit codes: 0 success, 1 failure, 2 bad usage, 130 interrupted (143 when killed).\n";

enum class TFormat { Text, Csv, Json };

struct TOptions
{
    bool Drives = false, List = false, Help = false, Version = false;
    int Count = 20;
    TRankMode Mode = TRankMode::Greatest;
    TSizeKind Size = TSizeKind::Length;
    TFormat Format = TFormat::Text;
    bool CountGiven = false, ShowGiven = false, SizeGiven = false, FormatGiven = false;
    std::vector<std::string> Paths;
    std::vector<bool> Saved; ///< per entry of Paths: a saved scan (--from), not a folder
    std::string Export; ///< --export: the file to write, or empty
    TExcludeRules Exclude;
};

TOptions ParseOptions(int argc, char **argv)
{
    TOptions o;
    TOptionReader args(argc, argv);
    while (args.Next()) {
        if (!args.IsOption()) {
            o.Paths.push_back(args.Argument());
            o.Saved.push_back(false);
        } else if (args.Option("--from")) {
            o.Paths.push_back(args.Value());
            o.Saved.push_back(true);
        } else if (args.Option("--export")) {
            o.Export = args.Value();
            if (o.Export.empty())
                throw EUsage("--export needs a file name (or - for standard output)");
        } else if (ExcludeOption(args, o.Exclude)) {
        } else if (args.Flag("--drives")) {
            o.Drives = true;
        } else if (args.Flag("--list")) {
            o.List = true;
        } else if (args.Flag("--help", "-h")) {
            o.Help = true;
        } else if (args.Flag("--version")) {
            o.Version = true;
        } else if (args.Option("--count")) {
            o.Count = CountOption(args.Value());
            o.CountGiven = true;
        } else if (args.Option("--show")) {
            o.Mode = ShowOption(args.Value());
            o.ShowGiven = true;
        } else if (args.Option("--size")) {
            o.Size = SizeOption(args.Value());
            o.SizeGiven = true;
        } else if (args.Option("--format")) {
            const std::string format = args.Value();
            if (format == "text")
                o.Format = TFormat::Text;
            else if (format == "csv")
                o.Format = TFormat::Csv;
            else if (format == "json")
                o.Format = TFormat::Json;
            else
                throw EUsage("--format takes text, csv or json, not '" + format + "'");
            o.FormatGiven = true;
        } else {
            args.Unknown();
        }
    }
    if (o.Help || o.Version)
        return o;
    const bool exporting = !o.Export.empty();
    if (o.Drives + o.List + exporting != 1)
        throw EUsage(o.Drives + o.List + exporting > 1 ? "--drives, --list and --export cannot be combined"
                                                       : "say what to do: --list, --export or --drives");
    if (o.Drives && (o.CountGiven || o.ShowGiven || o.SizeGiven || o.FormatGiven || !o.Paths.empty()))
        throw EUsage("--drives takes no further options or paths");
    if (exporting && (o.CountGiven || o.ShowGiven || o.SizeGiven || o.FormatGiven))
        throw EUsage("--export writes the whole scan: it takes no --count, --show, --size or --format");
    if (exporting && (o.Paths.size() != 1 || o.Saved[0]))
        throw EUsage("--export takes one PATH to scan");
    if (o.List && o.Paths.empty())
        throw EUsage("--list needs at least one PATH");
    return o;
}

// --- Output ------------------------------------------------------------------------------------

// RFC 4180: a field with a comma, quote or line break is quoted, quotes doubled. Bytes as they are.
std::string CsvField(const std::string &s)
{
    if (s.find_first_of(",\"\r\n") == std::string::npos)
        return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

// A JSON string. Bytes that are not UTF-8 become the escapes \udc80 .. \udcff (one per byte), so
// the file name's bytes can be told back exactly.
std::string JsonString(const std::string &s)
{
    std::string out = "\"";
    char hex[8];
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t n = Utf8Length(s, i);
        if (n == 0) {
            std::snprintf(hex, sizeof hex, "\\udc%02x", c);
            out += hex;
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20) {
            std::snprintf(hex, sizeof hex, "\\u%04x", c);
            out += hex;
        } else {
            out.append(s, i, n);
            i += n;
            continue;
        }
        ++i;
    }
    return out + "\"";
}

// One PATH's listing: the bars its worker showed, in chart order (rank = position + 1).
struct TBlock
{
    std::string Drive;
    TBarRows Bars;
    bool NoDates = false; ///< a saved scan without last-write times: its mtime is left empty
};

std::string Render(const std::vector<TBlock> &blocks, TFormat format, TRankMode mode, TSizeKind kind)
{
    const auto sizeOf = [kind](const TBarRow &row) { return kind == TSizeKind::OnDisk ? row.DiskSize : row.Size; };
    const bool several = blocks.size() > 1;
    std::string out;
    switch (format) {
    case TFormat::Text:
        for (const auto &block : blocks) {
            if (several)
                out += (out.empty() ? "" : "\n") + DisplayName(block.Drive) + "\n";
            int rank = 0;
            // The legend's texts: its size or date (the bar's value), and its path.
            for (const TBarRow &row : block.Bars.Rows()) {
                const std::string head
                    = ShowsDateTimes(mode) ? FormatDateTimeC(row.Value) : FormatFileSize(sizeOf(row));
                out += std::to_string(++rank) + "\t" + head + "\t" + DisplayName(row.Label) + OtherNamesNote(row.Links)
                    + "\n";
            }
        }
        break;
    case TFormat::Csv:
        out += several ? "drive,rank,size,mtime,path,links\r\n" : "rank,size,mtime,path,links\r\n";
        for (const auto &block : blocks) {
            int rank = 0;
            for (const TBarRow &row : block.Bars.Rows()) {
                if (several)
                    out += CsvField(block.Drive) + ",";
                out += std::to_string(++rank) + "," + std::to_string(sizeOf(row)) + ","
                    + (block.NoDates ? std::string() : std::to_string(row.MTime)) + "," + CsvField(row.Label) + ","
                    + std::to_string(row.Links) + "\r\n";
            }
        }
        break;
    case TFormat::Json: {
        out += "[";
        bool first = true;
        for (const auto &block : blocks) {
            int rank = 0;
            for (const TBarRow &row : block.Bars.Rows()) {
                out += first ? "\n  {" : ",\n  {";
                first = false;
                if (several)
                    out += "\"drive\": " + JsonString(block.Drive) + ", ";
                out += "\"rank\": " + std::to_string(++rank) + ", \"size\": " + std::to_string(sizeOf(row))
                    + ", \"mtime\": " + (block.NoDates ? std::string("null") : std::to_string(row.MTime))
                    + ", \"path\": " + JsonString(row.Label) + ", \"links\": " + std::to_string(row.Links) + "}";
            }
        }
        out += first ? "]\n" : "\n]\n";
        break;
    }
    }
    return out;
}

// --- Scanning ----------------------------------------------------------------------------------

// Checks every path before anything is scanned; an empty result means all are usable folders.
std::string CheckPath(const std::string &path)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status))
        return path + ": " + (ec ? ec.message() : std::string("No such file or directory"));
    if (!std::filesystem::is_directory(status))
        return path + ": not a folder";
    std::filesystem::directory_iterator probe(path, ec);
    if (ec)
        return path + ": " + ec.message();
    return {};
}

// Writes `text` to standard output. A failure (a full disk) is reported, naming `what`, and fails
// the command: output that was cut short must not pass for a result.
int WriteOutput(const std::string &text, const char *what)
{
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "vorlant: cannot write the %s: %s\n", what, std::strerror(errno));
        return ExitFailure;
    }
    return ExitOk;
}

int RunList(const TOptions &o)
{
    CatchInterrupts();
    for (std::size_t i = 0; i < o.Paths.size(); ++i)
        if (std::string problem = o.Saved[i] ? std::string() : CheckPath(o.Paths[i]); !problem.empty()) {
            std::fprintf(stderr, "vorlant: %s\n", problem.c_str());
            return ExitFailure;
        }
    std::vector<TBlock> blocks;
    TUnreadableFolders unreadable;
    std::uint64_t excludedFolders = 0, excludedFiles = 0;
    for (std::size_t i = 0; i < o.Paths.size(); ++i) {
        const std::string &path = o.Paths[i];
        TBlock &block = blocks.emplace_back(TBlock { o.Saved[i] ? path : AbsolutePath(path), {} });
        TDiskThread worker(block.Drive, &block.Bars, o.Count, o.Mode, nullptr);
        worker.SetSizeKind(o.Size);
        worker.SetExclude(&o.Exclude);
        TScanInfo info;
        if (o.Saved[i])
            worker.SetSource([&path, &info](TFilesList &list, TWalkControl &control) {
                ReadScanFile(OpenScanFile(path), list, info, control);
            });
        ScanWithProgress(worker, [] { return InterruptSignal() != 0; });
        if (InterruptSignal())
            return ReportInterrupted();
        if (!worker.ErrorMessage().empty()) {
            std::fprintf(stderr, "vorlant: %s: %s\n", path.c_str(), worker.ErrorMessage().c_str());
            return ExitFailure;
        }
        if (o.Saved[i]) {
            if (const std::string refusal = SavedScanRefusal(info, o.Mode, o.Size); !refusal.empty()) {
                std::fprintf(stderr, "vorlant: %s: %s\n", path.c_str(), refusal.c_str());
                return ExitFailure;
            }
            block.Drive = info.Root;
            block.NoDates = !info.HasDates;
        }
        unreadable.Add(worker.Unreadable());
        excludedFolders += worker.ExcludedFolders();
        excludedFiles += worker.ExcludedFiles();
    }
    const int code = WriteOutput(Render(blocks, o.Format, o.Mode, o.Size), "list");
    ReportUnreadable(unreadable);
    ReportExcluded(excludedFolders, excludedFiles);
    return code;
}

// Walks the folder and writes the whole scan through `write`. Throws on a write error, and when
// interrupted (so that an atomic file is left as it was).
void ExportScan(const std::string &root, const TExcludeRules &rules, const TByteSink &write, TWalkControl &control)
{
    TScanInfo header;
    header.ProgName = "vorlant";
    header.ProgVersion = VORLANT_VERSION;
    header.Host = HostName();
    header.Timestamp = static_cast<std::int64_t>(std::time(nullptr));
    header.HasTimestamp = true;
    TScanFileWriter writer(write, header);
    TFilesList unused;
    std::atomic<std::uint64_t> files { 0 };
    std::atomic<const char *> folder { nullptr };
    control.Stopped = [] { return InterruptSignal() != 0; };
    control.PollStop = control.Stopped;
    control.FilesSoFar = &files;
    control.CurrentFolder = &folder;
    control.Helpers = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u)) - 1;
    control.Exclude = &rules;
    control.Observer = &writer;
    control.KeepRecords = false;
    WalkFolders(root, unused, control);
    if (InterruptSignal())
        throw EInterrupted();
    writer.Finish();
}

int RunExport(const TOptions &o)
{
    CatchInterrupts();
    const std::string &path = o.Paths[0];
    if (std::string problem = CheckPath(path); !problem.empty()) {
        std::fprintf(stderr, "vorlant: %s\n", problem.c_str());
        return ExitFailure;
    }
    const std::string root = AbsolutePath(path);
    TWalkControl control;
    try {
        if (o.Export == "-") {
            ExportScan(
                root, o.Exclude,
                [](std::string_view bytes) {
                    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
                        throw EFileWriteError(std::string("cannot write the scan: ") + std::strerror(errno));
                },
                control);
            if (std::fflush(stdout) != 0)
                throw EFileWriteError(std::string("cannot write the scan: ") + std::strerror(errno));
        } else {
            ReplaceFileStreamed(o.Export, [&](const TByteSink &write) { ExportScan(root, o.Exclude, write, control); });
        }
    } catch (const EInterrupted &) {
        return ReportInterrupted();
    }
    ReportUnreadable(control.Unreadable);
    ReportExcluded(control.ExcludedFolders, control.ExcludedFiles);
    return ExitOk;
}

int RunDrives()
{
    std::vector<std::string> drives;
    GetDrivesIfType(&drives, DRIVE_FIXED, true);
    std::string out;
    for (const auto &drive : drives)
        out += drive + "\n";
    return WriteOutput(out, "drives");
}

} // namespace

bool IsCommandLine(int argc, char **argv)
{
    // Whatever looks like an option belongs to the command line, which refuses an unknown one as
    // bad usage; the window would take it for a folder. After "--" only folders follow.
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        if (argv[i][0] == '-' && argv[i][1] != '\0')
            return true;
    return false;
}

int RunCommandLine(int argc, char **argv)
{
    // The listing is written byte for byte as on every other system: csv lines end in CRLF once.
    SetBinaryOutput(stdout);
    TOptions options;
    try {
        options = ParseOptions(argc, argv);
    } catch (const EUsage &e) {
        return ReportUsage("vorlant", e, "Try 'vorlant --help'.\n");
    }
    if (options.Help)
        return WriteOutput(Usage, "help");
    if (options.Version)
        return WriteOutput("vorlant " VORLANT_VERSION "\n", "version");
    try {
        return options.Drives ? RunDrives() : !options.Export.empty() ? RunExport(options) : RunList(options);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "vorlant: %s\n", e.what());
        return ExitFailure;
    }
}
