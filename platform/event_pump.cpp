/*
 * Runs the Qt event loop in short stretches while a caller waits, and queues messages and close
 * requests for the main window. The pump counter is shared: a wait raises it too, so PumpEvents
 * called from a handler inside a wait returns at once, whereas waits may nest in one another. The
 * window is held by a QPointer, which turns null when the window is destroyed, so later posts fall
 * back to the application.
 */
#include "platform/event_pump.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <thread>

namespace qvplatform {
namespace {
int g_pumping = 0;
QPointer<QWidget> g_mainWindow;
} // namespace

void PumpEvents() {
    if (g_pumping > 0 || !QCoreApplication::instance()) return;
    ++g_pumping;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    --g_pumping;
}

bool WaitPumpingMs(long long ms, const std::function<bool()>& condition) {
    using Clock = std::chrono::steady_clock;
    // A negative wait counts as 0 and returns false before the condition is asked or any event
    // dispatched.
    auto deadline = Clock::now() + std::chrono::milliseconds(ms < 0 ? 0 : ms);
    for (;;) {
        auto now = Clock::now();
        if (now >= deadline) return false;
        if (condition && condition()) return true;
        long long left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        // With 50 ms left the slice is 20; with under 1 ms left the count truncates to 0 and is
        // raised to 1. The condition is asked again only between slices.
        long long slice = std::clamp<long long>(left, 1, 20);
        if (QCoreApplication::instance()) {
            // A short local loop: it sleeps until an event or the slice ends.
            QEventLoop loop;
            QTimer::singleShot(static_cast<int>(slice), &loop, &QEventLoop::quit);
            ++g_pumping;
            loop.exec();
            --g_pumping;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(slice));
        }
    }
}

void SetMainWindow(void* window) {
    g_mainWindow = static_cast<QWidget*>(window);
}

bool PostMainWindowMessage(int message) {
    QObject* target = g_mainWindow ? static_cast<QObject*>(g_mainWindow.data())
                                   : static_cast<QObject*>(QCoreApplication::instance());
    if (!target) return false;
    // The event must come from new, because postEvent takes ownership and the queue deletes it.
    QCoreApplication::postEvent(target,
                                new QEvent(static_cast<QEvent::Type>(QEvent::User + message)));
    return true;
}

void PostCloseMainWindow() {
    if (g_mainWindow) {
        QMetaObject::invokeMethod(g_mainWindow.data(), "close", Qt::QueuedConnection);
    } else if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QMetaObject::invokeMethod(app, &QApplication::closeAllWindows, Qt::QueuedConnection);
    } else if (QCoreApplication::instance()) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                  Qt::QueuedConnection);
    }
}

} // namespace qvplatform

namespace qvplatform {
void ActivateWindow(void* window) {
    if (auto* w = static_cast<QWidget*>(window)) {
        w->raise();
        w->activateWindow();
    }
}
} // namespace qvplatform
