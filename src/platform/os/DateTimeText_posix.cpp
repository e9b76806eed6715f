// SPDX-License-Identifier: GPL-3.0-or-later
#include "DateTimeText.h"

#include "UserLocale_posix.h"

#include <cmath>
#include <ctime>
#include <langinfo.h>

// Date-time numbers count days from 1899-12-30; the Unix epoch is day 25569.
static constexpr double UnixEpochDays = 25569.0;

double NowDateTime()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local {};
    localtime_r(&now.tv_sec, &local);
    // The local wall-clock time, counted as if it were UTC, gives the local date-time number.
    double seconds = static_cast<double>(timegm(&local)) + now.tv_nsec / 1e9;
    return UnixEpochDays + seconds / 86400.0;
}

namespace {

// `dateTime` in the user's short date format, then a blank and the long time format unless
// `withTime` is false. The C locale's own formats ("%m/%d/%y") would give 1950 and 2050 the same
// text, so without a chosen locale the dates read as ISO 8601.
std::string FormatLocalDateTime(double dateTime, bool withTime)
{
    const double seconds = std::floor((dateTime - UnixEpochDays) * 86400.0 + 0.5);
    const time_t t = static_cast<time_t>(seconds);
    tm local {};
    gmtime_r(&t, &local); // the number is local time already
    locale_t user = NewUserLocale(LC_TIME_MASK, "LC_TIME");
    std::string format = user ? nl_langinfo_l(D_FMT, user) : "%Y-%m-%d";
    if (withTime)
        format += std::string(" ") + (user ? nl_langinfo_l(T_FMT, user) : "%H:%M:%S");
    if (!user)
        user = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
    char buffer[128];
    const size_t n = strftime_l(buffer, sizeof buffer, format.c_str(), &local, user);
    freelocale(user);
    return std::string(buffer, n);
}

} // namespace

std::string FormatShortDateLongTime(double dateTime)
{
    return FormatLocalDateTime(dateTime, true);
}

std::string FormatDateTimeC(double dateTime)
{
    const double seconds = std::floor((dateTime - UnixEpochDays) * 86400.0 + 0.5);
    return FormatLocalDateTime(dateTime, std::fmod(seconds, 86400.0) != 0);
}
