#include "platform/terminate_request.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace qvplatform {
namespace {

// The handler may only write: the byte wakes the event loop, which closes.
int g_wakeFds[2] = {-1, -1};

void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_wakeFds[1], &byte, 1);
}

std::function<void()>& CloseAction() {
    static std::function<void()> action;
    return action;
}

} // namespace

void CloseOnTerminateRequest(std::function<void()> close) {
    CloseAction() = std::move(close);
    if (g_wakeFds[0] >= 0) return;
    if (::pipe2(g_wakeFds, O_NONBLOCK | O_CLOEXEC) != 0) {
        std::perror("pipe2");
        return;
    }
    // Lives as long as the program: a signal may come at any time.
    auto* notifier = new QSocketNotifier(g_wakeFds[0], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char bytes[16];
        while (::read(g_wakeFds[0], bytes, sizeof bytes) > 0) {
        }
        if (CloseAction()) CloseAction()();
    });
    struct sigaction action = {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

} // namespace qvplatform
