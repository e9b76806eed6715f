// SPDX-License-Identifier: GPL-3.0-or-later
#include "Fllist.h"

#include "platform/os/FileEnum.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <exception>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>

#if defined(__GNUC__) || defined(__clang__)
#define VORLANT_PREFETCH(p) __builtin_prefetch(p)
#else
#define VORLANT_PREFETCH(p) ((void)0)
#endif

namespace {

constexpr std::int64_t StampLimit = (std::int64_t(1) << 39) - 1;

// Record names live in text pages of TextPage bytes, aligned to their size. A name is kept as a
// slot byte, its bytes and a NUL; the slot byte numbers one of the folder texts whose addresses the
// page keeps at its end (slot 0 in its last pointer's bytes, slot 1 right before, ...), so that a
// record finds its folder from its name's address alone. LargeSlot: the name did not fit in a page;
// the folder text's address then lies right before the slot byte.
constexpr std::size_t TextPage = 4096;
constexpr unsigned LargeSlot = 0xFF;
constexpr std::size_t SlotSize = sizeof(const char *);
// Before that, a record whose size on disk or count of names is out of the ordinary keeps them:
// the 512-byte blocks (8 bytes) and the names (4 bytes).
constexpr std::size_t ExtraSize = 12;

// How a record's size on disk reads (bits 22-23 of its stamp field); bit 21: it has extra bytes.
enum TDiskCode : std::uint64_t { dcLength = 0, dcNone = 1, dcPages = 2, dcExtra = 3 };
constexpr unsigned DiskCodeShift = 22;
constexpr std::uint64_t HasExtraBit = std::uint64_t(1) << 21;
constexpr std::int64_t PageBytes = 4096;
// The blocks field of a record whose size on disk is its length; larger counts are held below it.
constexpr std::uint64_t BlocksAsSize = (std::uint64_t(1) << 40) - 1;

// The blocks field for a size on disk (negative: not known, so as the length).
std::uint64_t BlocksField(std::int64_t size, std::int64_t diskSize)
{
    if (diskSize < 0 || diskSize == size)
        return BlocksAsSize;
    return std::min(static_cast<std::uint64_t>(diskSize) / 512 + (diskSize % 512 != 0), BlocksAsSize - 1);
}

// Days from 1970-01-01 to the civil date y-m-d (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

int CompareNames(const char *a, const char *b)
{
    // Case-insensitive by bytes: ASCII letters fold, everything else compares as it is.
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z')
            ca = static_cast<unsigned char>(ca + 32);
        if (cb >= 'A' && cb <= 'Z')
            cb = static_cast<unsigned char>(cb + 32);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

// A record's number with a 32-bit code of its key, so that sorting touches one small array instead
// of the records themselves (8 bytes: this array exists for a million records at a time, beside
// them). The code keeps the keys' order: a larger key never gets a smaller code, and keys of a
// magnitude below 2^26 (sizes below 64 MiB) each get their own (KeyCodeExact). Larger keys share a
// code with keys within about 1/2^25 of them; only those ties read the records' full keys.
struct TKeyed
{
    std::uint32_t Index;
    std::uint32_t Code;
};
static_assert(sizeof(TKeyed) == 8);

constexpr unsigned CodeMantissa = 25;
constexpr std::uint64_t CodeExactBelow = std::uint64_t(1) << (CodeMantissa + 1);

// A floating-point-like code of a magnitude below 2^63, below 2^31: itself when small, else its
// bit length and the CodeMantissa bits that follow its top bit.
std::uint32_t MagnitudeCode(std::uint64_t u)
{
    if (u < CodeExactBelow)
        return static_cast<std::uint32_t>(u);
    const unsigned length = static_cast<unsigned>(std::bit_width(u));
    const std::uint64_t mantissa = (u >> (length - 1 - CodeMantissa)) & ((std::uint64_t(1) << CodeMantissa) - 1);
    return static_cast<std::uint32_t>((std::uint64_t(length - CodeMantissa) << CodeMantissa) | mantissa);
}

std::uint32_t KeyCode(std::int64_t key)
{
    return key >= 0 ? 0x80000000u + MagnitudeCode(static_cast<std::uint64_t>(key))
                    : 0x7FFFFFFFu - MagnitudeCode(static_cast<std::uint64_t>(~key));
}

// True when only one key has this code.
bool KeyCodeExact(std::uint32_t code)
{
    return (code >= 0x80000000u ? code - 0x80000000u : 0x7FFFFFFFu - code) < CodeExactBelow;
}

// How one sort turns keys into codes: KeyCode, or, for keys that lie less than 2^32 above the
// smallest, the key's distance from the smallest. Then every key has a code of its own, and keys
// too large for exact KeyCodes (the times of a disk's files) sort without reading records again.
struct TKeyCodes
{
    bool Offset = false;
    std::int64_t Base = 0;

    std::uint32_t Code(std::int64_t key) const
    {
        return Offset ? static_cast<std::uint32_t>(static_cast<std::uint64_t>(key) - static_cast<std::uint64_t>(Base))
                      : KeyCode(key);
    }
    bool Exact(std::uint32_t code) const { return Offset || KeyCodeExact(code); }
};

// The list's order of keyed records: by key, largest first (CompareIntDescending), the full keys
// (keyOf(number)) read only where the codes cannot tell.
template<class KeyOf> int CompareKeyed(const TKeyed &a, const TKeyed &b, const TKeyCodes &codes, const KeyOf &keyOf)
{
    if (a.Code != b.Code)
        return a.Code < b.Code ? 1 : -1;
    return codes.Exact(a.Code) ? 0 : CompareIntDescending(keyOf(a.Index), keyOf(b.Index));
}

// Sorts of at least this many items use several threads: below it a thread costs more than it saves.
constexpr std::size_t ParallelSortMin = std::size_t(1) << 16;
// The samples ParallelSort takes its pivot from.
constexpr std::size_t PivotSamples = 63;

// How many threads a sort of `n` items uses: one per core (at most 8), each for a part of at least
// ParallelSortMin items.
unsigned SortThreads(std::size_t n)
{
    const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    return static_cast<unsigned>(std::min<std::size_t>(cores, std::max<std::size_t>(n / ParallelSortMin, 1)));
}

// Runs `first` on a thread of its own and `second` on this one, and returns when both are done; both
// here, one after the other, when no thread can be started. An exception of either is raised here.
template<class A, class B> void RunBoth(const A &first, const B &second)
{
    std::exception_ptr error;
    std::thread other;
    try {
        other = std::thread([&] {
            try {
                first();
            } catch (...) {
                error = std::current_exception();
            }
        });
    } catch (const std::system_error &) {
        first();
        second();
        return;
    }
    try {
        second();
    } catch (...) {
        other.join();
        throw;
    }
    other.join();
    if (error)
        std::rethrow_exception(error);
}

// One partition step of the list's quicksort on items[L..R] (middle item as pivot): afterwards
// items[L..J] and items[I..R] are the two parts still to sort, every item between them in place.
template<class T, class Cmp>
void PartitionItems(T *items, std::ptrdiff_t L, std::ptrdiff_t R, Cmp &cmp, std::ptrdiff_t &I, std::ptrdiff_t &J)
{
    I = L;
    J = R;
    const T pivot = items[(L + R) / 2];
    do {
        while (cmp(items[I], pivot) < 0)
            ++I;
        while (cmp(items[J], pivot) > 0)
            --J;
        if (I <= J) {
            std::swap(items[I], items[J]);
            ++I;
            --J;
        }
    } while (I <= J);
}

// The list's quicksort over an array, with an explicit stack in place of the recursion on the
// left part: the parts are disjoint, so the order in which they are sorted changes nothing, and
// with `threads` > 1 large parts are sorted on threads of their own (the same result).
template<class T, class Cmp>
void QuickSortItems(T *items, std::ptrdiff_t l, std::ptrdiff_t r, Cmp cmp, unsigned threads = 1)
{
    if (threads > 1 && static_cast<std::size_t>(r - l) >= ParallelSortMin) {
        std::ptrdiff_t I = 0, J = 0;
        PartitionItems(items, l, r, cmp, I, J);
        const unsigned left = threads / 2;
        RunBoth(
            [&] {
                if (l < J)
                    QuickSortItems(items, l, J, cmp, left);
            },
            [&] {
                if (I < r)
                    QuickSortItems(items, I, r, cmp, threads - left);
            });
        return;
    }
    std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> pending;
    pending.emplace_back(l, r);
    while (!pending.empty()) {
        std::ptrdiff_t L = pending.back().first, R = pending.back().second;
        pending.pop_back();
        std::ptrdiff_t I = 0;
        do {
            std::ptrdiff_t J = 0;
            PartitionItems(items, L, R, cmp, I, J);
            if (L < J)
                pending.emplace_back(L, J);
            L = I;
        } while (I < R);
    }
}

// std::sort by `less` (a strict total order, so the result is the one order it defines) on
// `threads` threads: split around a pivot, each side on threads of its own.
template<class T, class Less> void ParallelSort(T *first, T *last, const Less &less, unsigned threads)
{
    const auto n = static_cast<std::size_t>(last - first);
    if (threads > 1 && n >= ParallelSortMin) {
        // The pivot from samples spread over the items, so that each side's threads get their share
        // of the items (three samples split a scan's sizes a third to two thirds); the side of the
        // items before it must not be empty.
        std::array<T, PivotSamples> samples;
        for (std::size_t i = 0; i < PivotSamples; ++i)
            samples[i] = first[(2 * i + 1) * n / (2 * PivotSamples)];
        const unsigned left = threads / 2; // threads for the items before the pivot
        const std::size_t at = PivotSamples * left / threads;
        std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(at), samples.end(), less);
        const T pivot = samples[at];
        T *middle = std::partition(first, last, [&](const T &item) { return less(item, pivot); });
        if (middle != first) {
            RunBoth([&] { ParallelSort(first, middle, less, left); },
                [&] { ParallelSort(middle, last, less, threads - left); });
            return;
        }
    }
    std::sort(first, last, less);
}

// Runs part(from, to) over 0 .. n-1: in two halves at once when n is large enough.
template<class Part> void InHalves(std::size_t n, const Part &part)
{
    if (SortThreads(n) > 1)
        RunBoth([&] { part(0, n / 2); }, [&] { part(n / 2, n); });
    else
        part(0, n);
}

// Codes items[0..n-1] by KeyCode (the keys keyOf(item.Index)), then, when the keys lie close
// enough together that their distances from the smallest tell more, by those: `codes` receives
// which. Each item's key is read once, or twice when recoded; ahead(number) is told of the records
// to be read shortly.
template<class KeyOf, class Ahead>
void CodeKeys(TKeyed *items, std::size_t n, const KeyOf &keyOf, const Ahead &ahead, TKeyCodes &codes)
{
    constexpr std::size_t aheadBy = 16;
    std::int64_t low[2] = { INT64_MAX, INT64_MAX }, high[2] = { INT64_MIN, INT64_MIN };
    std::size_t inexact[2] = { 0, 0 };
    InHalves(n, [&](std::size_t from, std::size_t to) {
        // Gathered in locals: the two halves' results share a cache line.
        std::int64_t lo = INT64_MAX, hi = INT64_MIN;
        std::size_t shared = 0;
        for (std::size_t i = from; i < to; ++i) {
            if (i + aheadBy < to)
                ahead(items[i + aheadBy].Index);
            const std::int64_t key = keyOf(items[i].Index);
            items[i].Code = KeyCode(key);
            shared += KeyCodeExact(items[i].Code) ? 0 : 1;
            lo = std::min(lo, key);
            hi = std::max(hi, key);
        }
        const int half = from == 0 ? 0 : 1;
        low[half] = lo;
        high[half] = hi;
        inexact[half] = shared;
    });
    codes = TKeyCodes {};
    const std::int64_t lowest = std::min(low[0], low[1]), highest = std::max(high[0], high[1]);
    // Keys below 2^26 in magnitude (most sizes) have exact codes already: a few large ones are not
    // worth reading every key again.
    if (inexact[0] + inexact[1] <= n / 16
        || static_cast<std::uint64_t>(highest) - static_cast<std::uint64_t>(lowest) > 0xFFFFFFFFu)
        return;
    codes.Offset = true;
    codes.Base = lowest;
    InHalves(n, [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            if (i + aheadBy < to)
                ahead(items[i + aheadBy].Index);
            items[i].Code = codes.Code(keyOf(items[i].Index));
        }
    });
}

