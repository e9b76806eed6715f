// SPDX-License-Identifier: GPL-3.0-or-later
// The registry store on Windows: the real registry through the advapi32 calls. Key paths are
// cleaned of empty segments first, as the emulation does.
#include "Registry.h"

#include "RegHive.h"

#include <cstring>

#include <windows.h>

namespace {

// Turns the root's number into the predefined key handle without checking it; Open and CreateKey
// first reject a root with no name, and DeleteTree runs only after KeyExists has opened the key.
HKEY RootHandle(TRegRoot root)
{
    // The predefined keys are sign-extended 32-bit values.
    return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG>(root)));
}

// Asks the system for the text of `code`, letting FormatMessageA allocate the buffer, and falls
// back to "error N" when it finds none.
std::string SystemMessage(LONG code)
{
    char *text = nullptr;
    DWORD n
        = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<char *>(&text), 0, nullptr);
    // `n` counts the characters written, without a terminator; when it is zero the buffer is not
    // used.
    std::string message = n ? std::string(text, n) : "error " + std::to_string(code);
    // A buffer from FORMAT_MESSAGE_ALLOCATE_BUFFER belongs to the caller and is released with
    // LocalFree.
    if (text)
        LocalFree(text);
    // Trailing line breaks and full stops go, so the text fits inside the "( ... )" of the
    // callers' messages; a text ending in ".\r\n" loses all three characters.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
        message.pop_back();
    return message;
}

// Builds the path shown in messages: the root's name, then the cleaned key after a backslash, or
// the root's name alone when the key cleans to nothing.
std::string Describe(TRegRoot root, const std::string &key)
{
    std::string k = TRegHive::Normalize(key);
    return RootKeyName(root) + (k.empty() ? "" : "\\" + k);
}

// An open key, closed when it goes.
class TOpenKey
{
public:
    TOpenKey() = default;
    // Closes only a key that Open actually opened.
    ~TOpenKey()
    {
        if (FKey)
            RegCloseKey(FKey);
    }
    // Copying is deleted so that each handle is closed exactly once.
    TOpenKey(const TOpenKey &) = delete;
    TOpenKey &operator=(const TOpenKey &) = delete;

    /// Opens root\key with `access`; the registry's result code.
    LONG Open(TRegRoot root, const std::string &key, REGSAM access)
    {
        // An unknown root gets an error code and never reaches the registry.
        if (RootKeyName(root).empty())
            return ERROR_INVALID_HANDLE;
        return RegOpenKeyExA(RootHandle(root), TRegHive::Normalize(key).c_str(), 0, access, &FKey);
    }
    /// Opens root\key for a change, raising the store's errors: a missing key or no access.
    void OpenForChange(TRegRoot root, const std::string &key, REGSAM access)
    {
        // A missing key and every other failure raise different messages; anything other than "not
        // found" is reported as denied access, with the system's text.
        LONG result = Open(root, key, access);
        if (result == ERROR_FILE_NOT_FOUND)
            throw ERegistryException("Registry key " + Describe(root, key) + " does not exist");
        if (result != ERROR_SUCCESS)
            throw ERegistryException(
                "Access denied to registry root " + RootKeyName(root) + " (" + SystemMessage(result) + ")");
    }
    // Null until Open has succeeded.
    HKEY Get() const { return FKey; }

private:
    HKEY FKey = nullptr;
};

// Names the key's subkeys (subKeys true) or values, in the registry's order.
std::vector<std::string> Names(TRegRoot root, const std::string &key, bool subKeys)
{
    // A missing or unreadable key gives an empty list, not an error.
    TOpenKey k;
    if (k.Open(root, key, KEY_READ) != ERROR_SUCCESS)
        return {};
    // Asks for the longest subkey name and the longest value name, in characters without the
    // terminator, so that one buffer fits every name.
    DWORD longestKey = 0, longestValue = 0;
    if (RegQueryInfoKeyA(k.Get(), nullptr, nullptr, nullptr, nullptr, &longestKey, nullptr, nullptr, &longestValue,
            nullptr, nullptr, nullptr)
        != ERROR_SUCCESS)
        return {};
    std::vector<std::string> names;
    // Adds room for the terminator, so a longest subkey name of 10 characters gives a 12-character
    // buffer.
    std::vector<char> buffer((subKeys ? longestKey : longestValue) + 2);
    for (DWORD index = 0;; ++index) {
        // On input `length` is the buffer's size including the terminator; on success it holds the
        // name's length without it, which is what emplace_back copies.
        DWORD length = static_cast<DWORD>(buffer.size());
        LONG result = subKeys
            ? RegEnumKeyExA(k.Get(), index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr)
            : RegEnumValueA(k.Get(), index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr);
        // A name longer than the first query allowed for doubles the buffer and adds 256 (12
        // becomes 280), and --index makes the loop's ++index retry the same entry.
        if (result == ERROR_MORE_DATA) { // grew meanwhile
            buffer.resize(buffer.size() * 2 + 256);
            --index;
            continue;
        }
        // ERROR_NO_MORE_ITEMS ends the list normally; any other error also ends it, keeping the
        // names read so far.
        if (result != ERROR_SUCCESS)
            break;
        names.emplace_back(buffer.data(), length);
    }
    return names;
}

