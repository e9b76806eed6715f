// SPDX-License-Identifier: GPL-3.0-or-later
#include "HostName.h"

#include <windows.h>

std::string HostName()
{
    char name[256] = {};
    DWORD size = sizeof name;
    if (!GetComputerNameExA(ComputerNameDnsHostname, name, &size))
        return {};
    // On success `size` holds the name's length without its null, so the copy stops there.
    return std::string(name, size);
}
