// SPDX-License-Identifier: GPL-3.0-or-later
#include "FolderTree.h"

#include "filefunction.h"
#include "platform/os/Paths.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

namespace {

// `path` without the drive text in front and the separators after it; nullopt-like `ok` false when
// it does not start with the drive (or its cleaned spelling).
std::string_view RelativeTo(std::string_view drive, std::string_view cleanDrive, std::string_view path, bool &ok)
{
    // ok starts true, and only a path that begins with neither spelling of the drive clears it.
    // Such a path is then returned whole, apart from the separator trimming below.
    ok = true;
    if (path.substr(0, drive.size()) == drive)
        path.remove_prefix(drive.size());
    else if (path.substr(0, cleanDrive.size()) == cleanDrive)
        path.remove_prefix(cleanDrive.size());
    else
        ok = false;
    // Separators are trimmed at both ends. With drive /mnt and separator /, the path /mnt/a/b/
    // gives a/b, and the drive text itself gives an empty view, which is the root's relative path.
    while (!path.empty() && path.front() == PathDelim)
        path.remove_prefix(1);
    while (!path.empty() && path.back() == PathDelim)
        path.remove_suffix(1);
    return path;
}

char LowerAscii(char c)
{
    // Only ASCII capitals change. Every other byte, including each byte of a multi-byte UTF-8
    // character, passes through as it is, so type keys fold case for ASCII letters only.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

void TFolderTree::Clear()
{
    FList = nullptr;
    FDrive.clear();
    FNodes.clear();
    FChildren.clear();
    FNames.clear();
    FOrder.clear();
}

void TFolderTree::Build(const TFilesList &list, const std::string &drive)
{
    // Clearing first drops anything left from an earlier build. A failed walk-order attempt is
    // wiped the same way below, which is why FList and FDrive are set again before BuildAnyOrder.
    Clear();
    try {
        FList = &list;
        FDrive = drive;
        const std::string cleanDrive = CleanPath(drive);
        if (!BuildWalkOrder(cleanDrive)) {
            Clear();
            FList = &list;
            FDrive = drive;
            BuildAnyOrder(cleanDrive);
        }
    } catch (...) {
        // Any exception, such as std::bad_alloc while nodes grow, leaves the tree empty rather
        // than half built, and is then passed on.
        Clear();
        throw;
    }
}

TFolderIndex TFolderTree::AddFolder(TFolderIndex parent, std::string_view name, std::uint32_t first)
{
    TNode node;
    node.Parent = parent;
    // Depth counts from the root at 0, so a folder under a folder of depth 2 gets depth 3.
    node.Depth = parent == NoFolder ? 0 : FNodes[parent].Depth + 1;
    node.NameOffset = static_cast<std::uint32_t>(FNames.size());
    node.NameLength = static_cast<std::uint32_t>(name.size());
    // The folder starts as an empty run at `first`. The walk-order build moves RecordEnd when it
    // closes the folder; the any-order build replaces both values later.
    node.RecordBegin = node.RecordEnd = first;
    FNames.append(name);
    // push_back may reallocate FNodes, so a TNode pointer taken before any AddFolder call is stale
    // after it. The new index is always above its parent's, which AddUp relies on.
    FNodes.push_back(node);
    return static_cast<TFolderIndex>(FNodes.size() - 1);
}

bool TFolderTree::BuildWalkOrder(const std::string &cleanDrive)
{
    const TFilesList &list = *FList;
    const std::size_t records = list.RecordCount();
    // Node 0 is the root, named by the drive text as given; records outside the drive also land
    // here.
    AddFolder(NoFolder, FDrive, 0);
    // The open folders from the root down to the one of the last run of records, each with the
    // length of its relative path within `current`, that run's relative path.
    struct TOpen
    {
        TFolderIndex Node;
        std::size_t Length;
    };
    std::vector<TOpen> open { { 0, 0 } };
    std::string_view current;
    const char *lastText = nullptr;
    TNode *last = &FNodes[0];
    for (std::size_t n = 0; n < records; ++n) {
        const TFileObject &r = list.Appended(n);
        // Folder texts are compared by address. A folder's records share one interned text, so
        // only a change of address starts a new run of records.
        if (r.PathData() != lastText) {
            lastText = r.PathData();
            bool ok;
            std::string_view rel = RelativeTo(FDrive, cleanDrive, lastText, ok);
            if (!ok)
                rel = {};
            // common is the length of the prefix shared by this run's relative path and the
            // previous one's.
            std::size_t common = 0;
            while (common < rel.size() && common < current.size() && rel[common] == current[common])
                ++common;
            // Close the folders the run is not in: their files are done.
            while (open.size() > 1) {
                const std::size_t length = open.back().Length;
                // An open folder stays open when its path is a whole-component prefix of rel. For
                // previous run a/b and rel a/c, common is 2: b (length 3) closes at record n,
                // while a (length 1, followed by a separator in rel) stays open. The root in
                // open[0] never closes here.
                if (length <= common && (length == rel.size() || rel[length] == PathDelim))
                    break;
                FNodes[open.back().Node].RecordEnd = static_cast<std::uint32_t>(n);
                open.pop_back();
            }
            // Open the ones below it down to the run's folder.
            for (std::size_t at = open.back().Length; at < rel.size();) {
                // Components after the first begin just past their separator. An empty component
                // from a doubled separator opens no folder.
                const std::size_t begin = at == 0 ? 0 : at + 1;
                std::size_t end = rel.find(PathDelim, begin);
                if (end == std::string_view::npos)
                    end = rel.size();
                if (end > begin)
                    open.push_back(
                        { AddFolder(open.back().Node, rel.substr(begin, end - begin), static_cast<std::uint32_t>(n)),
                            end });
                at = end;
            }
            current = rel;
            // The address is taken again because AddFolder may have moved the nodes.
            last = &FNodes[open.back().Node];
            if (last->Text && last->Text != lastText)
                return false; // one folder under two texts (or files out of the root): not a walk's list
            last->Text = lastText;
        }
        last->Add(r);
    }
    // Folders still open at the end run up to the last record.
    for (const TOpen &o : open)
        FNodes[o.Node].RecordEnd = static_cast<std::uint32_t>(records);
    // A folder met again after it was closed was made twice: the list is in another order.
    if (!LinkChildren())
        return false;
    // The runs of record numbers are already set, so AddUp only sums the totals.
    AddUp(false);
    return true;
}

void TFolderTree::BuildAnyOrder(const std::string &cleanDrive)
{
    const TFilesList &list = *FList;
    const std::size_t records = list.RecordCount();
    AddFolder(NoFolder, FDrive, 0);
    // Folders by their relative path (views into the list's folder texts, which stay put); a
    // folder's parent is made before it.
    std::unordered_map<std::string_view, TFolderIndex> nodeOf;
    // The root is keyed by the empty relative path, which is the one RelativeTo gives for the
    // drive itself.
    nodeOf.emplace(std::string_view(), 0);
    // nodeFor climbs from rel toward the root until it reaches a prefix that is already known. It
    // then makes the missing folders top down, so each parent exists before its child. For
    // example, with only a known, a/b/c makes b, then c, and returns c's node.
    const auto nodeFor = [&](std::string_view rel) -> TFolderIndex {
        if (auto it = nodeOf.find(rel); it != nodeOf.end())
            return it->second;
        std::vector<std::string_view> missing; // from `rel` up to the nearest folder made already
        TFolderIndex up = 0;
        for (std::string_view at = rel;;) {
            missing.push_back(at);
            const std::size_t cut = at.rfind(PathDelim);
            if (cut == std::string_view::npos)
                break;
            at = at.substr(0, cut);
            if (auto it = nodeOf.find(at); it != nodeOf.end()) {
                up = it->second;
                break;
            }
        }
        for (auto m = missing.rbegin(); m != missing.rend(); ++m) {
            const std::size_t cut = m->rfind(PathDelim);
            up = AddFolder(up, cut == std::string_view::npos ? *m : m->substr(cut + 1), 0);
            nodeOf.emplace(*m, up);
        }
        return up;
    };
    // textNode caches the node for each folder-text address, so RelativeTo and nodeFor run once
    // per distinct text rather than once per record.
    std::unordered_map<const char *, TFolderIndex> textNode;
    const char *lastText = nullptr;
    TNode *last = nullptr;
    for (std::size_t n = 0; n < records; ++n) {
        const TFileObject &r = list.Appended(n);
        // The !last test forces a lookup for the first record, even if its text address matched
        // the initial null.
        if (r.PathData() != lastText || !last) {
            lastText = r.PathData();
            auto [it, added] = textNode.emplace(lastText, 0);
            if (added) {
                bool ok;
                const std::string_view rel = RelativeTo(FDrive, cleanDrive, lastText, ok);
                it->second = ok ? nodeFor(rel) : 0;
            }
            // Making folders may have moved the nodes: take the address anew.
            last = &FNodes[it->second];
        }
        last->Add(r);
    }
    LinkChildren();
    // With counting on, AddUp leaves each folder's whole-subtree file count in RecordEnd, which
    // the layout below reads.
    AddUp(true);
    // Positions in depth-first order (sub-folders by name), each folder's own files first.
    std::vector<TFolderIndex> stack { 0 };
    std::vector<std::uint32_t> cursor(FNodes.size(), 0);
    std::uint32_t position = 0;
    while (!stack.empty()) {
        const TFolderIndex f = stack.back();
        stack.pop_back();
        TNode &node = FNodes[f];
        const std::uint32_t files = node.RecordEnd; // AddUp left the subtree's count there
        node.RecordBegin = cursor[f] = position;
        // A folder's own files take the first OwnFiles positions of its range, and its subfolders
        // follow. For a root with 2 own files and one child holding 3, the root gets 0..5 with its
        // own files at 0..2, and the child gets 2..5.
        node.RecordEnd = position + files;
        position += node.OwnFiles;
        // Children are pushed in reverse, so the stack pops them in name order.
        for (std::uint32_t c = node.ChildCount; c-- > 0;)
            stack.push_back(FChildren[node.FirstChild + c]);
    }
    // FOrder maps positions to record numbers. Each record takes its folder's next free own-file
    // position, so a folder's files keep the order they were appended in.
    FOrder.assign(records, 0);
    TFolderIndex node = 0;
    lastText = nullptr;
    for (std::size_t n = 0; n < records; ++n) {
        // The n == 0 test forces a lookup for the first record, whatever its text address.
        if (const char *t = list.Appended(n).PathData(); t != lastText || n == 0) {
            lastText = t;
            node = textNode.at(t);
        }
        FOrder[cursor[node]++] = static_cast<std::uint32_t>(n);
    }
}

bool TFolderTree::LinkChildren()
{
    std::vector<std::uint32_t> placed(FNodes.size(), 0);
    // This counts, then places: each node's children become adjacent in FChildren, starting at
    // FirstChild. The loops start at 1 because node 0 is the root and has no parent.
    for (std::size_t i = 1; i < FNodes.size(); ++i)
        ++FNodes[FNodes[i].Parent].ChildCount;
    std::uint32_t at = 0;
    for (TNode &node : FNodes) {
        node.FirstChild = at;
        at += node.ChildCount;
    }
    FChildren.assign(at, 0);
    for (std::size_t i = 1; i < FNodes.size(); ++i) {
        const TFolderIndex p = FNodes[i].Parent;
        FChildren[FNodes[p].FirstChild + placed[p]++] = static_cast<TFolderIndex>(i);
    }
    bool unique = true;
    for (const TNode &node : FNodes) {
        const auto begin = FChildren.begin() + node.FirstChild, end = begin + node.ChildCount;
        // Siblings are sorted by byte-wise, case-sensitive name, the same order that Find's
        // lower_bound assumes.
        std::sort(begin, end, [this](TFolderIndex a, TFolderIndex b) { return Name(a) < Name(b); });
        // After sorting, equal names sit side by side, so one scan finds them. The result is false
        // when any folder has two children of the same name.
        unique = unique && std::adjacent_find(begin, end, [this](TFolderIndex a, TFolderIndex b) {
            return Name(a) == Name(b);
        }) == end;
    }
    return unique;
}

void TFolderTree::AddUp(bool counting)
{
    // A walk's list knows each subtree's run of records; another counts them here (RecordEnd).
    if (counting)
        for (TNode &node : FNodes)
            node.RecordEnd = node.OwnFiles;
    // Every folder's number is above its parent's: backwards each one is complete when it passes
    // its totals to the parent.
    for (std::size_t i = FNodes.size(); i-- > 1;) {
        const TNode &node = FNodes[i];
        TNode &p = FNodes[node.Parent];
        p.TotalLength += node.TotalLength;
        p.TotalDisk += node.TotalDisk;
        p.Newest = std::max(p.Newest, node.Newest);
        // When counting, each child's subtree count is added to its parent's. A child holding 3
        // files raises a parent with 2 own files to 5.
        if (counting)
            p.RecordEnd += node.RecordEnd;
    }
}

std::int64_t TFolderTree::OwnSize(TFolderIndex f, TSizeKind kind) const
{
    // The folder's total minus each direct child's total leaves what its own files hold. A folder
    // of 100 with children of 30 and 50 gives 20.
    std::int64_t own = Size(f, kind);
    const TNode &node = FNodes[f];
    for (std::uint32_t c = 0; c < node.ChildCount; ++c)
        own -= Size(FChildren[node.FirstChild + c], kind);
    return own;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> TFolderTree::OwnRuns(TFolderIndex f) const
{
    const TNode &node = FNodes[f];
    std::vector<std::pair<std::uint32_t, std::uint32_t>> subs;
    subs.reserve(node.ChildCount);
    for (std::uint32_t c = 0; c < node.ChildCount; ++c) {
        const TNode &sub = FNodes[FChildren[node.FirstChild + c]];
        subs.emplace_back(sub.RecordBegin, sub.RecordEnd);
    }
    // Child ranges are sorted by their first position. The gaps between them inside the folder's
    // range are its own files. Range 0..10 with children at 2..5 and 7..8 gives runs 0..2, 5..7
    // and 8..10.
    std::sort(subs.begin(), subs.end());
    std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
    std::uint32_t at = node.RecordBegin;
    for (const auto &[first, last] : subs) {
        if (first > at)
            runs.emplace_back(at, first);
        // max keeps `at` from moving back when a child range ends before a point already passed,
        // and an empty child range adds nothing.
        at = std::max(at, last);
    }
    if (node.RecordEnd > at)
        runs.emplace_back(at, node.RecordEnd);
    return runs;
}

std::string_view TFolderTree::Name(TFolderIndex f) const
{
    return std::string_view(FNames).substr(FNodes[f].NameOffset, FNodes[f].NameLength);
}

std::string TFolderTree::RelativePath(TFolderIndex f) const
{
    std::vector<TFolderIndex> chain;
    // The climb stops at the root or at NoFolder, so both give an empty relative path.
    for (; f != 0 && f != NoFolder; f = FNodes[f].Parent)
        chain.push_back(f);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!out.empty())
            out += PathDelim;
        out += Name(*it);
    }
    return out;
}

std::string TFolderTree::Path(TFolderIndex f) const
{
    // The root returns the drive exactly as given. Other folders join the cleaned drive, one
    // separator and their relative path.
    if (f == 0)
        return FDrive;
    return IncludeTrailingSeparator(CleanPath(FDrive)) + RelativePath(f);
}

TFolderIndex TFolderTree::Find(std::string_view path) const
{
    if (FNodes.empty())
        return NoFolder;
    // The exact drive text matches the root without being split into parts.
    if (path == FDrive)
        return 0;
    bool ok;
    const std::string cleanDrive = CleanPath(FDrive);
    std::string_view rel = RelativeTo(FDrive, cleanDrive, path, ok);
    // A path not under the drive is read as a path relative to it, with its trailing separators
    // removed.
    if (!ok) {
        rel = path;
        while (!rel.empty() && rel.back() == PathDelim)
            rel.remove_suffix(1);
    }
    TFolderIndex at = 0;
    while (!rel.empty()) {
        const std::size_t cut = rel.find(PathDelim);
        const std::string_view name = rel.substr(0, cut);
        rel = cut == std::string_view::npos ? std::string_view() : rel.substr(cut + 1);
        // Empty components from leading or doubled separators are skipped.
        if (name.empty())
            continue;
        const TNode &node = FNodes[at];
        const auto begin = FChildren.begin() + node.FirstChild, end = begin + node.ChildCount;
        const auto it
            = std::lower_bound(begin, end, name, [this](TFolderIndex c, std::string_view n) { return Name(c) < n; });
        // Names must match exactly, case included.
        if (it == end || Name(*it) != name)
            return NoFolder;
        at = *it;
    }
    return at;
}

std::vector<TFolderIndex> TFolderTree::Children(TFolderIndex f) const
{
    const auto begin = FChildren.begin() + FNodes[f].FirstChild;
    return std::vector<TFolderIndex>(begin, begin + FNodes[f].ChildCount);
}

std::vector<TFolderIndex> TFolderTree::SortedChildren(TFolderIndex f, TSizeKind kind) const
{
    std::vector<TFolderIndex> out = Children(f);
    // The sort is stable, so children of equal size keep the name order that Children returns.
    std::stable_sort(
        out.begin(), out.end(), [&](TFolderIndex a, TFolderIndex b) { return Size(a, kind) > Size(b, kind); });
    return out;
}

std::vector<TFolderIndex> TFolderTree::Largest(TSizeKind kind, int count, int maxDepth) const
{
    std::vector<TFolderIndex> out;
    // A negative maxDepth keeps every folder; 0 keeps only the root.
    for (TFolderIndex f = 0; f < FNodes.size(); ++f)
        if (maxDepth < 0 || FNodes[f].Depth <= static_cast<std::uint32_t>(maxDepth))
            out.push_back(f);
    const auto before = [&](TFolderIndex a, TFolderIndex b) {
        const std::int64_t sa = Size(a, kind), sb = Size(b, kind);
        if (sa != sb)
            return sa > sb;
        // Ties in size are broken by relative path, so the result does not depend on node numbers.
        return RelativePath(a) < RelativePath(b);
    };
    // This keeps count + 1 folders at most (count 10 gives up to 11), or all of them when count is
    // negative. partial_sort orders only that many.
    const std::size_t wanted = count < 0 ? out.size() : std::min(out.size(), static_cast<std::size_t>(count) + 1);
    std::partial_sort(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(wanted), out.end(), before);
    out.resize(wanted);
    return out;
}

std::string_view TFolderTree::ExtensionOf(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    // "archive.tar.gz" gives "gz". ".profile", "notes." and "README" all give an empty type, so
    // such files are totalled together under "".
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size())
        return {};
    return name.substr(dot + 1);
}

