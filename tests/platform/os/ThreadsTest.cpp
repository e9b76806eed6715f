// SPDX-License-Identifier: GPL-3.0-or-later
// Threads and SyncObjects: waits and their results, synchronous calls into the main thread, the tick.
#include <gtest/gtest.h>

#include "platform/forms/Application.h"
#include "platform/os/SyncObjects.h"
#include "platform/os/Threads.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Calls the GUI thread `calls` times, then ends; stops early when terminated.
class TCaller : public TThread
{
public:
    explicit TCaller(int calls)
        : FCalls(calls)
    {
    }
    // Terminating and waiting here means the object is never destroyed while Execute still runs.
    ~TCaller() override { TerminateAndWait(); }
    std::atomic<int> Served { 0 };
    // It starts true and is ANDed on each call, so one call off the GUI thread leaves it false.
    bool GuiThreadSeen = true;

protected:
    void Execute() override
    {
        // Terminated is checked before each call, so termination ends the loop after the call in
        // progress.
        for (int i = 0; i < FCalls && !Terminated(); ++i)
            Synchronize([this] {
                GuiThreadSeen = GuiThreadSeen && Application().IsGuiThread();
                ++Served;
            });
    }

private:
    int FCalls;
};

} // namespace

// WaitForHandles returns the index of a signalled handle, or WaitTimeout when none is signalled in
// time. A closed handle or a count of zero gives WaitFailed. Manual-reset events stay set after a
// wait, so repeated checks give the same result.
TEST(SyncObjects, ResultsOfWaits)
{
    THandle a = CreateEventObject(true, false);
    THandle b = CreateEventObject(true, false);
    THandle both[] = { a, b };
    EXPECT_EQ(WaitForHandles(2, both, false, 0), WaitTimeout);
    EXPECT_EQ(WaitForHandles(2, both, false, 20), WaitTimeout);
    ASSERT_TRUE(SetEventObject(b));
    EXPECT_EQ(WaitForHandles(2, both, false, 0), 1u);
    EXPECT_EQ(WaitForHandles(2, both, true, 0), WaitTimeout);
    SetEventObject(a);
    // With both events set, the wait-any returns 0 for a, even though b was set first.
    EXPECT_EQ(WaitForHandles(2, both, false, 0), 0u); // the lowest signalled index
    EXPECT_EQ(WaitForHandles(2, both, true, 0), 0u);
    ASSERT_TRUE(CloseHandleObject(a));
    EXPECT_EQ(WaitForHandles(2, both, false, 0), WaitFailed);
    EXPECT_FALSE(SetEventObject(a));
    EXPECT_EQ(WaitForHandles(0, both, false, 0), WaitFailed);
    CloseHandleObject(b);
}

TEST(SyncObjects, AutoResetReleasesOneWait)
{
    // Created signalled, the auto-reset event is consumed by the first wait, so the second wait
    // times out.
    THandle e = CreateEventObject(false, true);
    EXPECT_EQ(WaitForHandles(1, &e, false, 0), 0u);
    EXPECT_EQ(WaitForHandles(1, &e, false, 0), WaitTimeout);
    CloseHandleObject(e);
}

// With the same handle listed twice, the wait-any returns the first index where a set handle
// appears (1), and the wait-all still needs "unset".
TEST(SyncObjects, AnObjectNamedTwiceAndTheLimit)
{
    THandle unset = CreateEventObject(true, false);
    THandle set = CreateEventObject(true, true);
    THandle twice[] = { unset, set, unset, set };
    EXPECT_EQ(WaitForHandles(4, twice, false, 0), 1u);
    EXPECT_EQ(WaitForHandles(4, twice, true, 0), WaitTimeout);
    SetEventObject(unset);
    EXPECT_EQ(WaitForHandles(4, twice, false, 0), 0u);
    EXPECT_EQ(WaitForHandles(4, twice, true, 0), 0u);

    // One array of MaxWaitObjects + 1 copies serves both sides of the limit.
    std::vector<THandle> many(MaxWaitObjects + 1, set);
    EXPECT_EQ(WaitForHandles(MaxWaitObjects, many.data(), false, 0), 0u);
    EXPECT_EQ(WaitForHandles(MaxWaitObjects + 1, many.data(), false, 0), WaitFailed);
    THandle withNull[] = { set, 0 };
    // A zero handle in the list makes the whole wait fail.
    EXPECT_EQ(WaitForHandles(2, withNull, false, 0), WaitFailed);
    EXPECT_FALSE(SetEventObject(0));
    EXPECT_FALSE(CloseHandleObject(0));
    CloseHandleObject(unset);
    CloseHandleObject(set);
}

