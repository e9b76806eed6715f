// SPDX-License-Identifier: GPL-3.0-or-later
#include "DateTimeText.h"

#include <windows.h>

#include <cmath>

double NowDateTime()
{
    SYSTEMTIME st;
    // GetLocalTime gives the local wall-clock fields, and SystemTimeToFileTime converts them
    // without any zone shift, so the result already counts local time.
    GetLocalTime(&st);
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    ULARGE_INTEGER u;
    u.LowPart = ft.dwLowDateTime;
    u.HighPart = ft.dwHighDateTime;
    // FILETIME counts 100 ns from 1601-01-01, which is day -109205 of the date-time count.
    return static_cast<double>(u.QuadPart) / 864000000000.0 - 109205.0;
}

namespace {

std::string Utf8(const wchar_t *wide)
{
    // A text whose UTF-8 form needs more than 160 bytes makes the conversion return 0, which gives
    // an empty string.
    char text[160] = {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    return n > 0 ? std::string(text) : std::string();
}

// `dateTime` in the user's short date and, if `withTime`, long time format; empty for instants the
// system cannot express (before 1601).
std::string FormatLocalDateTime(double dateTime, bool withTime)
{
    // Adding 109205 counts days from 1601-01-01, and the product is rounded half up to whole
    // seconds: 0.5 (1899-12-30 12:00) gives 109205.5 × 86400 = 9435355200.
    const double seconds = std::floor((dateTime + 109205.0) * 86400.0 + 0.5);
    SYSTEMTIME st {};
    // A negative count lies before 1601, which FILETIME cannot hold, so the result is empty.
    bool known = seconds >= 0;
    if (known) {
        ULARGE_INTEGER u;
        // Seconds × 10,000,000 gives the 100 ns ticks that FILETIME counts.
        u.QuadPart = static_cast<unsigned long long>(seconds) * 10000000ULL;
        FILETIME ft { u.LowPart, u.HighPart };
        known = FileTimeToSystemTime(&ft, &st) != 0;
    }
    if (!known)
        return {};
    wchar_t date[80] = {}, time[80] = {};
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, 80);
    std::string out = Utf8(date);
    if (withTime) {
        GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &st, nullptr, time, 80);
        out += " " + Utf8(time);
    }
    return out;
}

} // namespace

std::string FormatShortDateLongTime(double dateTime)
{
    return FormatLocalDateTime(dateTime, true);
}

std::string FormatDateTimeC(double dateTime)
{
    // This is the same rounding as FormatLocalDateTime, so the midnight test agrees with the shown
    // time: a whole-day number such as 45351.0 is a multiple of 86400 seconds and shows the date
    // alone.
    const double seconds = std::floor((dateTime + 109205.0) * 86400.0 + 0.5);
    return FormatLocalDateTime(dateTime, std::fmod(seconds, 86400.0) != 0);
}