// Reads the value's type and data; false when the key or value is missing.
bool Query(TRegRoot root, const std::string &key, const std::string &name, DWORD &type, std::string &data)
{
    // Needs only query access, so a key that can be read but not enumerated still answers.
    TOpenKey k;
    if (k.Open(root, key, KEY_QUERY_VALUE) != ERROR_SUCCESS)
        return false;
    for (;;) {
        // The first call only learns the size, and the second reads into a buffer of that size; if
        // the value grew between the two calls, ERROR_MORE_DATA starts over with a fresh size.
        DWORD size = 0;
        if (RegQueryValueExA(k.Get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            return false;
        data.resize(size);
        LONG result
            = RegQueryValueExA(k.Get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE *>(data.data()), &size);
        if (result == ERROR_MORE_DATA)
            continue;
        if (result != ERROR_SUCCESS)
            return false;
        // The second call may report fewer bytes than the first, so the data is cut to what was
        // actually read.
        data.resize(size);
        return true;
    }
}

// Reads the value, raising the store's errors when the key or value is missing.
void QueryOrThrow(TRegRoot root, const std::string &key, const std::string &name, DWORD &type, std::string &data)
{
    // On failure the key is opened again only to tell a missing key from a missing value; every
    // other read failure is reported as a missing value.
    if (Query(root, key, name, type, data))
        return;
    TOpenKey k;
    if (k.Open(root, key, KEY_QUERY_VALUE) != ERROR_SUCCESS)
        throw ERegistryException("Registry key " + Describe(root, key) + " does not exist");
    throw ERegistryException("Registry value \"" + name + "\" does not exist in " + Describe(root, key));
}

// Needs an existing key, because OpenForChange does not create one; RegSetValueExA then adds the
// value or replaces its type and data.
void SetValue(TRegRoot root, const std::string &key, const std::string &name, DWORD type, const void *data, DWORD size)
{
    TOpenKey k;
    k.OpenForChange(root, key, KEY_SET_VALUE);
    LONG result = RegSetValueExA(k.Get(), name.c_str(), 0, type, static_cast<const BYTE *>(data), size);
    if (result != ERROR_SUCCESS)
        throw ERegistryException("Cannot write the registry value \"" + name + "\" in " + Describe(root, key) + " ("
            + SystemMessage(result) + ")");
}

// Deletes root\key with everything below it, deepest first (RegDeleteKeyA takes no key with subkeys).
LONG DeleteTree(TRegRoot root, const std::string &key)
{
    // Deletes the subkeys first, depth first. The first failure stops the walk and returns its
    // code, and whatever was already deleted stays deleted. `key` comes from DeleteKey already
    // cleaned, so it is used as it is.
    for (const std::string &sub : Names(root, key, true))
        if (LONG result = DeleteTree(root, key + "\\" + sub); result != ERROR_SUCCESS)
            return result;
    // Deletes by the full path relative to the root, not through an open handle.
    return RegDeleteKeyA(RootHandle(root), key.c_str());
}

} // namespace

// An empty set of places; every call in this store goes to the registry itself.
TRegistryPlaces DefaultRegistryPlaces()
{
    return {};
}

TRegistryStore::TRegistryStore(TRegistryPlaces places)
    : FPlaces(std::move(places))
{
}

// A key that exists but cannot be opened for reading counts as missing.
bool TRegistryStore::KeyExists(TRegRoot root, const std::string &key) const
{
    TOpenKey k;
    return k.Open(root, key, KEY_READ) == ERROR_SUCCESS;
}

// True only when read and write access are both granted together.
bool TRegistryStore::KeyWritable(TRegRoot root, const std::string &key) const
{
    TOpenKey k;
    return k.Open(root, key, KEY_READ | KEY_WRITE) == ERROR_SUCCESS;
}

// An existing key is opened and closed again without error.
void TRegistryStore::CreateKey(TRegRoot root, const std::string &key)
{
    if (RootKeyName(root).empty())
        throw ERegistryException("Unknown registry root key " + std::to_string(root));
    HKEY created = nullptr;
    LONG result = RegCreateKeyExA(RootHandle(root), TRegHive::Normalize(key).c_str(), 0, nullptr,
        REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &created, nullptr);
    if (result != ERROR_SUCCESS)
        throw ERegistryException(
            "Access denied to registry root " + RootKeyName(root) + " (" + SystemMessage(result) + ")");
    // The handle was needed only to create the key.
    RegCloseKey(created);
}

bool TRegistryStore::DeleteKey(TRegRoot root, const std::string &key)
{
    // A key that cleans to an empty path names the root itself, which is refused.
    const std::string path = TRegHive::Normalize(key);
    if (path.empty())
        throw ERegistryException("The registry root " + RootKeyName(root) + " cannot be deleted");
    // A missing key returns false instead of raising an error.
    if (!KeyExists(root, path))
        return false;
    if (LONG result = DeleteTree(root, path); result != ERROR_SUCCESS)
        throw ERegistryException(
            "Cannot delete the registry key " + Describe(root, path) + " (" + SystemMessage(result) + ")");
    return true;
}

std::vector<std::string> TRegistryStore::SubKeyNames(TRegRoot root, const std::string &key) const
{
    return Names(root, key, true);
}

std::vector<std::string> TRegistryStore::ValueNames(TRegRoot root, const std::string &key) const
{
    return Names(root, key, false);
}

// Reads the whole value only to learn its type, then casts the system's type code straight into
// TRegDataType.
std::optional<TRegDataType> TRegistryStore::ValueType(
    TRegRoot root, const std::string &key, const std::string &name) const
{
    DWORD type = 0;
    std::string data;
    if (!Query(root, key, name, type, data))
        return std::nullopt;
    return static_cast<TRegDataType>(type);
}

// Accepts REG_SZ alone, so other string types such as REG_EXPAND_SZ are rejected as the wrong
// type.
std::string TRegistryStore::ReadString(TRegRoot root, const std::string &key, const std::string &name) const
{
    DWORD type = 0;
    std::string data;
    QueryOrThrow(root, key, name, type, data);
    if (type != REG_SZ)
        throw ERegistryException("Invalid data type for '" + name + "'");
    // Stored with its terminating zero, as a rule; a zero inside belongs to the text, as it does in
    // the hive files of the other systems.
    if (!data.empty() && data.back() == '\0')
        data.pop_back();
    return data;
}

// Needs exactly four bytes of REG_DWORD; memcpy reads them from the string's buffer without
// relying on its alignment.
std::uint32_t TRegistryStore::ReadDWord(TRegRoot root, const std::string &key, const std::string &name) const
{
    DWORD type = 0;
    std::string data;
    QueryOrThrow(root, key, name, type, data);
    if (type != REG_DWORD || data.size() != sizeof(DWORD))
        throw ERegistryException("Invalid data type for '" + name + "'");
    DWORD value = 0;
    std::memcpy(&value, data.data(), sizeof value);
    return value;
}

// The size counts the terminating zero, so "abc" is stored as 4 bytes and ReadString strips that
// zero again.
void TRegistryStore::WriteString(
    TRegRoot root, const std::string &key, const std::string &name, const std::string &value)
{
    SetValue(root, key, name, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
}

// Copied into a DWORD so the stored size is exactly sizeof(DWORD), the size that ReadDWord
// requires.
void TRegistryStore::WriteDWord(TRegRoot root, const std::string &key, const std::string &name, std::uint32_t value)
{
    const DWORD data = value;
    SetValue(root, key, name, REG_DWORD, &data, sizeof data);
}

// A missing key raises an error through OpenForChange, while a missing value only returns false.
bool TRegistryStore::DeleteValue(TRegRoot root, const std::string &key, const std::string &name)
{
    TOpenKey k;
    k.OpenForChange(root, key, KEY_SET_VALUE);
    LONG result = RegDeleteValueA(k.Get(), name.c_str());
    if (result == ERROR_FILE_NOT_FOUND)
        return false;
    if (result != ERROR_SUCCESS)
        throw ERegistryException("Cannot delete the registry value \"" + name + "\" in " + Describe(root, key) + " ("
            + SystemMessage(result) + ")");
    return true;
}

// The registry's own start-up key starts the program on Windows; there is no entry beside it.
void TRegistryStore::SetLoginStart(const std::string &, const std::string &, const std::string &, bool) { }

// Always false, because SetLoginStart creates no entry here.
bool TRegistryStore::LoginStartExists(const std::string &) const
{
    return false;
}
