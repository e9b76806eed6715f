// SPDX-License-Identifier: GPL-3.0-or-later
#include "Drives.h"

#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

std::vector<TMountEntry> ReadMounts()
{
    std::ifstream in("/proc/self/mountinfo");
    // A file that cannot be opened reads as empty text, which gives no drives at all.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return DriveMounts(ParseMountInfo(text), [](const std::string &point) {
        struct stat st = {};
        // stat follows links, so a point whose target is a folder counts. A point that cannot be
        // inspected does not.
        return stat(point.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    });
}

std::string ReadFirstLine(const std::string &path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

bool OpticalDevice(const std::string &device)
{
    return device.rfind("11:", 0) == 0; // SCSI CD-ROM major number
}

} // namespace

bool RemovableBlockDevice(const std::string &sys, const std::string &device, const std::string &source)
{
    // A partition's own folder has no "removable"; its disk (the parent folder) has.
    auto removable = [](const std::string &folder) {
        std::string value = ReadFirstLine(folder + "/removable");
        if (value.empty())
            value = ReadFirstLine(folder + "/../removable");
        return value;
    };
    std::string value = removable(sys + "/dev/block/" + device);
    if (value.empty() && source.rfind("/dev/", 0) == 0)
        value = removable(sys + "/class/block/" + source.substr(source.find_last_of('/') + 1));
    // A missing file, or any text but "1", counts as not removable.
    return value == "1";
}

std::vector<std::string> DriveTexts()
{
    std::vector<std::string> texts;
    for (const auto &m : ReadMounts())
        texts.push_back(m.Point);
    return texts;
}

std::uint32_t DriveTypeOf(const std::string &drive)
{
    // The mount table is read again on each call, and the first entry with that point decides.
    for (const auto &m : ReadMounts())
        if (m.Point == drive)
            return DriveTypeFromFileSystem(
                m.FsType, RemovableBlockDevice("/sys", m.Device, m.Source), OpticalDevice(m.Device));
    return DRIVE_NO_ROOT_DIR;
}
