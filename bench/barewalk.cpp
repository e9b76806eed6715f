// SPDX-License-Identifier: GPL-3.0-or-later
// barewalk: the floor of a walk for bench/run.sh: THREADS threads share one stack of folders, list
// them with getdents64 and inspect every entry with statx, and keep nothing. Prints the files found.
// Usage: barewalk THREADS DIR
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// The work queue every worker shares: Folders is used as a stack (last pushed, first taken), Busy
// counts workers that have taken a folder and not yet put back its sub-folders, and Device is the
// root's device, so the walk stays on one file system.
struct TShared
{
    std::mutex Mutex;
    std::condition_variable Cv;
    std::vector<std::string> Folders;
    int Busy = 0; // threads reading a folder
    // Each worker adds its count once per folder read, so the atomic sees one addition per folder,
    // not one per file.
    std::atomic<unsigned long long> Files { 0 };
    dev_t Device = 0;
};

// The kernel's linux_dirent64: inode (8 bytes), offset (8), record length (2), type (1), name.
constexpr long LengthAt = 16, NameAt = 19;

// Lists one folder with getdents64 and statx's every entry relative to the open folder;
// sub-folders on the root's device go into `found`, everything else is counted. A folder that
// cannot be opened adds nothing.
void ReadFolder(TShared &shared, const std::string &path, std::vector<std::string> &found)
{
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    alignas(8) char buffer[64 * 1024];
    unsigned long long files = 0;
    for (;;) {
        // Zero means the listing is done and a negative value is an error; both end the folder.
        const long n = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (long at = 0; at < n;) {
            unsigned short length;
            // The record length includes the padding to the next record, so `at += length` steps
            // exactly onto the next entry; it is advanced before the "." and ".." skip so that
            // skipping cannot loop.
            std::memcpy(&length, buffer + at + LengthAt, sizeof length);
            const char *name = buffer + at + NameAt;
            at += length;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                continue;
            struct statx sx;
            // With AT_SYMLINK_NOFOLLOW a link is inspected itself, so links to folders are counted
            // as files and never followed; entries statx fails on are skipped.
            if (statx(fd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                    STATX_TYPE | STATX_SIZE | STATX_BLOCKS | STATX_MTIME | STATX_NLINK | STATX_INO, &sx)
                != 0)
                continue;
            if (S_ISDIR(sx.stx_mode)) {
                if (makedev(sx.stx_dev_major, sx.stx_dev_minor) == shared.Device)
                    found.push_back(path + "/" + name);
            } else {
                ++files;
            }
        }
    }
    close(fd);
    shared.Files += files;
}

void Worker(TShared &shared)
{
    std::vector<std::string> found;
    for (;;) {
        std::string path;
        {
            std::unique_lock lock(shared.Mutex);
            // An empty stack alone is not the end: while Busy is above zero, a worker still
            // reading may push new folders.
            shared.Cv.wait(lock, [&] { return !shared.Folders.empty() || shared.Busy == 0; });
            if (shared.Folders.empty())
                return; // nothing left and no one reading: done
            path = std::move(shared.Folders.back());
            shared.Folders.pop_back();
            ++shared.Busy;
        }
        found.clear();
        ReadFolder(shared, path, found);
        {
            std::lock_guard lock(shared.Mutex);
            // Pushed in reverse so that the first sub-folder listed is on top and is taken next.
            for (auto it = found.rbegin(); it != found.rend(); ++it)
                shared.Folders.push_back(std::move(*it));
            --shared.Busy;
        }
        // Wakes waiters both for new folders and for Busy reaching zero, which is the only way
        // idle workers learn to exit.
        shared.Cv.notify_all();
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: barewalk THREADS DIR\n");
        return 2;
    }
    // A missing or non-numeric count gives atoi 0, raised to one thread.
    const int threads = std::max(1, std::atoi(argv[1]));
    TShared shared;
    struct stat st;
    if (stat(argv[2], &st) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    shared.Device = st.st_dev;
    shared.Folders.push_back(argv[2]);
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i)
        pool.emplace_back([&shared] { Worker(shared); });
    for (auto &t : pool)
        t.join();
    std::printf("%llu\n", shared.Files.load());
    return 0;
}
