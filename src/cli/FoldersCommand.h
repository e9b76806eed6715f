// SPDX-License-Identifier: GPL-3.0-or-later
// FoldersCommand: TFoldersRequest, RunFolders: vorlant --folders (the largest folders by recursive size) and --types
// (the totals by file type) of each scanned PATH or saved scan.
#pragma once

#include "CliText.h"
#include "scan/Fllist.h"

#include <string>
#include <vector>

class TExcludeRules;

/// What --folders or --types was asked for.
struct TFoldersRequest
{
    bool Types = false; ///< --types: totals by file type; else --folders
    std::vector<std::string> Paths; ///< folders to scan, or saved scans where Saved says so
    std::vector<bool> Saved;
    int Count = 20; ///< N: N + 1 rows per PATH
    int Depth = -1; ///< --folders: at most this many levels below PATH (negative: any)
    TSizeKind Size = TSizeKind::Length; ///< the size that ranks and prints
    TFormat Format = TFormat::Text;
    int Threads = 0; ///< folders read ahead of the walk
    const TExcludeRules *Exclude = nullptr; ///< not owned
    bool Record = true; ///< record each walk (not a saved scan) in the history, where the build keeps one
};

/// Scans each PATH (or reads each saved scan) and prints, per PATH, the N + 1 largest folders by
/// recursive size of the chosen kind, PATH itself included (rank, size, files, path), or the N + 1
/// largest file types (rank, size, files, type; the type is the extension in lower case, empty in
/// csv and json for "no extension"). A file with several names counts once. text: one row per
/// line, tab-separated, sizes and counts in the user's format, a heading per PATH when there are
/// several; csv (RFC 4180): header "rank,size,files,path" or "rank,size,files,type", with several
/// PATHs a first column "drive"; json: per PATH an object {"drive", "total", "files", "rows"}
/// (several PATHs: an array of them). After CatchInterrupts. Returns the exit code.
int RunFolders(const TFoldersRequest &request);
