// SPDX-License-Identifier: GPL-3.0-or-later
#include "winstate/WinstateTestSupport.h"

#include "platform/forms/Component.h"
#include "platform/os/IniFile.h"

#include <random>
#include <thread>

// Each text is written under one spelling of section and key and read back under another, so
// lookups must ignore case; quotes, surrounding spaces, "=", ";" and "[" inside values must
// survive both ways.
TEST(TIniFile, ValuesRoundTripExactly)
{
    TTempDir dir;
    TIniFile ini(dir / "App.INI");
    const std::vector<std::string> texts = { "plain", "", "  leading and trailing  ", "\"quoted\"", "'single'", "a=b=c",
        "; not a comment", "[not a section]", "tab\tinside", "\"half", std::string(3000, 'x') };
    for (size_t i = 0; i < texts.size(); ++i)
        ini.WriteString("Options", "v" + std::to_string(i), texts[i]);
    for (size_t i = 0; i < texts.size(); ++i) {
        // Texts shorter than IniMaxRead stay whole; only the 3000-character text is cut.
        std::string expected = texts[i].substr(0, IniMaxRead); // reads are cut at 2047 characters
        EXPECT_EQ(ini.ReadString("options", "V" + std::to_string(i), "?"), expected) << i;
    }
    ini.WriteInteger("Options", "Count", -42);
    ini.WriteBool("Options", "On", true);
    ini.WriteBool("Options", "Off", false);
    EXPECT_EQ(ini.ReadInteger("OPTIONS", "count", 0), -42);
    EXPECT_TRUE(ini.ReadBool("Options", "On", false));
    EXPECT_FALSE(ini.ReadBool("Options", "Off", true));
    // Booleans are stored as 1 and 0 in the file itself, not only read back.
    EXPECT_NE(ReadText(ini.FileName()).find("On=1"), std::string::npos);
    EXPECT_NE(ReadText(ini.FileName()).find("Off=0"), std::string::npos);
    EXPECT_EQ(ini.ReadString("Options", "missing", "def"), "def");
    // A missing key and a missing section both yield the default.
    EXPECT_EQ(ini.ReadString("Nowhere", "v0", "def"), "def");
}

// Decimal with optional sign and surrounding whitespace is accepted, as is hex after 0x, 0X or $;
// "0xFFFFFFFF" gives -1 as 32 bits, while anything outside 32 bits, trailing text, a bare prefix
// or sign, or a sign before hex falls back to the default 7.
TEST(TIniFile, IntegerConversion)
{
    struct Case
    {
        const char *text;
        int expected;
    } cases[] = { { "0x1F", 31 }, { "0X1f", 31 }, { "$10", 16 }, { "0xFFFFFFFF", -1 }, { "0x100000000", 7 },
        { "abc", 7 }, { "", 7 }, { "12abc", 7 }, { " 35 ", 35 }, { "-2147483648", INT32_MIN },
        { "2147483647", INT32_MAX }, { "2147483648", 7 }, { "+5", 5 }, { "-", 7 }, { "0x", 7 }, { "+-5", 7 },
        { "\t-3\r", -3 }, { "$", 7 }, { "0x-1", 7 }, { "$ff", 255 }, { "-0x1", 7 } };
    for (const Case &c : cases)
        EXPECT_EQ(IniStrToIntDef(c.text, 7), c.expected) << c.text;

    TTempDir dir;
    // flag=0x0 parses as 0 and so reads as false, while bad=abc is no number and gives the default
    // in both ReadInteger and ReadBool.
    WriteText(dir / "a.ini", "[S]\nhex=0x1F\nbad=abc\nflag=0x0\n");
    TIniFile ini(dir / "a.ini");
    EXPECT_EQ(ini.ReadInteger("S", "hex", 0), 31);
    EXPECT_EQ(ini.ReadInteger("S", "bad", 9), 9);
    EXPECT_FALSE(ini.ReadBool("S", "flag", true));
    EXPECT_TRUE(ini.ReadBool("S", "bad", true)); // not a number: the default
}

TEST(TIniFile, WritesKeepEveryOtherLine)
{
    TTempDir dir;
    // The file mixes CRLF endings, comments, blank lines, spaces around "=" and a line without
    // "=", all of which must come back byte for byte after two writes.
    const std::string original = "; written by hand\r\n[Other]\r\nkeep = this \r\n\r\n[Options]\r\nFilecount=20\r\n"
                                 "; comment in the section\r\n\r\n[TForm1_Controls\\lbFiles]\r\nlbFiles_Count=2\r\n"
                                 "garbage line without equals\r\n";
    WriteText(dir / "App.INI", original);
    TIniFile ini(dir / "App.INI");
    ini.WriteString("options", "FILECOUNT", "35");
    ini.WriteString("Options", "New", "x");
    std::string text = ReadText(dir / "App.INI");
    // The existing key keeps its original spelling "Filecount" although it was written as
    // FILECOUNT; the new key goes right after the section's last key, ahead of the comment and
    // blank line.
    EXPECT_EQ(text,
        "; written by hand\r\n[Other]\r\nkeep = this \r\n\r\n[Options]\r\nFilecount=35\r\nNew=x\r\n"
        "; comment in the section\r\n\r\n[TForm1_Controls\\lbFiles]\r\nlbFiles_Count=2\r\n"
        "garbage line without equals\r\n");
    // Spaces around the value are dropped on read: "keep = this " yields "this".
    EXPECT_EQ(ini.ReadString("Other", "keep", ""), "this");
    EXPECT_EQ(ini.ReadInteger("TForm1_Controls\\LBFILES", "lbFiles_Count", 0), 2);
    // Sections come back in file order with their spelling from the file.
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string> { "Other", "Options", "TForm1_Controls\\lbFiles" }));
    EXPECT_EQ(ini.ReadSectionValues("Options"), (std::vector<std::string> { "Filecount=35", "New=x" }));

    // The section name matches regardless of case, and the other sections stay readable.
    ini.EraseSection("OPTIONS");
    EXPECT_FALSE(ini.SectionExists("Options"));
    EXPECT_EQ(ini.ReadString("Other", "keep", ""), "this");
    EXPECT_TRUE(ini.ValueExists("TForm1_Controls\\lbFiles", "lbfiles_count"));
}

