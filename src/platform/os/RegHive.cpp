// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegHive.h"

#include "platform/forms/Component.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// This is the first line Text writes. Parse skips it once, and only while no key of this root is
// open.
const char *const HiveSignature = "Windows Registry Editor Version 5.00";

std::string TrimBlanks(const std::string &s)
{
    // Only spaces and tabs are trimmed; Parse strips carriage returns itself.
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

/// Reads a quoted string with \\ and \" escapes starting at s[i] == '"'; on success `i` is one past
/// the closing quote.
bool ReadQuoted(const std::string &s, size_t &i, std::string &out)
{
    if (i >= s.size() || s[i] != '"')
        return false;
    out.clear();
    // A backslash makes the next character literal; a backslash as the last character is kept, and
    // a missing closing quote gives false.
    for (++i; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            ++i;
            return true;
        }
        if (c == '\\' && i + 1 < s.size())
            c = s[++i];
        out += c;
    }
    return false;
}

std::string Quote(const std::string &s)
{
    std::string out = "\"";
    for (char c : s) {
        // Only backslash and quote get a backslash before them: these are the two escapes that
        // ReadQuoted undoes.
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// REG_SZ data that cannot stand between quotes on one line is written as hex(1): UTF-16LE bytes.
// Bytes that are not valid UTF-8 travel as the lone surrogates U+DC80..U+DCFF, so every byte
// string comes back exactly.
std::u16string ToUtf16(const std::string &s)
{
    std::u16string out;
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the sequence length; a continuation byte or a byte of 0xF8 or more
        // gives 0 and so is invalid.
        int len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        // A sequence that runs past the end of the text is invalid.
        bool ok = len > 0 && i + static_cast<size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            ok = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        // These smallest values per length reject overlong forms: "C0 80" decodes to 0, which is
        // below 0x80, so each of its bytes is handled on its own.
        static const char32_t minimum[] = { 0, 0, 0x80, 0x800, 0x10000 };
        ok = ok && cp >= minimum[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (!ok) {
            // Only bytes of 0x80 and up can be invalid, since ASCII always decodes, so 0xDC00 + b
            // falls in U+DC80..U+DCFF; only that one byte is consumed.
            out += static_cast<char16_t>(0xDC00 + b);
            ++i;
            continue;
        }
        // A code point above the 16-bit range becomes a surrogate pair: U+1F600 gives 0xD83D then
        // 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else
            out += static_cast<char16_t>(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

void PutUtf8(std::string &out, char32_t cp)
{
    // The code point is encoded by range into one to four bytes; anything it is given is encoded,
    // lone surrogates as three bytes.
    if (cp < 0x80)
        out += static_cast<char>(cp);
    else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string FromUtf16(const std::u16string &s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A high surrogate followed by a low one forms one code point. A lone U+DC80..U+DCFF turns
        // back into the single byte 0x80..0xFF that ToUtf16 made of it.
        char32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            PutUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00));
            ++i;
        } else if (c >= 0xDC80 && c <= 0xDCFF)
            out += static_cast<char>(c - 0xDC00);
        else
            PutUtf8(out, c);
    }
    return out;
}

bool NeedsHex(const std::string &s)
{
    // Any control byte, line breaks and zero included, forces hex(1), because a quoted string must
    // stay on one line; bytes of 0x80 and up stay quoted.
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

std::string HexString(const std::string &s)
{
    std::string out = "hex(1):";
    std::u16string wide = ToUtf16(s);
    // A zero unit ends the data, as REG_SZ data is stored; ParseData drops one trailing zero when
    // it reads the data back.
    wide += u'\0';
    char buffer[8];
    bool first = true;
    // Each UTF-16 unit is written low byte first, so the string "A" gives "hex(1):41,00,00,00".
    for (char16_t c : wide)
        for (unsigned byte : { unsigned(c & 0xFF), unsigned(c >> 8) }) {
            std::snprintf(buffer, sizeof buffer, first ? "%02x" : ",%02x", byte);
            out += buffer;
            first = false;
        }
    return out;
}

bool ParseHexBytes(const std::string &s, std::string &bytes)
{
    bytes.clear();
    size_t i = 0;
    while (i < s.size()) {
        // Blanks and commas between bytes are skipped, and every byte needs exactly two hex
        // digits: "4,1" fails.
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == ','))
            ++i;
        if (i == s.size())
            break;
        if (i + 1 >= s.size() || !std::isxdigit(static_cast<unsigned char>(s[i]))
            || !std::isxdigit(static_cast<unsigned char>(s[i + 1])))
            return false;
        // Two hex digits always fit, so stoi cannot throw here.
        bytes += static_cast<char>(std::stoi(s.substr(i, 2), nullptr, 16));
        i += 2;
    }
    return true;
}

/// Whether a line can continue a hex value: hex digits, commas and blanks, perhaps ending in "\".
bool HexContinuation(const std::string &line)
{
    // A final backslash is allowed and not checked as hex; an empty line passes as well.
    const size_t end = !line.empty() && line.back() == '\\' ? line.size() - 1 : line.size();
    return std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(end),
        [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) || c == ',' || c == ' ' || c == '\t'; });
}

