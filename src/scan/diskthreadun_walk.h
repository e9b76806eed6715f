// SPDX-License-Identifier: GPL-3.0-or-later
// diskthreadun_walk: WalkFolders and TWalkControl, the drive walk of TDiskThread. Helper threads read folders ahead of
// the walk (the system calls are most of its cost), while the walking thread takes their results in depth-first order,
// so that records enter the list exactly as a single-threaded walk adds them.
#pragma once

#include "Fllist.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

/// Folders a walk could not read in full: not opened, their listing broken off, or entries in them
/// that could not be inspected (a folder that may be listed but not entered). Their files are
/// missing from the list, so the count is shown wherever the result is.
struct TUnreadableFolders
{
    std::uint64_t Count = 0;
    /// The first of them in depth-first order, and the system's words for why (empty when Count is 0).
    std::string FirstPath;
    std::string FirstReason;

    /// Counts a folder; the first one counted stays FirstPath.
    void Add(const std::string &path, const std::string &reason)
    {
        if (Count++ == 0) {
            FirstPath = path;
            FirstReason = reason;
        }
    }
    /// Adds another walk's folders after these.
    void Add(const TUnreadableFolders &other)
    {
        if (Count == 0) {
            FirstPath = other.FirstPath;
            FirstReason = other.FirstReason;
        }
        Count += other.Count;
    }
};

struct TWalkControl
{
    /// Checked for every entry, on every thread: true ends the walk.
    std::function<bool()> Stopped;
    /// Called on the walking thread before each folder is entered: true ends the walk.
    std::function<bool()> PollStop;
    /// Progress, written by the walking thread.
    std::atomic<std::uint64_t> *FilesSoFar = nullptr;
    std::atomic<const char *> *CurrentFolder = nullptr;
    /// Threads that read folders ahead of the walk (0: the walking thread reads every folder).
    int Helpers = 0;
    /// Out: the folders that could not be read (the root included), counted by the walking thread
    /// as it meets them; a stopped walk counts those met so far.
    TUnreadableFolders Unreadable;
};

/// Walks the folder `root` depth-first: every entry that is not a folder is appended to `list`
/// (Append; the caller ranks), with the folder text it was found in; sub-folders are entered in the
/// order the folder lists them, before the next entry. A file with several names (hard links) is
/// appended once, for the first of its names in that order, with its count of names. Links are not
/// followed, other file systems not entered, folders that cannot be read skipped and counted in
/// `control.Unreadable`. Depth is no limit: the walk raises the process's open-files limit
/// (RaiseOpenFilesLimit) and keeps a bounded number of folders open, reopening the others from
/// their parents when it needs them again; a folder it still cannot open for want of handles is
/// counted in `control.Unreadable` too. Returns when done or stopped; every helper thread has
/// ended by then.
void WalkFolders(const std::string &root, TFilesList &list, TWalkControl &control);

/// The path of sub-folder `name` of `dir`, cleaned like every path the walk builds.
std::string SubFolderPath(const std::string &dir, std::string_view name);
