/*
 * Provides a named lock that works between processes and between threads of one process. The name
 * is turned into a file in a per-user folder, and an flock on that file keeps other processes out.
 * A table shared by the whole process maps a lock file to its descriptor, owning thread and depth,
 * which settles the matter among its own threads and lets the owner lock again. Lock polls until
 * it succeeds or its time is up, and the last matching Unlock closes the file.
 */
#include "platform/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

namespace qvplatform {
namespace {

// One entry per lock file held by this process.
struct Holding {
    // May be open while `depth` is 0: a try that found the file locked elsewhere leaves the
    // descriptor here for the next one.
    int fd = -1;
    std::thread::id owner;
    int depth = 0;
};

std::mutex& TableMutex() {
    static std::mutex m;
    return m;
}

std::map<std::string, Holding>& Table() {
    static std::map<std::string, Holding> t;
    return t;
}

// A folder of ours alone, mode 0700 exactly (Qt refuses a runtime folder
// with any other mode).
bool PrivateDir(const std::string& dir) {
    // A folder that exists already is accepted at this point, and the checks below decide whether
    // it will do.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    // lstat does not follow links, so a symbolic link to a folder is refused.
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (st.st_uid != ::getuid()) return false;
    return (st.st_mode & 07777) == 0700 || ::chmod(dir.c_str(), 0700) == 0;
}

std::string FileNameFor(const std::string& name) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        // Other bytes become % and two hex digits, so "a/b" is stored as "a%2Fb.lock" and cannot
        // reach into another folder.
        bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '_' || c == '-';
        if (keep) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    // Avoids an empty or hidden file name. A real % is written as %25, so this bare one does not
    // look like an escaped character.
    if (out.empty() || out[0] == '.') out = "%" + out;
    if (out.size() > 180) {
        std::uint64_t h = 1469598103934665603ull;
        for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
        char buf[20];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
        // Names that share their first 150 characters are told apart by the hash of the whole
        // name. The result has 150 + 1 + 16 characters, well within usual file name limits.
        out = out.substr(0, 150) + "~" + buf;
    }
    return out + ".lock";
}

} // namespace

std::string FallbackRuntimeFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // A relative TMPDIR is ignored, since the folder would then depend on the working directory.
    std::string base = tmp && *tmp == '/' ? tmp : "/tmp";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/quorvel-" + std::to_string(::getuid());
}

std::string RuntimeFolder() {
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    const std::string fallback = FallbackRuntimeFolder();
    // A runtime folder that is our fallback (set by UseOwnRuntimeFolderWhenUnset)
    // holds the lock files itself, so that a process started with it and one
    // started without it share their locks.
    std::string dir =
        run && *run == '/' && fallback != run ? std::string(run) + "/quorvel" : fallback;
    return PrivateDir(dir) ? dir : std::string();
}

bool UseOwnRuntimeFolderWhenUnset() {
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    if (run && *run) return true;
    const std::string dir = FallbackRuntimeFolder();
    // The variable changes for the whole process and is inherited by its children. As setenv must
    // not race with getenv, this belongs before other threads start.
    return PrivateDir(dir) && ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1) == 0;
}

NamedMutex::NamedMutex(std::string name) : m_name(std::move(name)) {
    std::string dir = RuntimeFolder();
    if (!dir.empty()) m_lockPath = dir + "/" + FileNameFor(m_name);
}

NamedMutex::~NamedMutex() {
    while (m_held > 0) Unlock();
}

bool NamedMutex::Lock(int timeoutMs) {
    if (!IsValid()) return false;
    using Clock = std::chrono::steady_clock;
    // A negative time-out waits without limit; 0 gives a single try, because the deadline is
    // checked after trying.
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    auto self = std::this_thread::get_id();
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(TableMutex());
            Holding& h = Table()[m_lockPath];
            // Ownership goes by thread and file, so a second NamedMutex of the same name also gets
            // in on the owning thread.
            if (h.depth > 0 && h.owner == self) {
                ++h.depth;
                ++m_held;
                return true;
            }
            if (h.depth == 0) {
                // Close-on-exec matters because an flock belongs to the open file: a started
                // program that inherited it would keep the lock alive.
                if (h.fd < 0) h.fd = ::open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
                if (h.fd < 0) return false;
                // Must not block, because the table's mutex is held and every other Lock and
                // Unlock in the process would wait too.
                if (::flock(h.fd, LOCK_EX | LOCK_NB) == 0) {
                    h.owner = self;
                    h.depth = 1;
                    ++m_held;
                    return true;
                }
                if (errno != EWOULDBLOCK && errno != EINTR) return false;
            }
        }
        if (timeoutMs >= 0 && Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void NamedMutex::Unlock() {
    if (m_held <= 0) return;
    std::lock_guard<std::mutex> guard(TableMutex());
    auto it = Table().find(m_lockPath);
    if (it == Table().end() || it->second.depth <= 0) return;
    // `m_held` counts this object's locks, `depth` those of all objects on the file. After two
    // Locks, the first Unlock only brings the depth from 2 to 1 and the file stays locked.
    --m_held;
    if (--it->second.depth == 0) {
        ::flock(it->second.fd, LOCK_UN);
        ::close(it->second.fd);
        // The entry goes, but the file stays on disk. Removing it could let two processes lock
        // different files under the same name.
        Table().erase(it);
    }
}

} // namespace qvplatform
