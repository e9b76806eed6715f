// SPDX-License-Identifier: GPL-3.0-or-later
// Portable waitable objects: one process-wide mutex and condition variable guard every object's
// state. Waits are rare (a zero time-out poll per folder, a thread end), so one lock is plenty.
#include "SyncObjects.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

// The state of one event; ManualReset decides whether a satisfied wait clears Signalled.
struct TSyncObject
{
    bool ManualReset = true;
    bool Signalled = false;
};

// Guards gObjects, gNextHandle and the flags of every object; gCv is notified on every signal and
// close so that waiters check again.
std::mutex gMutex;
std::condition_variable gCv;
std::unordered_map<THandle, TSyncObject> gObjects;
// Handles run 4, 8, 12 and onward and are not reused, so 0 is never issued.
THandle gNextHandle = 4;

} // namespace

THandle CreateEventObject(bool manualReset, bool initialState)
{
    std::lock_guard lock(gMutex);
    THandle handle = gNextHandle;
    gNextHandle += 4;
    // Thread-end objects are events of this same kind.
    gObjects[handle] = TSyncObject { manualReset, initialState };
    return handle;
}

bool SetEventObject(THandle handle)
{
    std::lock_guard lock(gMutex);
    auto it = gObjects.find(handle);
    if (it == gObjects.end())
        return false;
    it->second.Signalled = true;
    // Wakes every waiter, since each one may be waiting on a different set or for all of its
    // objects.
    gCv.notify_all();
    return true;
}

bool ResetEventObject(THandle handle)
{
    std::lock_guard lock(gMutex);
    auto it = gObjects.find(handle);
    if (it == gObjects.end())
        return false;
    // No notify: a reset can never satisfy a wait.
    it->second.Signalled = false;
    return true;
}

bool CloseHandleObject(THandle handle)
{
    std::lock_guard lock(gMutex);
    bool found = gObjects.erase(handle) > 0;
    // Wakes the waiters so that any wait naming the closed handle finds it gone and returns
    // WaitFailed.
    gCv.notify_all();
    return found;
}

// A handle missing from gObjects fails the whole wait. For waitAll, auto-reset objects are cleared
// only once every object is signalled, so a partial match consumes nothing. An object named twice
// is one object, so it needs only one signal.
std::uint32_t WaitForHandles(std::uint32_t count, const THandle *handles, bool waitAll, std::uint32_t timeoutMs)
{
    if (count == 0 || !handles || count > MaxWaitObjects)
        return WaitFailed;
    // Looks at the objects under the lock: a result, or nothing yet.
    auto look = [&]() -> std::optional<std::uint32_t> {
        std::vector<TSyncObject *> objects;
        for (std::uint32_t i = 0; i < count; ++i) {
            auto it = gObjects.find(handles[i]);
            if (it == gObjects.end())
                return WaitFailed;
            objects.push_back(&it->second);
        }
        if (waitAll) {
            for (auto *o : objects)
                if (!o->Signalled)
                    return std::nullopt;
            for (auto *o : objects)
                if (!o->ManualReset)
                    o->Signalled = false;
            return WaitObject0;
        }
        for (std::uint32_t i = 0; i < count; ++i)
            if (objects[i]->Signalled) {
                if (!objects[i]->ManualReset)
                    objects[i]->Signalled = false;
                return WaitObject0 + i;
            }
        return std::nullopt;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock lock(gMutex);
    for (;;) {
        if (auto result = look())
            return *result;
        // A zero time-out is a single poll.
        if (timeoutMs == 0)
            return WaitTimeout;
        if (timeoutMs == WaitInfinite)
            gCv.wait(lock);
        else if (gCv.wait_until(lock, deadline) == std::cv_status::timeout)
            return look().value_or(WaitTimeout);
    }
}
