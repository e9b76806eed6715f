// SPDX-License-Identifier: GPL-3.0-or-later
#include "Duplicates.h"

#include "platform/os/DisplayText.h"
#include "platform/os/FileEnum.h"
#include "platform/os/FileRead.h"
#include "platform/os/Translate.h"
#include "scan/Selection.h"
#include "scan/filefunction.h"

#include <xxhash.h>
#ifdef VORLANT_XXH_DISPATCH
#include <xxh_x86dispatch.h> // the XXH3 functions in the processor's widest vectors
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <numeric>
#include <thread>
#include <tuple>
#include <utility>

namespace {

// Files asked of the disk ahead of the readers (TSearch::Prefetch) while several read: on a cold
// disk the requests in flight, not the readers, set the pace (on a virtual disk eight readers with
// sixteen files ahead read the candidates a third faster than eight readers alone). The end blocks
// are small reads, so many of them may be in flight: with 256 files ahead a cold virtual disk read
// them a fifth faster than with 16.
constexpr std::size_t PrefetchAhead = 16;
constexpr std::size_t EndsPrefetchAhead = 256;
// Of a file to be read whole, at most this much is asked for ahead: the system's own read-ahead
// follows the reader through the rest, and a few huge files ahead would not crowd out the cache.
constexpr std::int64_t WholePrefetch = 8 * 1024 * 1024;

// Whole files are read in pieces of this size: large enough that a read costs little beyond its
// bytes, small enough that a piece is still in the processor's cache when it is hashed (1 MiB pieces
// made a warm search a few per cent slower), and cancelling is quick.
constexpr std::size_t ReadPiece = 128 * 1024;

TContentHash HashOf(const XXH128_hash_t &h)
{
    return TContentHash { h.low64, h.high64 };
}

} // namespace

TContentHash ContentHashOf(std::string_view bytes)
{
    return HashOf(XXH3_128bits(bytes.data(), bytes.size()));
}

namespace {

struct THashState
{
    XXH3_state_t *State = XXH3_createState();
    THashState()
    {
        if (!State)
            throw std::bad_alloc();
    }
    ~THashState() { XXH3_freeState(State); }
    THashState(const THashState &) = delete;
    THashState &operator=(const THashState &) = delete;
    void Reset() { XXH3_128bits_reset(State); }
    void Add(const void *data, std::size_t size) { XXH3_128bits_update(State, data, size); }
    TContentHash Digest() const { return HashOf(XXH3_128bits_digest(State)); }
};

// One candidate: a record whose length another record shares.
struct TCandidate
{
    const TFileObject *Record = nullptr;
    TFileKey Key; // device and inode known after the probe
    TFileHashes Hashes;
    bool Identified = false; // Key is known (Identify or OpenChecked)
    bool HasEnds = false;
    bool Cached = false; // Hashes are in the cache already (found there or stored) and need no storing
    bool Out = false; // changed, unreadable, another name of a file already held, or settled
    std::uint64_t Credited = 0; // of its length, counted in the progress so far
};

// Its path, made when needed: most candidates need it once or twice, and a few hundred thousand
// kept paths would cost more to make and free than to make again.
std::string PathOf(const TCandidate &c)
{
    return BarLabel(*c.Record);
}

// The candidate's file opened to be asked for ahead; closed when it cannot be (its reader then
// finds out why).
TReadFile OpenAhead(const TCandidate &c)
{
    TReadFile file;
    std::string error;
    file.Open(PathOf(c), error);
    return file;
}

// Why a candidate left the search.
enum class TLoss : std::uint8_t { None, Changed, Unreadable };

// The work of one search, shared by its readers.
class TSearch
{
public:
    TSearch(const TDuplicateOptions &options, TDuplicateResult &result)
        : FOptions(options)
        , FResult(result)
    {
    }

    // What each reader holds: its file, its hash state and its buffer.
    struct TReader
    {
        TReadFile File;
        TNearFolder Near; // the folder of the last candidate this reader looked up
        THashState Hash;
        std::unique_ptr<char[]> Buffer = std::make_unique<char[]>(ReadPiece);
    };

