// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileRead.h"

#include <windows.h>

#include <algorithm>

// The open handle, or INVALID_HANDLE_VALUE while none is open.
struct TReadFile::TImpl
{
    HANDLE File = INVALID_HANDLE_VALUE;
};

namespace {

// The system's text for `code`, in a buffer FormatMessageA allocates and LocalFree releases;
// "error 5" style when there is none.
std::string SystemMessage(DWORD code)
{
    char *text = nullptr;
    const DWORD n
        = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, code, 0, reinterpret_cast<char *>(&text), 0, nullptr);
    std::string message = n && text ? std::string(text, n) : "error " + std::to_string(code);
    LocalFree(text);
    // The system's text ends with a full stop and a line break; both go, as strerror gives none.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
        message.pop_back();
    return message;
}

// 100-nanosecond intervals since 1601-01-01 UTC, to seconds since 1970, as the folder enumeration
// counts them.
std::int64_t UnixSeconds(const FILETIME &ft)
{
    // Worked number: 116444736000000000 ticks is 11644473600 seconds after 1601, which is 0
    // seconds after 1970.
    const std::int64_t ticks = (static_cast<std::int64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return ticks / 10000000 - 11644473600LL;
}

} // namespace

// No folder handle to look files up from: every path is looked up whole.
struct TNearFolder::TImpl
{
};

// FImpl stays null: the empty TImpl is never needed.
TNearFolder::TNearFolder() = default;
TNearFolder::~TNearFolder() = default;
TNearFolder::TNearFolder(TNearFolder &&other) noexcept = default;
TNearFolder &TNearFolder::operator=(TNearFolder &&other) noexcept = default;

// The status comes from opening the file and asking the handle, so `missing` and `error` are as
// Open sets them.
bool FileStatusOf(const std::string &path, TFileStatus &status, std::string &error, bool *missing, TNearFolder *)
{
    TReadFile file;
    return file.Open(path, error, missing) && file.Status(status, error);
}

TReadFile::TReadFile()
    : FImpl(std::make_unique<TImpl>())
{
}

// A moved-from object has a null FImpl, so there is nothing to close.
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

bool TReadFile::Open(const std::string &path, std::string &error, bool *missing, TNearFolder *)
{
    if (!FImpl)
        FImpl = std::make_unique<TImpl>();
    // Closed first, so a failed open leaves nothing open.
    Close();
    // A reparse point is opened as itself, not followed: Status then says it is no regular file.
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (missing)
            *missing = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
        error = SystemMessage(code);
        return false;
    }
    FImpl->File = file;
    return true;
}

bool TReadFile::IsOpen() const
{
    return FImpl && FImpl->File != INVALID_HANDLE_VALUE;
}

bool TReadFile::Status(TFileStatus &status, std::string &error) const
{
    BY_HANDLE_FILE_INFORMATION info {};
    if (!IsOpen() || !GetFileInformationByHandle(FImpl->File, &info)) {
        error = SystemMessage(IsOpen() ? GetLastError() : ERROR_INVALID_HANDLE);
        return false;
    }
    // A folder or reparse point is no regular file; every other attribute is.
    status.Regular = (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
    status.Device = info.dwVolumeSerialNumber;
    // The file index comes in two 32-bit halves, joined as high and low words.
    status.Inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    status.Size = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    status.MTime = UnixSeconds(info.ftLastWriteTime);
    return true;
}

std::int64_t TReadFile::ReadAt(std::int64_t offset, void *buffer, std::size_t size, std::string &error)
{
    if (!IsOpen()) {
        error = SystemMessage(ERROR_INVALID_HANDLE);
        return -1;
    }
    auto *out = static_cast<char *>(buffer);
    std::size_t done = 0;
    while (done < size) {
        // The OVERLAPPED gives each read its own offset, split into low and high 32-bit words.
        OVERLAPPED at {};
        const std::uint64_t position = static_cast<std::uint64_t>(offset) + done;
        at.Offset = static_cast<DWORD>(position);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        // At most 1 GiB per call, so the count fits a DWORD: a 3 GiB read takes three calls.
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(FImpl->File, out + done, want, &got, &at)) {
            const DWORD code = GetLastError();
            // A read starting at or past the end ends the loop, returning the bytes read so far
            // rather than an error.
            if (code == ERROR_HANDLE_EOF)
                break;
            error = SystemMessage(code);
            return -1;
        }
        if (got == 0)
            break;
        done += got;
    }
    return static_cast<std::int64_t>(done);
}

// No way to tell here: always false.
bool FileByteInMemory(const std::string &, std::int64_t)
{
    return false;
}

// No hints are taken on this platform.
void TReadFile::Advise(TReadPattern) { }

void TReadFile::Prefetch(std::int64_t, std::int64_t) { }

std::size_t OpenFilesAllowed()
{
    // A fixed large number stands for no limit.
    return 1 << 20;
}

void TReadFile::Close()
{
    if (IsOpen()) {
        CloseHandle(FImpl->File);
        FImpl->File = INVALID_HANDLE_VALUE;
    }
}
