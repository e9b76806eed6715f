// SPDX-License-Identifier: GPL-3.0-or-later
// Drives: the drive letters and types of Windows itself; on Linux, which mounts of real machines'
// mount tables are drives, removable devices from a system folder, and a squashfs image really
// loop-mounted on this machine.
#include <gtest/gtest.h>

#include "platform/os/Drives.h"
#include "platform/os/FileEnum.h"

#include <string>
#include <vector>

#ifdef _WIN32

#include <windows.h>

// DriveTexts is expected to list every letter from A: to Z: whether or not anything is behind it;
// the check then looks at the system drive and at one letter that is not in use.
TEST(Drives, WindowsLettersAndTypes)
{
    std::vector<std::string> drives = DriveTexts();
    ASSERT_EQ(drives.size(), 26u);
    EXPECT_EQ(drives.front(), "A:");
    EXPECT_EQ(drives.back(), "Z:");
    // One byte more than the length passed below, and zero-filled, so the text stays terminated.
    char windows[MAX_PATH + 1] = {};
    // The returned length must exceed 2 so that the first two characters, a letter and a colon,
    // form a drive text.
    ASSERT_GT(GetWindowsDirectoryA(windows, MAX_PATH), 2u);
    const std::string system(windows, 2); // the drive Windows lives on is fixed and holds files
    EXPECT_EQ(DriveTypeOf(system), DRIVE_FIXED);
    EXPECT_TRUE(FolderHasEntries(system));
    // A letter with nothing behind it.
    const DWORD used = GetLogicalDrives();
    for (const std::string &drive : drives) {
        // drive[0] - 'A' gives the bit index, e.g. "D:" tests bit 3; only the first unused letter
        // is checked, and if all 26 are in use nothing here is checked.
        if (!(used & (1u << (drive[0] - 'A')))) {
            EXPECT_EQ(DriveTypeOf(drive), DRIVE_NO_ROOT_DIR) << drive;
            EXPECT_FALSE(FolderHasEntries(drive)) << drive;
            break;
        }
    }
}

#else

// The test keeps its name on other platforms so the suite lists it as skipped instead of dropping
// it.
TEST(Drives, WindowsLettersAndTypes)
{
    GTEST_SKIP() << "drive letters exist on Windows only";
}

#include "TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <unistd.h>