// Records first .. first+n-1 as keys (keyOf(number)) beside their numbers, in the order adding
// them one by one through Add gives: by key, the later of equal keys first; `codes` receives how
// their keys were coded. The array comes from malloc (so that it can become the list's order
// array); the caller frees it.
template<class KeyOf> TKeyed *SortedKeyed(std::size_t first, std::size_t n, KeyOf keyOf, TKeyCodes &codes)
{
    auto *keyed = static_cast<TKeyed *>(std::malloc(n * sizeof(TKeyed)));
    if (!keyed)
        throw std::bad_alloc();
    for (std::size_t i = 0; i < n; ++i)
        keyed[i].Index = static_cast<std::uint32_t>(first + i);
    // The records are read in order: no need to ask for them ahead.
    CodeKeys(
        keyed, n, keyOf, [](std::uint32_t) {}, codes);
    // By code, then the later record first: one comparison of the two as 64-bit numbers.
    const auto packed = [](const TKeyed &k) { return (std::uint64_t(k.Code) << 32) | k.Index; };
    ParallelSort(
        keyed, keyed + n, [&packed](const TKeyed &a, const TKeyed &b) { return packed(a) > packed(b); },
        SortThreads(n));
    // Keys that share a code: their runs in the order of the full keys.
    for (std::size_t i = 0, j = 0; i < n; i = j) {
        for (j = i + 1; j < n && keyed[j].Code == keyed[i].Code;)
            ++j;
        if (j - i > 1 && !codes.Exact(keyed[i].Code))
            std::sort(keyed + i, keyed + j, [&codes, &keyOf](const TKeyed &a, const TKeyed &b) {
                const int c = CompareKeyed(a, b, codes, keyOf);
                return c != 0 ? c < 0 : a.Index > b.Index;
            });
    }
    return keyed;
}

} // namespace

