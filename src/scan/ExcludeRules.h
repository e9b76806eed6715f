// SPDX-License-Identifier: GPL-3.0-or-later
// ExcludeRules: TExcludeRules, the patterns that leave files and folders out of a walk, and the one rule by which
// they match.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// TExcludeRules: what a walk leaves out. One matching rule for every pattern:
/// - a pattern without "/" matches a file or folder name at any depth ("*.iso", "node_modules");
/// - a pattern that starts with "/" or holds a "/" inside matches the path relative to the scanned
///   root ("/build", "src/*/gen"; the leading "/" only anchors and is dropped);
/// - a trailing "/" makes a pattern match folders only ("cache/");
/// - "*" matches any run of bytes, "?" one byte, "[...]" one byte of a set ("[a-z]", "[!0-9]",
///   "[^0-9]"), and none of them crosses a "/"; "**" matches any run of bytes, "/" included, so
///   "**/tmp" matches "tmp" at any depth below the root and "a/**" everything inside "a".
/// Matching is on bytes, case-sensitive. A pattern that matches a folder leaves out the folder and
/// everything in it: the walk does not enter it.
///
/// Caches() adds the Cache Directory Tagging convention: a folder holding a regular file named
/// "CACHEDIR.TAG" whose first 43 bytes are "Signature: 8a477f597d28d172789f06886806bc55" is left out.
///
/// Built on one thread, then only read: Match may be called from several threads at once.
class TExcludeRules
{
public:
    /// Adds one pattern. An empty pattern (or one that is only "/") is ignored. Returns false for a
    /// pattern with an unclosed "[" (it is not added).
    bool Add(std::string_view pattern);
    /// Adds the patterns of a pattern file's text: one per line, lines that are empty or start with
    /// "#" skipped, a trailing "\r" dropped. Returns the number of the first line whose pattern is
    /// not valid (its pattern is not added, the others are), or 0 when all were.
    int AddLines(std::string_view text);
    /// Leaves out folders that are tagged as caches (see above).
    void SetCaches(bool value) { FCaches = value; }
    bool Caches() const { return FCaches; }

    /// True when there is nothing to leave out.
    bool Empty() const { return FPatterns.empty() && !FCaches; }
    /// True when some pattern needs the path relative to the root (not the name alone).
    bool NeedsPath() const { return FPathPatterns; }
    /// The patterns as they were given, in order (the text a scan keeps of its rules).
    const std::vector<std::string> &Patterns() const { return FGiven; }

    /// True when the entry `relativePath` ("a/b/name": the path relative to the scanned root, names
    /// joined by "/", without a leading "/") is left out; `nameStart`: where its name begins in
    /// it; `folder`: whether it is a folder. When NeedsPath() is false, `relativePath` may hold the
    /// name alone (with `nameStart` 0).
    bool Match(std::string_view relativePath, std::size_t nameStart, bool folder) const;

    /// True when `head` (the first bytes of a "CACHEDIR.TAG" file) starts with the signature.
    static bool IsCacheTag(std::string_view head);
    /// The name of the tag file and the length of its signature.
    static constexpr std::string_view CacheTagName = "CACHEDIR.TAG";
    static constexpr std::size_t CacheTagLength = 43;

private:
    struct TPattern
    {
        std::string Glob;
        bool Path = false; // against the relative path, not the name
        bool FoldersOnly = false;
        // Shortcuts, as most patterns are plain names, "*.ext" or start with plain names: what a
        // match must start with, and the whole pattern's kind.
        std::string Prefix; // the bytes before the first wildcard
        std::string Tail; // the bytes after the last wildcard (or set), which a match must end with
        enum : std::uint8_t { Exact, Suffix, Wildcards } Kind = Wildcards; // Suffix: "*" and plain bytes
    };
    std::vector<TPattern> FPatterns;
    std::vector<std::string> FGiven;
    bool FPathPatterns = false;
    bool FCaches = false;
};

/// True when `text` matches the glob `pattern` as TExcludeRules describes ("*", "?", "[...]"
/// within one name, "**" across names). Iterative, so no pattern or text can exhaust the stack.
bool GlobMatch(std::string_view pattern, std::string_view text);
