// SPDX-License-Identifier: GPL-3.0-or-later
#include "IniFile.h"

#include "AtomicFile.h"
#include "NumberText.h"
#include "platform/forms/Component.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

/// Blanks, and a stray carriage return (a line ended by "\r" alone reads the same either way).
std::string Trim(const std::string &s)
{
    auto blank = [](char c) { return IsBlank(c) || c == '\r'; };
    size_t b = 0, e = s.size();
    while (b < e && blank(s[b]))
        ++b;
    while (e > b && blank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

enum class TLineKind { lkOther, lkHeader, lkValue, lkComment };

TLineKind Classify(const std::string &line, std::string &name, std::string *value = nullptr)
{
    std::string t = Trim(line);
    if (t.empty())
        return TLineKind::lkOther;
    if (t[0] == '[') {
        size_t close = t.find(']');
        name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        return TLineKind::lkHeader;
    }
    if (t[0] == ';')
        return TLineKind::lkComment;
    size_t eq = t.find('=');
    if (eq == std::string::npos)
        return TLineKind::lkOther;
    name = Trim(t.substr(0, eq));
    if (value) {
        std::string v = Trim(t.substr(eq + 1));
        if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0])
            v = v.substr(1, v.size() - 2);
        *value = v;
    }
    return TLineKind::lkValue;
}

bool HasLineBreak(const std::string &s)
{
    return s.find_first_of("\r\n") != std::string::npos;
}

/// The value as it is written so that reading it gives back exactly `value`.
std::string EncodeValue(const std::string &value)
{
    if (value.empty())
        return value;
    bool trimmed = IsBlank(value.front()) || IsBlank(value.back());
    bool quoted = value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0];
    return trimmed || quoted ? "\"" + value + "\"" : value;
}

/// Why `section`, `ident` and `value` cannot be stored on their lines, raised; nothing when they can.
void CheckEntry(const std::string &section, const std::string &ident, const std::string &value)
{
    if (section.find(']') != std::string::npos || HasLineBreak(section))
        throw EIniFileException("Invalid INI section name \"" + section + "\"");
    std::string name = Trim(ident);
    if (name.empty() || name.find('=') != std::string::npos || HasLineBreak(name) || name[0] == ';' || name[0] == '[')
        throw EIniFileException("Invalid INI value name \"" + ident + "\"");
    if (HasLineBreak(value) || value.find('\0') != std::string::npos)
        throw EIniFileException("The value of \"" + name + "\" holds a line break and cannot be stored");
}

/// Where the name of a value line stands (as Classify reads it, without copying anything): true
/// with `name` pointing into `line` for a value line, false for any other line.
bool NameOf(const std::string &line, std::string_view &name)
{
    auto blank = [](char c) { return IsBlank(c) || c == '\r'; };
    size_t b = 0;
    while (b < line.size() && blank(line[b]))
        ++b;
    if (b == line.size() || line[b] == '[' || line[b] == ';')
        return false;
    size_t eq = line.find('=', b);
    if (eq == std::string::npos)
        return false;
    size_t e = eq;
    while (e > b && blank(line[e - 1]))
        --e;
    name = std::string_view(line).substr(b, e - b);
    return true;
}

std::uint64_t NameHash(std::string_view name)
{
    std::uint64_t h = 14695981039346656037ull; // FNV-1a of the lower-case bytes
    for (char c : name)
        h = (h ^ static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)))) * 1099511628211ull;
    return h;
}

bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

/// Whether the line is a section header, and then its name: the quick test first, since most
/// lines of a large file are none.
bool IsHeader(const std::string &line, std::string &name)
{
    size_t i = line.find_first_not_of(" \t\r");
    return i != std::string::npos && line[i] == '[' && Classify(line, name) == TLineKind::lkHeader;
}

} // namespace

