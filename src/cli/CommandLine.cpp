// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include "Options.h"
#include "Progress.h"
#include "platform/os/Console.h"
#include "platform/os/Drives.h"
#include "platform/os/FileEnum.h"
#include "platform/os/Paths.h"
#include "scan/diskthreadun.h"
#include "scan/filefunction.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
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

const char *const Usage
    = "Usage: vorlant                 open the window\n"
      "       vorlant PATH...         open the window, offering these folders instead of the drives\n"
      "       vorlant --drives        print the drives the window offers, one per line\n"
      "       vorlant --list [--count N] [--show greatest|oldest|newest] [--format text|csv|json] PATH...\n"
      "                               scan each PATH (a drive or any folder; the walk stays on its file\n"
      "                               system) and print the N + 1 files the chart shows, in chart order\n"
      "       vorlant --report FILE.pdf|FILE.rtf [--count N] [--show greatest|oldest|newest] PATH\n"
      "                               scan PATH and write the one-page drive report to FILE\n"
      "       vorlant --help | --version\n"
      "\n"
      "  --count N       N, the files count (default 20): N + 1 files are shown\n"
      "  --show MODE     greatest (largest first, the default), oldest or newest\n"
      "  --format FMT    text (rank, size or date, path), csv (rank,size,mtime,path; RFC 4180; size in\n"
      "                  bytes, mtime in Unix seconds) or json (an array of objects with those keys);\n"
      "                  with several PATHs csv and json carry the drive as well\n"
      "\n"
      "Progress goes to standard error when it is a terminal; Ctrl+C stops the scan.\n"
      "Exit codes: 0 success, 1 failure, 2 bad usage, 130 interrupted.\n";

enum class TFormat { Text, Csv, Json };

struct TOptions {
    bool Drives = false, List = false, Help = false, Version = false;
    int Count = 20;
    TRankMode Mode = TRankMode::Greatest;
    TFormat Format = TFormat::Text;
    bool CountGiven = false, ShowGiven = false, FormatGiven = false;
    std::vector<std::string> Paths;
};

volatile std::sig_atomic_t gInterrupted = 0;

extern "C" void OnInterrupt(int)
{
    gInterrupted = 1; // the main loop turns this into Stop()
}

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
    if (o.Drives + o.List != 1)
        throw EUsage(o.Drives ? "--drives and --list cannot be combined" : "say what to do: --list or --drives");
    if (o.Drives && (o.CountGiven || o.ShowGiven || o.FormatGiven || !o.Paths.empty()))
        throw EUsage("--drives takes no further options or paths");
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

// The legend's date: the local date, and the time unless it is exactly midnight.
std::string DateText(std::int64_t seconds)
{
    std::tm tm{};
    if (!LocalFileTime(seconds, tm)) // the local time the packed record time uses
        return std::to_string(seconds);
    // Formatted by hand: some C libraries refuse years before 1900 in strftime.
    char buffer[64];
    const long long year = 1900LL + tm.tm_year;
    if (tm.tm_hour || tm.tm_min || tm.tm_sec)
        std::snprintf(buffer, sizeof buffer, "%lld-%02d-%02d %02d:%02d:%02d", year, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                      tm.tm_min, tm.tm_sec);
    else
        std::snprintf(buffer, sizeof buffer, "%lld-%02d-%02d", year, tm.tm_mon + 1, tm.tm_mday);
    return buffer;
}

// One PATH's listing: the bars its worker showed, in chart order (rank = position + 1).
struct TBlock
{
    std::string Drive;
    TBarRows Bars;
    std::uint64_t Unreadable = 0; // folders found but not listed
};