    // Runs `work` on each of `items` (candidate numbers) on the readers, while this thread runs
    // `meanwhile` (when given) and reports progress; returns when every item is done or the search
    // was stopped. With several readers, Prefetch (when set) is called for each item Ahead items
    // before a reader takes it.
    void RunStage(const std::vector<std::size_t> &items, const std::function<void(std::size_t, TReader &)> &work,
        const std::function<void()> &meanwhile = {});
    // Opens a candidate's file and asks the disk for what the stage's work on it will read
    // (TReadFile::Prefetch); any reader calls it. The reader that takes the candidate then finds the
    // file open in its TReader::File.
    std::function<TReadFile(std::size_t)> Prefetch;
    std::size_t Ahead = PrefetchAhead;
    // The stage's work finds what it reads in memory: it is the processors' work, and more readers
    // than cores would only take turns (a warm search ran 5 % faster with two readers than with
    // eight). Not so for telling identities: a scan's inodes may have left the cache since.
    bool InMemory = false;

    bool Stopped() const
    {
        if (FStopped.load(std::memory_order_relaxed))
            return true;
        if (FOptions.Stopped && FOptions.Stopped()) {
            FStopped.store(true, std::memory_order_relaxed);
            return true;
        }
        return false;
    }
    void Credit(TCandidate &c, std::uint64_t bytes)
    {
        c.Credited += bytes;
        FDone.fetch_add(bytes, std::memory_order_relaxed);
    }
    // Counts the rest of the candidate's length as compared.
    void Settle(TCandidate &c) { Credit(c, static_cast<std::uint64_t>(c.Record->Size()) - c.Credited); }
    void Lose(TCandidate &c, TLoss loss, const std::string &reason = {});
    void Report(bool final);

    // Tells the candidate's identity (device and inode) from its status and checks that it is still
    // the file the scan found; false (and the candidate out) when it is not.
    bool Identify(TCandidate &c, TReader &reader);
    bool Matches(TCandidate &c, const TFileStatus &status);
    // Opens the identified candidate and checks that it is still the same file; false (and the
    // candidate out) when it is not.
    bool OpenChecked(TCandidate &c, TReader &reader);
    // Checks after reading that the file did not change meanwhile.
    bool StillSame(TCandidate &c, TReadFile &file);
    // Reads `size` bytes at `offset` into the reader's hash; false (the candidate lost) on a failure.
    bool HashRange(TCandidate &c, TReader &reader, std::int64_t offset, std::int64_t size, bool credit);

