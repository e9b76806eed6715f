// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include "CliText.h"
#include "DuplicatesCommand.h"
#include "FoldersCommand.h"
#include "Options.h"
#include "Progress.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Console.h"
#include "platform/os/DateTimeText.h"
#include "platform/os/DisplayText.h"
#include "platform/os/Drives.h"
#include "platform/os/HostName.h"
#include "platform/os/Paths.h"
#include "platform/os/Translate.h"
#include "scan/diskthreadun.h"
#include "scan/filefunction.h"
#ifdef VORLANT_HAS_HISTORY
#include "HistoryCommand.h"
#endif
#include "scanfile/ScanFileReader.h"
#include "scanfile/ScanFileWriter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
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
// The fallback when the build defines no version: it is what --version prints and what ProgVersion
// carries in an export's header.
#define VORLANT_VERSION "0"
#endif

namespace {

// Ends an export that Ctrl+C or a kill stopped, before its file is put in place.
class EInterrupted : public std::exception
{
};

// The help keeps the layout it is printed with.
// clang-format off
const char *const Usage = VORLANT_TRANSLATE_NOOP("CommandLine",
      "Usage: vorlant                 open the window\n"
      "       vorlant PATH...         open the window, offering these folders instead of the drives\n"
      "       vorlant --drives        print the drives the window offers, one per line\n"
      "       vorlant --list [--count N] [--show MODE] [--older-than DAYS]\n"
      "               [--size length|disk] [--format text|csv|json] [--threads N] PATH...\n"
      "                               scan each PATH (a drive or any folder; the walk stays on its file\n"
      "                               system) and print the N + 1 files the chart shows, in chart order\n"
      "       vorlant --report FILE.pdf|FILE.rtf [--count N] [--show MODE] [--older-than DAYS]\n"
      "               [--size length|disk] [--threads N] PATH...\n"
      "                               scan PATH and write the one-page drive report to FILE; with\n"
      "                               several PATHs a summary page and one page per PATH\n"
      "       vorlant --changes [--since DATE|last | --since-scan FILE] [--count N]\n"
      "               [--size length|disk] [--format text|csv|json] PATH...\n"
      "                               scan each PATH and print what changed since a recorded scan:\n"
      "                               folders by growth, then files new, gone or grown among the\n"
      "                               largest (csv: kind,delta,size,path)\n"
      "       vorlant --history [--format text|csv|json] [PATH]\n"
      "                               list the recorded scans (of PATH), newest first\n"
      "       vorlant --duplicates [--min-size SIZE] [--count N] [--format text|csv|json] PATH...\n"
      "                               scan each PATH and print the N + 1 groups of identical files\n"
      "                               that waste most space (csv: group,wasted,size,copies,path);\n"
      "                               --list --show duplicates prints the same\n"
      "       vorlant --folders [--count N] [--depth D] [--size length|disk] [--format text|csv|json]\n"
      "               PATH...\n"
      "                               scan each PATH and print the N + 1 largest folders by the size\n"
      "                               of everything in them, PATH itself included, at most D levels\n"
      "                               below it (csv: rank,size,files,path)\n"
      "       vorlant --types [--count N] [--size length|disk] [--format text|csv|json] PATH...\n"
      "                               scan each PATH and print the N + 1 largest file types, by\n"
      "                               extension (csv: rank,size,files,type; no extension: empty)\n"
      "       vorlant --export FILE|- [EXCLUDES] PATH\n"
      "                               scan PATH and save the whole scan to FILE (- for standard\n"
      "                               output) in the common JSON export format, version 1.2\n"
      "       vorlant --help | --version\n"
      "\n"
      "  --count N       N, the files count (default 20): N + 1 files are shown\n"
      "  --show MODE     greatest (largest first, the default), oldest, newest, stale (files not\n"
      "                  changed for --older-than DAYS, default 365, largest first); grew: as --changes;\n"
      "                  duplicates: as --duplicates\n"
      "  --size KIND     the size that ranks greatest and prints: length (the file's length, the\n"
      "                  default) or disk (the space it occupies on disk: a sparse or compressed file\n"
      "                  counts what it occupies)\n"
      "  --threads N     folders read ahead of the walk at once (0: the walking thread alone; by\n"
      "                  default one per core, 8 to 16; a network disk may want more,\n"
      "                  a spinning disk 1)\n"
      "  --format FMT    text (rank, size or date, for stale files size and age, path, and\n"
      "                  \"(+N links)\" for a file with N other names), csv (rank,size,mtime,path,links;\n"
      "                  RFC 4180; size in bytes, of the --size kind; mtime in Unix seconds; links:\n"
      "                  the file's number of names) or\n"
      "                  json (an object with the share line's figures shown, total, in_use and files,\n"
      "                  and the rows, objects with those keys); with several PATHs csv and json\n"
      "                  carry the drive as well (json: an array of such objects). text ends each\n"
      "                  block with the share line. A file with several names is listed once.\n"
      "  --from FILE     read a saved scan (JSON export format; - for standard input) in place\n"
      "                  of a PATH; repeatable. A scan without dates cannot rank oldest, newest or\n"
      "                  stale (its csv mtime is empty, its json mtime null); one without sizes on disk\n"
      "                  cannot rank by --size disk; a gzip-compressed scan is unpacked as it is read\n"
      "  --min-size SIZE files shorter than SIZE are no duplicates (bytes, or with K, M, G for\n"
      "                  1024 bytes and its powers; default 1M, [Options] MinSize); empty files never\n"
      "                  are. Files that changed since the scan or cannot be read are left out and\n"
      "                  counted; hashes are kept in the history, so a second search reads only what\n"
      "                  changed. --threads N also reads N files at once (default 8)\n"
      "  --since WHEN    compare with the newest scan before WHEN (YYYY-MM-DD [HH:MM[:SS]], local\n"
      "                  time), or with the previous one (last, the default)\n"
      "  --since-scan FILE\n"
      "                  with --changes and one PATH: compare with the saved scan FILE (read as\n"
      "                  --from reads it) instead of a recorded one\n"
      "  --no-history    record nothing; every other finished scan is kept in the history\n"
      "                  ($XDG_DATA_HOME/vorlant/history.sqlite; [Options] KeepScans, default 20 per\n"
      "                  drive)\n"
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
      "Exit codes: 0 success, 1 failure, 2 bad usage, 130 interrupted (143 when killed).\n");
// clang-format on

struct TOptions
{
    // The command flags: apart from --help and --version, ParseOptions lets exactly one of Drives,
    // List, Changes, History, Duplicates, Folders, Types or a non-empty Export through, and
    // refuses any other count as bad usage.
    bool Drives = false, List = false, Help = false, Version = false;
    bool Changes = false, History = false, NoHistory = false, Duplicates = false;
    std::int64_t MinSize = -1; ///< --min-size, or -1 for the [Options] entry
    bool Folders = false, Types = false;
    int Depth = -1; ///< --depth of --folders; negative: every depth
    std::string Since;
    std::string SinceScan; ///< --since-scan: the saved scan --changes compares with, or empty
    // The N of --count; CountGiven tells an explicit value from this default, so that commands
    // that take no --count can refuse it.
    int Count = 20;
    TRankMode Mode = TRankMode::Greatest;
    // Accepted only with --show stale: ParseOptions refuses --older-than with any other mode,
    // which is why OlderThanGiven is kept apart from the value.
    int OlderThan = DefaultStaleDays;
    bool OlderThanGiven = false;
    TSizeKind Size = TSizeKind::Length;
    TFormat Format = TFormat::Text;
    // The default comes from TDiskThread; ThreadsGiven records whether the user chose it, which
    // --drives and the duplicates readers both look at.
    int Threads = TDiskThread::DefaultHelperThreads();
    // Each flag records that its option was seen. The parsed values alone cannot say this, because
    // a default and an explicit value look the same, and the checks after the loop refuse options
    // a command does not take.
    bool CountGiven = false, ShowGiven = false, SizeGiven = false, FormatGiven = false, ThreadsGiven = false;
    // Folders and saved scans in command-line order. Saved is pushed together with each entry, so
    // index i of both always describes the same operand.
    std::vector<std::string> Paths;
    std::vector<bool> Saved; ///< per entry of Paths: a saved scan (--from), not a folder
    std::string Export; ///< --export: the file to write, or empty
    // Filled by ExcludeOption from --exclude, --exclude-from and --exclude-caches, in the order
    // they appear.
    TExcludeRules Exclude;
};

// Reads the arguments in order, with operands and options mixed freely. A single-valued option
// given twice keeps its last value: --count 5 --count 7 gives 7. The checks that follow then
// refuse combinations that make no sense. Every refusal throws EUsage, which RunCommandLine turns
// into the usage exit.
TOptions ParseOptions(int argc, char **argv)
{
    TOptions o;
    TOptionReader args(argc, argv);
    while (args.Next()) {
        // Anything that is not an option is a folder to scan, never a saved scan.
        if (!args.IsOption()) {
            o.Paths.push_back(args.Argument());
            o.Saved.push_back(false);
        } else if (args.Option("--from")) {
            o.Paths.push_back(args.Value());
            o.Saved.push_back(true);
        } else if (args.Option("--export")) {
            o.Export = args.Value();
            // Export empty means no export at all, both when counting commands and when
            // dispatching. An empty file name would otherwise make the command vanish silently.
            if (o.Export.empty())
                throw EUsage(Translate("CommandLine", "--export needs a file name (or - for standard output)"));
        } else if (ExcludeOption(args, o.Exclude)) {
        } else if (args.Flag("--drives")) {
            o.Drives = true;
        } else if (args.Flag("--list")) {
            o.List = true;
        } else if (args.Flag("--duplicates")) {
            o.Duplicates = true;
        } else if (args.Option("--min-size")) {
            // Any value of zero or more counts as given. The -1 default is what later makes
            // RunCommandLine fall back to MinSizeSetting.
            o.MinSize = MinSizeOption(args.Value());
        } else if (args.Flag("--folders")) {
            o.Folders = true;
        } else if (args.Flag("--types")) {
            o.Types = true;
        } else if (args.Option("--depth")) {
            const std::string depth = args.Value();
            // Any outcome other than Ok refuses the text. When --depth is absent, Depth stays -1,
            // meaning every depth.
            if (ParseCountText(depth, o.Depth) != TCountCheck::Ok)
                throw EUsage(FormatText(
                    Translate("CommandLine", "--depth takes a number of folder levels, not '%1'"), { depth }));
        } else if (args.Flag("--changes")) {
            o.Changes = true;
        } else if (args.Flag("--history")) {
            o.History = true;
        } else if (args.Flag("--no-history")) {
            o.NoHistory = true;
        } else if (args.Option("--since")) {
            // Stored as given. It is only checked to come with --changes, and RunChanges
            // interprets the text.
            o.Since = args.Value();
        } else if (args.Option("--since-scan")) {
            o.SinceScan = args.Value();
            // Refused when empty, for the same reason as --export: an empty SinceScan means that
            // no saved scan was named.
            if (o.SinceScan.empty())
                throw EUsage(Translate("CommandLine", "--since-scan needs a saved scan's file name"));
        } else if (args.Flag("--help", "-h")) {
            o.Help = true;
        } else if (args.Flag("--version")) {
            o.Version = true;
        } else if (args.Option("--count")) {
            o.Count = CountOption(args.Value());
            o.CountGiven = true;
        } else if (args.Option("--show")) {
            const std::string show = args.Value();
            // "grew" ranks folders by what they grew since the previous scan: what --changes prints.
            // "duplicates" ranks groups of identical files: what --duplicates prints.
            o.Mode = show == "grew" ? TRankMode::Grew : show == "duplicates" ? TRankMode::Duplicates : ShowOption(show);
            o.ShowGiven = true;
        } else if (args.Option("--size")) {
            o.Size = SizeOption(args.Value());
            o.SizeGiven = true;
        } else if (args.Option("--older-than")) {
            o.OlderThan = OlderThanOption(args.Value());
            o.OlderThanGiven = true;
        } else if (args.Option("--threads")) {
            // ThreadsOption is given TDiskThread's maximum as the upper bound for the value.
            o.Threads = ThreadsOption(args.Value(), TDiskThread::MaxHelperThreads);
            o.ThreadsGiven = true;
        } else if (args.Option("--format")) {
            const std::string format = args.Value();
            // Only these three words are accepted; anything else is bad usage that names the word.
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
    // Help and version skip every check, so `vorlant --list --help` prints the help rather than a
    // complaint.
    if (o.Help || o.Version)
        return o;
    const bool exporting = !o.Export.empty();
    // The bools add up as ints, and a named export file counts as one command. For example, --list
    // --drives gives 2, which is reported as a combination, while no command gives 0, which asks
    // the user what to do.
    const int commands = o.Drives + o.List + o.Changes + o.History + exporting + o.Duplicates + o.Folders + o.Types;
    if (commands != 1)
        throw EUsage(commands > 1 ? Translate("CommandLine",
                         "--drives, --list, --duplicates, --export, --changes, --history, --folders and --types "
                         "cannot be combined")
                                  : Translate("CommandLine",
                                      "say what to do: --list, --duplicates, --folders, --types, --export, --changes, "
                                      "--history or --drives"));
    // The check runs before Mode is forced. From then on, --duplicates alone and --list --show
    // duplicates both carry Mode Duplicates, and RunCommandLine sends both to RunDuplicates.
    if (o.Duplicates && o.ShowGiven && o.Mode != TRankMode::Duplicates)
        throw EUsage(Translate("CommandLine", "--duplicates ranks duplicates: it takes no other --show"));
    if (o.Duplicates)
        o.Mode = TRankMode::Duplicates;
    if ((o.Duplicates || o.List) && o.Mode == TRankMode::Duplicates && o.Paths.empty())
        throw EUsage(Translate("CommandLine", "--duplicates needs at least one PATH"));
    // This has to come after Mode is forced above; otherwise --duplicates --min-size 4M would be
    // refused, since its Mode would still be Greatest.
    if (o.MinSize >= 0 && o.Mode != TRankMode::Duplicates)
        throw EUsage(Translate("CommandLine", "--min-size goes with --duplicates or --show duplicates"));
    if (o.Depth >= 0 && !o.Folders)
        throw EUsage(Translate("CommandLine", "--depth goes with --folders"));
    if ((o.Folders || o.Types) && (o.ShowGiven || o.OlderThanGiven))
        throw EUsage(Translate("CommandLine", "--folders and --types rank by size: they take no --show"));
    if ((o.Folders || o.Types) && o.Paths.empty())
        throw EUsage(Translate("CommandLine", "--folders and --types need at least one PATH"));
    if (!o.Since.empty() && !o.Changes)
        throw EUsage(Translate("CommandLine", "--since goes with --changes"));
    // Three refusals in one test: --since-scan without --changes, together with --since, or with
    // anything other than exactly one PATH.
    if (!o.SinceScan.empty() && (!o.Changes || !o.Since.empty() || o.Paths.size() != 1))
        throw EUsage(Translate("CommandLine", "--since-scan goes with --changes and one PATH, not with --since"));
    if (o.Changes && o.Paths.empty())
        throw EUsage(Translate("CommandLine", "--changes needs at least one PATH"));
    // A saved scan belongs to another time, so the history commands cannot use one. This covers
    // --list --show grew as well, which is answered by RunChanges.
    if ((o.Changes || o.History || o.Mode == TRankMode::Grew)
        && std::find(o.Saved.begin(), o.Saved.end(), true) != o.Saved.end())
        throw EUsage(Translate("CommandLine", "--from goes with --list, --report and --export, not with the history"));
    if (o.History && (o.Paths.size() > 1 || o.CountGiven || o.ShowGiven || o.SizeGiven))
        throw EUsage(Translate("CommandLine", "--history takes at most one PATH and --format"));
    if (o.Drives
        && (o.CountGiven || o.ShowGiven || o.SizeGiven || o.FormatGiven || o.OlderThanGiven || o.ThreadsGiven
            || !o.Paths.empty()))
        throw EUsage(Translate("CommandLine", "--drives takes no further options or paths"));
    if (exporting && (o.CountGiven || o.ShowGiven || o.SizeGiven || o.FormatGiven))
        throw EUsage(Translate(
            "CommandLine", "--export writes the whole scan: it takes no --count, --show, --size or --format"));
    // When the size is not 1 the test stops there, so Saved[0] is only read when Paths holds
    // exactly one entry.
    if (exporting && (o.Paths.size() != 1 || o.Saved[0]))
        throw EUsage(Translate("CommandLine", "--export takes one PATH to scan"));
    if (o.List && o.Paths.empty())
        throw EUsage(Translate("CommandLine", "--list needs at least one PATH"));
    // This uses the final Mode, so --older-than together with --duplicates is refused here as
    // well.
    if (o.OlderThanGiven && o.Mode != TRankMode::Stale)
        throw EUsage(OlderThanWithoutStale());
    return o;
}

} // namespace

// --- Output ------------------------------------------------------------------------------------

std::string CsvField(const std::string &s)
{
    // The fast path: a field without a comma, quote, CR or LF is returned as it is, so plain paths
    // cost no copy of their characters into a new buffer.
    if (s.find_first_of(",\"\r\n") == std::string::npos)
        return s;
    std::string out = "\"";
    // Every quote is written twice inside the surrounding quotes. For example, the text a"b
    // becomes "a""b".
    for (char c : s) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

// Walks the bytes, taking one UTF-8 sequence at a time from Utf8Length. The single-byte cases
// advance by one at the bottom of the loop. A valid sequence that needs no escaping is copied
// whole and skips past its own length.
std::string JsonString(const std::string &s)
{
    std::string out = "\"";
    // Large enough for the longest escape written here, six characters plus the terminating NUL.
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
            // A valid sequence, possibly several bytes long, is copied unchanged. The continue
            // skips the single-byte advance below.
            out.append(s, i, n);
            i += n;
            continue;
        }
        ++i;
    }
    return out + "\"";
}

namespace {

// One PATH's listing: the bars its worker showed, in chart order (rank = position + 1).
struct TBlock
{
    // The folder's absolute path, or for a saved scan first its file name, which RunList then
    // replaces with the root the scan records.
    std::string Drive;
    TBarRows Bars;
    bool NoDates = false; ///< a saved scan without last-write times: its mtime is left empty
};

// Standard output a block at a time: a listing of a million rows is never held as one text. A
// write error is reported once (WriteOutput), and what follows is dropped.
class TBlockOutput
{
public:
    // The extra reserve covers the row that pushes the text past BlockSize before RowDone flushes
    // it, so a full block normally fits without a reallocation.
    explicit TBlockOutput(const char *what)
        : FWhat(what)
    {
        FText.reserve(BlockSize + 64 * 1024);
    }
    std::string &Text() { return FText; }
    /// After a row: writes the text when a block is full.
    void RowDone()
    {
        // The flush happens only after whole rows, so no row is ever split across two writes.
        if (FText.size() >= BlockSize)
            Flush();
    }
    /// Writes the rest; ExitOk, or ExitFailure when any write failed.
    int Finish()
    {
        Flush();
        return FCode;
    }

private:
    static constexpr std::size_t BlockSize = 1024 * 1024;
    void Flush()
    {
        // After a failure, later flushes drop their text without writing but still clear it, so
        // memory stays bounded and the error is reported only once.
        if (FCode == ExitOk && !FText.empty())
            FCode = WriteOutput(FText, FWhat);
        FText.clear();
    }
    const char *FWhat;
    std::string FText;
    int FCode = ExitOk;
};

// Appends every block in the chosen format to the output's text and calls RowDone after each row,
// so a long listing is written out in blocks as it is built. sizeOf reads DiskSize for --size disk
// and Size otherwise.
void Render(const std::vector<TBlock> &blocks, TFormat format, TRankMode mode, TSizeKind kind, TBlockOutput &output)
{
    const auto sizeOf = [kind](const TBarRow &row) { return kind == TSizeKind::OnDisk ? row.DiskSize : row.Size; };
    // With several blocks, the text format names each drive, csv gains a drive column, and json
    // wraps the blocks in an array.
    const bool several = blocks.size() > 1;
    std::string &out = output.Text();
    switch (format) {
    case TFormat::Text: {
        // Asked once: per row, the user's locale would be looked up a million times.
        const TNumberFormat numbers = UserNumberFormat();
        for (size_t b = 0; b < blocks.size(); ++b) {
            const TBlock &block = blocks[b];
            // Every block starts with its drive's line, and each block after the first also gets
            // an empty line before it.
            if (several)
                out += (b == 0 ? "" : "\n") + DisplayName(block.Drive) + "\n";
            int rank = 0;
            // Taken once per block for FutureDateNote, which compares each row's date with it.
            const double now = NowDateTime();
            // The legend's texts: its size or date (the bar's value), its age where the ranking
            // shows one, and its path; then the share line. A row is appended piece by piece: a
            // million rows must not cost a million temporaries each.
            const std::int64_t ageAt = block.Bars.AgeAt();
            for (const TBarRow &row : block.Bars.Rows()) {
                char number[24];
                // to_chars writes the rank into the stack buffer without a terminator, and the
                // range from the buffer to ptr is appended. 24 characters is more than any int
                // needs.
                out.append(number, std::to_chars(number, number + sizeof number, ++rank).ptr);
                out += '\t';
                // Date rankings print the bar's value as a date; every other mode prints the size
                // of the chosen kind.
                out += ShowsDateTimes(mode) ? FormatDateTimeC(row.Value) : FormatFileSize(sizeOf(row), numbers);
                // A negative AgeAt means this ranking shows no age. Otherwise the age is the
                // difference between AgeAt and the row's MTime: for example, 1000 and 400 hand 600
                // to AgeText.
                if (ageAt >= 0) {
                    out += ", ";
                    out += AgeText(ageAt - row.MTime);
                }
                out += '\t';
                AppendDisplayName(out, row.Label);
                if (row.Links > 1)
                    out += OtherNamesNote(row.Links);
                if (ShowsDateTimes(mode))
                    out += FutureDateNote(row.Value, now);
                out += '\n';
                output.RowDone();
            }
            // The share line is appended without a RowDone call, so it goes out with the next
            // flush or with Finish.
            out += ShareLine(block.Bars.Share()) + "\n";
        }
        break;
    }
    case TFormat::Csv:
        // Lines end in CRLF, as RFC 4180 asks. The drive column, both in the header and in each
        // row, appears only with several blocks.
        out += several ? "drive,rank,size,mtime,path,links\r\n" : "rank,size,mtime,path,links\r\n";
        for (const auto &block : blocks) {
            int rank = 0;
            for (const TBarRow &row : block.Bars.Rows()) {
                if (several)
                    out += CsvField(block.Drive) + ",";
                // The rank starts again at 1 in each block. A scan without dates gets an empty
                // mtime field rather than a zero.
                out += std::to_string(++rank) + "," + std::to_string(sizeOf(row)) + ","
                    + (block.NoDates ? std::string() : std::to_string(row.MTime)) + "," + CsvField(row.Label) + ","
                    + std::to_string(row.Links) + "\r\n";
                output.RowDone();
            }
        }
        break;
    case TFormat::Json: {
        // One object per block: the share line's figures around the rows. Several blocks: an array.
        TJsonBlocks json(out, blocks.size());
        for (const TBlock &block : blocks) {
            const TShare &share = block.Bars.Share();
            out += json.Indent();
            out += "{";
            if (several)
                out += "\"drive\": " + JsonString(block.Drive) + ", ";
            // A negative InUse stands for an unknown figure and is written as null. The object's
            // last member is left open at "rows": [ for TJsonBlocks to close.
            out += "\"shown\": " + std::to_string(share.ShownBytes) + ", \"total\": " + std::to_string(share.Total)
                + ", \"in_use\": " + (share.InUse < 0 ? std::string("null") : std::to_string(share.InUse))
                + ", \"files\": " + std::to_string(share.Files) + ", \"rows\": [";
            int rank = 0;
            for (const TBarRow &row : block.Bars.Rows()) {
                // Writes the separator and the indentation before each row, with no comma before
                // the first.
                json.Row();
                out += "{";
                if (several)
                    out += "\"drive\": " + JsonString(block.Drive) + ", ";
                out += "\"rank\": " + std::to_string(++rank) + ", \"size\": " + std::to_string(sizeOf(row))
                    + ", \"mtime\": " + (block.NoDates ? std::string("null") : std::to_string(row.MTime))
                    + ", \"path\": " + JsonString(row.Label) + ", \"links\": " + std::to_string(row.Links) + "}";
                output.RowDone();
            }
            // Closes the block's rows and its object, followed by a comma when another block
            // follows.
            json.EndBlock();
        }
        json.End();
        break;
    }
    }
}

} // namespace

// --- Scanning ----------------------------------------------------------------------------------

std::string CheckPath(const std::string &path)
{
    // Returns a message for three cases: the path is missing or cannot be examined, it is no
    // folder, or it cannot be listed. If status reports no error for a missing path, the fixed "No
    // such file" text is used instead.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status))
        return path + ": " + (ec ? ec.message() : Translate("CommandLine", "No such file or directory"));
    if (!std::filesystem::is_directory(status))
        return FormatText(Translate("CommandLine", "%1: not a folder"), { path });
    // Opening a directory iterator is the probe. A folder that exists but cannot be listed, for
    // example because permission is denied, is caught here before any scan begins.
    std::filesystem::directory_iterator probe(path, ec);
    if (ec)
        return path + ": " + ec.message();
    return {};
}

bool CheckOperands(const std::vector<std::string> &paths, const std::vector<bool> &saved)
{
    // Saved scans are skipped because they are files, not folders. Only the first problem is
    // reported, and the loop stops there.
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (std::string problem = saved[i] ? std::string() : CheckPath(paths[i]); !problem.empty()) {
            std::fprintf(stderr, "vorlant: %s\n", problem.c_str());
            return false;
        }
    return true;
}

int WriteOutput(const std::string &text, const char *what)
{
    // The flush runs only after the full text has been accepted. It makes a buffered write fail
    // now, while errno still describes the failing call.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        const std::string message
            = FormatText(Translate("CommandLine", "cannot write the %1: %2"), { what, std::strerror(errno) });
        std::fprintf(stderr, "vorlant: %s\n", message.c_str());
        return ExitFailure;
    }
    return ExitOk;
}

