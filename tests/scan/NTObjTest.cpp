// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "platform/os/Threads.h"
#include "scan/NTObj.h"

#include <atomic>
#include <thread>

namespace {

// A kernel object whose CreateHandle always returns 0, so every attempt to create its handle
// fails; the test below expects EKernelObject with ClassName in its message.
class TBrokenObject : public TKernelObject
{
public:
    std::string ClassName() const override { return "TBrokenObject"; }

protected:
    THandle CreateHandle() override { return 0; }
};

// A thread that sleeps in 1 ms steps until it is terminated, so as a wait object it stays
// unsignalled while it runs; the destructor terminates it and waits for it.
class TSleeper : public TThread
{
public:
    ~TSleeper() override { TerminateAndWait(); }

protected:
    void Execute() override
    {
        while (!Terminated())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

} // namespace

TEST(TEvent, StartsUnsignalledAndStaysSetOnceSet)
{
    TEvent event;
    EXPECT_FALSE(event.HandleAllocated()); // nothing created until first use
    EXPECT_TRUE(event.ManualReset());
    EXPECT_FALSE(event.InitialState());
    // A time-out of 0 polls: the unset event gives WaitTimeout at once instead of blocking.
    EXPECT_EQ(WaitForAny({ &event }, 0), WaitTimeout);
    EXPECT_FALSE(event.Signalled());
    EXPECT_TRUE(event.SetEvent());
    EXPECT_TRUE(event.Signalled());
    // A manual-reset event is not cleared by a wait, so each of the three polls finds index 0
    // signalled.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(WaitForAny({ &event }, 0), 0u);
}

TEST(TEvent, SetOnFreshEventCreatesSignalledObject)
{
    TEvent event;
    EXPECT_TRUE(event.SetEvent());
    EXPECT_TRUE(event.HandleAllocated());
    THandle h = event.Handle();
    // The raw handle, waited on directly, shows that the object made on SetEvent is itself
    // signalled.
    EXPECT_EQ(WaitForHandles(1, &h, false, 0), 0u);
}

TEST(TKernelObject, CreationFailureRaisesAndRetries)
{
    TBrokenObject broken;
    try {
        broken.Handle();
        FAIL() << "no error";
    } catch (const EKernelObject &e) {
        EXPECT_STREQ(e.what(), "Can't create TBrokenObject");
    }
    // A failed creation leaves no handle behind, so the next use tries to create it again and
    // throws again.
    EXPECT_FALSE(broken.HandleAllocated());
    EXPECT_THROW(WaitForAny({ &broken }, 0), EKernelObject);
}

TEST(TKernelObject, ConcurrentFirstUseCreatesOneObject)
{
    // Fifty fresh events make a race on first creation likely; equal handles show that only one
    // was created.
    for (int round = 0; round < 50; ++round) {
        TEvent event;
        std::atomic<bool> go { false };
        THandle fromThread = 0;
        std::thread other([&] {
            // Spins so that the other thread calls Handle() as soon as go is set, at nearly the
            // same moment as the main thread.
            while (!go) { }
            fromThread = event.Handle();
        });
        go = true;
        const THandle here = event.Handle();
        other.join();
        EXPECT_EQ(here, fromThread);
    }
}

TEST(WaitForObjects, ThreadsAndOtherObjects)
{
    TSleeper thread;
    thread.Resume();
    TEvent event;
    TObject plain;
    EXPECT_EQ(WaitForAny({ &thread, &event }, 0), WaitTimeout);
    event.SetEvent();
    // The thread is still running, so only the event, index 1, is signalled.
    EXPECT_EQ(WaitForAny({ &thread, &event }, 0), 1u);
    // Waiting for all of them times out while the thread runs.
    EXPECT_EQ(WaitForObjects({ &thread, &event }, true, 0), WaitTimeout);
    // Terminate only asks the thread to stop; the 5000 ms wait gives it time to see Terminated()
    // and end.
    thread.Terminate();
    EXPECT_EQ(WaitForObjects({ &thread, &event }, true, 5000), 0u); // ends when the thread has
    // An object that is neither stands for DefaultEvent, which nothing sets: only the time-out ends it.
    EXPECT_EQ(WaitForAny({ &plain }, 20), WaitTimeout);
    EXPECT_FALSE(DefaultEvent().Signalled());
}
