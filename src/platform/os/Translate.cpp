// SPDX-License-Identifier: GPL-3.0-or-later
#include "Translate.h"

#include <atomic>

namespace {
// An atomic pointer, so any thread can read the translator without taking a lock.
std::atomic<TTranslator> Installed { nullptr };
}

void SetTranslator(TTranslator translator)
{
    Installed.store(translator);
}

std::string Translate(const char *context, const char *text)
{
    // An empty answer counts as "no translation" and falls back to the source text.
    if (const TTranslator translator = Installed.load()) {
        std::string translated = translator(context, text);
        if (!translated.empty())
            return translated;
    }
    return text;
}

std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> args)
{
    std::string out;
    out.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // Computed for any character but used only when `next` is '1' to '9'; "%2" with one
        // argument stays as it is, and "%10" gives args[0] followed by "0".
        const size_t n = static_cast<size_t>(next - '0');
        if (pattern[i] == '%' && next >= '1' && next <= '9' && n <= args.size()) {
            out += *(args.begin() + (n - 1));
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}
