// SPDX-License-Identifier: GPL-3.0-or-later
// WindowMain: the program entry of the window: application object, main window, message loop.
#pragma once

#include <string>
#include <vector>

/// The folders `vorlant PATH...` offers in the selection, from argv[1] onwards: each made absolute
/// (AbsolutePath), its bytes kept as given (a name need not be valid UTF-8); a first "--" is skipped.
/// A saved scan (IsScanFilePath: a .json file) is offered the same way and arrives ticked like the
/// folders. Raises std::runtime_error "PATH: not a folder or a saved scan (.json)" for an argument
/// that names neither.
std::vector<std::string> OfferedFolders(int argc, char **argv);

/// Runs the window; folders given as arguments are offered in the selection instead of the drives
/// (an argument that is no folder: the standard error dialog, exit code 2). When XDG_RUNTIME_DIR is
/// unset the window runs with a private runtime folder of its own (TRuntimeFolder). Ctrl+C and
/// SIGTERM end it without questions, its workers stopped and that folder removed, with exit code
/// 130 and 143. The window follows the desktop's colour scheme; VORLANT_COLOR_SCHEME=dark or
/// high-contrast in the environment sets such a scheme (Fusion style) instead, for trying the
/// window under schemes the desktop does not offer.
int RunWindow(int argc, char **argv);
