// SPDX-License-Identifier: GPL-3.0-or-later
#include "Options.h"

#include "dupes/Duplicates.h"
#include "platform/forms/Application.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/IniFile.h"
#include "platform/os/NumberText.h"
#include "platform/os/Paths.h"
#include "platform/os/Translate.h"
#include "scan/filefunction.h"
#include "scanfile/ScanFileReader.h"

#include <cstdio>
#include <filesystem>

// The hint is printed as given, with no line break added after it, so each caller's hint text must
// end in its own.
int ReportUsage(const char *program, const EUsage &error, const char *hint)
{
    std::fprintf(stderr, "%s: %s\n%s", program, error.what(), hint);
    return ExitUsage;
}

TOptionReader::TOptionReader(int argc, char **argv)
    : FArgc(argc)
    , FArgv(argv)
{
}

// FIndex starts at 0, so the first call reads argv[1]. Only the first "--" is swallowed: once
// FOptionsEnded is set, a later "--" reaches the code below as an operand.
bool TOptionReader::Next()
{
    if (++FIndex >= FArgc)
        return false;
    std::string arg = FArgv[FIndex];
    if (!FOptionsEnded && arg == "--") {
        FOptionsEnded = true;
        return Next();
    }
    // Cleared for each argument, so a value from an earlier "--name=value" never carries over to
    // the next option.
    FInlineValue.reset();
    // The size check keeps a lone "-" an operand. After "--", every argument is an operand, even
    // "-x".
    FIsOption = !FOptionsEnded && arg.size() > 1 && arg[0] == '-';
    // Only long options are split at the first "=": "--count=5" becomes the option "--count" with
    // value "5", and "--count=" has an empty value that still counts as given. A short option such
    // as "-c=5" keeps its whole text as its name, so it matches no name and goes to Unknown.
    if (const size_t equals = arg.find('='); FIsOption && arg.rfind("--", 0) == 0 && equals != std::string::npos) {
        FInlineValue = arg.substr(equals + 1);
        arg.resize(equals);
    }
    FArgument = std::move(arg);
    return true;
}

bool TOptionReader::Flag(std::string_view name, std::string_view alias) const
{
    if (!FIsOption || (FArgument != name && (alias.empty() || FArgument != alias)))
        return false;
    // Any inline value is refused, even an empty one, so "--list=" fails with the same message as
    // "--list=yes".
    if (FInlineValue)
        throw EUsage(FormatText(Translate("CommandLine", "%1 takes no value"), { FArgument }));
    return true;
}

std::string TOptionReader::Value()
{
    if (FInlineValue)
        return *FInlineValue;
    if (FIndex + 1 >= FArgc)
        throw EUsage(FormatText(Translate("CommandLine", "%1 needs a value"), { FArgument }));
    // This takes the next argument whatever it is and advances FIndex past it, so the following
    // Next does not read it again as an option or operand.
    return FArgv[++FIndex];
}

void TOptionReader::Unknown() const
{
    throw EUsage(FormatText(Translate("CommandLine", "unknown option '%1'"), { FArgument }));
}

TCountCheck ParseCountText(const std::string &text, int &count)
{
    // Digits only: TryParseNumber alone would also take a sign.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return TCountCheck::NotANumber;
    // Leading zeros are stripped before the length test: "0007" becomes "7", and "000" becomes
    // "0".
    const size_t first = text.find_first_not_of('0');
    const std::string digits = first == std::string::npos ? "0" : text.substr(first);
    long long value = 0;
    // Eleven or more significant digits are always above 1000000000. Ten digits still fit the long
    // long that TryParseNumber fills, so the exact bound is checked after parsing.
    if (digits.size() > 10) // beyond what the number type holds, and surely too large
        return TCountCheck::TooLarge;
    if (!TryParseNumber(digits, value))
        return TCountCheck::NotANumber;
    // "1000000000" passes and "1000000001" is TooLarge.
    if (value > 1000000000)
        return TCountCheck::TooLarge;
    // The narrowing cannot overflow, because value is at most 1000000000 here.
    count = static_cast<int>(value);
    return TCountCheck::Ok;
}

int CountOption(const std::string &text)
{
    int count = 0;
    switch (ParseCountText(text, count)) {
    case TCountCheck::NotANumber:
        throw EUsage(
            FormatText(Translate("CommandLine", "--count needs a whole number of 0 or more, not '%1'"), { text }));
    case TCountCheck::TooLarge:
        throw EUsage(FormatText(Translate("CommandLine", "--count %1 is too large (at most 1000000000)"), { text }));
    case TCountCheck::Ok:
        break;
    }
    return count;
}

int ThreadsOption(const std::string &text, int most)
{
    int count = 0;
    const TCountCheck check = ParseCountText(text, count);
    if (check == TCountCheck::NotANumber)
        throw EUsage(
            FormatText(Translate("CommandLine", "--threads needs a whole number of 0 or more, not '%1'"), { text }));
    // A count beyond ParseCountText's limit and one beyond `most` get the same message. For
    // example, with most 64, "99" is refused as too large, at most 64.
    if (check == TCountCheck::TooLarge || count > most)
        throw EUsage(FormatText(
            Translate("CommandLine", "--threads %1 is too large (at most %2)"), { text, std::to_string(most) }));
    return count;
}

