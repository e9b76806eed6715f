// SPDX-License-Identifier: GPL-3.0-or-later
#include "DisplayText.h"

#include "Paths.h"

#include <charconv>
#include <climits>
#include <cstdio>

namespace {

// `digits` (decimal digits only) with `format`'s thousands separator between its groups.
std::string GroupDigits(std::string_view digits, const TNumberFormat &format)
{
    std::string out;
    size_t pos = digits.size(); // groups are cut from the right
    std::string cuts; // group sizes, rightmost first
    size_t next = 0;
    int size = 0;
    // With "1234567" and grouping "\3": pos 7→4, then 4→1, so the cuts are [3,3] and the result is
    // "1,234,567". With "\3\2", "123456789" gives "12,34,56,789".
    while (true) {
        if (next < format.Grouping.size()) {
            const auto g = static_cast<unsigned char>(format.Grouping[next++]);
            // A CHAR_MAX byte ends the grouping, and the remaining left digits stay in one block.
            if (g >= static_cast<unsigned char>(CHAR_MAX))
                break;
            // A 0 byte keeps the previous size, and once the bytes run out the last size repeats;
            // a leading 0 leaves size 0 and groups nothing.
            if (g != 0)
                size = g;
        }
        // No group is cut when no digit would stay left of it, so no separator leads the text.
        if (size <= 0 || pos <= static_cast<size_t>(size))
            break;
        pos -= static_cast<size_t>(size);
        cuts.push_back(static_cast<char>(size));
    }
    out.append(digits.substr(0, pos));
    for (auto it = cuts.rbegin(); it != cuts.rend(); ++it) {
        out += format.Thousands;
        out.append(digits.substr(pos, static_cast<size_t>(*it)));
        pos += static_cast<size_t>(*it);
    }
    return out;
}

// "\xHH" or "\uHHHH".
void AppendEscape(std::string &out, const char *form, unsigned value)
{
    char text[12];
    std::snprintf(text, sizeof text, form, value);
    out += text;
}

bool IsBidiControl(char32_t c)
{
    // These are the embeddings and overrides U+202A-U+202E and the isolates U+2066-U+2069.
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

std::string FormatNumber(double value, int decimals, const TNumberFormat &format)
{
    if (decimals < 0)
        decimals = 0;
    if (decimals > 15)
        decimals = 15;
    // The digits come locale-free from to_chars; the locale's marks are put in afterwards.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return {};
    std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    // Letters appear only for infinities and NaN, which pass through as to_chars wrote them.
    if (text.find_first_not_of("-0123456789.") != std::string_view::npos)
        return std::string(text); // inf, nan
    std::string sign;
    if (!text.empty() && text.front() == '-') {
        text.remove_prefix(1);
        // A negative value that rounds to zero, such as -0.001 with 2 decimals, gives "0.00"
        // without a sign.
        if (text.find_first_not_of("0.") != std::string_view::npos)
            sign = "-"; // no "-0.00"
    }
    // With 0 decimals there is no dot, and substr(0, npos) takes every digit.
    const size_t dot = text.find('.');
    std::string out = sign + GroupDigits(text.substr(0, dot), format);
    if (dot != std::string_view::npos)
        out += format.Decimal + std::string(text.substr(dot + 1));
    return out;
}

std::string FormatNumber(double value, int decimals)
{
    return FormatNumber(value, decimals, UserNumberFormat());
}

std::string FormatCount(std::int64_t n)
{
    // Exact: the digits of the integer itself, not of a double.
    const std::string digits = std::to_string(n);
    // The digits come from to_string, so INT64_MIN keeps all its digits without being negated;
    // only the "-" is skipped before grouping.
    if (n < 0)
        return "-" + GroupDigits(std::string_view(digits).substr(1), UserNumberFormat());
    return GroupDigits(digits, UserNumberFormat());
}

std::size_t Utf8Length(std::string_view s, std::size_t i)
{
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte picks the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3, 11110xxx is 4;
    // a continuation byte or 0xF8 and above gives 0.
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size())
        return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
            return 0;
    // The second byte rejects overlong forms (C0/C1, E0 below A0, F0 below 90), surrogates (ED A0
    // and above) and values past U+10FFFF.
    const auto c1 = static_cast<unsigned char>(s[i + (n > 1 ? 1 : 0)]);
    if ((n == 2 && c < 0xC2) || (n == 3 && c == 0xE0 && c1 < 0xA0) || (n == 3 && c == 0xED && c1 >= 0xA0)
        || (n == 4 && c == 0xF0 && c1 < 0x90) || (n == 4 && (c > 0xF4 || (c == 0xF4 && c1 >= 0x90))))
        return 0;
    return n;
}

std::string DisplayName(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    AppendDisplayName(out, name);
    return out;
}

void AppendDisplayName(std::string &out, std::string_view name)
{
    // Where "\" separates folders it cannot be part of a name, and escaping it would garble paths.
    constexpr bool escapeBackslash = PathSeparator != '\\';
    for (size_t i = 0; i < name.size();) {
        // Printable ASCII, most of every name, goes over in runs.
        size_t plain = i;
        while (plain < name.size()) {
            const auto b = static_cast<unsigned char>(name[plain]);
            // A run stops at control bytes, at any non-ASCII byte and, where it is escaped, at a
            // backslash.
            if (b < 0x20 || b >= 0x7F || (b == '\\' && escapeBackslash))
                break;
            ++plain;
        }
        if (plain > i) {
            out.append(name.data() + i, plain - i);
            i = plain;
            continue;
        }
        const auto c = static_cast<unsigned char>(name[i]);
        const size_t n = Utf8Length(name, i);
        // An invalid byte is escaped alone, and scanning resumes at the next byte, so a valid
        // sequence that follows still shows.
        if (n == 0) {
            AppendEscape(out, "\\x%02X", c);
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte (0x1F, 0x0F or 0x07). For "é" = C3 A9:
        // (0x03 << 6) | 0x29 = 0xE9.
        char32_t code = n == 1 ? c : c & (0xFF >> (n + 1));
        for (size_t k = 1; k < n; ++k)
            code = (code << 6) | (static_cast<unsigned char>(name[i + k]) & 0x3F);
        // Only single bytes reach the control branches, because valid multi-byte sequences start
        // at U+0080, so `c` equals `code` there.
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (code < 0x20 || code == 0x7F)
            AppendEscape(out, "\\x%02X", c);
        else if (c == '\\' && escapeBackslash)
            out += "\\\\";
        else if ((code >= 0x80 && code <= 0x9F) || IsBidiControl(code))
            AppendEscape(out, "\\u%04X", static_cast<unsigned>(code));
        else
            out.append(name.substr(i, n));
        i += n;
    }
}
