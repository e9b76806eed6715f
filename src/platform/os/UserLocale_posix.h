// SPDX-License-Identifier: GPL-3.0-or-later
// UserLocale_posix: the user's locale for one category as the environment names it, for the
// POSIX formatters of numbers and dates (DisplayText_posix.cpp, DateTimeText_posix.cpp).
#pragma once

#include <locale.h>

#include <string>

/// A new locale object for `mask` (LC_NUMERIC_MASK, LC_TIME_MASK) from the locale the environment
/// names for `category` ("LC_NUMERIC", "LC_TIME"): LC_ALL, else that variable, else LANG, the
/// order of setlocale(category, ""). nullptr when that is the C or POSIX locale (C.UTF-8 included),
/// nothing, or a locale the system does not have: the callers then use the program's own formats.
/// The caller frees a result with freelocale. The environment is read on every call.
locale_t NewUserLocale(int mask, const char *category);
/// The name NewUserLocale would load for `category` (empty when none is set).
std::string UserLocaleName(const char *category);
