// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include "Options.h"
#include "Progress.h"
#include "platform/os/Console.h"
#include "platform/os/DateTimeText.h"
#include "platform/os/DisplayText.h"
#include "platform/os/Drives.h"
#include "platform/os/Paths.h"
#include "platform/os/Translate.h"
#include "scan/diskthreadun.h"
#include "scan/filefunction.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#ifndef VORLANT_VERSION
#define VORLANT_VERSION "0"
#endif

namespace {

// The help keeps the layout it is printed with.
// clang-format off
const char *const Usage = VORLANT_TRANSLATE_NOOP("CommandLine",
      "Usage: vorlant                 open the window\n"
      "       vorlant PATH...         open the window, offering these folders instead of the drives\n"
      "       vorlant --drives        print the drives the window offers, one per line\n"
      "       vorlant --list [--count N] [--show greatest|oldest|newest|stale] [--older-than DAYS]\n"
      "               [--size length|disk] [--format text|csv|json] PATH...\n"
      "                               scan each PATH (a drive or any folder; the walk stays on its file\n"
      "                               system) and print the N + 1 files the chart shows, in chart order\n"
      "       vorlant --report FILE.pdf|FILE.rtf [--count N] [--show MODE] [--older-than DAYS]\n"
      "               [--size length|disk] PATH...\n"
      "                               scan PATH and write the one-page drive report to FILE; with\n"
      "                               several PATHs a summary page and one page per PATH\n"
      "       vorlant --help | --version\n"
      "\n"
      "  --count N       N, the files count (default 20): N + 1 files are shown\n"
      "  --show MODE     greatest (largest first, the default), oldest, newest or stale (files not\n"
      "                  changed for --older-than DAYS, default 365, largest first)\n"
      "  --size KIND     the size that ranks greatest and prints: length (the file's length, the\n"
      "                  default) or disk (the space it occupies on disk: a sparse or compressed file\n"
      "                  counts what it occupies)\n"
      "  --format FMT    text (rank, size or date, for stale files size and age, path, and\n"
      "                  \"(+N links)\" for a file with N other names), csv (rank,size,mtime,path,links;\n"
      "                  RFC 4180; size in bytes, of the --size kind; mtime in Unix seconds; links:\n"
      "                  the file's number of names) or\n"
      "                  json (an object with the share line's figures shown, total, in_use and files,\n"
      "                  and the rows, objects with those keys); with several PATHs csv and json\n"
      "                  carry the drive as well (json: an array of such objects). text ends each\n"
      "                  block with the share line. A file with several names is listed once.\n"
      "\n"
      "Progress goes to standard error when it is a terminal; Ctrl+C stops the scan. Folders that\n"
      "could not be read are counted on standard error at the end.\n"
      "Exit codes: 0 success, 1 failure, 2 bad usage, 130 interrupted (143 when killed).\n");
// clang-format on

enum class TFormat { Text, Csv, Json };

struct TOptions
{
    bool Drives = false, List = false, Help = false, Version = false;
    int Count = 20;
    TRankMode Mode = TRankMode::Greatest;
    int OlderThan = DefaultStaleDays;
    bool OlderThanGiven = false;
    TSizeKind Size = TSizeKind::Length;
    TFormat Format = TFormat::Text;
    bool CountGiven = false, ShowGiven = false, SizeGiven = false, FormatGiven = false;
    std::vector<std::string> Paths;
};

TOptions ParseOptions(int argc, char **argv)
{
    TOptions o;
    TOptionReader args(argc, argv);
    while (args.Next()) {
        if (!args.IsOption()) {
            o.Paths.push_back(args.Argument());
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
        } else if (args.Option("--older-than")) {
            o.OlderThan = OlderThanOption(args.Value());
            o.OlderThanGiven = true;
        } else if (args.Option("--format")) {
            const std::string format = args.Value();
            if (format == "text")
                o.Format = TFormat::Text;
            else if (format == "csv")
                o.Format = TFormat::Csv;
            else if (format == "json")
                o.Format = TFormat::Json;
            else
                throw EUsage(
                    FormatText(Translate("CommandLine", "--format takes text, csv or json, not '%1'"), { format }));
            o.FormatGiven = true;
        } else {
            args.Unknown();
        }
    }
    if (o.Help || o.Version)
        return o;
    if (o.Drives + o.List != 1)
        throw EUsage(o.Drives ? Translate("CommandLine", "--drives and --list cannot be combined")
                              : Translate("CommandLine", "say what to do: --list or --drives"));
    if (o.Drives
        && (o.CountGiven || o.ShowGiven || o.SizeGiven || o.FormatGiven || o.OlderThanGiven || !o.Paths.empty()))
        throw EUsage(Translate("CommandLine", "--drives takes no further options or paths"));
    if (o.List && o.Paths.empty())
        throw EUsage(Translate("CommandLine", "--list needs at least one PATH"));
    if (o.OlderThanGiven && o.Mode != TRankMode::Stale)
        throw EUsage(OlderThanWithoutStale());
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
            const double now = NowDateTime();
            // The legend's texts: its size or date (the bar's value), its age where the ranking
            // shows one, and its path; then the share line.
            const std::int64_t ageAt = block.Bars.AgeAt();
            for (const TBarRow &row : block.Bars.Rows()) {
                std::string head = ShowsDateTimes(mode) ? FormatDateTimeC(row.Value) : FormatFileSize(sizeOf(row));
                if (ageAt >= 0)
                    head += ", " + AgeText(ageAt - row.MTime);
                out += std::to_string(++rank) + "\t" + head + "\t" + DisplayName(row.Label) + OtherNamesNote(row.Links)
                    + (ShowsDateTimes(mode) ? FutureDateNote(row.Value, now) : std::string()) + "\n";
            }
            out += ShareLine(block.Bars.Share()) + "\n";
        }
        break;
    case TFormat::Csv:
        out += several ? "drive,rank,size,mtime,path,links\r\n" : "rank,size,mtime,path,links\r\n";
        for (const auto &block : blocks) {
            int rank = 0;
            for (const TBarRow &row : block.Bars.Rows()) {
                if (several)
                    out += CsvField(block.Drive) + ",";
                out += std::to_string(++rank) + "," + std::to_string(sizeOf(row)) + "," + std::to_string(row.MTime)
                    + "," + CsvField(row.Label) + "," + std::to_string(row.Links) + "\r\n";
            }
        }
        break;
    case TFormat::Json: {
        // One object per block: the share line's figures around the rows. Several blocks: an array.
        const std::string indent = several ? "  " : "";
        if (several)
            out += "[\n";
        for (size_t b = 0; b < blocks.size(); ++b) {
            const TBlock &block = blocks[b];
            const TShare &share = block.Bars.Share();
            out += indent + "{";
            if (several)
                out += "\"drive\": " + JsonString(block.Drive) + ", ";
            out += "\"shown\": " + std::to_string(share.ShownBytes) + ", \"total\": " + std::to_string(share.Total)
                + ", \"in_use\": " + (share.InUse < 0 ? std::string("null") : std::to_string(share.InUse))
                + ", \"files\": " + std::to_string(share.Files) + ", \"rows\": [";
            int rank = 0;
            for (const TBarRow &row : block.Bars.Rows()) {
                out += (rank == 0 ? "\n" : ",\n") + indent + "  {";
                if (several)
                    out += "\"drive\": " + JsonString(block.Drive) + ", ";
                out += "\"rank\": " + std::to_string(++rank) + ", \"size\": " + std::to_string(sizeOf(row))
                    + ", \"mtime\": " + std::to_string(row.MTime) + ", \"path\": " + JsonString(row.Label)
                    + ", \"links\": " + std::to_string(row.Links) + "}";
            }
            out += (rank == 0 ? "]}" : "\n" + indent + "]}")
                + std::string(several && b + 1 < blocks.size() ? ",\n" : "\n");
        }
        if (several)
            out += "]\n";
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
        return path + ": " + (ec ? ec.message() : Translate("CommandLine", "No such file or directory"));
    if (!std::filesystem::is_directory(status))
        return FormatText(Translate("CommandLine", "%1: not a folder"), { path });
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
        const std::string message
            = FormatText(Translate("CommandLine", "cannot write the %1: %2"), { what, std::strerror(errno) });
        std::fprintf(stderr, "vorlant: %s\n", message.c_str());
        return ExitFailure;
    }
    return ExitOk;
}

