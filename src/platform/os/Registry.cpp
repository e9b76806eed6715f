// SPDX-License-Identifier: GPL-3.0-or-later
#include "Registry.h"

#include <mutex>

namespace {

// DefaultMutex guards DefaultStore, so Default and SetDefault may be called from different
// threads.
std::mutex DefaultMutex;
std::shared_ptr<TRegistryStore> DefaultStore;

} // namespace

// HKeyPerformanceData falls to the default case and gives "", so the emulation treats it as an
// unknown root with no hive.
std::string RootKeyName(TRegRoot root)
{
    switch (root) {
    case HKeyClassesRoot:
        return "HKEY_CLASSES_ROOT";
    case HKeyCurrentUser:
        return "HKEY_CURRENT_USER";
    case HKeyLocalMachine:
        return "HKEY_LOCAL_MACHINE";
    case HKeyUsers:
        return "HKEY_USERS";
    case HKeyCurrentConfig:
        return "HKEY_CURRENT_CONFIG";
    case HKeyDynData:
        return "HKEY_DYN_DATA";
    default:
        return "";
    }
}

std::shared_ptr<TRegistryStore> TRegistryStore::Default()
{
    std::lock_guard<std::mutex> lock(DefaultMutex);
    // After SetDefault(nullptr), the next call here creates a fresh store with the default places.
    if (!DefaultStore)
        DefaultStore = std::make_shared<TRegistryStore>();
    return DefaultStore;
}

void TRegistryStore::SetDefault(std::shared_ptr<TRegistryStore> store)
{
    std::lock_guard<std::mutex> lock(DefaultMutex);
    DefaultStore = std::move(store);
}
