// SPDX-License-Identifier: GPL-3.0-or-later
// Drives: DriveTexts, DriveTypeOf and the mount table (TMountEntry): the drives a user can pick and their types. On
// Windows a drive is a letter and a colon
// ("C:"); on Linux every mounted file system a user thinks of as a disk is a drive, its text is the
// mount point ("/", "/home") and its type comes from the file-system type and block device.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// Drive types with the system's numbers.
constexpr std::uint32_t DRIVE_UNKNOWN = 0;
constexpr std::uint32_t DRIVE_NO_ROOT_DIR = 1;
constexpr std::uint32_t DRIVE_REMOVABLE = 2;
constexpr std::uint32_t DRIVE_FIXED = 3;
constexpr std::uint32_t DRIVE_REMOTE = 4;
constexpr std::uint32_t DRIVE_CDROM = 5;
constexpr std::uint32_t DRIVE_RAMDISK = 6;

/// Every drive text the system could offer, in order (Windows: "A:" to "Z:"; Linux: the mount
/// points of DriveMounts() on the process's own mount table).
std::vector<std::string> DriveTexts();

/// The type of the drive `drive` (a text from DriveTexts()); DRIVE_NO_ROOT_DIR when there is no
/// such drive.
std::uint32_t DriveTypeOf(const std::string &drive);

/// Linux rule, exposed for tests: the type of a file system from its type name (as /proc lists
/// it), whether its block device is removable, and whether it is an optical drive.
std::uint32_t DriveTypeFromFileSystem(const std::string &fsType, bool removableDevice, bool opticalDevice);

/// One line of the Linux mount table (/proc/self/mountinfo), octal escapes ("\040") undone.
struct TMountEntry
{
    std::string Device; ///< the file system's device, "major:minor"
    std::string Root; ///< the folder of that file system seen here: "/" for all of it, else a bind mount
    std::string Point; ///< where it is mounted
    std::string FsType; ///< "ext4", "fuse.sshfs"
    std::string Source; ///< what was mounted: "/dev/sda1", "/dev/loop3", "tmpfs"
    std::string SuperOptions; ///< the file system's own options ("rw,subvol=/home")
};

/// Linux rule, exposed for tests: the entries of a mount table in the text format of
/// /proc/self/mountinfo, in order. Lines that are no mount entry are skipped; never fails.
std::vector<TMountEntry> ParseMountInfo(const std::string &text);

/// Linux rule, exposed for tests: which mounts of `table` are drives, in mount order.
/// - A later mount on the same point hides the earlier ones there: only the last one counts, at the
///   place of the first.
/// - No drives: pseudo file systems (proc, sysfs, cgroup, ...); read-only images (squashfs and erofs,
///   snap packages and AppImages among them, and iso9660 or udf on a loop device, a mounted ISO
///   file); mount points that are no folder (`isFolder` says, a file bind-mounted over a file).
///   Network file systems stay; their type says remote.
/// - One file system tree mounted more than once (the same device and root: bind mounts, repeated
///   mounts) is one drive, the shortest mount point (the first of equal length). A bind mount of a
///   folder inside a tree that is a drive already (same device and, on btrfs, same subvolume, its
///   root below the other's) is no drive of its own: its files are that drive's. A btrfs subvolume
///   mounted by itself (/home beside / on one device) is a drive.
std::vector<TMountEntry> DriveMounts(
    const std::vector<TMountEntry> &table, const std::function<bool(const std::string &point)> &isFolder);

/// Linux builds only, exposed for tests: whether the block device of a mount is removable, read
/// from the system folder `sys` (normally "/sys"): the device's own "removable", else its disk's (a
/// partition's disk is its parent folder). File systems on a device of their own numbering (btrfs
/// reports a device "0:n") are found by the device their mount names (`source`, "/dev/sdb1").
bool RemovableBlockDevice(const std::string &sys, const std::string &device, const std::string &source);
