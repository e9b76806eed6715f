// SPDX-License-Identifier: GPL-3.0-or-later
// DiskSpace: FreeDiskSpace and VolumeSpace (TVolumeSpace): the free space of the volume holding a path, and how to name
// that volume to the user (a drive letter on Windows, the mount point on Linux).
#pragma once

#include <cstdint>
#include <string>

/// The size of a volume and the part of it still free for the caller, in bytes.
struct TVolumeSpace
{
    std::int64_t Total = 0;
    std::int64_t Free = 0; ///< what the caller may still write
    std::int64_t InUse = 0; ///< what the volume's files and structures occupy (Total less all free space)
};

/// Sets `space` to the size and free space of the volume holding `path` (an existing file or
/// folder). False, leaving `space` alone, when the system cannot tell (for example a path without
/// a drive).
bool VolumeSpace(const std::string &path, TVolumeSpace &space);

/// Whether `path` (an existing folder) is the root of its volume: a mount point on Linux ("/",
/// "/home"), a drive's root on Windows ("C:", "C:\\"). False when the system cannot tell.
bool IsVolumeRoot(const std::string &path);

/// Sets `bytes` to the space available to the caller on the volume holding `path` (VolumeSpace's
/// Free). False when the system cannot tell.
inline bool FreeDiskSpace(const std::string &path, std::int64_t &bytes)
{
    TVolumeSpace space;
    if (!VolumeSpace(path, space))
        return false;
    bytes = space.Free;
    return true;
}

/// The volume holding `path` as the user knows it: "E" for e:\work on Windows (the first
/// character, upper-cased), the mount point ("/", "/home") on Linux. The path need not exist in
/// full: its nearest existing ancestor counts.
std::string VolumeName(const std::string &path);

/// Whether two existing paths name the same file or folder (one object of the file system, however
/// each path spells it). False when either cannot be found.
bool SameFileObject(const std::string &a, const std::string &b);
