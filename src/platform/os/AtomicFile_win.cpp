// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtomicFile.h"

#include <windows.h>

#include <string>

namespace {

// The numeric GetLastError code; callers that delete a file first restore the earlier code with
// SetLastError so the message names the first failure.
std::string Reason()
{
    return "error " + std::to_string(GetLastError());
}

// Owns one HANDLE and closes it at scope exit; both INVALID_HANDLE_VALUE and null count as no
// handle, since Windows calls return either. Not copyable, so a handle is closed once.
class THandle
{
public:
    explicit THandle(HANDLE h)
        : FH(h)
    {
    }
    ~THandle()
    {
        if (FH != INVALID_HANDLE_VALUE && FH != nullptr)
            CloseHandle(FH);
    }
    THandle(const THandle &) = delete;
    THandle &operator=(const THandle &) = delete;
    HANDLE Get() const { return FH; }
    bool Valid() const { return FH != INVALID_HANDLE_VALUE && FH != nullptr; }

private:
    HANDLE FH;
};

// Either separator ends the folder: "C:\data\a.ini" gives "C:\data"; a bare name gives ".".
std::string FolderOf(const std::string &path)
{
    auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string BaseName(const std::string &path)
{
    // With no separator npos + 1 wraps to 0, so the whole path is the base name.
    return path.substr(path.find_last_of("\\/") + 1);
}

using TFail = std::function<void(const std::string &what)>;

/// Writes `data` to a new file "<folder>\<stem><random>" created with CREATE_NEW (never an existing
/// name) and flushed to disk; returns its path. On failure the file is removed and `fail` called.
std::string WriteTemporary(const std::string &folder, const std::string &stem, std::string_view data, const TFail &fail)
{
    std::string name;
    HANDLE created = INVALID_HANDLE_VALUE;
    // Up to 100 random names: CREATE_NEW fails with ERROR_FILE_EXISTS on a taken name, which
    // retries; any other error stops at once. Share mode 0 keeps others from opening the file
    // while it is written.
    for (int attempt = 0; attempt < 100 && created == INVALID_HANDLE_VALUE; ++attempt) {
        name = folder + "\\" + stem + RandomNamePart();
        created = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (created == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    bool ok = false;
    {
        // The block closes the handle before the file is deleted or handed to RenameOver.
        THandle out(created);
        // Every `fail` passed in this file throws, so nothing below runs without a handle.
        if (!out.Valid())
            fail("cannot create a temporary file in its folder");
        DWORD written = 0;
        LARGE_INTEGER size {};
        // Empty data skips WriteFile; after the flush, the size on disk must equal the data size
        // or the file counts as failed.
        ok = (data.empty()
                 || (WriteFile(out.Get(), data.data(), static_cast<DWORD>(data.size()), &written, nullptr)
                     && written == data.size()))
            && FlushFileBuffers(out.Get()) && GetFileSizeEx(out.Get(), &size)
            && size.QuadPart == static_cast<LONGLONG>(data.size());
    }
    if (!ok) {
        // The write's error is saved before DeleteFileA can overwrite it, so the message reports
        // why writing failed.
        DWORD saved = GetLastError();
        DeleteFileA(name.c_str());
        SetLastError(saved);
        fail("cannot write the temporary file");
    }
    return name;
}

/// Moves the finished temporary file over `path`; removes it on failure.
void RenameOver(const std::string &tmp, const std::string &path, const TFail &fail)
{
    // MOVEFILE_REPLACE_EXISTING replaces an existing target; MOVEFILE_WRITE_THROUGH returns only
    // once the move is on disk.
    if (!MoveFileExA(tmp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DWORD saved = GetLastError();
        DeleteFileA(tmp.c_str());
        SetLastError(saved);
        fail("cannot replace the file");
    }
}

} // namespace

namespace {

/// The stamp of an open file; false when it is no disk file or cannot be examined.
bool StampOf(HANDLE h, TFileStamp &stamp)
{
    BY_HANDLE_FILE_INFORMATION info {};
    FILE_BASIC_INFO basic {};
    // Pipes, character devices and folders are refused; FileBasicInfo supplies ChangeTime, which
    // the by-handle information lacks.
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info)
        || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        || !GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic))
        return false;
    stamp.Device = info.dwVolumeSerialNumber;
    // The 64-bit file index and size are built from their two 32-bit halves.
    stamp.Inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    stamp.Size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    // Both times are in 100-nanosecond units.
    stamp.Modified = basic.LastWriteTime.QuadPart;
    stamp.Changed = basic.ChangeTime.QuadPart;
    return true;
}

} // namespace

bool ReadFileStamp(const std::string &path, TFileStamp &stamp)
{
    // Only attribute access with full sharing, so taking a stamp never blocks other readers,
    // writers or a rename.
    THandle h(CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return h.Valid() && StampOf(h.Get(), stamp);
}

TFileRead ReadFileBytes(const std::string &path, std::string &data)
{
    TFileStamp stamp;
    return ReadFileBytes(path, data, stamp);
}

TFileRead ReadFileBytes(const std::string &path, std::string &data, TFileStamp &stamp)
{
    data.clear();
    // Full sharing lets a concurrent move over the file proceed while it is read.
    THandle h(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.Valid()) {
        DWORD e = GetLastError();
        // A missing folder (ERROR_PATH_NOT_FOUND) counts as a missing file too.
        return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? TFileRead::frMissing : TFileRead::frError;
    }
    if (!StampOf(h.Get(), stamp)) // a pipe or a device would block or never end
        return TFileRead::frError;
    char buffer[65536];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(h.Get(), buffer, sizeof buffer, &n, nullptr)) {
            // A failed read leaves `data` empty, as TFileRead::frError promises.
            data.clear();
            return TFileRead::frError;
        }
        if (n == 0)
            return TFileRead::frOk;
        data.append(buffer, n);
    }
}

