// SPDX-License-Identifier: GPL-3.0-or-later
#include "Console.h"

#include <fcntl.h>
#include <io.h>

bool IsTerminal(std::FILE *stream)
{
    return _isatty(_fileno(stream)) != 0;
}

void SetBinaryOutput(std::FILE *stream)
{
    // Binary mode on the descriptor stops the C runtime from writing "\r" before each "\n".
    _setmode(_fileno(stream), _O_BINARY);
}
