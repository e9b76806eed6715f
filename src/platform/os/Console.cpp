// SPDX-License-Identifier: GPL-3.0-or-later
#include "Console.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t gInterruptSignal = 0;

extern "C" void OnInterruptSignal(int signal)
{
    gInterruptSignal = signal; // all a handler may safely do; the main thread acts on it
}

} // namespace

void CatchInterrupts()
{
    std::signal(SIGINT, OnInterruptSignal);
    std::signal(SIGTERM, OnInterruptSignal);
}

int InterruptSignal()
{
    return gInterruptSignal;
}
