// SPDX-License-Identifier: GPL-3.0-or-later
// Paths: the rules both systems share, and both clean-ups, which tests check on every platform.
#include "Paths.h"

#include <algorithm>
#include <filesystem>

namespace {

bool IsWindowsSeparator(char c)
{
    return c == '\\' || c == '/';
}

} // namespace

std::string CleanWindowsPath(std::string_view path)
{
    // A text shorter than 3 characters, or one with neither "\" nor ":", is taken as no Windows
    // path and copied whole: "a//b" stays "a//b".
    if (path.size() < 3 || path.find_first_of("\\:") == std::string_view::npos)
        return std::string(path);
    // The first two characters are copied untouched, so a leading "\\" or a drive "C:" is never
    // folded.
    std::string out(path.substr(0, 2));
    out.reserve(path.size());
    for (size_t i = 2; i < path.size(); ++i) {
        // A run of separators keeps only its last character.
        if (IsWindowsSeparator(path[i]) && i + 1 < path.size() && IsWindowsSeparator(path[i + 1]))
            continue;
        out += path[i];
    }
    // out holds at least the two copied characters, so back() is valid; only a "\" at the very end
    // is dropped.
    if (out.back() == '\\')
        out.pop_back();
    std::replace(out.begin(), out.end(), '/', '\\');
    return out;
}

std::string CleanPosixPath(std::string_view path)
{
    // Most paths are clean already (a scan's million labels are): then they are copied whole.
    if (path.find("//") == std::string_view::npos && (path.size() <= 1 || path.back() != '/'))
        return std::string(path);
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        // A "/" right after another is skipped, so "a///b" becomes "a/b".
        if (c == '/' && !out.empty() && out.back() == '/')
            continue;
        out += c;
    }
    // The size test keeps the root "/" itself.
    if (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return out;
}

std::string ExtractFileName(std::string_view path)
{
    // The file name starts right after the folder part, so a text ending in a separator gives an
    // empty name.
    return std::string(path.substr(ExtractFolder(path).size()));
}

std::string ChangeFileExt(std::string_view path, std::string_view ext)
{
    const size_t nameStart = ExtractFolder(path).size();
    const size_t dot = path.rfind('.');
    // A dot before nameStart lies in a folder name and is ignored; with no dot in the name, ext is
    // simply appended.
    std::string out(dot != std::string_view::npos && dot >= nameStart ? path.substr(0, dot) : path);
    out += ext;
    return out;
}

std::string IncludeTrailingSeparator(std::string_view path)
{
    std::string out(path);
    if (out.empty() || !IsPathSeparator(out.back()))
        out += PathSeparator;
    return out;
}

std::string ExcludeTrailingSeparator(std::string_view path)
{
    if (!path.empty() && IsPathSeparator(path.back()))
        path.remove_suffix(1);
    return std::string(path);
}

std::string ExpandPath(const std::string &path)
{
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(path), ec);
    // When the current folder cannot be found, the text comes back as it was given.
    if (ec)
        return path;
    return absolute.lexically_normal().string();
}

std::string AbsolutePath(const std::string &path)
{
    return CleanPath(ExpandPath(path));
}