// The first of two equal keys wins, sections that differ only in case are listed once under the
// first spelling, and erasing one spelling removes every block of it.
TEST(TIniFile, DuplicatesFirstCountsAndEraseRemovesAll)
{
    TTempDir dir;
    WriteText(dir / "d.ini", "[A]\nx=1\nx=2\n[B]\ny=1\n[a]\nx=3\n");
    TIniFile ini(dir / "d.ini");
    EXPECT_EQ(ini.ReadInteger("A", "x", 0), 1);
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string> { "A", "B" }));
    ini.EraseSection("a");
    EXPECT_EQ(ReadText(dir / "d.ini"), "[B]\ny=1\n");
}

TEST(TIniFile, RefusedWritesChangeNothingAndSay)
{
    TTempDir dir;
    WriteText(dir / "App.INI", "[S]\nv=1\n");
    TIniFile ini(dir / "App.INI");
    // A value with a line break, a key with "=", a section with "]" and a blank key would each
    // change the file's structure, so each must throw and leave the file as it was.
    EXPECT_THROW(ini.WriteString("S", "v", "two\nlines"), EIniFileException);
    EXPECT_THROW(ini.WriteString("S", "a=b", "x"), EIniFileException);
    EXPECT_THROW(ini.WriteString("S]", "v", "x"), EIniFileException);
    EXPECT_THROW(ini.WriteString("S", " ", "x"), EIniFileException);
    EXPECT_EQ(ReadText(dir / "App.INI"), "[S]\nv=1\n");

    // UnwritableFolder yields a path whose write must fail; the exception text must name the file,
    // and reads still fall back to the default.
    TIniFile nowhere(UnwritableFolder(dir) + "/App.INI");
    try {
        nowhere.WriteString("S", "v", "x");
        FAIL() << "a write below a regular file succeeded";
    } catch (const EIniFileException &e) {
        EXPECT_NE(std::string(e.what()).find("App.INI"), std::string::npos) << e.what();
    }
    EXPECT_EQ(nowhere.ReadString("S", "v", "def"), "def");
}

TEST(TIniFile, ConcurrentWritersLoseNothing)
{
    TTempDir dir;
    constexpr int PerThread = 40;
    auto writer = [&](const std::string &prefix) {
        // Both objects open the same file and write at the same time; the final count of 80 keys
        // requires that no writer overwrites the other's keys.
        TIniFile ini(dir / "App.INI"); // one object per writer, as two running programs would have
        for (int i = 0; i < PerThread; ++i)
            ini.WriteInteger("S", prefix + std::to_string(i), i);
    };
    std::thread a(writer, "a"), b(writer, "b");
    a.join();
    b.join();
    TIniFile ini(dir / "App.INI");
    EXPECT_EQ(ini.ReadSection("S").size(), 2u * PerThread);
}

// Each round compares every value readable before a write with the same value after it, so any
// line the write damages is caught.
TEST(TIniFile, FuzzedFilesNeverCrashAndKeepTheirOtherValues)
{
    // Random files made of INI-ish fragments and raw bytes: reading never fails, and a write
    // changes the value written and nothing that could be read before.
    std::mt19937 rng(20261211);
    const std::vector<std::string> pieces = { "[", "]", "=", "\n", "\r\n", "\r", ";", " ", "\t", "\"", "'", "S", "s",
        "v", "x", "\\", "[S]", "v=1", "\xEF\xBB\xBF", std::string(1, '\0'), "\xff", "0x1F" };
    // A fixed seed makes every round repeat exactly, so a failing round number can be rerun.
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        int n = static_cast<int>(rng() % 40);
        for (int i = 0; i < n; ++i)
            text += rng() % 5 ? pieces[rng() % pieces.size()] : std::string(1, static_cast<char>(rng() % 256));
        std::vector<std::pair<std::string, std::string>> before;
        // Only values Get can read count as "before", so broken lines need not survive.
        for (const std::string &section : IniText::Sections(text))
            for (const std::string &name : IniText::Names(text, section)) {
                std::string value;
                if (IniText::Get(text, section, name, value))
                    before.emplace_back(section + "\n" + name, value);
            }
        std::string changed = text;
        // Read back with other case, the new value must be found even in a garbled file.
        IniText::Set(changed, "Fuzz", "key", "value " + std::to_string(round));
        std::string got;
        ASSERT_TRUE(IniText::Get(changed, "fuzz", "KEY", got)) << round;
        EXPECT_EQ(got, "value " + std::to_string(round));
        for (const auto &[where, value] : before) {
            size_t nl = where.find('\n');
            // Values already in a Fuzz section are skipped, since the write targets that section
            // and may shadow or replace them.
            if (SameText(where.substr(0, nl), "Fuzz"))
                continue;
            std::string after;
            ASSERT_TRUE(IniText::Get(changed, where.substr(0, nl), where.substr(nl + 1), after)) << round;
            EXPECT_EQ(after, value) << round;
        }
        // After the erase no spelling of the section may still yield the key.
        IniText::EraseSection(changed, "fuzz");
        EXPECT_FALSE(IniText::Get(changed, "Fuzz", "key", got)) << round;
    }
}
