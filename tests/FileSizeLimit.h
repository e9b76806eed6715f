// SPDX-License-Identifier: GPL-3.0-or-later
// FileSizeLimit: a disk that fills up, for the tests of file writers (POSIX systems).
#pragma once

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>

/// While it lives, no file this process writes can grow beyond `bytes`: a write past it fails with
/// EFBIG, as one on a full disk fails with ENOSPC (SIGXFSZ, which would end the process, is
/// ignored meanwhile). The previous limit and signal action come back when it goes.
class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &FOld);
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = FOld;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~TFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }
    TFileSizeLimit(const TFileSizeLimit &) = delete;
    TFileSizeLimit &operator=(const TFileSizeLimit &) = delete;

private:
    rlimit FOld {};
    void (*FOldHandler)(int) = SIG_DFL;
};
#endif
