// SPDX-License-Identifier: GPL-3.0-or-later
// AtomicFile: the parts of the file-writing rules that are the same on every system.
#include "AtomicFile.h"

#include <random>

std::string RandomNamePart()
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device source; // the system's entropy source: names no one can predict
    std::uniform_int_distribution<size_t> pick(0, sizeof alphabet - 2);
    std::string part;
    for (int i = 0; i < 12; ++i)
        part += alphabet[pick(source)];
    return part;
}
