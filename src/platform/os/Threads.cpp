// SPDX-License-Identifier: GPL-3.0-or-later
#include "Threads.h"

#include "platform/forms/Application.h"

#include <exception>

// The end event is manual-reset and starts not signalled, so once the thread has ended it
// satisfies every later wait.
TThread::TThread()
    : FEndHandle(CreateEventObject(true, false))
{
}

TThread::~TThread()
{
    TerminateAndWait();
    CloseHandleObject(FEndHandle);
}

void TThread::Resume()
{
    if (FStarted)
        return;
    FStarted = true;
    // The lambda holds `this`; the destructor's TerminateAndWait joins the thread before the
    // object goes.
    FThread = std::thread([this] { Run(); });
}

void TThread::Run()
{
    try {
        Execute();
    } catch (const std::exception &e) {
        FFatalMessage = e.what();
    } catch (...) {
        FFatalMessage = "unknown error";
    }
    // The release store pairs with the acquire in Finished(), so FFatalMessage, written earlier,
    // is seen by anyone who sees Finished() true.
    FFinished.store(true, std::memory_order_release);
    SetEventObject(FEndHandle);
}

void TThread::WaitFor()
{
    if (!FStarted)
        return;
    auto &app = Application();
    if (app.IsGuiThread()) {
        // Never a bare join: the worker may be blocked in Synchronize until we serve it.
        while (!Finished())
            app.WaitForMessages(5);
    }
    // Off the GUI thread this join is the whole wait; on the GUI thread the loop above has already
    // seen the thread finish.
    if (FThread.joinable())
        FThread.join();
}

void TThread::TerminateAndWait()
{
    Terminate();
    WaitFor();
}

void TThread::Synchronize(const std::function<void()> &step)
{
    Application().Synchronize(step);
}