namespace {

// Mount tables as these machines show them in /proc/self/mountinfo, cut to the lines that matter.
const char *const UbuntuWithSnaps = R"(25 30 0:23 / /sys rw,nosuid,nodev,noexec,relatime shared:7 - sysfs sysfs rw
26 30 0:24 / /proc rw,nosuid,nodev,noexec,relatime shared:14 - proc proc rw
27 30 0:5 / /dev rw,nosuid,relatime shared:2 - devtmpfs udev rw,size=8024512k,nr_inodes=2006128,mode=755,inode64
28 27 0:25 / /dev/pts rw,nosuid,noexec,relatime shared:3 - devpts devpts rw,gid=5,mode=620,ptmxmode=000
29 30 0:26 / /run rw,nosuid,nodev,noexec,relatime shared:5 - tmpfs tmpfs rw,size=1611392k,mode=755,inode64
30 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw,errors=remount-ro
31 25 0:6 / /sys/kernel/security rw,nosuid,nodev,noexec,relatime shared:8 - securityfs securityfs rw
32 27 0:27 / /dev/shm rw,nosuid,nodev shared:4 - tmpfs tmpfs rw,inode64
34 25 0:29 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:9 - cgroup2 cgroup2 rw,nsdelegate,memory_recursiveprot
38 26 0:33 / /proc/sys/fs/binfmt_misc rw,relatime shared:13 - autofs systemd-1 rw,fd=29,pgrp=1,timeout=0,minproto=5,maxproto=5,direct,pipe_ino=17454
43 25 0:35 / /sys/fs/fuse/connections rw,nosuid,nodev,noexec,relatime shared:19 - fusectl fusectl rw
64 30 7:0 / /snap/bare/5 ro,nodev,relatime shared:33 - squashfs /dev/loop0 ro,errors=continue
67 30 7:1 / /snap/core22/1380 ro,nodev,relatime shared:35 - squashfs /dev/loop1 ro,errors=continue
70 30 7:2 / /snap/firefox/4173 ro,nodev,relatime shared:37 - squashfs /dev/loop2 ro,errors=continue
73 30 7:3 / /snap/gnome-42-2204/176 ro,nodev,relatime shared:39 - squashfs /dev/loop3 ro,errors=continue
79 30 7:5 / /snap/snapd/21465 ro,nodev,relatime shared:43 - squashfs /dev/loop5 ro,errors=continue
85 30 259:1 / /boot/efi rw,relatime shared:47 - vfat /dev/nvme0n1p1 rw,fmask=0077,dmask=0077,codepage=437,iocharset=iso8859-1,shortname=mixed,errors=remount-ro
544 29 0:48 / /run/user/1000 rw,nosuid,nodev,relatime shared:296 - tmpfs tmpfs rw,size=1611388k,nr_inodes=402847,mode=700,uid=1000,gid=1000,inode64
557 544 0:49 / /run/user/1000/gvfs rw,nosuid,nodev,relatime shared:303 - fuse.gvfsd-fuse gvfsd-fuse rw,user_id=1000,group_id=1000
570 544 0:50 / /run/user/1000/doc rw,nosuid,nodev,relatime shared:314 - fuse.portal portal rw,user_id=1000,group_id=1000
1041 30 259:2 /usr/share/hunspell /var/snap/firefox/common/host-hunspell ro,noexec,noatime shared:1 - ext4 /dev/nvme0n1p2 rw,errors=remount-ro
1102 29 0:4 mnt:[4026532583] /run/snapd/ns/snap-store.mnt rw - nsfs nsfs rw
1130 544 8:17 / /media/anna/USB\040STICK rw,nosuid,nodev,relatime shared:560 - vfat /dev/sdb1 rw,uid=1000,gid=1000,fmask=0022,dmask=0022,codepage=437,iocharset=iso8859-1,shortname=mixed,showexec,utf8,flush,errors=remount-ro
1187 544 0:55 / /tmp/.mount_ObsidiXa1b2c ro,nosuid,nodev,relatime shared:602 - fuse.Obsidian-1.5.3.AppImage Obsidian-1.5.3.AppImage ro,user_id=1000,group_id=1000
)";

// One device holds several subvolumes and a bind of a folder inside one of them, next to a mount
// of the top level.
const char *const FedoraWithBtrfs
    = R"(60 1 0:30 /root / rw,relatime shared:1 - btrfs /dev/vda3 rw,seclabel,compress=zstd:1,discard=async,space_cache=v2,subvolid=257,subvol=/root
61 60 0:5 / /dev rw,nosuid shared:2 - devtmpfs devtmpfs rw,seclabel,size=4096k,nr_inodes=1048576,mode=755,inode64
62 60 0:21 / /sys rw,nosuid,nodev,noexec,relatime shared:6 - sysfs sysfs rw,seclabel
63 60 0:22 / /proc rw,nosuid,nodev,noexec,relatime shared:11 - proc proc rw
64 62 0:20 / /sys/fs/selinux rw,nosuid,noexec,relatime shared:7 - selinuxfs selinuxfs rw
66 60 0:35 / /tmp rw,nosuid,nodev shared:40 - tmpfs tmpfs rw,seclabel,size=4015128k,nr_inodes=1048576,inode64
77 60 0:30 /home /home rw,relatime shared:45 - btrfs /dev/vda3 rw,seclabel,compress=zstd:1,discard=async,space_cache=v2,subvolid=256,subvol=/home
79 60 252:2 / /boot rw,relatime shared:47 - ext4 /dev/vda2 rw,seclabel
81 79 252:1 / /boot/efi rw,relatime shared:49 - vfat /dev/vda1 rw,fmask=0077,dmask=0077,codepage=437,iocharset=ascii,shortname=winnt,errors=remount-ro
200 60 0:30 /root/var/lib/containers/storage/overlay /var/lib/containers/storage/overlay rw,relatime - btrfs /dev/vda3 rw,seclabel,compress=zstd:1,discard=async,space_cache=v2,subvolid=257,subvol=/root
300 60 0:30 / /mnt/pool rw,relatime shared:120 - btrfs /dev/vda3 rw,seclabel,compress=zstd:1,discard=async,space_cache=v2,subvolid=5,subvol=/
)";

