// SPDX-License-Identifier: GPL-3.0-or-later
// Paths: both clean-ups on every platform, the native rules of the platform the test runs on.
#include <gtest/gtest.h>

#include "platform/os/Paths.h"

#include <filesystem>
#include <string>
#include <utility>

namespace {

using TPathCases = std::pair<const char *, const char *>;

} // namespace

// The Windows rules apply on every platform. Runs of separators that mix "/" and "\" collapse to
// one "\", so "C:\a/\b\/c" gives "C:\a\b\c". A trailing separator is dropped even straight after a
// drive, so "C:\" gives "C:". A leading "\\" of a server share is kept. Texts with no doubled or
// trailing separator, such as "a/b" or "abc", come back unchanged.
TEST(Paths, CleanWindowsPathOnEveryPlatform)
{
    const TPathCases table[] = {
        { "C:\\", "C:" },
        { "C:\\\\", "C:" },
        { "C:", "C:" },
        { "C:x", "C:x" },
        { "C:\\Windows\\", "C:\\Windows" },
        { "C:\\\\boot.ini", "C:\\boot.ini" },
        { "C:\\Windows\\\\notepad.exe", "C:\\Windows\\notepad.exe" },
        { "C:/Windows//system32", "C:\\Windows\\system32" },
        { "C:\\a/\\b\\/c", "C:\\a\\b\\c" },
        { "abc", "abc" },
        { "a/b", "a/b" },
        { "\\\\server\\share\\", "\\\\server\\share" },
        { "dir\\sub\\\\file", "dir\\sub\\file" },
        { "", "" },
    };
    // The stream text names the failing row's input, because the table loop alone would not show
    // which case broke.
    for (const auto &[input, expected] : table)
        EXPECT_EQ(CleanWindowsPath(input), expected) << "input: " << input;
}

// Under the POSIX rules only "/" separates. A run of them becomes one and a trailing one is
// dropped, but a path made only of separators keeps the root, so "///" gives "/". Unlike the share
// prefix in the Windows table, a leading "//" is not kept: "//usr/lib" gives "/usr/lib".
TEST(Paths, CleanPosixPathOnEveryPlatform)
{
    const TPathCases table[] = {
        { "/", "/" },
        { "//", "/" },
        { "///", "/" },
        { "/home/", "/home" },
        { "/home//user///x", "/home/user/x" },
        { "//usr/lib", "/usr/lib" },
        { "a\\\\b/", "a\\\\b" }, // a backslash is an ordinary character
        { "rel//dir/", "rel/dir" },
        { "abc", "abc" },
        { "", "" },
    };
    for (const auto &[input, expected] : table)
        EXPECT_EQ(CleanPosixPath(input), expected) << "input: " << input;
}

// ExtractFolder keeps the trailing separator and ExtractFileName returns what follows it.
// ChangeFileExt replaces from the last "." in the name part only, so "/app.tar.gz" gives
// "/app.tar.INI" and "/opt/a.b\c" gives "/opt/a.INI". Without such a "." the extension is
// appended. A name that is empty yields just ".INI" after the folder.
TEST(Paths, FolderAndFileParts)
{
    struct TCase
    {
        // Ini holds the expected result of ChangeFileExt with ".INI".
        const char *Path, *Folder, *Name, *Ini;
    };
    const TCase table[] = {
#ifdef _WIN32
        { "C:\\Tools\\App.exe", "C:\\Tools\\", "App.exe", "C:\\Tools\\App.INI" },
        { "C:/Tools/App.exe", "C:/Tools/", "App.exe", "C:/Tools/App.INI" }, // "/" stands for "\"
        { "C:App.exe", "C:", "App.exe", "C:App.INI" },
        { "C:\\v1.2\\tool", "C:\\v1.2\\", "tool", "C:\\v1.2\\tool.INI" },
        { "C:\\Tools\\", "C:\\Tools\\", "", "C:\\Tools\\.INI" },
#else
        { "/opt/tools/app", "/opt/tools/", "app", "/opt/tools/app.INI" },
        { "/opt/v1.2/tool", "/opt/v1.2/", "tool", "/opt/v1.2/tool.INI" }, // a folder's "." is no extension
        { "/opt/a.b\\c", "/opt/", "a.b\\c", "/opt/a.INI" }, // "\" is part of the name
        { "/app.tar.gz", "/", "app.tar.gz", "/app.tar.INI" },
        { "/opt/", "/opt/", "", "/opt/.INI" },
#endif
        { "App.exe", "", "App.exe", "App.INI" },
        { "README", "", "README", "README.INI" },
        { "", "", "", ".INI" },
    };
    // All three functions run on the same path, so each row also checks that folder plus name
    // gives back the input.
    for (const TCase &c : table) {
        EXPECT_EQ(ExtractFolder(c.Path), c.Folder) << c.Path;
        EXPECT_EQ(ExtractFileName(c.Path), c.Name) << c.Path;
        EXPECT_EQ(ChangeFileExt(c.Path, ".INI"), c.Ini) << c.Path;
    }
}

