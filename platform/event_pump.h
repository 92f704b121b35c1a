#pragma once
// Keeping the user interface alive during blocking waits: the pending
// events of the running application are dispatched while the caller waits.
#include <functional>

namespace qvplatform {

// Dispatches the events that are waiting, then returns. A call made while
// another one is dispatching returns at once (no unbounded nesting).
void PumpEvents();

// Waits `ms` milliseconds, dispatching events meanwhile. With a condition:
// before each pass the time is checked (false when it is up), then the
// condition (true when it holds). Without an application it only sleeps.
bool WaitPumpingMs(long long ms, const std::function<bool()>& condition = {});

// Asks the main window to close (queued; returns at once). Without windows
// the application is asked to quit.
void PostCloseMainWindow();
// The window PostCloseMainWindow closes (a QWidget*, or none for all).
void SetMainWindow(void* window);

// Queues window message `message` (both parameters 0) for the main window:
// an event of type QEvent::User + message, posted to the window set by
// SetMainWindow, else to the application object (where an application-wide
// event filter sees it). False when there is no application.
bool PostMainWindowMessage(int message);

} // namespace qvplatform

namespace qvplatform {
// Raises a window and asks the desktop to bring it forward (a QWidget*).
void ActivateWindow(void* window);
} // namespace qvplatform