// Overlay root, files bind-mounted over single paths, two binds of folders from one host device,
// and small masks over parts of /proc.
const char *const DockerContainer
    = R"(540 470 0:52 / / rw,relatime master:212 - overlay overlay rw,lowerdir=/var/lib/docker/overlay2/l/6QKX:/var/lib/docker/overlay2/l/QJ3M,upperdir=/var/lib/docker/overlay2/0a1b/diff,workdir=/var/lib/docker/overlay2/0a1b/work,nouserxattr
541 540 0:55 / /proc rw,nosuid,nodev,noexec,relatime - proc proc rw
542 540 0:56 / /dev rw,nosuid - tmpfs tmpfs rw,size=65536k,mode=755,inode64
543 542 0:57 / /dev/pts rw,nosuid,noexec,relatime - devpts devpts rw,gid=5,mode=620,ptmxmode=666
544 540 0:58 / /sys ro,nosuid,nodev,noexec,relatime - sysfs sysfs ro
545 544 0:30 / /sys/fs/cgroup ro,nosuid,nodev,noexec,relatime - cgroup2 cgroup rw,nsdelegate,memory_recursiveprot
546 542 0:54 / /dev/mqueue rw,nosuid,nodev,noexec,relatime - mqueue mqueue rw
547 542 0:59 / /dev/shm rw,nosuid,nodev,noexec,relatime - tmpfs shm rw,size=65536k,inode64
548 540 259:2 /var/lib/docker/containers/0a1b/resolv.conf /etc/resolv.conf rw,relatime - ext4 /dev/nvme0n1p2 rw
549 540 259:2 /var/lib/docker/containers/0a1b/hostname /etc/hostname rw,relatime - ext4 /dev/nvme0n1p2 rw
550 540 259:2 /var/lib/docker/containers/0a1b/hosts /etc/hosts rw,relatime - ext4 /dev/nvme0n1p2 rw
551 540 259:2 /home/anna/projects /work rw,relatime - ext4 /dev/nvme0n1p2 rw
552 540 259:2 /home/anna/projects/data /data rw,relatime - ext4 /dev/nvme0n1p2 rw
471 541 0:55 /bus /proc/bus ro,nosuid,nodev,noexec,relatime - proc proc rw
475 541 0:60 / /proc/acpi ro,relatime - tmpfs tmpfs ro,inode64
476 541 0:56 /null /proc/kcore rw,nosuid - tmpfs tmpfs rw,size=65536k,mode=755,inode64
)";

// Mounts over the 9p protocol, an overlay, tmpfs folders and a second mount of the root device
// below /mnt/wslg.
const char *const Wsl = R"(63 68 8:48 / / rw,relatime - ext4 /dev/sdd rw,discard,errors=remount-ro,data=ordered
65 63 0:6 / /dev rw,nosuid,relatime - devtmpfs none rw,size=8116636k,nr_inodes=2029159,mode=755
66 63 0:21 / /sys rw,nosuid,nodev,noexec,noatime - sysfs sysfs rw
67 63 0:22 / /proc rw,nosuid,nodev,noexec,noatime - proc proc rw
69 63 0:24 / /run rw,nosuid,nodev,noatime - tmpfs none rw,mode=755
84 63 0:29 / /usr/lib/wsl/drivers ro,nosuid,nodev,noatime - 9p drivers ro,dirsync,aname=drivers;fmask=222;dmask=222,mmap,access=client,msize=65536,trans=fd,rfd=7,wfd=7
86 63 0:30 / /usr/lib/wsl/lib rw,relatime - overlay none rw,lowerdir=/gpu_lib_packaged:/gpu_lib_inbox,upperdir=/gpu_lib/rw/upper,workdir=/gpu_lib/rw/work
88 63 0:31 / /mnt/wsl rw,relatime shared:1 - tmpfs none rw
90 63 0:32 / /mnt/wslg rw,relatime - tmpfs none rw
91 90 8:48 / /mnt/wslg/distro ro,relatime shared:2 - ext4 /dev/sdd rw,discard,errors=remount-ro,data=ordered
93 63 0:32 /.X11-unix /tmp/.X11-unix ro,relatime - tmpfs none rw
95 63 0:34 / /mnt/c rw,noatime - 9p C:\134 rw,dirsync,aname=drvfs;path=C:\;uid=1000;gid=1000;symlinkroot=/mnt/,mmap,access=client,msize=65536,trans=fd,rfd=5,wfd=5
)";

