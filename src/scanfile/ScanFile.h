// SPDX-License-Identifier: GPL-3.0-or-later
// ScanFile: TScanInfo and EScanFile, what a saved scan says about itself and the error a bad one raises; shared by
// the saved scans' reader (ScanFileReader) and writer (ScanFileWriter).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

/// A saved scan's metadata and what its reader learnt of it. Strings are bytes as the file has them.
struct TScanInfo
{
    std::string ProgName; ///< the program that wrote it ("vorlant", or another tool's name), or ""
    std::string ProgVersion; ///< its version, or ""
    std::string Host; ///< the host name of the machine scanned, or "" when the file does not say
    std::int64_t Timestamp = 0; ///< when it was scanned, seconds since 1970 UTC; valid with HasTimestamp
    bool HasTimestamp = false;
    std::string Root; ///< the scanned root as the file names it
    int MinorVersion = 0;
    /// False when no file in it has a last-write time (the rankings by date cannot be made, and
    /// outputs leave the time out instead of showing 1970).
    bool HasDates = true;
    /// False when no file in it has a size on disk (ranking by it is refused).
    bool HasDiskSizes = true;
};

/// EScanFile: a saved scan that cannot be read. The message says what is wrong and where: "byte
/// 1234 (line 5): ..." (the byte offset counts from 0).
class EScanFile : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
