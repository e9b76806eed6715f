// SPDX-License-Identifier: GPL-3.0-or-later
// filefunction: free helpers for paths, drives, sizes and waiting, used across the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/Paths.h"

struct TNumberFormat;

/// The native folder separator: "\" on Windows, "/" elsewhere (PathSeparator of platform/os/Paths.h).
constexpr char PathDelim = PathSeparator;

/// The clean-up of this platform's paths, CleanPath of platform/os/Paths.h: "C:\" becomes "C:" on
/// Windows, "/home//user/" "/home/user" elsewhere. Applied to every folder the scan walks and every
/// bar label. Thread-safe.
std::string NormalizePath(std::string_view s);

/// The part of `fileName` up to and including its last separator (Windows: "\", "/" or ":"); empty
/// when it has none (ExtractFolder of platform/os/Paths.h).
std::string ExtractPath(const std::string &fileName);

/// Appends to `list` (not cleared first) every drive text whose type equals `driveType` (the
/// numbers of platform/Drives.h: 2 removable, 3 fixed, 4 remote, 5 CD-ROM, 6 RAM disk), in drive
/// order; with `nonEmptyOnly` only drives whose root lists at least one entry. Raises
/// std::runtime_error("No drivelist in filefunction.GetDrivesIfType") when `list` is nullptr.
void GetDrivesIfType(std::vector<std::string> *list, std::uint16_t driveType, bool nonEmptyOnly);

/// A byte count with its unit: below 1024 "<n> Bytes" (no separators); then "KB", "MB", "GB",
/// "TB", "PB", "EB" with exactly two decimals (after rounding to 7 significant digits) in the
/// user's number format (UserNumberFormat of platform/os/DisplayText.h): 1536 gives "1.50 KB" and
/// 1048575 "1,024.00 KB" in English, "1,50 KB" and "1.024,00 KB" in German. The unit names are the
/// same in every language.
std::string FormatFileSize(std::int64_t n);
/// The same in `format`, for a caller that makes many sizes and asks for the user's format once.
std::string FormatFileSize(std::int64_t n, const TNumberFormat &format);

/// GUI thread: waits `ms` milliseconds while the application keeps processing messages (workers'
/// synchronous calls included); returns early when the application terminates. Delay(0) returns
/// at once without processing anything.
void Delay(std::uint32_t ms);