void UpdateFile(const std::string &path, const std::function<bool(std::string &content)> &update)
{
    auto fail = [&](const std::string &what) {
        throw EFileWriteError("Cannot write \"" + path + "\": " + what + " (" + Reason() + ")");
    };
    // A lock file beside the settings file serialises writers of every process.
    std::string lockName = path + ".lock";
    HANDLE taken = INVALID_HANDLE_VALUE;
    // Up to 200 tries 10 ms apart, about two seconds of waiting, before giving up with "stays
    // taken".
    for (int i = 0; i < 200 && taken == INVALID_HANDLE_VALUE; ++i) {
        taken = CreateFileA(lockName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
            FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (taken == INVALID_HANDLE_VALUE) {
            // Only a sharing violation means another writer holds the lock; any other error fails
            // at once.
            if (GetLastError() != ERROR_SHARING_VIOLATION)
                fail("cannot create its lock file");
            Sleep(10);
        }
    }
    THandle lock(taken);
    if (!lock.Valid())
        fail("its lock file stays taken");

    std::string content;
    // A missing file gives empty content, so `update` can create it.
    if (ReadFileBytes(path, content) == TFileRead::frError)
        fail("the file exists but cannot be read");
    if (!update(content))
        return;
    // The temporary file is written and moved while the lock is held; `lock` releases it when the
    // function returns.
    RenameOver(WriteTemporary(FolderOf(path), "." + BaseName(path) + ".", content, fail), path, fail);
}

// `access` is not used here.
void ReplaceFileContents(const std::string &path, std::string_view data, TFileAccess)
{
    auto fail = [&](const std::string &what) {
        throw EFileWriteError("Cannot write \"" + path + "\": " + what + " (" + Reason() + ")");
    };
    // Empty data is refused before any temporary file is made.
    if (data.empty())
        fail("nothing to write");
    RenameOver(WriteTemporary(FolderOf(path), "." + BaseName(path) + ".", data, fail), path, fail);
}

void ReplaceFileStreamed(const std::string &path, const TByteProducer &produce, TFileAccess access)
{
    // Every piece is collected in memory and written once; an exception from `produce` passes
    // through before any file exists.
    std::string data;
    produce([&data](std::string_view piece) { data.append(piece); });
    ReplaceFileContents(path, data, access);
}

TFolderWrite TryWriteInFolder(const std::string &folder, const std::string &prefix)
{
    DWORD error = 0;
    try {
        // A one-byte probe; `error` is captured inside `fail`, before the throw, since the catch
        // below no longer has it.
        const std::string probe = WriteTemporary(folder, "." + prefix, "x", [&](const std::string &what) {
            error = GetLastError();
            throw EFileWriteError(what);
        });
        return DeleteFileA(probe.c_str()) != 0 ? TFolderWrite::fwWritten : TFolderWrite::fwRefused;
    } catch (const EFileWriteError &) {
        // Only the two disk-full codes mean fwFull; any other failure, including a failed delete
        // of the probe, is fwRefused.
        return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ? TFolderWrite::fwFull
                                                                           : TFolderWrite::fwRefused;
    }
}

bool FolderPrivate(const std::string &)
{
    // Always true here, as the header states.
    return true;
}

std::string UntrustedLink(const std::string &)
{
    return ""; // links there need a privilege to make; the folder's ACL decides who writes
}
