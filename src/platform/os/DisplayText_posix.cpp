// SPDX-License-Identifier: GPL-3.0-or-later
#include "DisplayText.h"

#include "UserLocale_posix.h"

#include <clocale>
#include <locale.h>

TNumberFormat UserNumberFormat()
{
    TNumberFormat format;
    locale_t user = NewUserLocale(LC_NUMERIC_MASK, "LC_NUMERIC");
    if (!user)
        return format;
    // localeconv reads the calling thread's locale; uselocale switches this thread alone.
    const locale_t previous = uselocale(user);
    const lconv *conv = std::localeconv();
    format.Decimal = conv->decimal_point;
    format.Thousands = conv->thousands_sep;
    format.Grouping = conv->grouping;
    uselocale(previous);
    freelocale(user);
    if (format.Decimal.empty())
        format.Decimal = ".";
    if (format.Thousands.empty())
        format.Grouping.clear();
    return format;
}
