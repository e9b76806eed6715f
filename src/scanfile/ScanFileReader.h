// SPDX-License-Identifier: GPL-3.0-or-later
// ScanFileReader: ReadScanFile, the streaming reader of saved scans in the common JSON export format, which turns
// a file into the same records a walk of the scanned tree gives.
#pragma once

#include "ScanFile.h"
#include "scan/diskthreadun_walk.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

/// Where the reader's bytes come from: fills `buffer` with up to `size` bytes and returns how many,
/// 0 at the end. Throws (EScanFile) when the source cannot be read.
using TByteSource = std::function<std::size_t(char *buffer, std::size_t size)>;

/// Limits of what a saved scan may hold; beyond them it is refused as bad.
constexpr std::size_t MaxScanNameLength = 65535; ///< bytes in one name
constexpr std::size_t MaxScanDepth = 100000; ///< folders nested in one another
constexpr std::size_t MaxScanPathLength = 1 << 20; ///< bytes in one folder's path

/// Reads a saved scan from `source` and appends its files to `list` exactly as WalkFolders appends
/// a walk's (the caller ranks): depth-first in the file's order, each with the folder text the walk
/// would give it (the root as the file names it, then its names joined by the separator), a file
/// with several names ("hlnkc" with the same "dev" and "ino") once, for its first name, with its
/// "nlink" (2 when the file does not say). A missing "asize", "dsize" or "mtime" is 0 (writers
/// leave out a size on disk of 0); `info.HasDiskSizes` and `info.HasDates` are true only when some
/// file carries the key, so a scan whose writer kept no dates (or no sizes on disk) says so.
/// Folders marked "read_error" are counted in `control.Unreadable`, entries marked "excluded":
/// "pattern" in `control.ExcludedFiles`; control.FilesSoFar and CurrentFolder show progress and
/// control.Stopped() is checked every few thousand records (a stopped read ends quietly).
///
/// Accepts what writers of the format's versions 1.0 to 1.2 write: major version 1, any minor
/// version, unknown keys of any shape (skipped), "mtime" as the 64-bit two's complement for times
/// before 1970. Refuses, with EScanFile naming the byte offset and line: broken or truncated JSON,
/// another major version, numbers that are not whole or beyond 64 bits, negative sizes, names that
/// are empty, ".", "..", hold "/" (or the platform's own separator) or NUL, or are longer than MaxScanNameLength,
/// folders nested deeper than MaxScanDepth or with a path longer than MaxScanPathLength, and anything after the end.
/// The reader is iterative and reads the source in blocks: memory grows with the records read, never with a single
/// value or the nesting alone.
void ReadScanFile(const TByteSource &source, TFilesList &list, TScanInfo &info, TWalkControl &control);

/// A TByteSource over the file `path` ("-": standard input), opened at once; throws EScanFile
/// naming the file and the reason when it cannot be opened. The source reads until the end and
/// throws EScanFile when a read fails.
///
/// A gzip file (known by its first two bytes, whatever its name) is unpacked as it is read, member
/// after member, through buffers of fixed size. Damaged compressed data, a file that ends inside
/// a member, and anything after the last member that is no further member throw EScanFile naming
/// the file, the compressed byte reached and what zlib says ("FILE: compressed byte 1234: damaged
/// compressed data (invalid block type)"). Byte offsets of the reader's own messages count the
/// unpacked bytes. In a build without zlib the bytes pass as they are, and the reader refuses them
/// as compressed.
TByteSource OpenScanFile(const std::string &path);

/// True when `path` names a regular file (links followed) whose name ends in ".json" or ".json.gz"
/// (in any case): what the window takes for a saved scan rather than a folder.
bool IsScanFilePath(const std::string &path);

/// True when the file at `path` (not followed through a link) is a regular file of `size` bytes,
/// last written at `mtime` (Unix seconds) unless `mtime` is nullptr: the file a scan recorded is
/// still as it was.
bool FileAsScanned(const std::string &path, std::int64_t size, const std::int64_t *mtime);

/// How many of a saved scan's files IsThisMachinesScan looks at, at most.
constexpr int ScanSampleFiles = 16;

/// True when the saved scan `info`, whose records `list` holds, describes this machine's own files,
/// so that actions on them (opening, moving to the trash) may reach this machine's files. When its
/// metadata names a host, it must be this one (HostName). Naming none, its root must be a folder
/// here, and the files must be these: of up to ScanSampleFiles regular files spread evenly over the
/// records, at least half must be here as the scan recorded them (FileAsScanned; the time only when
/// the scan has dates). A root that merely exists, as "/" or "/home" does on every machine, is not
/// enough; a scan of this machine some time ago passes while most of its files stand. A scan with
/// no regular file is no one's. Reads the file system: call it once when the read has ended.
bool IsThisMachinesScan(const TScanInfo &info, const TFilesList &list);
