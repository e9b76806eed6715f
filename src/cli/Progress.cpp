// SPDX-License-Identifier: GPL-3.0-or-later
#include "Progress.h"

#include "cli/Options.h"
#include "platform/forms/Application.h"
#include "platform/os/Console.h"
#include "platform/os/DisplayText.h"
#include "platform/os/Translate.h"
#include "scan/diskthreadun.h"
#include "scanfile/ScanFileReader.h"

#include <cstdio>

// Progress is shown only when standard error is a terminal, so redirected error output gets none
// of the carriage-return lines.
TProgress::TProgress()
    : FEnabled(IsTerminal(stderr))
{
}

void TProgress::Show(const TDiskThread &worker)
{
    // Throttled to one line per 100 of TickCount since the last line shown. Calls in between do
    // nothing.
    if (!FEnabled || TickCount() - FLast < 100)
        return;
    FLast = TickCount();
    std::string folder = DisplayName(worker.CurrentFolder());
    // Long folder names keep their last 47 bytes after "...", for 50 in all. For a 60-byte name,
    // the cut starts at byte 13 and moves forward past UTF-8 continuation bytes, so the line can
    // come out shorter than 50 bytes but never splits a character.
    if (folder.size() > 50) {
        size_t cut = folder.size() - 47;
        while (cut < folder.size() && (static_cast<unsigned char>(folder[cut]) & 0xC0) == 0x80)
            ++cut; // not inside a UTF-8 sequence
        folder = "..." + folder.substr(cut);
    }
    const std::string files = FormatCount(static_cast<std::int64_t>(worker.FilesSoFar()));
    Put(FormatText(Translate("CommandLine", "%1 files, %2"), { files, folder }));
}

void TProgress::ShowLine(const std::string &line)
{
    if (!FEnabled || TickCount() - FLast < 100)
        return;
    FLast = TickCount();
    Put(line);
}

void TProgress::Put(const std::string &line)
{
    // "\r" returns to the start of the line and "\033[K" erases to its end, so a shorter line
    // leaves no tail of the longer one before it.
    std::fprintf(stderr, "\r\033[K%s", line.c_str());
    std::fflush(stderr);
    FShown = true;
}

void TProgress::Clear()
{
    // Nothing is erased when no line was ever put, so a scan too short to show progress leaves the
    // terminal untouched.
    if (FShown)
        std::fprintf(stderr, "\r\033[K");
    FShown = false;
}

void ScanWithProgress(TDiskThread &worker, const std::function<bool()> &interrupted)
{
    bool done = false;
    // `done` is set from the worker's done handler while WaitForMessages runs the message loop
    // below.
    worker.SetOnDone([&done](TObject *) { done = true; });
    TProgress progress;
    worker.Resume();
    bool stopped = false;
    while (!done) {
        Application().WaitForMessages(50);
        // Stop is asked for only once, and the loop still waits for the worker's done notice, so
        // the scan has ended before this function returns.
        if (!stopped && interrupted && interrupted()) {
            worker.Stop();
            stopped = true;
        }
        progress.Show(worker);
    }
    progress.Clear();
    // The handler is removed because it refers to the local `done`, which ends with this call.
    worker.SetOnDone(nullptr);
}

int InterruptedExit()
{
    // For example, SIGINT (2) gives 130 and SIGTERM (15) gives 143.
    return 128 + InterruptSignal();
}

// Returns nothing when the caller may go on with the scan, else the exit code to end with.
std::optional<int> RunScan(
    TDiskThread &worker, const std::string &path, bool saved, TScanInfo &info, TRankMode mode, TSizeKind kind)
{
    if (saved)
        worker.SetSource([&path, &info](TFilesList &list, TWalkControl &control) {
            ReadScanFile(OpenScanFile(path), list, info, control);
        });
    ScanWithProgress(worker, [] { return InterruptSignal() != 0; });
    // An interrupt is checked before any error, so a stopped scan always ends with the signal's
    // exit code.
    if (InterruptSignal())
        return ReportInterrupted();
    std::string problem = worker.ErrorMessage();
    if (problem.empty() && saved)
        problem = SavedScanRefusal(info, worker.List(), mode, kind);
    if (problem.empty())
        return std::nullopt;
    // A saved scan that cannot be opened or unpacked names its file itself.
    if (problem.rfind(path + ": ", 0) != 0)
        problem = path + ": " + problem;
    std::fprintf(stderr, "vorlant: %s\n", problem.c_str());
    return ExitFailure;
}

int ReportInterrupted()
{
    std::fprintf(stderr, "vorlant: %s\n", Translate("CommandLine", "interrupted").c_str());
    return InterruptedExit();
}

void ReportUnreadable(const TUnreadableFolders &folders)
{
    // Only the count and the first unreadable folder are reported, however many there were.
    if (folders.Count == 0)
        return;
    const std::string where = DisplayName(folders.FirstPath) + ": " + folders.FirstReason;
    const std::string message = folders.Count == 1
        ? FormatText(Translate("CommandLine", "1 folder could not be read: %1"), { where })
        : FormatText(Translate("CommandLine", "%1 folders could not be read: first %2"),
            { std::to_string(folders.Count), where });
    std::fprintf(stderr, "vorlant: %s\n", message.c_str());
}

void ReportExcluded(std::uint64_t folders, std::uint64_t files)
{
    if (folders == 0 && files == 0)
        return;
    const std::string folderText = folders == 1
        ? Translate("CommandLine", "1 folder")
        : FormatText(Translate("CommandLine", "%1 folders"), { std::to_string(folders) });
    const std::string fileText = files == 1
        ? Translate("CommandLine", "1 file")
        : FormatText(Translate("CommandLine", "%1 files"), { std::to_string(files) });
    // For example, folders 2 and files 0 give "2 folders excluded", while folders 1 and files 3
    // give "1 folder and 3 files excluded".
    const std::string text = folders != 0 && files != 0
        ? FormatText(Translate("CommandLine", "%1 and %2 excluded"), { folderText, fileText })
        : FormatText(Translate("CommandLine", "%1 excluded"), { folders != 0 ? folderText : fileText });
    std::fprintf(stderr, "vorlant: %s\n", text.c_str());
}
