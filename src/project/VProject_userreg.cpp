// SPDX-License-Identifier: GPL-3.0-or-later
// VProject: the per-user registry object (TUserReg) over the registry store.
#include "VProject.h"

#include "platform/os/NumberText.h"
#include "platform/os/Registry.h"

// The store and key path are held only while a key is open: OpenKey fills both, and CloseKey
// empties both and clears FIsOpen.
struct TUserReg::TImpl
{
    std::shared_ptr<TRegistryStore> Store;
    std::string Key;
};

TUserReg::TUserReg()
    : FImpl(std::make_unique<TImpl>())
{
}

TUserReg::~TUserReg()
{
    // Closing an emulated key cannot fail; nothing may escape a destructor anyway.
    FIsOpen = false;
}

std::string TUserReg::DefaultsKey()
{
    return "SOFTWARE\\Vorlant\\Designer\\2.0\\Project Version";
}

// A text of exactly limit characters passes; a longer one throws, and only its first 40 characters
// are quoted in the message.
static void CheckLength(const std::string &what, const std::string &text, size_t limit)
{
    if (text.size() > limit)
        throw EProjectError(
            what + " is longer than " + std::to_string(limit) + " characters: " + text.substr(0, 40) + "...");
}

void TUserReg::OpenKey(const std::string &path)
{
    // Only one key is open at a time, so opening another first closes the current one.
    if (FIsOpen)
        CloseKey();
    // A single leading backslash is dropped, so "\\Foo" and "Foo" open the same key; the length
    // check applies after the drop.
    std::string key = !path.empty() && path[0] == '\\' ? path.substr(1) : path;
    CheckLength("The registry key path", key, MaxKeyPath);
    // Any std::exception from the store becomes one error, and FIsOpen stays false.
    try {
        FImpl->Store = TRegistryStore::Default();
        FImpl->Store->CreateKey(HKeyCurrentUser, key);
        FImpl->Key = key;
        FIsOpen = true;
    } catch (const std::exception &) {
        FIsOpen = false;
        throw EProjectError("Cannot connect to registry");
    }
}

void TUserReg::CloseKey()
{
    if (!FIsOpen)
        return;
    FImpl->Store.reset();
    FImpl->Key.clear();
    FIsOpen = false;
}

void TUserReg::WriteString(const std::string &name, const std::string &text)
{
    CheckLength("The registry value name", name, MaxText);
    CheckLength("The registry text", text, MaxText);
    try {
        // A closed key throws inside the try, so it is reported with the same message as a store
        // failure.
        if (!FIsOpen)
            throw EProjectError("not open");
        FImpl->Store->WriteString(HKeyCurrentUser, FImpl->Key, name, text);
    } catch (const std::exception &) {
        throw EProjectError("Error writing string to Registry");
    }
}

void TUserReg::WriteInteger(const std::string &name, std::int32_t value)
{
    CheckLength("The registry value name", name, MaxText);
    try {
        if (!FIsOpen)
            throw EProjectError("not open");
        // The integer is stored as decimal text, so ReadInteger reads it back through ReadString.
        FImpl->Store->WriteString(HKeyCurrentUser, FImpl->Key, name, std::to_string(value));
    } catch (const std::exception &) {
        throw EProjectError("Error writing integer to Registry");
    }
}

// ReadString never throws. A closed key, an overlong name, a missing or non-string value, overlong
// data or any store error all give defaultValue.
std::string TUserReg::ReadString(const std::string &name, const std::string &defaultValue)
{
    if (!FIsOpen || name.size() > MaxText)
        return defaultValue;
    try {
        auto type = FImpl->Store->ValueType(HKeyCurrentUser, FImpl->Key, name);
        if (!type || *type != TRegDataType::rdString)
            return defaultValue;
        std::string data = FImpl->Store->ReadString(HKeyCurrentUser, FImpl->Key, name);
        if (data.size() > MaxText)
            return defaultValue;
        // Only the text before the first NUL is returned: stored "ab\0cd" reads as "ab".
        return data.substr(0, data.find('\0'));
    } catch (const std::exception &) {
        return defaultValue;
    }
}

std::int32_t TUserReg::ReadInteger(const std::string &name, std::int32_t defaultValue)
{
    // The default goes in as text, so a missing value parses back to defaultValue; a stored string
    // that is not a number throws EConvertError instead.
    std::string text = ReadString(name, std::to_string(defaultValue));
    std::int32_t value = 0;
    if (!TryParseNumber(text, value))
        throw EConvertError("'" + text + "' is not a valid integer value");
    return value;
}
