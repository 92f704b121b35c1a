#pragma once
// A thread that owns one window object and takes commands for it from the
// user-interface thread as thread messages, each a (message, first, second)
// record with an optional waiter that the sender waits on.
//
// Qt widgets live on the user-interface thread only, so the window owned
// here is the window's state and timing (IThreadWindow); a widget on the
// user-interface thread shows that state.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "windowing/wait.h"

inline constexpr unsigned WM_APP = 0x8000;

// A command: window message, first parameter, second parameter.
struct SThreadCommand {
    unsigned message = 0;
    std::uintptr_t first = 0;
    std::intptr_t second = 0;
};

// The window a thread owns: it handles the commands sent to it and may
// ask for a timer, all on the owning thread.
class IThreadWindow {
public:
    virtual ~IThreadWindow();
    virtual std::intptr_t SendMessage(const SThreadCommand& command) = 0;
    // When the window's timer fires next (none: no timer runs).
    virtual std::optional<std::chrono::steady_clock::time_point> NextTimer() const {
        return std::nullopt;
    }
    virtual void OnTimer() {}
};

class CHasWndThread {
public:
    using Factory = std::function<std::unique_ptr<IThreadWindow>(void* userValue)>;

    CHasWndThread(Factory factory, void* userValue);
    // Stops the thread when it still runs.
    ~CHasWndThread();
    CHasWndThread(const CHasWndThread&) = delete;
    CHasWndThread& operator=(const CHasWndThread&) = delete;

    // Starts the thread; its instance makes the window.
    bool CreateThread();
    // Posts the thread message WM_APP with the waiter and the record; false
    // when the thread cannot take messages.
    bool Post(IWait_* waiter, const SThreadCommand* record);
    // A heap record with no waiter; the thread frees it.
    bool PostCommand(unsigned message, std::uintptr_t first, std::intptr_t second);
    // Wait, pumping, until the thread has taken its copy of the command.
    void SendBefore(unsigned message, std::uintptr_t first, std::intptr_t second);
    // Wait, pumping, until the window has handled the command.
    void SendAfter(unsigned message, std::uintptr_t first, std::intptr_t second);
    // Tells the thread to quit and waits (without pumping) for its end.
    void Stop();

    // Set once the thread's instance has ended (its window is gone).
    bool IsFinished() const;
    // Whether the instance made its window (false until it has tried).
    bool HasWindow() const;
    // Runs `visit` on the window under the thread's lock (for the widget
    // that shows the window's state); nothing once the window is gone.
    void VisitWindow(const std::function<void(const IThreadWindow&)>& visit) const;

private:
    struct SItem {
        IWait_* waiter = nullptr;
        const SThreadCommand* record = nullptr;
        bool quit = false;
        bool timer = false;
    };

    void Run();
    bool InitInstance();
    void ExitInstance();
    void Handle(SItem item);
    void DropQueued();

    Factory m_factory;
    void* m_userValue;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<SItem> m_queue;
    bool m_accepting = false;
    bool m_hasWindow = false;
    // Guards the window against VisitWindow while a command runs.
    mutable std::mutex m_windowMutex;
    std::unique_ptr<IThreadWindow> m_window;
    // Manual reset, set when the instance has ended.
    SWaitAfter_ m_finished;
};
