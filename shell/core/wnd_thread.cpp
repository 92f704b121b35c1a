/*
 * Runs a window object on a thread of its own and feeds it commands from a locked queue in the
 * order they were posted, calling its timer when one is due and the queue is empty. CreateThread
 * must come first, as posts are refused until then. Stop queues a quit entry behind the commands
 * already waiting; whatever is left after it is dropped and its senders are woken. m_mutex guards
 * the queue and flags, m_windowMutex the window; where both are held, m_mutex is taken first.
 */
#include "shell/core/wnd_thread.h"

#include <pthread.h>

IThreadWindow::~IThreadWindow() = default;

CHasWndThread::CHasWndThread(Factory factory, void* userValue)
    : m_factory(std::move(factory)), m_userValue(userValue) {}

CHasWndThread::~CHasWndThread() {
    Stop();
    DropQueued();
}

bool CHasWndThread::CreateThread() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_thread.joinable()) return false;
    m_accepting = true;
    m_thread = std::thread([this] { Run(); });
    return true;
}

// The record changes hands only on true. Without a waiter it must come from new, as the thread
// deletes it; with a waiter it stays the sender's.
bool CHasWndThread::Post(IWait_* waiter, const SThreadCommand* record) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_accepting) return false;
        m_queue.push_back({waiter, record, false});
    }
    m_posted.notify_one();
    return true;
}

bool CHasWndThread::PostCommand(unsigned message, std::uintptr_t first, std::intptr_t second) {
    auto* record = new SThreadCommand{message, first, second};
    if (Post(nullptr, record)) return true;
    delete record;
    return false;
}

// Returns once the thread has taken the command, before the window handles it. Calling this or
// SendAfter from the window's own thread would wait forever.
void CHasWndThread::SendBefore(unsigned message, std::uintptr_t first, std::intptr_t second) {
    const SThreadCommand record{message, first, second};
    SWaitBefore_ waiter;
    if (Post(&waiter, &record)) waiter.Wait();
}

void CHasWndThread::SendAfter(unsigned message, std::uintptr_t first, std::intptr_t second) {
    const SThreadCommand record{message, first, second};
    SWaitAfter_ waiter;
    if (Post(&waiter, &record)) waiter.Wait();
}

void CHasWndThread::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_thread.joinable()) return;
        if (m_accepting) m_queue.push_back({nullptr, nullptr, true});
    }
    m_posted.notify_one();
    // The thread ends soon; shut-down waits for it without pumping.
    pthread_t handle = m_thread.native_handle();
    sched_param param{};
    int policy = 0;
    if (pthread_getschedparam(handle, &policy, &param) == 0 && policy != SCHED_OTHER) {
        param.sched_priority = std::min(param.sched_priority + 1, sched_get_priority_max(policy));
        pthread_setschedparam(handle, policy, &param);
    }
    // ExitInstance signals m_finished without notifying m_posted, so the 5 ms limit makes this
    // loop look again.
    while (!m_finished.IsSignalled()) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_posted.wait_for(lock, std::chrono::milliseconds(5));
    }
    m_thread.join();
}

bool CHasWndThread::IsFinished() const {
    return m_finished.IsSignalled();
}

bool CHasWndThread::HasWindow() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_hasWindow;
}

// The visitor runs under m_windowMutex, so the window cannot change or go meanwhile. It must not
// post or visit again from inside: either can deadlock.
void CHasWndThread::VisitWindow(const std::function<void(const IThreadWindow&)>& visit) const {
    std::lock_guard<std::mutex> lock(m_windowMutex);
    if (m_window) visit(*m_window);
}

bool CHasWndThread::InitInstance() {
    if (!m_factory) return false;
    std::unique_ptr<IThreadWindow> window = m_factory(m_userValue);
    if (!window) return false;
    std::lock_guard<std::mutex> lock(m_windowMutex);
    m_window = std::move(window);
    return true;
}

void CHasWndThread::ExitInstance() {
    {
        std::lock_guard<std::mutex> lock(m_windowMutex);
        m_window.reset();
    }
    m_finished.Signal();
}

void CHasWndThread::DropQueued() {
    std::deque<SItem> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Closed under the same lock that empties the queue, so no later sender can queue a
        // command and wait for an answer that never comes.
        m_accepting = false;
        dropped.swap(m_queue);
    }
    for (SItem& item : dropped) {
        // Waiting senders go on; records without a waiter are ours.
        if (item.waiter) {
            if (!item.waiter->SignalBefore()) item.waiter->SignalAfter();
        } else {
            delete item.record;
        }
    }
}

void CHasWndThread::Run() {
    const bool made = InitInstance();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hasWindow = made;
    }
    if (!made) {
        DropQueued();
        ExitInstance();
        return;
    }
    for (;;) {
        SItem item;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            for (;;) {
                // Queued commands go before a due timer; after each wake-up both are checked
                // again, as a wait may end for no reason.
                if (!m_queue.empty()) break;
                std::optional<std::chrono::steady_clock::time_point> due;
                {
                    std::lock_guard<std::mutex> windowLock(m_windowMutex);
                    due = m_window->NextTimer();
                }
                if (due && std::chrono::steady_clock::now() >= *due) break;
                if (due)
                    m_posted.wait_until(lock, *due);
                else
                    m_posted.wait(lock);
            }
            if (!m_queue.empty()) {
                item = m_queue.front();
                m_queue.pop_front();
            } else {
                item.timer = true;
            }
        }
        if (item.quit) break;
        if (item.timer) {
            std::lock_guard<std::mutex> windowLock(m_windowMutex);
            m_window->OnTimer();
            continue;
        }
        Handle(item);
    }
    DropQueued();
    ExitInstance();
}

void CHasWndThread::Handle(SItem item) {
    IWait_* waiter = item.waiter;
    const SThreadCommand* command = item.record;
    std::unique_ptr<const SThreadCommand> owned;
    // The sender's record may vanish once the sender runs on: copy it first.
    if (waiter && command) {
        owned = std::make_unique<SThreadCommand>(*command);
        command = owned.get();
    } else if (command) {
        owned.reset(command);
    }
    // True means the sender waited only for this point and may already be gone with its waiter, so
    // the pointer is dropped. Otherwise the sender is released after SendMessage.
    if (waiter && waiter->SignalBefore()) waiter = nullptr;
    if (command) {
        std::lock_guard<std::mutex> windowLock(m_windowMutex);
        m_window->SendMessage(*command);
    }
    owned.reset();
    if (waiter) waiter->SignalAfter();
}
