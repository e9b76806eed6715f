// SPDX-License-Identifier: GPL-3.0-or-later
#include "DisplayText.h"

#include <windows.h>

#include <climits>

namespace {

// One of the user's regional settings as UTF-8; empty when there is none.
std::string LocaleInfo(LCTYPE type)
{
    wchar_t wide[16] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, type, wide, 16) <= 0)
        return {};
    char text[64] = {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    return n > 0 ? std::string(text) : std::string();
}

} // namespace

TNumberFormat UserNumberFormat()
{
    TNumberFormat format;
    if (std::string decimal = LocaleInfo(LOCALE_SDECIMAL); !decimal.empty())
        format.Decimal = decimal;
    format.Thousands = LocaleInfo(LOCALE_STHOUSAND);
    // "3;0" repeats the groups of three, "3" makes one group only, "3;2;0" gives 12,34,56,789:
    // a trailing 0 repeats the group before it, as the end of lconv::grouping does, and without
    // one the grouping stops (CHAR_MAX).
    const std::string groups = LocaleInfo(LOCALE_SGROUPING);
    format.Grouping.clear();
    bool repeat = false;
    for (size_t i = 0; i < groups.size(); ++i) {
        if (groups[i] < '0' || groups[i] > '9')
            continue;
        if (groups[i] == '0') {
            repeat = true;
            break;
        }
        format.Grouping += static_cast<char>(groups[i] - '0');
    }
    if (!repeat && !format.Grouping.empty())
        format.Grouping += static_cast<char>(CHAR_MAX);
    if (format.Thousands.empty())
        format.Grouping.clear();
    return format;
}