/// Parses the data after "=": true with `value` filled, false for anything we do not understand.
bool ParseData(const std::string &data, TRegValue &value)
{
    // A quoted string may be followed by nothing but blanks.
    std::string d = TrimBlanks(data);
    if (!d.empty() && d[0] == '"') {
        size_t i = 0;
        if (!ReadQuoted(d, i, value.Text) || !TrimBlanks(d.substr(i)).empty())
            return false;
        value.Type = RegTypeString;
        return true;
    }
    std::string lower = LowerCase(d);
    // "dword:" needs one to eight hex digits and nothing else, not even a blank after the colon;
    // "dword:0000002a" gives 42.
    if (lower.rfind("dword:", 0) == 0) {
        std::string digits = d.substr(6);
        if (digits.empty() || digits.size() > 8 || !std::all_of(digits.begin(), digits.end(), [](char c) {
                return std::isxdigit(static_cast<unsigned char>(c));
            }))
            return false;
        value.Type = RegTypeDWord;
        value.DWord = static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16));
        return true;
    }
    if (lower.rfind("hex(1):", 0) == 0) {
        std::string bytes;
        // The bytes must come in pairs, each pair being one UTF-16 unit, low byte first.
        if (!ParseHexBytes(d.substr(7), bytes) || bytes.size() % 2 != 0)
            return false;
        std::u16string wide;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            wide += static_cast<char16_t>(
                static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
        // One trailing zero unit, the one HexString writes, is dropped.
        if (!wide.empty() && wide.back() == u'\0')
            wide.pop_back();
        value.Type = RegTypeString;
        value.Text = FromUtf16(wide);
        return true;
    }
    if (lower.rfind("hex:", 0) == 0 || lower.rfind("hex(", 0) == 0) {
        // Plain "hex:" means type 3. "hex(n):" takes n in hex, one to eight digits, so the ")"
        // must stand at index 5 to 12.
        unsigned type = 3;
        // Both prefixes checked above are four characters long, so lower[3] exists.
        if (lower[3] == '(') {
            size_t close = lower.find(')');
            if (close == std::string::npos || close == 4 || close > 12 || lower.compare(close, 2, "):") != 0)
                return false;
            std::string n = lower.substr(4, close - 4);
            if (!std::all_of(n.begin(), n.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
                return false;
            type = static_cast<unsigned>(std::stoul(n, nullptr, 16));
        }
        value.Type = type;
        // The whole text after "=" is kept as it came, and FormatValue writes it back unchanged.
        value.Raw = d;
        // The string or DWord type given in this raw form is refused, so that those types keep
        // their data only in Text or DWord; Parse then keeps the line unparsed.
        return type != RegTypeString && type != RegTypeDWord;
    }
    // Any other data is not understood, and the caller keeps the line as it came.
    return false;
}

bool ParseValueLine(const std::string &line, TRegValue &value)
{
    std::string t = TrimBlanks(line);
    size_t i = 0;
    // "@" stands for the value with the empty name, the same way FormatValue writes it.
    if (!t.empty() && t[0] == '@')
        i = 1, value.Name.clear();
    else if (!ReadQuoted(t, i, value.Name))
        return false;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t'))
        ++i;
    // Blanks may stand between the name and "=", which must follow.
    if (i >= t.size() || t[i] != '=')
        return false;
    return ParseData(t.substr(i + 1), value);
}

std::string FormatValue(const TRegValue &v)
{
    // An empty name is written as "@", so that ParseValueLine reads it back as the empty name.
    std::string out = v.Name.empty() ? "@=" : Quote(v.Name) + "=";
    if (v.Type == RegTypeString)
        return out + (NeedsHex(v.Text) ? HexString(v.Text) : Quote(v.Text));
    if (v.Type == RegTypeDWord) {
        char buffer[16];
        // A DWord is written as eight lower-case hex digits: 42 gives "dword:0000002a".
        std::snprintf(buffer, sizeof buffer, "dword:%08x", static_cast<unsigned>(v.DWord));
        return out + buffer;
    }
    return out + v.Raw;
}

} // namespace

TRegHive::TRegHive(std::string rootName)
    : FRoot(std::move(rootName))
{
    // The root entry at index 0 must exist before any key is created or looked up.
    Reindex();
}

// Empty parts are dropped, so leading, trailing and doubled "\" vanish: "\A\\B\" gives "A\B", and
// the empty text gives the empty text.
std::string TRegHive::Normalize(const std::string &path)
{
    std::string out;
    size_t i = 0;
    while (i <= path.size()) {
        size_t next = path.find('\\', i);
        if (next == std::string::npos)
            next = path.size();
        if (next > i) {
            if (!out.empty())
                out += '\\';
            out.append(path, i, next - i);
        }
        i = next + 1;
    }
    return out;
}

std::string TRegHive::PathFault(const std::string &path)
{
    size_t levels = 0;
    size_t i = 0;
    while (i < path.size()) {
        size_t next = std::min(path.find('\\', i), path.size());
        size_t length = 0; // code points: every byte that does not continue a UTF-8 sequence
        for (size_t k = i; k < next; ++k)
            length += (static_cast<unsigned char>(path[k]) & 0xC0) != 0x80;
        // Each part is measured in code points against RegMaxKeyNameLength; the message quotes at
        // most its first 40 bytes.
        if (length > RegMaxKeyNameLength)
            return "the key name \"" + path.substr(i, std::min<size_t>(next - i, 40)) + "...\" has "
                + std::to_string(length) + " characters, more than the " + std::to_string(RegMaxKeyNameLength)
                + " the registry allows";
        // An empty part from doubled separators does not count as a level.
        levels += next > i;
        i = next + 1;
    }
    if (levels > RegMaxKeyDepth)
        return "the key path has " + std::to_string(levels) + " levels, more than the " + std::to_string(RegMaxKeyDepth)
            + " the registry allows";
    // The empty text means the path is within both limits; Parse relies on this.
    return "";
}

std::string TRegHive::IndexKey(size_t parent, const std::string &name)
{
    // No name holds a "\", so the number before it cannot run into the name.
    return std::to_string(parent) + "\\" + LowerCase(name);
}

// FKeys must start with the root entry, so one is put in front when it is missing, as after Parse
// clears FKeys.
void TRegHive::Reindex()
{
    if (FKeys.empty() || FKeys[0].Parent != NoKey)
        FKeys.insert(FKeys.begin(), TRegHiveKey {});
    // The index is rebuilt from scratch, keyed by parent number and lower-cased name; the root has
    // no entry, and for duplicates emplace keeps the first.
    FIndex.clear();
    for (size_t i = 1; i < FKeys.size(); ++i)
        FIndex.emplace(IndexKey(FKeys[i].Parent, FKeys[i].Name), i);
}

size_t TRegHive::ChildOf(size_t parent, const std::string &name) const
{
    // IndexKey lower-cases the name, so names are matched without case.
    auto it = FIndex.find(IndexKey(parent, name));
    return it == FIndex.end() ? NoKey : it->second;
}

size_t TRegHive::IndexOf(const std::string &path) const
{
    // Starting from the root, the walk goes one name at a time. A path that is empty or holds only
    // separators gives 0, the root; any missing part gives NoKey.
    size_t key = 0;
    size_t i = 0;
    while (i < path.size() && key != NoKey) {
        size_t next = std::min(path.find('\\', i), path.size());
        if (next > i)
            key = ChildOf(key, path.substr(i, next - i));
        i = next + 1;
    }
    return key;
}

std::string TRegHive::PathOf(size_t index) const
{
    std::vector<const std::string *> names;
    // Names are collected from the key up to the root, without the root itself, and then joined in
    // reverse.
    for (size_t k = index; k != 0 && k != NoKey; k = FKeys[k].Parent)
        names.push_back(&FKeys[k].Name);
    std::string out;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!out.empty())
            out += '\\';
        out += **it;
    }
    return out;
}

