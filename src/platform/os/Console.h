// SPDX-License-Identifier: GPL-3.0-or-later
// Console: what the command lines ask of the terminal and the standard streams: whether a stream
// is a terminal, and byte-exact output.
#pragma once

#include <cstdio>

/// True when `stream` (stdout, stderr ...) is connected to a terminal (a console on Windows);
/// false for a file, a pipe or a closed stream.
bool IsTerminal(std::FILE *stream);

/// Makes `stream` write its bytes as they are: Windows otherwise turns every "\n" into "\r\n" on a
/// text stream. Does nothing on systems without that translation. Call before anything is written.
void SetBinaryOutput(std::FILE *stream);