std::int32_t TFileObject::Time() const
{
    std::tm tm {};
    if (!LocalFileTime(TimeStamp(), tm) || tm.tm_year < 80)
        return 0x00210000; // 1980-01-01 00:00:00
    if (tm.tm_year > 207)
        return static_cast<std::int32_t>(0xFF9FBF7Du); // 2107-12-31 23:59:58
    const std::uint32_t packed = (static_cast<std::uint32_t>(tm.tm_year - 80) << 25)
        | (static_cast<std::uint32_t>(tm.tm_mon + 1) << 21) | (static_cast<std::uint32_t>(tm.tm_mday) << 16)
        | (static_cast<std::uint32_t>(tm.tm_hour) << 11) | (static_cast<std::uint32_t>(tm.tm_min) << 5)
        | static_cast<std::uint32_t>(std::min(tm.tm_sec, 59) / 2);
    return static_cast<std::int32_t>(packed);
}

// Records are kept by the million: every byte here counts in the peak memory of a scan.
static_assert(sizeof(void *) != 8 || sizeof(TFileObject) == 24);

const char *TFileObject::Extra() const
{
    return FName - 1 - (static_cast<unsigned char>(FName[-1]) == LargeSlot ? SlotSize : 0) - ExtraSize;
}

std::uint32_t TFileObject::Links() const
{
    if (!(FStampAttr & HasExtraBit))
        return 1;
    std::uint32_t links;
    std::memcpy(&links, Extra() + 8, sizeof links);
    return links;
}