void TRegHive::Parse(const std::string &input)
{
    // Any previous contents are dropped, leaving only the root entry.
    FKeys.clear();
    FForeign.clear();
    FRefused.clear();
    Reindex();

    std::string text = input;
    // A UTF-8 byte order mark at the start is dropped.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    // Logical lines: "\r\n" or "\n" ends a line; a trailing "\" continues a hex value on the next,
    // if that line holds hex bytes only: a value cut off before a key header or another value ends
    // there and does not swallow it. Each logical line keeps the number of its first line.
    std::vector<std::string> lines;
    std::vector<size_t> numbers;
    std::string current;
    size_t start = 0, number = 0, currentNumber = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        ++number;
        // Every trailing "\r" is stripped, so "\r\r\n" also ends a line.
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A line continues the pending value only when one is pending and the line holds nothing
        // but hex digits, commas and blanks.
        const bool goesOn = !current.empty() && HexContinuation(line);
        // Otherwise the pending value ends without this line, which starts afresh; so a header
        // after a cut-off value is still read as a header.
        if (!current.empty() && !goesOn) {
            lines.push_back(current);
            numbers.push_back(currentNumber);
            current.clear();
        }
        start = nl == std::string::npos ? text.size() : nl + 1;
        // A trailing "\" continues a line only if that line is itself a continuation, or if it
        // holds "=" and "hex" in any case.
        bool continued = !line.empty() && line.back() == '\\'
            && (goesOn || (line.find('=') != std::string::npos && LowerCase(line).find("hex") != std::string::npos));
        if (current.empty())
            currentNumber = number;
        current += current.empty() ? line : TrimBlanks(line);
        if (continued)
            current.pop_back();
        else {
            lines.push_back(current);
            numbers.push_back(currentNumber);
            current.clear();
        }
    }
    // A value that is still being continued when the text ends is kept as it stands.
    if (!current.empty()) {
        lines.push_back(current);
        numbers.push_back(currentNumber);
    }

    TRegHiveKey *key = nullptr; // nullptr: lines go to FForeign
    bool signatureSeen = false;
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string &line = lines[n];
        std::string t = TrimBlanks(line);
        // Only while no key of this root is open can the signature be skipped, and only once; any
        // later copy is kept as a foreign line.
        if (!signatureSeen && key == nullptr && t == HiveSignature) {
            signatureSeen = true;
            continue;
        }
        // A header is "[...]" with at least one character inside and no "-" first; a "[-...]" line
        // is kept among the foreign lines.
        if (!t.empty() && t[0] == '[' && t.back() == ']' && t.size() > 2 && t[1] != '-') {
            std::string full = t.substr(1, t.size() - 2);
            size_t slash = full.find('\\');
            // The part before the first "\" must name this hive's root, compared without case; the
            // whole text is the root when it has no "\".
            std::string root = full.substr(0, slash);
            if (SameText(root, FRoot)) {
                std::string path = slash == std::string::npos ? std::string() : full.substr(slash + 1);
                std::string fault = PathFault(path);
                if (fault.empty()) {
                    // Create finds or makes every key on the path, so a repeated header continues
                    // the key it names.
                    key = &Create(path);
                    continue;
                }
                FRefused.push_back("line " + std::to_string(numbers[n]) + ": " + fault);
            }
            key = nullptr; // another root's key, or one beyond the limits: kept as it is
            FForeign.push_back(line);
            continue;
        }
        // Non-empty lines outside this root's keys are kept in their order; blank ones are
        // dropped.
        if (key == nullptr) {
            if (!t.empty())
                FForeign.push_back(line);
            continue;
        }
        if (t.empty())
            continue;
        TRegValue value;
        // A line that does not parse is kept raw in the key's Unparsed and written back after its
        // values.
        if (ParseValueLine(t, value)) {
            if (TRegValue *old = FindValue(*key, value.Name))
                *old = value; // a later line for the same name wins, as an import does
            else
                key->Values.push_back(value);
        } else
            key->Unparsed.push_back(line);
    }
}

