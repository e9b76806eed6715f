// SPDX-License-Identifier: GPL-3.0-or-later
// gendupes: writes the duplicate search's benchmark tree: groups of identical files (real data, not sparse), a decoy
// of the same length per group that differs only in its last byte, and unique small files, spread over folders.
//
// Usage: gendupes DIR [FILES [GROUPS]]   (default 200000 files, 5000 groups of 2 to 4 copies of 16 to 512 KiB)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// splitmix64: fast, and the same tree on every run.
struct TRandom
{
    std::uint64_t State;
    std::uint64_t Next()
    {
        std::uint64_t z = (State += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::uint64_t Below(std::uint64_t n) { return Next() % n; }
};

void Fill(std::vector<char> &data, std::uint64_t seed)
{
    TRandom r { seed };
    for (std::size_t i = 0; i < data.size(); i += 8) {
        const std::uint64_t v = r.Next();
        for (std::size_t k = 0; k < 8 && i + k < data.size(); ++k)
            data[i + k] = static_cast<char>(v >> (8 * k));
    }
}

void WriteFile(const std::string &path, const std::vector<char> &data)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(data.data(), 1, data.size(), f) != data.size() || std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: gendupes DIR [FILES [GROUPS]]\n");
        return 2;
    }
    const std::string root = argv[1];
    const long files = argc > 2 ? std::atol(argv[2]) : 200000;
    const long groups = argc > 3 ? std::atol(argv[3]) : 5000;
    constexpr long FilesPerFolder = 200;
    const long folders = (files + FilesPerFolder - 1) / FilesPerFolder;
    for (long d = 0; d < folders; ++d)
        std::filesystem::create_directories(root + "/d" + std::to_string(d / 100) + "/e" + std::to_string(d));
    const auto folderOf = [&](std::uint64_t n) {
        const long d = static_cast<long>(n % static_cast<std::uint64_t>(folders));
        return root + "/d" + std::to_string(d / 100) + "/e" + std::to_string(d) + "/";
    };
    TRandom r { 20261213 };
    long written = 0;
    std::uint64_t bytes = 0;
    std::vector<char> data;
    for (long g = 0; g < groups && written < files; ++g) {
        const std::size_t size = 16 * 1024 + r.Below(512 * 1024 - 16 * 1024 + 1);
        const int copies = 2 + static_cast<int>(r.Below(3));
        data.resize(size);
        Fill(data, 1000003ull * static_cast<std::uint64_t>(g) + 17);
        for (int c = 0; c < copies && written < files; ++c, ++written, bytes += size)
            WriteFile(folderOf(r.Next()) + "g" + std::to_string(g) + "-copy" + std::to_string(c) + ".bin", data);
        data.back() = static_cast<char>(data.back() ^ 0x5A);
        if (written < files) {
            WriteFile(folderOf(r.Next()) + "g" + std::to_string(g) + "-decoy.bin", data);
            ++written;
            bytes += size;
        }
    }
    // Unique small files: 8 bytes to 1 KiB, each its own content (a counter leads every one).
    for (long s = 0; written < files; ++s, ++written) {
        data.resize(8 + r.Below(1024 - 8 + 1));
        Fill(data, 0xABCDEFull + static_cast<std::uint64_t>(s));
        for (std::size_t k = 0; k < 8; ++k)
            data[k] = static_cast<char>(static_cast<std::uint64_t>(s) >> (8 * k));
        WriteFile(folderOf(static_cast<std::uint64_t>(s)) + "s" + std::to_string(s) + ".txt", data);
        bytes += data.size();
    }
    std::printf("%ld files, %.2f GB in %s\n", written, static_cast<double>(bytes) / 1e9, root.c_str());
    return 0;
}
