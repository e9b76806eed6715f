// SPDX-License-Identifier: GPL-3.0-or-later
// The registry emulation: one .reg hive file per root, changed under a lock and replaced atomically.
#include "Registry.h"

#include "AtomicFile.h"
#include "IniFile.h"
#include "RegHive.h"
#include "platform/forms/Component.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <unistd.h>

TRegistryPlaces DefaultRegistryPlaces()
{
    // The same base folder holds both the user hives and the autostart folder; the machine hives
    // always sit at a fixed system path.
    std::string config = WindowsDirectory();
    return { config + "/vorlant/registry", "/var/lib/vorlant/registry", config + "/autostart" };
}

TRegistryStore::TRegistryStore(TRegistryPlaces places)
    : FPlaces(std::move(places))
{
}

namespace {

// Only HKEY_CURRENT_USER lives in the user folder; every other root shares MachineHives, each in a
// file named after the root.
std::string HiveFolder(const TRegistryPlaces &places, TRegRoot root)
{
    return root == HKeyCurrentUser ? places.UserHives : places.MachineHives;
}

// Example: HKeyUsers with MachineHives "/var/lib/vorlant/registry" gives
// "/var/lib/vorlant/registry/HKEY_USERS.reg". A handle RootKeyName does not name, such as
// HKeyPerformanceData, throws instead.
std::string HivePath(const TRegistryPlaces &places, TRegRoot root)
{
    std::string name = RootKeyName(root);
    if (name.empty())
        throw ERegistryException("Unknown registry root key " + std::to_string(root));
    return HiveFolder(places, root) + "/" + name + ".reg";
}

/// The hive `file` as text. Key headers that the registry's limits refuse stay in the file unread;
/// the user hears of each once per process on standard error, since their keys seem to be missing.
void ParseHive(TRegHive &hive, const std::string &file, const std::string &text)
{
    hive.Parse(text);
    // These statics are shared by every hive and store in the process. Each message carries file
    // and line, so the same refusal in two files is reported twice, while a repeat within one file
    // is reported once.
    static std::mutex lock;
    static std::set<std::string> told;
    for (const std::string &refused : hive.Refused()) {
        const std::string message = file + ", " + refused + "; the key is kept in the file but not read";
        std::lock_guard<std::mutex> guard(lock);
        if (told.insert(message).second)
            std::fprintf(stderr, "vorlant: %s\n", message.c_str());
    }
}

// An unknown root or any read result other than frOk, such as a missing file, gives a hive holding
// only its root, so readers see missing keys rather than an error. The name check comes first, so
// HivePath cannot throw here.
TRegHive Load(const TRegistryPlaces &places, TRegRoot root)
{
    TRegHive hive(RootKeyName(root));
    std::string text;
    if (!RootKeyName(root).empty() && ReadFileBytes(HivePath(places, root), text) == TFileRead::frOk)
        ParseHive(hive, HivePath(places, root), text);
    return hive;
}

/// Why the root's hive cannot be written, or "" when it can.
std::string WriteBlocker(const TRegistryPlaces &places, TRegRoot root, bool createFolder)
{
    if (RootKeyName(root).empty())
        return "unknown root key";
    std::string folder = HiveFolder(places, root);
    std::error_code ec;
    // Only Modify creates the folder, so the first write succeeds; KeyWritable passes false, so a
    // query never creates folders.
    if (createFolder)
        std::filesystem::create_directories(folder, ec);
    if (ec)
        return ec.message();
    if (::access(folder.c_str(), W_OK) != 0)
        return std::strerror(errno);
    std::string file = HivePath(places, root);
    // A hive file that does not exist yet passes when its folder is writable; an existing one must
    // also be writable itself.
    if (::access(file.c_str(), F_OK) == 0 && ::access(file.c_str(), W_OK) != 0)
        return std::strerror(errno);
    return "";
}

/// Changes the root's hive: `change` returns whether it changed anything.
template<class F> void Modify(const TRegistryPlaces &places, TRegRoot root, F change)
{
    // The check runs before UpdateFile, so a read-only root fails with the reason in the message
    // and the file is not touched.
    if (std::string why = WriteBlocker(places, root, true); !why.empty())
        throw ERegistryException("Access denied to registry root " + RootKeyName(root) + " (" + why + ")");
    try {
        // The hive is parsed again from the text UpdateFile hands in, not from an earlier Load, so
        // values another instance wrote since are kept. The text is replaced only when change
        // reports a change; otherwise false is passed on.
        UpdateFile(HivePath(places, root), [&](std::string &text) {
            TRegHive hive(RootKeyName(root));
            ParseHive(hive, HivePath(places, root), text);
            if (!change(hive))
                return false;
            text = hive.Text();
            return true;
        });
    } catch (const EFileWriteError &e) {
        throw ERegistryException(e.what());
    }
}

// Example: HKeyCurrentUser with "a\\b\" gives "HKEY_CURRENT_USER\a\b"; an empty key gives the root
// name alone.
std::string Describe(TRegRoot root, const std::string &key)
{
    std::string k = TRegHive::Normalize(key);
    if (k.size() > 200) // a message names a key, it does not repeat a hostile one
        k = k.substr(0, 200) + "...";
    return RootKeyName(root) + (k.empty() ? "" : "\\" + k);
}

/// A name with a line break would break its line in the hive and never be read back.
void RefuseLineBreak(const char *what, const std::string &name)
{
    if (name.find_first_of("\r\n") != std::string::npos)
        throw ERegistryException(
            std::string("The registry ") + what + " \"" + name + "\" holds a line break and cannot be stored");
}

// A missing key and a missing value get separate messages. The returned reference points into
// `hive`, so callers keep the hive alive while they use it.
const TRegValue &ValueOf(const TRegHive &hive, TRegRoot root, const std::string &key, const std::string &name)
{
    const TRegHiveKey *k = hive.Find(key);
    if (!k)
        throw ERegistryException("Registry key " + Describe(root, key) + " does not exist");
    const TRegValue *v = TRegHive::FindValue(*k, name);
    if (!v)
        throw ERegistryException("Registry value \"" + name + "\" does not exist in " + Describe(root, key));
    return *v;
}

// Every byte other than an ASCII letter, digit, '.', '_' or '-' becomes '-', and leading dots and
// dashes are dropped, so the file name never starts with a dot. Example: "My App!" gives
// "My-App-.desktop"; "..." leaves nothing and gives "vorlant.desktop".
std::string DesktopFileName(const std::string &name)
{
    std::string out;
    for (char c : name)
        out += std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-' ? c : '-';
    while (!out.empty() && (out[0] == '.' || out[0] == '-'))
        out.erase(0, 1);
    return (out.empty() ? std::string("vorlant") : out) + ".desktop";
}

/// The Exec line of a desktop entry: the program quoted with the entry format's escapes.
std::string ExecLine(const std::string &exePath, const std::string &params)
{
    // Inside the quotes, '"', '`', '$' and '\' get a backslash and '%' is doubled. The parameters
    // stay unquoted: only line breaks are dropped and '%' doubled, so they split into arguments as
    // written.
    std::string quoted = "\"";
    for (char c : exePath) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c == '%' ? std::string("%%") : std::string(1, c);
    }
    quoted += "\" ";
    for (char c : params)
        if (c != '\n' && c != '\r')
            quoted += c == '%' ? std::string("%%") : std::string(1, c);
    // This second pass doubles every backslash, including those just added. Example: the path a"b
    // first becomes "a\"b" and ends as "a\\"b" in the file.
    std::string out; // the string type's own escaping of backslashes
    for (char c : quoted)
        out += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return out;
}

} // namespace

