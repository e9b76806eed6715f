// SPDX-License-Identifier: GPL-3.0-or-later
// Progress: TProgress, the one progress printer of the command lines that scan, the wait for a
// scan that shows it, one scan of a command (a walk or a saved scan) with its errors, the end
// after a Ctrl+C or a kill, the closing lines on unreadable and excluded entries.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "scan/Selection.h"

class TDiskThread;
struct TScanInfo;
struct TUnreadableFolders;

/// TProgress: "N files, FOLDER" on one line of standard error, rewritten in place at most every
/// 100 ms, the count with the user's separators (FormatCount) and the folder as DisplayName shows
/// it, cut to its last 50 bytes (never inside a character). Prints nothing at all unless
/// standard error is a terminal, so redirected output stays clean.
class TProgress
{
public:
    TProgress();
    /// Shows the worker's files so far and current folder, unless the last line is too recent.
    void Show(const TDiskThread &worker);
    /// Shows `line` in the same place ("3.2 of 41.0 GB compared"), unless the last line is too recent.
    void ShowLine(const std::string &line);
    /// Erases the line, if one is shown.
    void Clear();

private:
    void Put(const std::string &line);

    bool FEnabled;
    bool FShown = false;
    std::uint32_t FLast = 0;
};

/// Starts `worker` (created suspended) and waits until its run has ended, serving its synchronous
/// calls and showing a TProgress meanwhile. While it waits the worker's OnDone is its own; it is
/// cleared on return. When `interrupted` turns true the worker is stopped (once) and the wait goes
/// on until the run has ended.
void ScanWithProgress(TDiskThread &worker, const std::function<bool()> &interrupted = {});

/// One scan of a command, after CatchInterrupts (Console.h): `worker` (created suspended) walks its
/// drive, or, when `saved`, reads the saved scan at `path` instead, and `info` receives what that
/// scan says of itself; ScanWithProgress shows it and a Ctrl+C or a kill stops it. Gives the exit
/// code to end the command with when there is no result: ReportInterrupted() after an interrupt,
/// ExitFailure after the worker's error or for a saved scan that cannot be ranked by `mode` with
/// sizes of `kind` (SavedScanRefusal), each said on standard error with `path`; nothing when the
/// records are there.
std::optional<int> RunScan(
    TDiskThread &worker, const std::string &path, bool saved, TScanInfo &info, TRankMode mode, TSizeKind kind);

/// After CatchInterrupts (Console.h) a command passes `[] { return InterruptSignal() != 0; }` to
/// ScanWithProgress and, once the scan has stopped, ends with ReportInterrupted().
///
/// The exit code after InterruptSignal(): 128 + the signal, so 130 after Ctrl+C and 143 after a kill.
int InterruptedExit();
/// Writes "vorlant: interrupted" to standard error; returns InterruptedExit().
int ReportInterrupted();

/// When `folders` counts any, writes one line to standard error: "vorlant: 3 folders could not be
/// read: first /x/y: Permission denied" ("1 folder could not be read: /x/y: ..." for one), the path
/// shown by DisplayName. Nothing otherwise.
void ReportUnreadable(const TUnreadableFolders &folders);

/// When `folders` or `files` is not 0, writes one line to standard error saying how much exclude
/// rules left out: "vorlant: 2 folders and 1 file excluded". Nothing otherwise.
void ReportExcluded(std::uint64_t folders, std::uint64_t files);