    std::vector<TCandidate> Candidates;
    std::atomic<std::uint64_t> BytesRead { 0 };
    std::uint64_t Total = 0;

private:
    const TDuplicateOptions &FOptions;
    TDuplicateResult &FResult;
    std::mutex FLossLock;
    mutable std::atomic<bool> FStopped { false };
    std::atomic<std::uint64_t> FDone { 0 };
    std::uint64_t FReported = 0;
    std::chrono::steady_clock::time_point FReportedAt {};
};

void TSearch::Lose(TCandidate &c, TLoss loss, const std::string &reason)
{
    c.Out = true;
    Settle(c);
    std::lock_guard lock(FLossLock);
    if (loss == TLoss::Changed) {
        ++FResult.Changed;
    } else if (loss == TLoss::Unreadable) {
        if (FResult.Unreadable++ == 0)
            FResult.FirstUnreadable = PathOf(c) + ": " + reason;
    }
}

void TSearch::Report(bool final)
{
    if (!FOptions.OnProgress)
        return;
    const auto now = std::chrono::steady_clock::now();
    const std::uint64_t done = std::min(FDone.load(std::memory_order_relaxed), Total);
    if (!final && (done == FReported || now - FReportedAt < std::chrono::milliseconds(50)))
        return;
    FReported = done;
    FReportedAt = now;
    FOptions.OnProgress(done, Total);
}

bool TSearch::Identify(TCandidate &c, TReader &reader)
{
    std::string error;
    bool missing = false;
    TFileStatus status;
    if (!FileStatusOf(PathOf(c), status, error, &missing, &reader.Near)) {
        Lose(c, missing ? TLoss::Changed : TLoss::Unreadable, error);
        return false;
    }
    return Matches(c, status);
}

bool TSearch::Matches(TCandidate &c, const TFileStatus &status)
{
    if (!status.Regular || status.Size != c.Record->Size() || status.MTime != c.Record->TimeStamp()) {
        Lose(c, TLoss::Changed);
        return false;
    }
    c.Key = TFileKey { status.Device, status.Inode, status.Size, status.MTime };
    c.Identified = true;
    return true;
}

bool TSearch::OpenChecked(TCandidate &c, TReader &reader)
{
    TReadFile &file = reader.File;
    std::string error;
    bool missing = false;
    // Opened already when it was asked for ahead.
    if (!file.IsOpen() && !file.Open(PathOf(c), error, &missing, &reader.Near)) {
        // A name that is gone, or leads through a link now, is no longer the file the scan found.
        Lose(c, missing ? TLoss::Changed : TLoss::Unreadable, error);
        return false;
    }
    TFileStatus status;
    if (!file.Status(status, error)) {
        Lose(c, TLoss::Unreadable, error);
        return false;
    }
    // Another file under the same name since it was identified is a change too.
    const bool identified = c.Identified;
    const TFileKey known = c.Key;
    if (!Matches(c, status))
        return false;
    if (identified && !(c.Key == known)) {
        Lose(c, TLoss::Changed);
        return false;
    }
    return true;
}

bool TSearch::StillSame(TCandidate &c, TReadFile &file)
{
    TFileStatus status;
    std::string error;
    if (!file.Status(status, error)) {
        Lose(c, TLoss::Unreadable, error);
        return false;
    }
    if (status.Size != c.Key.Size || status.MTime != c.Key.MTime) {
        Lose(c, TLoss::Changed);
        return false;
    }
    return true;
}

bool TSearch::HashRange(TCandidate &c, TReader &reader, std::int64_t offset, std::int64_t size, bool credit)
{
    std::string error;
    while (size > 0) {
        if (Stopped())
            return false;
        const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(size, ReadPiece));
        const std::int64_t got = reader.File.ReadAt(offset, reader.Buffer.get(), want, error);
        if (got < 0) {
            Lose(c, TLoss::Unreadable, error);
            return false;
        }
        BytesRead.fetch_add(static_cast<std::uint64_t>(got), std::memory_order_relaxed);
        if (static_cast<std::size_t>(got) < want) { // shorter than when it was opened
            Lose(c, TLoss::Changed);
            return false;
        }
        reader.Hash.Add(reader.Buffer.get(), want);
        if (credit)
            Credit(c, want);
        offset += got;
        size -= got;
    }
    return true;
}

