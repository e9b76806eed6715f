// SPDX-License-Identifier: GPL-3.0-or-later
// NumberText: numbers read from text the same way whatever the user's locale; the one reader under
// every integer conversion of the program (StrToInt, the INI file's integers).
#pragma once

#include <charconv>
#include <cstdint>
#include <string_view>
#include <system_error>
#include <type_traits>

/// `text` read whole as a number: an optional "+" or "-" (not both), then digits (for floating
/// point in `format`, with "." as the separator). False when the text is empty, anything is left
/// over, or the number is out of the type's range; `value` is then unspecified.
template<typename T>
bool TryParseNumber(std::string_view text, T &value, std::chars_format format = std::chars_format::general)
{
    const char *first = text.data();
    const char *last = first + text.size();
    if (first != last && *first == '+') {
        ++first;
        if (first != last && *first == '-')
            return false;
    }
    std::from_chars_result result;
    if constexpr (std::is_floating_point_v<T>)
        result = std::from_chars(first, last, value, format);
    else
        result = std::from_chars(first, last, value);
    return first != last && result.ec == std::errc() && result.ptr == last;
}

/// The integer forms TryReadInteger accepts.
enum class TIntegerSyntax {
    /// An optional "+" or "-" and decimal digits in the 32-bit range, nothing else: no blanks, no
    /// thousands separators (TryParseNumber's form).
    Decimal,
    /// The private-profile form of INI values: blanks (space, tab, carriage return) around the
    /// text are ignored; "0x", "0X" or "$" followed by one to eight hexadecimal digits gives those
    /// 32 bits as a signed number ("0xFFFFFFFF" is -1, "0x100000000" is no number); anything else
    /// is read as Decimal.
    Profile,
};

/// `text` read as a 32-bit signed integer in `syntax`. False when it is not one (the empty text
/// included); `value` is then unspecified.
bool TryReadInteger(std::string_view text, std::int32_t &value, TIntegerSyntax syntax = TIntegerSyntax::Decimal);
