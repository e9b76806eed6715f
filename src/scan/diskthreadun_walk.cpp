// SPDX-License-Identifier: GPL-3.0-or-later
#include "diskthreadun_walk.h"

#include "ExcludeRules.h"
#include "platform/os/FileEnum.h"
#include "platform/os/Paths.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <list>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

std::string SubFolderPath(const std::string &dir, std::string_view name)
{
    std::string out = IncludeTrailingSeparator(CleanPath(dir));
    out += name;
    return out;
}

namespace {

// Tries for this many rounds to take a lock before sleeping on it (LockBriefly).
constexpr int BriefSpins = 256;

// The walk's locks are held for a few instructions each, but taken for every folder by every
// thread: a thread that slept on one would lose far more time to the sleep and the wake-up than
// to waiting a moment, so a contended lock is tried again for a while first.
std::unique_lock<std::mutex> LockBriefly(std::mutex &mutex)
{
    for (int i = 0; i < BriefSpins; ++i) {
        if (mutex.try_lock())
            return std::unique_lock(mutex, std::adopt_lock);
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    return std::unique_lock(mutex);
}

// A folder the walk has listed. The chain of names up to the root is what reopens it (relative to
// an ancestor that is still open, so no path is ever longer than a name) when its handle was closed.
struct TFolder : std::enable_shared_from_this<TFolder>
{
    TFolder(std::shared_ptr<TFolder> up, std::string name)
        : Up(std::move(up))
        , Name(std::move(name))
    {
    }
    const std::shared_ptr<TFolder> Up; // nullptr for the root
    const std::string Name; // within Up; the root: its path
    // The rest belongs to THandles and is guarded by its mutex.
    std::shared_ptr<TFolderReader> Handle; // open, or nullptr
    int Waiting = 0; // sub-folders listed but not opened yet
    int Pool = -1; // which of THandles' pools keeps Handle (-1: none)
    std::list<std::shared_ptr<TFolder>>::iterator Slot;
};

// The folder handles the walk keeps open: every folder stays open after it was read until its
// sub-folders have been opened from it. At most Budget such handles (the open-files limit counts
// every level of a deep tree otherwise); beyond it the least recently used is closed, and when a
// sub-folder of a closed folder is due, the folder is reopened from its nearest open ancestor by
// the chain of names, one level at a time. The root's handle stays open throughout. Any thread.
class THandles
{
public:
    /// Opens the root folder `path` and keeps it open; nullptr when it cannot be opened, with
    /// `failure` set to why (left empty when there is nothing to report: it is gone).
    std::shared_ptr<TFolder> OpenRoot(const std::string &path, std::string &failure)
    {
        // The limit is set anew by every walk: another part of the process may have changed it.
        const std::uint64_t limit = RaiseOpenFilesLimit();
        FBudget = static_cast<std::size_t>(std::clamp<std::uint64_t>(limit / 4, MinBudget, MaxBudget));
        auto root = std::make_shared<TFolder>(nullptr, path);
        root->Handle = OpenStep(nullptr, *root);
        if (!root->Handle || !root->Handle->Valid()) {
            failure = FailureText(root->Handle.get());
            return nullptr;
        }
        return root;
    }

    /// Opens `folder` (not the root) and counts it as opened for its parent. nullptr when the folder
    /// cannot be reached for want of handles or because a closed ancestor cannot be reopened, with
    /// `failure` set to why (left empty when the ancestor is gone); else a reader, which may be
    /// invalid (unreadable, another file system, vanished).
    std::shared_ptr<TFolderReader> Open(TFolder &folder, std::string &failure)
    {
        std::shared_ptr<TFolderReader> reader = Reach(*folder.Up, failure);
        if (reader) {
            reader = OpenStep(reader, folder);
            if (!reader)
                failure = FailureText(nullptr);
        }
        const auto lock = LockBriefly(FMutex);
        if (--folder.Up->Waiting == 0 && folder.Up->Pool == Needed)
            Move(*folder.Up, Spare); // its last sub-folder is open: it only serves as a step now
        Trim();
        return reader;
    }

    /// Keeps `reader`, the handle of `folder` just read, open while `subFolders` of its sub-folders
    /// wait to be opened from it.
    void Keep(const std::shared_ptr<TFolder> &folder, std::shared_ptr<TFolderReader> reader, int subFolders)
    {
        const auto lock = LockBriefly(FMutex);
        folder->Waiting += subFolders;
        if (!folder->Up || folder->Waiting == 0 || folder->Handle)
            return;
        folder->Handle = std::move(reader);
        Insert(folder, Needed);
        Trim();
    }

private:
    static constexpr std::uint64_t MinBudget = 8;
    static constexpr std::uint64_t MaxBudget = 4096;
    enum : int { Needed, Spare };

    // An open handle of `folder`: its own, or reopened from the nearest open ancestor step by step.
    // Each folder reopened on the way is kept, as it is likely the next one a sub-folder needs.
    std::shared_ptr<TFolderReader> Reach(TFolder &folder, std::string &failure)
    {
        std::vector<TFolder *> closed; // from `folder` up, every level without a handle
        std::shared_ptr<TFolderReader> reader;
        {
            const auto lock = LockBriefly(FMutex);
            TFolder *f = &folder;
            for (; !f->Handle; f = f->Up.get())
                closed.push_back(f); // the root's handle is never closed, so this ends
            reader = f->Handle;
            if (f->Pool >= 0)
                Touch(*f);
        }
        for (auto it = closed.rbegin(); it != closed.rend(); ++it) {
            TFolder &step = **it;
            reader = OpenStep(reader, step);
            if (!reader || !reader->Valid()) {
                failure = FailureText(reader.get());
                return nullptr;
            }
            const auto lock = LockBriefly(FMutex);
            if (step.Handle) { // another thread reopened it meanwhile
                reader = step.Handle;
                continue;
            }
            step.Handle = reader;
            Insert(step.shared_from_this(), step.Waiting > 0 ? Needed : Spare);
            Trim();
        }
        return reader;
    }

    // Why a folder could not be opened: `reader` failed, or there was no handle for it (nullptr).
    // Empty when there is nothing to report (it is gone).
    static std::string FailureText(const TFolderReader *reader)
    {
        if (!reader)
            return std::make_error_code(std::errc::too_many_files_open).message();
        return reader->Error() != 0 ? std::system_category().message(reader->Error()) : std::string();
    }

    // Opens `folder` from `parent` (the root: from its path). On running out of handles, closes
    // kept ones and tries again; nullptr when none is left to close.
    std::shared_ptr<TFolderReader> OpenStep(const std::shared_ptr<TFolderReader> &parent, const TFolder &folder)
    {
        for (;;) {
            auto reader = parent ? std::make_shared<TFolderReader>(*parent, folder.Name)
                                 : std::make_shared<TFolderReader>(folder.Name, faAnyFile);
            if (reader->Valid() || !reader->OutOfHandles())
                return reader;
            const auto lock = LockBriefly(FMutex);
            const std::size_t kept = FPools[Needed].size() + FPools[Spare].size();
            if (kept == 0)
                return nullptr;
            // The limit is tighter than the budget assumed (other threads, other walks): halve it.
            FBudget = std::max<std::size_t>(kept / 2, 1);
            Trim();
        }
    }

    void Insert(const std::shared_ptr<TFolder> &folder, int pool)
    {
        folder->Pool = pool;
        folder->Slot = FPools[pool].insert(FPools[pool].end(), folder);
    }
    void Touch(TFolder &folder)
    {
        FPools[folder.Pool].splice(FPools[folder.Pool].end(), FPools[folder.Pool], folder.Slot);
    }
    void Move(TFolder &folder, int pool)
    {
        FPools[pool].splice(FPools[pool].end(), FPools[folder.Pool], folder.Slot);
        folder.Pool = pool;
    }

    // Closes the least recently used handles until the budget holds, folders that only serve as
    // steps first; at most an eighth of the budget is kept for steps.
    void Trim()
    {
        const std::size_t spareBudget = std::max<std::size_t>(FBudget / 8, 1);
        while (!FPools[Spare].empty()
            && (FPools[Spare].size() > spareBudget || FPools[Spare].size() + FPools[Needed].size() > FBudget))
            Close(FPools[Spare]);
        while (FPools[Needed].size() > FBudget)
            Close(FPools[Needed]);
    }
    void Close(std::list<std::shared_ptr<TFolder>> &pool)
    {
        std::shared_ptr<TFolder> folder = std::move(pool.front());
        pool.pop_front();
        folder->Handle.reset(); // a thread that still uses it holds it open until then
        folder->Pool = -1;
    }

    std::mutex FMutex;
    std::list<std::shared_ptr<TFolder>> FPools[2];
    std::size_t FBudget = MinBudget;
};

// One folder to read: by the walking thread itself, or ahead of it by a helper.
struct TJob
{
    enum : int { Pending, Taken, Done };
    std::atomic<int> State { Pending };
    std::shared_ptr<TFolder> Folder;
    bool ReadByHelper = false;
    // The result: entries in listing order; a file's data, or the number of a child job.
    struct TEntry
    {
        std::int64_t Size;
        std::int64_t DiskSize;
        std::int64_t Stamp;
        std::uint32_t Links;
        std::uint32_t Attr;
        std::uint32_t NameOffset;
        std::uint32_t NameLength;
        std::int32_t Child; // -1 for a file or a folder not entered
        std::int32_t Identity; // a file with several names: its (device, inode) in Identities
        TLeftOut LeftOut;
        bool Folder;
    };
    std::vector<TEntry> Entries;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> Identities;
    std::string Names;
    std::vector<std::shared_ptr<TJob>> Children;
    std::exception_ptr Error; // raised while reading (out of memory); re-raised on the walking thread
    std::string Failure; // why the folder was not read in full (empty: it was)
    bool NotEntered = false; // on another file system, or gone
    bool CacheTagged = false; // holds a cache tag and the rules leave such folders out
};

// The path of `folder` relative to the walk's root, with a trailing "/" ("" for the root).
std::string RelativePathOf(const TFolder &folder)
{
    std::vector<const TFolder *> chain;
    for (const TFolder *f = &folder; f->Up; f = f->Up.get())
        chain.push_back(f);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (out += (*it)->Name) += '/';
    return out;
}

// The full path of `folder`: the root's path and the names below it.
std::string FullPathOf(const TFolder &folder)
{
    const TFolder *root = &folder;
    while (root->Up)
        root = root->Up.get();
    std::string out = root->Name;
    const std::string relative = RelativePathOf(folder);
    return relative.empty() ? out : SubFolderPath(out, std::string_view(relative).substr(0, relative.size() - 1));
}

// True when the file `name` in `folder` starts with the cache tag's signature. Read by path: the
// tag is rare, and a folder's handle may be closed by the time its entries are looked at.
bool HoldsCacheTag(const TFolder &folder, std::string_view name)
{
    std::FILE *file = std::fopen(SubFolderPath(FullPathOf(folder), name).c_str(), "rb");
    if (!file)
        return false;
    char head[TExcludeRules::CacheTagLength];
    const std::size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    return TExcludeRules::IsCacheTag(std::string_view(head, got));
}

// The entry `e` of `owner` as the folder reader gave it; device and inode are kept only for files
// with several names.
TDirEntry EntryOf(const TJob &owner, const TJob::TEntry &e, std::string_view name)
{
    TDirEntry entry;
    entry.Name = name;
    entry.Attr = e.Attr;
    entry.Size = e.Size;
    entry.DiskSize = e.DiskSize;
    entry.Links = e.Links;
    if (e.Identity >= 0)
        std::tie(entry.Device, entry.Inode) = owner.Identities[static_cast<std::size_t>(e.Identity)];
    entry.ModTime = e.Stamp;
    entry.Folder = e.Folder;
    return entry;
}

class TWalk
{
public:
    TWalk(TFilesList &list, TWalkControl &control)
        : FList(list)
        , FControl(control)
    {
    }

    void Run(const std::string &root)
    {
        auto job = std::make_shared<TJob>();
        std::string failure;
        job->Folder = FHandles.OpenRoot(root, failure);
        if (!job->Folder) {
            if (!failure.empty())
                FControl.Unreadable.Add(root, failure);
            return;
        }
        for (int i = 0; i < FControl.Helpers; ++i)
            FHelpers.emplace_back([this, i] { HelperLoop(i); });
        try {
            Consume(job, root);
        } catch (...) {
            Finish();
            throw;
        }
        Finish();
    }

private:
    // Helpers keep at most this many read-ahead entries waiting for the walking thread: thousands
    // of folders, some megabytes. While the walking thread waits for one folder from the disk, the
    // helpers go on reading the next ones: on a cold virtual disk, with four helpers, a limit of
    // 8,192 held them back so often that the walk took 1.4 times as long as with 131,072 (1,024:
    // 2.2 times). A walking thread that gets little processor time lets it grow no further.
    static constexpr std::size_t ReadAheadLimit = 1 << 17;
    // The pool's size is judged over this many folders read. From the cache an entry takes about
    // 2 us (at most about 5 us over 64 folders), from a virtual disk about 15 us.
    static constexpr unsigned SampleFolders = 64;
    // Stopped() is asked once per this many entries: often enough to end at once, seldom enough to
    // cost nothing beside the entries themselves.
    static constexpr unsigned StopCheckEntries = 32;
    // Entries a thread's gathering buffers may keep room for between folders.
    static constexpr std::size_t ScratchKept = 1 << 12;

    void Finish()
    {
        {
            const auto lock = LockBriefly(FMutex);
            FFinished = true;
        }
        FRestCv.notify_all();
        FHelperCv.notify_all();
        for (auto &t : FHelpers)
            t.join();
        FHelpers.clear();
        FRetired.clear();
    }

    // Reads the job's folder completely: files' data kept, sub-folders become new jobs that
    // helpers may take at once (the first sub-folder on top).
    void Process(TJob &job, bool helper)
    {
        const auto started = std::chrono::steady_clock::now();
        TFolder &folder = *job.Folder;
        std::shared_ptr<TFolderReader> reader = folder.Up ? FHandles.Open(folder, job.Failure) : folder.Handle;
        if (reader) {
            try {
                if (!reader->Valid() && reader->Error() == 0)
                    job.NotEntered = true;
                Read(job, *reader);
                if (reader->Error() != 0)
                    job.Failure = std::system_category().message(reader->Error());
                FHandles.Keep(job.Folder, std::move(reader), static_cast<int>(job.Children.size()));
            } catch (...) {
                job.Error = std::current_exception();
            }
        }
        const auto took = std::chrono::steady_clock::now() - started;
        std::size_t wake = 0; // helpers that may take the new jobs
        bool walkerWaits = false, resized = false;
        {
            const auto lock = LockBriefly(FMutex);
            if (FControl.Helpers > FStartHelpers)
                resized = Sample(took, job.Entries.size());
            if (FControl.Helpers > 0)
                for (auto it = job.Children.rbegin(); it != job.Children.rend(); ++it)
                    FStack.push_back(*it);
            job.ReadByHelper = helper;
            if (helper)
                FReadAhead += job.Entries.size();
            job.State.store(TJob::Done, std::memory_order_release);
            if (FReadAhead < ReadAheadLimit)
                wake = std::min<std::size_t>(job.Children.size(), static_cast<std::size_t>(FActive));
            // The walking thread waits for one job: it is woken when that one is done, or when it
            // may read the new folders meanwhile, not at every folder a helper reads.
            walkerWaits = FWalkerWaits == &job
                || (FWalkerWaits && static_cast<unsigned>(FActive) < FCores && !job.Children.empty());
        }
        // Only those who can act are woken: with a large pool, waking every thread for every folder
        // would cost more than the folders themselves.
        if (walkerWaits)
            FWalkerCv.notify_one();
        if (resized) {
            FRestCv.notify_all();
            FHelperCv.notify_all();
        } else
            for (; wake > 0; --wake)
                FHelperCv.notify_one();
    }

    // Under FMutex: counts a folder read that took `took` for `entries` entries; every SampleFolders
    // folders, the pool grows to all Helpers when reading took long per entry (the disk) and shrinks
    // to StartHelpers when it took little (the cache). True when it changed.
    bool Sample(std::chrono::steady_clock::duration took, std::size_t entries)
    {
        FSampleTime += took;
        FSampleEntries += entries + 1; // opening a folder costs about what an entry does
        if (++FSampleFolders < SampleFolders)
            return false;
        const auto perEntry = FSampleTime / FSampleEntries;
        FSampleTime = {};
        FSampleEntries = 0;
        FSampleFolders = 0;
        const int active = perEntry > FControl.SlowEntry ? FControl.Helpers
            : perEntry < FControl.FastEntry              ? FStartHelpers
                                                         : FActive;
        if (active == FActive)
            return false;
        FActive = active;
        return true;
    }

    void Read(TJob &job, TFolderReader &reader)
    {
        if (!reader.Valid())
            return;
        // Entries and names gather in this thread's own buffers and go to the job in one piece each:
        // a job's vectors would otherwise grow step by step, folder after folder.
        thread_local std::vector<TJob::TEntry> entries;
        thread_local std::string names;
        entries.clear();
        names.clear();
        const TExcludeRules *rules = FControl.Exclude && !FControl.Exclude->Empty() ? FControl.Exclude : nullptr;
        std::string relative = rules && rules->NeedsPath() ? RelativePathOf(*job.Folder) : std::string();
        const std::size_t base = relative.size();
        bool tagged = false;
        TDirEntry entry;
        for (unsigned k = 0; (k % StopCheckEntries != 0 || !FControl.Stopped()) && reader.Next(entry); ++k) {
            TJob::TEntry e { entry.Size, entry.DiskSize, entry.ModTime, entry.Links, entry.Attr,
                static_cast<std::uint32_t>(names.size()), static_cast<std::uint32_t>(entry.Name.size()), -1, -1,
                TLeftOut::None, entry.Folder };
            names.append(entry.Name);
            if (entry.Links > 1 && !entry.Folder) {
                e.Identity = static_cast<std::int32_t>(job.Identities.size());
                job.Identities.emplace_back(entry.Device, entry.Inode);
            }
            if (rules) {
                bool out;
                if (rules->NeedsPath()) {
                    relative.resize(base);
                    relative += entry.Name;
                    out = rules->Match(relative, base, entry.Folder);
                } else {
                    out = rules->Match(entry.Name, 0, entry.Folder);
                }
                if (out)
                    e.LeftOut = TLeftOut::Pattern;
                else if (rules->Caches() && !entry.Folder && (entry.Attr & faReparsePoint) == 0
                    && entry.Name == TExcludeRules::CacheTagName && job.Folder->Up)
                    tagged = tagged || HoldsCacheTag(*job.Folder, entry.Name);
            }
            if (entry.Folder && e.LeftOut == TLeftOut::None) {
                e.Child = static_cast<std::int32_t>(job.Children.size());
                auto child = std::make_shared<TJob>();
                child->Folder = std::make_shared<TFolder>(job.Folder, std::string(entry.Name));
                job.Children.push_back(std::move(child));
            }
            entries.push_back(e);
        }
        if (tagged) { // the whole folder is left out: nothing of it is kept or entered
            job.CacheTagged = true;
            job.Children.clear();
            job.Identities.clear();
            return;
        }
        job.Entries.assign(entries.begin(), entries.end());
        job.Names.assign(names);
        if (entries.capacity() > ScratchKept) { // a huge folder's buffers are not kept for the rest of the walk
            entries = {};
            names = {};
        }
    }

    void HelperLoop(int index)
    {
        std::vector<std::shared_ptr<TJob>> retired;
        for (;;) {
            std::shared_ptr<TJob> job;
            {
                auto lock = LockBriefly(FMutex);
                // A helper beyond the pool's size rests apart, so that a folder's wake-ups reach
                // only those who may read.
                for (;;) {
                    if (FFinished)
                        return;
                    if (index >= FActive)
                        FRestCv.wait(lock);
                    else if (FStack.empty() || FReadAhead >= ReadAheadLimit)
                        FHelperCv.wait(lock);
                    else
                        break;
                }
                job = FStack.back().lock();
                FStack.pop_back();
                retired.swap(FRetired);
            }
            retired.clear();
            int pending = TJob::Pending;
            if (job && !FControl.Stopped() && job->State.compare_exchange_strong(pending, TJob::Taken))
                Process(*job, true);
        }
    }

    // The job's result, read here if no helper has taken it, else waited for.
    void Obtain(TJob &job)
    {
        int pending = TJob::Pending;
        if (job.State.compare_exchange_strong(pending, TJob::Taken)) {
            Process(job, false);
        } else {
            // A helper is reading it. With fewer helpers than cores, rather than wait idle, read
            // other folders in the meantime: otherwise the helpers would do all the reading and the
            // walk gain nothing from them. A larger pool keeps the disk busy by itself, and a read
            // of another folder (from the disk, perhaps) would only hold the walk up after the
            // helper is done.
            auto lock = LockBriefly(FMutex);
            while (job.State.load(std::memory_order_acquire) != TJob::Done) {
                std::shared_ptr<TJob> other;
                while (!other && static_cast<unsigned>(FActive) < FCores && !FStack.empty()) {
                    other = FStack.back().lock();
                    FStack.pop_back();
                    int free = TJob::Pending;
                    if (other && !other->State.compare_exchange_strong(free, TJob::Taken))
                        other.reset();
                }
                if (!other) {
                    FWalkerWaits = &job;
                    FWalkerCv.wait(lock);
                    FWalkerWaits = nullptr;
                    continue;
                }
                lock.unlock();
                Process(*other, true);
                lock.lock();
            }
        }
        if (job.Error)
            std::rethrow_exception(job.Error);
    }

    // The walking thread is done with a job: helpers may read further ahead. With `retire`, the
    // job is done with for good: one a helper read goes back to the helpers to be freed, as memory
    // freed by a thread that allocated it costs no contention on the allocator's locks (two threads
    // would otherwise wait on each other's every few folders).
    void Release(TJob &job, std::shared_ptr<TJob> retire = nullptr)
    {
        if (!job.ReadByHelper)
            return;
        bool reopened; // helpers held back by the limit may read again
        {
            const auto lock = LockBriefly(FMutex);
            reopened = FReadAhead >= ReadAheadLimit && FReadAhead - job.Entries.size() < ReadAheadLimit;
            FReadAhead -= job.Entries.size();
            job.ReadByHelper = false;
            if (retire)
                FRetired.push_back(std::move(retire));
        }
        if (reopened)
            FHelperCv.notify_all();
    }

    // Depth-first over the jobs' results, with an explicit stack so that depth costs no call stack.
    void Consume(const std::shared_ptr<TJob> &rootJob, const std::string &root)
    {
        struct TFrame
        {
            std::shared_ptr<TJob> Job;
            std::string Path;
            const char *Interned;
            std::size_t Next;
        };
        std::vector<TFrame> frames;
        TWalkObserver *observer = FControl.Observer;
        // Files appended since the progress count was last brought up to date: it goes up a folder
        // at a time, as one shared counter per file would cost more than the file's record.
        std::uint64_t files = 0;
        const auto count = [&] {
            if (files == 0 || !FControl.FilesSoFar)
                return;
            FControl.FilesSoFar->fetch_add(files, std::memory_order_relaxed);
            files = 0;
        };
        auto enter = [&](std::shared_ptr<TJob> job, std::string path, std::string_view name, const TJob::TEntry *e) {
            Obtain(*job);
            if (e && (job->NotEntered || job->CacheTagged)) {
                if (job->CacheTagged)
                    ++FControl.ExcludedFolders;
                if (observer)
                    observer->Entry(EntryOf(*frames.back().Job, *e, name),
                        job->CacheTagged ? TLeftOut::Pattern : TLeftOut::OtherFileSystem);
                Release(*job);
                return;
            }
            if (!job->Failure.empty() && !FControl.Stopped())
                FControl.Unreadable.Add(path, job->Failure);
            if (observer)
                observer->EnterFolder(name, job->Failure);
            const char *interned = FList.InternText(path);
            if (FControl.CurrentFolder)
                FControl.CurrentFolder->store(interned, std::memory_order_release);
            frames.push_back(TFrame { std::move(job), std::move(path), interned, 0 });
        };
        if (FControl.PollStop())
            return;
        enter(rootJob, root, root, nullptr);
        while (!frames.empty()) {
            TFrame &frame = frames.back();
            TJob &job = *frame.Job;
            if (frame.Next >= job.Entries.size() || (frame.Next % StopCheckEntries == 0 && FControl.Stopped())) {
                count();
                Release(job, std::move(frame.Job));
                frames.pop_back();
                if (observer)
                    observer->LeaveFolder();
                if (!frames.empty() && FControl.CurrentFolder)
                    FControl.CurrentFolder->store(frames.back().Interned, std::memory_order_release);
                continue;
            }
            const TJob::TEntry &e = job.Entries[frame.Next++];
            const std::string_view name(job.Names.data() + e.NameOffset, e.NameLength);
            if (e.Child < 0) {
                if (e.LeftOut == TLeftOut::Pattern)
                    ++(e.Folder ? FControl.ExcludedFolders : FControl.ExcludedFiles);
                if (observer)
                    observer->Entry(EntryOf(job, e, name), e.LeftOut);
                if (e.LeftOut != TLeftOut::None || !FControl.KeepRecords)
                    continue;
                if (e.Identity >= 0 && !FirstName(job.Identities[static_cast<std::size_t>(e.Identity)]))
                    continue;
                FList.Append(name, frame.Interned, e.Size, e.Attr, e.Stamp, e.DiskSize, e.Links);
                ++files;
                continue;
            }
            count();
            if (FControl.PollStop()) {
                for (; !frames.empty(); frames.pop_back()) {
                    Release(*frames.back().Job);
                    if (observer)
                        observer->LeaveFolder();
                }
                return;
            }
            std::shared_ptr<TJob> child = std::move(job.Children[static_cast<std::size_t>(e.Child)]);
            // Only the root's text may need cleaning: every path built from it is clean already,
            // and cleaning each level again would cost a deep tree time in the square of its depth.
            enter(std::move(child),
                frames.size() == 1 ? SubFolderPath(frame.Path, name) : IncludeTrailingSeparator(frame.Path) += name,
                name, &e);
        }
    }

    // A file with several names is one file: true for the first of its names the walk meets (in
    // depth-first order, whatever the helpers read first). Only such files are remembered, so the
    // set stays small.
    bool FirstName(const std::pair<std::uint64_t, std::uint64_t> &identity)
    {
        return FMetNames.insert(identity).second;
    }

    struct TIdentityHash
    {
        std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t> &id) const
        {
            return std::hash<std::uint64_t>()(id.second * 0x9E3779B97F4A7C15ull ^ id.first);
        }
    };

    TFilesList &FList;
    TWalkControl &FControl;
    THandles FHandles;
    std::unordered_set<std::pair<std::uint64_t, std::uint64_t>, TIdentityHash> FMetNames; // (device, inode)
    std::vector<std::thread> FHelpers;
    std::mutex FMutex;
    std::condition_variable FHelperCv; // helpers wait for jobs
    std::condition_variable FRestCv; // helpers beyond the pool's size wait for it to grow
    std::condition_variable FWalkerCv; // the walking thread waits for a helper's job
    const TJob *FWalkerWaits = nullptr; // the job the walking thread waits for
    // Jobs helpers may take, the next one last. A job belongs to its parent's Children until the
    // walking thread enters it: one it took itself, or ended with, must not stay alive here.
    std::vector<std::weak_ptr<TJob>> FStack;
    std::size_t FReadAhead = 0;
    std::vector<std::shared_ptr<TJob>> FRetired; // done with, for a helper to free (Release)
    bool FFinished = false;
    const unsigned FCores = std::max(std::thread::hardware_concurrency(), 1u);
    // Helpers that read now (the others wait), between FStartHelpers and all of them.
    const int FStartHelpers
        = FControl.StartHelpers < 0 ? FControl.Helpers : std::min(FControl.StartHelpers, FControl.Helpers);
    int FActive = FStartHelpers;
    std::chrono::steady_clock::duration FSampleTime {};
    std::size_t FSampleEntries = 0;
    unsigned FSampleFolders = 0;
};

} // namespace

void WalkFolders(const std::string &root, TFilesList &list, TWalkControl &control)
{
    TWalk walk(list, control);
    walk.Run(root);
}