void TSearch::RunStage(const std::vector<std::size_t> &items, const std::function<void(std::size_t, TReader &)> &work,
    const std::function<void()> &meanwhile)
{
    if (items.empty())
        return;
    int wanted = FOptions.Readers <= 0 ? DefaultReaders : std::min(FOptions.Readers, MaxReaders);
    if (InMemory)
        wanted = std::min(wanted, static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u)));
    const std::size_t readers = std::min<std::size_t>(static_cast<std::size_t>(wanted), items.size());
    // One reader was asked for (a spinning disk): it gets no requests beside its own.
    const std::size_t ahead = Prefetch && readers > 1 ? readers + Ahead : 0;
    std::atomic<std::size_t> next { 0 }, prefetched { 0 };
    // The files opened ahead, by position in `items`: position p in slot p % slots.size(), more slots
    // than positions can be ahead at once, unless that would hold more than a quarter of the files
    // the process may open. A file whose slot is still held, or whose reader came first, is closed
    // again: the reader then opens it itself.
    struct TSlot
    {
        std::mutex Lock;
        std::size_t Held = std::numeric_limits<std::size_t>::max(); // the position of File
        std::size_t Passed = std::numeric_limits<std::size_t>::max(); // a reader came and found none
        TReadFile File;
    };
    std::vector<TSlot> slots(ahead > 0 ? std::clamp(OpenFilesAllowed() / 4, std::size_t(1), ahead + readers + 1) : 0);
    const auto keep = [&slots](std::size_t p, TReadFile file) {
        TSlot &slot = slots[p % slots.size()];
        std::lock_guard guard(slot.Lock);
        if (file.IsOpen() && !slot.File.IsOpen() && slot.Passed != p) {
            slot.File = std::move(file);
            slot.Held = p;
        }
    };
    const auto take = [&slots](std::size_t i, TReadFile &file) {
        TSlot &slot = slots[i % slots.size()];
        std::lock_guard guard(slot.Lock);
        if (slot.Held == i && slot.File.IsOpen()) {
            std::swap(file, slot.File); // the reader's file is closed: the slot gets it back empty
        } else {
            slot.Passed = i;
        }
    };
    std::mutex lock;
    std::condition_variable ended;
    std::size_t running = 0;
    std::exception_ptr failure;
    const auto loop = [&] {
        try {
            TReader reader;
            while (!Stopped()) {
                const std::size_t i = next.fetch_add(1);
                if (i >= items.size())
                    break;
                // Whoever comes first asks for the items up to `ahead` beyond this one; those the
                // readers have taken already are skipped.
                const std::size_t until = std::min(items.size(), i + ahead);
                for (std::size_t p = prefetched.load(); p < until; p = prefetched.load())
                    if (prefetched.compare_exchange_weak(p, p + 1) && p > i)
                        keep(p, Prefetch(items[p]));
                reader.File.Close(); // a file the last item left open is not this one's
                if (ahead > 0)
                    take(i, reader.File);
                work(items[i], reader);
            }
        } catch (...) {
            std::lock_guard guard(lock);
            if (!failure)
                failure = std::current_exception();
            FStopped.store(true);
        }
        std::lock_guard guard(lock);
        --running;
        ended.notify_all();
    };
    std::vector<std::thread> threads;
    threads.reserve(readers);
    {
        std::lock_guard guard(lock);
        running = readers;
    }
    for (std::size_t r = 0; r < readers; ++r)
        threads.emplace_back(loop);
    if (meanwhile) {
        try {
            meanwhile();
        } catch (...) {
            std::lock_guard guard(lock);
            if (!failure)
                failure = std::current_exception();
            FStopped.store(true);
        }
    }
    {
        std::unique_lock guard(lock);
        while (running > 0) {
            ended.wait_for(guard, std::chrono::milliseconds(50));
            guard.unlock();
            Report(false);
            guard.lock();
        }
    }
    for (auto &t : threads)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}

// `items` (candidate numbers) ordered by `keyOf(number)`, equal keys in the order of their numbers.
// Each key is taken once, not at every comparison: a sort of a few hundred thousand candidates
// would otherwise spend most of its time fetching them.
template<typename TKeyOf> std::vector<std::size_t> OrderedBy(std::vector<std::size_t> items, TKeyOf keyOf)
{
    std::vector<std::pair<decltype(keyOf(std::size_t {})), std::size_t>> keyed;
    keyed.reserve(items.size());
    for (const std::size_t i : items)
        keyed.emplace_back(keyOf(i), i);
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t k = 0; k < keyed.size(); ++k)
        items[k] = keyed[k].second;
    return items;
}

// A candidate's file: device and inode.
auto FileOf(const TCandidate &c)
{
    return std::make_pair(c.Key.Device, c.Key.Inode);
}

// The candidates' numbers ordered by device and inode, which on most file systems is close to the
// order of their data on disk, so that a cold disk seeks less.
std::vector<std::size_t> InDiskOrder(const std::vector<TCandidate> &all, std::vector<std::size_t> items)
{
    return OrderedBy(std::move(items), [&all](std::size_t i) { return FileOf(all[i]); });
}

// True when the byte at `offset(candidate)` of nearly every one of a sample spread over `items`
// is in memory already (the files were read lately): then asking the disk for them ahead would
// cost an opening per file and gain nothing.
template<typename TOffset>
bool MostlyInMemory(const std::vector<TCandidate> &all, const std::vector<std::size_t> &items, TOffset offset)
{
    constexpr std::size_t Sample = 32;
    const std::size_t n = std::min(Sample, items.size());
    std::size_t held = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const TCandidate &c = all[items[k * items.size() / n]];
        if (FileByteInMemory(PathOf(c), offset(c)))
            ++held;
    }
    return n > 0 && held * 10 >= n * 9;
}

