// SPDX-License-Identifier: GPL-3.0-or-later
// Translate: the core's translation hook and the placeholder filling its texts rely on.
#include <gtest/gtest.h>

#include "platform/os/Translate.h"

#include <string>

TEST(FormatText, FillsPlaceholdersOnceInAnyOrder)
{
    struct TCase
    {
        const char *Pattern, *Expected;
    };
    const TCase table[] = {
        { "%1 files, %2", "7 files, /a" },
        { "%2: %1", "/a: 7" }, // a translation may reorder
        { "%1%1", "77" },
        { "%3 and 100 %", "%3 and 100 %" }, // no such argument; a lone % stays
        { "%", "%" },
        { "%0 %a", "%0 %a" },
    };
    for (const TCase &c : table)
        EXPECT_EQ(FormatText(c.Pattern, { "7", "/a" }), c.Expected) << c.Pattern;
    // A filled-in text is never searched again: a folder named "%2" stays as it is.
    EXPECT_EQ(FormatText("%1 in %2", { "%2", "x" }), "%2 in x");
}

TEST(Translate, IsTheIdentityUnlessATranslatorAnswers)
{
    EXPECT_EQ(Translate("Selection", "%1 day"), "%1 day");
    SetTranslator([](const char *context, const char *text) {
        return std::string(context) == "Selection" && std::string(text) == "%1 day" ? std::string("%1 Tag")
                                                                                    : std::string();
    });
    EXPECT_EQ(Translate("Selection", "%1 day"), "%1 Tag");
    EXPECT_EQ(Translate("Selection", "%1 days"), "%1 days"); // no answer: the text as written
    SetTranslator(nullptr);
    EXPECT_EQ(Translate("Selection", "%1 day"), "%1 day");
}
