// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScanFileReader.h"

#include "platform/os/FileEnum.h"
#include "platform/os/HostName.h"
#include "platform/os/Paths.h"
#include "platform/os/Translate.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#ifdef VORLANT_HAS_ZLIB
#include <zlib.h>
#endif

namespace {

// Bytes are read in blocks of 1 MiB. The metadata strings (program name, version, host) are each
// bounded by MaxMetaLength.
constexpr std::size_t BufferSize = 1 << 20;
constexpr std::size_t MaxMetaLength = 4096;
constexpr std::int64_t MaxInt64 = std::numeric_limits<std::int64_t>::max();

// The bytes of a saved scan with the position of each, read block by block.
class TInput
{
public:
    // The source is held by reference, so it must outlive the TInput. The block buffer is
    // allocated once and reused for every refill.
    explicit TInput(const TByteSource &source)
        : FSource(source)
        , FBuffer(new char[BufferSize])
    {
    }

    // The next byte, or -1 at the end.
    int Peek()
    {
        // At the end of a block Peek refills before answering. It returns -1 only when the source
        // gives no more bytes, and it never consumes anything.
        if (FPos == FLength && !Refill())
            return -1;
        return static_cast<unsigned char>(FBuffer[FPos]);
    }
    int Get()
    {
        const int c = Peek();
        if (c >= 0)
            ++FPos;
        return c;
    }
    // The next byte that is not blank (-1 at the end), not consumed.
    int PeekToken()
    {
        // JSON whitespace (space, LF, CR, tab) is consumed here. The first other byte, or -1, is
        // returned without being consumed.
        for (;;) {
            const int c = Peek();
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t')
                return c;
            ++FPos;
        }
    }
    void Expect(char c, const char *what)
    {
        if (PeekToken() != static_cast<unsigned char>(c))
            Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "expected %1"), { Translate("ScanFile", what) });
        ++FPos;
    }
    // FBase holds the byte count of all earlier blocks, so the offset counts from the start of the
    // file, not of the block.
    std::uint64_t Offset() const { return FBase + FPos; }

    // Fails with `what`, a message marked for translation, its %1 ... filled from `args`.
    [[noreturn]] void Fail(const char *what, std::initializer_list<std::string_view> args = {})
    {
        FailAt(Offset(), what, args);
    }
    [[noreturn]] void FailAt(std::uint64_t offset, const char *what, std::initializer_list<std::string_view> args = {})
    {
        // Lines are counted up to the failure only now: the blocks before were counted as they went.
        std::uint64_t line = FLines + 1;
        // An offset before the current block is given the line on which the current block starts,
        // since the earlier blocks' newlines are known only as a total.
        if (offset >= FBase) {
            // Clamped to FLength so the count never reads past the bytes the block holds.
            const std::size_t upTo = static_cast<std::size_t>(std::min<std::uint64_t>(offset - FBase, FLength));
            line += static_cast<std::uint64_t>(std::count(FBuffer.get(), FBuffer.get() + upTo, '\n'));
        }
        const std::string where
            = FormatText(Translate("ScanFile", "byte %1 (line %2)"), { std::to_string(offset), std::to_string(line) });
        // An "expected ..." failure at or after the current position, with the input exhausted, is
        // reported as a truncated file. The test looks at the untranslated message's first word,
        // so it works in every language.
        if (Peek() < 0 && offset >= Offset() && std::string_view(what).rfind("expected", 0) == 0)
            throw EScanFile(where + ": " + Translate("ScanFile", "the file ends too early (truncated?)"));
        throw EScanFile(where + ": " + FormatText(Translate("ScanFile", what), args));
    }

    // A JSON string (the opening quote next), its bytes into `out`; longer than `limit` fails with
    // `tooLong`, or, when `out` is nullptr, the string is only skipped.
    void String(std::string *out, std::size_t limit, const char *tooLong)
    {
        if (PeekToken() != '"')
            Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "expected a string"));
        ++FPos;
        if (out)
            out->clear();
        std::size_t length = 0;
        for (;;) {
            // A string may cross block boundaries. Refilling here lets the loop go on in the next
            // block, and an input that ends before the closing quote fails.
            if (FPos == FLength && !Refill())
                Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "expected the end of a string"));
            // Plain bytes up to the next quote or backslash go in one piece.
            const char *start = FBuffer.get() + FPos, *end = FBuffer.get() + FLength, *p = start;
            while (p != end && *p != '"' && *p != '\\')
                ++p;
            const std::size_t n = static_cast<std::size_t>(p - start);
            length += n;
            if (out) {
                // The limit is checked before the piece is appended, so `out` never holds more
                // than `limit` plain bytes. When `out` is nullptr, the string is skipped whatever
                // its length.
                if (length > limit)
                    Fail(tooLong);
                out->append(start, n);
            }
            FPos += n;
            // The block ended with no quote or backslash: the next pass refills and scans on.
            if (p == end)
                continue;
            ++FPos;
            if (*p == '"')
                return;
            // An escape adds one to four bytes to `out` (UTF-8 of a code point), so the size is
            // checked again after it.
            Escape(out);
            if (out && out->size() > limit)
                Fail(tooLong);
        }
    }

    // Sign and magnitude are kept apart, so every value from -(2^64-1) to 2^64-1 and also "-0" can
    // be read; each caller decides which range it accepts.
    struct TNumber
    {
        std::uint64_t Magnitude = 0;
        bool Negative = false;
    };
    TNumber Number()
    {
        TNumber n;
        int c = PeekToken();
        // Only the first byte may follow whitespace. After the minus sign the digit is read with
        // Peek, so "- 5" fails.
        if (c == '-') {
            n.Negative = true;
            ++FPos;
            c = Peek();
        }
        if (c < '0' || c > '9')
            Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "expected a number"));
        while (c >= '0' && c <= '9') {
            const auto digit = static_cast<std::uint64_t>(c - '0');
            // This tests Magnitude*10 + digit <= 2^64-1 without overflowing. For
            // 1844674407370955161 followed by 6, (18446744073709551615 - 6) / 10 =
            // 1844674407370955160 is smaller, so it fails; followed by 5 it passes and gives
            // 18446744073709551615.
            if (n.Magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
                Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "a number beyond 64 bits"));
            n.Magnitude = n.Magnitude * 10 + digit;
            ++FPos;
            c = Peek();
        }
        // A fraction or exponent right after the digits is refused; leading zeros such as "007"
        // are accepted.
        if (c == '.' || c == 'e' || c == 'E')
            Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "expected a whole number"));
        return n;
    }

    // true, false (or null, when `allowNull`, as false).
    bool Literal()
    {
        const int c = PeekToken();
        // The word is chosen by its first byte, then every byte must match. "tru" or "fals" fails
        // with "expected true" or "expected false"; anything after a full word is left to the
        // caller's next step.
        const char *word = c == 't' ? "true" : c == 'f' ? "false" : c == 'n' ? "null" : nullptr;
        if (!word)
            Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "expected true or false"));
        for (const char *w = word; *w; ++w)
            if (Get() != static_cast<unsigned char>(*w))
                Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "expected %1"), { word });
        // Both false and null give false.
        return c == 't';
    }

    // Any value, of any depth, without keeping it: a loop over a stack of one bit per open bracket.
    void SkipValue()
    {
        // The bracket stack starts empty on each call. Member only reads a string and a colon, so
        // SkipValue never runs inside itself.
        FKinds.clear();
        do {
            int c = PeekToken();
            if (c == '{' || c == '[') {
                ++FPos;
                // An empty object or array is a complete value and pushes nothing.
                if (PeekToken() == (c == '{' ? '}' : ']')) {
                    ++FPos; // empty: a value like any other
                } else {
                    // The object's first key and colon are read at once, so the next pass reads
                    // the member's value like any other value.
                    FKinds.push_back(c == '{');
                    if (c == '{')
                        Member();
                    // In a do-while, continue jumps to the condition; the stack was just pushed,
                    // so the loop goes on with the first value inside.
                    continue; // the first value inside
                }
            } else if (c == '"') {
                String(nullptr, 0, "");
            } else if (c == '-' || (c >= '0' && c <= '9')) {
                SkipNumber();
            } else if (c == 't' || c == 'f' || c == 'n') {
                Literal();
            } else {
                Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "expected a value"));
            }
            // After a value: the next one in the same container, or the containers it closes.
            while (!FKinds.empty()) {
                c = PeekToken();
                if (c == ',') {
                    ++FPos;
                    if (FKinds.back())
                        Member();
                    break;
                }
                if (c != (FKinds.back() ? '}' : ']'))
                    Fail(FKinds.back() ? VORLANT_TRANSLATE_NOOP("ScanFile", "expected ',' or '}'")
                                       : VORLANT_TRANSLATE_NOOP("ScanFile", "expected ',' or ']'"));
                ++FPos;
                FKinds.pop_back();
            }
        } while (!FKinds.empty());
    }

