// SPDX-License-Identifier: GPL-3.0-or-later
// TRegistryStore: the real registry on Windows, the hive files that stand for it elsewhere.
#include "winstate/WinstateTestSupport.h"

#include "platform/os/RegHive.h"
#include "platform/os/Registry.h"

#include <random>
#include <thread>

#ifdef _WIN32

#include <windows.h>

// The store works on the real registry: what it writes the registry's own calls read, and the
// other way round. One key of this process's own, removed at the end.
TEST(TRegistryStore, WindowsStoreIsTheRealRegistry)
{
    // A default-constructed store works on the live registry.
    TRegistryStore reg;
    // The process id keeps concurrent test runs in separate keys; the whole key is deleted at the
    // end.
    const std::string key = "Software\\Vorlant-test-" + std::to_string(GetCurrentProcessId());
    reg.CreateKey(HKeyCurrentUser, key + "\\Demo\\\\Deeper\\"); // empty segments are ignored
    // Key lookup ignores case: "DEMO\deeper" finds the key created as "Demo\Deeper".
    EXPECT_TRUE(reg.KeyExists(HKeyCurrentUser, key + "\\DEMO\\deeper"));
    EXPECT_TRUE(reg.KeyWritable(HKeyCurrentUser, key));
    const std::string demo = key + "\\Demo";
    // The texts cover the empty string, line breaks, invalid UTF-8 and an embedded NUL. The
    // (pointer, 10) constructor keeps the NUL and the five bytes after it, which the plain literal
    // would cut off.
    const std::vector<std::string> texts
        = { "plain", "", "two\nlines\r\n", "bad utf8 \xff\xfe", std::string("nul\0inside", 10) };
    for (size_t i = 0; i < texts.size(); ++i)
        reg.WriteString(HKeyCurrentUser, demo, "s" + std::to_string(i), texts[i]);
    reg.WriteDWord(HKeyCurrentUser, demo, "Width", 0xFFFFFFFFu);
    reg.WriteDWord(HKeyCurrentUser, demo, "width", 31); // the same value, any case
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(reg.ReadString(HKeyCurrentUser, demo, "S" + std::to_string(i)), texts[i]) << i;
    // The later write to "width" replaced "Width", so 31 comes back, not 0xFFFFFFFF, and
    // ValueNames counts 5 strings plus 1 number.
    EXPECT_EQ(reg.ReadDWord(HKeyCurrentUser, demo, "WIDTH"), 31u);
    EXPECT_EQ(reg.ValueNames(HKeyCurrentUser, demo).size(), texts.size() + 1);
    // SubKeyNames gives the stored spelling "Demo", not a spelling used in a lookup.
    EXPECT_EQ(reg.SubKeyNames(HKeyCurrentUser, key), (std::vector<std::string> { "Demo" }));

    // The native Win32 calls cross-check the store in both directions: what it wrote, and what the
    // API writes.
    HKEY native = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, demo.c_str(), 0, KEY_READ | KEY_WRITE, &native), ERROR_SUCCESS);
    // size starts as the 4-byte buffer length that RegQueryValueExA needs.
    DWORD type = 0, number = 0, size = sizeof number;
    EXPECT_EQ(
        RegQueryValueExA(native, "Width", nullptr, &type, reinterpret_cast<BYTE *>(&number), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(number, 31u);
    const char path[] = "C:\\Program Files\\Vorlant";
    // sizeof path includes the terminating NUL that REG_SZ data carries.
    RegSetValueExA(native, "Path", 0, REG_SZ, reinterpret_cast<const BYTE *>(path), sizeof path);
    // Five bytes: "a", NUL, "b", NUL and the literal's own NUL, the double NUL that ends a
    // REG_MULTI_SZ list.
    RegSetValueExA(native, "Multi", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE *>("a\0b\0"), 5);
    RegCloseKey(native);
    EXPECT_EQ(reg.ReadString(HKeyCurrentUser, demo, "path"), path);
    // ValueType passes the native type number through, compared here by casting REG_MULTI_SZ.
    EXPECT_EQ(reg.ValueType(HKeyCurrentUser, demo, "Multi"), static_cast<TRegDataType>(REG_MULTI_SZ));

    // Errors: another type, a missing value or key, the root itself.
    EXPECT_THROW(reg.ReadDWord(HKeyCurrentUser, demo, "s0"), ERegistryException);
    // The message must name the value as the caller spelled it.
    try {
        reg.ReadString(HKeyCurrentUser, demo, "Width");
        ADD_FAILURE() << "no error";
    } catch (const ERegistryException &e) {
        EXPECT_STREQ(e.what(), "Invalid data type for 'Width'");
    }
    EXPECT_THROW(reg.ReadString(HKeyCurrentUser, demo, "none"), ERegistryException);
    // WriteString does not create a missing key; it throws.
    EXPECT_THROW(reg.WriteString(HKeyCurrentUser, key + "\\Missing", "v", "x"), ERegistryException);
    // A missing value gives a false ValueType instead of an exception.
    EXPECT_FALSE(reg.ValueType(HKeyCurrentUser, demo, "none"));
    // "S1" removes "s1" because names match in any case; the second call finds nothing and returns
    // false.
    EXPECT_TRUE(reg.DeleteValue(HKeyCurrentUser, demo, "S1"));
    EXPECT_FALSE(reg.DeleteValue(HKeyCurrentUser, demo, "s1"));
    // An empty path means the root itself, which raises instead of returning false.
    EXPECT_THROW(reg.DeleteKey(HKeyCurrentUser, ""), ERegistryException);

    // A key goes with everything below it.
    EXPECT_TRUE(reg.DeleteKey(HKeyCurrentUser, key));
    EXPECT_FALSE(reg.KeyExists(HKeyCurrentUser, demo));
    EXPECT_FALSE(reg.KeyExists(HKeyCurrentUser, key));
    // Deleting a key that is already gone returns false.
    EXPECT_FALSE(reg.DeleteKey(HKeyCurrentUser, key));
}

#else

TEST(TRegistryStore, WindowsStoreIsTheRealRegistry)
{
    GTEST_SKIP() << "the real registry exists on Windows only";
}

// The emulation's hive files: the rest of this file, Linux only.
namespace {

// The three folders hold the user hives, the machine hives (MachineHives) and the login start
// entries, all inside the temporary folder.
TRegistryPlaces Places(const TTempDir &dir)
{
    return { dir / "user", dir / "machine", dir / "autostart" };
}

} // namespace

// One instance writes and a second one reads, so each value must survive the hive's text form:
// quotes, backslashes, line breaks, valid and invalid UTF-8, and an embedded NUL.
TEST(TRegistryStore, ValuesRoundTripThroughTheHiveText)
{
    TTempDir dir;
    TRegistryStore reg(Places(dir));
    reg.CreateKey(HKeyCurrentUser, "Software\\Quenby Software\\Demo");
    const std::vector<std::string> texts = { "plain", "", "with \"quotes\" and \\backslash\\", "two\nlines\r\n",
        "\xc3\xa4\xe2\x82\xac", "bad utf8 \xff\xfe", std::string("nul\0inside", 10) };
    for (size_t i = 0; i < texts.size(); ++i)
        reg.WriteString(HKeyCurrentUser, "software\\QUENBY software\\demo", "s" + std::to_string(i), texts[i]);
    reg.WriteDWord(HKeyCurrentUser, "Software\\Quenby Software\\Demo", "Width", 0xFFFFFFFFu);
    reg.WriteDWord(HKeyCurrentUser, "Software\\Quenby Software\\Demo", "width", 31); // same value, any case

    TRegistryStore again(Places(dir)); // a second instance reads the file afresh
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(
            again.ReadString(HKeyCurrentUser, "Software\\Quenby Software\\Demo", "S" + std::to_string(i)), texts[i])
            << i;
    EXPECT_EQ(again.ReadDWord(HKeyCurrentUser, "Software\\Quenby Software\\Demo", "WIDTH"), 31u);
    EXPECT_EQ(again.ValueNames(HKeyCurrentUser, "Software\\Quenby Software\\Demo").size(), texts.size() + 1);

    // The hive is a .reg text named after its root. A dword is stored as eight hex digits, so 31
    // becomes 0000001f, and quotes and backslashes are escaped with a backslash.
    std::string hive = ReadText(dir / "user/HKEY_CURRENT_USER.reg");
    EXPECT_EQ(hive.rfind("Windows Registry Editor Version 5.00\n", 0), 0u);
    EXPECT_NE(hive.find("[HKEY_CURRENT_USER\\Software\\Quenby Software\\Demo]\n"), std::string::npos);
    EXPECT_NE(hive.find("\"Width\"=dword:0000001f\n"), std::string::npos);
    EXPECT_NE(hive.find("\"s2\"=\"with \\\"quotes\\\" and \\\\backslash\\\\\"\n"), std::string::npos);
    EXPECT_NE(hive.find("\"s3\"=hex(1):74,00,77,00"), std::string::npos); // line breaks go as UTF-16 hex
    EXPECT_FALSE(std::filesystem::exists(dir / "machine")); // other roots untouched
}

// On the machine root, reading a value as the other type raises, as do reading a missing value and
// writing to a missing key. HKeyPerformanceData takes no keys at all.
TEST(TRegistryStore, TypeMismatchAndMissingValuesRaise)
{
    TTempDir dir;
    TRegistryStore reg(Places(dir));
    reg.CreateKey(HKeyLocalMachine, "K");
    reg.WriteString(HKeyLocalMachine, "K", "text", "5");
    reg.WriteDWord(HKeyLocalMachine, "K", "number", 5);
    EXPECT_THROW(reg.ReadDWord(HKeyLocalMachine, "K", "text"), ERegistryException);
    try {
        reg.ReadString(HKeyLocalMachine, "K", "number");
        FAIL();
    } catch (const ERegistryException &e) {
        EXPECT_STREQ(e.what(), "Invalid data type for 'number'");
    }
    EXPECT_THROW(reg.ReadString(HKeyLocalMachine, "K", "none"), ERegistryException);
    EXPECT_THROW(reg.WriteString(HKeyLocalMachine, "Missing", "v", "x"), ERegistryException);
    EXPECT_THROW(reg.CreateKey(HKeyPerformanceData, "K"), ERegistryException);
    EXPECT_EQ(reg.ValueType(HKeyLocalMachine, "K", "number"), TRegDataType::rdInteger);
    EXPECT_FALSE(reg.ValueType(HKeyLocalMachine, "K", "none"));
}

// CreateKey builds every missing level. SubKeyNames lists direct children only, and with "" it
// lists the root's top keys. DeleteKey removes the whole subtree, matching in any case.
TEST(TRegistryStore, KeysNestAndDeleteWithSubkeys)
{
    TTempDir dir;
    TRegistryStore reg(Places(dir));
    reg.CreateKey(HKeyCurrentUser, "A\\B\\C");
    reg.CreateKey(HKeyCurrentUser, "A\\\\D\\"); // empty segments are ignored
    EXPECT_TRUE(reg.KeyExists(HKeyCurrentUser, "a\\b"));
    EXPECT_EQ(reg.SubKeyNames(HKeyCurrentUser, "A"), (std::vector<std::string> { "B", "D" }));
    EXPECT_EQ(reg.SubKeyNames(HKeyCurrentUser, ""), (std::vector<std::string> { "A" }));
    EXPECT_TRUE(reg.DeleteKey(HKeyCurrentUser, "a\\B"));
    EXPECT_FALSE(reg.KeyExists(HKeyCurrentUser, "A\\B\\C"));
    EXPECT_TRUE(reg.KeyExists(HKeyCurrentUser, "A\\D"));
    EXPECT_FALSE(reg.DeleteKey(HKeyCurrentUser, "A\\B"));
    EXPECT_THROW(reg.DeleteKey(HKeyCurrentUser, ""), ERegistryException);
}

// With the machine folder unwritable, CreateKey there throws and leaves nothing behind, and the
// root reports not writable. The user root is unaffected.
TEST(TRegistryStore, UnwritableRootRefusesWritesButReads)
{
    TTempDir dir;
    TRegistryPlaces places = Places(dir);
    places.MachineHives = UnwritableFolder(dir);
    TRegistryStore reg(places);
    EXPECT_THROW(reg.CreateKey(HKeyLocalMachine, "Software"), ERegistryException);
    EXPECT_FALSE(reg.KeyExists(HKeyLocalMachine, "Software"));
    EXPECT_FALSE(reg.KeyWritable(HKeyLocalMachine, ""));
    reg.CreateKey(HKeyCurrentUser, "Software");
    EXPECT_TRUE(reg.KeyWritable(HKeyCurrentUser, "Software"));

    // A hive in a folder the user may read but not write: readable, and writes are refused.
    TRegistryStore seeded(Places(dir));
    seeded.CreateKey(HKeyLocalMachine, "K");
    seeded.WriteString(HKeyLocalMachine, "K", "v", "kept");
    ::chmod((dir / "machine").c_str(), 0555);
    const std::string before = ReadText(dir / "machine/HKEY_LOCAL_MACHINE.reg");
    // The lambda returns true only if the write threw, the old value still reads back, and
    // KeyWritable reports false.
    EXPECT_UNPRIVILEGED(([&] {
        TRegistryStore user(Places(dir));
        bool refused = false;
        try {
            user.WriteString(HKeyLocalMachine, "K", "v", "changed");
        } catch (const ERegistryException &) {
            refused = true;
        }
        return refused && user.ReadString(HKeyLocalMachine, "K", "v") == "kept"
            && !user.KeyWritable(HKeyLocalMachine, "K");
    }));
    // A refused write must leave the file byte for byte as it was.
    EXPECT_EQ(ReadText(dir / "machine/HKEY_LOCAL_MACHINE.reg"), before);
}

// The hive mixes readable lines with text before the signature, a bad dword, a hex(7) value
// continued over two lines, a key of another root, and a value with no closing quote. The readable
// ones load. After a write, every unreadable line stays in the file, and the continued hex comes
// back joined on one line.
TEST(TRegistryStore, DamagedHiveKeepsWhatItCannotRead)
{
    TTempDir dir;
    WriteText(dir / "user/HKEY_CURRENT_USER.reg",
        "garbage before the signature\n"
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_CURRENT_USER\\Software\\X]\n"
        "\"good\"=\"1\"\n"
        "\"broken\"=dword:zz\n"
        "\"multi\"=hex(7):61,00,00,00,\\\n  00,00\n"
        "[HKEY_LOCAL_MACHINE\\Foreign]\n"
        "\"f\"=\"g\"\n"
        "[HKEY_CURRENT_USER\\Software\\Truncated]\n"
        "\"half\"=\"no end");
    TRegistryStore reg(Places(dir));
    EXPECT_EQ(reg.ReadString(HKeyCurrentUser, "Software\\X", "good"), "1");
    // The unparseable dword counts as missing, not as a value with a default.
    EXPECT_FALSE(reg.ValueType(HKeyCurrentUser, "Software\\X", "broken"));
    EXPECT_EQ(reg.ValueType(HKeyCurrentUser, "Software\\X", "multi"), static_cast<TRegDataType>(7));
    reg.WriteString(HKeyCurrentUser, "Software\\X", "new", "v");
    std::string hive = ReadText(dir / "user/HKEY_CURRENT_USER.reg");
    for (const char *kept :
        { "garbage before the signature", "\"broken\"=dword:zz", "\"multi\"=hex(7):61,00,00,00,00,00",
            "[HKEY_LOCAL_MACHINE\\Foreign]", "\"f\"=\"g\"", "\"half\"=\"no end", "\"new\"=\"v\"" })
        EXPECT_NE(hive.find(kept), std::string::npos) << kept;
    // The rewrite must not disturb values that were read correctly.
    EXPECT_EQ(reg.ReadString(HKeyCurrentUser, "Software\\X", "good"), "1");
}