// A desktop with a data disk, mounted twice and bind-mounted, a network share, a disc and an ISO
// file, and a folder over which an image was mounted later.
const char *const BindMounts = R"(22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw,errors=remount-ro
23 22 0:22 / /proc rw,nosuid,nodev,noexec,relatime shared:12 - proc proc rw
30 22 8:1 / /boot/efi rw,relatime shared:29 - vfat /dev/sda1 rw,fmask=0077,dmask=0077
31 22 8:17 / /srv/data rw,relatime shared:20 - ext4 /dev/sdb1 rw
32 22 8:17 / /data rw,relatime shared:20 - ext4 /dev/sdb1 rw
33 22 8:17 /photos /home/anna/Photos rw,relatime shared:20 - ext4 /dev/sdb1 rw
34 22 8:17 / /mnt/disk rw,relatime shared:20 - ext4 /dev/sdb1 rw
35 22 0:40 / /mnt/nas rw,relatime shared:60 - nfs4 nas:/export rw,vers=4.2,rsize=1048576,wsize=1048576,hard,proto=tcp,sec=sys
37 22 11:0 / /media/cdrom0 ro,nosuid,nodev,relatime shared:70 - iso9660 /dev/sr0 ro,nojoliet,check=s,map=n,blocksize=2048
38 22 7:7 / /mnt/iso ro,relatime shared:71 - iso9660 /dev/loop7 ro,nojoliet,check=s,map=n,blocksize=2048
39 22 7:9 / /mnt/dvd ro,relatime shared:72 - udf /dev/loop9 ro,utf8
40 22 8:18 / /mnt/x rw,relatime shared:80 - ext4 /dev/sdb2 rw
41 40 7:8 / /mnt/x ro,relatime shared:81 - squashfs /dev/loop8 ro,errors=continue
42 22 0:41 / /tmp rw,nosuid,nodev shared:90 - tmpfs tmpfs rw
)";

// Keeps the entries' order, so the expected lists below are compared in mount-table order too.
std::vector<std::string> Points(const std::vector<TMountEntry> &mounts)
{
    std::vector<std::string> points;
    for (const auto &m : mounts)
        points.push_back(m.Point);
    return points;
}

} // namespace

TEST(Drives, MountTablesOfRealMachines)
{
    // The mount points in the fixtures that are files, not folders.
    const std::set<std::string> files
        = { "/etc/resolv.conf", "/etc/hostname", "/etc/hosts", "/proc/kcore", "/run/snapd/ns/snap-store.mnt" };
    // DriveMounts is given this predicate rather than looking at the disk, so the fixtures' paths
    // need not exist here; only the paths in files count as non-folders.
    auto isFolder = [&](const std::string &point) { return files.count(point) == 0; };
    struct TCase
    {
        const char *Machine;
        const char *Table;
        std::vector<std::string> Drives;
    };
    // Each expected list is in the order its lines appear in the fixture: e.g. /run precedes /
    // because its line comes first.
    const TCase table[] = {
        // Snap images, an AppImage and the snaps' bind mount of a system folder are no drives.
        { "Ubuntu with snaps", UbuntuWithSnaps,
            { "/run", "/", "/dev/shm", "/boot/efi", "/run/user/1000", "/media/anna/USB STICK" } },
        // Subvolumes on one device are drives of their own, also beside the mounted top level.
        { "Fedora with btrfs", FedoraWithBtrfs, { "/", "/tmp", "/home", "/boot", "/boot/efi", "/mnt/pool" } },
        { "container", DockerContainer, { "/", "/dev", "/dev/shm", "/work", "/proc/acpi" } },
        // /mnt/wslg/distro shows the root file system again; the Windows drive is a network one.
        { "WSL", Wsl, { "/", "/run", "/usr/lib/wsl/drivers", "/usr/lib/wsl/lib", "/mnt/wsl", "/mnt/wslg", "/mnt/c" } },
        { "bind mounts", BindMounts, { "/", "/boot/efi", "/data", "/mnt/nas", "/media/cdrom0", "/tmp" } },
    };
    // Parsing and filtering run together, so a wrong parse also shows up as a wrong drive list.
    for (const auto &c : table)
        EXPECT_EQ(Points(DriveMounts(ParseMountInfo(c.Table), isFolder)), c.Drives) << c.Machine;

    // The fixture has 24 lines and each one parses; index 22 is the vfat stick line.
    const std::vector<TMountEntry> ubuntu = ParseMountInfo(UbuntuWithSnaps);
    ASSERT_EQ(ubuntu.size(), 24u);
    const TMountEntry &stick = ubuntu[22];
    EXPECT_EQ(stick.Device, "8:17");
    EXPECT_EQ(stick.Root, "/");
    // The mount point comes back with the table's \040 escape turned into a space.
    EXPECT_EQ(stick.Point, "/media/anna/USB STICK");
    EXPECT_EQ(stick.FsType, "vfat");
    EXPECT_EQ(stick.Source, "/dev/sdb1");
    // Lines that do not parse, empty lines and a line without the " - " field separator all yield
    // no entry rather than an error.
    EXPECT_TRUE(ParseMountInfo("garbage\n\n1 2 3:4 / /x rw no separator\n").empty());
}