private:
    // The finished block's newlines are added to FLines and its length to FBase before the buffer
    // is overwritten. A read of 0 bytes marks the end of the source, and then FLength stays 0.
    bool Refill()
    {
        FLines += static_cast<std::uint64_t>(std::count(FBuffer.get(), FBuffer.get() + FLength, '\n'));
        FBase += FLength;
        FPos = FLength = 0;
        FLength = FSource(FBuffer.get(), BufferSize);
        return FLength > 0;
    }

    // Skips a number in any JSON form (fractions and exponents too: unknown keys may hold them).
    void SkipNumber()
    {
        // Beyond the first digit the JSON number grammar is not checked: any run of digits, '.',
        // 'e', 'E', '+' and '-' is taken as one number.
        int c = Peek();
        if (c == '-')
            c = (++FPos, Peek());
        if (c < '0' || c > '9')
            Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "expected a number"));
        while ((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')
            c = (++FPos, Peek());
    }

    // A member's key and colon inside an object being skipped.
    void Member()
    {
        String(nullptr, 0, "");
        Expect(':', "':'");
    }

    // The escape after a backslash.
    void Escape(std::string *out)
    {
        // At the end of the input Get gives -1, which falls to the default case and fails as an
        // unknown escape.
        const int c = Get();
        char plain = 0;
        switch (c) {
        case '"':
        case '\\':
        case '/':
            plain = static_cast<char>(c);
            break;
        case 'b':
            plain = '\b';
            break;
        case 'f':
            plain = '\f';
            break;
        case 'n':
            plain = '\n';
            break;
        case 'r':
            plain = '\r';
            break;
        case 't':
            plain = '\t';
            break;
        case 'u': {
            std::uint32_t code = Hex4();
            if (code >= 0xD800 && code < 0xDC00) { // a pair's first half: the second must follow
                if (Get() != '\\' || Get() != 'u')
                    Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "a \\u escape of half a character"));
                const std::uint32_t low = Hex4();
                if (low < 0xDC00 || low >= 0xE000)
                    Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "a \\u escape of half a character"));
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            } else if (code >= 0xDC80 && code < 0xDD00) { // a byte that is not UTF-8, as some writers keep it
                if (out)
                    *out += static_cast<char>(code - 0xDC00);
                return;
            } else if (code >= 0xDC00 && code < 0xE000) {
                Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "a \\u escape of half a character"));
            }
            if (out)
                AppendUtf8(*out, code);
            return;
        }
        default:
            Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "an unknown escape in a string"));
        }
        if (out)
            *out += plain;
    }

    // Upper- and lower-case hex digits are both accepted. A non-hex byte, or -1 at the end, fails.
    std::uint32_t Hex4()
    {
        std::uint32_t code = 0;
        for (int i = 0; i < 4; ++i) {
            const int c = Get();
            const int digit = c >= '0' && c <= '9' ? c - '0'
                : c >= 'a' && c <= 'f'             ? c - 'a' + 10
                : c >= 'A' && c <= 'F'             ? c - 'A' + 10
                                                   : -1;
            if (digit < 0)
                Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "a \\u escape needs four hex digits"));
            code = code * 16 + static_cast<std::uint32_t>(digit);
        }
        return code;
    }

    // Standard UTF-8 of one to four bytes: 0xE9 gives 0xC3 0xA9, since 0xE9 >> 6 is 3 and 0xE9 &
    // 0x3F is 0x29.
    static void AppendUtf8(std::string &out, std::uint32_t code)
    {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    const TByteSource &FSource;
    std::unique_ptr<char[]> FBuffer;
    std::size_t FPos = 0, FLength = 0;
    // The byte count and newline count of every block before the current one, which Offset and
    // FailAt build on.
    std::uint64_t FBase = 0, FLines = 0;
    std::vector<bool> FKinds; // SkipValue's open brackets: true for an object
};