// Settles every candidate (not out) that has no partner left with an equal `key`; returns the
// numbers of those that have one, grouped by key. `key` gives a comparable value.
template<typename TKeyOf> std::vector<std::size_t> KeepAlike(TSearch &search, TKeyOf keyOf)
{
    auto &all = search.Candidates;
    std::vector<std::pair<decltype(keyOf(all[0])), std::size_t>> live;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (!all[i].Out)
            live.emplace_back(keyOf(all[i]), i);
    std::sort(live.begin(), live.end());
    std::vector<std::size_t> kept;
    for (std::size_t from = 0; from < live.size();) {
        std::size_t to = from + 1;
        while (to < live.size() && live[to].first == live[from].first)
            ++to;
        for (std::size_t k = from; k < to; ++k) {
            if (to - from > 1) {
                kept.push_back(live[k].second);
            } else {
                all[live[k].second].Out = true;
                search.Settle(all[live[k].second]);
            }
        }
        from = to;
    }
    return kept;
}

auto HashKey(const TContentHash &h)
{
    return std::make_pair(h.High, h.Low);
}

} // namespace

void THashCache::FindAll(const std::vector<TFileKey> &keys, std::vector<char> &found, std::vector<TFileHashes> &hashes)
{
    found.assign(keys.size(), 0);
    hashes.assign(keys.size(), TFileHashes {});
    for (std::size_t i = 0; i < keys.size(); ++i)
        found[i] = Find(keys[i], hashes[i]);
}

