/*
 * Wraps the operating system for the rest of the program: event pumping and timed waits, screen
 * and host facts, folders and files, socket addresses and errors, and the random seed. Paths are
 * passed through Slash before they reach the system, so the code here can split on '/'. Most
 * failures come back as an empty text, false or 0, and some are also logged. Socket failures are
 * translated from errno to Winsock numbers, wrapped in a record and written to the log. Functions
 * that report errno must be called directly after the failing call, before anything else can
 * change it.
 */
#include "foundation/system_helpers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iomanip>
#include <istream>
#include <map>
#include <ostream>

#include "foundation/logstream.h"
#include "foundation/text_helpers.h"
#include "platform/event_pump.h"
#include "platform/file_finder.h"
#include "platform/machine.h"
#include "platform/named_mutex.h"

namespace fs = std::filesystem;

namespace {
std::string Slash(const std::string& p) {
    return qvplatform::SlashPath(p);
}

// Keeps at least one character, so the root "/" survives.
std::string StripTrailingSeparators(std::string p) {
    while (p.size() > 1 && (p.back() == '/' || p.back() == '\\')) p.pop_back();
    return p;
}
} // namespace

// --- message pump and waits ------------------------------------------------

void CloseMainWindow() {
    qvplatform::PostCloseMainWindow();
}

void PumpMessages() {
    qvplatform::PumpEvents();
}

void WaitPumping(std::int64_t seconds) {
    if (seconds <= 0) return;
    qvplatform::WaitPumpingMs(seconds * 1000);
}

IWaitCondition::~IWaitCondition() = default;

// The condition is captured by reference and must live until the wait returns.
bool WaitPumpingUntil(std::int64_t seconds, IWaitCondition& condition) {
    return WaitPumpingUntil(seconds, [&] { return condition.Holds(); });
}

// With zero or negative seconds the answer is false without the condition being tested, even if it
// already holds.
bool WaitPumpingUntil(std::int64_t seconds, const std::function<bool()>& condition) {
    if (seconds <= 0) return false;
    return qvplatform::WaitPumpingMs(seconds * 1000, condition);
}

// --- system facts ----------------------------------------------------------

std::unique_ptr<qvplatform::NamedMutex> CreatePathMutex(const std::string& path) {
    auto m = std::make_unique<qvplatform::NamedMutex>(Slash(path));
    if (!m->IsValid()) return nullptr;
    return m;
}

// Reads errno as the last failing call left it; empty when errno is 0.
std::string LastErrorText() {
    int err = errno;
    if (err == 0) return {};
    return std::strerror(err);
}

SScreenSize GetScreenSize() {
    SScreenSize s;
    // A failed query may have written one of the values, so both are reset together.
    if (!qvplatform::PrimaryScreenSize(s.cx, s.cy)) s = {};
    return s;
}

std::string ScreenSizeText() {
    SScreenSize s = GetScreenSize();
    return std::to_string(s.cx) + "x" + std::to_string(s.cy);
}

// Asks about the volume of the current folder, so the number can change after SetCurrentFolder.
std::uint32_t GetVolumeSerial() {
    return qvplatform::VolumeNumber(GetCurrentFolder());
}

std::string PlatformName(int platformId) {
    switch (platformId) {
    case 1:
        return "Win9x";
    case 2:
        return "WinNT";
    default:
        return "Win??";
    }
}

std::string WindowsVersionText() {
    return "Linux-" + qvplatform::KernelRelease();
}

std::string GetHostName() {
    return qvplatform::HostName();
}

// A width set with setw holds for one output only, so it is repeated; 5 and 40 give "(  5,  40)".
void WritePoint(std::ostream& o, long x, long y) {
    o << '(' << std::setw(3) << x << ", " << std::setw(3) << y << ')';
}

void WriteSize(std::ostream& o, long cx, long cy) {
    o << cx << 'x' << cy;
}

