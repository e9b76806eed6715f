// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileRead.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

void Fill(const struct stat &st, TFileStatus &status)
{
    status.Regular = S_ISREG(st.st_mode);
    status.Device = static_cast<std::uint64_t>(st.st_dev);
    status.Inode = static_cast<std::uint64_t>(st.st_ino);
    status.Size = static_cast<std::int64_t>(st.st_size);
    status.MTime = static_cast<std::int64_t>(st.st_mtime);
}

// Opens `path` (relative to the folder `start`) for reading as TReadFile::Open does: never through
// a link at its last step, never blocking on a pipe (O_NONBLOCK does nothing for a regular file),
// without changing its access time where the system lets us (O_NOATIME is refused for files of other
// users: then without it). -1 with errno set when it cannot.
int OpenForReading(int start, const char *path)
{
    const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    const int fd = openat(start, path, flags | O_NOATIME);
    return fd >= 0 || errno != EPERM ? fd : openat(start, path, flags);
}

} // namespace

struct TNearFolder::TImpl
{
    std::string Folder; // the folder Fd is open on, with its separator; empty when none is
    int Fd = -1;
    ~TImpl()
    {
        if (Fd >= 0)
            close(Fd);
    }
};

TNearFolder::TNearFolder()
    : FImpl(std::make_unique<TImpl>())
{
}
TNearFolder::~TNearFolder() = default;
TNearFolder::TNearFolder(TNearFolder &&other) noexcept = default;
TNearFolder &TNearFolder::operator=(TNearFolder &&other) noexcept = default;

// Where a lookup of `path` starts and what it looks up from there: the near folder's handle and
// the last step when `path` lies in it (opened now when it was another), else the whole path.
struct TNearAccess
{
    static int Start(TNearFolder *near, const std::string &path, const char *&rest)
    {
        rest = path.c_str();
        const std::size_t cut = path.rfind('/');
        if (!near || !near->FImpl || cut == std::string::npos || cut + 1 == path.size())
            return AT_FDCWD;
        TNearFolder::TImpl &n = *near->FImpl;
        const std::string_view folder(path.data(), cut + 1);
        if (n.Fd < 0 || folder != n.Folder) {
            if (n.Fd >= 0)
                close(n.Fd);
            n.Folder.assign(folder);
            // The folder's path is followed as the whole path's would be: only the last step of a
            // file's path is never a link.
            n.Fd = open(n.Folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (n.Fd < 0) {
                n.Folder.clear();
                return AT_FDCWD;
            }
        }
        rest = path.c_str() + cut + 1;
        return n.Fd;
    }
};

bool FileStatusOf(const std::string &path, TFileStatus &status, std::string &error, bool *missing, TNearFolder *near)
{
    struct stat st
    {
    };
    const char *rest;
    const int start = TNearAccess::Start(near, path, rest);
    if (fstatat(start, rest, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (missing)
            *missing = errno == ENOENT || errno == ENOTDIR;
        error = std::strerror(errno);
        return false;
    }
    Fill(st, status);
    return true;
}

struct TReadFile::TImpl
{
    int Fd = -1;
};

TReadFile::TReadFile()
    : FImpl(std::make_unique<TImpl>())
{
}

TReadFile::~TReadFile()
{
    if (FImpl)
        Close();
}

TReadFile::TReadFile(TReadFile &&other) noexcept = default;

TReadFile &TReadFile::operator=(TReadFile &&other) noexcept
{
    if (this != &other) {
        if (FImpl)
            Close();
        FImpl = std::move(other.FImpl);
    }
    return *this;
}

bool TReadFile::Open(const std::string &path, std::string &error, bool *missing, TNearFolder *near)
{
    if (!FImpl)
        FImpl = std::make_unique<TImpl>();
    Close();
    const char *rest;
    const int start = TNearAccess::Start(near, path, rest);
    const int fd = OpenForReading(start, rest);
    if (fd < 0) {
        if (missing)
            *missing = errno == ENOENT || errno == ENOTDIR || errno == ELOOP;
        error = std::strerror(errno);
        return false;
    }
    FImpl->Fd = fd;
    return true;
}

bool TReadFile::IsOpen() const
{
    return FImpl && FImpl->Fd >= 0;
}

bool TReadFile::Status(TFileStatus &status, std::string &error) const
{
    struct stat st
    {
    };
    if (!IsOpen() || fstat(FImpl->Fd, &st) != 0) {
        error = std::strerror(IsOpen() ? errno : EBADF);
        return false;
    }
    Fill(st, status);
    return true;
}

std::int64_t TReadFile::ReadAt(std::int64_t offset, void *buffer, std::size_t size, std::string &error)
{
    if (!IsOpen()) {
        error = std::strerror(EBADF);
        return -1;
    }
    auto *out = static_cast<char *>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n
            = pread(FImpl->Fd, out + done, size - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = std::strerror(errno);
            return -1;
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

bool FileByteInMemory(const std::string &path, std::int64_t offset)
{
#ifdef RWF_NOWAIT
    const int fd = OpenForReading(AT_FDCWD, path.c_str());
    if (fd < 0)
        return false;
    // A read that may not wait: it gets the byte only from the cache.
    char byte;
    iovec io { &byte, 1 };
    const ssize_t got = preadv2(fd, &io, 1, static_cast<off_t>(offset), RWF_NOWAIT);
    close(fd);
    return got == 1;
#else
    (void)path;
    (void)offset;
    return false;
#endif
}

void TReadFile::Advise(TReadPattern pattern)
{
    if (IsOpen())
        posix_fadvise(FImpl->Fd, 0, 0, pattern == TReadPattern::Whole ? POSIX_FADV_SEQUENTIAL : POSIX_FADV_RANDOM);
}

std::size_t OpenFilesAllowed()
{
    rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 1 << 20;
    return static_cast<std::size_t>(limit.rlim_cur);
}

void TReadFile::Prefetch(std::int64_t offset, std::int64_t size)
{
    if (IsOpen())
        posix_fadvise(FImpl->Fd, static_cast<off_t>(offset), static_cast<off_t>(size), POSIX_FADV_WILLNEED);
}

void TReadFile::Close()
{
    if (IsOpen()) {
        close(FImpl->Fd);
        FImpl->Fd = -1;
    }
}
