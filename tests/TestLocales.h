// SPDX-License-Identifier: GPL-3.0-or-later
// TestLocales: the locales the text tests run under (C, en_US, de_DE, fr_FR, all UTF-8), made with
// localedef when the machine lacks them, and a scoped LC_ALL to switch between them.
#pragma once

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <locale.h>
#include <unistd.h>
#endif

/// The locales of the text tables; "C" first.
inline const std::vector<std::string> &TestLocaleNames()
{
    static const std::vector<std::string> names = { "C", "en_US.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8" };
    return names;
}

/// Empty when the locale `name` can be used (LC_ALL=name), else why not. The first call makes the
/// missing ones: when the system lacks any of them, all are compiled with localedef (package
/// `locales`) once into VORLANT_TEST_LOCALES (in the build tree) and LOCPATH points there, for this
/// process and the programs it starts. No root rights are needed, and the system is not changed.
inline std::string TestLocaleProblem(const std::string &name)
{
#ifdef _WIN32
    return "the locale is the user's regional setting on Windows";
#else
    const auto available = [](const std::string &locale) {
        locale_t l = newlocale(LC_ALL_MASK, locale.c_str(), static_cast<locale_t>(nullptr));
        if (l)
            freelocale(l);
        return l != nullptr;
    };
    static const bool prepared = [&] {
        bool all = true;
        for (const auto &locale : TestLocaleNames())
            all = all && available(locale);
        if (all)
            return true;
        const std::filesystem::path folder = VORLANT_TEST_LOCALES;
        std::filesystem::create_directories(folder);
        for (const auto &locale : TestLocaleNames()) {
            if (locale == "C" || std::filesystem::exists(folder / locale))
                continue;
            // Built beside the final folder and renamed into place, so that tests running at the
            // same time never read half a locale.
            const std::filesystem::path part = folder / (locale + ".part" + std::to_string(getpid()));
            const std::string command = "localedef -i " + locale.substr(0, locale.find('.'))
                + " -f UTF-8 --no-archive '" + part.string() + "' >/dev/null 2>&1";
            const int status = std::system(command.c_str());
            std::error_code ec;
            // localedef warns with status 1 and still writes the locale.
            if (status != -1 && std::filesystem::exists(part / "LC_NUMERIC"))
                std::filesystem::rename(part, folder / locale, ec);
            std::filesystem::remove_all(part, ec);
        }
        setenv("LOCPATH", folder.c_str(), 1);
        return true;
    }();
    if (!prepared || !available(name))
        return "locale " + name + " is missing and localedef (package locales) could not make it";
    return {};
#endif
}

/// LC_ALL set to a locale for the life of the object, then restored: in the environment (for the
/// formatters and the programs a test starts) and as the process locale, as the window has it (its
/// application object sets the process locale from the environment).
class TScopedLocale
{
public:
    explicit TScopedLocale(const std::string &name)
        : FOldProcess(std::setlocale(LC_ALL, nullptr))
    {
        if (const char *old = std::getenv("LC_ALL"))
            FOld = old, FHadOld = true;
        Set(name.c_str());
        std::setlocale(LC_ALL, name.c_str());
    }
    ~TScopedLocale()
    {
        Set(FHadOld ? FOld.c_str() : nullptr);
        std::setlocale(LC_ALL, FOldProcess.c_str());
    }
    TScopedLocale(const TScopedLocale &) = delete;
    TScopedLocale &operator=(const TScopedLocale &) = delete;

private:
    static void Set(const char *value)
    {
#ifdef _WIN32
        _putenv_s("LC_ALL", value ? value : "");
#else
        if (value)
            setenv("LC_ALL", value, 1);
        else
            unsetenv("LC_ALL");
#endif
    }
    std::string FOldProcess;
    std::string FOld;
    bool FHadOld = false;
};
