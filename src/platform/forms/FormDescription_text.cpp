// SPDX-License-Identifier: GPL-3.0-or-later
// FormDescription_text: property values as plain text, for the designer's command line and for printing.
#include "FormDescription.h"
#include "FormDescription_internal.h"

#include "platform/os/NumberText.h"

#include <charconv>

using FormDescriptionDetail::EnumList;

// std::to_chars without a format gives the shortest text that reads back as the same double, with
// "." as the decimal separator whatever the locale; 64 characters hold any double.
static std::string FloatText(double value)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Picks the variant alternative by Kind, so `value` must hold the alternative that Kind implies;
// std::get throws std::bad_variant_access otherwise.
std::string TPropertyInfo::ToText(const TPropertyValue &value) const
{
    switch (Kind) {
    case TPropertyKind::Boolean:
        return std::get<bool>(value) ? "True" : "False";
    case TPropertyKind::Integer:
        return std::to_string(std::get<std::int64_t>(value));
    case TPropertyKind::Float:
        return FloatText(std::get<double>(value));
    case TPropertyKind::String:
        return std::get<std::string>(value);
    case TPropertyKind::Enum: {
        std::int64_t ordinal = std::get<std::int64_t>(value);
        // An ordinal outside EnumNames is written as its number: with three names, 5 gives "5",
        // which FromText then rejects because it matches names only.
        if (ordinal >= 0 && ordinal < static_cast<std::int64_t>(EnumNames.size()))
            return EnumNames[static_cast<size_t>(ordinal)];
        return std::to_string(ordinal);
    }
    case TPropertyKind::Strings: {
        std::string text;
        const auto &lines = std::get<std::vector<std::string>>(value);
        for (size_t i = 0; i < lines.size(); ++i)
            text += (i ? "\n" : "") + lines[i];
        return text;
    }
    case TPropertyKind::Reference: {
        TComponent *c = std::get<TComponent *>(value);
        // A null reference gives "", which FromText reads back as null.
        return c ? c->Name() : std::string();
    }
    }
    return {};
}

// Joins names with ", " for messages: {"A","B","C"} gives "A, B, C"; an empty list gives "".
std::string FormDescriptionDetail::EnumList(const std::vector<std::string> &names)
{
    std::string text;
    for (size_t i = 0; i < names.size(); ++i)
        text += (i ? ", " : "") + names[i];
    return text;
}

/// Checks an integer against a property's range; the message names the range.
static void CheckRange(const TPropertyInfo &p, std::int64_t value)
{
    // Both bounds are inclusive: with MinValue 0 and MaxValue 100, 100 passes and 101 throws
    // "<Name>: 101 is out of range (0 to 100)".
    if (value < p.MinValue || value > p.MaxValue)
        throw std::invalid_argument(p.Name + ": " + std::to_string(value) + " is out of range ("
            + std::to_string(p.MinValue) + " to " + std::to_string(p.MaxValue) + ")");
}

// Inverse of ToText: bad text throws std::invalid_argument with a message that starts with the
// property's name; `root` is used only for Reference properties and may be null.
TPropertyValue TPropertyInfo::FromText(const std::string &text, const TComponent *root) const
{
    switch (Kind) {
    case TPropertyKind::Boolean:
        if (SameText(text, "true") || text == "1")
            return true;
        if (SameText(text, "false") || text == "0")
            return false;
        throw std::invalid_argument(Name + ": '" + text + "' is not a Boolean (True or False)");
    case TPropertyKind::Integer: {
        std::int64_t value = 0;
        if (!TryParseNumber(text, value))
            throw std::invalid_argument(Name + ": '" + text + "' is not an integer");
        CheckRange(*this, value);
        return value;
    }
    case TPropertyKind::Float: {
        double value = 0;
        if (!TryParseNumber(text, value))
            throw std::invalid_argument(Name + ": '" + text + "' is not a number (use \".\" as decimal separator)");
        return value;
    }
    case TPropertyKind::String:
        return text;
    case TPropertyKind::Enum:
        // Names match case-insensitively and the first match wins; its index becomes the ordinal,
        // so a number is never accepted as text.
        for (size_t i = 0; i < EnumNames.size(); ++i)
            if (SameText(EnumNames[i], text))
                return static_cast<std::int64_t>(i);
        throw std::invalid_argument(Name + ": '" + text + "' is not one of " + EnumList(EnumNames));
    case TPropertyKind::Strings: {
        std::vector<std::string> lines;
        // Empty text is an empty list, not one empty line, matching what ToText writes for an
        // empty list.
        if (text.empty())
            return lines;
        size_t start = 0;
        for (;;) {
            size_t end = text.find('\n', start);
            // Splits at every newline: "a", two newlines, "b" gives {"a","","b"}, and a trailing
            // newline adds a final empty line.
            lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        return lines;
    }
    case TPropertyKind::Reference: {
        if (text.empty() || SameText(text, "nil"))
            return static_cast<TComponent *>(nullptr);
        // Components found by root's FindComponent come first, then root itself by name; without a
        // root every name fails. const_cast because the value holds a non-const pointer.
        TComponent *found = root ? root->FindComponent(text) : nullptr;
        if (!found && root && SameText(root->Name(), text))
            found = const_cast<TComponent *>(root);
        if (!found)
            throw std::invalid_argument(Name + ": there is no component named '" + text + "'");
        return found;
    }
    }
    return {};
}
