// SPDX-License-Identifier: GPL-3.0-or-later
// Progress: TProgress, the one progress printer of the command lines that scan, and the wait for a
// scan that shows it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class TDiskThread;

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
    /// Erases the line, if one is shown.
    void Clear();

private:
    bool FEnabled;
    bool FShown = false;
    std::uint32_t FLast = 0;
};

/// Starts `worker` (created suspended) and waits until its run has ended, serving its synchronous
/// calls and showing a TProgress meanwhile. While it waits the worker's OnDone is its own; it is
/// cleared on return. When `interrupted` turns true the worker is stopped (once) and the wait goes
/// on until the run has ended.
void ScanWithProgress(TDiskThread &worker, const std::function<bool()> &interrupted = {});