// One object of the tree: a folder's head, a file, or something left out.
struct TItem
{
    // NameOffset is where the name's opening quote lies, so a bad name is reported at the name
    // rather than where the check runs.
    std::string Name;
    std::uint64_t NameOffset = 0;
    bool HasName = false;
    // DiskSize starts at -1; the Has... flags tell a missing key from a value of 0.
    std::int64_t Size = 0, DiskSize = -1, Stamp = 0;
    bool HasDiskSize = false, HasStamp = false;
    std::uint64_t Inode = 0, Device = 0;
    bool HasDevice = false;
    std::uint32_t Links = 0;
    bool HardLink = false, ReadError = false, NotRegular = false;
    std::string Excluded;

    // One TItem serves every object of the tree, so every field is set back to its default before
    // each one; Name and Excluded keep their capacity.
    void Reset()
    {
        Name.clear();
        HasName = HasDiskSize = HasStamp = HasDevice = HardLink = ReadError = NotRegular = false;
        Size = Stamp = 0;
        DiskSize = -1;
        Inode = Device = 0;
        Links = 0;
        Excluded.clear();
    }
};

// Reads the format [1, minor, {metadata}, [folder head, entries...]]. An entry is an object (a
// file or something left out) or a nested array (a sub-folder, its head object first), and files
// are appended to the list in the order they appear.
class TReader
{
public:
    TReader(const TByteSource &source, TFilesList &list, TScanInfo &info, TWalkControl &control)
        : FIn(source)
        , FList(list)
        , FInfo(info)
        , FControl(control)
    {
        // Both flags are raised again in File by the first file that has a disk size or a time.
        FInfo.HasDates = FInfo.HasDiskSizes = false; // until a file carries them
    }

    void Run()
    {
        // The first byte of a gzip file. It is seen here when the bytes were not unpacked before
        // reaching the reader.
        if (FIn.Peek() == 0x1F)
            FIn.Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "a compressed scan: unpack it first (gunzip)"));
        FIn.Expect('[', VORLANT_TRANSLATE_NOOP("ScanFile", "'[' (this is no saved scan)"));
        // Only 1 is accepted; "-0" fails too, and the message shows it as "-0".
        const TInput::TNumber major = FIn.Number();
        if (major.Negative || major.Magnitude != 1)
            FIn.Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "format version %1 is not known (only version 1 is)"),
                { std::string(major.Negative ? "-" : "") + std::to_string(major.Magnitude) });
        FIn.Expect(',', "','");
        const TInput::TNumber minor = FIn.Number();
        // The minor version is only range-checked (0 to 1000) and kept in the info.
        if (minor.Negative || minor.Magnitude > 1000)
            FIn.Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "a bad minor version"));
        FInfo.MinorVersion = static_cast<int>(minor.Magnitude);
        FIn.Expect(',', "','");
        Metadata();
        FIn.Expect(',', "','");
        Tree();
        FIn.Expect(']', VORLANT_TRANSLATE_NOOP("ScanFile", "']' at the end"));
        // Trailing whitespace is allowed; any other byte after the closing ']' fails.
        if (FIn.PeekToken() >= 0)
            FIn.Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "more data after the end of the scan"));
    }

