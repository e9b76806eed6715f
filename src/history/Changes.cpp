// SPDX-License-Identifier: GPL-3.0-or-later
#include "Changes.h"

#include "platform/os/DiskSpace.h"
#include "platform/os/DisplayText.h"
#include "scan/filefunction.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace {

// The parent of a relative folder path ("" for a folder right below the drive).
std::string ParentOf(const std::string &relative)
{
    const size_t cut = relative.rfind(PathDelim);
    return cut == std::string::npos ? std::string() : relative.substr(0, cut);
}

// From this many records on, a record's rankings are found on two threads.
constexpr std::int64_t TwoHalvesFrom = 200000;

TTopRecord TopOf(const TFileObject &r)
{
    std::string path = r.PathData();
    if (path.empty() || path.back() != PathDelim)
        path += PathDelim;
    return TTopRecord { path + r.NameData(), r.Size(), r.DiskSize(), r.TimeStamp() };
}

// Keeps the TopRecords highest scores offered. A score is a key and the record's list position,
// signed so that the position that wins a tie scores higher.
class TBest
{
public:
    using TScore = std::pair<std::int64_t, std::int64_t>;
    void Offer(const TScore &score)
    {
        if (FHeap.size() < THistoryStore::TopRecords) {
            FHeap.push_back(score);
            std::push_heap(FHeap.begin(), FHeap.end(), std::greater<>());
        } else if (score > FHeap.front()) {
            std::pop_heap(FHeap.begin(), FHeap.end(), std::greater<>());
            FHeap.back() = score;
            std::push_heap(FHeap.begin(), FHeap.end(), std::greater<>());
        }
    }
    /// Offers every score `other` keeps.
    void Merge(const TBest &other)
    {
        for (const TScore &score : other.FHeap)
            Offer(score);
    }
    /// The kept scores, highest first.
    std::vector<TScore> Sorted() const
    {
        std::vector<TScore> sorted = FHeap;
        std::sort(sorted.begin(), sorted.end(), std::greater<>());
        return sorted;
    }

private:
    std::vector<TScore> FHeap; // a min-heap: its front is the lowest score kept
};

std::int64_t TotalOf(const TFolderTotal &t, TSizeKind kind)
{
    return kind == TSizeKind::OnDisk ? t.TotalDisk : t.TotalLength;
}

TFolderTotal TotalsOf(const TFolderTree &folders, TFolderIndex f)
{
    return TFolderTotal { folders.OwnSize(f, TSizeKind::Length), folders.OwnSize(f, TSizeKind::OnDisk),
        static_cast<std::int64_t>(folders.OwnFiles(f)), folders.Size(f, TSizeKind::Length),
        folders.Size(f, TSizeKind::OnDisk), static_cast<std::int64_t>(folders.Files(f)) };
}

// A scan's folder tree as the history reads it while recording.
class TTreeFolders : public TFolderSource
{
public:
    explicit TTreeFolders(const TFolderTree &folders)
        : FFolders(folders)
    {
    }
    std::size_t Count() const override { return FFolders.Count(); }
    // Asked folder after folder in the tree's order (a folder after its parent), a path is its
    // parent's, kept from before, and its name; out of that order it is made from the tree.
    void Path(std::size_t i, std::string &path) const override
    {
        const auto f = static_cast<TFolderIndex>(i);
        const TFolderIndex parent = FFolders.Parent(f);
        while (!FOpen.empty() && FOpen.back().first != parent)
            FOpen.pop_back();
        if (f == 0) {
            FPath.clear();
        } else if (FOpen.empty()) {
            FPath = FFolders.RelativePath(f);
        } else {
            FPath.resize(FOpen.back().second);
            if (parent != 0)
                FPath += PathDelim;
            FPath += FFolders.Name(f);
        }
        FOpen.emplace_back(f, FPath.size());
        path = FPath;
    }
    TFolderTotal Totals(std::size_t i) const override { return TotalsOf(FFolders, static_cast<TFolderIndex>(i)); }

private:
    const TFolderTree &FFolders;
    mutable std::string FPath; // the path last asked for
    mutable std::vector<std::pair<TFolderIndex, std::size_t>>
        FOpen; // its folders up to the drive, with their paths' lengths
};

} // namespace

