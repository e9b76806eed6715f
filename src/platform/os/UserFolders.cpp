// SPDX-License-Identifier: GPL-3.0-or-later
#include "UserFolders.h"

#include "AtomicFile.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#ifndef _WIN32
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

TFolderWrite FolderWriteAccess(const std::string &folder)
{
    // The error_code keeps is_directory from throwing, so a path that cannot be examined counts as
    // no folder and is refused without a probe.
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(fs::path(folder), ec))
        return TFolderWrite::fwRefused;
    // The probe alone tells a full disk from a refusal, so its result is passed on unchanged.
    return TryWriteInFolder(folder, "vorlant-probe-");
}

bool FolderWritable(const std::string &folder)
{
    return FolderWriteAccess(folder) == TFolderWrite::fwWritten;
}

#ifndef _WIN32
namespace {

/// A folder of this process's own below the temporary folder, 0700, made once.
std::string PrivateFallbackFolder()
{
    // The lambda runs once per process, on the first call. Every later call returns the same
    // folder, and a failed attempt is not retried.
    static const std::string folder = [] {
        std::error_code ec;
        // mkdtemp overwrites the trailing XXXXXX in place with a unique name and creates the
        // folder 0700, so the pattern ends up holding the folder's path.
        std::string pattern = (fs::temp_directory_path(ec) / "vorlant-XXXXXX").string();
        if (ec || !::mkdtemp(pattern.data()))
            return std::string("/nonexistent"); // the password database's word for no home
        return pattern;
    }();
    return folder;
}

} // namespace

std::string HomeFolder()
{
    // An empty or relative HOME is passed over, so every result starts with "/".
    if (const char *home = std::getenv("HOME"); home && *home == '/')
        return home;
    if (const passwd *pw = ::getpwuid(::geteuid()); pw && pw->pw_dir && *pw->pw_dir == '/') {
        std::error_code ec;
        if (fs::is_directory(pw->pw_dir, ec)) // not "/nonexistent" and the like
            return pw->pw_dir;
    }
    return PrivateFallbackFolder();
}
#endif

std::string UserCacheFolder()
{
    fs::path base;
#ifdef _WIN32
    if (const char *local = std::getenv("LOCALAPPDATA"); local && *local)
        base = fs::path(local) / "Vorlant";
    else
        base = fs::temp_directory_path() / "Vorlant";
#else
    if (const char *xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
        base = fs::path(xdg);
    else
        base = fs::path(HomeFolder()) / ".cache";
    base /= "vorlant";
#endif
    std::error_code ec;
    // Only the parents are made here, with default modes; the last folder is made separately so
    // that on Linux it alone gets 0700.
    fs::create_directories(base.parent_path(), ec); // a failure shows when the file is written
#ifdef _WIN32
    fs::create_directory(base, ec);
#else
    ::mkdir(base.c_str(), 0700); // it holds pictures that name the user's files
#endif
    return base.string();
}

TRuntimeFolder::TRuntimeFolder()
{
#ifndef _WIN32
    // An existing XDG_RUNTIME_DIR is kept and FPath stays empty, so the destructor then touches
    // neither the variable nor any folder.
    if (const char *current = std::getenv("XDG_RUNTIME_DIR"); current && *current)
        return;
    std::error_code ec;
    std::string folder = (fs::temp_directory_path(ec) / "vorlant-runtime-XXXXXX").string();
    if (ec || !mkdtemp(folder.data())) // mkdtemp makes it 0700
        return;
    // A folder the variable cannot name would never be used, so it is removed again and FPath
    // stays empty.
    if (setenv("XDG_RUNTIME_DIR", folder.c_str(), 1) != 0) {
        fs::remove(folder, ec);
        return;
    }
    // FPath is set only once both the folder and the variable exist. A non-empty FPath is what
    // tells the destructor that it owns both.
    FPath = std::move(folder);
#endif
}

TRuntimeFolder::~TRuntimeFolder()
{
#ifndef _WIN32
    if (FPath.empty())
        return;
    unsetenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    fs::remove_all(FPath, ec);
#endif
}