TDuplicateResult FindDuplicates(const TFilesList &list, const TDuplicateOptions &options)
{
    TDuplicateResult result;
    TSearch search(options, result);
    auto &all = search.Candidates;

    // Only lengths that occur more than once can be duplicates. Links, devices and pipes are no
    // files with content of their own.
    const std::int64_t minSize = std::max<std::int64_t>(options.MinSize, 1);
    // By length, records of one length in the list's order. Their paths are made by the readers.
    std::vector<std::pair<std::int64_t, int>> sized;
    for (int i = 0; i < list.Count(); ++i) {
        const TFileObject *r = list.Items(i);
        if (r->Size() >= minSize && (r->Attr() & (faDirectory | faReparsePoint | faSysFile | faVolumeID)) == 0)
            sized.emplace_back(r->Size(), i);
    }
    std::sort(sized.begin(), sized.end());
    all.reserve(sized.size());
    for (std::size_t from = 0; from < sized.size();) {
        std::size_t to = from + 1;
        while (to < sized.size() && sized[to].first == sized[from].first)
            ++to;
        if (to - from > 1)
            for (std::size_t k = from; k < to; ++k) {
                all.emplace_back().Record = list.Items(sized[k].second);
                search.Total += static_cast<std::uint64_t>(sized[k].first);
            }
        from = to;
    }
    sized = {};
    result.Candidates = all.size();
    result.CandidateBytes = search.Total;

    // Keeps in the cache the hashes of the candidates `which` picks that it does not hold yet. Only
    // those are looked at: readers may be at work on the others.
    const auto store = [&](const auto &which) {
        for (std::size_t i = 0; i < all.size(); ++i)
            if (TCandidate &c = all[i]; which(i) && c.HasEnds && !c.Cached) {
                options.Cache->Store(c.Key, c.Hashes);
                c.Cached = true;
            }
        options.Cache->Flush();
    };
    const auto finish = [&] {
        if (options.Cache)
            store([](std::size_t) { return true; });
        result.BytesRead = search.BytesRead.load();
        if (search.Stopped()) {
            result.Cancelled = true;
            result.Groups.clear();
            result.Wasted = 0;
        } else {
            search.Report(true);
        }
        return result;
    };

    // 1. Is each still the file the scan found, and which file is it (two names of one file count once)?
    std::vector<std::size_t> numbers(all.size());
    std::iota(numbers.begin(), numbers.end(), std::size_t(0));
    // Folder by folder, so that each reader looks up a candidate from the folder it looked up last.
    const std::vector<std::size_t> byFolder = OrderedBy(std::move(numbers),
        [&all](std::size_t i) { return reinterpret_cast<std::uintptr_t>(all[i].Record->PathData()); });
    // Of several names of one file, the first stays.
    const auto dropOtherNames = [&] {
        std::vector<std::size_t> byFile;
        for (std::size_t i = 0; i < all.size(); ++i)
            if (!all[i].Out)
                byFile.push_back(i);
        byFile = InDiskOrder(all, std::move(byFile));
        for (std::size_t k = 1; k < byFile.size(); ++k)
            if (FileOf(all[byFile[k]]) == FileOf(all[byFile[k - 1]])) {
                all[byFile[k]].Out = true;
                search.Settle(all[byFile[k]]);
            }
    };
    // Identities are needed before reading only to ask the cache. When it holds nothing and the
    // files are in memory, reading the end blocks tells them: the candidates are then looked up
    // once, not twice. On a cold disk they are told first, to read in the order of the disk.
    const bool identifyFirst = (options.Cache && !options.Cache->Empty())
        || !MostlyInMemory(all, byFolder, [](const TCandidate &) { return 0; });
    if (identifyFirst) {
        search.RunStage(byFolder, [&](std::size_t i, TSearch::TReader &reader) { search.Identify(all[i], reader); });
        if (search.Stopped())
            return finish();
        dropOtherNames();
    }
    if (identifyFirst && options.Cache) {
        std::vector<std::size_t> asked;
        std::vector<TFileKey> keys;
        for (std::size_t i = 0; i < all.size(); ++i)
            if (!all[i].Out) {
                asked.push_back(i);
                keys.push_back(all[i].Key);
            }
        std::vector<char> found;
        std::vector<TFileHashes> hashes;
        options.Cache->FindAll(keys, found, hashes);
        for (std::size_t k = 0; k < asked.size(); ++k)
            if (found[k]) {
                TCandidate &c = all[asked[k]];
                c.Hashes = hashes[k];
                c.HasEnds = c.Cached = true;
                ++result.FromCache;
            }
    }

    // 2. The end blocks of those still sharing their length with another (a short file whole).
    std::vector<std::size_t> items = KeepAlike(search, [](const TCandidate &c) { return c.Record->Size(); });
    std::vector<std::size_t> toRead;
    for (std::size_t i : items)
        if (!all[i].HasEnds)
            toRead.push_back(i);
    // Identified: in the order of the disk; else folder by folder.
    if (identifyFirst) {
        toRead = InDiskOrder(all, toRead);
    } else {
        std::vector<char> wanted(all.size(), 0);
        for (const std::size_t i : toRead)
            wanted[i] = 1;
        toRead.clear();
        for (const std::size_t i : byFolder)
            if (wanted[i])
                toRead.push_back(i);
    }
    const bool endsHeld = !identifyFirst || MostlyInMemory(all, toRead, [](const TCandidate &) { return 0; });
    search.Ahead = EndsPrefetchAhead;
    search.InMemory = endsHeld;
    search.Prefetch = endsHeld ? nullptr : std::function<TReadFile(std::size_t)>([&all](std::size_t i) {
        const TCandidate &c = all[i];
        TReadFile file = OpenAhead(c);
        if (c.Key.Size <= 2 * EndBlock) {
            file.Prefetch(0, c.Key.Size);
        } else {
            file.Prefetch(0, EndBlock);
            file.Prefetch(c.Key.Size - EndBlock, EndBlock);
        }
        return file;
    });
    search.RunStage(toRead, [&](std::size_t i, TSearch::TReader &reader) {
        TCandidate &c = all[i];
        if (!search.OpenChecked(c, reader))
            return;
        reader.Hash.Reset();
        const std::int64_t size = c.Key.Size;
        const bool whole = size <= 2 * EndBlock;
        if (!whole && !endsHeld) // two blocks far apart: what the system would read ahead is wasted
            reader.File.Advise(TReadPattern::Sparse);
        const bool read = whole ? search.HashRange(c, reader, 0, size, false)
                                : search.HashRange(c, reader, 0, EndBlock, false)
                && search.HashRange(c, reader, size - EndBlock, EndBlock, false);
        if (read && search.StillSame(c, reader.File)) {
            c.Hashes.Ends = reader.Hash.Digest();
            c.Hashes.HasWhole = whole;
            if (whole)
                c.Hashes.Whole = c.Hashes.Ends;
            c.HasEnds = true;
        }
        reader.File.Close();
    });
    if (search.Stopped())
        return finish();
    if (!identifyFirst)
        dropOtherNames();

    // 3. The whole of those whose length and end blocks still match another's.
    items = KeepAlike(search, [](const TCandidate &c) { return std::make_pair(c.Key.Size, HashKey(c.Hashes.Ends)); });
    toRead.clear();
    for (std::size_t i : items)
        if (!all[i].Hashes.HasWhole)
            toRead.push_back(i);
    toRead = InDiskOrder(all, toRead);
    // Past the first end block, which the end blocks' reading brought in.
    const bool wholeHeld = MostlyInMemory(all, toRead, [](const TCandidate &c) { return c.Key.Size / 2; });
    search.Ahead = PrefetchAhead;
    search.InMemory = wholeHeld;
    search.Prefetch = wholeHeld ? nullptr : std::function<TReadFile(std::size_t)>([&all](std::size_t i) {
        TReadFile file = OpenAhead(all[i]);
        file.Prefetch(0, std::min(all[i].Key.Size, WholePrefetch));
        return file;
    });
    // While the readers read, this thread keeps what the end blocks settled: the hashes of every
    // candidate not read whole (the readers touch only those they read).
    std::vector<char> readWhole(all.size(), 0);
    for (std::size_t i : toRead)
        readWhole[i] = 1;
    std::function<void()> meanwhile;
    if (options.Cache)
        meanwhile = [&] { store([&readWhole](std::size_t i) { return !readWhole[i]; }); };
    search.RunStage(
        toRead,
        [&](std::size_t i, TSearch::TReader &reader) {
            TCandidate &c = all[i];
            if (!search.OpenChecked(c, reader))
                return;
            if (!wholeHeld) // the system reads ahead only what is not in memory
                reader.File.Advise(TReadPattern::Whole);
            reader.Hash.Reset();
            if (search.HashRange(c, reader, 0, c.Key.Size, true) && search.StillSame(c, reader.File)) {
                c.Hashes.Whole = reader.Hash.Digest();
                c.Hashes.HasWhole = true;
                c.Cached = false; // the cache knew its end blocks only
            }
            reader.File.Close();
        },
        meanwhile);
    if (search.Stopped())
        return finish();

    // 4. The groups: equal length and equal whole-file hash.
    items = KeepAlike(search, [](const TCandidate &c) { return std::make_pair(c.Key.Size, HashKey(c.Hashes.Whole)); });
    for (std::size_t k = 0; k < items.size();) {
        TDuplicateGroup &group = result.Groups.emplace_back();
        const TCandidate &first = all[items[k]];
        group.Size = first.Key.Size;
        group.Hash = first.Hashes.Whole;
        for (; k < items.size() && all[items[k]].Key.Size == group.Size && all[items[k]].Hashes.Whole == group.Hash;
             ++k) {
            TCandidate &c = all[items[k]];
            group.Copies.push_back(TDuplicateCopy { PathOf(c), c.Record });
            search.Settle(c);
        }
        std::sort(group.Copies.begin(), group.Copies.end(),
            [](const TDuplicateCopy &a, const TDuplicateCopy &b) { return a.Path < b.Path; });
        result.Wasted += group.Wasted();
    }
    std::sort(result.Groups.begin(), result.Groups.end(), [](const TDuplicateGroup &a, const TDuplicateGroup &b) {
        if (a.Wasted() != b.Wasted())
            return a.Wasted() > b.Wasted();
        if (a.Size != b.Size)
            return a.Size > b.Size;
        return a.Copies.front().Path < b.Copies.front().Path;
    });
    return finish();
}

