// SPDX-License-Identifier: GPL-3.0-or-later
// DisplayText: FormatNumber, FormatCount and DisplayName, the one formatter of the texts people read: numbers and
// counts with the user's separators, and names (paths) escaped so that they show as what they are. Sizes
// (FormatFileSize in scan/filefunction.h) and dates (FormatDateTimeC in DateTimeText.h) are made from it. The legend,
// the hover, the report, the progress line and the command line's `text` format all use it, so they
// show the same texts; machine formats (csv, json) do not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// The separators of a number format, each a UTF-8 text (French groups thousands with U+202F, a
/// narrow no-break space, which is three bytes).
struct TNumberFormat
{
    std::string Decimal = ".";
    std::string Thousands = ",";
    /// Digits per group from the decimal mark leftwards, in the form of the C library's
    /// lconv::grouping: one byte per group, the last one repeating (a byte of 0 repeats the one
    /// before it); a byte of CHAR_MAX or more ends the grouping; an empty text groups nothing.
    std::string Grouping = "\3";
    bool operator==(const TNumberFormat &) const = default;
};

/// The number format of the user's locale. POSIX: the locale the environment names for numbers
/// (LC_ALL, else LC_NUMERIC, else LANG), read through the C library whatever locale the process has
/// set, so the window and the command line agree. The C and POSIX locales, and a locale the system
/// does not have, give the default TNumberFormat ("." and "," in groups of three). Windows: the
/// user's regional settings. Any thread may call it.
TNumberFormat UserNumberFormat();

/// `value` rounded to `decimals` (0 to 15) decimals in `format`: "-1,234,567.89". Infinite and NaN
/// values give "inf", "-inf" and "nan".
std::string FormatNumber(double value, int decimals, const TNumberFormat &format);
/// The same in UserNumberFormat().
std::string FormatNumber(double value, int decimals);

/// A whole number with the user's thousands separators, exact over all 64 bits ("1.234.567" in
/// German).
std::string FormatCount(std::int64_t n);

/// A file name or path as it is shown to people: valid UTF-8 stays, except that
/// - a line break and a tab read "\n" and "\t",
/// - every other control character (U+0000-U+001F, U+007F) and every byte that is not part of
///   valid UTF-8 read "\xHH" (two upper-case hex digits, one escape per byte),
/// - C1 controls (U+0080-U+009F) and the bidirectional embeddings, overrides and isolates
///   (U+202A-U+202E, U+2066-U+2069) read "\uHHHH", so a name cannot reorder the text around it,
/// - a backslash reads "\\" where it is an ordinary file-name character (everywhere but Windows,
///   where it is the path separator and stays as it is), so an escape cannot be faked.
/// The result is valid UTF-8 on one line. Thread-safe.
std::string DisplayName(std::string_view name);
/// DisplayName(name) appended to `out`: a listing of a million paths makes no text per path.
void AppendDisplayName(std::string &out, std::string_view name);

/// The length of the valid UTF-8 sequence at s[i] (1 to 4), or 0 when the bytes there are not one
/// (overlong forms, surrogates and values beyond U+10FFFF included). `i` must be below s.size().
std::size_t Utf8Length(std::string_view s, std::size_t i);