TEST(SyncObjects, WaitAllTakesEveryAutoResetEventAtOnce)
{
    THandle manual = CreateEventObject(true, false);
    THandle autoReset = CreateEventObject(false, false);
    THandle both[] = { manual, autoReset };
    // Signalled from another thread while this one waits without a time-out.
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        SetEventObject(autoReset);
        SetEventObject(manual);
    });
    EXPECT_EQ(WaitForHandles(2, both, true, WaitInfinite), 0u);
    setter.join();
    // The wait-all consumed the auto-reset signal but left the manual event set.
    EXPECT_EQ(WaitForHandles(1, &autoReset, false, 0), WaitTimeout); // taken by the wait-all
    EXPECT_EQ(WaitForHandles(1, &manual, false, 0), 0u);
    ASSERT_TRUE(ResetEventObject(manual));
    EXPECT_EQ(WaitForHandles(2, both, false, 10), WaitTimeout);
    CloseHandleObject(manual);
    CloseHandleObject(autoReset);
}

TEST(TThread, WaitForServesSynchronousCalls)
{
    TCaller worker(50);
    worker.Resume();
    worker.WaitFor(); // a bare join would deadlock on the first call
    EXPECT_TRUE(worker.Finished());
    EXPECT_EQ(worker.Served.load(), 50);
    EXPECT_TRUE(worker.GuiThreadSeen);
    THandle h = worker.Handle();
    // A finished thread's handle is signalled.
    EXPECT_EQ(WaitForHandles(1, &h, false, 0), 0u);
}

TEST(TThread, DestroyingARunningOrUnstartedThreadEndsCleanly)
{
    {
        // A thread that was never started is destroyed without running Execute to the end.
        TCaller never(1);
    }
    TCaller worker(1000000);
    worker.Resume();
    // The main thread serves calls for about 5 ms before termination, so far fewer than 1,000,000
    // are served.
    Application().WaitForMessages(5);
    worker.TerminateAndWait();
    EXPECT_TRUE(worker.Finished());
    EXPECT_LT(worker.Served.load(), 1000000);
}

// An exception thrown in a synchronized call is raised again in the worker, where it can be
// caught. One that escapes Execute is kept as FatalMessage for the caller to read after WaitFor.
TEST(TPlainApplication, SynchronizeReraisesInTheCaller)
{
    class TFailing : public TThread
    {
    public:
        ~TFailing() override { TerminateAndWait(); }
        std::string Caught;

    protected:
        void Execute() override
        {
            try {
                Synchronize([] { throw std::runtime_error("step failed"); });
            } catch (const std::runtime_error &e) {
                Caught = e.what();
            }
            Synchronize([] { throw std::runtime_error("escaped"); });
        }
    } worker;
    worker.Resume();
    worker.WaitFor();
    EXPECT_EQ(worker.Caught, "step failed");
    EXPECT_EQ(worker.FatalMessage(), "escaped");
}

TEST(TickCount, AdvancesInMilliseconds)
{
    std::uint32_t start = TickCount();
    Application().WaitForMessages(60);
    // Unsigned 32-bit subtraction stays correct even if the counter wraps between the two reads.
    std::uint32_t elapsed = TickCount() - start;
    EXPECT_GE(elapsed, 40u); // the system's tick may step by about 16 ms
    EXPECT_LT(elapsed, 5000u);
}

// Windows itself: the events are the kernel's objects and the tick is the system's.
#ifdef _WIN32

TEST(SyncObjects, WindowsEventsAreKernelObjects)
{
    THandle event = CreateEventObject(true, false);
    ASSERT_NE(event, 0u);
    // THandle holds the native HANDLE value, so a cast is enough to use it with Win32 calls.
    HANDLE native = reinterpret_cast<HANDLE>(event);
    EXPECT_EQ(WaitForSingleObject(native, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    ASSERT_TRUE(SetEventObject(event));
    EXPECT_EQ(WaitForSingleObject(native, 0), WAIT_OBJECT_0);
    ASSERT_TRUE(ResetEvent(native)); // and the other way round
    THandle list[] = { event };
    EXPECT_EQ(WaitForHandles(1, list, false, 0), WaitTimeout);
    ASSERT_TRUE(CloseHandleObject(event));
    DWORD flags = 0;
    // GetHandleInformation fails on a handle that was really closed.
    EXPECT_FALSE(GetHandleInformation(native, &flags)); // really closed
}

TEST(TickCount, WindowsTickIsTheSystemsTick)
{
    const DWORD before = GetTickCount();
    const std::uint32_t tick = TickCount();
    const DWORD after = GetTickCount();
    // TickCount must lie between two GetTickCount reads; unsigned differences keep the comparison
    // right across a wrap.
    EXPECT_LE(tick - before, after - before);
}

#else

TEST(SyncObjects, WindowsEventsAreKernelObjects)
{
    GTEST_SKIP() << "kernel event objects exist on Windows only";
}

TEST(TickCount, WindowsTickIsTheSystemsTick)
{
    GTEST_SKIP() << "the system's tick exists on Windows only";
}

#endif