namespace {

// Checks every operand before scanning any of them, so a bad last PATH fails before long scans of
// the others. It then scans each operand into its own block and renders all of them together. The
// unreadable and excluded counts go to standard error after the output, whatever the output's
// result.
int RunList(const TOptions &o)
{
    CatchInterrupts();
    if (!CheckOperands(o.Paths, o.Saved))
        return ExitFailure;
    std::vector<TBlock> blocks;
    TUnreadableFolders unreadable;
#ifdef VORLANT_HAS_HISTORY
    TCliHistory history(!o.NoHistory);
#endif
    std::uint64_t excludedFolders = 0, excludedFiles = 0;
    for (std::size_t i = 0; i < o.Paths.size(); ++i) {
        const std::string &path = o.Paths[i];
        // The returned reference is only used within this iteration, before the next emplace_back
        // can move the vector's storage.
        TBlock &block = blocks.emplace_back(TBlock { o.Saved[i] ? path : AbsolutePath(path), {} });
        // The start time is only used by the history record; without history it is unused, hence
        // the attribute.
        [[maybe_unused]] const std::int64_t started = std::time(nullptr);
#ifdef VORLANT_HAS_HISTORY
        if (!o.Saved[i])
            history.Prepare(block.Drive);
#endif
        // The worker ranks into the block's Bars with the N of --count and the mode.
        TDiskThread worker(block.Drive, &block.Bars, o.Count, o.Mode, nullptr);
        worker.SetSizeKind(o.Size);
        worker.SetStaleRule(TStaleRule { o.OlderThan });
        worker.SetHelperThreads(o.Threads);
        worker.SetExclude(&o.Exclude);
        TScanInfo info;
        // A result that is set ends the whole command with that code, before anything at all is
        // rendered, including earlier blocks that did finish.
        if (const auto exit = RunScan(worker, path, o.Saved[i], info, o.Mode, o.Size))
            return *exit;
        if (o.Saved[i]) {
            // A saved scan is labelled with the root it records rather than with its file name,
            // and its missing dates switch mtime to empty or null.
            block.Drive = info.Root;
            block.NoDates = !info.HasDates;
        }
        unreadable.Add(worker.Unreadable());
#ifdef VORLANT_HAS_HISTORY
        if (!o.Saved[i]) // a saved scan is another time's, perhaps another machine's: not this one's history
            history.Record(worker, started);
#endif
        // Summed over all operands, so the exclusion report at the end covers them all together.
        excludedFolders += worker.ExcludedFolders();
        excludedFiles += worker.ExcludedFiles();
    }
    // The text "list" names what could not be written in WriteOutput's error message.
    TBlockOutput output("list");
    Render(blocks, o.Format, o.Mode, o.Size, output);
    const int code = output.Finish();
    ReportUnreadable(unreadable);
    ReportExcluded(excludedFolders, excludedFiles);
    return code;
}

// Walks the folder with control.Helpers folders read ahead and writes the whole scan through
// `write`. Throws on a write error, and when interrupted (so that an atomic file is left as it was).
void ExportScan(const std::string &root, const TExcludeRules &rules, const TByteSink &write, TWalkControl &control)
{
    // The export's header: program, version, host and start time, with HasTimestamp set so the
    // time is written.
    TScanInfo header;
    header.ProgName = "vorlant";
    header.ProgVersion = VORLANT_VERSION;
    header.Host = HostName();
    header.Timestamp = static_cast<std::int64_t>(std::time(nullptr));
    header.HasTimestamp = true;
    TScanFileWriter writer(write, header);
    // KeepRecords is false, so WalkFolders is handed this list only to satisfy its signature. The
    // records go to the writer through Observer instead.
    TFilesList unused;
    std::atomic<std::uint64_t> files { 0 };
    std::atomic<const char *> folder { nullptr };
    // Both stop checks poll the signal that CatchInterrupts records.
    control.Stopped = [] { return InterruptSignal() != 0; };
    control.PollStop = control.Stopped;
    control.FilesSoFar = &files;
    control.CurrentFolder = &folder;
    control.Exclude = &rules;
    control.Observer = &writer;
    control.KeepRecords = false;
    WalkFolders(root, unused, control);
    // Finish is reached only when the walk was not interrupted, so a stopped walk never yields a
    // file that looks complete.
    if (InterruptSignal())
        throw EInterrupted();
    writer.Finish();
}

// ParseOptions guarantees exactly one operand, and that it is a folder rather than a saved scan,
// so Paths[0] is always there.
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
    control.Helpers = o.Threads;
    // Never more starting helpers than --threads allows: --threads 0 starts none.
    control.StartHelpers = std::min(o.Threads, TDiskThread::StartingHelperThreads());
    try {
        // With "-", bytes go straight to standard output without an atomic replacement, so
        // whatever was written before an interrupt stays written.
        if (o.Export == "-") {
            ExportScan(
                root, o.Exclude,
                [](std::string_view bytes) {
                    // Each chunk is checked as it is written. A short write throws with errno,
                    // which ends the walk and reaches RunCommandLine's handler.
                    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
                        throw EFileWriteError(FormatText(
                            Translate("CommandLine", "cannot write the scan: %1"), { std::strerror(errno) }));
                },
                control);
            if (std::fflush(stdout) != 0)
                throw EFileWriteError(
                    FormatText(Translate("CommandLine", "cannot write the scan: %1"), { std::strerror(errno) }));
        } else {
            // control is captured by reference, so the unreadable and excluded counts the walk
            // leaves in it are still readable after the call.
            ReplaceFileStreamed(o.Export, [&](const TByteSink &write) { ExportScan(root, o.Exclude, write, control); });
        }
    } catch (const EInterrupted &) {
        // An interrupted walk skips the unreadable and excluded reports.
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
    // One drive per line, with the failure handling of every other listing.
    return WriteOutput(out, "drives");
}

} // namespace

