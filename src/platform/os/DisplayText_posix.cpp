// SPDX-License-Identifier: GPL-3.0-or-later
#include "DisplayText.h"

#include "UserLocale_posix.h"

#include <clocale>
#include <locale.h>

namespace {

TNumberFormat LoadNumberFormat()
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

} // namespace

TNumberFormat UserNumberFormat()
{
    // Asked for every number shown (a million rows of a listing): the locale is loaded once for
    // each name the environment gives, per thread.
    thread_local std::string loadedName;
    thread_local TNumberFormat loaded;
    thread_local bool valid = false;
    std::string name = UserLocaleName("LC_NUMERIC");
    if (!valid || name != loadedName) {
        loaded = LoadNumberFormat();
        loadedName = std::move(name);
        valid = true;
    }
    return loaded;
}