TScanRecord MakeScanRecord(const std::string &drive, const TFilesList &list, std::int64_t started, std::int64_t ended,
    std::uint64_t unreadable)
{
    return MakeScanRecord(drive, list, TFolderTree(), started, ended, unreadable);
}

TScanRecord MakeScanRecord(const std::string &drive, const TFilesList &list, const TFolderTree &built,
    std::int64_t started, std::int64_t ended, std::uint64_t unreadable, TRecordFolders form)
{
    TScanRecord scan;
    TScanSummary &s = scan.Summary;
    s.Drive = drive;
    s.Started = started;
    s.Ended = ended;
    s.Unreadable = static_cast<std::int64_t>(unreadable);
    if (TVolumeSpace space; VolumeSpace(drive, space)) {
        s.FreeSpace = space.Free;
        s.TotalSpace = space.Total;
    }
    const std::int64_t records = static_cast<std::int64_t>(list.RecordCount());
    if (records == 0 || records != list.Count())
        return scan;
    const bool usable = built.List() == &list && built.Drive() == drive;
    TFolderTree own;
    if (!usable)
        own.Build(list, drive);
    const TFolderTree &folders = usable ? built : own;

    // One pass over the records in the order they were added: the first records of each ranking.
    // Among equal keys the ranked lists put the later record first (the oldest ranking reads its
    // list backwards). A large scan's records are read in two halves at once: what each half
    // keeps, offered to the other, leaves the same first records as one pass.
    struct TRankings
    {
        TBest Greatest, Oldest, Newest;
        void Offer(const TFilesList &list, std::int64_t from, std::int64_t to)
        {
            for (std::int64_t n = from; n < to; ++n) {
                const TFileObject &r = list.Appended(static_cast<std::size_t>(n));
                Greatest.Offer({ r.Size(), n });
                Oldest.Offer({ -r.TimeStamp(), -n });
                Newest.Offer({ r.TimeStamp(), n });
            }
        }
    };
    TRankings firstHalf, secondHalf;
    const std::int64_t half = records >= TwoHalvesFrom ? records / 2 : records;
    {
        std::jthread second;
        if (half < records)
            second = std::jthread([&] { secondHalf.Offer(list, half, records); });
        firstHalf.Offer(list, 0, half);
    }
    TBest &greatest = firstHalf.Greatest, &oldest = firstHalf.Oldest, &newest = firstHalf.Newest;
    greatest.Merge(secondHalf.Greatest);
    oldest.Merge(secondHalf.Oldest);
    newest.Merge(secondHalf.Newest);
    s.Files = records;
    s.TotalLength = folders.Size(0, TSizeKind::Length);
    s.TotalDisk = folders.Size(0, TSizeKind::OnDisk);
    s.Folders = static_cast<std::int64_t>(folders.Count());
    if (usable && form == TRecordFolders::FromTree) {
        scan.FolderSource = std::make_shared<TTreeFolders>(built);
    } else {
        const TTreeFolders tree(folders);
        std::string path;
        for (std::size_t f = 0; f < tree.Count(); ++f) {
            tree.Path(f, path);
            scan.Folders.emplace(path, tree.Totals(f));
        }
    }

    for (const auto &[best, top] :
        { std::pair(&greatest, &scan.Top[0]), std::pair(&oldest, &scan.Top[1]), std::pair(&newest, &scan.Top[2]) })
        for (const TBest::TScore &score : best->Sorted())
            top->push_back(
                TopOf(list.Appended(static_cast<std::size_t>(score.second < 0 ? -score.second : score.second))));
    return scan;
}

