// SPDX-License-Identifier: GPL-3.0-or-later
// AtomicFile: ReadFileBytes, ReplaceFileContents and UpdateFile: whole-file reads, atomic replacement of written files
// (exports, pictures, resources) and locked, atomic read-modify-write of small settings files (the INI file, the
// registry hives), safe against a second running instance, a full disk, a crash mid-write and links planted by others.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

/// Raised when a settings file cannot be read for an update or cannot be written. The message names
/// the file and the system's reason.
class EFileWriteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// Outcome of ReadFileBytes.
enum class TFileRead {
    frOk, ///< `data` holds the whole file
    frMissing, ///< the file does not exist; `data` is empty
    frError, ///< the file exists but cannot be read; `data` is empty
};

/// Reads the whole file `path` into `data`. Never throws and never blocks: anything but a regular
/// file (a FIFO, a device, a folder) is frError without being read.
TFileRead ReadFileBytes(const std::string &path, std::string &data);

/// What tells one version of a file from another without reading it: the file's identity (device
/// and inode; on Windows volume and file index), its size and its modification and change times.
/// ReplaceFileContents and UpdateFile always put a new file in place, so an unchanged stamp means
/// unchanged contents as far as the file system can tell.
struct TFileStamp
{
    std::uint64_t Device = 0, Inode = 0, Size = 0;
    std::int64_t Modified = 0, Changed = 0; ///< in the system's own units
    bool operator==(const TFileStamp &) const = default;
};

/// The stamp of the regular file `path` (links followed); false when it is missing, cannot be
/// examined or is no regular file. Never throws or blocks.
bool ReadFileStamp(const std::string &path, TFileStamp &stamp);
/// ReadFileBytes that also gives the stamp of the version read. The stamp is taken before the
/// bytes are read, so a file changed while it is read has a new stamp at the next look.
TFileRead ReadFileBytes(const std::string &path, std::string &data, TFileStamp &stamp);

/// Who may read a file that ReplaceFileContents writes.
enum class TFileAccess {
    faShared, ///< an existing file keeps its permission bits; a new one gets 0666 less the umask
    faPrivate, ///< 0600 whatever the file had (POSIX): only the user may read it
};

/// The one rule by which every file of ours is written: `data` goes to a temporary file created
/// exclusively in the folder of `path` (a fresh random name beginning with "." and the target's
/// name, never an existing name, never through a link), is written, flushed and synced, checked
/// (not empty, every byte written, the size on disk right) and only then renamed over `path`. So
/// `path` holds either its old contents or all of `data`, whatever happens meanwhile: a full disk,
/// a write error or the process being killed. A link at `path` is replaced, never followed.
/// Throws EFileWriteError naming the file and the reason; the temporary file is then removed and
/// `path` is unchanged. Empty `data` is refused the same way (a writer that produced nothing failed).
/// The file's permission bits follow `access`.
void ReplaceFileContents(const std::string &path, std::string_view data, TFileAccess access = TFileAccess::faShared);

/// Where a streamed writer puts its bytes: takes the next piece; throws EFileWriteError when it
/// cannot be written.
using TByteSink = std::function<void(std::string_view bytes)>;
/// A streamed writer: writes the whole file through the sink it is given, in pieces of any size.
using TByteProducer = std::function<void(const TByteSink &write)>;

/// ReplaceFileContents for output too large to hold in memory (a saved scan): `produce` writes
/// the bytes piece by piece and each piece goes straight to the temporary file (Windows: the pieces
/// are collected and written at the end). The same rules hold: `path` gets all of it or stays as it
/// was; nothing written at all is refused. An exception from `produce` removes the temporary file
/// and passes through unchanged.
void ReplaceFileStreamed(
    const std::string &path, const TByteProducer &produce, TFileAccess access = TFileAccess::faShared);

/// Outcome of TryWriteInFolder.
enum class TFolderWrite {
    fwWritten, ///< a file was created, written and removed
    fwFull, ///< the file system is full or the user's quota used up: the folder itself takes files
    fwRefused, ///< anything else: no permission, a read-only file system, no such folder
};

/// Whether a new file can be created, written and removed in `folder` right now: a probe file
/// named "." + `prefix` + a random part, created exclusively as in ReplaceFileContents, so a link
/// planted under any name is never followed. Never throws.
TFolderWrite TryWriteInFolder(const std::string &folder, const std::string &prefix);

/// True when `folder` belongs to the user (the effective user) and nobody else may write it, so
/// nobody else can plant, swap or remove names in it. Always true on Windows, where the folder's
/// access list decides. Never throws; false when the folder cannot be examined.
bool FolderPrivate(const std::string &folder);

/// Why a settings file at `path` that is a symbolic link must not be followed, or "" when `path`
/// is no link or one that may be followed: on POSIX systems, one that the user owns, sitting in a
/// FolderPrivate folder (so links made by dot-file managers keep working, and none that someone
/// else could have planted or swapped is followed). Never throws.
std::string UntrustedLink(const std::string &path);

/// Twelve random letters and digits, fresh on every call, for names of temporary and probe files
/// that nobody can guess ahead.
std::string RandomNamePart();

/// Read-modify-write of `path` under an exclusive lock that every UpdateFile of the same folder
/// takes, in this process and in others: the current contents are read afresh (empty when the file
/// does not exist), `update` changes them and returns true, and the result is written to a
/// temporary file in the same folder, flushed and renamed over `path`, so readers see either the
/// old or the new file, never a half-written one. `update` returning false leaves the file
/// untouched. A file that exists but cannot be read, or that the process may not write (a
/// read-only file in a writable folder), is never overwritten. A symbolic link at `path` is
/// followed only when UntrustedLink allows it: the file it names is replaced and the link stays;
/// any other link raises EFileWriteError and nothing is written. The temporary file is created as
/// in ReplaceFileContents. The file keeps its permission bits; a new file gets 0644 (less the umask).
/// Throws EFileWriteError (nothing written) when the folder or file cannot be read, locked or
/// written; exceptions from `update` pass through, also leaving the file untouched.
void UpdateFile(const std::string &path, const std::function<bool(std::string &content)> &update);