// RemovableBlockDevice takes the system folder's root, a device number and a mount source; the
// removable flag is written only in the disk's folder, so a partition has to be traced to the disk
// that contains it.
TEST(Drives, RemovableFromTheDisk)
{
    // A system folder as the kernel lays it out: devices under devices/, links to them by number
    // (dev/block) and by name (class/block); a partition's folder lies in its disk's.
    TTempDir sys;
    namespace fs = std::filesystem;
    // Each partition folder (sdb1, sda2) is made inside its disk's folder, as the comment above
    // describes.
    const std::string usb = "devices/pci0000:00/usb1/1-1/host6/block/sdb", sata = "devices/pci0000:00/ata1/block/sda";
    fs::create_directories(sys / (usb + "/sdb1"));
    fs::create_directories(sys / (sata + "/sda2"));
    std::ofstream(sys / (usb + "/removable")) << "1\n";
    std::ofstream(sys / (sata + "/removable")) << "0\n";
    fs::create_directories(sys / "dev/block");
    fs::create_directories(sys / "class/block");
    // The links are relative, climbing two levels from dev/block or class/block back to the root
    // of the temporary folder, so the layout works wherever that folder is.
    fs::create_symlink("../../" + usb + "/sdb1", sys / "dev/block/8:17");
    // Number 8:16 leads to the whole disk rather than a partition, covering a device that is its
    // own disk.
    fs::create_symlink("../../" + usb, sys / "dev/block/8:16");
    fs::create_symlink("../../" + sata + "/sda2", sys / "dev/block/8:2");
    // Only sdb1 gets a link by name, so a source naming another device finds nothing there.
    fs::create_symlink("../../" + usb + "/sdb1", sys / "class/block/sdb1");
    struct TCase
    {
        const char *Device, *Source;
        bool Removable;
    };
    // The last three numbers have no dev/block link; the expected results then follow the source:
    // a source naming sdb1, which has a link by name, counts as removable, while a mapper path and
    // the non-path tmpfs do not.
    const TCase table[] = {
        { "8:17", "/dev/sdb1", true },
        { "8:16", "/dev/sdb", true },
        { "8:2", "/dev/sda2", false },
        { "0:45", "/dev/sdb1", true }, // btrfs on the stick: the device is btrfs's own number
        { "0:46", "/dev/mapper/x", false },
        { "0:47", "tmpfs", false },
    };
    for (const auto &c : table)
        EXPECT_EQ(RemovableBlockDevice(sys.Path(), c.Device, c.Source), c.Removable) << c.Device << " " << c.Source;
}

