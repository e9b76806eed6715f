// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// How much of a streamed file is written before it is handed on to the disk in the background.
constexpr off_t WriteBackStep = 8 * 1024 * 1024;

std::string Reason()
{
    return std::strerror(errno);
}

/// Closes a descriptor when it goes out of scope.
class TFd
{
public:
    explicit TFd(int fd)
        : FFd(fd)
    {
    }
    ~TFd()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TFd(const TFd &) = delete;
    TFd &operator=(const TFd &) = delete;
    int Get() const { return FFd; }
    int Release() { return std::exchange(FFd, -1); }

private:
    int FFd;
};

bool ReadAll(int fd, std::string &data)
{
    data.clear();
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        data.append(buffer, static_cast<size_t>(n));
    }
}

bool WriteAll(int fd, std::string_view data)
{
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string FolderOf(const std::string &path)
{
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string &path)
{
    return path.substr(path.find_last_of('/') + 1);
}

using TFail = std::function<void(const std::string &what)>;

/// Writes `data` to a new file "<folder>/<stem><random>" and returns its path. The file is created
/// with O_EXCL and O_NOFOLLOW, so no name that exists (a link someone planted included) is ever
/// opened, and with `mode` less the umask; `exactMode`, when given, is set afterwards regardless of
/// the umask. The data is synced and its size checked. On failure the file is removed and `fail`
/// called (which throws).
std::string WriteTemporary(const std::string &folder, const std::string &stem, const TByteProducer &produce,
    mode_t mode, std::optional<mode_t> exactMode, const TFail &fail);

std::string WriteTemporary(const std::string &folder, const std::string &stem, std::string_view data, mode_t mode,
    std::optional<mode_t> exactMode, const TFail &fail)
{
    return WriteTemporary(
        folder, stem, [data](const TByteSink &write) { write(data); }, mode, exactMode, fail);
}

/// WriteTemporary with the data coming from `produce` piece by piece. An exception from `produce`
/// removes the file and passes through.
std::string WriteTemporary(const std::string &folder, const std::string &stem, const TByteProducer &produce,
    mode_t mode, std::optional<mode_t> exactMode, const TFail &fail)
{
    std::string name;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        name = folder + "/" + stem + RandomNamePart();
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        fail("cannot create a temporary file in its folder");
    TFd out(fd);
    auto discard = [&](const std::string &what) {
        int saved = errno;
        ::unlink(name.c_str());
        errno = saved;
        fail(what);
    };
    if (exactMode && ::fchmod(out.Get(), *exactMode) != 0)
        discard("cannot set the permissions of the temporary file");
    struct stat written
    {
    };
    off_t total = 0;
    [[maybe_unused]] off_t handedOn = 0;
    bool writeFailed = false;
    try {
        produce([&](std::string_view piece) {
            if (writeFailed || !WriteAll(out.Get(), piece)) {
                writeFailed = true;
                throw EFileWriteError("write failed");
            }
            total += static_cast<off_t>(piece.size());
#ifdef SYNC_FILE_RANGE_WRITE
            // A large file (a saved scan) goes to the disk while it is still being made, so that
            // the sync below has little left to wait for. Failures show at that sync.
            if (total - handedOn >= WriteBackStep) {
                ::sync_file_range(out.Get(), handedOn, total - handedOn, SYNC_FILE_RANGE_WRITE);
                handedOn = total;
            }
#endif
        });
    } catch (...) {
        if (!writeFailed) { // the producer's own failure: it passes through
            int saved = errno;
            ::unlink(name.c_str());
            errno = saved;
            throw;
        }
    }
    if (writeFailed || ::fsync(out.Get()) != 0 || ::fstat(out.Get(), &written) != 0)
        discard("cannot write the temporary file");
    if (written.st_size != total) {
        errno = EIO;
        discard("the temporary file came out short");
    }
    int closed = ::close(out.Release());
    if (closed != 0)
        discard("cannot write the temporary file");
    return name;
}

/// Renames the finished temporary file over `path` and syncs the folder; removes it on failure.
void RenameOver(const std::string &tmp, const std::string &path, const TFail &fail)
{
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        fail("cannot replace the file");
    }
    TFd dir(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0)
        ::fsync(dir.Get());
}

/// The file a trusted symbolic link at `path` names (links followed), or `path` itself.
std::string ResolveLink(const std::string &path)
{
    struct stat st
    {
    };
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    std::vector<char> buffer(PATH_MAX + 1);
    if (::realpath(path.c_str(), buffer.data()))
        return buffer.data();
    return path; // a dangling link: the rename replaces the link itself
}

} // namespace

namespace {

TFileStamp StampOf(const struct stat &st)
{
    TFileStamp stamp;
    stamp.Device = static_cast<std::uint64_t>(st.st_dev);
    stamp.Inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.Size = static_cast<std::uint64_t>(st.st_size);
    stamp.Modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.Changed = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return stamp;
}

} // namespace