const char *TFileObject::PathData() const
{
    const auto slot = static_cast<unsigned char>(FName[-1]);
    const char *at = slot == LargeSlot
        ? FName - 1 - SlotSize
        : reinterpret_cast<const char *>((reinterpret_cast<std::uintptr_t>(FName) & ~std::uintptr_t(TextPage - 1))
            + TextPage - (slot + 1) * SlotSize);
    const char *path;
    std::memcpy(&path, at, sizeof path);
    return path;
}

std::int64_t TFileObject::DiskSize() const
{
    switch ((FStampAttr >> DiskCodeShift) & 3) {
    case dcNone:
        return 0;
    case dcPages:
        return (FSize + PageBytes - 1) / PageBytes * PageBytes;
    case dcExtra: {
        std::uint64_t blocks;
        std::memcpy(&blocks, Extra(), sizeof blocks);
        return static_cast<std::int64_t>(blocks * 512);
    }
    default:
        return FSize;
    }
}

double TFileObject::DateTime() const
{
    return UnixToDateTime(TimeStamp());
}

double UnixToDateTime(std::int64_t seconds)
{
    std::tm tm {};
    if (!LocalFileTime(seconds, tm))
        return static_cast<double>(seconds) / 86400.0 + 25569.0;
    const std::int64_t days = DaysFromCivil(
        std::int64_t(tm.tm_year) + 1900, static_cast<unsigned>(tm.tm_mon + 1), static_cast<unsigned>(tm.tm_mday));
    const int secondOfDay = tm.tm_hour * 3600 + tm.tm_min * 60 + std::min(tm.tm_sec, 59);
    return static_cast<double>(days + 25569) + secondOfDay / 86400.0;
}

