/*
 * Keeps registry-like keys and values in one text file that several processes read and change.
 * Reads go through a process-wide cache: Refresh decides from a folder watch and the file's
 * signature whether Parse must run again, and the lookup then walks the parsed tree. Changes go
 * through Mutate, which takes the cache mutex and then the lock file, refreshes, lets a callback
 * edit the tree and replaces the file with what Serialize gives. The mutex is not recursive, so a
 * callback works on the tree it is handed and must not call the Reg functions.
 */
#include "platform/settings_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/diagnostics.h"

namespace qvplatform {
namespace {

// One line of the file, held in its place so that a rewrite keeps comments and order. With raw set
// only text counts, so a search by name must test raw first.
struct Line {
    bool raw = false; // kept verbatim (comment or line not understood)
    std::string text; // raw text
    std::string name; // value name
    RegValue value;
};

// A key has one section at most, compared without case: Parse joins repeated headings and the
// writers add a section only when none matches. FindSection can therefore stop at the first hit.
struct Section {
    std::string key;
    std::vector<Line> lines;
};

struct Tree {
    std::vector<Line> prelude; // raw lines before the first section
    std::vector<Section> sections;
};

// Tells whether the file changed without reading it. A rename puts another inode at the path; a
// write in place shows in size or time. A missing file leaves the defaults, so two looks at a
// missing file compare equal.
struct Signature {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtimeNs = 0;
    bool operator==(const Signature&) const = default;
};

// Folds ASCII only and ignores the locale. Bytes from 0x80 up come back unchanged, so accented
// letters that differ in case remain different names.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// Key paths: one backslash between parts, none at either end.
std::string CanonicalKey(const std::string& key) {
    std::string out;
    // Slashes count as backslashes, and a separator is dropped at the start or after another one:
    // /SOFTWARE//Ombrek/ becomes SOFTWARE\Ombrek once the trailing one is removed below.
    for (char c : key) {
        if (c == '/') c = '\\';
        if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == '\\') out.pop_back();
    return out;
}

// Expects a key that went through CanonicalKey. Brackets and control bytes are refused because the
// key is written unescaped between brackets on one line, where a line break would split the
// heading.
bool ValidKey(const std::string& key) {
    if (key.empty()) return false;
    for (unsigned char c : key)
        if (c < 0x20 || c == '[' || c == ']') return false;
    return true;
}

// The counterpart of ReadQuoted: what this writes, that reads back byte for byte. Escaping line
// breaks keeps a value on the single line Parse expects.
std::string Escape(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                // Five bytes hold the backslash, the x, two digits and the final zero: byte 0x1F
                // becomes \x1F.
                char buf[5];
                std::snprintf(buf, sizeof buf, "\\x%02X", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads a quoted text at `pos` (which holds the opening quote); advances past
// the closing quote. nullopt when malformed.
std::optional<std::string> ReadQuoted(const std::string& line, std::size_t& pos) {
    if (pos >= line.size() || line[pos] != '"') return std::nullopt;
    std::string out;
    for (++pos; pos < line.size(); ++pos) {
        char c = line[pos];
        if (c == '"') {
            ++pos;
            return out;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++pos >= line.size()) return std::nullopt;
        switch (line[pos]) {
        case '\\':
            out += '\\';
            break;
        case '"':
            out += '"';
            break;
        case 'r':
            out += '\r';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'x': {
            // Two digits must follow, and one more character for the closing quote at least. For
            // \x41, h is 4 and l is 1, giving 65, the letter A; pos then rests on the last digit
            // and the loop steps past it.
            if (pos + 2 >= line.size()) return std::nullopt;
            int h = HexDigit(line[pos + 1]), l = HexDigit(line[pos + 2]);
            if (h < 0 || l < 0) return std::nullopt;
            out += static_cast<char>(h * 16 + l);
            pos += 2;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Fills `out` only after the whole line was accepted. Parse relies on this: after a false it
// reuses the same item as a raw line.
bool ParseValueLine(const std::string& line, Line& out) {
    std::size_t pos = 0;
    auto name = ReadQuoted(line, pos);
    if (!name || name->empty() || pos >= line.size() || line[pos] != '=') return false;
    ++pos;
    std::string rest = line.substr(pos);
    if (!rest.empty() && rest[0] == '"') {
        std::size_t p = 0;
        auto text = ReadQuoted(rest, p);
        // The closing quote must end the line. Anything after it makes the line not understood, so
        // it is kept as raw text and the extra characters are not lost.
        if (!text || p != rest.size()) return false;
        out.name = *name;
        out.value = RegValue::Text(std::move(*text));
        return true;
    }
    if (rest.rfind("dword:", 0) == 0) {
        std::string digits = rest.substr(6);
        // Ten digits are enough for 4294967295 and keep n far from overflow, at most 9999999999.
        // The range test below then turns away 4294967296 and above.
        if (digits.empty() || digits.size() > 10) return false;
        unsigned long long n = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return false;
            n = n * 10 + static_cast<unsigned>(c - '0');
        }
        if (n > 0xFFFFFFFFull) return false;
        out.name = *name;
        out.value = RegValue::Number(static_cast<std::uint32_t>(n));
        return true;
    }
    return false;
}

Tree Parse(const std::string& text, const std::string& path) {
    Tree tree;
    Section* cur = nullptr;
    std::size_t start = 0;
    int lineNo = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        Line item;
        bool understood = false;
        if (line.empty() || line[0] == ';' || line[0] == '#') {
            understood = true;
            item.raw = true;
            item.text = line;
        } else if (line[0] == '[' && line.back() == ']') {
            std::string key = CanonicalKey(line.substr(1, line.size() - 2));
            if (ValidKey(key)) {
                cur = nullptr;
                // Headings that differ only in case or separators, such as [A\B] and [a/b], lead
                // to the same section, which keeps the spelling met first.
                for (auto& s : tree.sections)
                    if (SameName(s.key, key)) cur = &s;
                if (!cur) {
                    // Adding may move the sections in memory, so cur is taken again from the
                    // vector right after.
                    tree.sections.push_back({key, {}});
                    cur = &tree.sections.back();
                }
                continue;
            }
        } else if (cur && ParseValueLine(line, item)) {
            // A later line of the same name wins, as a second write would.
            bool merged = false;
            for (auto& l : cur->lines)
                if (!l.raw && SameName(l.name, item.name)) {
                    l.value = item.value;
                    merged = true;
                    break;
                }
            if (!merged) cur->lines.push_back(std::move(item));
            continue;
        }
        // Also reached by a value line before the first heading, which has no section to belong to
        // and goes to the prelude.
        if (!understood) {
            Diag(2, "Settings file " + path + ": line " + std::to_string(lineNo) +
                        " not understood, kept as it is: " + line);
            item.raw = true;
            item.text = line;
        }
        if (cur)
            cur->lines.push_back(std::move(item));
        else
            tree.prelude.push_back(std::move(item));
    }
    return tree;
}

// Values are written anew from their parsed form, so dword:007 comes back as dword:7. Lines end in
// a bare newline even where the file had CR LF, since Parse removes the CR.
std::string Serialize(const Tree& tree) {
    std::string out;
    for (auto& l : tree.prelude) out += l.text + "\n";
    for (auto& s : tree.sections) {
        out += "[" + s.key + "]\n";
        for (auto& l : s.lines) {
            if (l.raw) {
                out += l.text + "\n";
            } else if (l.value.type == kRegDword) {
                out += "\"" + Escape(l.name) + "\"=dword:" + std::to_string(l.value.dword) + "\n";
            } else {
                out += "\"" + Escape(l.name) + "\"=\"" + Escape(l.value.text) + "\"\n";
            }
        }
    }
    return out;
}

Signature Stat(const std::string& path) {
    struct stat st {};
    Signature sig;
    if (::stat(path.c_str(), &st) != 0) return sig;
    sig.exists = true;
    sig.dev = st.st_dev;
    sig.ino = st.st_ino;
    sig.size = st.st_size;
    sig.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return sig;
}

bool ReadFile(const std::string& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    out.clear();
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

bool MakeDirs(const std::string& dir) {
    std::string cur;
    std::size_t pos = 0;
    // Makes each ancestor in turn. The search starts one past the last slash, which skips the
    // leading one: /a/b makes /a, then finds no further slash, so substr takes the whole path and
    // the loop ends. A folder that exists already is no failure.
    while (pos != std::string::npos) {
        pos = dir.find('/', pos + 1);
        cur = dir.substr(0, pos);
        if (cur.empty()) continue;
        if (::mkdir(cur.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// write may take only part of the data, so the rest is offered again until all is out.
bool WriteAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The parsed file of the last read, reused while the file is unchanged. A
// watch on the file's folder tells when anything there changed, so a read
// of an unchanged file touches no disk; after any change the file's
// signature decides.
struct Cache {
    // Guards the other members. Refresh and QuietSinceLastLook do not lock it themselves; their
    // callers hold it.
    std::mutex mutex;
    std::string path;
    Signature sig;
    Tree tree;
    // False before the first Refresh and after a failed write, when the tree no longer matches the
    // file.
    bool valid = false;
    // Only counts up, whenever the tree is replaced or a write is tried. Its value has no meaning
    // beyond being equal or not to one seen earlier.
    std::uint64_t generation = 1;
    int watchFd = -1;
    // The process that opened the watch. After a fork it differs from ThisProcess, which tells the
    // child to drop the inherited descriptor.
    pid_t watchPid = 0;
    std::string watchDir;
    std::string unwatchable; // a folder that could not be watched
    // The path a look at the generation makes, in room kept between looks.
    std::string lookPath;

    Cache() = default;
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;
    ~Cache() { DropWatch(); }

    void DropWatch() {
        // A forked child's copy is closed without reading it: reading would
        // take the parent's events.
        if (watchFd >= 0) ::close(watchFd);
        watchFd = -1;
    }
};

// This process's id without a system call per read; a fork clears it.
pid_t ThisProcess() {
    // Relaxed order is enough: threads that find 0 together all store the same id, and no other
    // data depends on it.
    static std::atomic<pid_t> pid{0};
    static const bool registered = [] {
        ::pthread_atfork(nullptr, nullptr, [] { pid.store(0, std::memory_order_relaxed); });
        return true;
    }();
    (void)registered;
    pid_t p = pid.load(std::memory_order_relaxed);
    if (p == 0) {
        p = ::getpid();
        pid.store(p, std::memory_order_relaxed);
    }
    return p;
}

// True when nothing in the folder changed since the last look. The first
// look at a folder (and any look without a watch) answers false.
bool QuietSinceLastLook(Cache& c, std::string_view dir) {
    if (c.watchFd >= 0 && (c.watchPid != ThisProcess() || c.watchDir != dir)) c.DropWatch();
    if (c.watchFd < 0) {
        // A folder that failed once is not tried at each read; Refresh then falls back to
        // comparing signatures. Mutate clears the mark once it has made the folder.
        if (c.unwatchable == dir) return false;
        int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd >= 0 && ::inotify_add_watch(fd, std::string(dir).c_str(),
                                           IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                               IN_MOVED_TO | IN_CREATE | IN_DELETE |
                                               IN_DELETE_SELF | IN_MOVE_SELF) >= 0) {
            c.watchFd = fd;
            c.watchPid = ThisProcess();
            c.watchDir = dir;
        } else {
            if (fd >= 0) ::close(fd);
            c.unwatchable = dir;
        }
        // Changes made before the watch began left no event, so the caller must look at the file
        // itself this once.
        return false;
    }
    bool quiet = true, lost = false;
    alignas(inotify_event) char buf[4096];
    // Reads until the queue is empty. Events left behind would make the next look report a change
    // that was already handled.
    for (;;) {
        ssize_t n = ::read(c.watchFd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break; // drained (EAGAIN)
        quiet = false;
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= n;) {
            inotify_event ev;
            std::memcpy(&ev, buf + at, sizeof ev);
            // These mean the watch is gone, follows a folder no longer at this path, or missed
            // events. Dropping it makes the next look set up a new one and answer false.
            if (ev.mask & (IN_IGNORED | IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF)) lost = true;
            // Events vary in length: the fixed part is followed by ev.len bytes of file name,
            // padding included.
            at += ssize_t(sizeof(inotify_event)) + ssize_t(ev.len);
        }
    }
    if (lost) c.DropWatch();
    return quiet;
}

Cache& TheCache() {
    static Cache cache;
    return cache;
}

// Brings the cache up to date; the cache mutex is held by the caller.
// `force` compares the file's signature even when the folder was quiet.
void Refresh(Cache& c, const std::string& path, bool force = false) {
    // Called even when forced, since it also drains the events. It must come before Stat: a change
    // made after the drain leaves an event for the next look, while one made before it shows in
    // the signature.
    const bool quiet = QuietSinceLastLook(c, std::string_view(path).substr(0, path.rfind('/')));
    if (!force && quiet && c.valid && c.path == path) return;
    // Taken before the file is read. Should the file change in between, the stored signature is
    // the older one and the next comparison reads the file again.
    Signature sig = Stat(path);
    // Another file in the folder changed, for instance the lock file or a temporary one. The tree
    // still holds, and the generation stays so that readers keep their answers.
    if (c.valid && c.path == path && c.sig == sig) return;
    c.path = path;
    c.sig = sig;
    c.valid = true;
    ++c.generation;
    std::string text;
    if (sig.exists && ReadFile(path, text))
        c.tree = Parse(text, path);
    else
        c.tree = Tree{};
}

Section* FindSection(Tree& tree, const std::string& key) {
    for (auto& s : tree.sections)
        if (SameName(s.key, key)) return &s;
    return nullptr;
}

bool KeyExists(const Tree& tree, const std::string& key) {
    for (auto& s : tree.sections) {
        if (SameName(s.key, key)) return true;
        // A section for A\B makes A exist as well. For key A the character at index 1 must be a
        // backslash, so a section named AB does not count as being below A.
        if (s.key.size() > key.size() && s.key[key.size()] == '\\' &&
            SameName(std::string_view(s.key).substr(0, key.size()), key))
            return true;
    }
    return false;
}

// Runs `change` on a freshly read tree under the lock file and writes the
// result when `change` reports a change. `change` returns a status; a
// non-zero status writes nothing.
int Mutate(const std::function<int(Tree&, bool& changed)>& change) {
    std::string path = SettingsFilePath();
    std::string dir = path.substr(0, path.rfind('/'));
    Cache& c = TheCache();
    // Held to the end, also while waiting for the lock file, so reads in this process wait too.
    // Each caller takes the mutex first and the lock file second; the reverse order elsewhere
    // could deadlock.
    std::lock_guard<std::mutex> guard(c.mutex);
    if (!MakeDirs(dir)) return kRegAccessDenied;
    if (c.unwatchable == dir) c.unwatchable.clear(); // it may exist now
    // The lock needs a file of its own: the rename below puts a new inode at the settings path,
    // and a lock on the old inode would not stop a process opening the new one.
    std::string lockPath = path + ".lock";
    int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd < 0) return kRegAccessDenied;
    while (::flock(lockFd, LOCK_EX) != 0 && errno == EINTR) {
    }
    // Other processes may have written before the lock was granted. Forcing the signature
    // comparison keeps the change from being applied to an old tree and undoing their writes.
    Refresh(c, path, true);
    bool changed = false;
    int status = change(c.tree, changed);
    if (status == kRegOk && changed) {
        // In the same folder as the target, as rename cannot cross file systems. The process id
        // keeps the name apart from those of other processes, and the mutex allows one write at a
        // time within this one.
        std::string tmp = path + ".tmp-" + std::to_string(::getpid());
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        bool ok = fd >= 0;
        std::string data =
            "; Quorvel settings (one file per user; see platform/settings_store.h)\n";
        Tree& t = c.tree;
        // The header comment is written once; keep hand-written preludes.
        if (!t.prelude.empty() && t.prelude.front().text == data.substr(0, data.size() - 1))
            data.clear();
        data += Serialize(t);
        if (ok) ok = WriteAll(fd, data);
        // The data must reach the disk before the rename; otherwise a crash could leave the new
        // name on an empty or partial file.
        if (ok) ok = ::fsync(fd) == 0;
        if (fd >= 0 && ::close(fd) != 0) ok = false;
        if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
        if (!ok) {
            int err = errno;
            ::unlink(tmp.c_str());
            Diag(2, "Settings file " + path + " could not be written: " + std::strerror(err));
            status = kRegWriteFault;
            // The tree already holds the change that was not saved.
            c.valid = false; // re-read the old file next time
        } else {
            // Taken while the lock is still held, so it describes the file just written. The
            // events of this write make the next read compare signatures, find them equal and skip
            // the parsing.
            c.sig = Stat(path);
        }
        // Counts for a failed write too, because the cached tree was edited in either case.
        ++c.generation;
    }
    ::flock(lockFd, LOCK_UN);
    ::close(lockFd);
    return status;
}

// SettingsFilePath into `out`, which keeps its room.
void SettingsFilePathInto(std::string& out) {
    // A relative XDG_CONFIG_HOME is ignored, as the XDG rules ask; it would name a different file
    // for each working directory.
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/') {
        out = x;
    } else {
        const char* home = std::getenv("HOME");
        // Without HOME the path becomes /tmp/.config/quorvel/settings.txt, so there is always a
        // folder part for rfind to cut off.
        out = home && *home ? home : "/tmp";
        out += "/.config";
    }
    out += "/quorvel/settings.txt";
}

} // namespace

std::string SettingsFilePath() {
    std::string path;
    SettingsFilePathInto(path);
    return path;
}

int RegCreateKey(const std::string& key, bool* created) {
    std::string k = CanonicalKey(key);
    if (!ValidKey(k)) return kRegBadName;
    // Most keys exist already: answer those without the lock.
    if (RegOpenKey(k) == kRegOk) {
        if (created) *created = false;
        return kRegOk;
    }
    return Mutate([&](Tree& tree, bool& changed) {
        // Asked again under the lock, since another process may have made the key after the look
        // above. In that case `created` is false and nothing is written.
        bool exists = KeyExists(tree, k);
        if (created) *created = !exists;
        if (!exists) {
            // One section is enough for the whole path: its ancestors exist through KeyExists and
            // get no lines of their own.
            tree.sections.push_back({k, {}});
            changed = true;
        }
        return kRegOk;
    });
}

int RegOpenKey(const std::string& key) {
    std::string k = CanonicalKey(key);
    if (!ValidKey(k)) return kRegBadName;
    Cache& c = TheCache();
    std::lock_guard<std::mutex> guard(c.mutex);
    Refresh(c, SettingsFilePath());
    return KeyExists(c.tree, k) ? kRegOk : kRegNotFound;
}

std::uint64_t SettingsGeneration() {
    Cache& c = TheCache();
    std::lock_guard<std::mutex> guard(c.mutex);
    // Asked by every flag read, some in the turn's hot paths.
    SettingsFilePathInto(c.lookPath);
    // Refreshing first lets the number reflect writes by other processes. In a quiet, watched
    // folder this costs one read of the watch and no look at the file.
    Refresh(c, c.lookPath);
    return c.generation;
}

int RegQueryValue(const std::string& key, const std::string& name, RegValue& out) {
    std::string k = CanonicalKey(key);
    if (!ValidKey(k)) return kRegBadName;
    Cache& c = TheCache();
    std::lock_guard<std::mutex> guard(c.mutex);
    Refresh(c, SettingsFilePath());
    // A missing key and a missing value give the same status. A key that exists only through a
    // deeper one has no section, so it also ends in kRegNotFound, with `out` left untouched.
    if (!KeyExists(c.tree, k)) return kRegNotFound;
    if (Section* s = FindSection(c.tree, k))
        for (auto& l : s->lines)
            if (!l.raw && SameName(l.name, name)) {
                out = l.value;
                return kRegOk;
            }
    return kRegNotFound;
}

int RegSetValue(const std::string& key, const std::string& name, const RegValue& value) {
    std::string k = CanonicalKey(key);
    if (!ValidKey(k) || name.empty()) return kRegBadName;
    // Serialize knows two forms and writes whatever is not a dword as text, so other types are
    // refused before they reach the tree.
    if (value.type != kRegSz && value.type != kRegDword) return kRegInvalidData;
    return Mutate([&](Tree& tree, bool& changed) {
        if (!KeyExists(tree, k)) return kRegNotFound;
        Section* s = FindSection(tree, k);
        // The key exists only through a key below it. It gets its own section now, which the value
        // needs.
        if (!s) {
            tree.sections.push_back({k, {}});
            s = &tree.sections.back();
        }
        for (auto& l : s->lines)
            if (!l.raw && SameName(l.name, name)) {
                // Setting an equal value leaves `changed` false, so the file is not rewritten and
                // other programs see no new signature.
                if (l.value.type != value.type || l.value.text != value.text ||
                    l.value.dword != value.dword) {
                    l.value = value;
                    changed = true;
                }
                return kRegOk;
            }
        Line l;
        l.name = name;
        l.value = value;
        s->lines.push_back(std::move(l));
        changed = true;
        return kRegOk;
    });
}

int RegDeleteValue(const std::string& key, const std::string& name) {
    std::string k = CanonicalKey(key);
    if (!ValidKey(k)) return kRegBadName;
    return Mutate([&](Tree& tree, bool& changed) {
        Section* s = FindSection(tree, k);
        if (!s) return kRegNotFound;
        for (auto it = s->lines.begin(); it != s->lines.end(); ++it)
            if (!it->raw && SameName(it->name, name)) {
                // The section stays even when this was its last line, so the key itself still
                // exists. The return right after matters, since erase invalidates the iterator.
                s->lines.erase(it);
                changed = true;
                return kRegOk;
            }
        return kRegNotFound;
    });
}

std::string RegStatusText(int code) {
    switch (code) {
    case kRegOk:
        return {};
    case kRegNotFound:
        return "The system cannot find the file specified.\r\n";
    case kRegAccessDenied:
        return "Access is denied.\r\n";
    case kRegInvalidData:
        return "The data is invalid.\r\n";
    case kRegWriteFault:
        return "The system cannot write to the specified device.\r\n";
    case kRegBadName:
        return "The specified path is invalid.\r\n";
    default:
        // A code outside the list still gives a full line: 7 becomes Unknown error 7. with the
        // line break.
        return "Unknown error " + std::to_string(code) + ".\r\n";
    }
}

} // namespace qvplatform