TEST(TRegistryStore, HexContinuationsEndWhereTheHexEnds)
{
    // A hex value continues on lines of hex bytes only: cut off before a key header or another
    // value, it ends there, and what follows stays where it was, also after the next write.
    struct TCase
    {
        const char *What, *Hive;
    };
    const TCase table[] = {
        { "cut before a key header",
            "[HKEY_CURRENT_USER\\A]\n\"bin\"=hex:01,02,\\\n[HKEY_CURRENT_USER\\B]\n\"v\"=\"b\"\n" },
        { "cut before a value",
            "[HKEY_CURRENT_USER\\A]\n\"bin\"=hex:01,02,\\\n\"w\"=\"a\"\n[HKEY_CURRENT_USER\\B]\n\"v\"=\"b\"\n" },
        { "over three lines",
            "[HKEY_CURRENT_USER\\A]\n\"bin\"=hex:01,\\\n  02,\\\r\n  "
            "03\n\"w\"=\"a\"\n[HKEY_CURRENT_USER\\B]\n\"v\"=\"b\"\n" },
    };
    // Each case gets its own temporary folder, so the hives never mix.
    for (const auto &c : table) {
        TTempDir dir;
        WriteText(dir / "user/HKEY_CURRENT_USER.reg", std::string("Windows Registry Editor Version 5.00\n\n") + c.Hive);
        TRegistryStore reg(Places(dir));
        // The second pass reads the hive as the first pass's WriteDWord rewrote it, so the cut-off
        // must survive a rewrite.
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_EQ(reg.ValueType(HKeyCurrentUser, "A", "bin"), TRegDataType::rdBinary) << c.What;
            EXPECT_EQ(reg.ValueNames(HKeyCurrentUser, "B"), std::vector<std::string> { "v" }) << c.What;
            EXPECT_EQ(reg.ReadString(HKeyCurrentUser, "B", "v"), "b") << c.What;
            // "v" belongs to key B and must not be pulled into A by the unfinished continuation.
            EXPECT_FALSE(reg.ValueType(HKeyCurrentUser, "A", "v")) << c.What;
            reg.WriteDWord(HKeyCurrentUser, "A", "written", 1); // rewrites the hive from what was read
        }
    }
    // Parsing case three directly shows that the raw text is joined without the "\" and the line
    // breaks ("hex:01,02,03"), and that "w" after it is a separate value.
    TRegHive hive("HKEY_CURRENT_USER");
    hive.Parse(table[2].Hive);
    const TRegValue *bin = TRegHive::FindValue(*hive.Find("A"), "bin");
    ASSERT_NE(bin, nullptr);
    EXPECT_EQ(bin->Raw, "hex:01,02,03");
    EXPECT_EQ(TRegHive::FindValue(*hive.Find("A"), "w")->Text, "a");
}