std::string DuplicateLegend(const TDuplicateGroup &group)
{
    const std::size_t copies = group.Copies.size();
    return FormatText(Translate("Duplicates", "%1 wasted, %2 copies of %3: %4 (+%5)"),
        { FormatFileSize(group.Wasted()), FormatCount(static_cast<std::int64_t>(copies)), FormatFileSize(group.Size),
            copies ? DisplayName(group.Copies.front().Path) : std::string(),
            FormatCount(static_cast<std::int64_t>(copies ? copies - 1 : 0)) });
}

std::string DuplicateShareLine(const TShare &share)
{
    // Whole sentences, one per base and number, so that a translation can order every part.
    const bool one = share.Shown == 1;
    std::string pattern;
    switch (share.Base) {
    case TShareBase::LengthOfDrive:
        pattern = one ? Translate("Duplicates", "%1 group, %2 wasted, %3 % of all files on this drive")
                      : Translate("Duplicates", "%1 groups, %2 wasted, %3 % of all files on this drive");
        break;
    case TShareBase::LengthOfFolder:
        pattern = one ? Translate("Duplicates", "%1 group, %2 wasted, %3 % of all files in this folder")
                      : Translate("Duplicates", "%1 groups, %2 wasted, %3 % of all files in this folder");
        break;
    case TShareBase::InUseOnDrive:
        pattern = one ? Translate("Duplicates", "%1 group, %2 wasted, %3 % of the space in use")
                      : Translate("Duplicates", "%1 groups, %2 wasted, %3 % of the space in use");
        break;
    case TShareBase::DiskOfFolder:
        pattern = one ? Translate("Duplicates", "%1 group, %2 wasted, %3 % of the space on disk in this folder")
                      : Translate("Duplicates", "%1 groups, %2 wasted, %3 % of the space on disk in this folder");
        break;
    }
    return FormatText(
        pattern, { FormatCount(share.Shown), FormatFileSize(share.ShownBytes), FormatNumber(SharePercent(share), 1) });
}

