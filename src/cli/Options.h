// SPDX-License-Identifier: GPL-3.0-or-later
// Options: TOptionReader, the one option reader of the command lines (vorlant's --list and
// --drives, --report, vorlant-designer), EUsage, their one usage error, and the option values they
// share (files count, ranking mode, size kind, the folder text of a PATH).
#pragma once

#include "scan/ExcludeRules.h"
#include "scan/Selection.h"
#include "scanfile/ScanFile.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

/// Exit codes of every command line.
constexpr int ExitOk = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;
constexpr int ExitInterrupted = 130; ///< Ctrl+C (SIGINT); a kill (SIGTERM) ends with 143

/// EUsage: bad usage (an unknown option, a missing or bad value, a missing operand). Its message
/// names the argument; the program reports it with ReportUsage and ends with ExitUsage.
class EUsage : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// Writes "PROGRAM: MESSAGE", a line break and `hint` (which ends in its own line break) to
/// standard error; returns ExitUsage.
int ReportUsage(const char *program, const EUsage &error, const char *hint);

/// TOptionReader: walks a program's arguments (argv[1] onwards) and tells options from operands.
/// An option starts with "-" (a lone "-" is an operand); "--name=value" is the option "--name"
/// with its value; "--" ends the options, so every argument after it is an operand. Typical use:
///
///     TOptionReader args(argc, argv);
///     while (args.Next())
///         if (!args.IsOption()) paths.push_back(args.Argument());
///         else if (args.Flag("--list")) list = true;
///         else if (args.Option("--count")) count = CountOption(args.Value());
///         else args.Unknown();
class TOptionReader
{
public:
    TOptionReader(int argc, char **argv);

    /// Steps to the next argument (skipping the first "--"); false when none is left.
    bool Next();
    /// True when the current argument is an option.
    bool IsOption() const { return FIsOption; }
    /// The current argument: an option's name without its "=value", or an operand as given.
    const std::string &Argument() const { return FArgument; }
    /// True when the current option is `name` or `alias`, an option without a value. Raises EUsage
    /// "NAME takes no value" when it came as "NAME=value".
    bool Flag(std::string_view name, std::string_view alias = {}) const;
    /// True when the current option is `name`, an option with a value; read it with Value().
    bool Option(std::string_view name) const { return FIsOption && FArgument == name; }
    /// The current option's value: the text after "=", or else the next argument, whatever it
    /// holds (so "--count -3" reads "-3"). Raises EUsage "NAME needs a value" when there is none.
    std::string Value();
    /// Raises EUsage "unknown option 'NAME'" for the current argument.
    [[noreturn]] void Unknown() const;

private:
    int FArgc;
    char **FArgv;
    int FIndex = 0;
    bool FOptionsEnded = false;
    bool FIsOption = false;
    std::string FArgument;
    std::optional<std::string> FInlineValue;
};

/// How a files count (--count) reads: digits only, at most 1000000000.
enum class TCountCheck { Ok, NotANumber, TooLarge };
/// Checks `text` as a files count; sets `count` only when it is Ok. Signs, blanks and an empty text
/// are NotANumber; digits worth more than 1000000000, however many, are TooLarge (leading zeros
/// add nothing).
TCountCheck ParseCountText(const std::string &text, int &count);
/// The value of --count: the count, or EUsage naming the text.
int CountOption(const std::string &text);

/// The ranking mode named "greatest", "oldest", "newest" or "stale"; nothing for any other name.
std::optional<TRankMode> ShowModeByName(const std::string &name);
/// The value of --show: the mode, or EUsage naming the text.
TRankMode ShowOption(const std::string &text);

/// The value of --threads: the number of folder readers ahead of the walk, 0 .. `most` (0: the
/// walking thread alone), or EUsage naming the text.
int ThreadsOption(const std::string &text, int most);

/// The value of --size: "length" (TSizeKind::Length) or "disk" (TSizeKind::OnDisk), or EUsage
/// naming the text.
TSizeKind SizeOption(const std::string &text);

/// The value of --older-than: a whole number of days, 0 to 1000000000 (ParseCountText's rules), or
/// EUsage naming the text.
int OlderThanOption(const std::string &text);

/// Reads an exclude option into `rules` when the current option is one: "--exclude PATTERN",
/// "--exclude-from FILE" (one pattern per line, "#" comments) or "--exclude-caches". True when it
/// was; EUsage for a pattern with an unclosed "[" or a pattern file that cannot be read (naming the
/// file, and the line of a bad pattern).
bool ExcludeOption(TOptionReader &args, TExcludeRules &rules);

/// Why the saved scan `info` (read into `list`) cannot be ranked by `mode` with sizes of `kind` (it has no dates, or
/// no sizes on disk; for Duplicates: it is another machine's, whose files are not here, or it has
/// no dates to tell a changed file by), or "" when it can.
std::string SavedScanRefusal(const TScanInfo &info, const TFilesList &list, TRankMode mode, TSizeKind kind);

/// The value of --min-size: a size as ParseSizeText (dupes/Duplicates.h) reads it ("4096", "512K",
/// "1M", "2G"), or EUsage naming the text.
std::int64_t MinSizeOption(const std::string &text);

/// The program's INI file as the command lines read their [Options] entries: beside the program
/// when one is there, else in the user's configuration folder (WindowsDirectory).
std::string ProgramIniFile();

/// The usage error's message for --older-than without --show stale, in the user's language.
std::string OlderThanWithoutStale();