std::string TRegHive::Text() const
{
    // Kept lines go back as they came; one ending in "\" gets a blank so that it does not swallow
    // the next line as a continuation.
    auto raw = [](const std::string &line) { return line + (!line.empty() && line.back() == '\\' ? " \n" : "\n"); };
    // The output always starts with the signature and a blank line, whatever was read.
    std::string out = std::string(HiveSignature) + "\n\n";
    // Lines that belong to no key of ours go first, where reading them again finds them the same.
    for (const std::string &line : FForeign)
        out += raw(line);
    if (!FForeign.empty())
        out += "\n";
    for (size_t i = 0; i < FKeys.size(); ++i) {
        const TRegHiveKey &key = FKeys[i];
        // Reading the next key's header creates this one right before it, as it stands now.
        if (key.Values.empty() && key.Unparsed.empty() && i + 1 < FKeys.size() && FKeys[i + 1].Parent == i)
            continue;
        // The root key's header is FRoot alone; every other key adds "\" and its path.
        const std::string path = PathOf(i);
        out += "[" + FRoot + (path.empty() ? "" : "\\" + path) + "]\n";
        for (const TRegValue &v : key.Values)
            out += FormatValue(v) + "\n";
        for (const std::string &line : key.Unparsed)
            out += raw(line);
        // A blank line separates the keys.
        out += "\n";
    }
    return out;
}