// Reads the form WritePoint writes: >> skips the padding, and the brackets and comma land in the
// three characters.
bool ReadPoint(std::istream& in, long& x, long& y) {
    char a = 0, b = 0, c = 0;
    in >> a >> x >> b >> y >> c;
    return static_cast<bool>(in);
}

// From "800x600" this takes cx = 800, the 'x' into a, and cy = 600. False when a part is missing
// or not a number.
bool ReadSize(std::istream& in, long& cx, long& cy) {
    char a = 0;
    in >> cx >> a >> cy;
    return static_cast<bool>(in);
}

// --- folders and files -----------------------------------------------------

std::string UserXdgFolder(const char* xdgVariable, const char* homeRelative) {
    if (const char* x = std::getenv(xdgVariable); x && *x == '/') return std::string(x) + "/quorvel";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/" + homeRelative + "/quorvel";
}

// A failure to create the folder is ignored and the path is returned anyway, so later file
// operations are where it shows.
std::string GetWindowsFolder() {
    std::string dir = UserXdgFolder("XDG_DATA_HOME", ".local/share");
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

// Worked out once, on the first call; later changes to the environment have no effect.
const std::string& WindowsFolder() {
    static const std::string folder = GetWindowsFolder();
    return folder;
}

std::string GetCurrentFolder() {
    std::error_code ec;
    fs::path p = fs::current_path(ec);
    return ec ? std::string() : p.string();
}

bool SetCurrentFolder(const std::string& path) {
    return !path.empty() && ::chdir(Slash(path).c_str()) == 0;
}

// "/maps/a.txt" gives "/maps" and "/a.txt" gives "/", since cutting at position 0 would leave
// nothing. A path without a separator gives an empty text.
std::string DialogFolder(const std::string& chosenPath) {
    std::string p = Slash(chosenPath);
    std::size_t a = p.rfind('/');
    if (a == std::string::npos) return {};
    return a == 0 ? std::string("/") : p.substr(0, a);
}

// stat follows symbolic links, so a link to a directory counts as one.
bool IsDirectory(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(Slash(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsDotsName(const std::string& path) {
    if (path.empty()) return false;
    std::string last = FileNameOf(path);
    return last == "." || last == "..";
}

// Anything that exists and is not a directory passes, so devices and pipes count as well as
// regular files.
bool IsPlainFile(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(Slash(path).c_str(), &st) != 0) return false;
    return !S_ISDIR(st.st_mode) && !IsDotsName(path);
}

bool IsRealDirectory(const std::string& path) {
    return IsDirectory(path) && !IsDotsName(path);
}

// 0 means nothing there, 1 a file, 2 a directory named "." or "..", and 3 any other directory.
int PathKind(const std::string& path) {
    if (IsDirectory(path)) return IsDotsName(path) ? 2 : 3;
    return IsPlainFile(path) ? 1 : 0;
}

// Makes one level only: the parent must already exist. A directory that is already there counts as
// success, so "File exists" in the log means that something else holds the name.
bool MkDirectory(const std::string& input) {
    std::string path = StripTrailingSeparators(Slash(input));
    if (IsDirectory(path)) return true;
    std::string parent = DirectoryOfNoSeparator(path);
    if (parent.empty()) parent = "/";
    if (!IsDirectory(parent)) {
        Log(2) << "MkDirectory(" << path << "): Parent not a directory" << std::endl;
        return false;
    }
    if (::mkdir(path.c_str(), 0777) != 0) {
        // Saved at once, because the logging below may change errno.
        int err = errno;
        const char* reason = err == ENOENT   ? "Path not found"
                             : err == EEXIST ? "File exists"
                                             : std::strerror(err);
        Log(2) << "MkDirectory(" << path << "): " << reason << std::endl;
        return false;
    }
    return true;
}

// Walks up from the path to the nearest existing directory, collecting what is missing, then
// creates it from the top down. With only /a present, /a/b/c collects /a/b and /a/b/c and answers
// 2. The answer is 0 both when the path already exists and when a file stands in the way.
int MkDirPath(const std::string& input) {
    std::string path = StripTrailingSeparators(Slash(input));
    std::vector<std::string> todo;
    std::string cur = path;
    while (!cur.empty() && cur.back() != ':' && !IsDirectory(cur)) {
        if (IsPlainFile(cur)) {
            Log(2) << "MkDirPath(" << path << "): Ancestor is file: " << cur << std::endl;
            return 0;
        }
        // Inserted at the front so that each parent comes before its children, as MkDirectory
        // requires.
        todo.insert(todo.begin(), cur);
        std::string parent = DirectoryOfNoSeparator(cur);
        // Ends the walk when there is no higher folder to go to; without it the loop could repeat
        // on the same path.
        if (parent == cur || parent == ".") break;
        cur = parent;
    }
    int made = 0;
    for (const auto& dir : todo)
        if (MkDirectory(dir)) ++made;
    return made;
}

// Refuses directories, and also links to directories because IsDirectory follows them. For a link
// to a file, unlink removes the link and not its target.
bool DeletePath(const std::string& path) {
    return !path.empty() && !IsDirectory(path) && ::unlink(Slash(path).c_str()) == 0;
}

// Does not overwrite: when the target name is taken the move fails. Use ReplacePath where the
// target should be replaced.
bool MovePath(const std::string& from, const std::string& to) {
    std::string a = Slash(from), b = Slash(to);
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE) == 0) return true;
    // Only these two errors lead to the fallback; others, such as a taken name, are final.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without the no-replace flag.
    struct stat st {};
    // lstat does not follow links, so a link whose target is gone still counts as a taken name.
    if (::lstat(b.c_str(), &st) == 0) return false;
    return ::rename(a.c_str(), b.c_str()) == 0;
}

bool ReplacePath(const std::string& from, const std::string& to) {
    // rename replaces the target in one step, so a failed move leaves it.
    return ::rename(Slash(from).c_str(), Slash(to).c_str()) == 0;
}

// Picks the first free name in a rotating set. With count 3 and name "log" it tries log01.txt,
// log02.txt and log03.txt; when all exist, the one written longest ago is deleted and its name
// returned. An empty folder means WindowsFolder(), and a count of 0 gives an empty text.
std::string NumberedFileName(int count, const std::string& name, const std::string& folder,
                             const std::string& suffix) {
    std::string dir = folder.empty() ? WindowsFolder() : StripTrailingSeparators(Slash(folder));
    std::string oldest;
    fs::file_time_type oldestTime{};
    for (int i = 1; i <= count; ++i) {
        char nn[16];
        std::snprintf(nn, sizeof nn, "%02d", i);
        std::string candidate = dir + "/" + name + nn + suffix + ".txt";
        std::error_code ec;
        fs::file_status st = fs::status(candidate, ec);
        // A missing file is the hoped-for case and not an error. Other errors end the search with
        // the oldest name seen so far, which may be empty and is not deleted.
        if (ec && ec != std::errc::no_such_file_or_directory) return oldest;
        if (!fs::exists(st)) return candidate;
        fs::file_time_type t = fs::last_write_time(candidate, ec);
        if (ec) return oldest;
        // The strict comparison keeps the lower number when two files have the same time.
        if (oldest.empty() || t < oldestTime) {
            oldest = candidate;
            oldestTime = t;
        }
    }
    if (!oldest.empty()) {
        std::error_code ec;
        fs::remove(oldest, ec);
    }
    return oldest;
}

std::string FoundFileName(const SFoundFile& f) {
    return f.name;
}
std::string FoundFilePath(const SFoundFile& f) {
    return f.path;
}
std::string FoundFileTitle(const SFoundFile& f) {
    return f.title;
}

// Appends to the list without clearing it and answers its total size, so entries from earlier
// calls are counted too. The text after the last '/' is the mask and the rest is the folder; a
// folder that cannot be resolved adds nothing. The accept test sees the full path, and without a
// name getter the bare name is stored.
int FindFiles(const std::string& input, const FindAcceptTest& accept, const FindNameGetter& getName,
              std::vector<std::string>& list) {
    std::string pattern = Slash(input);
    std::size_t a = pattern.rfind('/');
    std::string folder = a == std::string::npos ? std::string() : pattern.substr(0, a + 1);
    std::string mask = a == std::string::npos ? pattern : pattern.substr(a + 1);
    std::string real = folder;
    if (!folder.empty()) {
        real = qvplatform::ResolvePath(folder);
        if (real.empty()) return static_cast<int>(list.size());
        if (real.back() != '/') real += '/';
    }
    for (const auto& name : qvplatform::ListMatching(real, mask)) {
        SFoundFile f{name, real + name, BaseNameOf(name)};
        // These two names are kept whole as titles and not passed through BaseNameOf's result.
        if (name == "." || name == "..") f.title = name;
        if (accept && !accept(f.path)) continue;
        list.push_back(getName ? getName(f) : f.name);
    }
    return static_cast<int>(list.size());
}

// The patterns are separated by ';' and run in order. A file that matches two of them is listed
// twice, since nothing removes duplicates.
int FindFilesInList(const std::string& folder, const std::string& patterns,
                    const FindAcceptTest& accept, const FindNameGetter& getName,
                    std::vector<std::string>& list) {
    for (const auto& piece : SplitAt(patterns.c_str(), ';'))
        FindFiles(folder + "/" + piece, accept, getName, list);
    return static_cast<int>(list.size());
}

// --- sockets ---------------------------------------------------------------

namespace {

// Keyed by Winsock error number, the same numbers SocketErrorFromErrno produces.
const std::map<unsigned, std::string>& ErrorNames() {
    static const std::map<unsigned, std::string> names = {
        {10004, "WSAEINTR"},           {10009, "WSAEBADF"},         {10013, "WSAEACCES"},
        {10014, "WSAEFAULT"},          {10022, "WSAEINVAL"},        {10024, "WSAEMFILE"},
        {10035, "WSAEWOULDBLOCK"},     {10036, "WSAEINPROGRESS"},   {10037, "WSAEALREADY"},
        {10038, "WSAENOTSOCK"},        {10039, "WSAEDESTADDRREQ"},  {10040, "WSAEMSGSIZE"},
        {10041, "WSAEPROTOTYPE"},      {10042, "WSAENOPROTOOPT"},   {10043, "WSAEPROTONOSUPPORT"},
        {10044, "WSAESOCKTNOSUPPORT"}, {10045, "WSAEOPNOTSUPP"},    {10046, "WSAEPFNOSUPPORT"},
        {10047, "WSAEAFNOSUPPORT"},    {10048, "WSAEADDRINUSE"},    {10049, "WSAEADDRNOTAVAIL"},
        {10050, "WSAENETDOWN"},        {10051, "WSAENETUNREACH"},   {10052, "WSAENETRESET"},
        {10053, "WSAECONNABORTED"},    {10054, "WSAECONNRESET"},    {10055, "WSAENOBUFS"},
        {10056, "WSAEISCONN"},         {10057, "WSAENOTCONN"},      {10058, "WSAESHUTDOWN"},
        {10059, "WSAETOOMANYREFS"},    {10060, "WSAETIMEDOUT"},     {10061, "WSAECONNREFUSED"},
        {10062, "WSAELOOP"},           {10063, "WSAENAMETOOLONG"},  {10064, "WSAEHOSTDOWN"},
        {10065, "WSAEHOSTUNREACH"},    {10066, "WSAENOTEMPTY"},     {10067, "WSAEPROCLIM"},
        {10068, "WSAEUSERS"},          {10069, "WSAEDQUOT"},        {10070, "WSAESTALE"},
        {10071, "WSAEREMOTE"},         {10101, "WSAEDISCON"},       {10091, "WSASYSNOTREADY"},
        {10092, "WSAVERNOTSUPPORTED"}, {10093, "WSANOTINITIALISED"}};
    return names;
}

const std::map<unsigned, std::string>& ErrorDescriptions() {
    static const std::map<unsigned, std::string> d = {{10061, "Connection refused"},
                                                      {10060, "Connection timed out"},
                                                      {10063, "Hostname too long"},
                                                      {10064, "Host down"},
                                                      {10065, "Host unreachable"}};
    return d;
}

// Ports are stored in network byte order and converted with ntohs. A family other than IPv4 or
// IPv6 gives a default SocketAddress.
SocketAddress AddressOf(const sockaddr_storage& ss) {
    SocketAddress a;
    char buf[INET6_ADDRSTRLEN] = {};
    if (ss.ss_family == AF_INET) {
        auto* in = reinterpret_cast<const sockaddr_in*>(&ss);
        if (::inet_ntop(AF_INET, &in->sin_addr, buf, sizeof buf)) a.address = buf;
        a.port = ntohs(in->sin_port);
    } else if (ss.ss_family == AF_INET6) {
        auto* in6 = reinterpret_cast<const sockaddr_in6*>(&ss);
        // An IPv4 peer on an IPv6 socket appears as a mapped address; its last four bytes, from
        // index 12, are printed as plain IPv4 so that both socket kinds give the same text.
        if (IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr)) {
            if (::inet_ntop(AF_INET, &in6->sin6_addr.s6_addr[12], buf, sizeof buf)) a.address = buf;
        } else if (::inet_ntop(AF_INET6, &in6->sin6_addr, buf, sizeof buf)) {
            a.address = buf;
        }
        a.port = ntohs(in6->sin6_port);
    }
    return a;
}

} // namespace

