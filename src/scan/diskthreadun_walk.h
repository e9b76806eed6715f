// SPDX-License-Identifier: GPL-3.0-or-later
// diskthreadun_walk: WalkFolders and TWalkControl, the drive walk of TDiskThread. Helper threads read folders ahead of
// the walk (the system calls are most of its cost), while the walking thread takes their results in depth-first order,
// so that records enter the list exactly as a single-threaded walk adds them.
#pragma once

#include "Fllist.h"
#include "platform/os/FileEnum.h"

#include <atomic>
#include <chrono>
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

class TExcludeRules;

/// Why a walk left an entry out.
enum class TLeftOut : std::uint8_t {
    None = 0,
    Pattern = 1, ///< an exclude rule (or a cache tag) matched it
    OtherFileSystem = 2, ///< a folder on another file system (a mount point), or one gone before it was entered
};

/// TWalkObserver: sees the whole tree a walk goes through, in depth-first order, on the walking
/// thread: EnterFolder for the root, then for each entry of a folder in listing order either Entry
/// (a file, each of a file's names, or a folder not entered) or EnterFolder ... LeaveFolder (a
/// sub-folder and everything in it), and LeaveFolder for the folder itself. A stopped walk still
/// leaves every folder it entered. Exceptions pass through the walk to its caller.
class TWalkObserver
{
public:
    virtual ~TWalkObserver() = default;
    /// A folder is entered: `name` is its name (the root: its path as given to the walk);
    /// `failure` says why it could not be read in full (empty when it was).
    virtual void EnterFolder(std::string_view name, const std::string &failure) = 0;
    /// An entry of the folder entered last that is not entered itself; `entry.Folder` tells a folder
    /// left out (`leftOut` says why) from a file (`leftOut` then None, or Pattern for a file an
    /// exclude rule matched).
    virtual void Entry(const TDirEntry &entry, TLeftOut leftOut) = 0;
    /// The folder entered last is done.
    virtual void LeaveFolder() = 0;
};

struct TWalkControl
{
    /// Checked every few entries, on every thread: true ends the walk. By default never.
    std::function<bool()> Stopped = [] { return false; };
    /// Called on the walking thread before each folder is entered: true ends the walk. By default
    /// never.
    std::function<bool()> PollStop = [] { return false; };
    /// Progress, written by the walking thread (the files count a folder at a time), when given.
    std::atomic<std::uint64_t> *FilesSoFar = nullptr;
    std::atomic<const char *> *CurrentFolder = nullptr;
    /// Threads that read folders ahead of the walk (0: the walking thread reads every folder).
    int Helpers = 0;
    /// Of the Helpers, how many read from the start (negative: all). The others join while folders
    /// come slowly, from the disk rather than the cache, and rest again once they come quickly: from
    /// the cache, more threads than cores only take turns on them.
    int StartHelpers = -1;
    /// Time per entry read (over 64 folders) above which the pool grows, and below which it shrinks.
    std::chrono::nanoseconds SlowEntry = std::chrono::microseconds(8);
    std::chrono::nanoseconds FastEntry = std::chrono::microseconds(3);
    /// Out: the folders that could not be read (the root included), counted by the walking thread
    /// as it meets them; a stopped walk counts those met so far.
    TUnreadableFolders Unreadable;
    /// What to leave out (not owned; nullptr: nothing). An excluded folder is not entered.
    const TExcludeRules *Exclude = nullptr;
    /// Out: the folders and files the rules left out (what lies inside an excluded folder is not
    /// counted: it is never seen).
    std::uint64_t ExcludedFolders = 0;
    std::uint64_t ExcludedFiles = 0;
    /// Sees the whole tree (not owned; nullptr: nobody).
    TWalkObserver *Observer = nullptr;
    /// False: no record enters the list (an observer takes everything), so memory stays that of
    /// the walk alone.
    bool KeepRecords = true;
    /// Out, from a source of records other than a walk (a saved scan): the root its records' folder
    /// texts start with, when that is not the text the scan was started with (empty: it is).
    std::string Root;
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
