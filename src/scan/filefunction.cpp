// SPDX-License-Identifier: GPL-3.0-or-later
#include "filefunction.h"

#include "platform/forms/Application.h"
#include "platform/os/Drives.h"
#include "platform/os/FileEnum.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

std::string NormalizePath(std::string_view s)
{
    return CleanPath(s);
}

std::string ExtractPath(const std::string &fileName)
{
    return ExtractFolder(fileName);
}

void GetDrivesIfType(std::vector<std::string> *list, std::uint16_t driveType, bool nonEmptyOnly)
{
    if (!list)
        throw std::runtime_error("No drivelist in filefunction.GetDrivesIfType");
    for (const std::string &drive : DriveTexts()) {
        if ((DriveTypeOf(drive) & 0xFFFF) != driveType)
            continue;
        if (nonEmptyOnly && !FolderHasEntries(drive, faAnyFile))
            continue;
        list->push_back(drive);
    }
}

namespace {

// "1234567.89" -> "1,234,567.89"
std::string WithThousands(const std::string &fixed)
{
    const size_t dot = fixed.find('.');
    const size_t intEnd = dot == std::string::npos ? fixed.size() : dot;
    const size_t intStart = (!fixed.empty() && fixed[0] == '-') ? 1 : 0;
    std::string out = fixed.substr(0, intStart);
    for (size_t i = intStart; i < intEnd; ++i) {
        if (i > intStart && (intEnd - i) % 3 == 0)
            out += ',';
        out += fixed[i];
    }
    return out + fixed.substr(intEnd);
}

} // namespace

std::string FormatFileSize(std::int64_t n)
{
    if (n < 1024)
        return std::to_string(n) + " Bytes";
    static const char *const units[] = {" KB", " MB", " GB", " TB", " PB", " EB"};
    double value = static_cast<double>(n);
    int unit = 0;
    value /= 1024.0;
    while (value >= 1024.0 && unit < 5) {
        value /= 1024.0;
        ++unit;
    }
    // Rounded to 7 significant digits first, as the legend always showed it.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.7g", value);
    value = std::strtod(buffer, nullptr);
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return WithThousands(buffer) + units[unit];
}

void Delay(std::uint32_t ms)
{
    if (ms == 0)
        return;
    auto &app = Application();
    const std::uint32_t start = TickCount();
    for (;;) {
        const std::uint32_t elapsed = TickCount() - start;
        if (elapsed >= ms || app.Terminated())
            return;
        // Waits for messages with a short bound rather than spinning; messages are handled at once.
        app.WaitForMessages(static_cast<int>(std::min<std::uint32_t>(ms - elapsed, 10)));
    }
}
