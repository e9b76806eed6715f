// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "platform/os/DisplayText.h"
#include "platform/os/Paths.h"

#include <climits>
#include <limits>

// Each row's Name goes through DisplayName and must come out exactly as Shown, with What naming
// the row when it fails; the two backslash rows pick their expected text from backslashInNames, so
// one table covers both platforms.
TEST(DisplayText, NamesShowAsWhatTheyAre)
{
    // On Windows "\" is the separator and stays; everywhere else it is part of a name.
    const bool backslashInNames = PathSeparator != '\\';
    const struct
    {
        const char *What;
        // Name and Shown are std::string rather than char pointers so the NUL row can carry its
        // embedded zero byte, built with the three-byte length constructor.
        std::string Name, Shown;
    } table[] = {
        { "plain UTF-8", "/home/anna/Grüße 日本語 ✓.txt", "/home/anna/Grüße 日本語 ✓.txt" },
        { "line break", "/tmp/new\nline", "/tmp/new\\nline" },
        { "tab", "a\tb", "a\\tb" },
        { "other controls", "a\rb\x1b[31m\x7f", "a\\x0Db\\x1B[31m\\x7F" },
        { "NUL", std::string("a\0b", 3), "a\\x00b" },
        { "bytes not UTF-8", "bad\xff\xfe-utf8", "bad\\xFF\\xFE-utf8" },
        { "cut sequence at the end", "x\xe2\x80", "x\\xE2\\x80" },
        { "overlong slash", "\xc0\xaf", "\\xC0\\xAF" },
        { "surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80" },
        { "beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80" },
        { "C1 control (CSI)",
            "a\xc2\x9b"
            "2J",
            "a\\u009B2J" },
        { "right-to-left override", "rtl\u202Egnp.exe", "rtl\\u202Egnp.exe" },
        { "embeddings and pop", "\u202A\u202B\u202C\u202D", "\\u202A\\u202B\\u202C\\u202D" },
        { "isolates", "\u2066x\u2067y\u2068z\u2069", "\\u2066x\\u2067y\\u2068z\\u2069" },
        { "neighbours of the controls stay", "\u2029\u202F\u2065\u206A\u200F", "\u2029\u202F\u2065\u206A\u200F" },
        { "backslash", "back\\slash", backslashInNames ? "back\\\\slash" : "back\\slash" },
        { "a name that looks escaped", "\\x41\\n", backslashInNames ? "\\\\x41\\\\n" : "\\x41\\n" },
        { "empty", "", "" },
    };
    // Rows are independent: a failing row is reported by its What text and the loop goes on to the
    // next.
    for (const auto &row : table)
        EXPECT_EQ(DisplayName(row.Name), row.Shown) << row.What;
}

// Each format is built as decimal mark, group separator and a grouping string whose characters are
// group lengths counted from the right; the expected texts show these roles, e.g. german turns
// 1024 into "1.024,00".
TEST(DisplayText, NumbersInAnyFormat)
{
    // A default-built format groups by three with "," and uses "." for decimals, as the english
    // rows expect.
    const TNumberFormat english;
    const TNumberFormat german { ",", ".", "\3" };
    const TNumberFormat french { ",", "\u202F", "\3" };
    // The last group length repeats: 123456789 splits into 789 by the first length 3, then 56, 34
    // and 12 by the repeated 2, giving "12,34,56,789".
    const TNumberFormat indian { ".", ",", "\3\2" };
    // CHAR_MAX after the first length stops further grouping, so 1234567 becomes "567" plus an
    // ungrouped "1234", i.e. "1234,567"; the string is concatenated because the value cannot be
    // written as a plain literal next to "\3".
    const TNumberFormat oneGroup { ".", ",", std::string("\3") + static_cast<char>(CHAR_MAX) };
    // Empty separator and grouping leave the integer digits as they are.
    const TNumberFormat ungrouped { ".", "", "" };
    const struct
    {
        double Value;
        int Decimals;
        // Rows hold references to the formats above, so the table must not outlive them.
        const TNumberFormat &Format;
        const char *Shown;
    } table[] = {
        { 0, 2, english, "0.00" },
        { 999, 0, english, "999" },
        { 1000, 0, english, "1,000" },
        { 1234567.891, 2, english, "1,234,567.89" },
        { 1024, 2, german, "1.024,00" },
        { -1234.5, 1, german, "-1.234,5" },
        { -0.001, 2, english, "0.00" }, // no "-0.00"
        { 1234567, 2, french, "1\u202F234\u202F567,00" },
        { 123456789, 0, indian, "12,34,56,789" },
        { 1234567, 0, oneGroup, "1234,567" },
        { 1234567, 2, ungrouped, "1234567.00" },
        { 1e20, 0, english, "100,000,000,000,000,000,000" },
        { std::numeric_limits<double>::infinity(), 2, english, "inf" },
    };
    // The value is streamed into the failure message, since the rows carry no label.
    for (const auto &row : table)
        EXPECT_EQ(FormatNumber(row.Value, row.Decimals, row.Format), row.Shown) << row.Value;
}