std::optional<TRankMode> ShowModeByName(const std::string &name)
{
    if (name == "greatest")
        return TRankMode::Greatest;
    if (name == "oldest")
        return TRankMode::Oldest;
    if (name == "newest")
        return TRankMode::Newest;
    if (name == "stale")
        return TRankMode::Stale;
    return std::nullopt;
}

TRankMode ShowOption(const std::string &text)
{
    const std::optional<TRankMode> mode = ShowModeByName(text);
    if (!mode)
        throw EUsage(
            FormatText(Translate("CommandLine", "--show takes greatest, oldest, newest or stale, not '%1'"), { text }));
    return *mode;
}

TSizeKind SizeOption(const std::string &text)
{
    if (text == "length")
        return TSizeKind::Length;
    if (text == "disk")
        return TSizeKind::OnDisk;
    throw EUsage(FormatText(Translate("CommandLine", "--size takes length or disk, not '%1'"), { text }));
}

int OlderThanOption(const std::string &text)
{
    int days = 0;
    // Both NotANumber and TooLarge end in this one message, which states the whole range.
    if (ParseCountText(text, days) != TCountCheck::Ok)
        throw EUsage(FormatText(
            Translate("CommandLine", "--older-than needs a number of days from 0 to 1000000000, not '%1'"), { text }));
    return days;
}

bool ExcludeOption(TOptionReader &args, TExcludeRules &rules)
{
    // "--exclude-caches" is tested with Flag, so "--exclude-caches=x" raises EUsage here instead
    // of returning false.
    if (args.Flag("--exclude-caches")) {
        rules.SetCaches(true);
    } else if (args.Option("--exclude")) {
        const std::string pattern = args.Value();
        if (!rules.Add(pattern))
            throw EUsage(FormatText(
                Translate("CommandLine", "--exclude: the pattern '%1' has a '[' without its ']'"), { pattern }));
    } else if (args.Option("--exclude-from")) {
        const std::string file = args.Value();
        std::string text;
        if (ReadFileBytes(file, text) != TFileRead::frOk)
            throw EUsage(FormatText(Translate("CommandLine", "--exclude-from: cannot read '%1'"), { file }));
        // AddLines gives 0 when every line was taken, else the number of the first bad line, which
        // the message names.
        if (const int line = rules.AddLines(text); line != 0)
            throw EUsage(FormatText(
                Translate("CommandLine", "--exclude-from: %1, line %2: the pattern has a '[' without its ']'"),
                { file, std::to_string(line) }));
    } else {
        return false;
    }
    return true;
}

// The checks run in this order and the first one that fails is reported. A Duplicates ranking of
// another machine's dateless scan is therefore refused for being another machine's, not for its
// missing dates.
std::string SavedScanRefusal(const TScanInfo &info, const TFilesList &list, TRankMode mode, TSizeKind kind)
{
    if (!info.HasDates && (ShowsDateTimes(mode) || mode == TRankMode::Stale))
        return Translate("CommandLine",
            "this scan has no dates (its files carry no mtime): it cannot rank the oldest, newest or stale files");
    if (mode == TRankMode::Duplicates && !IsThisMachinesScan(info, list))
        return Translate("CommandLine", "this scan is of another machine: the duplicates ranking needs the files");
    if (mode == TRankMode::Duplicates && !info.HasDates)
        return Translate("CommandLine",
            "this scan has no dates (its files carry no mtime): the duplicates ranking cannot tell a changed file");
    if (!info.HasDiskSizes && kind == TSizeKind::OnDisk)
        return Translate(
            "CommandLine", "this scan has no sizes on disk (its files carry no dsize): --size disk cannot rank it");
    return {};
}

std::int64_t MinSizeOption(const std::string &text)
{
    std::int64_t bytes = 0;
    if (!ParseSizeText(text, bytes))
        throw EUsage(
            FormatText(Translate("CommandLine",
                           "--min-size takes a size in bytes, or with K, M or G (1024 bytes and its powers), not '%1'"),
                { text }));
    return bytes;
}

std::string ProgramIniFile()
{
    const std::string exe = ExecutablePath();
    // The INI name is the program's file name with its extension changed to ".INI". When the
    // executable's path is unknown, "vorlant" stands in for that name.
    const std::string iniName = ChangeFileExt(ExtractFileName(exe.empty() ? std::string("vorlant") : exe), ".INI");
    const std::string ini = ExtractFolder(exe) + iniName;
    std::error_code ec;
    // The error_code form keeps exists from throwing, so a path that cannot be checked counts as
    // absent and the user's configuration folder is used.
    if (exe.empty() || !std::filesystem::exists(ini, ec))
        return WindowsDirectory() + PathSeparator + iniName;
    return ini;
}

std::string OlderThanWithoutStale()
{
    return Translate("CommandLine", "--older-than goes with --show stale");
}
