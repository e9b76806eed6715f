// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberText.h"

namespace {

bool IsProfileBlank(char c)
{
    // The carriage return counts as a blank, so a value line from a file with "\r\n" endings still
    // reads as a number.
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view TrimProfileBlanks(std::string_view text)
{
    while (!text.empty() && IsProfileBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsProfileBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// One to eight hexadecimal digits, nothing else; from_chars takes no sign for an unsigned type.
bool TryReadHex32(std::string_view digits, std::int32_t &value)
{
    if (digits.empty() || digits.size() > 8)
        return false;
    std::uint32_t bits = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), bits, 16);
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size())
        return false;
    // The 32 bits are taken as a signed number: "FFFFFFFF" gives -1 and "80000000" gives the
    // lowest int.
    value = static_cast<std::int32_t>(bits);
    return true;
}

} // namespace

bool TryReadInteger(std::string_view text, std::int32_t &value, TIntegerSyntax syntax)
{
    if (syntax == TIntegerSyntax::Profile) {
        text = TrimProfileBlanks(text);
        // The length check sends "0x" alone to the decimal reader, which rejects it; "0x" followed
        // by a digit goes to the hex reader.
        if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
            return TryReadHex32(text.substr(2), value);
        if (text.size() > 1 && text[0] == '$')
            return TryReadHex32(text.substr(1), value);
    }
    // Decimal text arrives untrimmed, so a blank makes it fail; Profile text has already lost its
    // blanks here.
    return TryParseNumber(text, value);
}
