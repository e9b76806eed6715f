// SPDX-License-Identifier: GPL-3.0-or-later
// FolderTree: TFolderTree and TTypeTotal, the folders of a finished scan with their sizes added up, their files and
// their totals by file type; the folder view, the treemap, the history and the folder command lines read it.
#pragma once

#include "Fllist.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

/// A folder's number in its TFolderTree: 0 is the scanned drive (the root), every other folder's
/// number is greater than its parent's.
using TFolderIndex = std::uint32_t;
/// No folder: the parent of the root, or a path that names none.
constexpr TFolderIndex NoFolder = std::numeric_limits<TFolderIndex>::max();

/// The files of one file type and their sizes added up.
struct TTypeTotal
{
    /// The type: the name's extension (after its last '.'), ASCII letters in lower case, without the
    /// dot ("jpg"); empty for "no extension" (no dot, a dot only in front as in ".bashrc", or a name
    /// ending in the dot).
    std::string Type;
    std::int64_t Length = 0; ///< bytes, the files' lengths added up
    std::int64_t DiskSize = 0; ///< bytes, their sizes on disk added up
    std::uint64_t Files = 0;

    std::int64_t SizeOf(TSizeKind kind) const { return kind == TSizeKind::OnDisk ? DiskSize : Length; }
};

/// TFolderTree: every folder of a finished scan that holds a file, directly or below it, and the
/// folders between it and the scanned drive, with per folder its name, parent and sub-folders, its
/// own files and everything below it added up: lengths, sizes on disk, files and the newest time
/// stamp. A file with several names (hard links) is one record of the list and so counts once, in
/// the folder of the name the walk met first. A folder without any file below it is not in the
/// tree (its totals would all be 0), as in the history's folder totals.
///
/// Built from a scan's TFilesList (Build), whose records it refers to by their numbers
/// (TFilesList::Appended): the list must outlive the tree and keep its records (no Clear, no new
/// records; ranking and re-ranking do not matter). Building is linear in the records plus the
/// folders times their depth; the records' interned folder texts make grouping them cheap.
///
/// Once built the tree does not change: any number of threads may read it at once. Build itself
/// runs on one thread, while no other thread reads the tree.
class TFolderTree
{
public:
    TFolderTree() = default;
    TFolderTree(const TFolderTree &) = delete;
    TFolderTree &operator=(const TFolderTree &) = delete;
    TFolderTree(TFolderTree &&) = default;
    TFolderTree &operator=(TFolderTree &&) = default;

    /// Builds the tree of the records of `list` (every record it holds, ranked or not) below
    /// `drive`, the root text the scan was given ("/", "/home/ann", "C:"): a record's folder text is
    /// the drive text followed by the names of the folders below it (as the walk and the saved scan
    /// reader make them). A record whose folder text does not start with the drive text counts in
    /// the root. Replaces what the tree held. The root is always there, with totals 0 for a list
    /// without records. Throws std::bad_alloc when memory runs out (the tree is empty then).
    void Build(const TFilesList &list, const std::string &drive);
    /// Forgets every folder; Count() is 0 afterwards.
    void Clear();

    /// The number of folders, the root included (0 before Build).
    std::size_t Count() const { return FNodes.size(); }
    /// The list the tree was built from, or nullptr before Build.
    const TFilesList *List() const { return FList; }
    /// The drive text given to Build.
    const std::string &Drive() const { return FDrive; }

    // Per folder; `f` must be below Count().

    /// The folder's name within its parent; the root's is the drive text.
    std::string_view Name(TFolderIndex f) const;
    /// The parent folder, NoFolder for the root.
    TFolderIndex Parent(TFolderIndex f) const { return FNodes[f].Parent; }
    /// How many levels the folder is below the root (the root: 0).
    std::uint32_t Depth(TFolderIndex f) const { return FNodes[f].Depth; }
    /// The folder's full path, as the walk spells it: the drive text, then the names below it each
    /// after a separator (the drive text's own trailing separator not doubled).
    std::string Path(TFolderIndex f) const;
    /// The path relative to the drive ("" for the root, "a/b" with the native separator), as the
    /// history keys its folder totals.
    std::string RelativePath(TFolderIndex f) const;
    /// The folder whose Path or RelativePath is `path` (a trailing separator is ignored), or NoFolder.
    /// Linear in the depth and the sub-folders met on the way.
    TFolderIndex Find(std::string_view path) const;

    /// The sub-folders, in the order of their names' bytes.
    std::vector<TFolderIndex> Children(TFolderIndex f) const;
    /// The number of sub-folders.
    std::uint32_t ChildCount(TFolderIndex f) const { return FNodes[f].ChildCount; }
    /// The sub-folders sorted by recursive size of `kind`, largest first; equal sizes by name. O(k log k)
    /// for k sub-folders: what expanding a folder in a view costs.
    std::vector<TFolderIndex> SortedChildren(TFolderIndex f, TSizeKind kind) const;

