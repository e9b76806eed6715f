// SPDX-License-Identifier: GPL-3.0-or-later
// FileEnum: what is the same on every system, on top of the folder reader.
#include "FileEnum.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void ReturnFreeMemory()
{
#if defined(__GLIBC__)
    // glibc keeps what threads free in their own arenas, and trims only the top of each heap.
    malloc_trim(0);
#endif
}

bool FolderHasEntries(const std::string &path, std::uint32_t attrMask)
{
    TFolderReader reader(path, attrMask);
    TDirEntry entry;
    return reader.Valid() && reader.Next(entry);
}