// Tells only whether the descriptor is open, not whether it is a socket or connected.
bool IsSocketOpen(int socket) {
    return socket >= 0 && ::fcntl(socket, F_GETFD) != -1;
}

SocketAddress GSN_s(int socket) {
    sockaddr_storage ss{};
    socklen_t len = sizeof ss;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&ss), &len) != 0) {
        // Code 0 makes the error record pick up errno from the failed call above.
        ReportSocketError("GSN_s()", 0, 1);
        return {};
    }
    return AddressOf(ss);
}

SocketAddress GPN_s(int socket) {
    sockaddr_storage ss{};
    socklen_t len = sizeof ss;
    if (::getpeername(socket, reinterpret_cast<sockaddr*>(&ss), &len) != 0) {
        ReportSocketError("GPN_s()", 0, 1);
        return {};
    }
    return AddressOf(ss);
}

// Needs both ends: a socket without a peer answers false, and the failed lookup has by then been
// reported at level 1.
bool LogSocketConnected(int socket) {
    SocketAddress local = GSN_s(socket);
    SocketAddress peer = GPN_s(socket);
    if (local.IsEmpty() || peer.IsEmpty()) return false;
    Log(6) << "Socket connected from " << local.address << ':' << local.port << " to "
           << peer.address << ':' << peer.port << std::endl;
    return true;
}

