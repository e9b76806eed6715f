// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExcludeRules.h"

namespace {

// Where the set starting at pattern[p] ("[") ends (the index of its "]"), or npos when unclosed.
std::size_t SetEnd(std::string_view pattern, std::size_t p)
{
    // Skips a leading "!" or "^" and then a "]" placed first, because those are members rather
    // than the end. For example, "[]a]" with p = 0 skips to 2 and finds the end at 3.
    std::size_t i = p + 1;
    if (i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^'))
        ++i;
    if (i < pattern.size() && pattern[i] == ']') // a "]" first is a member
        ++i;
    const std::size_t end = pattern.find(']', i);
    return end;
}

// Whether byte `c` is in the set pattern[p .. end] ("[...]").
bool InSet(std::string_view pattern, std::size_t p, std::size_t end, unsigned char c)
{
    std::size_t i = p + 1;
    // The set is negated when it starts with "!" or "^". The result is flipped at the end.
    const bool negated = pattern[i] == '!' || pattern[i] == '^';
    if (negated)
        ++i;
    bool found = false;
    // Only the first member may be "]". A later "]" ends the walk.
    for (bool first = true; i < end; first = false) {
        const auto lo = static_cast<unsigned char>(pattern[i]);
        if (!first && lo == ']')
            break;
        // "a-z" is a range when a byte follows the "-" before the end. Otherwise the "-" counts as
        // a plain member on its own.
        if (i + 2 < end && pattern[i + 1] == '-') {
            found |= c >= lo && c <= static_cast<unsigned char>(pattern[i + 2]);
            i += 3;
        } else {
            found |= c == lo;
            ++i;
        }
    }
    // For example, "[!a-c]" with "b": `found` is true and `negated` is true, so the result is
    // false.
    return found != negated;
}

} // namespace

bool GlobMatch(std::string_view pattern, std::string_view text)
{
    // Greedy matching with two resume points: the last "*" (which may grow by bytes other than
    // "/") and the last "**" (which may grow by any byte). When the "*" cannot grow, the "**"
    // before it grows instead and everything after it is matched anew.
    constexpr std::size_t None = std::string_view::npos;
    std::size_t p = 0, t = 0;
    std::size_t starP = None, starT = 0, deepP = None, deepT = 0;
    // The loop runs until both pattern and text are used up. When one runs out first, the code
    // falls to the mismatch step to try a resume point.
    while (t < text.size() || p < pattern.size()) {
        if (p < pattern.size()) {
            const char pc = pattern[p];
            if (pc == '*') {
                // A run of two or more "*" counts as one "**". It records where matching resumes
                // and drops any earlier "*" resume point.
                if (p + 1 < pattern.size() && pattern[p + 1] == '*') {
                    while (p < pattern.size() && pattern[p] == '*')
                        ++p;
                    deepP = p;
                    deepT = t;
                    starP = None;
                } else {
                    // A single "*" first matches nothing. It grows one byte at a time at the
                    // mismatch step.
                    starP = ++p;
                    starT = t;
                }
                continue;
            }
            if (t < text.size()) {
                const auto tc = static_cast<unsigned char>(text[t]);
                if (pc == '[') {
                    const std::size_t end = SetEnd(pattern, p);
                    // An unclosed "[" is not a set and is matched as a literal byte by the test
                    // below. A closed set never matches "/".
                    if (end != None) {
                        if (tc != '/' && InSet(pattern, p, end, tc)) {
                            p = end + 1;
                            ++t;
                            continue;
                        }
                        goto mismatch;
                    }
                }
                if ((pc == '?' && tc != '/') || static_cast<unsigned char>(pc) == tc) {
                    ++p;
                    ++t;
                    continue;
                }
            }
        }
    mismatch:
        // A "*" cannot grow over "/". For example, "*.txt" against "a/b.txt" grows past "a", stops
        // at "/", and then fails unless a "**" is pending.
        if (starP != None && starT < text.size() && text[starT] != '/') {
            p = starP;
            t = ++starT;
            continue;
        }
        if (deepP != None && deepT < text.size()) {
            p = deepP;
            t = ++deepT;
            starP = None;
            continue;
        }
        return false;
    }
    return true;
}

bool TExcludeRules::Add(std::string_view pattern)
{
    TPattern rule;
    // A trailing "/" limits the rule to folders and is removed before matching.
    if (!pattern.empty() && pattern.back() == '/') {
        rule.FoldersOnly = true;
        pattern.remove_suffix(1);
    }
    const bool anchored = !pattern.empty() && pattern.front() == '/';
    if (anchored)
        pattern.remove_prefix(1);
    // A line that is only "/" or empty adds no rule and still counts as valid.
    if (pattern.empty())
        return true;
    // A pattern with any unclosed "[" is refused and nothing is added.
    for (std::size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] == '[' && SetEnd(pattern, i) == std::string_view::npos)
            return false;
    // A rule tests the whole relative path when it was anchored or contains "/". Otherwise it
    // tests the last name only.
    rule.Path = anchored || pattern.find('/') != std::string_view::npos;
    rule.Glob = pattern;
    const std::size_t wildcard = pattern.find_first_of("*?[");
    rule.Prefix = pattern.substr(0, wildcard);
    // "**/x" also matches "x" right below the root, so its tail is that of "x".
    const std::string_view tailed = pattern.rfind("**/", 0) == 0 ? pattern.substr(3) : pattern;
    const std::size_t last = tailed.find_last_of("*?]");
    rule.Tail = last == std::string_view::npos ? tailed : tailed.substr(last + 1);
    // A pattern without wildcards is compared whole. A name pattern whose only wildcard is a
    // leading "*", like "*.log", is a plain suffix test.
    if (wildcard == std::string_view::npos)
        rule.Kind = TPattern::Exact;
    else if (!rule.Path && pattern[0] == '*' && pattern.find_first_of("*?[", 1) == std::string_view::npos)
        rule.Kind = TPattern::Suffix;
    // Records whether any rule tests the whole relative path.
    FPathPatterns |= rule.Path;
    // Rebuilds the line as given, including the removed leading and trailing "/", from the
    // original buffer.
    FGiven.emplace_back(pattern.data() - (anchored ? 1 : 0), pattern.size() + (anchored ? 1 : 0) + rule.FoldersOnly);
    FPatterns.push_back(std::move(rule));
    return true;
}