std::vector<TFolderGrowth> RankGrowth(
    const TFolderTotals &before, const TFolderTotals &after, TSizeKind kind, int count)
{
    std::vector<TFolderGrowth> changed;
    // Both maps are sorted: one merge pass finds folders in either.
    auto b = before.begin(), a = after.begin();
    while (b != before.end() || a != after.end()) {
        TFolderGrowth g;
        if (a == after.end() || (b != before.end() && b->first < a->first)) {
            g = { b->first, TotalOf(b->second, kind), 0 };
            ++b;
        } else if (b == before.end() || a->first < b->first) {
            g = { a->first, 0, TotalOf(a->second, kind) };
            ++a;
        } else {
            g = { a->first, TotalOf(b->second, kind), TotalOf(a->second, kind) };
            ++a;
            ++b;
        }
        if (g.Delta() != 0)
            changed.push_back(std::move(g));
    }
    // Among equal changes a deeper folder comes first, so that its parents are known to be merely
    // its parents when their turn comes.
    std::sort(changed.begin(), changed.end(), [](const TFolderGrowth &x, const TFolderGrowth &y) {
        if (x.Delta() != y.Delta())
            return x.Delta() > y.Delta();
        if (x.Path.size() != y.Path.size())
            return x.Path.size() > y.Path.size();
        return x.Path < y.Path;
    });
    std::vector<TFolderGrowth> shown;
    const size_t wanted = count < 0 ? changed.size() : static_cast<size_t>(count) + 1;
    std::unordered_set<std::string> parentsOfShown; // of the shown folders with the current change
    std::int64_t current = 0;
    for (auto &g : changed) {
        if (shown.size() >= wanted)
            break;
        if (g.Delta() != current) {
            parentsOfShown.clear();
            current = g.Delta();
        }
        if (parentsOfShown.count(g.Path))
            continue;
        for (std::string at = g.Path; !at.empty();) {
            at = ParentOf(at);
            if (!parentsOfShown.insert(at).second)
                break;
        }
        shown.push_back(std::move(g));
    }
    // Equal changes stand by path in the result.
    std::stable_sort(shown.begin(), shown.end(), [](const TFolderGrowth &x, const TFolderGrowth &y) {
        return x.Delta() != y.Delta() ? x.Delta() > y.Delta() : x.Path < y.Path;
    });
    return shown;
}

std::string FolderPath(const std::string &drive, const std::string &relative)
{
    if (relative.empty())
        return drive;
    return NormalizePath(drive + PathDelim + relative);
}

std::string GrowthLegend(const std::string &drive, const TFolderGrowth &growth)
{
    const std::int64_t delta = growth.Delta();
    return (delta < 0 ? "-" : "+") + FormatFileSize(delta < 0 ? -delta : delta) + " "
        + DisplayName(FolderPath(drive, growth.Path)) + " (" + FormatFileSize(growth.Before) + " \u2192 "
        + FormatFileSize(growth.After) + ")";
}

const char *FileChangeKindName(TFileChange::TKind kind)
{
    switch (kind) {
    case TFileChange::New:
        return "new";
    case TFileChange::Gone:
        return "gone";
    case TFileChange::Grown:
        break;
    }
    return "grown";
}

std::vector<TFileChange> FileChanges(const std::vector<TTopRecord> &before, std::int64_t beforeStarted,
    const std::vector<TTopRecord> &after, TSizeKind kind)
{
    const auto sizeOf = [kind](const TTopRecord &r) { return kind == TSizeKind::OnDisk ? r.DiskSize : r.Length; };
    std::unordered_map<std::string, const TTopRecord *> earlier, later;
    for (const auto &r : before)
        earlier.emplace(r.Path, &r);
    for (const auto &r : after)
        later.emplace(r.Path, &r);
    std::vector<TFileChange> changes;
    for (const auto &r : after) {
        const auto was = earlier.find(r.Path);
        if (was == earlier.end()) {
            if (r.MTime >= beforeStarted)
                changes.push_back({ TFileChange::New, r.Path, sizeOf(r), sizeOf(r) });
        } else if (sizeOf(r) > sizeOf(*was->second)) {
            changes.push_back({ TFileChange::Grown, r.Path, sizeOf(r), sizeOf(r) - sizeOf(*was->second) });
        }
    }
    for (const auto &r : before) {
        std::error_code ec;
        if (!later.count(r.Path)
            && std::filesystem::symlink_status(r.Path, ec).type() == std::filesystem::file_type::not_found)
            changes.push_back({ TFileChange::Gone, r.Path, sizeOf(r), -sizeOf(r) });
    }
    std::stable_sort(
        changes.begin(), changes.end(), [](const TFileChange &x, const TFileChange &y) { return x.Delta > y.Delta; });
    return changes;
}
