// SPDX-License-Identifier: GPL-3.0-or-later
// Drives: the drive letters and types of Windows itself (the Linux mount-table rules are tested
// with the drive lists of filefunction).
#include <gtest/gtest.h>

#include "platform/os/Drives.h"
#include "platform/os/FileEnum.h"

#include <string>
#include <vector>

#ifdef _WIN32

#include <windows.h>

TEST(Drives, WindowsLettersAndTypes)
{
    std::vector<std::string> drives = DriveTexts();
    ASSERT_EQ(drives.size(), 26u);
    EXPECT_EQ(drives.front(), "A:");
    EXPECT_EQ(drives.back(), "Z:");
    char windows[MAX_PATH + 1] = {};
    ASSERT_GT(GetWindowsDirectoryA(windows, MAX_PATH), 2u);
    const std::string system(windows, 2); // the drive Windows lives on is fixed and holds files
    EXPECT_EQ(DriveTypeOf(system), DRIVE_FIXED);
    EXPECT_TRUE(FolderHasEntries(system));
    // A letter with nothing behind it.
    const DWORD used = GetLogicalDrives();
    for (const std::string &drive : drives) {
        if (!(used & (1u << (drive[0] - 'A')))) {
            EXPECT_EQ(DriveTypeOf(drive), DRIVE_NO_ROOT_DIR) << drive;
            EXPECT_FALSE(FolderHasEntries(drive)) << drive;
            break;
        }
    }
}

#else

TEST(Drives, WindowsLettersAndTypes)
{
    GTEST_SKIP() << "drive letters exist on Windows only";
}

#endif