/// A parsed INI file. Its lines are kept in blocks: the lines before the first section header,
/// then one block per header, the header first. Sections are found through an index of their
/// blocks, and values through an index of each block's names made when the block is first looked
/// into, so a read costs as much in a file of ten megabytes as in one of ten lines, and a change
/// touches only its own block. Text() gives the text back as it came (every line ending as the
/// file's first one), changed only where a change was made.
class TIniDocument
{
public:
    explicit TIniDocument(const std::string &text)
    {
        size_t start = 0;
        if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            FBom = true;
            start = 3;
        }
        FBlocks.emplace_back(); // the lines before the first header
        while (start < text.size()) {
            size_t nl = text.find('\n', start);
            std::string line;
            if (nl == std::string::npos) {
                line = text.substr(start);
                start = text.size();
            } else {
                size_t end = nl;
                if (end > start && text[end - 1] == '\r') {
                    --end;
                    if (!FEol)
                        FEol = "\r\n";
                } else if (!FEol)
                    FEol = "\n";
                line = text.substr(start, end - start);
                start = nl + 1;
                FFinalEol = start == text.size();
            }
            std::string name;
            if (IsHeader(line, name))
                AddBlock(std::move(name), std::move(line));
            else
                FBlocks.back().Lines.push_back(std::move(line));
        }
        if (!FEol) {
#ifdef _WIN32
            FEol = "\r\n";
#else
            FEol = "\n";
#endif
        }
    }

    std::string Text() const
    {
        size_t size = 3;
        for (const TBlock &block : FBlocks)
            for (const std::string &line : block.Lines)
                size += line.size() + 2;
        std::string out;
        out.reserve(size);
        if (FBom)
            out += "\xEF\xBB\xBF";
        bool any = false;
        for (const TBlock &block : FBlocks)
            for (const std::string &line : block.Lines) {
                if (any)
                    out += FEol;
                out += line;
                any = true;
            }
        if (any && FFinalEol)
            out += FEol;
        return out;
    }

    bool Get(const std::string &section, const std::string &ident, std::string &value) const
    {
        const TBlock *block = First(section);
        size_t v = block ? FindValue(*block, ident) : 0;
        if (v == 0)
            return false;
        std::string name;
        Classify(block->Lines[v], name, &value);
        return true;
    }

    /// Sets the value (CheckEntry has passed).
    void Set(const std::string &section, const std::string &ident, const std::string &value)
    {
        const std::string name = Trim(ident);
        const std::string line = name + "=" + EncodeValue(value);
        TBlock *block = First(section);
        if (!block) {
            std::string header(1, '[');
            header += Trim(section);
            header += ']';
            std::string headerName;
            Classify(header, headerName);
            AddBlock(std::move(headerName), std::move(header));
            FBlocks.back().Lines.push_back(line);
            FFinalEol = true;
            return;
        }
        if (size_t v = FindValue(*block, name); v != 0) {
            std::string spelled; // the line keeps the name as the file spells it
            Classify(block->Lines[v], spelled);
            block->Lines[v] = spelled + "=" + EncodeValue(value);
            return;
        }
        // After the last value line: only lines that are no values move, so the index stays right.
        const size_t at = block->LastValue + 1;
        block->Lines.insert(block->Lines.begin() + static_cast<std::ptrdiff_t>(at), line);
        block->LastValue = at;
        AddToIndex(*block, at);
        if (at + 1 == block->Lines.size() && LastWithLines(*block))
            FFinalEol = true; // the new line is the file's last
    }

    bool HasSection(const std::string &section) const
    {
        return First(section) != nullptr;
    }

    bool EraseSection(const std::string &section)
    {
        auto it = FSections.find(LowerCase(Trim(section)));
        if (it == FSections.end())
            return false;
        for (size_t i : it->second) { // emptied in place, so that the other blocks keep their numbers
            FBlocks[i].Lines.clear();
            FBlocks[i].Slots.clear();
            FBlocks[i].Indexed = false;
        }
        FSections.erase(it);
        return true;
    }

    bool DeleteKey(const std::string &section, const std::string &ident)
    {
        TBlock *block = First(section);
        size_t v = block ? FindValue(*block, ident) : 0;
        if (v == 0)
            return false;
        block->Lines.erase(block->Lines.begin() + static_cast<std::ptrdiff_t>(v));
        block->Indexed = false;
        return true;
    }

    std::vector<std::string> Sections() const
    {
        std::vector<std::string> out;
        std::unordered_set<std::string> seen;
        for (const TBlock &block : FBlocks)
            if (block.Header && !block.Lines.empty() && seen.insert(LowerCase(block.Name)).second)
                out.push_back(block.Name);
        return out;
    }

    std::vector<std::string> Names(const std::string &section) const
    {
        std::vector<std::string> out;
        const TBlock *block = First(section);
        if (!block)
            return out;
        std::unordered_set<std::string> seen;
        std::string name;
        for (size_t i = 1; i < block->Lines.size(); ++i)
            if (Classify(block->Lines[i], name) == TLineKind::lkValue && seen.insert(LowerCase(name)).second)
                out.push_back(name);
        return out;
    }

