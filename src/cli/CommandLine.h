// SPDX-License-Identifier: GPL-3.0-or-later
// CommandLine: vorlant's headless side (--drives, --list, --export, --help, --version), on the core alone.
// Its options, usage error and progress come from Options.h and Progress.h, shared with --report
// and vorlant-designer.
#pragma once

/// True when the arguments ask for the headless program rather than the window: when any argument
/// before a "--" starts with "-" (a lone "-" does not), known option or not, so that an unknown one
/// is refused as bad usage rather than offered as a folder.
bool IsCommandLine(int argc, char **argv);
/// Runs the headless program; returns the exit code (0 success, 1 failure, also when standard output
/// cannot be written; 2 bad usage, 130 when interrupted with Ctrl+C, 143 when killed with SIGTERM).
/// Folders that could not be read are counted in one line on standard error at the end, and so is
/// what exclude rules left out. `--from FILE` reads a saved scan wherever a PATH is taken; `--export
/// FILE|- PATH` writes one (atomically: an interrupted or failed export leaves FILE as it was).
int RunCommandLine(int argc, char **argv);
