// SPDX-License-Identifier: GPL-3.0-or-later
#include "IniFile.h"

#include "UserFolders.h"

#include <cstdlib>
#include <filesystem>

std::string WindowsDirectory()
{
    std::string dir;
    if (const char *xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        dir = xdg;
    else
        dir = HomeFolder() + "/.config";
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec); // a failure shows later as a read-only store
    return dir;
}
