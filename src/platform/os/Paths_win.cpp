// SPDX-License-Identifier: GPL-3.0-or-later
// Paths: the Windows rules; "/" is accepted wherever "\" is, and a drive's ":" ends its folder part.
#include "Paths.h"

#include <utility>

#include "platform/forms/Component.h"

bool IsPathSeparator(char c)
{
    return c == '\\' || c == '/';
}

std::string CleanPath(std::string_view path)
{
    return CleanWindowsPath(path);
}

std::string ExtractFolder(std::string_view path)
{
    const size_t pos = path.find_last_of("\\/:");
    return pos == std::string_view::npos ? std::string() : std::string(path.substr(0, pos + 1));
}

std::string FoldPathCase(std::string path)
{
    return LowerCase(std::move(path));
}
