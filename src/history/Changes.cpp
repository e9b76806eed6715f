// SPDX-License-Identifier: GPL-3.0-or-later
#include "Changes.h"

#include "platform/os/DiskSpace.h"
#include "platform/os/DisplayText.h"
#include "scan/filefunction.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>

namespace {

// The parent of a relative folder path ("" for a folder right below the drive).
std::string ParentOf(const std::string &relative)
{
    const size_t cut = relative.rfind(PathDelim);
    return cut == std::string::npos ? std::string() : relative.substr(0, cut);
}

std::string RelativeTo(const std::string &drive, const char *folder)
{
    std::string_view path(folder);
    if (path.size() < drive.size() || path.compare(0, drive.size(), drive) != 0)
        return std::string(path); // not below the drive: cannot happen for a walk's records
    path.remove_prefix(drive.size());
    while (!path.empty() && path.front() == PathDelim)
        path.remove_prefix(1);
    return std::string(path);
}

TTopRecord TopOf(const TFileObject &r)
{
    std::string path = r.PathData();
    if (path.empty() || path.back() != PathDelim)
        path += PathDelim;
    return TTopRecord { path + r.NameData(), r.Size(), r.DiskSize(), r.TimeStamp() };
}

std::int64_t TotalOf(const TFolderTotal &t, TSizeKind kind)
{
    return kind == TSizeKind::OnDisk ? t.TotalDisk : t.TotalLength;
}

} // namespace

TScanRecord MakeScanRecord(const std::string &drive, const TFilesList &list, std::int64_t started, std::int64_t ended,
    std::uint64_t unreadable)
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

    // Own totals by the folder text's address first: the walk interns each folder's text once, so
    // a million records cost a million pointer look-ups and only the folders a string each.
    const int count = list.Count();
    std::unordered_map<const char *, TFolderTotal> own;
    for (int i = 0; i < count; ++i) {
        const TFileObject &r = *list.Items(i);
        TFolderTotal &t = own[r.PathData()];
        t.OwnLength += r.Size();
        t.OwnDisk += r.DiskSize();
        ++t.OwnFiles;
        s.TotalLength += r.Size();
        s.TotalDisk += r.DiskSize();
    }
    s.Files = count;
    TFolderTotals &folders = scan.Folders;
    for (const auto &[text, t] : own) {
        TFolderTotal &f = folders[RelativeTo(drive, text)];
        f.OwnLength += t.OwnLength;
        f.OwnDisk += t.OwnDisk;
        f.OwnFiles += t.OwnFiles;
    }
    // Each folder's own totals go to itself and every folder above it; deepest first is not needed,
    // since only own totals are added.
    std::vector<std::pair<std::string, TFolderTotal>> owned(folders.begin(), folders.end());
    for (const auto &[path, t] : owned) {
        std::string at = path;
        for (;;) {
            TFolderTotal &f = folders[at];
            f.TotalLength += t.OwnLength;
            f.TotalDisk += t.OwnDisk;
            f.TotalFiles += t.OwnFiles;
            if (at.empty())
                break;
            at = ParentOf(at);
        }
    }
    s.Folders = static_cast<std::int64_t>(folders.size());

    // The first records of each ranking, by list position where ties decide.
    const auto take = [&](std::vector<TTopRecord> &top, auto before) {
        std::vector<int> order(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            order[static_cast<size_t>(i)] = i;
        const size_t n = std::min<size_t>(THistoryStore::TopRecords, order.size());
        std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(n), order.end(),
            [&](int a, int b) { return before(*list.Items(a), *list.Items(b), a < b); });
        for (size_t k = 0; k < n; ++k)
            top.push_back(TopOf(*list.Items(order[k])));
    };
    take(scan.Top[0], [](const TFileObject &a, const TFileObject &b, bool aFirst) {
        return a.Size() != b.Size() ? a.Size() > b.Size() : aFirst;
    });
    take(scan.Top[1], [](const TFileObject &a, const TFileObject &b, bool aFirst) {
        return a.TimeStamp() != b.TimeStamp() ? a.TimeStamp() < b.TimeStamp() : !aFirst;
    });
    take(scan.Top[2], [](const TFileObject &a, const TFileObject &b, bool aFirst) {
        return a.TimeStamp() != b.TimeStamp() ? a.TimeStamp() > b.TimeStamp() : aFirst;
    });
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
