// SPDX-License-Identifier: GPL-3.0-or-later
#include "filefunction.h"

#include "platform/forms/Application.h"
#include "platform/os/DisplayText.h"
#include "platform/os/Drives.h"
#include "platform/os/FileEnum.h"

#include <algorithm>
#include <charconv>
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
        // Only the low 16 bits of DriveTypeOf take part in the comparison, so the type is matched
        // on that word alone.
        if ((DriveTypeOf(drive) & 0xFFFF) != driveType)
            continue;
        // A drive whose root lists no entry of any attribute is skipped, which costs one listing
        // per drive of the wanted type.
        if (nonEmptyOnly && !FolderHasEntries(drive, faAnyFile))
            continue;
        list->push_back(drive);
    }
}

std::string FormatFileSize(std::int64_t n)
{
    return FormatFileSize(n, UserNumberFormat());
}

std::string FormatFileSize(std::int64_t n, const TNumberFormat &format)
{
    if (n < 1024)
        return std::to_string(n) + " Bytes";
    static const char *const units[] = { " KB", " MB", " GB", " TB", " PB", " EB" };
    double value = static_cast<double>(n);
    int unit = 0;
    value /= 1024.0;
    // The unit stops at index 5 ("EB"), so the loop ends even for the largest 64-bit sizes. For
    // 1536: 1536 / 1024 = 1.5, the loop does not run, and the result is "1.50 KB".
    while (value >= 1024.0 && unit < 5) {
        value /= 1024.0;
        ++unit;
    }
    // Rounded to 7 significant digits first, as the legend always showed it; locale-free, the
    // user's separators come in with FormatNumber.
    char buffer[64];
    // The value is printed with 7 significant digits and parsed back, so the two decimals come
    // from the rounded value. For 1048575, 1023.999... rounds to 1024, giving "1,024.00 KB" rather
    // than "1.00 MB".
    const auto rounded = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    std::from_chars(buffer, rounded.ptr, value);
    return FormatNumber(value, 2, format) + units[unit];
}

void Delay(std::uint32_t ms)
{
    if (ms == 0)
        return;
    auto &app = Application();
    const std::uint32_t start = TickCount();
    for (;;) {
        // The subtraction is unsigned, so the elapsed time stays right when TickCount wraps around
        // between the two reads.
        const std::uint32_t elapsed = TickCount() - start;
        if (elapsed >= ms || app.Terminated())
            return;
        // Waits for messages with a short bound rather than spinning; messages are handled at once.
        app.WaitForMessages(static_cast<int>(std::min<std::uint32_t>(ms - elapsed, 10)));
    }
}