// For example, `vorlant /home` and `vorlant -` open the window, `vorlant --list /` and `vorlant
// -x` run the command line, and `vorlant -- -x` opens the window with -x as a folder.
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
        // Only EUsage is handled here; other exceptions thrown while parsing are not caught by
        // this try.
        options = ParseOptions(argc, argv);
    } catch (const EUsage &e) {
        return ReportUsage("vorlant", e, Translate("CommandLine", "Try 'vorlant --help'.\n").c_str());
    }
    // The help is translated only at print time, because Usage holds the untranslated text.
    if (options.Help)
        return WriteOutput(Translate("CommandLine", Usage), "help");
    // The version is joined to the text as string literals at compile time.
    if (options.Version)
        return WriteOutput("vorlant " VORLANT_VERSION "\n", "version");
    try {
#ifdef VORLANT_HAS_HISTORY
        // --list --show grew is answered by RunChanges, just like --changes.
        if (options.Changes || (options.List && options.Mode == TRankMode::Grew))
            return RunChanges(options.Paths, options.Since, options.Count, options.Size, options.Format,
                !options.NoHistory, options.SinceScan);
        if (options.History)
            return RunHistory(options.Paths.empty() ? std::string() : options.Paths[0], options.Format);
#else
        // A build without history refuses every command that needs it, with a failure exit rather
        // than a usage exit.
        if (options.Changes || options.History || options.Mode == TRankMode::Grew) {
            std::fprintf(stderr, "vorlant: %s\n", Translate("CommandLine", "this build keeps no scan history").c_str());
            return ExitFailure;
        }
#endif
        // Both --duplicates and --list --show duplicates arrive here. ParseOptions already made
        // sure that both have at least one PATH.
        if (options.Mode == TRankMode::Duplicates && (options.Duplicates || options.List)) {
            TDuplicatesRequest request;
            request.Paths = options.Paths;
            request.Saved = options.Saved;
            request.Count = options.Count;
            request.Format = options.Format;
            // -1 means --min-size was absent, so the [Options] entry applies.
            request.MinSize = options.MinSize >= 0 ? options.MinSize : MinSizeSetting();
            // --threads 1 (or 0) forces one reader of files too, as for a spinning disk.
            request.Readers = options.ThreadsGiven ? std::max(options.Threads, 1) : 0;
            request.Threads = options.Threads;
            request.Size = options.Size;
            request.Exclude = &options.Exclude;
            request.History = !options.NoHistory;
            return RunDuplicates(request);
        }
        if (options.Folders || options.Types) {
            CatchInterrupts();
            // The aggregate's fields are filled in declaration order, so this list must follow
            // TFoldersRequest's layout.
            return RunFolders(TFoldersRequest { options.Types, options.Paths, options.Saved, options.Count,
                options.Depth, options.Size, options.Format, options.Threads, &options.Exclude, !options.NoHistory });
        }
        // What is left: ParseOptions allowed exactly one command, so when none of the earlier
        // branches took it, it is --drives, --export or --list.
        return options.Drives ? RunDrives() : !options.Export.empty() ? RunExport(options) : RunList(options);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "vorlant: %s\n", e.what());
        return ExitFailure;
    }
}
