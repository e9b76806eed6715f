// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtApplication.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <exception>

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

// Every event Qt delivers passes through here. An exception leaving a handler is caught here so it
// does not unwind into Qt's event loop, and the event then counts as not handled (false).
bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        ShowException(e);
    } catch (...) {
        // Anything that is not a std::exception gets a generic translated text, so the same dialog
        // can show it.
        ShowException(std::runtime_error(FromQString(tr("Unknown error"))));
    }
    return false;
}

void TApplication::ShowException(const std::exception &e)
{
    // The text goes to standard error before any box appears, so it is kept even when no box is
    // shown.
    std::fprintf(stderr, "%s\n", e.what());
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return; // nobody could close the box
    // The caption is the application's Title(). The box is parented to the active window, which
    // may be null.
    QMessageBox::critical(QApplication::activeWindow(), ToQString(Application().Title()), QString::fromUtf8(e.what()));
}

TQtApplicationServices::TQtApplicationServices() = default;
TQtApplicationServices::~TQtApplicationServices() = default;

void TQtApplicationServices::Synchronize(const std::function<void()> &step)
{
    // On the GUI thread the step runs directly, because a blocking queued call to an object on the
    // calling thread would wait on itself.
    if (IsGuiThread()) {
        step();
        return;
    }
    // The step's exception is captured inside the lambda and rethrown here. So a failing step
    // raises in the thread that asked for it, not in the GUI thread's notify().
    std::exception_ptr error;
    // BlockingQueuedConnection makes the caller wait until the GUI thread has run the lambda. That
    // is why capturing `step` and `error` by reference stays valid.
    QMetaObject::invokeMethod(
        &FContext,
        [&] {
            try {
                step();
            } catch (...) {
                error = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (error)
        std::rethrow_exception(error);
}

void TQtApplicationServices::ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TQtApplicationServices::WaitForMessages(int timeoutMs)
{
    // Sleep until the next event, but never longer than the time-out: the single-shot timer wakes
    // the dispatcher when nothing else does.
    if (timeoutMs > 0) {
        QTimer wake;
        wake.setSingleShot(true);
        wake.start(timeoutMs);
        // This blocks until some event arrives, and the timer's timeout is such an event after
        // timeoutMs.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    }
    // This pass handles whatever else is pending. With timeoutMs of zero or less it is the only
    // pass and does not wait.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool TQtApplicationServices::IsGuiThread() const
{
    // FContext is created with the services, so its thread is the thread that constructed them.
    return QThread::currentThread() == FContext.thread();
}

bool TQtApplicationServices::Terminated() const
{
    // This is also true while Qt is shutting down, even if Terminate() was never called.
    return FTerminated.load() || QCoreApplication::closingDown();
}

void TQtApplicationServices::Terminate()
{
    FTerminated.store(true);
    // quit() ends the event loop. The flag stays set, so loops that poll Terminated() stop too.
    QCoreApplication::quit();
}

std::string TQtApplicationServices::ExeName() const
{
    return FExeName.empty() ? TApplicationServices::ExeName() : FExeName;
}

std::string TQtApplicationServices::Title() const
{
    std::lock_guard lock(FTitleMutex);
    // Until SetTitle is called, the title falls back to the Qt application name. The mutex lets
    // other threads read it while it is being set.
    return FTitle ? *FTitle : FromQString(QCoreApplication::applicationName());
}

void TQtApplicationServices::SetTitle(const std::string &title)
{
    std::lock_guard lock(FTitleMutex);
    FTitle = title;
}

TQtApplicationScope::TQtApplicationScope()
{
    // The services are registered for the scope's lifetime. The destructor passes nullptr to give
    // the registration up again.
    SetApplication(&FServices);
}

TQtApplicationScope::~TQtApplicationScope()
{
    SetApplication(nullptr);
}
