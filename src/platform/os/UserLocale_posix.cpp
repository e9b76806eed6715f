// SPDX-License-Identifier: GPL-3.0-or-later
#include "UserLocale_posix.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// The first of the variables that is set and not empty, as setlocale looks them up.
std::string_view LocaleName(const char *category)
{
    for (const char *variable : { "LC_ALL", category, "LANG" })
        if (const char *value = std::getenv(variable); value && *value)
            return value;
    return {};
}

} // namespace

std::string UserLocaleName(const char *category)
{
    return std::string(LocaleName(category));
}

locale_t NewUserLocale(int mask, const char *category)
{
    const std::string_view name = LocaleName(category);
    if (name.empty() || name == "C" || name == "POSIX" || name.starts_with("C."))
        return nullptr;
    return newlocale(mask, std::string(name).c_str(), static_cast<locale_t>(nullptr));
}