// IncludeTrailingSeparator adds PathSeparator only when the text does not already end in a
// separator, and turns "" into the separator alone. ExcludeTrailingSeparator removes exactly one,
// so "a//" keeps one, and outside Windows "/" becomes "" rather than the root. CleanPath applies
// the platform's own clean-up. FoldPathCase lowers case on Windows and leaves it alone elsewhere.
TEST(Paths, TrailingSeparator)
{
    // Built from PathSeparator, so the platform-neutral checks hold with either separator.
    const std::string sep(1, PathSeparator);
    EXPECT_EQ(IncludeTrailingSeparator(""), sep);
    EXPECT_EQ(IncludeTrailingSeparator("a"), "a" + sep);
    EXPECT_EQ(IncludeTrailingSeparator("a" + sep), "a" + sep);
    EXPECT_EQ(ExcludeTrailingSeparator("a" + sep), "a");
    EXPECT_EQ(ExcludeTrailingSeparator("a" + sep + sep), "a" + sep); // one only
    EXPECT_EQ(ExcludeTrailingSeparator("a"), "a");
    EXPECT_EQ(ExcludeTrailingSeparator(""), "");
#ifdef _WIN32
    // On Windows an existing "/" counts as a trailing separator, so nothing is added.
    EXPECT_EQ(IncludeTrailingSeparator("C:\\Tools/"), "C:\\Tools/");
    EXPECT_EQ(ExcludeTrailingSeparator("C:\\"), "C:");
    EXPECT_EQ(CleanPath("C:\\Windows\\\\"), "C:\\Windows");
    EXPECT_EQ(FoldPathCase("C:\\Src\\App"), "c:\\src\\app");
#else
    EXPECT_EQ(IncludeTrailingSeparator("a\\"), "a\\/"); // "\" is no separator here
    EXPECT_EQ(ExcludeTrailingSeparator("/"), "");
    EXPECT_EQ(CleanPath("/home//user/"), "/home/user");
    EXPECT_EQ(FoldPathCase("/Src/App"), "/Src/App");
#endif
}

// Relative text is joined to the current folder, then "." and ".." are resolved as text and
// doubled separators merged. For example, "sub/../other//x/" gives the current folder, then
// "other", then "x". AbsolutePath drops the trailing separator, ExpandPath keeps it, and
// ExpandPath("") stays empty instead of naming the current folder.
TEST(Paths, AbsoluteFolderTexts)
{
    namespace fs = std::filesystem;
    // Read once, so every expectation below relies on the current folder not changing during the
    // test.
    const std::string here = fs::current_path().string();
    const std::string sep(1, PathSeparator);
    // Relative texts are taken against the current folder; "." and ".." are resolved by text.
    EXPECT_EQ(AbsolutePath("."), here);
    EXPECT_EQ(AbsolutePath("sub"), here + sep + "sub");
    EXPECT_EQ(AbsolutePath("sub/../other//x/"), here + sep + "other" + sep + "x");
    // ExpandPath keeps a trailing separator, AbsolutePath drops it.
    EXPECT_EQ(ExpandPath("sub/"), here + sep + "sub" + sep);
    EXPECT_EQ(ExpandPath(""), "");
#ifdef _WIN32
    EXPECT_EQ(AbsolutePath("C:\\"), "C:");
    EXPECT_EQ(AbsolutePath("C:/Windows/../Tools/"), "C:\\Tools");
#else
    EXPECT_EQ(AbsolutePath("/"), "/");
    EXPECT_EQ(AbsolutePath("/tmp/../home//user/"), "/home/user");
    // Outside Windows "\" is part of the name, so nothing is converted.
    EXPECT_EQ(AbsolutePath("/a\\b"), "/a\\b");
#endif
}
