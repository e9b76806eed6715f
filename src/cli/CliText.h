// SPDX-License-Identifier: GPL-3.0-or-later
// CliText: TFormat, CsvField, JsonString, TJsonBlocks, WriteOutput, CheckPath: the output formats and checks
// vorlant's listing commands share.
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
/// The frame of a listing's JSON: one object per block (a drive or a saved scan) whose last member
/// is its "rows", a single block as it is, several as an array of them. The caller writes each
/// block's members up to `"rows": [` after Indent() and each row's object after Row().
class TJsonBlocks
{
public:
    TJsonBlocks(std::string &out, std::size_t blocks)
        : FOut(out)
        , FBlocks(blocks)
    {
        if (FBlocks > 1)
            FOut += "[\n";
    }
    /// What a block's line starts with.
    const char *Indent() const { return FBlocks > 1 ? "  " : ""; }
    /// Before each row of the current block.
    void Row()
    {
        FOut += FRows++ == 0 ? "\n" : ",\n";
        FOut += Indent();
        FOut += "  ";
    }
    /// After the current block's rows.
    void EndBlock()
    {
        if (FRows > 0)
            (FOut += "\n") += Indent();
        FOut += "]}";
        FOut += FBlocks > 1 && ++FEnded < FBlocks ? ",\n" : "\n";
        FRows = 0;
    }
    /// After the last block.
    void End()
    {
        if (FBlocks > 1)
            FOut += "]\n";
    }

private:
    std::string &FOut;
    std::size_t FBlocks, FEnded = 0, FRows = 0;
};

/// Writes `text` to standard output. A failure (a full disk) is reported on standard error, naming
/// `what`, and gives ExitFailure (output cut short must not pass for a result); else ExitOk.
int WriteOutput(const std::string &text, const char *what);
/// Empty when `path` is a folder that can be listed; else "PATH: reason".
std::string CheckPath(const std::string &path);
/// CheckPath for each of `paths` that is not a saved scan (`saved` says which are): true when all
/// pass, else false after saying the first problem on standard error.
bool CheckOperands(const std::vector<std::string> &paths, const std::vector<bool> &saved);