void TOrderArray::Insert(std::size_t pos, std::uint32_t value)
{
    if (FSize == FCapacity) {
        const std::size_t capacity = FCapacity ? FCapacity * 2 : 64;
        void *grown = std::realloc(FData, capacity * sizeof(std::uint32_t));
        if (!grown)
            throw std::bad_alloc();
        FData = static_cast<std::uint32_t *>(grown);
        FCapacity = capacity;
    }
    std::memmove(FData + pos + 1, FData + pos, (FSize - pos) * sizeof(std::uint32_t));
    FData[pos] = value;
    ++FSize;
}

void TOrderArray::Erase(std::size_t pos)
{
    std::memmove(FData + pos, FData + pos + 1, (FSize - pos - 1) * sizeof(std::uint32_t));
    --FSize;
}

void TOrderArray::Assign(const std::vector<std::uint32_t> &values)
{
    Reset();
    if (values.empty())
        return;
    void *buffer = std::malloc(values.size() * sizeof(std::uint32_t));
    if (!buffer)
        throw std::bad_alloc();
    std::memcpy(buffer, values.data(), values.size() * sizeof(std::uint32_t));
    Adopt(buffer, values.size());
}

void TOrderArray::Reset()
{
    std::free(FData);
    FData = nullptr;
    FSize = FCapacity = 0;
}

void TOrderArray::Adopt(void *buffer, std::size_t count)
{
    std::free(FData);
    FData = static_cast<std::uint32_t *>(buffer);
    FSize = FCapacity = count;
}

void *TOrderArray::Release()
{
    void *buffer = FData;
    FData = nullptr;
    FSize = FCapacity = 0;
    return buffer;
}

TFilesList::TFilesList() = default;

TFilesList::~TFilesList()
{
    Clear();
}

void TFilesList::TPageFree::operator()(char *block) const
{
    ::operator delete[](block, std::align_val_t(TextPage));
}

char *TFilesList::TakeLargeText(std::size_t size)
{
    return FLargeTexts.emplace_back(new char[size]).get();
}

char *TFilesList::TakeText(std::size_t size, std::size_t slot, bool newPage)
{
    if (size + SlotSize > TextPage)
        return nullptr;
    if (newPage || !FTextFree || static_cast<std::size_t>(FSlotsEnd - FTextFree) < size + slot) {
        char *page = FTextFree ? FSlotsEnd + FSlots * SlotSize : nullptr; // the current page's end
        if (!page || page == FTextBlocks.back().get() + TextBlockSize) {
            FTextBlocks.emplace_back(static_cast<char *>(::operator new[](TextBlockSize, std::align_val_t(TextPage))));
            page = FTextBlocks.back().get();
        }
        FTextFree = page;
        FSlotsEnd = page + TextPage;
        FSlots = 0;
    }
    char *out = FTextFree;
    FTextFree += size;
    return out;
}