std::string DuplicateProgressText(std::uint64_t done, std::uint64_t total)
{
    static const char *const Units[] = { "Bytes", "KB", "MB", "GB", "TB" };
    int unit = 0;
    double scale = 1;
    while (unit + 1 < static_cast<int>(std::size(Units)) && static_cast<double>(total) >= scale * 1024) {
        scale *= 1024;
        ++unit;
    }
    return FormatText(Translate("Duplicates", "%1 of %2 %3 compared"),
        { FormatNumber(static_cast<double>(done) / scale, 1), FormatNumber(static_cast<double>(total) / scale, 1),
            Units[unit] });
}

bool ParseSizeText(const std::string &text, std::int64_t &bytes)
{
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    if (digits == 0 || text.size() - digits > 1)
        return false;
    int shift = 0;
    if (digits < text.size()) {
        switch (text[digits]) {
        case 'k':
        case 'K':
            shift = 10;
            break;
        case 'm':
        case 'M':
            shift = 20;
            break;
        case 'g':
        case 'G':
            shift = 30;
            break;
        default:
            return false;
        }
    }
    constexpr std::int64_t Most = std::int64_t(1) << 62;
    std::int64_t value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const int digit = text[i] - '0';
        if (value > (Most - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    if (value > (Most >> shift))
        return false;
    bytes = value << shift;
    return true;
}

TFileCompare CompareFileBytes(
    const std::string &a, const std::string &b, std::string &error, const std::function<bool()> &stopped)
{
    error.clear();
    TReadFile files[2];
    TFileStatus status[2];
    const std::string *paths[2] = { &a, &b };
    for (int k = 0; k < 2; ++k) {
        std::string reason;
        if (!files[k].Open(*paths[k], reason) || !files[k].Status(status[k], reason)) {
            error = *paths[k] + ": " + reason;
            return TFileCompare::Unreadable;
        }
        if (!status[k].Regular) {
            error = *paths[k] + ": " + Translate("Duplicates", "not a regular file");
            return TFileCompare::Unreadable;
        }
    }
    if (status[0].Device == status[1].Device && status[0].Inode == status[1].Inode)
        return TFileCompare::SameFile;
    if (status[0].Size != status[1].Size)
        return TFileCompare::Different;
    files[0].Advise(TReadPattern::Whole);
    files[1].Advise(TReadPattern::Whole);
    const auto buffers = std::make_unique<char[]>(2 * ReadPiece);
    for (std::int64_t offset = 0;;) {
        if (stopped && stopped())
            return TFileCompare::Stopped;
        std::int64_t got[2];
        for (int k = 0; k < 2; ++k) {
            std::string reason;
            got[k] = files[k].ReadAt(offset, buffers.get() + k * ReadPiece, ReadPiece, reason);
            if (got[k] < 0) {
                error = *paths[k] + ": " + reason;
                return TFileCompare::Unreadable;
            }
        }
        // A file that grew or shrank while being read differs from one that did not.
        if (got[0] != got[1]
            || std::memcmp(buffers.get(), buffers.get() + ReadPiece, static_cast<std::size_t>(got[0])) != 0)
            return TFileCompare::Different;
        if (got[0] == 0)
            return TFileCompare::Same;
        offset += got[0];
    }
}