    /// Everything in the folder and below it added up, in bytes of `kind`.
    std::int64_t Size(TFolderIndex f, TSizeKind kind) const
    {
        return kind == TSizeKind::OnDisk ? FNodes[f].TotalDisk : FNodes[f].TotalLength;
    }
    /// The folder's own files (directly in it) added up, in bytes of `kind`. O(sub-folders).
    std::int64_t OwnSize(TFolderIndex f, TSizeKind kind) const;
    /// The files in the folder and below it (each file with several names once).
    std::uint64_t Files(TFolderIndex f) const { return FNodes[f].RecordEnd - FNodes[f].RecordBegin; }
    /// The files directly in the folder.
    std::uint64_t OwnFiles(TFolderIndex f) const { return FNodes[f].OwnFiles; }
    /// The newest last-write time (Unix seconds, TFileObject::TimeStamp) of the files in the folder
    /// and below it; std::numeric_limits<std::int64_t>::min() when it holds none (only an empty root).
    std::int64_t Newest(TFolderIndex f) const { return FNodes[f].Newest; }

    /// The `count` + 1 largest folders by recursive size of `kind` (all for a negative count) among
    /// those at most `maxDepth` levels below the root (every depth for a negative one), the root
    /// included; equal sizes in the order of their paths' bytes. What `--folders` prints.
    std::vector<TFolderIndex> Largest(TSizeKind kind, int count, int maxDepth = -1) const;

    /// Calls `visit(recordNumber)` (numbers for TFilesList::Appended) for every file in folder `f`
    /// and, when `subtree`, every file below it: the records in the order the scan added them. The
    /// subtree's files are one range of positions (RecordRange), so ranking the files of a folder
    /// costs what its files cost, not the drive's; the own files alone are that range without the
    /// sub-folders' ranges (OwnRuns).
    template<typename TVisit> void ForEachFile(TFolderIndex f, bool subtree, TVisit &&visit) const
    {
        if (subtree) {
            for (std::uint32_t p = FNodes[f].RecordBegin; p < FNodes[f].RecordEnd; ++p)
                visit(RecordAt(p));
            return;
        }
        for (const auto &[first, last] : OwnRuns(f))
            for (std::uint32_t p = first; p < last; ++p)
                visit(RecordAt(p));
    }
    /// The runs of positions [first, second) that hold the files directly in folder `f`, in order:
    /// its range (RecordRange) without its sub-folders' ranges. O(sub-folders log sub-folders).
    std::vector<std::pair<std::uint32_t, std::uint32_t>> OwnRuns(TFolderIndex f) const;
    /// The positions [first, second) of the files of folder `f` and below it; RecordAt maps a
    /// position to its record number. The root's range holds every record.
    std::pair<std::uint32_t, std::uint32_t> RecordRange(TFolderIndex f) const
    {
        return { FNodes[f].RecordBegin, FNodes[f].RecordEnd };
    }
    /// The record number at `position` (0 .. the root's Files() - 1).
    std::uint32_t RecordAt(std::uint32_t position) const { return FOrder.empty() ? position : FOrder[position]; }

    /// The files of folder `f` and below it added up by type, largest first by `kind`, equal sizes
    /// by type. Linear in the subtree's files (computed anew on each call: run it off the GUI thread
    /// for a large folder).
    std::vector<TTypeTotal> TypeTotals(TFolderIndex f, TSizeKind kind) const;
    /// The type of a file named `name` (TTypeTotal::Type): its extension, without the dot, not yet
    /// in lower case; empty for none.
    static std::string_view ExtensionOf(std::string_view name);

private:
    // Builds the tree of a list in walk order (every folder's files and sub-folders one run of
    // records, as a walk or a saved scan adds them) with no look-up but a stack of the open folders;
    // false, leaving the tree to be cleared, when the list is in another order.
    bool BuildWalkOrder(const std::string &cleanDrive);
    // Builds the tree of a list in any order (folders by their texts), with an order of positions.
    void BuildAnyOrder(const std::string &cleanDrive);
    // Makes the folder `name` below `parent`, its files starting at position `first`.
    TFolderIndex AddFolder(TFolderIndex parent, std::string_view name, std::uint32_t first);
    // Sorts the sub-folders by name; false when two share a name.
    bool LinkChildren();
    // Adds the own totals kept in each folder up into the recursive ones; with `counting`, also the
    // own files into each subtree's count of files (left in RecordEnd).
    void AddUp(bool counting);

    struct TNode
    {
        // The own files' totals while building, then everything below the folder as well.
        std::int64_t TotalLength = 0, TotalDisk = 0;
        std::int64_t Newest = std::numeric_limits<std::int64_t>::min();
        const char *Text = nullptr; // while a walk's list is built: the folder text of its own files
        std::uint32_t RecordBegin = 0, RecordEnd = 0; // positions of the subtree's files
        std::uint32_t OwnFiles = 0;
        TFolderIndex Parent = NoFolder;
        std::uint32_t FirstChild = 0, ChildCount = 0; // in FChildren
        std::uint32_t NameOffset = 0, NameLength = 0; // in FNames
        std::uint32_t Depth = 0;

        // Counts `r` among the own files.
        void Add(const TFileObject &r)
        {
            TotalLength += r.Size();
            TotalDisk += r.DiskSize();
            ++OwnFiles;
            Newest = std::max(Newest, r.TimeStamp());
        }
    };

    const TFilesList *FList = nullptr;
    std::string FDrive;
    std::vector<TNode> FNodes;
    std::vector<TFolderIndex> FChildren; // each folder's sub-folders together, by name
    std::string FNames;
    // Positions -> record numbers when the list's records are not in walk order (empty when they
    // are, as after a walk or a saved scan: then position = number).
    std::vector<std::uint32_t> FOrder;
};
