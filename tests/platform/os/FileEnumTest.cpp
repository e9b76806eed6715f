// SPDX-License-Identifier: GPL-3.0-or-later
// FileEnum on Windows: the file system's own attribute bits, 64-bit sizes and last-write times, the
// attribute mask, and folders opened relative to their parent. Walks on Linux are tested through
// the scan worker.
#include <gtest/gtest.h>

#include "platform/os/FileEnum.h"

#ifdef _WIN32

#include "TempDir.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <windows.h>

namespace {

// A fresh temporary folder whose paths use the system's own separator.
class TWinTempDir : public TTempDir
{
public:
    using TTempDir::Path;
    std::string Path(const std::string &name) const { return Path() + "\\" + name; }

    /// Creates the file `name` of `size` bytes with the last-write time `time` and the attributes `attr`.
    void File(
        const std::string &name, std::int64_t size, const FILETIME &time, DWORD attr = FILE_ATTRIBUTE_ARCHIVE) const
    {
        HANDLE h
            = CreateFileA(Path(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << name;
        LARGE_INTEGER end;
        end.QuadPart = size;
        EXPECT_TRUE(SetFilePointerEx(h, end, nullptr, FILE_BEGIN) && SetEndOfFile(h)) << name;
        EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &time)) << name;
        CloseHandle(h);
        EXPECT_TRUE(SetFileAttributesA(Path(name).c_str(), attr)) << name;
    }
};

FILETIME FileTimeOf(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second)
{
    SYSTEMTIME st {};
    st.wYear = year;
    st.wMonth = month;
    st.wDay = day;
    st.wHour = hour;
    st.wMinute = minute;
    st.wSecond = second;
    FILETIME ft {};
    SystemTimeToFileTime(&st, &ft);
    return ft;
}

// The folder's entries by name (Name itself cleared: it does not outlive the reader).
std::map<std::string, TDirEntry> ReadAll(const std::string &path, std::uint32_t mask)
{
    std::map<std::string, TDirEntry> out;
    TFolderReader reader(path, mask);
    EXPECT_TRUE(reader.Valid()) << path;
    TDirEntry entry;
    while (reader.Next(entry)) {
        std::string name(entry.Name);
        entry.Name = {};
        out[name] = entry;
    }
    return out;
}

} // namespace

TEST(TFolderReader, WindowsAttributesSizesAndTimes)
{
    TWinTempDir dir;
    const FILETIME t2001 = FileTimeOf(2001, 2, 3, 4, 5, 6), t1960 = FileTimeOf(1960, 7, 8, 9, 10, 11);
    dir.File("plain.txt", 10, t2001);
    dir.File("big.bin", 5'000'000'000LL, t2001); // beyond 32 bits: the high part counts
    dir.File("old.txt", 1, t1960);
    dir.File("hidden.txt", 2, t2001, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
    dir.File("system.txt", 3, t2001, FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
    dir.File("readonly.txt", 4, t2001, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    std::filesystem::create_directory(dir.Path("sub"));

    auto all = ReadAll(dir.Path(), faAnyFile);
    ASSERT_EQ(all.size(), 7u); // no "." or ".."
    EXPECT_EQ(all["plain.txt"].Size, 10);
    EXPECT_EQ(all["plain.txt"].ModTime, 981173106); // 2001-02-03 04:05:06 UTC
    EXPECT_EQ(all["plain.txt"].Attr & faAnyFile, faArchive);
    EXPECT_FALSE(all["plain.txt"].Folder);
    EXPECT_EQ(all["big.bin"].Size, 5'000'000'000LL);
    EXPECT_EQ(all["old.txt"].ModTime, -299256589); // 1960-07-08 09:10:11 UTC
    EXPECT_EQ(all["hidden.txt"].Attr & faAnyFile, faHidden | faArchive);
    EXPECT_EQ(all["system.txt"].Attr & faAnyFile, faSysFile | faArchive);
    EXPECT_EQ(all["readonly.txt"].Attr & faAnyFile, faReadOnly | faArchive);
    EXPECT_TRUE(all["sub"].Folder);
    EXPECT_EQ(all["sub"].Attr & faDirectory, faDirectory);
    EXPECT_EQ(all["sub"].Size, 0);

    // The mask leaves out entries with hidden, system or directory bits it lacks.
    auto plain = ReadAll(dir.Path(), faReadOnly | faArchive);
    std::vector<std::string> kept;
    for (auto &[name, entry] : plain)
        kept.push_back(name);
    EXPECT_EQ(kept, (std::vector<std::string> { "big.bin", "old.txt", "plain.txt", "readonly.txt" }));

    // A sub-folder opens relative to its parent; a file or a missing name does not.
    TFolderReader parent(dir.Path());
    EXPECT_TRUE(TFolderReader(parent, "sub").Valid());
    EXPECT_FALSE(TFolderReader(parent, "plain.txt").Valid());
    EXPECT_FALSE(TFolderReader(parent, "missing").Valid());
    EXPECT_FALSE(FolderHasEntries(dir.Path("sub")));
    EXPECT_TRUE(FolderHasEntries(dir.Path()));
}

#else

TEST(TFolderReader, WindowsAttributesSizesAndTimes)
{
    GTEST_SKIP() << "the file system's own attribute bits and times exist on Windows only";
}

#endif