const char *TFilesList::InternText(std::string_view text)
{
    const std::size_t need = text.size() + 1;
    char *out = TakeText(need, 0, false);
    if (!out)
        out = TakeLargeText(need);
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = 0;
    return out;
}

const char *TFilesList::InternName(std::string_view name, const char *path, const void *extra, std::size_t extraSize)
{
    const std::size_t need = name.size() + 2;
    char *out;
    if (extraSize + need + SlotSize > TextPage) {
        out = TakeLargeText(extraSize + SlotSize + need);
        std::memcpy(out, extra, extraSize);
        out += extraSize;
        std::memcpy(out, &path, SlotSize);
        out += SlotSize;
        *out = static_cast<char>(LargeSlot);
    } else {
        const char *last = nullptr;
        if (FSlots > 0)
            std::memcpy(&last, FSlotsEnd, SlotSize);
        const bool numbered = FSlots > 0 && last == path;
        // A page numbers at most LargeSlot folders: the next one starts a new page.
        out = TakeText(extraSize + need, numbered ? 0 : SlotSize, !numbered && FSlots == LargeSlot);
        std::memcpy(out, extra, extraSize);
        out += extraSize;
        if (!numbered || FSlots == 0) { // (a new page: there is room for its first slot)
            FSlotsEnd -= SlotSize;
            std::memcpy(FSlotsEnd, &path, SlotSize);
            ++FSlots;
        }
        *out = static_cast<char>(FSlots - 1);
    }
    std::memcpy(out + 1, name.data(), name.size());
    out[need - 1] = 0;
    return out + 1;
}

TFileObject &TFilesList::NewRecord(std::string_view name, const char *path, std::int64_t size, std::uint32_t attr,
    std::int64_t timeStamp, std::int64_t diskSize, std::uint32_t links)
{
    if (FRecordCount >= 0xFFFFFFFFu)
        throw std::length_error("too many files for one list");
    const auto number = static_cast<std::uint32_t>(FRecordCount);
    if ((number & (ChunkSize - 1)) == 0)
        FChunks.emplace_back(new TFileObject[ChunkSize]);
    TFileObject &r = Record(number);
    // The size on disk as the record's two bits tell it where they can (unknown or the length, all
    // holes, the length in whole 4 KiB pages), else as blocks in the extra bytes with the names.
    const std::uint64_t blocks = BlocksField(size, diskSize);
    const std::uint32_t names = std::clamp<std::uint32_t>(links, 1, 0xFFFFFFu);
    std::uint64_t code = dcExtra;
    if (blocks == BlocksAsSize)
        code = dcLength;
    else if (blocks == 0)
        code = dcNone;
    else if (size > 0 && size < (std::int64_t(1) << 50)
        && static_cast<std::int64_t>(blocks * 512) == (size + PageBytes - 1) / PageBytes * PageBytes)
        code = dcPages;
    const bool extra = code == dcExtra || names > 1;
    char bytes[ExtraSize];
    std::memcpy(bytes, &blocks, 8);
    std::memcpy(bytes + 8, &names, 4);
    r.FName = InternName(name, path, bytes, extra ? ExtraSize : 0);
    r.FSize = size;
    const std::int64_t stamp = std::clamp(timeStamp, -StampLimit - 1, StampLimit);
    r.FStampAttr = (static_cast<std::uint64_t>(stamp) << 24) | (code << DiskCodeShift) | (extra ? HasExtraBit : 0)
        | (attr & 0x1FFFFFu);
    ++FRecordCount;
    return r;
}

int TFilesList::Add(
    std::string_view name, std::string_view path, std::int64_t size, std::uint32_t attr, std::int64_t timeStamp)
{
    RankAppended();
    if (FLastPath.data() == nullptr || FLastPath != path)
        FLastPath = std::string_view(InternText(path), path.size());
    const TFileObject &r = NewRecord(name, FLastPath.data(), size, attr, timeStamp, -1, 1);
    const auto number = static_cast<std::uint32_t>(FRecordCount - 1);
    FRankedCount = FRecordCount;
    int index = Count();
    if (FSortMode != smNone)
        Find(r, index);
    FOrder.Insert(static_cast<std::size_t>(index), number);
    return index;
}

