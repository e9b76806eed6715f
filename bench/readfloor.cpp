// SPDX-License-Identifier: GPL-3.0-or-later
// readfloor: the floor of the duplicate search's reads for bench/duplicates.sh: THREADS threads take the files named
// on standard input (one path a line) in the order given and read each whole into a buffer of their own, keeping
// nothing. Prints the bytes read, the files read, the files that could not be opened or read, and the wall time in
// seconds from the first open to the last close; the list itself is read before the clock starts.
// Usage: readfloor THREADS <LIST
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The piece the search reads at a time, so that the floor pays what it pays per read call.
constexpr std::size_t Piece = 1024 * 1024;

struct TTally
{
    std::atomic<std::size_t> Next { 0 };
    std::atomic<unsigned long long> Bytes { 0 }, Files { 0 }, Failed { 0 };
};

// Reads the file whole; false when it cannot be opened or read.
bool ReadWhole(const std::string &path, char *buffer, unsigned long long &bytes)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOATIME);
    if (fd < 0 && errno == EPERM) // O_NOATIME on another user's file
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    bool ok = true;
    for (;;) {
        const ssize_t n = read(fd, buffer, Piece);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        bytes += static_cast<unsigned long long>(n);
    }
    close(fd);
    return ok;
}

void Reader(const std::vector<std::string> &paths, TTally &tally)
{
    const auto buffer = std::make_unique<char[]>(Piece);
    unsigned long long bytes = 0, files = 0, failed = 0;
    for (std::size_t i; (i = tally.Next.fetch_add(1)) < paths.size();)
        ++(ReadWhole(paths[i], buffer.get(), bytes) ? files : failed);
    tally.Bytes += bytes;
    tally.Files += files;
    tally.Failed += failed;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 || std::atoi(argv[1]) < 1) {
        std::fprintf(stderr, "usage: readfloor THREADS <LIST\n");
        return 2;
    }
    const int threads = std::atoi(argv[1]);
    std::vector<std::string> paths;
    for (std::string line; std::getline(std::cin, line);)
        if (!line.empty())
            paths.push_back(std::move(line));

    TTally tally;
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    const std::size_t readers = std::min<std::size_t>(static_cast<std::size_t>(threads), paths.size());
    for (std::size_t i = 0; i < readers; ++i)
        pool.emplace_back([&] { Reader(paths, tally); });
    for (auto &t : pool)
        t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%llu bytes, %llu files, %llu failed, %.3f s\n", tally.Bytes.load(), tally.Files.load(),
        tally.Failed.load(), seconds);
    return tally.Failed.load() == 0 ? 0 : 1;
}
