// SPDX-License-Identifier: GPL-3.0-or-later
#include "FolderTree.h"

#include "filefunction.h"
#include "platform/os/Paths.h"

#include <algorithm>
#include <unordered_map>

namespace {

// `path` without the drive text in front and the separators after it; nullopt-like `ok` false when
// it does not start with the drive (or its cleaned spelling).
std::string_view RelativeTo(std::string_view drive, std::string_view cleanDrive, std::string_view path, bool &ok)
{
    ok = true;
    if (path.substr(0, drive.size()) == drive)
        path.remove_prefix(drive.size());
    else if (path.substr(0, cleanDrive.size()) == cleanDrive)
        path.remove_prefix(cleanDrive.size());
    else
        ok = false;
    while (!path.empty() && path.front() == PathDelim)
        path.remove_prefix(1);
    while (!path.empty() && path.back() == PathDelim)
        path.remove_suffix(1);
    return path;
}

char LowerAscii(char c)
{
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
    FTexts.clear();
}

void TFolderTree::Build(const TFilesList &list, const std::string &drive)
{
    Clear();
    try {
        FList = &list;
        FDrive = drive;
        const std::string cleanDrive = CleanPath(drive);
        const std::size_t records = list.RecordCount();

        // The records' folders by the address of their interned text: one look-up per run of records
        // in the same folder, so only the folders cost a hash.
        struct TGroup
        {
            const char *Text;
            TFolderIndex Node;
        };
        std::vector<TGroup> groups;
        std::unordered_map<const char *, std::uint32_t> groupOf;
        std::vector<std::uint32_t> recordGroup; // only while the order is not yet known to be depth-first
        FNodes.emplace_back(); // the root
        FNodes[0].NameLength = static_cast<std::uint32_t>(drive.size());
        FNames = drive;

        // Folders by their relative path while building (views into the list's folder texts, which
        // stay put); a folder's parent is made before it.
        std::unordered_map<std::string_view, TFolderIndex> nodeOf;
        nodeOf.emplace(std::string_view(), 0);
        const auto nodeFor = [&](std::string_view rel) -> TFolderIndex {
            if (auto it = nodeOf.find(rel); it != nodeOf.end())
                return it->second;
            // Make the missing ancestors, nearest existing one first.
            std::vector<std::string_view> missing;
            std::string_view at = rel;
            TFolderIndex up = 0;
            for (;;) {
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
                const std::string_view name = cut == std::string_view::npos ? *m : m->substr(cut + 1);
                TNode node;
                node.Parent = up;
                node.Depth = FNodes[up].Depth + 1;
                node.NameOffset = static_cast<std::uint32_t>(FNames.size());
                node.NameLength = static_cast<std::uint32_t>(name.size());
                FNames.append(name);
                const TFolderIndex index = static_cast<TFolderIndex>(FNodes.size());
                FNodes.push_back(node);
                nodeOf.emplace(*m, index);
                up = index;
            }
            return up;
        };

        const char *lastText = nullptr;
        TNode *last = nullptr;
        for (std::size_t n = 0; n < records; ++n) {
            const TFileObject &r = list.Appended(n);
            const char *text = r.PathData();
            if (text != lastText || !last) {
                auto [it, added] = groupOf.emplace(text, static_cast<std::uint32_t>(groups.size()));
                if (added) {
                    bool ok;
                    const std::string_view rel = RelativeTo(drive, cleanDrive, text, ok);
                    const TFolderIndex node = ok ? nodeFor(rel) : 0;
                    groups.push_back({ text, node });
                }
                lastText = text;
                // Making folders may have moved the nodes: take the address anew.
                last = &FNodes[groups[it->second].Node];
                if (!last->Text)
                    last->Text = text;
            }
            TNode &t = *last;
            t.OwnLength += r.Size();
            t.OwnDisk += r.DiskSize();
            ++t.OwnFiles;
            t.Newest = std::max(t.Newest, r.TimeStamp());
        }

        // Sub-folders by name.
        std::vector<std::uint32_t> childCount(FNodes.size(), 0);
        for (std::size_t i = 1; i < FNodes.size(); ++i)
            ++FNodes[FNodes[i].Parent].ChildCount;
        std::uint32_t at = 0;
        for (TNode &node : FNodes) {
            node.FirstChild = at;
            at += node.ChildCount;
        }
        FChildren.assign(at, 0);
        for (std::size_t i = 1; i < FNodes.size(); ++i) {
            TNode &p = FNodes[FNodes[i].Parent];
            FChildren[p.FirstChild + childCount[FNodes[i].Parent]++] = static_cast<TFolderIndex>(i);
        }
        for (TNode &node : FNodes)
            std::sort(FChildren.begin() + node.FirstChild, FChildren.begin() + node.FirstChild + node.ChildCount,
                [this](TFolderIndex a, TFolderIndex b) { return Name(a) < Name(b); });

        // Totals: every folder's number is above its parent's, so backwards each one is complete
        // when it passes its own to the parent.
        for (TNode &node : FNodes) {
            node.TotalLength = node.OwnLength;
            node.TotalDisk = node.OwnDisk;
            node.RecordEnd = node.OwnFiles; // the subtree's files, for now
        }
        for (std::size_t i = FNodes.size(); i-- > 1;) {
            TNode &node = FNodes[i];
            TNode &p = FNodes[node.Parent];
            p.TotalLength += node.TotalLength;
            p.TotalDisk += node.TotalDisk;
            p.RecordEnd += node.RecordEnd;
            p.Newest = std::max(p.Newest, node.Newest);
        }

        FTexts.reserve(groups.size());
        for (const TGroup &g : groups)
            FTexts.emplace_back(g.Text, g.Node);
        std::sort(FTexts.begin(), FTexts.end());

        // Record ranges: after a walk each subtree's files are one run of record numbers. Check that
        // they are (first and last number per subtree span exactly its files); otherwise keep an order
        // of the records by folder, depth first, each folder's own files before its sub-folders'.
        std::vector<std::uint32_t> first(FNodes.size(), UINT32_MAX), lastNumber(FNodes.size(), 0);
        {
            const char *text = nullptr;
            TFolderIndex node = 0;
            for (std::size_t n = 0; n < records; ++n) {
                const char *t = list.Appended(n).PathData();
                if (t != text || n == 0) {
                    text = t;
                    node = FolderOf(static_cast<std::uint32_t>(n));
                }
                first[node] = std::min(first[node], static_cast<std::uint32_t>(n));
                lastNumber[node] = static_cast<std::uint32_t>(n);
            }
        }
        for (std::size_t i = FNodes.size(); i-- > 1;) {
            const TFolderIndex p = FNodes[i].Parent;
            first[p] = std::min(first[p], first[i]);
            lastNumber[p] = std::max(lastNumber[p], lastNumber[i]);
        }
        bool runs = true;
        for (std::size_t i = 0; i < FNodes.size() && runs; ++i) {
            TNode &node = FNodes[i];
            const std::uint32_t files = node.RecordEnd;
            if (files == 0) {
                node.RecordBegin = node.RecordEnd = 0;
                continue;
            }
            runs = lastNumber[i] - first[i] + 1 == files;
            node.RecordBegin = first[i];
            node.RecordEnd = first[i] + files;
        }
        if (!runs) {
            // Positions in depth-first order (children by name), own files first.
            std::vector<TFolderIndex> stack { 0 };
            std::vector<std::uint32_t> cursor(FNodes.size(), 0);
            std::uint32_t position = 0;
            while (!stack.empty()) {
                const TFolderIndex f = stack.back();
                stack.pop_back();
                TNode &node = FNodes[f];
                const std::uint32_t files = node.RecordEnd - node.RecordBegin;
                node.RecordBegin = position;
                node.RecordEnd = position + files;
                cursor[f] = position;
                position += node.OwnFiles;
                for (std::uint32_t c = node.ChildCount; c-- > 0;)
                    stack.push_back(FChildren[node.FirstChild + c]);
            }
            FOrder.assign(records, 0);
            const char *text = nullptr;
            TFolderIndex node = 0;
            for (std::size_t n = 0; n < records; ++n) {
                const char *t = list.Appended(n).PathData();
                if (t != text || n == 0) {
                    text = t;
                    node = FolderOf(static_cast<std::uint32_t>(n));
                }
                FOrder[cursor[node]++] = static_cast<std::uint32_t>(n);
            }
        }
    } catch (...) {
        Clear();
        throw;
    }
}

std::string_view TFolderTree::Name(TFolderIndex f) const
{
    return std::string_view(FNames).substr(FNodes[f].NameOffset, FNodes[f].NameLength);
}

std::string TFolderTree::RelativePath(TFolderIndex f) const
{
    std::vector<TFolderIndex> chain;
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
    if (f == 0)
        return FDrive;
    return IncludeTrailingSeparator(CleanPath(FDrive)) + RelativePath(f);
}

TFolderIndex TFolderTree::Find(std::string_view path) const
{
    if (FNodes.empty())
        return NoFolder;
    if (path == FDrive)
        return 0;
    bool ok;
    const std::string cleanDrive = CleanPath(FDrive);
    std::string_view rel = RelativeTo(FDrive, cleanDrive, path, ok);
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
        if (name.empty())
            continue;
        const TNode &node = FNodes[at];
        const auto begin = FChildren.begin() + node.FirstChild, end = begin + node.ChildCount;
        const auto it
            = std::lower_bound(begin, end, name, [this](TFolderIndex c, std::string_view n) { return Name(c) < n; });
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
    std::stable_sort(
        out.begin(), out.end(), [&](TFolderIndex a, TFolderIndex b) { return Size(a, kind) > Size(b, kind); });
    return out;
}

std::vector<TFolderIndex> TFolderTree::Largest(TSizeKind kind, int count, int maxDepth) const
{
    std::vector<TFolderIndex> out;
    for (TFolderIndex f = 0; f < FNodes.size(); ++f)
        if (maxDepth < 0 || FNodes[f].Depth <= static_cast<std::uint32_t>(maxDepth))
            out.push_back(f);
    const auto before = [&](TFolderIndex a, TFolderIndex b) {
        const std::int64_t sa = Size(a, kind), sb = Size(b, kind);
        if (sa != sb)
            return sa > sb;
        return RelativePath(a) < RelativePath(b);
    };
    const std::size_t wanted = count < 0 ? out.size() : std::min(out.size(), static_cast<std::size_t>(count) + 1);
    std::partial_sort(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(wanted), out.end(), before);
    out.resize(wanted);
    return out;
}

TFolderIndex TFolderTree::FolderOf(std::uint32_t number) const
{
    const char *text = FList->Appended(number).PathData();
    const auto it = std::lower_bound(FTexts.begin(), FTexts.end(), text,
        [](const std::pair<const char *, TFolderIndex> &e, const char *t) { return e.first < t; });
    return it != FTexts.end() && it->first == text ? it->second : 0;
}

std::string_view TFolderTree::ExtensionOf(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size())
        return {};
    return name.substr(dot + 1);
}

std::vector<TTypeTotal> TFolderTree::TypeTotals(TFolderIndex f, TSizeKind kind) const
{
    std::vector<TTypeTotal> out;
    std::unordered_map<std::string, std::size_t> index;
    std::string type;
    ForEachFile(f, true, [&](std::uint32_t number) {
        const TFileObject &r = FList->Appended(number);
        const std::string_view ext = ExtensionOf(r.NameData());
        type.assign(ext);
        std::transform(type.begin(), type.end(), type.begin(), LowerAscii);
        auto [it, added] = index.emplace(type, out.size());
        if (added)
            out.push_back(TTypeTotal { type });
        TTypeTotal &t = out[it->second];
        t.Length += r.Size();
        t.DiskSize += r.DiskSize();
        ++t.Files;
    });
    std::sort(out.begin(), out.end(), [kind](const TTypeTotal &a, const TTypeTotal &b) {
        return a.SizeOf(kind) != b.SizeOf(kind) ? a.SizeOf(kind) > b.SizeOf(kind) : a.Type < b.Type;
    });
    return out;
}