void TFilesList::Append(std::string_view name, const char *path, std::int64_t size, std::uint32_t attr,
    std::int64_t timeStamp, std::int64_t diskSize, std::uint32_t links)
{
    NewRecord(name, path, size, attr, timeStamp, diskSize, links);
}

void TFilesList::RankAppended()
{
    if (FRankedCount == FRecordCount)
        return;
    const std::size_t first = FRankedCount, n = FRecordCount - first;
    FRankedCount = FRecordCount;
    if (FSortMode == smNone) {
        std::vector<std::uint32_t> all(FOrder.data(), FOrder.data() + FOrder.size());
        for (std::size_t i = first; i < FRecordCount; ++i)
            all.push_back(static_cast<std::uint32_t>(i));
        FOrder.Assign(all);
        return;
    }
    // One by one through Add, each record would go in front of every equal key met so far: the
    // result is the order by key, equal keys with the later record first.
    std::vector<std::uint32_t> fresh(n);
    if (FSortMode == smSize || FSortMode == smTime) {
        TKeyCodes codes;
        TKeyed *keyed = SortedKeyed(
            first, n, [this](std::uint32_t number) { return Key(Record(number)); }, codes);
        for (std::size_t i = 0; i < n; ++i)
            fresh[i] = keyed[i].Index;
        std::free(keyed);
    } else {
        for (std::size_t i = 0; i < n; ++i)
            fresh[i] = static_cast<std::uint32_t>(FRecordCount - 1 - i);
        std::stable_sort(fresh.begin(), fresh.end(),
            [this](std::uint32_t a, std::uint32_t b) { return Compare(Record(a), Record(b)) < 0; });
    }
    if (FOrder.empty()) {
        FOrder.Assign(fresh);
        return;
    }
    // Records already ranked: the new ones go in front of equal keys.
    std::vector<std::uint32_t> merged;
    merged.reserve(FOrder.size() + n);
    std::size_t a = 0, b = 0;
    while (a < fresh.size() && b < FOrder.size()) {
        if (Compare(Record(fresh[a]), Record(FOrder[b])) <= 0)
            merged.push_back(fresh[a++]);
        else
            merged.push_back(FOrder[b++]);
    }
    merged.insert(merged.end(), fresh.begin() + static_cast<std::ptrdiff_t>(a), fresh.end());
    merged.insert(merged.end(), FOrder.data() + b, FOrder.data() + FOrder.size());
    FOrder.Assign(merged);
}

void TFilesList::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    FOrder.Erase(static_cast<std::size_t>(index));
}

void TFilesList::Clear()
{
    FOrder.Reset();
    FChunks.clear();
    FChunks.shrink_to_fit();
    FTextBlocks.clear();
    FTextBlocks.shrink_to_fit();
    FLargeTexts.clear();
    FLargeTexts.shrink_to_fit();
    FTextFree = FSlotsEnd = nullptr;
    FSlots = 0;
    FLastPath = {};
    FRecordCount = FRankedCount = 0;
}

void TFilesList::Sort()
{
    if ((FSortMode == smSize || FSortMode == smTime) && FRankedCount == 0 && FRecordCount > 0) {
        SortAllKeyed(); // the scan's case: every record appended, none ranked yet
        return;
    }
    RankAppended();
    if (!FOrder.empty())
        QuickSort(0, Count() - 1);
}

int TFilesList::Compare(const TFileObject &a, const TFileObject &b) const
{
    switch (FSortMode) {
    case smName:
        return CompareNames(a.FName, b.FName);
    case smSize:
        return CompareIntDescending(a.SizeOf(FSizeKind), b.SizeOf(FSizeKind));
    case smTime:
        return CompareIntDescending(a.TimeStamp(), b.TimeStamp());
    default:
        return 0;
    }
}

bool TFilesList::Find(const TFileObject &item, int &index) const
{
    int lo = 0, hi = Count() - 1;
    bool found = false;
    while (hi >= lo) {
        const int mid = (lo + hi) / 2;
        const int c = Compare(*Items(mid), item);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0)
                found = true;
        }
    }
    index = lo;
    return found;
}