std::string SocketErrorName(unsigned code) {
    auto it = ErrorNames().find(code);
    return it == ErrorNames().end() ? std::string("UNKNOWN") : it->second;
}

std::string SocketErrorDescription(unsigned code) {
    auto it = ErrorDescriptions().find(code);
    return it == ErrorDescriptions().end() ? std::string() : it->second;
}

// Starts with ": " because it is appended to a message. 10061 gives ": WSAECONNREFUSED(10061):
// Connection refused", while 10054 has no description and gives ": WSAECONNRESET(10054)". Code 0
// adds nothing.
std::string SocketErrorText(unsigned code) {
    if (code == 0) return {};
    std::string t = ": " + SocketErrorName(code) + "(" + std::to_string(code) + ")";
    std::string d = SocketErrorDescription(code);
    if (!d.empty()) t += ": " + d;
    return t;
}

// An errno value without an entry is passed through unchanged, so EPIPE stays 32 and is later
// named "UNKNOWN".
unsigned SocketErrorFromErrno(int err) {
    static const std::map<int, unsigned> map = {
        {EINTR, 10004},           {EBADF, 10009},        {EACCES, 10013},
        {EFAULT, 10014},          {EINVAL, 10022},       {EMFILE, 10024},
        {EWOULDBLOCK, 10035},     {EINPROGRESS, 10036},  {EALREADY, 10037},
        {ENOTSOCK, 10038},        {EDESTADDRREQ, 10039}, {EMSGSIZE, 10040},
        {EPROTOTYPE, 10041},      {ENOPROTOOPT, 10042},  {EPROTONOSUPPORT, 10043},
        {ESOCKTNOSUPPORT, 10044}, {EOPNOTSUPP, 10045},   {EPFNOSUPPORT, 10046},
        {EAFNOSUPPORT, 10047},    {EADDRINUSE, 10048},   {EADDRNOTAVAIL, 10049},
        {ENETDOWN, 10050},        {ENETUNREACH, 10051},  {ENETRESET, 10052},
        {ECONNABORTED, 10053},    {ECONNRESET, 10054},   {ENOBUFS, 10055},
        {EISCONN, 10056},         {ENOTCONN, 10057},     {ESHUTDOWN, 10058},
        {ETOOMANYREFS, 10059},    {ETIMEDOUT, 10060},    {ECONNREFUSED, 10061},
        {ELOOP, 10062},           {ENAMETOOLONG, 10063}, {EHOSTDOWN, 10064},
        {EHOSTUNREACH, 10065},    {ENOTEMPTY, 10066},    {EUSERS, 10068},
        {EDQUOT, 10069},          {ESTALE, 10070},       {EREMOTE, 10071}};
    auto it = map.find(err);
    return it == map.end() ? static_cast<unsigned>(err) : it->second;
}

