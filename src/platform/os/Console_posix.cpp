// SPDX-License-Identifier: GPL-3.0-or-later
#include "Console.h"

#include <unistd.h>

bool IsTerminal(std::FILE *stream)
{
    return isatty(fileno(stream)) != 0;
}

void SetBinaryOutput(std::FILE *)
{
    // POSIX streams never translate line ends.
}
