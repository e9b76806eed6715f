// SPDX-License-Identifier: GPL-3.0-or-later
// HostName: HostName, the name of the machine the program runs on, as saved scans record it.
#pragma once

#include <string>

/// The machine's host name as the system reports it ("server1"; on Windows the computer's DNS host
/// name), or "" when it cannot be told. Never throws.
std::string HostName();
