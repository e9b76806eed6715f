// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"

#include <chrono>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <climits>
#include <unistd.h>
#endif

struct TPlainApplication::TCall
{
    std::function<void()> Step;
    std::exception_ptr Error;
    bool Done = false;
};

namespace {
TApplicationServices *gInstalled = nullptr;
} // namespace

TApplicationServices &Application()
{
    // With nothing installed, this falls back to a function-local static. It is built on the first
    // such call, and the calling thread becomes its GUI thread.
    if (gInstalled)
        return *gInstalled;
    static TPlainApplication plain;
    return plain;
}

void SetApplication(TApplicationServices *services)
{
    gInstalled = services;
}

std::string ExecutablePath()
{
#ifdef _WIN32
    char buffer[MAX_PATH + 1] = {};
    // The returned count sets the string's length. A failure returns 0 and so yields an empty
    // string.
    DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    return std::string(buffer, n);
#else
    std::vector<char> buffer(PATH_MAX + 1);
    // readlink adds no terminator, so the length comes only from its return value. Both -1 and 0
    // give an empty string.
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    return n > 0 ? std::string(buffer.data(), static_cast<size_t>(n)) : std::string();
#endif
}

std::string TApplicationServices::ExeName() const
{
    return ExecutablePath();
}

TPlainApplication::TPlainApplication()
    : FGuiThread(std::this_thread::get_id())
{
}

TPlainApplication::~TPlainApplication() = default;

void TPlainApplication::Synchronize(const std::function<void()> &step)
{
    if (IsGuiThread()) {
        step();
        return;
    }
    // The call is shared so it stays alive for both the GUI thread's pending batch and this
    // waiting worker.
    auto call = std::make_shared<TCall>();
    call->Step = step;
    // The push and the wait happen under one lock, so the GUI thread cannot set Done and notify
    // before this thread starts waiting.
    std::unique_lock lock(FMutex);
    FQueue.push_back(call);
    FCv.notify_all();
    // Done is set under FMutex by ProcessMessages. The predicate also absorbs spurious wakeups and
    // notifications meant for other calls.
    FCv.wait(lock, [&] { return call->Done; });
    if (call->Error)
        std::rethrow_exception(call->Error);
}

void TPlainApplication::ProcessMessages()
{
    std::deque<std::shared_ptr<TCall>> pending;
    {
        std::lock_guard lock(FMutex);
        // The whole queue is taken at once, so steps run without the lock held. Calls queued while
        // this batch runs wait for the next ProcessMessages.
        pending.swap(FQueue);
        FWakeUp = false;
    }
    for (auto &call : pending) {
        // A step's exception is kept so the waiting worker can rethrow it, instead of letting it
        // escape into the GUI loop.
        try {
            call->Step();
        } catch (...) {
            call->Error = std::current_exception();
        }
        // Done is set under the mutex so the waiter's predicate check cannot race with it.
        std::lock_guard lock(FMutex);
        call->Done = true;
        FCv.notify_all();
    }
}

void TPlainApplication::WaitForMessages(int timeoutMs)
{
    {
        std::unique_lock lock(FMutex);
        // A negative timeout becomes zero, which only checks what is pending. The wait ends early
        // on a queued call, a Wake or Terminate, so after Terminate it never blocks.
        FCv.wait_for(lock, std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs),
            [&] { return !FQueue.empty() || FWakeUp || FTerminated; });
    }
    ProcessMessages();
}

void TPlainApplication::Wake()
{
    std::lock_guard lock(FMutex);
    FWakeUp = true;
    FCv.notify_all();
}

bool TPlainApplication::Terminated() const
{
    std::lock_guard lock(FMutex);
    return FTerminated;
}

void TPlainApplication::Terminate()
{
    std::lock_guard lock(FMutex);
    FTerminated = true;
    FCv.notify_all();
}

std::string TPlainApplication::Title() const
{
    std::lock_guard lock(FMutex);
    return FTitle;
}

void TPlainApplication::SetTitle(const std::string &title)
{
    std::lock_guard lock(FMutex);
    FTitle = title;
}

std::uint32_t TickCount()
{
#ifdef _WIN32
    return GetTickCount();
#else
    using namespace std::chrono;
    // The start is fixed by the first call. Casting the count to 32 bits makes it wrap after 2^32
    // ms, about 49.7 days.
    static const auto start = steady_clock::now();
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now() - start).count());
#endif
}
