// SPDX-License-Identifier: GPL-3.0-or-later
// CliText: TFormat, CsvField, JsonString, WriteOutput, CheckPath: the output formats and checks vorlant's listing
// commands share.
#pragma once

#include <string>
#include <vector>

/// The output formats of --format.
enum class TFormat { Text, Csv, Json };

/// One RFC 4180 field: quoted when it holds a comma, quote or line break (quotes doubled); bytes as
/// they are.
std::string CsvField(const std::string &s);
/// A JSON string literal of `s`; bytes that are not UTF-8 become the escapes \udc80 .. \udcff (one
/// per byte), so that a file name's bytes can be told back exactly.
std::string JsonString(const std::string &s);
/// Writes `text` to standard output. A failure (a full disk) is reported on standard error, naming
/// `what`, and gives ExitFailure (output cut short must not pass for a result); else ExitOk.
int WriteOutput(const std::string &text, const char *what);
/// Empty when `path` is a folder that can be listed; else "PATH: reason".
std::string CheckPath(const std::string &path);
/// CheckPath for each of `paths` that is not a saved scan (`saved` says which are): true when all
/// pass, else false after saying the first problem on standard error.
bool CheckOperands(const std::vector<std::string> &paths, const std::vector<bool> &saved);
