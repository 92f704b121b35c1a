/*
 * Finds the running program's path, starts children with posix_spawn and collects their exit
 * status, with no state kept between calls. The id SpawnProcess returns is what WaitProcess takes,
 * and a child that has ended stays a zombie until such a wait collects it.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <thread>

extern char** environ;

namespace qvplatform {

std::string ExecutablePath() {
    char buf[PATH_MAX];
    // readlink writes no terminating zero, so the text is built from the length n.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    return std::string(buf, static_cast<std::size_t>(n));
}

long SpawnProcess(const std::string& program, const std::vector<std::string>& args,
                  const std::string* stdinText, int* error) {
    int fds[2] = {-1, -1};
    // Both pipe ends close on exec; only the copy that dup2 puts on descriptor 0 survives. A child
    // that inherited the write end would never see the end of its input.
    if (stdinText && ::pipe2(fds, O_CLOEXEC) != 0) {
        if (error) *error = errno;
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdinText) posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    std::vector<std::string> argvText;
    argvText.push_back(program);
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into argvText, which must stay unchanged until posix_spawn returns.
    for (auto& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (stdinText) ::close(fds[0]);
    // posix_spawn returns the error number itself instead of setting errno.
    if (rc != 0) {
        if (stdinText) ::close(fds[1]);
        if (error) *error = rc;
        return -1;
    }
    if (stdinText) {
        // A child that exits early must not kill us with SIGPIPE.
        struct sigaction ignore {
        }, old{};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGPIPE, &ignore, &old);
        std::size_t done = 0;
        while (done < stdinText->size()) {
            ssize_t n = ::write(fds[1], stdinText->data() + done, stdinText->size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::sigaction(SIGPIPE, &old, nullptr);
        ::close(fds[1]);
    }
    if (error) *error = 0;
    return pid;
}

int WaitProcess(long pid, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        int status = 0;
        // WNOHANG answers 0 while the child runs. The look comes before the deadline test, so a
        // timeout of 0 still collects a child that has ended; 25 looks at about 0, 10, 20 and 30
        // ms.
        pid_t r = ::waitpid(static_cast<pid_t>(pid), &status, timeoutMs < 0 ? 0 : WNOHANG);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == pid) {
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
            return -1;
        }
        if (Clock::now() >= deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace qvplatform