bool ReadFileStamp(const std::string &path, TFileStamp &stamp)
{
    struct stat st = {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    stamp = StampOf(st);
    return true;
}

TFileRead ReadFileBytes(const std::string &path, std::string &data)
{
    TFileStamp stamp;
    return ReadFileBytes(path, data, stamp);
}

TFileRead ReadFileBytes(const std::string &path, std::string &data, TFileStamp &stamp)
{
    data.clear();
    // Without blocking: a FIFO would wait for a writer forever, and a device would never end.
    // Only a regular file is read (O_NONBLOCK does nothing to one).
    TFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.Get() < 0)
        return errno == ENOENT || errno == ENOTDIR ? TFileRead::frMissing : TFileRead::frError;
    struct stat st = {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return TFileRead::frError;
    }
    stamp = StampOf(st);
    if (!ReadAll(fd.Get(), data)) {
        data.clear();
        return TFileRead::frError;
    }
    return TFileRead::frOk;
}

void ReplaceFileContents(const std::string &path, std::string_view data, TFileAccess access)
{
    if (data.empty()) { // refused before anything is made
        errno = ENODATA;
        throw EFileWriteError("Cannot write \"" + path + "\": nothing to write (" + Reason() + ")");
    }
    ReplaceFileStreamed(
        path, [data](const TByteSink &write) { write(data); }, access);
}

void ReplaceFileStreamed(const std::string &path, const TByteProducer &produce, TFileAccess access)
{
    auto fail = [&](const std::string &what) {
        throw EFileWriteError("Cannot write \"" + path + "\": " + what + " (" + Reason() + ")");
    };
    std::optional<mode_t> exact;
    struct stat old
    {
    };
    if (access == TFileAccess::faPrivate)
        exact = 0600;
    else if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        exact = old.st_mode & 07777;
    bool wroteAny = false;
    const TByteProducer counted = [&](const TByteSink &write) {
        produce([&](std::string_view piece) {
            wroteAny |= !piece.empty();
            write(piece);
        });
    };
    const std::string tmp
        = WriteTemporary(FolderOf(path), "." + BaseName(path) + ".", counted, exact ? *exact : 0666, exact, fail);
    if (!wroteAny) {
        ::unlink(tmp.c_str());
        errno = ENODATA;
        fail("nothing to write");
    }
    RenameOver(tmp, path, fail);
}

TFolderWrite TryWriteInFolder(const std::string &folder, const std::string &prefix)
{
    int error = 0;
    try {
        const std::string probe
            = WriteTemporary(folder, "." + prefix, "x", 0600, std::nullopt, [&](const std::string &what) {
                  error = errno;
                  throw EFileWriteError(what);
              });
        return ::unlink(probe.c_str()) == 0 ? TFolderWrite::fwWritten : TFolderWrite::fwRefused;
    } catch (const EFileWriteError &) {
        return error == ENOSPC || error == EDQUOT ? TFolderWrite::fwFull : TFolderWrite::fwRefused;
    }
}

bool FolderPrivate(const std::string &folder)
{
    struct stat st
    {
    };
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
        && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string UntrustedLink(const std::string &path)
{
    struct stat link
    {
    };
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return "";
    if (link.st_uid != ::geteuid())
        return "it is a symbolic link that belongs to another user";
    if (!FolderPrivate(FolderOf(path)))
        return "it is a symbolic link in a folder that others may write or that belongs to another user";
    return "";
}

void UpdateFile(const std::string &givenPath, const std::function<bool(std::string &content)> &update)
{
    auto fail = [&](const std::string &what) {
        throw EFileWriteError("Cannot write \"" + givenPath + "\": " + what + " (" + Reason() + ")");
    };
    // A link that someone else could have placed would make us write wherever it points.
    if (std::string why = UntrustedLink(givenPath); !why.empty())
        throw EFileWriteError("Cannot write \"" + givenPath + "\": " + why + ", which is not followed");
    const std::string path = ResolveLink(givenPath);
    const std::string folder = FolderOf(path);

    // The lock lives on the folder, so it survives the rename that replaces the file itself.
    TFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0)
        fail("cannot open its folder");
    while (::flock(dir.Get(), LOCK_EX) != 0)
        if (errno != EINTR)
            fail("cannot lock its folder");

    std::string content;
    struct stat old
    {
    };
    bool exists = false;
    switch (ReadFileBytes(path, content)) {
    case TFileRead::frOk:
        exists = ::stat(path.c_str(), &old) == 0;
        break;
    case TFileRead::frMissing:
        break;
    case TFileRead::frError:
        fail("the file exists but cannot be read");
    }
    if (!update(content))
        return;
    // The rename below needs only the folder's permission; a file the user may not write (mode
    // 0444) must stay as it is all the same.
    if (exists && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        fail("the file is read-only");

    std::optional<mode_t> exact;
    if (exists)
        exact = old.st_mode & 07777;
    RenameOver(WriteTemporary(folder, "." + BaseName(path) + ".", content, 0644, exact, fail), path, fail);
}
