// SPDX-License-Identifier: GPL-3.0-or-later
#include "IniFile.h"

#include <windows.h>

std::string WindowsDirectory()
{
    char buffer[256] = {};
    UINT n = GetWindowsDirectoryA(buffer, sizeof buffer);
    // A result of 256 or more is the size needed, not a length written, so the text is left empty.
    std::string dir(buffer, n < sizeof buffer ? n : 0);
    // Only a text longer than three characters loses its trailing "\", so a root such as "C:\"
    // keeps it.
    while (dir.size() > 3 && dir.back() == '\\')
        dir.pop_back();
    return dir;
}
