// SPDX-License-Identifier: GPL-3.0-or-later
// UserFolders: FolderWritable, UserCacheFolder, HomeFolder and TRuntimeFolder: where a program whose own folder is
// read-only (an installed copy) keeps its files, and TRuntimeFolder, a private runtime folder for a program started
// without one.
#pragma once

#include "AtomicFile.h"

#include <string>

/// Whether a file can be created (and removed again) in `folder` right now, and if not, whether
/// only room is lacking (fwFull: a full disk or quota, which passes) or the folder refuses writes
/// (fwRefused: permissions, a read-only mount, no such folder). Tests by doing it, since permission
/// bits say nothing about read-only mounts, and nothing to root. The probe file has a random name
/// and is created exclusively (TryWriteInFolder), so links planted under any name are never followed.
TFolderWrite FolderWriteAccess(const std::string &folder);
/// FolderWriteAccess(folder) == fwWritten.
bool FolderWritable(const std::string &folder);

/// The user's cache folder for this program, created if missing: $XDG_CACHE_HOME/vorlant or
/// HomeFolder()/.cache/vorlant on Linux, %LOCALAPPDATA%\Vorlant on Windows. No trailing
/// separator. On Linux the folder "vorlant" is created with mode 0700: what lands there (the
/// report's picture) names the user's files.
std::string UserCacheFolder();

#ifndef _WIN32
/// The user's home folder: $HOME when it is an absolute path, else the home folder the password
/// database names when it exists; a user without one gets a folder of this process's own, created
/// with mode 0700 below the temporary folder under a random name (never a fixed name in /tmp, where
/// anyone could have planted it), or "/nonexistent" when even that cannot be made. No trailing
/// separator.
std::string HomeFolder();
#endif

/// TRuntimeFolder: gives a program started without XDG_RUNTIME_DIR (su, sudo, a service, a
/// container) a runtime folder of its own for its lifetime: a fresh folder in the temporary
/// folder with a random name ("vorlant-runtime-XXXXXX") that only the user may enter (0700), named
/// in XDG_RUNTIME_DIR. Without it GUI libraries fall back to a fixed name in /tmp and say so on
/// standard error. The destructor removes the folder with what is in it and unsets the variable
/// again. Does nothing when the variable is set, when no folder can be made, and on Windows.
/// Create it before the GUI library starts; one at a time in a process.
class TRuntimeFolder
{
public:
    TRuntimeFolder();
    ~TRuntimeFolder();
    TRuntimeFolder(const TRuntimeFolder &) = delete;
    TRuntimeFolder &operator=(const TRuntimeFolder &) = delete;

    /// The folder made, or empty when none was needed or made.
    const std::string &Path() const { return FPath; }

private:
    std::string FPath;
};
