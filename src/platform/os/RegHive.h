// SPDX-License-Identifier: GPL-3.0-or-later
// RegHive: TRegHive, one registry hive in the standard text format ("Windows Registry Editor Version 5.00",
// "[ROOT\key\path]" headers, "name"="text", "name"=dword:0000001f, @ for the default value), as
// the registry emulation stores it. Pure text in and out; no file access.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

constexpr std::uint32_t RegTypeString = 1; ///< REG_SZ
constexpr std::uint32_t RegTypeDWord = 4; ///< REG_DWORD

/// One value. REG_SZ keeps its text in Text, REG_DWORD its number in DWord; any other type keeps
/// the data exactly as it stood in the file (Raw, for example "hex(7):61,00,00,00") and is written
/// back unchanged.
struct TRegValue
{
    std::string Name; ///< "" is the key's default value ("@")
    std::uint32_t Type = RegTypeString;
    std::string Text;
    std::uint32_t DWord = 0;
    std::string Raw;
};

/// The registry's own limits, which the emulation applies as well: a key lies at most this many
/// names below its root, and a key's name has at most this many characters.
constexpr size_t RegMaxKeyDepth = 512;
constexpr size_t RegMaxKeyNameLength = 255;

/// One key. Keys form a tree: each knows its own name and its parent, so a hive costs memory in
/// proportion to its text however deep its keys lie.
struct TRegHiveKey
{
    static constexpr size_t NoParent = static_cast<size_t>(-1);
    std::string Name; ///< its own name as first spelled, no "\"; "" for the root
    size_t Parent = NoParent; ///< index of the parent key in the hive; NoParent for the root
    std::vector<TRegValue> Values;
    std::vector<std::string> Unparsed; ///< lines of this key that are no value we understand, kept
};

/// The keys of one root. Names compare without regard to ASCII case. Parse() accepts any bytes:
/// what it cannot understand it keeps (lines before the first header, unknown value lines, keys
/// of another root, keys beyond the registry's limits) and Text() writes it back, so rewriting a
/// damaged hive loses nothing that was readable. Every ancestor of a key exists as a key of its
/// own. Parsing, writing and looking up cost time in proportion to the text involved.
class TRegHive
{
public:
    /// `rootName` as it heads the keys, e.g. "HKEY_CURRENT_USER".
    explicit TRegHive(std::string rootName);

    /// Replaces the keys by those of `text`. A key header beyond the limits (PathFault) is refused:
    /// the header and its lines are kept unread among the foreign lines, and Refused() says why.
    void Parse(const std::string &text);
    /// The hive as text: foreign lines first, then the keys in hive order. A key without values
    /// whose next key is its first subkey is left implicit (that subkey's header creates it, in
    /// the same place), so a deep key costs one header, not one per ancestor.
    std::string Text() const;
    /// One message per key header the last Parse refused: "line N: why" (N counts from 1).
    const std::vector<std::string> &Refused() const { return FRefused; }

    /// The key or nullptr; `path` is normalised (empty segments dropped).
    TRegHiveKey *Find(const std::string &path);
    const TRegHiveKey *Find(const std::string &path) const;
    /// The key, created with its missing ancestors. The caller keeps `path` within the limits
    /// (PathFault); a key beyond them would be refused when the text is parsed again.
    TRegHiveKey &Create(const std::string &path);
    /// Removes the key with all its subkeys; false when it did not exist. The root cannot be removed.
    bool Delete(const std::string &path);
    /// Names of the direct subkeys, in hive order.
    std::vector<std::string> SubKeys(const std::string &path) const;

    static TRegValue *FindValue(TRegHiveKey &key, const std::string &name);
    static const TRegValue *FindValue(const TRegHiveKey &key, const std::string &name);

    /// "a\\b\" → "a\b": segments joined by one "\", none empty.
    static std::string Normalize(const std::string &path);
    /// Why the registry refuses a key at `path` below a root (empty segments ignored): more than
    /// RegMaxKeyDepth names, or a name longer than RegMaxKeyNameLength characters (UTF-8 code
    /// points). "" when the path is fine.
    static std::string PathFault(const std::string &path);

private:
    static constexpr size_t NoKey = TRegHiveKey::NoParent;
    /// The index of the key at `path`, or NoKey.
    size_t IndexOf(const std::string &path) const;
    /// The index of the subkey `name` of the key at `parent`, or NoKey.
    size_t ChildOf(size_t parent, const std::string &name) const;
    static std::string IndexKey(size_t parent, const std::string &name);
    std::string PathOf(size_t index) const;
    void Reindex();
    std::string FRoot;
    std::vector<TRegHiveKey> FKeys; // FKeys[0] is the root; a key always comes after its parent
    std::unordered_map<std::string, size_t> FIndex; // IndexKey(parent, name) → index
    std::vector<std::string> FForeign; // lines before the first header, keys of other roots, refused keys
    std::vector<std::string> FRefused;
};
