// SPDX-License-Identifier: GPL-3.0-or-later
// Console: what the command lines ask of the terminal and the standard streams: whether a stream
// is a terminal, byte-exact output, and Ctrl+C and kills caught for a clean end.
#pragma once

#include <cstdio>

/// True when `stream` (stdout, stderr ...) is connected to a terminal (a console on Windows);
/// false for a file, a pipe or a closed stream.
bool IsTerminal(std::FILE *stream);

/// Makes `stream` write its bytes as they are: Windows otherwise turns every "\n" into "\r\n" on a
/// text stream. Does nothing on systems without that translation. Call before anything is written.
void SetBinaryOutput(std::FILE *stream);

/// From now on SIGINT (Ctrl+C) and SIGTERM (a kill) no longer end the process at once: the signal
/// is only noted, for the program to stop its work, remove what it made and end through its own
/// returns, conventionally with 128 + the signal (130, 143). The waiting main thread polls
/// InterruptSignal(). Any thread may call it; call it before making anything that must not be
/// left behind.
void CatchInterrupts();
/// The signal noted since CatchInterrupts (SIGINT or SIGTERM), or 0 when none came.
int InterruptSignal();
