// SPDX-License-Identifier: GPL-3.0-or-later
// TExcludeRules: the one matching rule on a table of patterns and paths, pattern files, and a walk
// that leaves out what the rules and cache tags say.
#include <gtest/gtest.h>

#include "TempTree.h"
#include "scan/ExcludeRules.h"
#include "scan/diskthreadun_walk.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <set>

namespace {

// Folder says whether the path is a folder. Excluded is what Match must return for this one
// pattern.
struct TCase
{
    const char *Pattern;
    const char *Path; // relative to the root, "/"-joined
    bool Folder;
    bool Excluded;
};

} // namespace

TEST(TExcludeRules, OneMatchingRule)
{
    const TCase cases[] = {
        // Without "/": a name at any depth.
        { "*.iso", "disk.iso", false, true },
        { "*.iso", "a/b/disk.iso", false, true },
        { "*.iso", "a/b/disk.iso.part", false, false },
        { "cache", "x/cache", true, true },
        { "cache", "x/cache", false, true },
        { "cache", "x/cache2", true, false },
        { "?.log", "a/1.log", false, true },
        { "?.log", "a/12.log", false, false },
        { "[a-c]x", "d/bx", false, true },
        { "[!a-c]x", "d/bx", false, false },
        { "[^a-c]x", "d/zx", false, true },
        { "[]]x", "]x", false, true },
        // A trailing "/": folders only.
        { "build/", "p/build", true, true },
        { "build/", "p/build", false, false },
        // A leading "/" or one inside: the path from the root.
        { "/build", "build", true, true },
        { "/build", "p/build", true, false },
        { "src/gen", "src/gen", true, true },
        { "src/gen", "x/src/gen", true, false },
        // "*" and "?" never cross "/", "**" does.
        { "/a/*", "a/b", false, true },
        { "/a/*", "a/b/c", false, false },
        { "a/?/c", "a/b/c", false, true },
        { "a?b", "a/b", false, false },
        { "a/[/]b", "a//b", false, false },
        { "a/**", "a/b/c/d", false, true },
        { "**/tmp", "tmp", true, true },
        { "**/tmp", "x/y/tmp", true, true },
        { "a/**/z", "a/z", false, false },
        { "a/**/z", "a/b/c/z", false, true },
        { "/x/**/*.o", "x/p/q/m.o", false, true },
        { "/x/**/*.o", "x/p/q/m.c", false, false },
        // The "*" after a "**" may not cross "/" itself, but the "**" grows instead.
        { "/**/b*/c", "a/bx/y/bz/c", false, true },
        { "/**/b*/c", "a/bx/y/c", false, false },
    };
    for (const TCase &c : cases) {
        TExcludeRules rules;
        ASSERT_TRUE(rules.Add(c.Pattern)) << c.Pattern;
        const std::string path = c.Path;
        // nameStart is the index after the last "/", or 0 for a bare name. For "a/b/disk.iso" it
        // is 4, where "disk.iso" begins.
        const std::size_t nameStart = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
        EXPECT_EQ(rules.Match(path, nameStart, c.Folder), c.Excluded) << c.Pattern << " on " << c.Path;
    }
}

TEST(TExcludeRules, PatternFilesAndBadPatterns)
{
    TExcludeRules rules;
    // An unclosed "[" is rejected and adds no rule.
    EXPECT_FALSE(rules.Add("[abc"));
    EXPECT_TRUE(rules.Empty());
    // CRLF endings are split like LF ones. Of these lines only three patterns are kept: the
    // comment, the blank line and "[x" are dropped.
    EXPECT_EQ(rules.AddLines("# caches\r\n*.tmp\r\n\n/build/\n[x\nsrc/*.o\n"), 5);
    EXPECT_EQ(rules.Patterns(), (std::vector<std::string> { "*.tmp", "/build/", "src/*.o" }));
    // Some kept pattern holds a "/" that ties it to the path from the root.
    EXPECT_TRUE(rules.NeedsPath());
    EXPECT_TRUE(rules.Match("a.tmp", 0, false));
    EXPECT_TRUE(rules.Match("build", 0, true));
    // "/build/" matches only a folder, so a file of that name stays.
    EXPECT_FALSE(rules.Match("build", 0, false));
}

namespace {

// The files a walk of `root` lists under `rules`, as paths relative to the root.
std::set<std::string> WalkedFiles(const TTempTree &tree, const TExcludeRules &rules, TWalkControl &control)
{
    TFilesList list;
    // The control only points at the rules, so the rules must outlive the walk.
    control.Exclude = &rules;
    WalkFolders(tree.Root(), list, control);
    list.RankAppended();
    std::set<std::string> out;
    for (int i = 0; i < list.Count(); ++i) {
        const TFileObject &r = *list.Items(i);
        // The root and the separator after it are cut off and the separators turned to "/". So
        // root, src, main.c becomes "src/main.c".
        std::string relative = (r.Path() + "/" + r.Name()).substr(tree.Root().size() + 1);
        std::replace(relative.begin(), relative.end(), TTempTree::Separator, '/');
        out.insert(relative);
    }
    return out;
}

void WriteText(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

TEST(TExcludeRules, WalkLeavesOutWhatMatchesAndTaggedCaches)
{
    TTempTree tree;
    for (const char *file : { "keep.txt", "a.iso", "src/gen/x.c", "src/main.c", "deep/src/gen/y.c", "build/o",
             "sub/build", "cache/data", "cache2/data", "cache3/data" })
        tree.File(file, 10, 0);
    // The signature is followed by a comment line, which must not keep the folder from counting as
    // tagged.
    const std::string signature = "Signature: 8a477f597d28d172789f06886806bc55";
    WriteText(tree.Path("cache/CACHEDIR.TAG"), signature + "\n# made by a tool\n");
    WriteText(tree.Path("cache2/CACHEDIR.TAG"), "Signature: 8a477f597d28d172789f06886806bc5"); // one digit short
    WriteText(tree.Path("cache3/CACHEDIR.TAG"), "signature: 8a477f597d28d172789f06886806bc55"); // wrong case

    TExcludeRules rules;
    for (const char *pattern : { "*.iso", "/src/gen", "build/" })
        rules.Add(pattern);
    // With caches on, the walk skips a folder whose CACHEDIR.TAG starts with the exact signature,
    // so of the three only "cache" goes.
    rules.SetCaches(true);
    TWalkControl control;
    // "deep/src/gen/y.c" stays because "/src/gen" is tied to the root. "sub/build" stays because
    // it is a file and "build/" matches folders only.
    EXPECT_EQ(WalkedFiles(tree, rules, control),
        (std::set<std::string> { "keep.txt", "src/main.c", "deep/src/gen/y.c", "sub/build", "cache2/data",
            "cache2/CACHEDIR.TAG", "cache3/data", "cache3/CACHEDIR.TAG" }));
    EXPECT_EQ(control.ExcludedFolders, 3u); // src/gen, build, cache
    EXPECT_EQ(control.ExcludedFiles, 1u); // a.iso

    TExcludeRules none;
    TWalkControl plain;
    // 13 is the ten files plus the three tag files.
    EXPECT_EQ(WalkedFiles(tree, none, plain).size(), 13u);
    EXPECT_EQ(plain.ExcludedFolders + plain.ExcludedFiles, 0u);
}