void TFilesList::SetSortMode(std::uint8_t mode)
{
    if (mode == FSortMode)
        return;
    FSortMode = mode;
    Sort();
}

void TFilesList::SetSortMode(std::uint8_t mode, TSizeKind kind)
{
    const bool kindCounts = mode == smSize && kind != FSizeKind;
    FSizeKind = kind;
    if (kindCounts && mode == FSortMode)
        Sort();
    else
        SetSortMode(mode);
}

void TFilesList::QuickSort(int l, int r)
{
    if (l < 0 || r >= Count() || l >= r)
        return;
    SortRange(static_cast<std::size_t>(l), static_cast<std::size_t>(r));
}

namespace {

// Writes the record numbers of `keyed` to the front of its own storage, as uint32 values, and
// shrinks it: each number moves to an address no higher than its own, below any not yet read.
void *NarrowKeyed(TKeyed *keyed, std::size_t n)
{
    auto *numbers = reinterpret_cast<std::uint32_t *>(keyed);
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t index;
        std::memcpy(
            &index, reinterpret_cast<char *>(keyed) + i * sizeof(TKeyed) + offsetof(TKeyed, Index), sizeof index);
        std::memcpy(numbers + i, &index, sizeof index);
    }
    void *shrunk = std::realloc(keyed, n * sizeof(std::uint32_t));
    return shrunk ? shrunk : keyed;
}

} // namespace

void TFilesList::SortAllKeyed()
{
    // Adding the records one by one through Add would order them by key, the later of equal keys
    // first; the quicksort then runs on that order. Both happen here on one array of keys.
    const std::size_t n = FRecordCount;
    const auto keyOf = [this](std::uint32_t number) { return Key(Record(number)); };
    TKeyCodes codes;
    TKeyed *keyed = SortedKeyed(0, n, keyOf, codes);
    QuickSortItems(
        keyed, 0, static_cast<std::ptrdiff_t>(n - 1),
        [&codes, &keyOf](const TKeyed &a, const TKeyed &b) { return CompareKeyed(a, b, codes, keyOf); },
        SortThreads(n));
    FOrder.Adopt(NarrowKeyed(keyed, n), n);
    FRankedCount = n;
}

void TFilesList::SortRange(std::size_t l, std::size_t r)
{
    if ((FSortMode == smSize || FSortMode == smTime) && l == 0 && r + 1 == FOrder.size()) {
        // The whole list: widen the numbers in place to items with room for a code beside them (from
        // the back, so that no number is overwritten before it is read), code, sort, and narrow again.
        const std::size_t n = FOrder.size();
        void *buffer = std::realloc(FOrder.data(), n * sizeof(TKeyed));
        if (!buffer)
            throw std::bad_alloc();
        FOrder.Release();
        auto *numbers = static_cast<std::uint32_t *>(buffer);
        auto *keyed = static_cast<TKeyed *>(buffer);
        for (std::size_t i = n; i-- > 0;) {
            const TKeyed item { numbers[i], 0 };
            std::memcpy(static_cast<void *>(keyed + i), &item, sizeof item);
        }
        const auto keyOf = [this](std::uint32_t number) { return Key(Record(number)); };
        TKeyCodes codes;
        CodeKeys(
            keyed, n, keyOf, [this](std::uint32_t number) { VORLANT_PREFETCH(&Record(number)); }, codes);
        QuickSortItems(
            keyed, 0, static_cast<std::ptrdiff_t>(n - 1),
            [&codes, &keyOf](const TKeyed &a, const TKeyed &b) { return CompareKeyed(a, b, codes, keyOf); },
            SortThreads(n));
        FOrder.Adopt(NarrowKeyed(keyed, n), n);
        return;
    }
    QuickSortItems(FOrder.data(), static_cast<std::ptrdiff_t>(l), static_cast<std::ptrdiff_t>(r),
        [this](std::uint32_t a, std::uint32_t b) { return Compare(Record(a), Record(b)); });
}