private:
    // PathLength is the length of this folder's text in Tree's `path`, so leaving a sub-folder can
    // cut the text back. Interned stays nullptr until the folder's first file. Device is inherited
    // from the parent when the head has no "dev".
    struct TFrame
    {
        std::size_t PathLength;
        const char *Interned;
        std::uint64_t Device;
    };

    void Metadata()
    {
        FIn.Expect('{', VORLANT_TRANSLATE_NOOP("ScanFile", "the metadata object"));
        if (FIn.PeekToken() == '}') {
            FIn.Get();
            return;
        }
        for (;;) {
            // Keys are limited to 64 bytes. A repeated key overwrites the earlier value, and a
            // known key with a value of the wrong type fails.
            FIn.String(&FKey, 64, VORLANT_TRANSLATE_NOOP("ScanFile", "a key longer than 64 bytes"));
            FIn.Expect(':', "':'");
            if (FKey == "progname")
                FIn.String(&FInfo.ProgName, MaxMetaLength,
                    VORLANT_TRANSLATE_NOOP("ScanFile", "a program name that is too long"));
            else if (FKey == "progver")
                FIn.String(&FInfo.ProgVersion, MaxMetaLength,
                    VORLANT_TRANSLATE_NOOP("ScanFile", "a program version that is too long"));
            else if (FKey == "hostname")
                FIn.String(
                    &FInfo.Host, MaxMetaLength, VORLANT_TRANSLATE_NOOP("ScanFile", "a host name that is too long"));
            else if (FKey == "timestamp") {
                FInfo.Timestamp = NonNegative(VORLANT_TRANSLATE_NOOP("ScanFile", "timestamp"));
                FInfo.HasTimestamp = true;
            } else
                FIn.SkipValue();
            // ListGoesOn consumes either the ',' or the closing '}'.
            if (!ListGoesOn('}'))
                return;
        }
    }

    // After a member: true when a ',' follows, false at `close`.
    bool ListGoesOn(char close)
    {
        const int c = FIn.PeekToken();
        if (c == ',' || c == close) {
            FIn.Get();
            return c == ',';
        }
        // Fail never returns, so no value needs to follow it.
        FIn.Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "expected ',' or '%1'"), { std::string(1, close) });
    }

    std::int64_t NonNegative(const char *what)
    {
        // The offset is taken before any whitespace is skipped, so the error points at the
        // position where reading the number began.
        const std::uint64_t offset = FIn.Offset();
        const TInput::TNumber n = FIn.Number();
        // "-0" is accepted as 0; any other negative value fails.
        if (n.Negative && n.Magnitude != 0)
            FIn.FailAt(offset, VORLANT_TRANSLATE_NOOP("ScanFile", "a negative %1"), { Translate("ScanFile", what) });
        // The largest value accepted is 2^63-1, the largest that fits the signed result.
        if (n.Magnitude > static_cast<std::uint64_t>(MaxInt64))
            FIn.FailAt(
                offset, VORLANT_TRANSLATE_NOOP("ScanFile", "a %1 beyond 63 bits"), { Translate("ScanFile", what) });
        return static_cast<std::int64_t>(n.Magnitude);
    }

    // The keys of an entry's object that mean something here.
    enum class TKey { Name, Asize, Dsize, Mtime, Ino, Dev, Nlink, Hlnkc, ReadError, Notreg, Excluded, Other };
    // A million entries have some four keys each: told apart by length first, not by a chain of
    // comparisons.
    static TKey KeyOf(std::string_view key)
    {
        // Each recognised key costs one string comparison: "asize" is found by its size 5 and
        // first byte 'a', then one compare.
        switch (key.size()) {
        case 3:
            return key == "ino" ? TKey::Ino : key == "dev" ? TKey::Dev : TKey::Other;
        case 4:
            return key == "name" ? TKey::Name : TKey::Other;
        case 5:
            switch (key[0]) {
            case 'a':
                return key == "asize" ? TKey::Asize : TKey::Other;
            case 'd':
                return key == "dsize" ? TKey::Dsize : TKey::Other;
            case 'm':
                return key == "mtime" ? TKey::Mtime : TKey::Other;
            case 'n':
                return key == "nlink" ? TKey::Nlink : TKey::Other;
            case 'h':
                return key == "hlnkc" ? TKey::Hlnkc : TKey::Other;
            default:
                return TKey::Other;
            }
        case 6:
            return key == "notreg" ? TKey::Notreg : TKey::Other;
        case 8:
            return key == "excluded" ? TKey::Excluded : TKey::Other;
        case 10:
            return key == "read_error" ? TKey::ReadError : TKey::Other;
        default:
            return TKey::Other;
        }
    }

    void Object(TItem &item)
    {
        item.Reset();
        FIn.Expect('{', "'{'");
        // An empty object cannot have a name and fails at once. The '}' is consumed first so the
        // reported position is after it.
        if (FIn.PeekToken() == '}') {
            FIn.Get();
            FIn.Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "an entry without a name"));
        }
        for (;;) {
            FIn.String(&FKey, 64, VORLANT_TRANSLATE_NOOP("ScanFile", "a key longer than 64 bytes"));
            FIn.Expect(':', "':'");
            switch (KeyOf(FKey)) {
            case TKey::Name: {
                // Whitespace is skipped first so that NameOffset points at the opening quote.
                FIn.PeekToken();
                item.NameOffset = FIn.Offset();
                FIn.String(&item.Name, MaxScanNameLength,
                    VORLANT_TRANSLATE_NOOP("ScanFile", "a name longer than 65535 bytes"));
                item.HasName = true;
                break;
            }
            case TKey::Asize: {
                item.Size = NonNegative(VORLANT_TRANSLATE_NOOP("ScanFile", "size"));
                break;
            }
            case TKey::Dsize: {
                item.DiskSize = NonNegative(VORLANT_TRANSLATE_NOOP("ScanFile", "size on disk"));
                item.HasDiskSize = true;
                break;
            }
            case TKey::Mtime: {
                // Only the 64-bit two's complement form is allowed to exceed 2^63-1:
                // 18446744073709551615 is cast to -1, one second before 1970. A negative sign with
                // a magnitude above 2^63-1 fails.
                const TInput::TNumber n = FIn.Number();
                // Times before 1970 come as the 64-bit two's complement from some writers.
                if (n.Negative && n.Magnitude > static_cast<std::uint64_t>(MaxInt64))
                    FIn.Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "a time beyond 64 bits"));
                item.Stamp
                    = n.Negative ? -static_cast<std::int64_t>(n.Magnitude) : static_cast<std::int64_t>(n.Magnitude);
                item.HasStamp = true;
                break;
            }
            case TKey::Ino: {
                // Inode numbers may use all 64 bits; only a negative value fails.
                item.Inode = static_cast<std::uint64_t>(Unsigned(VORLANT_TRANSLATE_NOOP("ScanFile", "inode number")));
                break;
            }
            case TKey::Dev: {
                item.Device = Unsigned(VORLANT_TRANSLATE_NOOP("ScanFile", "device number"));
                item.HasDevice = true;
                break;
            }
            case TKey::Nlink: {
                // A count of names above 2^32-1 is stored as 2^32-1.
                item.Links = static_cast<std::uint32_t>(std::min<std::uint64_t>(
                    Unsigned(VORLANT_TRANSLATE_NOOP("ScanFile", "count of names")), UINT32_MAX));
                break;
            }
            case TKey::Hlnkc: {
                item.HardLink = FIn.Literal();
                break;
            }
            case TKey::ReadError: {
                item.ReadError = FIn.Literal();
                break;
            }
            case TKey::Notreg: {
                item.NotRegular = FIn.Literal();
                break;
            }
            case TKey::Excluded: {
                // The reason may be a string (File counts only "pattern") or a boolean: true is
                // kept as "yes", false as empty, which is the same as not excluded.
                if (FIn.PeekToken() == '"')
                    FIn.String(&item.Excluded, 64,
                        VORLANT_TRANSLATE_NOOP("ScanFile", "an exclusion reason longer than 64 bytes"));
                else
                    item.Excluded = FIn.Literal() ? "yes" : "";
                break;
            }
            case TKey::Other:
                // An unknown key's value is skipped whatever its type or depth.
                FIn.SkipValue();
            }
            if (!ListGoesOn('}'))
                break;
        }
        // An object that never had a "name" key fails after its closing brace, at the current
        // position.
        if (!item.HasName)
            FIn.Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "an entry without a name"));
    }

    // As NonNegative but for the full 64-bit range; "-0" gives 0.
    std::uint64_t Unsigned(const char *what)
    {
        const std::uint64_t offset = FIn.Offset();
        const TInput::TNumber n = FIn.Number();
        if (n.Negative && n.Magnitude != 0)
            FIn.FailAt(offset, VORLANT_TRANSLATE_NOOP("ScanFile", "a negative %1"), { Translate("ScanFile", what) });
        return n.Magnitude;
    }

    // A name below the root: never a way out of its folder.
    void CheckName(const TItem &item)
    {
        // The bytes that separate folders here, asked for once rather than for each byte of each name.
        static const std::array<bool, 256> separators = [] {
            // The static table is built once (the initialisation is thread-safe in C++). '/' is a
            // separator on every platform, in addition to what IsPathSeparator accepts.
            std::array<bool, 256> table {};
            for (int c = 0; c < 256; ++c)
                table[static_cast<std::size_t>(c)] = c == '/' || IsPathSeparator(static_cast<char>(c));
            return table;
        }();
        const std::string &name = item.Name;
        bool separator = false, nul = false;
        // Every byte is looked at without stopping early; the order of the tests below decides
        // which problem is named.
        for (const char c : name) {
            separator |= separators[static_cast<unsigned char>(c)];
            nul |= c == '\0';
        }
        // Empty, then "." or "..", then separators, then NUL: a name that is both empty and bad in
        // another way reports only "an empty name".
        const char *problem = name.empty() ? VORLANT_TRANSLATE_NOOP("ScanFile", "an empty name")
            : name == "." || name == ".."  ? VORLANT_TRANSLATE_NOOP("ScanFile", "the name \".\" or \"..\"")
            : separator ? VORLANT_TRANSLATE_NOOP("ScanFile", "a name holding '/' (or another path separator)")
            : nul       ? VORLANT_TRANSLATE_NOOP("ScanFile", "a name holding a NUL byte")
                        : nullptr;
        if (problem)
            FIn.FailAt(item.NameOffset, problem);
    }

    // Walks the nested arrays iteratively with a stack of frames, so depth costs no recursion.
    // `path` always holds the text of the innermost open folder, and the ']' that closes the
    // scanned folder returns to Run.
    void Tree()
    {
        std::vector<TFrame> frames;
        std::string path;
        TItem item;
        std::uint64_t sinceCheck = 0;
        FIn.Expect('[', VORLANT_TRANSLATE_NOOP("ScanFile", "the scanned folder's list"));
        for (;;) {
            // Here a '[' has just opened a folder: its head object comes first.
            Object(item);
            // frames.size() is the depth of the parent, so a head at depth MaxScanDepth fails
            // before its frame is pushed.
            if (frames.size() >= MaxScanDepth)
                FIn.FailAt(item.NameOffset, VORLANT_TRANSLATE_NOOP("ScanFile", "folders nested deeper than %1 levels"),
                    { std::to_string(MaxScanDepth) });
            if (frames.empty()) {
                // The root's name is a path, so it is checked only for being empty or holding NUL;
                // separators are allowed in it.
                if (item.Name.empty() || item.Name.find('\0') != std::string::npos)
                    FIn.FailAt(
                        item.NameOffset, VORLANT_TRANSLATE_NOOP("ScanFile", "the scanned folder has no usable name"));
                FInfo.Root = item.Name;
                // Callers learn through control.Root which text the records' folder texts start
                // with.
                FControl.Root = item.Name;
                path = item.Name;
            } else {
                CheckName(item);
                // The walk's folder texts: the root cleaned once, then names joined by the separator.
                path = frames.size() == 1 ? SubFolderPath(FInfo.Root, item.Name)
                                          : IncludeTrailingSeparator(path) += item.Name;
                if (path.size() > MaxScanPathLength)
                    FIn.FailAt(item.NameOffset, VORLANT_TRANSLATE_NOOP("ScanFile", "a folder path longer than 1 MiB"));
            }
            // A folder head marked read_error counts its folder as unreadable; its entries are
            // still read.
            if (item.ReadError)
                FControl.Unreadable.Add(path, Translate("ScanFile", "it could not be read when it was scanned"));
            frames.push_back(TFrame {
                path.size(), nullptr, item.HasDevice ? item.Device : (frames.empty() ? 0 : frames.back().Device) });
            // Its entries, up to the folder's ']'; a ']' may close several folders in a row.
            for (;;) {
                const int c = FIn.PeekToken();
                if (c == ']') {
                    FIn.Get();
                    // Leaving a folder. An empty stack means the root's ']' was just consumed, and
                    // Run expects the outer one.
                    frames.pop_back();
                    if (frames.empty())
                        return;
                    // The text is restored from the root itself rather than by length, because a
                    // depth-1 path came from SubFolderPath and need not start with the root's
                    // exact text.
                    if (frames.size() == 1)
                        path = FInfo.Root;
                    else
                        path.resize(frames.back().PathLength);
                    continue;
                }
                if (c != ',')
                    FIn.Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "expected ',' or ']'"));
                FIn.Get();
                // Stopped is asked only once every 4096 entries; when it answers true, Tree
                // returns and leaves the records appended so far in the list.
                if (++sinceCheck == 4096) {
                    sinceCheck = 0;
                    if (FControl.Stopped && FControl.Stopped())
                        return;
                }
                const int next = FIn.PeekToken();
                // The sub-folder's '[' is consumed, and the outer loop reads its head object next.
                if (next == '[') {
                    FIn.Get();
                    break; // a sub-folder
                }
                if (next != '{')
                    FIn.Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "expected an entry ('{' or '[')"));
                Object(item);
                // Files belong to the innermost open folder, frames.back().
                File(item, frames.back(), path);
            }
        }
    }

    void File(const TItem &item, TFrame &frame, const std::string &path)
    {
        // Every entry's name is checked, including those left out, before anything else is done
        // with it.
        CheckName(item);
        if (!item.Excluded.empty()) {
            // Only the reason "pattern" counts as an excluded file. Any other reason drops the
            // entry without counting it.
            if (item.Excluded == "pattern")
                ++FControl.ExcludedFiles;
            return;
        }
        if (item.ReadError) {
            // Each unreadable entry adds to the count, with the folder's path, so a folder with
            // several such entries is counted once for each of them.
            FControl.Unreadable.Add(path, Translate("ScanFile", "an entry could not be read when it was scanned"));
            return;
        }
        // A hard-linked file is kept only for its first name, found by the pair of the folder's
        // device and the entry's inode. A later name with the same pair is dropped, and the
        // entry's own "dev" plays no part.
        if (item.HardLink && !FLinked.insert({ frame.Device, item.Inode }).second)
            return;
        FInfo.HasDiskSizes |= item.HasDiskSize;
        FInfo.HasDates |= item.HasStamp;
        // The folder text is interned once, at the folder's first file. The release store lets a
        // thread that loads CurrentFolder with acquire read the text it points to.
        if (!frame.Interned) {
            frame.Interned = FList.InternText(path);
            if (FControl.CurrentFolder)
                FControl.CurrentFolder->store(frame.Interned, std::memory_order_release);
        }
        // A "notreg" entry gets faSysFile, otherwise faArchive; a leading dot adds faHidden, so
        // ".bashrc" is faArchive | faHidden.
        const std::uint32_t attr
            = (item.NotRegular ? faSysFile : faArchive) | (item.Name.front() == '.' ? faHidden : 0);
        // A given nlink wins. Without it, a hard-linked entry is taken to have 2 names and any
        // other entry 1.
        const std::uint32_t links = item.Links > 0 ? item.Links : (item.HardLink ? 2 : 1);
        // A missing disk size is appended as 0; HasDiskSizes tells whether any file had one.
        FList.Append(
            item.Name, frame.Interned, item.Size, attr, item.Stamp, item.HasDiskSize ? item.DiskSize : 0, links);
        // Relaxed ordering is enough because the count is only progress.
        if (FControl.FilesSoFar)
            FControl.FilesSoFar->fetch_add(1, std::memory_order_relaxed);
    }

    struct TIdentityHash
    {
        std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t> &id) const
        {
            // The inode is multiplied before the XOR with the device, so inodes that differ only
            // in low bits are spread apart.
            return std::hash<std::uint64_t>()(id.second * 0x9E3779B97F4A7C15ull ^ id.first);
        }
    };

    TInput FIn;
    TFilesList &FList;
    TScanInfo &FInfo;
    TWalkControl &FControl;
    std::string FKey;
    // Holds one pair per hard-linked file met, so it grows with their number.
    std::unordered_set<std::pair<std::uint64_t, std::uint64_t>, TIdentityHash> FLinked;
};

} // namespace