// A "\n" or "\r" in a key or value name raises, and the message quotes the name. Nothing is partly
// stored: K ends with no subkey and no value.
TEST(TRegistryStore, NamesWithLineBreaksAreRefused)
{
    TTempDir dir;
    TRegistryStore reg(Places(dir));
    reg.CreateKey(HKeyCurrentUser, "K");
    try {
        reg.CreateKey(HKeyCurrentUser, "K\\two\nlines");
        FAIL() << "a key name with a line break was taken";
    } catch (const ERegistryException &e) {
        EXPECT_STREQ(e.what(), "The registry key name \"K\\two\nlines\" holds a line break and cannot be stored");
    }
    try {
        reg.WriteString(HKeyCurrentUser, "K", "a\rb", "x");
        FAIL() << "a value name with a line break was taken";
    } catch (const ERegistryException &e) {
        EXPECT_STREQ(e.what(), "The registry value name \"a\rb\" holds a line break and cannot be stored");
    }
    EXPECT_THROW(reg.WriteDWord(HKeyCurrentUser, "K", "a\nb", 1), ERegistryException);
    EXPECT_EQ(reg.SubKeyNames(HKeyCurrentUser, "K"), std::vector<std::string> {});
    EXPECT_EQ(reg.ValueNames(HKeyCurrentUser, "K"), std::vector<std::string> {});
}

