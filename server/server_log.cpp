/*
 * Sends standard output and error to one append-only file and rotates it by renaming; Check reads
 * the size through standard error, so it relies on Reopen having put the log there.
 */
#include "server/server_log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qvserver {

ServerLog::ServerLog(std::string path, std::int64_t maxBytes, int keep)
    : m_path(std::move(path)), m_maxBytes(maxBytes > 0 ? maxBytes : kDefaultMaxBytes),
      m_keep(keep > 0 ? keep : 1) {}

bool ServerLog::Reopen(std::string* error) {
    const int fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error) *error = "cannot open the log " + m_path + ": " + std::strerror(errno);
        return false;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(fd, STDOUT_FILENO);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
    return true;
}

bool ServerLog::Open(std::string* error) {
    if (!Reopen(error)) return false;
    Check(); // a log left too large by the last run
    return true;
}

void ServerLog::Check() {
    struct stat st {};
    if (::fstat(STDERR_FILENO, &st) != 0 || st.st_size < m_maxBytes) return;
    std::fflush(stdout);
    auto name = [&](int n) { return n == 0 ? m_path : m_path + "." + std::to_string(n); };
    std::remove(name(m_keep).c_str());
    // With a keep of 3 the moves are .2 to .3, .1 to .2, then the log itself to .1. Going from the
    // highest number down keeps a rename from overwriting a file that has not moved yet.
    for (int n = m_keep - 1; n >= 0; --n) std::rename(name(n).c_str(), name(n + 1).c_str());
    std::string why;
    if (!Reopen(&why)) std::fprintf(stderr, "quorvel-server: %s\n", why.c_str());
}

} // namespace qvserver