// The hive is read afresh on each call; an unreadable hive reads as empty, so the answer is false.
bool TRegistryStore::KeyExists(TRegRoot root, const std::string &key) const
{
    return Load(FPlaces, root).Find(key) != nullptr;
}

bool TRegistryStore::KeyWritable(TRegRoot root, const std::string &key) const
{
    return KeyExists(root, key) && WriteBlocker(FPlaces, root, false).empty();
}

void TRegistryStore::CreateKey(TRegRoot root, const std::string &key)
{
    // These checks come before Modify, so a bad path fails without touching the hive. An existing
    // key makes the change report nothing changed.
    RefuseLineBreak("key name", key);
    if (std::string fault = TRegHive::PathFault(key); !fault.empty())
        throw ERegistryException("Registry key " + Describe(root, key) + " cannot be created: " + fault);
    Modify(FPlaces, root, [&](TRegHive &hive) {
        if (hive.Find(key))
            return false;
        hive.Create(key);
        return true;
    });
}

bool TRegistryStore::DeleteKey(TRegRoot root, const std::string &key)
{
    // Normalize turns "", "\" and "\\" alike into "", so every spelling of the root is refused
    // before any file work.
    if (TRegHive::Normalize(key).empty())
        throw ERegistryException("The registry root " + RootKeyName(root) + " cannot be deleted");
    bool found = false;
    // The result of Delete both tells Modify whether to rewrite and becomes the return value.
    Modify(FPlaces, root, [&](TRegHive &hive) { return found = hive.Delete(key); });
    return found;
}

std::vector<std::string> TRegistryStore::SubKeyNames(TRegRoot root, const std::string &key) const
{
    TRegHive hive = Load(FPlaces, root);
    // A missing key returns empty here, before SubKeys is asked.
    if (!hive.Find(key))
        return {};
    return hive.SubKeys(key);
}

std::vector<std::string> TRegistryStore::ValueNames(TRegRoot root, const std::string &key) const
{
    TRegHive hive = Load(FPlaces, root);
    std::vector<std::string> out;
    if (const TRegHiveKey *k = hive.Find(key))
        for (const TRegValue &v : k->Values)
            out.push_back(v.Name);
    return out;
}