std::vector<TTypeTotal> TFolderTree::TypeTotals(TFolderIndex f, TSizeKind kind) const
{
    // Types by their lower-case text, looked up without making a string per file.
    struct THash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    std::vector<TTypeTotal> out;
    // The transparent hash together with std::equal_to<> lets find take a string_view without
    // building a std::string. `type` is one buffer reused for every file.
    std::unordered_map<std::string, std::size_t, THash, std::equal_to<>> index;
    std::string type;
    ForEachFile(f, true, [&](std::uint32_t number) {
        const TFileObject &r = FList->Appended(number);
        const std::string_view ext = ExtensionOf(r.NameData());
        type.assign(ext);
        // Lower-casing makes "JPG" and "jpg" count as one type.
        std::transform(type.begin(), type.end(), type.begin(), LowerAscii);
        auto it = index.find(std::string_view(type));
        if (it == index.end()) {
            it = index.emplace(type, out.size()).first;
            out.push_back(TTypeTotal { type });
        }
        TTypeTotal &t = out[it->second];
        t.Length += r.Size();
        t.DiskSize += r.DiskSize();
        ++t.Files;
    });
    // Types are ordered largest first by the chosen size, with ties ordered by type text.
    std::sort(out.begin(), out.end(), [kind](const TTypeTotal &a, const TTypeTotal &b) {
        return a.SizeOf(kind) != b.SizeOf(kind) ? a.SizeOf(kind) > b.SizeOf(kind) : a.Type < b.Type;
    });
    return out;
}
