// SPDX-License-Identifier: GPL-3.0-or-later
#include "DiskSpace.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <sys/statvfs.h>

bool VolumeSpace(const std::string &path, TVolumeSpace &space)
{
    struct statvfs vfs
    {
    };
    if (path.empty() || statvfs(path.c_str(), &vfs) != 0)
        return false;
    // f_blocks, f_bfree and f_bavail are counted in units of f_frsize, not f_bsize.
    const auto unit = static_cast<std::int64_t>(vfs.f_frsize);
    space.Total = static_cast<std::int64_t>(vfs.f_blocks) * unit;
    // f_bavail leaves out blocks reserved for the superuser, so Free can be less than Total minus
    // InUse.
    space.Free = static_cast<std::int64_t>(vfs.f_bavail) * unit;
    // The min keeps the unsigned subtraction from wrapping if f_bfree ever exceeds f_blocks.
    space.InUse = static_cast<std::int64_t>(vfs.f_blocks - std::min(vfs.f_bfree, vfs.f_blocks)) * unit;
    return true;
}

bool IsVolumeRoot(const std::string &path)
{
    // A mount point lies on another device than its parent folder, or is its own parent (the root).
    struct stat here
    {
    }, up {};
    if (path.empty() || ::stat(path.c_str(), &here) != 0 || ::stat((path + "/..").c_str(), &up) != 0)
        return false;
    // "/" is its own parent (same device and inode), so it counts as a root too.
    return here.st_dev != up.st_dev || here.st_ino == up.st_ino;
}

std::string VolumeName(const std::string &path)
{
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path, ec).lexically_normal();
    struct stat st
    {
    };
    // This climbs to the nearest ancestor that exists, leaving its stat in `st`; "/" has no
    // relative path, so the loop ends there.
    while (::stat(p.c_str(), &st) != 0 && p.has_relative_path())
        p = p.parent_path();
    // The mount point is the last ancestor on the same device.
    while (p.has_relative_path()) {
        std::filesystem::path parent = p.parent_path();
        struct stat up
        {
        };
        // A parent on another device makes `p` the mount point.
        if (::stat(parent.c_str(), &up) != 0 || up.st_dev != st.st_dev)
            break;
        p = parent;
    }
    std::string text = p.string();
    // "/home/" becomes "/home", but "/" itself stays.
    if (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

bool SameFileObject(const std::string &a, const std::string &b)
{
    std::error_code ec;
    // With the error_code overload, a missing path gives false instead of throwing.
    return std::filesystem::equivalent(a, b, ec);
}
