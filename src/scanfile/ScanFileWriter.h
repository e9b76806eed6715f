// SPDX-License-Identifier: GPL-3.0-or-later
// ScanFileWriter: TScanFileWriter, the walk observer that writes a saved scan in the common JSON export format
// (version 1.2, extended form) as the walk goes, through a byte sink, in pieces of bounded size.
#pragma once

#include "ScanFile.h"
#include "platform/os/AtomicFile.h"
#include "scan/diskthreadun_walk.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

/// TScanFileWriter: hand it to a walk as its observer (TWalkControl::Observer) and call Finish
/// after the walk. It writes `[1,2,{metadata},[{root},...]]`: the metadata object carries
/// "progname", "progver", "timestamp" and "hostname" (left out when empty); every folder is an
/// array headed by its object ("name", and "read_error":true when it could not be read in full);
/// every file an object with "name", "asize" (length), "dsize" (size on disk) and "mtime" (a time
/// before 1970 written as the 64-bit two's complement, as other writers of the format do), plus
/// "ino", "hlnkc":true and "nlink" for a file with several names (each of its names is written),
/// and "notreg":true for what is no regular file (links, devices, pipes); what the walk left out
/// is an object with "name" and "excluded" ("pattern" or "otherfs").
///
/// Names are written as their bytes: only '"', '\' and the control characters are escaped, so
/// bytes that are not UTF-8 stay as they are. Output goes to `sink` in pieces of about 256 KiB,
/// so memory does not grow with the tree. Exceptions from the sink pass through. One thread.
class TScanFileWriter : public TWalkObserver
{
public:
    /// `info`: the metadata to write (ProgName, ProgVersion, Host, Timestamp when HasTimestamp);
    /// when its HasDates or HasDiskSizes is false (a scan read from a file that had none), files
    /// are written without "mtime" or "dsize", so that the file says so in turn.
    TScanFileWriter(TByteSink sink, const TScanInfo &info);
    void EnterFolder(std::string_view name, const std::string &failure) override;
    void Entry(const TDirEntry &entry, TLeftOut leftOut) override;
    void LeaveFolder() override;
    /// Ends the file and hands the rest to the sink. Call once, after the walk.
    void Finish();
    /// Entries written so far (folders, files and what was left out).
    std::uint64_t Entries() const { return FEntries; }

private:
    void Name(std::string_view name);
    void Number(std::string_view key, std::uint64_t value);
    void Flush();

    TByteSink FSink;
    std::string FBuffer;
    std::uint64_t FEntries = 0;
    bool FDates, FDiskSizes;
};

/// Writes the records of `list`, a finished scan of `root` (walked, or read from a saved scan;
/// `root` as the walk or the reader was given it), through `writer` as the tree they were found
/// in, between its root folder's EnterFolder and LeaveFolder (the caller then calls Finish): in
/// the order the records came in (TFilesList::Appended), each file in the folder its record names,
/// the folders between the root and it entered as they are needed. As long as the records came
/// depth-first, as every walk and read gives them, each folder is written once, and reading the
/// file back gives the same records in the same order, so every ranking, ties included, is the
/// same. A file with several names gets an "ino" of its own (numbered from 1), so that readers
/// count it once.
///
/// The records do not hold what lies beside the files: folders without a file below them, what
/// exclude rules or other file systems left out, folders that could not be read, and the other
/// names of a file with several names are not written.
///
/// `progress` (may be empty), called every 4096 records with the records written so far: false
/// stops the writing, and WriteScanRecords returns false (the file is then incomplete). One thread.
bool WriteScanRecords(const TFilesList &list, const std::string &root, TScanFileWriter &writer,
    const std::function<bool(std::size_t written)> &progress = {});

/// Appends `text` as a JSON string in the format's way: '"' and '\' escaped, control characters
/// as \n, \t ... or \u00XX, every other byte as it is.
void AppendScanString(std::string &out, std::string_view text);
