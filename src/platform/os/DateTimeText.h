// SPDX-License-Identifier: GPL-3.0-or-later
// DateTimeText: the current local date-time as the system counts it (days since 1899-12-30, the
// time of day as the fraction) and its texts in the user's short date and long time format.
#pragma once

#include <string>

/// The current local date and time as a date-time number.
double NowDateTime();

/// `dateTime` (rounded to the second) as the user's short date, a blank and the user's long time:
/// with a German locale "23.08.2005 16:01:26". POSIX: the locale the environment names for times
/// (LC_ALL, else LC_TIME, else LANG), whatever locale the process has set; without one (C, POSIX,
/// C.UTF-8, or a locale the system lacks) ISO 8601, "2005-08-23 16:01:26". Windows: the user's
/// regional settings (empty before 1601). Any thread may call it.
std::string FormatShortDateLongTime(double dateTime);

/// The date text of every view (the legend, the hover, the report, the command line's `text`
/// format): FormatShortDateLongTime, but the time is left out when `dateTime` is exactly midnight
/// (after rounding to the second): "29.02.2024".
std::string FormatDateTimeC(double dateTime);