void ReadScanFile(const TByteSource &source, TFilesList &list, TScanInfo &info, TWalkControl &control)
{
    // The reader lives only for this call. An EScanFile passes to the caller, and the records
    // appended before the failure stay in the list.
    TReader(source, list, info, control).Run();
}

namespace {

#ifdef VORLANT_HAS_ZLIB
// The unpacked bytes of a gzip file read from `packed`, member after member (as gzip itself reads
// concatenated files), through one input block: memory stays the same whatever the file's size.
class TGunzip
{
public:
    TGunzip(TByteSource packed, std::string name)
        : FPacked(std::move(packed))
        , FName(std::move(name))
        , FInput(new unsigned char[InputSize])
    {
        // 16 + MAX_WBITS makes zlib expect a gzip header and trailer. A failure throws before the
        // destructor can run, so no inflateEnd is owed.
        if (inflateInit2(&FStream, 16 + MAX_WBITS) != Z_OK)
            throw EScanFile(FName + ": " + Translate("ScanFile", "cannot unpack: out of memory"));
    }
    ~TGunzip() { inflateEnd(&FStream); }
    // The z_stream holds zlib's internal state, which the destructor frees, so the object must not
    // be copied.
    TGunzip(const TGunzip &) = delete;
    TGunzip &operator=(const TGunzip &) = delete;