// A 20 KB hive with one 10,000-level key once took seconds and 100 MB to rewrite: every ancestor
// carried and wrote its full path. Keys beyond the registry's limits are refused, named by their
// line and kept as they stand; keys within them cost one header, however deep they lie.
TEST(TRegistryStore, KeysBeyondTheLimitsAreRefusedAndHivesStayTheirSize)
{
    TTempDir dir;
    // 10,000 levels, far past the 512 allowed.
    std::string deep = "a"; // 10,000 levels
    for (int i = 1; i < 10000; ++i)
        deep += "\\a";
    // The first segment has 255 two-byte sequences, so the 255 limit is counted in characters, not
    // bytes.
    std::string deepest; // the most allowed: 512 levels of 255 characters, the first in 510 bytes
    for (int k = 0; k < 255; ++k)
        deepest += "\xc3\xa4";
    for (int i = 1; i < 512; ++i)
        deepest += "\\" + std::string(255, 'n');
    const std::string file = dir / "user/HKEY_CURRENT_USER.reg";
    const std::string key = "[HKEY_CURRENT_USER\\";
    WriteText(file,
        "Windows Registry Editor Version 5.00\n\n" + key + "Software\\Vorlant]\n\"Filecount\"=\"20\"\n\n" + key + deep
            + "]\n\"v\"=\"1\"\n\n" + key + deepest + "]\n\"w\"=\"2\"\n");
    // The size before the rewrite bounds how much the rewrite may grow the file.
    const size_t before = ReadText(file).size();

    TRegistryStore reg(Places(dir));
    // The refusal of the deep key is reported on stderr, which is captured from here.
    testing::internal::CaptureStderr();
    EXPECT_EQ(reg.ReadString(HKeyCurrentUser, "Software\\Vorlant", "Filecount"), "20");
    EXPECT_EQ(reg.ReadString(HKeyCurrentUser, deepest, "w"), "2");
    EXPECT_FALSE(reg.KeyExists(HKeyCurrentUser, deep));
    reg.WriteString(HKeyCurrentUser, "Software\\Vorlant", "Filecount", "30");
    const std::string told = testing::internal::GetCapturedStderr();
    const std::string refusal = file + ", line 6: the key path has 10000 levels, more than the 512 the registry allows";
    ASSERT_NE(told.find(refusal), std::string::npos) << told.substr(0, 300);
    // Reading and rewriting the hive must report the refusal only once.
    EXPECT_EQ(told.find(refusal, told.find(refusal) + 1), std::string::npos) << "told once";

    const std::string after = ReadText(file);
    // The rewrite at most doubles the file, and the refused key is kept as it stood, with its
    // value.
    EXPECT_LE(after.size(), 2 * before);
    EXPECT_NE(after.find(key + deep + "]\n\"v\"=\"1\"\n"), std::string::npos);
    EXPECT_EQ(reg.ReadString(HKeyCurrentUser, "Software\\Vorlant", "Filecount"), "30");
    EXPECT_EQ(reg.ReadString(HKeyCurrentUser, deepest, "w"), "2");
    EXPECT_EQ(reg.SubKeyNames(HKeyCurrentUser, "Software"), std::vector<std::string> { "Vorlant" });

    // The same limits when a key is created.
    struct TCase
    {
        std::string Key;
        const char *Fault;
    } cases[] = {
        { deepest + "\\one more", "the key path has 513 levels, more than the 512 the registry allows" },
        { "Software\\" + std::string(256, 'n'), "has 256 characters, more than the 255 the registry allows" },
    };
    // CreateKey applies the same limits: a 513th level or a 256-character segment raises and
    // leaves the file unchanged.
    for (const TCase &c : cases) {
        try {
            reg.CreateKey(HKeyCurrentUser, c.Key);
            ADD_FAILURE() << "created " << c.Fault;
        } catch (const ERegistryException &e) {
            EXPECT_NE(std::string(e.what()).find(c.Fault), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(ReadText(file), after);
}

// Two threads write 30 values each through separate instances. A fresh instance must see all 60,
// so no write may overwrite the file from a stale copy.
TEST(TRegistryStore, TwoInstancesLoseNothing)
{
    TTempDir dir;
    constexpr int PerThread = 30;
    // The key exists before the writers start, so they never race to create it.
    TRegistryStore(Places(dir)).CreateKey(HKeyCurrentUser, "K");
    auto writer = [&](const std::string &prefix) {
        TRegistryStore reg(Places(dir));
        for (int i = 0; i < PerThread; ++i)
            reg.WriteDWord(HKeyCurrentUser, "K", prefix + std::to_string(i), static_cast<std::uint32_t>(i));
    };
    std::thread a(writer, "a"), b(writer, "b");
    a.join();
    b.join();
    EXPECT_EQ(TRegistryStore(Places(dir)).ValueNames(HKeyCurrentUser, "K").size(), 2u * PerThread);
}

// The entry file takes the name with the space turned into "-". Exec quotes the program path
// because of its space and doubles "%" in the arguments, since the desktop entry format reserves
// "%" for field codes. Passing false removes the entry.
TEST(TRegistryStore, LoginStartEntry)
{
    TTempDir dir;
    TRegistryStore reg(Places(dir));
    reg.SetLoginStart("Disk tool", "/opt/my tools/vorlant", "--min %x", true);
    std::string entry = ReadText(dir / "autostart/Disk-tool.desktop");
    EXPECT_NE(entry.find("[Desktop Entry]\n"), std::string::npos);
    EXPECT_NE(entry.find("Exec=\"/opt/my tools/vorlant\" --min %%x\n"), std::string::npos) << entry;
    EXPECT_TRUE(reg.LoginStartExists("Disk tool"));
    reg.SetLoginStart("Disk tool", "/opt/my tools/vorlant", "", false);
    EXPECT_FALSE(reg.LoginStartExists("Disk tool"));
}

// The seed 42 makes the 3,000 rounds repeat exactly. Each round parses random pieces, writes the
// result out, and parses that text again.
TEST(TRegHive, FuzzedHivesParseStablyAndKeepTheirValues)
{
    // Any bytes parse; writing the result and parsing it again gives the same text and values.
    std::mt19937 rng(42);
    const std::vector<std::string> pieces = { "[", "]", "HKEY_CURRENT_USER", "\\", "\"", "=", "@",
        "dword:", "hex:", "hex(1):", "hex(7):", "41,00", "00", ",", "\n", "\r\n", " ", "-", "a", "B", "1f",
        "Windows Registry Editor Version 5.00", std::string(1, '\0'), "\xff" };
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        // n is between 0 and 49 pieces.
        int n = static_cast<int>(rng() % 50);
        for (int i = 0; i < n; ++i)
            text += rng() % 6 ? pieces[rng() % pieces.size()] : std::string(1, static_cast<char>(rng() % 256));
        TRegHive first("HKEY_CURRENT_USER");
        first.Parse(text);
        std::string once = first.Text();
        TRegHive second("HKEY_CURRENT_USER");
        second.Parse(once);
        // The first Text() may differ from the input, but once written it must reproduce itself.
        ASSERT_EQ(second.Text(), once) << "round " << round;
        TRegHiveKey &k = second.Create("Fuzz\\Key");
        k.Values.push_back(TRegValue { "v", RegTypeString, "x\n\"y\"", 0, "" });
        TRegHive third("HKEY_CURRENT_USER");
        third.Parse(second.Text());
        // The value added after the second parse must survive a third parse with its line break
        // and quotes, found under a name spelled in another case.
        const TRegHiveKey *found = third.Find("fuzz\\KEY");
        ASSERT_NE(found, nullptr);
        const TRegValue *v = TRegHive::FindValue(*found, "V");
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->Text, "x\n\"y\"");
    }
}

#endif
