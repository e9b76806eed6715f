// SPDX-License-Identifier: GPL-3.0-or-later
// mainun_select: what the main window's scan selection offers (drives, home folder, recently
// scanned folders) and how it remembers the folders picked.
#include "ui/mainun.h"

#include <QDir>
#include <QFile>

#include <filesystem>
#include <system_error>

#include "scan/filefunction.h"
#include "scanfile/ScanFileReader.h"
#include "ui/listauswahlun.h"
#include "winstate/WinRstor.h"

namespace {

// Section holding the recent entries as the values "Folder1", "Folder2" and so on, one entry per
// value.
const char *const RecentSection = "Recent";
const char *const ExclusionsSection = "Exclusions";
// Cap on the "PatternN" values read and written. Reading stops at the first empty value, so a gap
// in the numbering cuts the list there.
constexpr std::size_t MaxExclusions = 1000;

// The home folder with native separators, encoded to the local file name encoding and normalized,
// so it compares equal to a drive or recent line cleaned the same way.
std::string HomeFolderLine()
{
    return NormalizePath(QFile::encodeName(QDir::toNativeSeparators(QDir::homePath())).toStdString());
}

bool IsFolder(const std::string &path)
{
    // The error_code overload: a missing or unreadable path gives false instead of throwing.
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

/// Adds `line` to `out` unless it is empty, holds a line break or is (cleaned) in `seen`.
bool AddOnce(std::vector<std::string> &seen, const std::string &line)
{
    if (line.empty() || line.find_first_of("\r\n") != std::string::npos)
        return false;
    // Duplicates are judged on the normalized form, so two spellings of one folder count once.
    // `seen` collects these keys, not the lines as given.
    const std::string key = NormalizePath(line);
    for (const auto &s : seen)
        if (s == key)
            return false;
    seen.push_back(key);
    return true;
}

} // namespace

std::vector<std::string> UpdatedRecentFolders(const std::vector<std::string> &recent,
    const std::vector<std::string> &picked, const std::vector<std::string> &always)
{
    // The always-offered entries go into `seen` first, so they are never stored as recent. Picked
    // folders come before the old recent ones, so the newest picks lead. Example: recent {A,B},
    // picked {B,C}, always {Home} gives {B,C,A}, cut at MaxRecentFolders.
    std::vector<std::string> seen;
    for (const auto &a : always)
        seen.push_back(NormalizePath(a));
    std::vector<std::string> out;
    for (const auto *list : { &picked, &recent })
        for (const auto &folder : *list)
            if (out.size() < MaxRecentFolders && AddOnce(seen, folder))
                out.push_back(folder);
    return out;
}

std::vector<std::string> TVorlantMainform::AlwaysOffered() const
{
    std::vector<std::string> always;
    // With no offered list, the drives count as always offered and are kept out of the recent
    // list. Otherwise only the home folder is excluded.
    if (FOffered.empty())
        always = FAllDrives;
    always.push_back(HomeFolderLine());
    return always;
}

std::vector<TSelectionLine> TVorlantMainform::SelectionLines()
{
    std::vector<TSelectionLine> lines;
    std::vector<std::string> seen;
    // Drive lines start ticked only when an offered list exists. The home folder and recent
    // folders always start unticked.
    const bool ticked = !FOffered.empty();
    for (const auto &drive : FAllDrives)
        if (AddOnce(seen, drive))
            lines.push_back({ drive, ticked });
    if (const std::string home = HomeFolderLine(); AddOnce(seen, home))
        lines.push_back({ home, false });
    // A recent entry is shown only while it still exists as a folder or names a scan file. Entries
    // that fail this stay stored but are not listed.
    for (const auto &folder : RecentFolders())
        if ((IsFolder(folder) || IsScanFilePath(folder)) && AddOnce(seen, folder))
            lines.push_back({ folder, false });
    return lines;
}

std::vector<std::string> TVorlantMainform::RecentFolders()
{
    std::vector<std::string> recent;
    if (!wr)
        return recent;
    // Every slot from 1 to MaxRecentFolders is read. Empty slots are skipped rather than ending
    // the list.
    for (size_t i = 1; i <= MaxRecentFolders; ++i) {
        std::string folder = wr->ReadString(RecentSection, "Folder" + std::to_string(i), "");
        if (!folder.empty())
            recent.push_back(std::move(folder));
    }
    return recent;
}

void TVorlantMainform::RememberFolders(const std::vector<std::string> &picked)
{
    if (!wr)
        return;
    const std::vector<std::string> recent = UpdatedRecentFolders(RecentFolders(), picked, AlwaysOffered());
    // The section is erased first, so slots beyond the new count do not keep old entries.
    wr->EraseSection(RecentSection);
    for (size_t i = 0; i < recent.size(); ++i)
        wr->WriteString(RecentSection, "Folder" + std::to_string(i + 1), recent[i]);
}

std::vector<std::string> TVorlantMainform::ExclusionPatterns()
{
    std::vector<std::string> patterns;
    if (!wr)
        return patterns;
    for (std::size_t i = 1; i <= MaxExclusions; ++i) {
        std::string pattern = wr->ReadString(ExclusionsSection, "Pattern" + std::to_string(i), "");
        if (pattern.empty())
            break;
        patterns.push_back(std::move(pattern));
    }
    return patterns;
}

void TVorlantMainform::SetExclusionPatterns(const std::vector<std::string> &patterns)
{
    // The rules are rebuilt from scratch, so the given patterns replace the old ones. They take
    // effect even without a store; the store only decides whether they persist.
    FExclude = TExcludeRules();
    for (const auto &pattern : patterns)
        FExclude.Add(pattern); // a pattern with an unclosed "[" matches nothing and is kept as typed
    if (!wr)
        return;
    wr->EraseSection(ExclusionsSection);
    // Patterns past MaxExclusions are applied now but are not written, so they are gone after a
    // restart.
    for (std::size_t i = 0; i < patterns.size() && i < MaxExclusions; ++i)
        wr->WriteString(ExclusionsSection, "Pattern" + std::to_string(i + 1), patterns[i]);
}