    std::size_t Read(char *buffer, std::size_t size)
    {
        FStream.next_out = reinterpret_cast<Bytef *>(buffer);
        // avail_out is a uInt, so one call fills at most 1 GiB of the buffer.
        FStream.avail_out = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
        const uInt wanted = FStream.avail_out;
        // Loops until at least one byte has come out, so a return of 0 means the end of the last
        // member and nothing else.
        while (FStream.avail_out == wanted) {
            // The input is used up. The end of the source is accepted only right after a member's
            // end; anywhere else it is a truncated file.
            if (FStream.avail_in == 0 && !Refill()) {
                if (FMemberEnded)
                    break; // the end of the last member is the end of the file
                Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "the compressed file ends too early (truncated?)"));
            }
            // Bytes that follow a finished member, in the same block or the next, start a new
            // member. Only its first byte is checked here; inflate checks the rest of its header.
            if (FMemberEnded) {
                // Another member follows, as `cat a.gz b.gz` makes: it must start like one.
                if (FStream.next_in[0] != 0x1F)
                    Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "data after the end of the compressed file"));
                inflateReset(&FStream);
                FMemberEnded = false;
            }
            // Z_BUF_ERROR only means no progress without more input, so the loop refills and goes
            // on.
            const int result = inflate(&FStream, Z_NO_FLUSH);
            if (result == Z_STREAM_END)
                FMemberEnded = true;
            else if (result == Z_MEM_ERROR)
                Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "cannot unpack: out of memory"));
            else if (result != Z_OK && result != Z_BUF_ERROR)
                Fail(VORLANT_TRANSLATE_NOOP("ScanFile", "damaged compressed data (%1)"),
                    FStream.msg ? FStream.msg : "zlib " + std::to_string(result));
        }
        return wanted - FStream.avail_out;
    }

