/*
 * Flushes files and folders to the disk and clears away what dead writers left. The cleanup takes
 * the writer's pid from the file name, asks the system whether that process still exists, and
 * compares the file's time with this process's start as read from /proc. A folder that cannot be
 * opened gives an empty list.
 */
#include "foundation/durable_file.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A read-only descriptor is enough for fsync, and a folder cannot be opened for writing, so both
// callers pass O_RDONLY.
bool SyncPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// When this process started, in seconds since the epoch.
long long ProcessStart() {
    // Worked out at the first call and kept, so later calls compare against the same moment.
    static const long long start = [] {
        long long bootTime = 0;
        std::ifstream stat("/proc/stat");
        for (std::string key; stat >> key;) {
            if (key == "btime") {
                stat >> bootTime;
                break;
            }
            stat.ignore(1 << 20, '\n');
        }
        std::ifstream self("/proc/self/stat");
        std::string text((std::istreambuf_iterator<char>(self)), std::istreambuf_iterator<char>());
        // The fields after the command name, which may hold blanks itself.
        std::istringstream rest(text.substr(text.rfind(')') + 1));
        std::string field;
        unsigned long long ticks = 0;
        // The pid and the command name are cut off, so counting starts at field 3; field 22 is the
        // start time in clock ticks since boot. With btime 1000, 250 ticks and 100 ticks a second
        // the answer is 1002.
        for (int i = 3; i <= 22 && rest >> field; ++i)
            if (i == 22) ticks = std::stoull(field);
        const long hz = ::sysconf(_SC_CLK_TCK);
        return bootTime > 0 && hz > 0 ? bootTime + static_cast<long long>(ticks / hz)
                                      : static_cast<long long>(std::time(nullptr));
    }();
    return start;
}

// Signal 0 sends nothing and only tests for the process. EPERM means that it exists but belongs to
// another user.
bool Running(long pid) {
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool AllDigits(const std::string& s, std::size_t from, std::size_t to) {
    if (from >= to) return false;
    for (std::size_t i = from; i < to; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

} // namespace

bool SyncFileToDisk(const std::string& path) {
    return SyncPath(path, O_RDONLY);
}

bool SyncFolderOf(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    return SyncPath(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY);
}

// Cuts one SQLite tail, then looks for a mark followed by nothing but digits: "a.db.new-4321-wal"
// gives 4321, "a.tmp12-wal" gives 0.
long TemporaryFileOwner(const std::string& file) {
    std::string name = file;
    for (const char* tail : {"-journal", "-wal", "-shm"}) {
        const std::string t = tail;
        if (name.size() > t.size() && name.compare(name.size() - t.size(), t.size(), t) == 0) {
            name.resize(name.size() - t.size());
            break;
        }
    }
    for (const char* mark : {".tmp-", ".new-", ".tmp"}) {
        const std::size_t at = name.rfind(mark);
        if (at == std::string::npos || at == 0) continue;
        const std::size_t digits = at + std::char_traits<char>::length(mark);
        // At most nine digits, so that stol cannot overflow and the value fits a pid_t.
        if (!AllDigits(name, digits, name.size()) || name.size() - digits > 9) continue;
        // "-journal" and its kin follow only SQLite's ".new-" files.
        if (name.size() != file.size() && std::string(mark) != ".new-") return 0;
        return std::stol(name.substr(digits));
    }
    return 0;
}

std::vector<std::string> RemoveLeftoverTemporaries(const std::string& folder,
                                                   const std::string& name) {
    std::error_code ec;
    std::vector<std::string> removed;
    const long self = static_cast<long>(::getpid());
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string file = it->path().filename().string();
        // The dot is part of the comparison: "deck" takes in "deck.tmp12" but not "deck2.tmp12".
        if (!name.empty() && file.compare(0, name.size() + 1, name + ".") != 0) continue;
        const long pid = TemporaryFileOwner(file);
        if (pid <= 0 || pid == self || Running(pid)) continue;
        // lstat judges a symbolic link itself, not its target, so links are left alone.
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
            st.st_mtime >= ProcessStart())
            continue;
        // A file that cannot be removed is left out of the answer, and the walk goes on.
        if (std::filesystem::remove(it->path(), ec)) removed.push_back(it->path().string());
        ec.clear();
    }
    return removed;
}
