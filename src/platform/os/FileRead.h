// SPDX-License-Identifier: GPL-3.0-or-later
// FileRead: TReadFile and TFileStatus, a file opened for reading its bytes at any offset, with the identity and stamps
// that tell whether it is still the file a scan found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

/// What an open file says of itself.
struct TFileStatus
{
    /// True for a regular file (not a folder, link, device, pipe or socket).
    bool Regular = false;
    /// Its identity on its file system, which every name of one file shares: device and inode
    /// (Windows: volume serial number and file index).
    std::uint64_t Device = 0, Inode = 0;
    /// Its length in bytes and last-write time in seconds since 1970-01-01 UTC, as the walk reads
    /// them (platform/os/FileEnum.h).
    std::int64_t Size = 0, MTime = 0;
};

/// TNearFolder: the folder of the last file a thread looked up through it, kept open, so that the
/// next file in the same folder is found from there rather than from the root: files taken folder by
/// folder cost one step each instead of one per step of their paths. Where the system offers no such
/// handle (Windows), paths are looked up whole. Move-only; one thread at a time.
class TNearFolder
{
public:
    TNearFolder();
    ~TNearFolder();
    TNearFolder(TNearFolder &&other) noexcept;
    TNearFolder &operator=(TNearFolder &&other) noexcept;
    TNearFolder(const TNearFolder &) = delete;
    TNearFolder &operator=(const TNearFolder &) = delete;

private:
    friend struct TNearAccess;
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

/// The status of the file at `path` without opening it for reading (a symbolic link there is
/// described, not followed). False when there is none or it cannot be told, with the system's
/// reason in `error` and, when `missing` is given, true there when nothing is at `path` (any more).
/// With `near`, looked up from the folder it holds when `path` lies in it, and it then holds `path`'s.
bool FileStatusOf(const std::string &path, TFileStatus &status, std::string &error, bool *missing = nullptr,
    TNearFolder *near = nullptr);

/// True when the byte at `offset` of the file at `path` is in the system's cache already, so that
/// reading it would not wait for the disk; false when it is not, when that cannot be told
/// (Windows) or when the file cannot be opened as TReadFile::Open opens it. Any thread.
bool FileByteInMemory(const std::string &path, std::int64_t offset);

/// How many files this process may hold open at once (Windows: no limit that matters here).
std::size_t OpenFilesAllowed();

/// How a file is about to be read, so that the system reads ahead only where it pays.
enum class TReadPattern : std::uint8_t {
    Sparse, ///< a few small blocks: no read-ahead
    Whole, ///< from start to end: read ahead generously
};

/// TReadFile: one file open for reading. Opening never follows a symbolic link at the path's last
/// step and never blocks on a pipe; it does not change the file's access time where the system
/// lets it. Move-only; one thread at a time.
class TReadFile
{
public:
    TReadFile();
    ~TReadFile();
    TReadFile(TReadFile &&other) noexcept;
    TReadFile &operator=(TReadFile &&other) noexcept;
    TReadFile(const TReadFile &) = delete;
    TReadFile &operator=(const TReadFile &) = delete;

    /// Opens `path` (closing what was open). False when it cannot be opened, with the system's
    /// reason in `error` ("Permission denied"; without the path) and, when `missing` is given, true
    /// there when nothing is at `path` any more (or it leads through a link or a file now). With
    /// `near`, as FileStatusOf.
    bool Open(const std::string &path, std::string &error, bool *missing = nullptr, TNearFolder *near = nullptr);
    /// True while a file is open.
    bool IsOpen() const;
    /// The open file's status. False with the reason in `error` when the system cannot tell it.
    bool Status(TFileStatus &status, std::string &error) const;
    /// Reads up to `size` bytes at `offset` into `buffer`, retrying after interruptions; returns
    /// the bytes read, fewer than `size` only at the end of the file, or -1 with the reason in
    /// `error`.
    std::int64_t ReadAt(std::int64_t offset, void *buffer, std::size_t size, std::string &error);
    /// Tells the system how the file is about to be read (a hint; nothing happens where it takes none).
    void Advise(TReadPattern pattern);
    /// Asks the system to start reading `size` bytes at `offset` into its cache, and returns without
    /// waiting for them: a reader that comes to them later finds them there, and the disk gets more
    /// requests at once than the readers alone give it. A hint, as Advise.
    void Prefetch(std::int64_t offset, std::int64_t size);
    /// Closes the file (nothing when none is open).
    void Close();

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