private:
    static constexpr std::size_t InputSize = 256 * 1024;

    bool Refill()
    {
        // The block just used up is added to the total before the new block replaces it.
        FRead += FConsumedBase;
        FStream.next_in = FInput.get();
        FStream.avail_in = static_cast<uInt>(FPacked(reinterpret_cast<char *>(FInput.get()), InputSize));
        FConsumedBase = FStream.avail_in;
        return FStream.avail_in > 0;
    }

    // Fails with `what` (%1 filled from `detail`), naming the file and the compressed byte reached.
    [[noreturn]] void Fail(const char *what, const std::string &detail = {})
    {
        // The compressed position is the earlier blocks plus what inflate took from this one.
        // After two 262144-byte blocks, with 1000 of a third left unread, it is 524288 + 261144 =
        // 785432.
        const std::uint64_t at = FRead + (FConsumedBase - FStream.avail_in);
        throw EScanFile(FName + ": " + FormatText(Translate("ScanFile", "compressed byte %1"), { std::to_string(at) })
            + ": " + FormatText(Translate("ScanFile", what), { detail }));
    }

    TByteSource FPacked;
    std::string FName;
    std::unique_ptr<unsigned char[]> FInput;
    z_stream FStream {};
    std::uint64_t FRead = 0; // compressed bytes of the blocks before the current one
    std::uint64_t FConsumedBase = 0; // the current block's size
    bool FMemberEnded = false;
};
#endif

} // namespace