unsigned ReportSocketError(const std::string& text, unsigned code, int level) {
    // Built before the log is touched, so that errno is captured while it still belongs to the
    // failed call.
    XQ::SWioSocketError record(text, code);
    XQ::logstream& s = Log(level);
    if (s.IsEnabled()) s << record << std::endl;
    // The code is returned even when the level is switched off and nothing was written.
    return record.m_code;
}

// Uses the log stream's current threshold as the level instead of a fixed one.
unsigned LogSocketError(const std::string& text, unsigned code) {
    return ReportSocketError(text, code, LogStream().GetThreshold());
}

namespace XQ {

const std::string& RWio::Noun() const {
    static const std::string noun = "xqwinsock";
    return noun;
}

SWioSocketError::SWioSocketError(std::string text, unsigned code)
    : m_text(std::move(text)), m_code(code) {
    // A code of 0 means "take errno". If errno is 0 as well the code stays 0, and WriteBody then
    // writes the text alone.
    if (m_code == 0) m_code = errno == 0 ? 0 : SocketErrorFromErrno(errno);
}

const std::string& SWioSocketError::Keyword() const {
    static const std::string keyword = "SocketError";
    return keyword;
}

// Takes the whole line as the text and drops a trailing carriage return. m_code is not filled from
// it, so a number in the line stays part of the text.
bool SWioSocketError::ReadBody(std::istream& in) {
    std::getline(in, m_text);
    if (!m_text.empty() && m_text.back() == '\r') m_text.pop_back();
    return true;
}

void SWioSocketError::WriteBody(std::ostream& out) const {
    out << m_text << SocketErrorText(m_code);
}

} // namespace XQ

// --- start-up --------------------------------------------------------------

unsigned SeedRunTimeRandom() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // Seconds since the start of the year in UTC: 01:00:05 on 2 January gives 86400 + 3600 + 5 =
    // 90005.
    auto first = static_cast<std::uint32_t>(utc.tm_yday * 86400 + utc.tm_hour * 3600 +
                                            utc.tm_min * 60 + utc.tm_sec);
    // The function's own address differs between runs when the system loads the program at random
    // places.
    auto h = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&SeedRunTimeRandom));
    std::uint32_t second = h + h * 32768u;
    // Process number and clock ticks separate two programs started within the same second.
    auto third =
        static_cast<std::uint32_t>(::getpid()) ^
        static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::uint32_t seed = first ^ second ^ third;
    std::srand(seed);
    return seed;
}