std::optional<TRegDataType> TRegistryStore::ValueType(
    TRegRoot root, const std::string &key, const std::string &name) const
{
    TRegHive hive = Load(FPlaces, root);
    const TRegHiveKey *k = hive.Find(key);
    const TRegValue *v = k ? TRegHive::FindValue(*k, name) : nullptr;
    if (!v)
        return std::nullopt;
    // The type number from the hive is cast directly, so a type TRegDataType does not name comes
    // back as its bare number.
    return static_cast<TRegDataType>(v->Type);
}

std::string TRegistryStore::ReadString(TRegRoot root, const std::string &key, const std::string &name) const
{
    TRegHive hive = Load(FPlaces, root);
    const TRegValue &v = ValueOf(hive, root, key, name);
    // Only REG_SZ is accepted; an expandable string (type 2) also throws.
    if (v.Type != RegTypeString)
        throw ERegistryException("Invalid data type for '" + name + "'");
    return v.Text;
}

std::uint32_t TRegistryStore::ReadDWord(TRegRoot root, const std::string &key, const std::string &name) const
{
    TRegHive hive = Load(FPlaces, root);
    const TRegValue &v = ValueOf(hive, root, key, name);
    if (v.Type != RegTypeDWord)
        throw ERegistryException("Invalid data type for '" + name + "'");
    return v.DWord;
}

namespace {

void Store(const TRegistryPlaces &places, TRegRoot root, const std::string &key, const TRegValue &value)
{
    RefuseLineBreak("key name", key);
    RefuseLineBreak("value name", value.Name);
    // The key is looked up in the freshly re-read hive, so a key another instance deleted
    // meanwhile fails, with the exception thrown from inside the change.
    Modify(places, root, [&](TRegHive &hive) {
        TRegHiveKey *k = hive.Find(key);
        if (!k)
            throw ERegistryException("Registry key " + Describe(root, key) + " does not exist");
        // Names compare without case, so the old spelling is kept: writing "WIDTH" over "Width"
        // stores the new type and data under "Width". The change always reports true, even when
        // the data is the same.
        if (TRegValue *old = TRegHive::FindValue(*k, value.Name)) {
            TRegValue replaced = value;
            replaced.Name = old->Name;
            *old = replaced;
        } else
            k->Values.push_back(value);
        return true;
    });
}

} // namespace

void TRegistryStore::WriteString(
    TRegRoot root, const std::string &key, const std::string &name, const std::string &value)
{
    TRegValue v;
    v.Name = name;
    v.Type = RegTypeString;
    v.Text = value;
    Store(FPlaces, root, key, v);
}

void TRegistryStore::WriteDWord(TRegRoot root, const std::string &key, const std::string &name, std::uint32_t value)
{
    TRegValue v;
    v.Name = name;
    v.Type = RegTypeDWord;
    v.DWord = value;
    Store(FPlaces, root, key, v);
}

bool TRegistryStore::DeleteValue(TRegRoot root, const std::string &key, const std::string &name)
{
    bool found = false;
    Modify(FPlaces, root, [&](TRegHive &hive) {
        TRegHiveKey *k = hive.Find(key);
        if (!k)
            throw ERegistryException("Registry key " + Describe(root, key) + " does not exist");
        // Only the first value matching without case is removed, and the hive is rewritten only
        // when one was found.
        for (auto it = k->Values.begin(); it != k->Values.end(); ++it)
            if (SameText(it->Name, name)) {
                k->Values.erase(it);
                found = true;
                break;
            }
        return found;
    });
    return found;
}

void TRegistryStore::SetLoginStart(
    const std::string &name, const std::string &exePath, const std::string &params, bool enable)
{
    std::string file = FPlaces.Autostart + "/" + DesktopFileName(name);
    std::error_code ec;
    if (!enable) {
        // Removing an absent file sets no error, so disabling an entry that does not exist
        // succeeds.
        std::filesystem::remove(file, ec);
        if (ec)
            throw ERegistryException("Cannot remove the start-up entry \"" + file + "\" (" + ec.message() + ")");
        return;
    }
    std::filesystem::create_directories(FPlaces.Autostart, ec);
    if (ec)
        throw ERegistryException("Cannot create the folder \"" + FPlaces.Autostart + "\" (" + ec.message() + ")");
    // Line breaks are dropped so that Name stays on one line; an empty result falls back to
    // exePath.
    std::string display;
    for (char c : name)
        if (c != '\n' && c != '\r')
            display += c;
    try {
        // The entry is written in full each time, whatever the file held before.
        UpdateFile(file, [&](std::string &text) {
            text = "[Desktop Entry]\nType=Application\nName=" + (display.empty() ? exePath : display)
                + "\nExec=" + ExecLine(exePath, params) + "\nX-GNOME-Autostart-enabled=true\n";
            return true;
        });
    } catch (const EFileWriteError &e) {
        throw ERegistryException(e.what());
    }
}

bool TRegistryStore::LoginStartExists(const std::string &name) const
{
    std::error_code ec;
    // Any error checking the file gives false rather than throwing.
    return std::filesystem::exists(FPlaces.Autostart + "/" + DesktopFileName(name), ec);
}