private:
    struct TBlock
    {
        std::vector<std::string> Lines; ///< a section's header first; none once the section is erased
        std::string Name; ///< the section's name as its header gives it
        bool Header = false; ///< false for the lines before the first header
        /// The names' index: a hash table (open addressing) of the lines of the first value of each
        /// name; 0 is a free slot. Made on the first look into the block, without copying a name.
        mutable std::vector<std::uint32_t> Slots;
        mutable size_t Names = 0; ///< slots in use
        mutable size_t LastValue = 0; ///< the line of the last value, 0 (the header's) for none
        mutable bool Indexed = false; ///< Slots and LastValue are up to date
    };

    void AddBlock(std::string name, std::string header)
    {
        FSections[LowerCase(name)].push_back(FBlocks.size());
        TBlock &block = FBlocks.emplace_back();
        block.Name = std::move(name);
        block.Header = true;
        block.Lines.push_back(std::move(header));
    }

    /// The first block of the section; of duplicate sections the first counts.
    const TBlock *First(const std::string &section) const
    {
        auto it = FSections.find(LowerCase(Trim(section)));
        return it == FSections.end() ? nullptr : &FBlocks[it->second.front()];
    }
    TBlock *First(const std::string &section)
    {
        return const_cast<TBlock *>(std::as_const(*this).First(section));
    }

    /// The line of the first value named `ident` in the block, or 0 (the header's line).
    size_t FindValue(const TBlock &block, const std::string &ident) const
    {
        if (!block.Indexed)
            MakeIndex(block);
        const std::string wanted = Trim(ident);
        const size_t mask = block.Slots.size() - 1;
        std::string_view name;
        for (size_t i = NameHash(wanted) & mask; block.Slots[i] != 0; i = (i + 1) & mask)
            if (NameOf(block.Lines[block.Slots[i]], name) && SameName(name, wanted))
                return block.Slots[i];
        return 0;
    }

    static void MakeIndex(const TBlock &block)
    {
        size_t size = 16;
        while (size < 2 * block.Lines.size())
            size *= 2;
        block.Slots.assign(size, 0);
        block.Names = 0;
        block.LastValue = 0;
        block.Indexed = true;
        std::string_view name;
        for (size_t i = 1; i < block.Lines.size(); ++i)
            if (NameOf(block.Lines[i], name)) {
                AddToIndex(block, i);
                block.LastValue = i;
            }
    }

    /// Adds the value line `line` unless its name is there already (the first one counts); the
    /// table grows to stay at most half full.
    static void AddToIndex(const TBlock &block, size_t line)
    {
        if (!block.Indexed)
            return; // made with every line when first needed
        if (2 * (block.Names + 1) > block.Slots.size()) {
            MakeIndex(block); // twice the lines, so twice the slots: the line is in it now
            return;
        }
        std::string_view name, other;
        NameOf(block.Lines[line], name);
        const size_t mask = block.Slots.size() - 1;
        size_t i = NameHash(name) & mask;
        for (; block.Slots[i] != 0; i = (i + 1) & mask)
            if (NameOf(block.Lines[block.Slots[i]], other) && SameName(name, other))
                return;
        block.Slots[i] = static_cast<std::uint32_t>(line);
        ++block.Names;
    }

    /// Whether no block after `block` has a line left.
    bool LastWithLines(const TBlock &block) const
    {
        for (size_t i = static_cast<size_t>(&block - FBlocks.data()) + 1; i < FBlocks.size(); ++i)
            if (!FBlocks[i].Lines.empty())
                return false;
        return true;
    }

    std::vector<TBlock> FBlocks;
    std::unordered_map<std::string, std::vector<size_t>> FSections; // lower-case name → its blocks in file order
    const char *FEol = nullptr; // the file's own line end, else the platform's
    bool FBom = false;
    bool FFinalEol = false;
};

namespace IniText {

bool Get(const std::string &text, const std::string &section, const std::string &ident, std::string &value)
{
    return TIniDocument(text).Get(section, ident, value);
}

void Set(std::string &text, const std::string &section, const std::string &ident, const std::string &value)
{
    CheckEntry(section, ident, value);
    TIniDocument doc(text);
    doc.Set(section, ident, value);
    text = doc.Text();
}

bool EraseSection(std::string &text, const std::string &section)
{
    TIniDocument doc(text);
    if (!doc.EraseSection(section))
        return false;
    text = doc.Text();
    return true;
}

bool DeleteKey(std::string &text, const std::string &section, const std::string &ident)
{
    TIniDocument doc(text);
    if (!doc.DeleteKey(section, ident))
        return false;
    text = doc.Text();
    return true;
}

std::vector<std::string> Sections(const std::string &text)
{
    return TIniDocument(text).Sections();
}

std::vector<std::string> Names(const std::string &text, const std::string &section)
{
    return TIniDocument(text).Names(section);
}

} // namespace IniText

int IniStrToIntDef(const std::string &text, int def)
{
    int value = 0;
    return TryReadInteger(text, value, TIntegerSyntax::Profile) ? value : def;
}

TIniFile::TIniFile(std::string fileName)
    : FFileName(std::move(fileName))
{
}

TIniFile::~TIniFile() = default;