TByteSource OpenScanFile(const std::string &path)
{
    std::shared_ptr<std::FILE> file;
    // "-" reads standard input; its deleter does nothing, so stdin is never closed.
    if (path == "-") {
        file = std::shared_ptr<std::FILE>(stdin, [](std::FILE *) {});
    } else {
        std::FILE *opened = std::fopen(path.c_str(), "rb");
        if (!opened)
            throw EScanFile(path + ": " + std::strerror(errno));
        // The FILE is shared by every copy of the reading function and closed when the last copy
        // goes away.
        file = std::shared_ptr<std::FILE>(opened, [](std::FILE *f) { std::fclose(f); });
    }
    TByteSource raw = [file, path](char *buffer, std::size_t size) {
        const std::size_t n = std::fread(buffer, 1, size, file.get());
        // 0 bytes with the error flag set throws; 0 bytes without it is the end of the file.
        if (n == 0 && std::ferror(file.get()))
            throw EScanFile(path + ": " + std::strerror(errno));
        return n;
    };
#ifdef VORLANT_HAS_ZLIB
    // A gzip file is known by its first two bytes, whatever its name (standard input has none);
    // they are read ahead and handed out again in front of the rest.
    auto head = std::make_shared<std::string>();
    char start[2];
    // Up to two bytes are read, a short read at a time. A file shorter than two bytes leaves a
    // shorter head, which is still handed out.
    for (std::size_t n = 0; head->size() < 2 && (n = raw(start, 2 - head->size())) > 0;)
        head->append(start, n);
    // The head is shared, so every copy of this function sees the same bytes already handed out.
    // Once it is empty, reads go straight to the file.
    TByteSource whole = [raw, head](char *buffer, std::size_t size) -> std::size_t {
        if (head->empty())
            return raw(buffer, size);
        const std::size_t n = std::min(size, head->size());
        std::memcpy(buffer, head->data(), n);
        head->erase(0, n);
        return n;
    };
    // The two gzip magic bytes. The reader gets the unpacked bytes and never sees them.
    if (*head == "\x1F\x8B") {
        auto unpack = std::make_shared<TGunzip>(std::move(whole), path);
        // The unpacker is shared, so the returned function can be copied while all copies drive
        // one stream.
        return [unpack](char *buffer, std::size_t size) { return unpack->Read(buffer, size); };
    }
    return whole;
#else
    // Without zlib a gzip file reaches the reader as it is, which refuses it by its first byte.
    return raw;
#endif
}

bool IsScanFilePath(const std::string &path)
{
    // ".json.gz" has 8 bytes, so the last 8 are enough for both tests. Only ASCII letters are
    // lowered.
    std::string lower = path.substr(path.size() > 8 ? path.size() - 8 : 0);
    for (char &c : lower)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    const auto endsWith = [&lower](std::string_view tail) {
        return lower.size() >= tail.size() && lower.compare(lower.size() - tail.size(), tail.size(), tail) == 0;
    };
    std::error_code ec;
    // is_regular_file follows links here. Any error, such as a missing file, gives false.
    return (endsWith(".json") || endsWith(".json.gz")) && std::filesystem::is_regular_file(path, ec);
}

bool FileAsScanned(const std::string &path, std::int64_t size, const std::int64_t *mtime)
{
    std::error_code ec;
    // symlink_status does not follow a link, so a link in place of the file gives false.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec)) || ec)
        return false;
    const std::uintmax_t length = std::filesystem::file_size(path, ec);
    // The length must equal the scanned size exactly.
    if (ec || length != static_cast<std::uintmax_t>(size))
        return false;
    if (!mtime)
        return true;
    const auto written = std::filesystem::last_write_time(path, ec);
    if (ec)
        return false;
    // The time is floored to whole seconds before comparing: a file written 1.9 s after 1970
    // counts as 1.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(std::chrono::file_clock::to_sys(written));
    return seconds.time_since_epoch().count() == *mtime;
}

bool IsThisMachinesScan(const TScanInfo &info, const TFilesList &list)
{
    // A host name in the file decides the question alone.
    if (!info.Host.empty())
        return info.Host == HostName();
    std::error_code ec;
    // Without a host name, the scanned root must exist here as a folder before any file is
    // sampled.
    if (info.Root.empty() || !std::filesystem::is_directory(info.Root, ec))
        return false;
    const std::size_t records = list.RecordCount();
    int looked = 0, found = 0;
    std::size_t next = 0; // the first record not yet passed over
    for (int i = 0; i < ScanSampleFiles && next < records; ++i) {
        // The i-th of the evenly spread records, or the first regular file after it.
        std::size_t at = std::max(next, records * static_cast<std::size_t>(i) / ScanSampleFiles);
        // Records with faSysFile or faReparsePoint are passed over, so only regular files are
        // sampled.
        while (at < records && (list.Appended(at).Attr() & (faSysFile | faReparsePoint)) != 0)
            ++at;
        if (at == records)
            break;
        next = at + 1;
        const TFileObject &record = list.Appended(at);
        const std::int64_t stamp = record.TimeStamp();
        ++looked;
        // The path is the folder text, a separator and the name. The time is compared only when
        // the scan has dates.
        found += FileAsScanned(IncludeTrailingSeparator(record.PathData()) + record.NameData(), record.Size(),
            info.HasDates ? &stamp : nullptr);
    }
    // At least half the sampled files must match: 5 of 10 passes, 4 of 10 fails, and no sampled
    // file gives false.
    return looked > 0 && 2 * found >= looked;
}