int RunList(const TOptions &o)
{
    CatchInterrupts();
    for (const auto &path : o.Paths)
        if (std::string problem = CheckPath(path); !problem.empty()) {
            std::fprintf(stderr, "vorlant: %s\n", problem.c_str());
            return ExitFailure;
        }
    std::vector<TBlock> blocks;
    TUnreadableFolders unreadable;
    for (const auto &path : o.Paths) {
        TBlock &block = blocks.emplace_back(TBlock { AbsolutePath(path), {} });
        TDiskThread worker(block.Drive, &block.Bars, o.Count, o.Mode, nullptr);
        worker.SetSizeKind(o.Size);
        worker.SetStaleRule(TStaleRule { o.OlderThan });
        ScanWithProgress(worker, [] { return InterruptSignal() != 0; });
        if (InterruptSignal())
            return ReportInterrupted();
        if (!worker.ErrorMessage().empty()) {
            std::fprintf(stderr, "vorlant: %s: %s\n", path.c_str(), worker.ErrorMessage().c_str());
            return ExitFailure;
        }
        unreadable.Add(worker.Unreadable());
    }
    const int code = WriteOutput(Render(blocks, o.Format, o.Mode, o.Size), "list");
    ReportUnreadable(unreadable);
    return code;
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
        return ReportUsage("vorlant", e, Translate("CommandLine", "Try 'vorlant --help'.\n").c_str());
    }
    if (options.Help)
        return WriteOutput(Translate("CommandLine", Usage), "help");
    if (options.Version)
        return WriteOutput("vorlant " VORLANT_VERSION "\n", "version");
    try {
        return options.Drives ? RunDrives() : RunList(options);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "vorlant: %s\n", e.what());
        return ExitFailure;
    }
}