const TIniDocument &TIniFile::Document() const
{
    if (FInBatch && !FBatchChanges.empty()) {
        if (!FBatchCopy) { // made when first read: a batch that only writes never parses the file
            FileDocument();
            FBatchCopy = std::move(FCache);
            for (const auto &change : FBatchChanges)
                change(*FBatchCopy);
        }
        return *FBatchCopy;
    }
    return FileDocument();
}

const TIniDocument &TIniFile::FileDocument() const
{
    TFileStamp now;
    if (!ReadFileStamp(FFileName, now)) { // missing or no regular file: empty, as the profile functions read it
        if (!FCache || FCacheStamped) {
            FCache = std::make_unique<TIniDocument>(std::string());
            FCacheStamped = false;
        }
        return *FCache;
    }
    if (FCache && FCacheStamped && now == FCacheStamp)
        return *FCache;
    std::string text;
    FCacheStamped = ReadFileBytes(FFileName, text, FCacheStamp) == TFileRead::frOk; // unreadable: empty
    FCache = std::make_unique<TIniDocument>(text);
    return *FCache;
}

std::string TIniFile::ReadString(const std::string &section, const std::string &ident, const std::string &def) const
{
    std::string value;
    if (!Document().Get(section, ident, value))
        return def;
    if (value.size() > IniMaxRead)
        value.resize(IniMaxRead);
    return value;
}

int TIniFile::ReadInteger(const std::string &section, const std::string &ident, int def) const
{
    std::string value;
    if (!Document().Get(section, ident, value))
        return def;
    return IniStrToIntDef(value, def);
}

bool TIniFile::ReadBool(const std::string &section, const std::string &ident, bool def) const
{
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TIniFile::Update(const std::function<bool(std::string &text)> &change)
{
    try {
        UpdateFile(FFileName, change);
    } catch (const EFileWriteError &e) {
        throw EIniFileException(e.what());
    }
}

void TIniFile::Change(std::function<bool(TIniDocument &)> change)
{
    if (FInBatch) {
        if (FBatchCopy)
            change(*FBatchCopy);
        FBatchChanges.push_back(std::move(change));
        return;
    }
    Update([&](std::string &text) {
        TIniDocument doc(text);
        if (!change(doc))
            return false;
        text = doc.Text();
        return true;
    });
}

void TIniFile::BeginBatch()
{
    FInBatch = true;
}

void TIniFile::EndBatch()
{
    if (!FInBatch)
        return;
    FInBatch = false;
    FBatchCopy.reset();
    const auto changes = std::move(FBatchChanges);
    FBatchChanges.clear();
    if (changes.empty())
        return;
    // Applied again to the file as it is under the lock: another program's writes stay.
    Update([&](std::string &text) {
        TIniDocument doc(text);
        bool changed = false;
        for (const auto &change : changes)
            changed = change(doc) || changed;
        if (changed)
            text = doc.Text();
        return changed;
    });
}

void TIniFile::WriteString(const std::string &section, const std::string &ident, const std::string &value)
{
    CheckEntry(section, ident, value);
    Change([section, ident, value](TIniDocument &doc) {
        doc.Set(section, ident, value);
        return true;
    });
}

void TIniFile::WriteInteger(const std::string &section, const std::string &ident, int value)
{
    WriteString(section, ident, std::to_string(value));
}

void TIniFile::WriteBool(const std::string &section, const std::string &ident, bool value)
{
    WriteString(section, ident, value ? "1" : "0");
}

bool TIniFile::SectionExists(const std::string &section) const
{
    return Document().HasSection(section);
}

bool TIniFile::ValueExists(const std::string &section, const std::string &ident) const
{
    std::string value;
    return Document().Get(section, ident, value);
}

std::vector<std::string> TIniFile::ReadSections() const
{
    return Document().Sections();
}

std::vector<std::string> TIniFile::ReadSection(const std::string &section) const
{
    return Document().Names(section);
}

std::vector<std::string> TIniFile::ReadSectionValues(const std::string &section) const
{
    const TIniDocument &doc = Document(); // one reading, so the lines belong together
    std::vector<std::string> out;
    for (const std::string &name : doc.Names(section)) {
        std::string value;
        doc.Get(section, name, value);
        if (value.size() > IniMaxRead)
            value.resize(IniMaxRead);
        out.push_back(name + "=" + value);
    }
    return out;
}

void TIniFile::EraseSection(const std::string &section)
{
    Change([section](TIniDocument &doc) { return doc.EraseSection(section); });
}

void TIniFile::DeleteKey(const std::string &section, const std::string &ident)
{
    Change([section, ident](TIniDocument &doc) { return doc.DeleteKey(section, ident); });
}