int TExcludeRules::AddLines(std::string_view text)
{
    // The result is the number of the first refused line, counting from 1, or 0 when every line
    // was taken. Lines after a refused one are still added.
    int firstBad = 0, number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        // CRLF line ends are accepted. Blank lines and lines starting with "#" are skipped.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        if (!Add(line) && firstBad == 0)
            firstBad = number;
    }
    return firstBad;
}

bool TExcludeRules::Match(std::string_view relativePath, std::size_t nameStart, bool folder) const
{
    // `nameStart` is where the last name begins in `relativePath`. Name rules see only that part.
    const std::string_view name = relativePath.substr(nameStart);
    for (const TPattern &rule : FPatterns) {
        if (rule.FoldersOnly && !folder)
            continue;
        const std::string_view text = rule.Path ? relativePath : name;
        if (rule.Kind == TPattern::Exact) {
            if (text == rule.Glob)
                return true;
            continue;
        }
        if (rule.Kind == TPattern::Suffix) {
            // A Suffix rule's Glob starts with "*". The rest must end the text.
            const std::string_view tail = std::string_view(rule.Glob).substr(1);
            if (text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail)
                return true;
            continue;
        }
        // Texts whose start or end cannot fit the literal Prefix and Tail are skipped before the
        // costlier GlobMatch.
        if (text.substr(0, rule.Prefix.size()) != rule.Prefix || text.size() < rule.Tail.size()
            || text.substr(text.size() - rule.Tail.size()) != rule.Tail)
            continue;
        if (!rule.Path) {
            if (GlobMatch(rule.Glob, name))
                return true;
            continue;
        }
        // "**/x" also matches "x" right below the root.
        if (GlobMatch(rule.Glob, relativePath)
            || (rule.Glob.rfind("**/", 0) == 0 && GlobMatch(std::string_view(rule.Glob).substr(3), relativePath)))
            return true;
    }
    return false;
}

bool TExcludeRules::IsCacheTag(std::string_view head)
{
    // True only when `head` starts with this exact text. A head shorter than the text never
    // matches.
    return head.substr(0, CacheTagLength) == "Signature: 8a477f597d28d172789f06886806bc55";
}