namespace {

/// A squashfs image loop-mounted read-only at a folder, unmounted again when the object goes.
class TLoopMount
{
public:
    // The image and point are placed in single quotes for the shell, and stderr is discarded;
    // FMounted records only whether the command's status was 0.
    TLoopMount(const std::string &image, const std::string &point)
        : FPoint(point)
    {
        const std::string command = "mount -t squashfs -o loop,ro '" + image + "' '" + point + "' 2>/dev/null";
        FMounted = std::system(command.c_str()) == 0;
    }
    // Nothing is unmounted unless the constructor's mount succeeded; if a plain umount fails, the
    // lazy umount -l detaches the point instead.
    ~TLoopMount()
    {
        if (!FMounted)
            return;
        const std::string command = "umount '" + FPoint + "' 2>/dev/null || umount -l '" + FPoint + "'";
        // The command's status is read and dropped; a destructor has nowhere to report it.
        if (std::system(command.c_str()) != 0) { }
    }
    // Copying is deleted so that only one object ever unmounts a given point.
    TLoopMount(const TLoopMount &) = delete;
    TLoopMount &operator=(const TLoopMount &) = delete;
    bool Mounted() const { return FMounted; }

private:
    std::string FPoint;
    bool FMounted = false;
};

} // namespace

// The image is built from a small folder, mounted for real, and DriveTexts and DriveTypeOf are
// then checked against the live mount table.
TEST(Drives, LoopMountedSquashfsImageIsNoDrive)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting an image needs root";
    // "command -v" returns non-zero when the tool is not on the path.
    if (std::system("command -v mksquashfs >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "mksquashfs is missing (scripts/deps.sh test)";
    TTempDir dir;
    std::filesystem::create_directories(dir / "content/inside");
    std::ofstream(dir / "content/inside/file.txt") << "in the image\n";
    std::filesystem::create_directories(dir / "mnt");
    // -noappend makes mksquashfs write a fresh image rather than add to an existing file.
    const std::string make
        = "mksquashfs '" + dir / "content" + "' '" + dir / "image.sqfs" + "' -quiet -noappend >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    const std::string point = dir / "mnt";
    TLoopMount mount(dir / "image.sqfs", point);
    // A refused mount skips instead of failing, since some kernels or containers refuse loop
    // devices even to root.
    if (!mount.Mounted())
        GTEST_SKIP() << "the kernel refused the loop mount here";
    // Reading the file through the mount point shows the image really is mounted before its
    // absence from the drive list is judged.
    ASSERT_TRUE(std::filesystem::exists(point + "/inside/file.txt"));

    const std::vector<std::string> drives = DriveTexts();
    // The mount point must be missing from the list while "/" is present, so an empty list cannot
    // pass.
    EXPECT_EQ(std::find(drives.begin(), drives.end(), point), drives.end());
    EXPECT_NE(std::find(drives.begin(), drives.end(), "/"), drives.end());
    // The point also gets the same "no root" type that an unused Windows letter gets.
    EXPECT_EQ(DriveTypeOf(point), DRIVE_NO_ROOT_DIR);
}

#endif

#include "TempDir.h"
#include "platform/os/DiskSpace.h"

#include <filesystem>

// A whole volume is what the share line compares the size on disk against; a folder inside is not.
TEST(DiskSpace, VolumeRootAndSpaceInUse)
{
    // The inner folder lies on the same volume as the temporary folder but is not its root.
    TTempDir dir;
    std::filesystem::create_directories(dir.Path() + "/inner");
#ifdef _WIN32
    // On Windows the first two characters, a letter and a colon, name the volume.
    const std::string root = dir.Path().substr(0, 2);
#else
    // Elsewhere VolumeName supplies the root of the volume holding the folder.
    const std::string root = VolumeName(dir.Path());
#endif
    EXPECT_TRUE(IsVolumeRoot(root)) << root;
    EXPECT_FALSE(IsVolumeRoot(dir.Path() + "/inner"));
    // A path that does not exist is not a root either.
    EXPECT_FALSE(IsVolumeRoot(dir.Path() + "/no-such-folder"));
    TVolumeSpace space;
    // VolumeSpace fills the struct and reports success; the checks only bound the numbers, since
    // other programs may change them meanwhile.
    ASSERT_TRUE(VolumeSpace(dir.Path(), space));
    EXPECT_GE(space.InUse, 0);
    EXPECT_LE(space.InUse + space.Free, space.Total);
}