TRegHiveKey *TRegHive::Find(const std::string &path)
{
    size_t i = IndexOf(path);
    return i == NoKey ? nullptr : &FKeys[i];
}

const TRegHiveKey *TRegHive::Find(const std::string &path) const
{
    size_t i = IndexOf(path);
    return i == NoKey ? nullptr : &FKeys[i];
}

TRegHiveKey &TRegHive::Create(const std::string &path)
{
    // Missing keys are appended after all existing ones, so parents always come before their
    // subkeys; the empty path returns the root.
    size_t key = 0;
    size_t i = 0;
    while (i < path.size()) {
        size_t next = std::min(path.find('\\', i), path.size());
        if (next > i) {
            std::string name = path.substr(i, next - i);
            size_t child = ChildOf(key, name);
            if (child == NoKey) {
                // A new key keeps the spelling it is first given, and later lookups match it
                // without case.
                FKeys.push_back(TRegHiveKey { name, key, {}, {} });
                child = FKeys.size() - 1;
                FIndex.emplace(IndexKey(key, name), child);
            }
            key = child;
        }
        i = next + 1;
    }
    return FKeys[key];
}

bool TRegHive::Delete(const std::string &path)
{
    const size_t target = IndexOf(path);
    // The root at index 0 is never deleted, and an absent path gives false.
    if (target == NoKey || target == 0)
        return false;
    // Parents come before their subkeys, so one pass finds the whole subtree, and the keys that
    // stay keep their order with their parents renumbered.
    std::vector<size_t> renumbered(FKeys.size(), NoKey);
    std::vector<TRegHiveKey> kept;
    for (size_t i = 0; i < FKeys.size(); ++i) {
        const size_t parent = FKeys[i].Parent;
        // A key goes when it is the target or its parent went; NoKey in renumbered marks a removed
        // key.
        if (i == target || (parent != NoKey && renumbered[parent] == NoKey))
            continue;
        // Surviving keys get consecutive numbers in their old order: deleting key 2 of 0..4, where
        // 3 is its child, keeps 0, 1 and 4 as 0, 1 and 2.
        renumbered[i] = kept.size();
        kept.push_back(std::move(FKeys[i]));
        if (parent != NoKey)
            kept.back().Parent = renumbered[parent];
    }
    FKeys = std::move(kept);
    // The index is rebuilt for the new numbers.
    Reindex();
    return true;
}

std::vector<std::string> TRegHive::SubKeys(const std::string &path) const
{
    std::vector<std::string> out;
    // All keys are scanned for direct children. An absent path gives an empty list, as does a key
    // without subkeys.
    const size_t parent = IndexOf(path);
    if (parent == NoKey)
        return out;
    for (const TRegHiveKey &k : FKeys)
        if (k.Parent == parent)
            out.push_back(k.Name);
    return out;
}

TRegValue *TRegHive::FindValue(TRegHiveKey &key, const std::string &name)
{
    // The first value whose name matches without case is returned; Parse keeps at most one value
    // per name.
    for (TRegValue &v : key.Values)
        if (SameText(v.Name, name))
            return &v;
    return nullptr;
}

const TRegValue *TRegHive::FindValue(const TRegHiveKey &key, const std::string &name)
{
    for (const TRegValue &v : key.Values)
        if (SameText(v.Name, name))
            return &v;
    return nullptr;
}
