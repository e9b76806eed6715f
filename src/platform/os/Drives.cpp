// SPDX-License-Identifier: GPL-3.0-or-later
// Drives: the rules that need no system call.
#include "Drives.h"

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string_view>

namespace {

// Fields of the mount table escape space, tab, newline and backslash as octal "\ooo".
std::string Unescape(const std::string &s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A backslash is decoded only when three more characters follow it and all three are octal
        // digits. Anything shorter or non-octal is copied as it stands.
        if (s[i] == '\\' && i + 3 < s.size()) {
            auto oct = [](char c) { return c >= '0' && c <= '7'; };
            if (oct(s[i + 1]) && oct(s[i + 2]) && oct(s[i + 3])) {
                // The three octal digits give the byte: "\040" is 0*64 + 4*8 + 0 = 32, a space.
                out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
                i += 3;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

bool PseudoFileSystem(const std::string &type)
{
    static constexpr std::string_view pseudo[] = { "proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2",
        "securityfs", "debugfs", "tracefs", "pstore", "bpf", "mqueue", "hugetlbfs", "configfs", "fusectl",
        "binfmt_misc", "autofs", "efivarfs", "rpc_pipefs", "nsfs", "selinuxfs", "fuse.gvfsd-fuse", "fuse.portal" };
    // The type must equal a listed name exactly, so a FUSE type counts only when its full
    // "fuse.<helper>" name is listed.
    return std::find(std::begin(pseudo), std::end(pseudo), type) != std::end(pseudo);
}

bool LoopDevice(const TMountEntry &m)
{
    // These are prefix tests: a device "7:3" matches while "17:3" does not, and a source such as
    // "/dev/loop3" matches whatever the device.
    return m.Device.rfind("7:", 0) == 0 || m.Source.rfind("/dev/loop", 0) == 0;
}

// Read-only images: squashfs and erofs (snap packages, AppImages, live systems), also through FUSE,
// and a disc image file mounted from a loop device. A real disc in its drive stays a drive.
bool ImageFileSystem(const TMountEntry &m)
{
    static constexpr std::string_view images[]
        = { "squashfs", "erofs", "fuse.squashfuse", "fuse.squashfuse_ll", "fuse.snapfuse", "fuse.erofsfuse" };
    if (std::find(std::begin(images), std::end(images), m.FsType) != std::end(images))
        return true;
    const std::string_view appImage = ".AppImage"; // an AppImage mounts itself as "fuse.<name>.AppImage"
    // The size check keeps the suffix comparison from starting before the string's first
    // character. "fuse.x.AppImage" passes; a type shorter than the suffix fails at once.
    if (m.FsType.rfind("fuse.", 0) == 0 && m.FsType.size() >= appImage.size()
        && m.FsType.compare(m.FsType.size() - appImage.size(), appImage.size(), appImage) == 0)
        return true;
    return (m.FsType == "iso9660" || m.FsType == "udf") && LoopDevice(m);
}

// btrfs names the subvolume a mount shows among its own options; other file systems have none.
std::string Subvolume(const TMountEntry &m)
{
    std::istringstream options(m.SuperOptions);
    std::string option;
    // Options are split at each comma, and "rw,subvol=/home" yields "/home", the text after the
    // 7-character prefix. The first such option wins. With none, the result is an empty string, so
    // two mounts without subvolumes compare equal.
    while (std::getline(options, option, ','))
        if (option.rfind("subvol=", 0) == 0)
            return option.substr(7);
    return {};
}

bool Below(const std::string &root, const std::string &folder)
{
    if (root == "/")
        return folder.size() > 1 && folder[0] == '/';
    // The prefix must end at a separator: "/data/x" is below "/data", but "/database" and "/data"
    // itself are not.
    return folder.size() > root.size() && folder.compare(0, root.size(), root) == 0 && folder[root.size()] == '/';
}

// Whether drive `a` (at place `ai` in mount order) shows all that `b` shows, so that `b` goes.
bool Covers(const TMountEntry &a, size_t ai, const TMountEntry &b, size_t bi)
{
    if (ai == bi || a.Device != b.Device || Subvolume(a) != Subvolume(b))
        return false;
    if (a.Root == b.Root)
        return a.Point.size() < b.Point.size() || (a.Point.size() == b.Point.size() && ai < bi);
    // With different roots, only a strictly deeper root is covered, whatever the points. A bind
    // mount of "/srv/www" is covered by the mount of "/".
    return Below(a.Root, b.Root);
}

} // namespace

std::vector<TMountEntry> ParseMountInfo(const std::string &text)
{
    std::vector<TMountEntry> table;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // "36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw,errors=continue"
        std::istringstream fields(line);
        std::string id, parent, options, field;
        TMountEntry m;
        // These are the six fixed fields: mount id, parent id, device, root, mount point and
        // per-mount options. The ids and options are read only to be skipped.
        fields >> id >> parent >> m.Device >> m.Root >> m.Point >> options;
        bool separator = false;
        while (!separator && fields >> field)
            separator = field == "-";
        fields >> m.FsType >> m.Source >> m.SuperOptions;
        // A line without the separator, or too short to give a point and a type (such as an empty
        // line), is skipped.
        if (!separator || m.Point.empty() || m.FsType.empty())
            continue;
        m.Root = Unescape(m.Root);
        m.Point = Unescape(m.Point);
        m.Source = Unescape(m.Source);
        table.push_back(std::move(m));
    }
    return table;
}

std::vector<TMountEntry> DriveMounts(
    const std::vector<TMountEntry> &table, const std::function<bool(const std::string &point)> &isFolder)
{
    std::vector<TMountEntry> seen;
    for (const TMountEntry &m : table) {
        // Replacement happens before filtering, so a pseudo file system mounted over a drive's
        // point removes that point entirely.
        auto it = std::find_if(seen.begin(), seen.end(), [&](const TMountEntry &s) { return s.Point == m.Point; });
        if (it != seen.end())
            *it = m;
        else
            seen.push_back(m);
    }
    seen.erase(std::remove_if(seen.begin(), seen.end(),
                   [&](const TMountEntry &m) {
                       // The name tests run first. isFolder, which may touch the file system, runs
                       // only for entries that both let through.
                       return PseudoFileSystem(m.FsType) || ImageFileSystem(m) || !isFolder(m.Point);
                   }),
        seen.end());
    std::vector<TMountEntry> drives;
    for (size_t i = 0; i < seen.size(); ++i) {
        bool covered = false;
        for (size_t j = 0; j < seen.size() && !covered; ++j)
            covered = Covers(seen[j], j, seen[i], i);
        if (!covered)
            drives.push_back(seen[i]);
    }
    return drives;
}

std::uint32_t DriveTypeFromFileSystem(const std::string &fsType, bool removableDevice, bool opticalDevice)
{
    static constexpr std::string_view remote[] = { "nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "9p", "ceph",
        "glusterfs", "fuse.sshfs", "fuse.rclone", "davfs", "fuse.davfs2" };
    if (std::find(std::begin(remote), std::end(remote), fsType) != std::end(remote))
        return DRIVE_REMOTE;
    // This check comes before the RAM and removable checks. A disc file system on any device, or
    // any file system on an optical device, is a CD-ROM even when removable.
    if (fsType == "iso9660" || fsType == "udf" || opticalDevice)
        return DRIVE_CDROM;
    if (fsType == "tmpfs" || fsType == "ramfs")
        return DRIVE_RAMDISK;
    if (removableDevice)
        return DRIVE_REMOVABLE;
    return DRIVE_FIXED;
}