std::string Render(const std::vector<TBlock> &blocks, TFormat format, TRankMode mode)
{
    const bool several = blocks.size() > 1;
    // Rows are appended piece by piece into room reserved at once: a listing of a million rows
    // would otherwise spend much of its time on temporary strings and on copying as it grows.
    std::size_t room = 64;
    for (const auto &block : blocks)
        for (const TBarRow &row : block.Bars.Rows())
            room += row.Label.size() + (several ? block.Drive.size() : 0) + 80;
    std::string out;
    out.reserve(room);
    switch (format) {
    case TFormat::Text:
        for (const auto &block : blocks) {
            if (several) {
                if (!out.empty())
                    out += '\n';
                out += Readable(block.Drive);
                out += '\n';
            }
            int rank = 0;
            for (const TBarRow &row : block.Bars.Rows()) {
                out += std::to_string(++rank);
                out += '\t';
                out += mode == TRankMode::Greatest ? FormatFileSize(row.Size) : DateText(row.MTime);
                out += '\t';
                out += Readable(row.Label);
                out += '\n';
            }
        }
        break;
    case TFormat::Csv:
        out += several ? "drive,rank,size,mtime,path\r\n" : "rank,size,mtime,path\r\n";
        for (const auto &block : blocks) {
            const std::string drive = CsvField(block.Drive) + ",";
            int rank = 0;
            for (const TBarRow &row : block.Bars.Rows()) {
                if (several)
                    out += drive;
                out += std::to_string(++rank);
                out += ',';
                out += std::to_string(row.Size);
                out += ',';
                out += std::to_string(row.MTime);
                out += ',';
                out += CsvField(row.Label);
                out += "\r\n";
            }
        }
        break;
    case TFormat::Json: {
        out += "[";
        bool first = true;
        for (const auto &block : blocks) {
            const std::string drive = "\"drive\": " + JsonString(block.Drive) + ", ";
            int rank = 0;
            for (const TBarRow &row : block.Bars.Rows()) {
                out += first ? "\n  {" : ",\n  {";
                first = false;
                if (several)
                    out += drive;
                out += "\"rank\": ";
                out += std::to_string(++rank);
                out += ", \"size\": ";
                out += std::to_string(row.Size);
                out += ", \"mtime\": ";
                out += std::to_string(row.MTime);
                out += ", \"path\": ";
                out += JsonString(row.Label);
                out += '}';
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

int RunList(const TOptions &o)
{
    std::signal(SIGINT, OnInterrupt);
    for (const auto &path : o.Paths)
        if (std::string problem = CheckPath(path); !problem.empty()) {
            std::fprintf(stderr, "vorlant: %s\n", problem.c_str());
            return ExitFailure;
        }
    std::vector<TBlock> blocks;
    for (const auto &path : o.Paths) {
        TBlock &block = blocks.emplace_back(TBlock { AbsolutePath(path), {} });
        TDiskThread worker(block.Drive, &block.Bars, o.Count, o.Mode, nullptr);
        ScanWithProgress(worker, [] { return gInterrupted != 0; });
        if (gInterrupted) {
            std::fprintf(stderr, "vorlant: interrupted\n");
            return ExitInterrupted;
        }
        if (!worker.ErrorMessage().empty()) {
            std::fprintf(stderr, "vorlant: %s: %s\n", path.c_str(), worker.ErrorMessage().c_str());
            return ExitFailure;
        }
        block.Unreadable = worker.UnreadableFolders();
    }
    const std::string out = Render(blocks, o.Format, o.Mode);
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "vorlant: cannot write the list: %s\n", std::strerror(errno));
        return ExitFailure;
    }
    for (const auto &block : blocks)
        if (block.Unreadable > 0)
            std::fprintf(stderr, "vorlant: %s: %llu folders could not be read; their files are not listed\n",
                block.Drive.c_str(), static_cast<unsigned long long>(block.Unreadable));
    return ExitOk;
}

int RunDrives()
{
    std::vector<std::string> drives;
    GetDrivesIfType(&drives, DRIVE_FIXED, true);
    for (const auto &drive : drives)
        std::printf("%s\n", drive.c_str());
    return std::fflush(stdout) == 0 ? ExitOk : ExitFailure;
}

} // namespace

bool IsCommandLine(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--", 2) == 0 || std::strcmp(argv[i], "-h") == 0)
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
    if (options.Help) {
        std::fputs(Usage, stdout);
        return ExitOk;
    }
    if (options.Version) {
        std::printf("vorlant %s\n", VORLANT_VERSION);
        return ExitOk;
    }
    try {
        return options.Drives ? RunDrives() : RunList(options);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "vorlant: %s\n", e.what());
        return ExitFailure;
    }
}
