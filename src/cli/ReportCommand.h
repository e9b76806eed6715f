// SPDX-License-Identifier: GPL-3.0-or-later
// ReportCommand: `vorlant --report FILE.pdf|FILE.rtf [--count N] [--show MODE] [--older-than DAYS] [--min-size SIZE]
// [--size length|disk] PATH...`: scans each PATH and writes the drive report to FILE, without a window.
#pragma once

/// True when the arguments hold "--report" (or "--report=FILE") before any "--".
bool IsReportCommand(int argc, char **argv);

/// Runs the command: parses the arguments with the shared option reader (bad usage: message and
/// exit code 2), scans PATH (its bytes as given, valid UTF-8 or not; absolute and cleaned as --list
/// shows it, AbsolutePath; so is the report's "Drive ..." title) with the same worker, chart view
/// and legend as the window (progress on standard error when it is a terminal), prepares the same
/// report (with the chart's share line) and exports it by FILE's extension. With "--show duplicates"
/// each scan is followed by the search --duplicates runs (SearchScanDuplicates: --min-size, else
/// the [Options] entry; the history's hashes unless --no-history), and the chart shows its groups as
/// the window does (TChartform::ShowCopyGroups: legend "1.40 GB wasted, 3 copies of 700.00 MB:
/// PATH (+2)", the share line "N groups, X wasted, P % of ...", or "No identical files of 1.00 MB
/// or more"); files left out are counted on standard error. Several PATHs, scanned
/// one after the other, give one page each in their order, behind a summary page
/// (DriveSummaryPage); one PATH gives the one page alone. The chart's picture goes into the report from memory:
/// the command writes no file but FILE. Folders that could not be read are counted in the footer
/// and in one line on standard error. Returns 0 on success, 1 on failure (message on standard error
/// naming the path and the reason), 130 after Ctrl+C and 143 after SIGTERM (the scan stopped,
/// nothing exported, nothing left behind). Creates its own application object (offscreen unless
/// QT_QPA_PLATFORM is set; with a private runtime folder when XDG_RUNTIME_DIR is unset).
int RunReportCommand(int argc, char **argv);
