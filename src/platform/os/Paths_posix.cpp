// SPDX-License-Identifier: GPL-3.0-or-later
// Paths: the POSIX rules; "\" is an ordinary character in a name here.
#include "Paths.h"

bool IsPathSeparator(char c)
{
    return c == '/';
}

std::string CleanPath(std::string_view path)
{
    return CleanPosixPath(path);
}

std::string ExtractFolder(std::string_view path)
{
    const size_t pos = path.find_last_of('/');
    return pos == std::string_view::npos ? std::string() : std::string(path.substr(0, pos + 1));
}

std::string FoldPathCase(std::string path)
{
    return path;
}
