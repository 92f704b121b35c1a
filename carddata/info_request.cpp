/*
 * Reads text line by line from a local file or a web server, and keeps a cached file fresh by
 * joining the two. A web request writes each line it reads to a target file, so reading it to the
 * end is what makes the download. The cache lets it fill a temporary file, validates that and
 * renames it over the old copy. The lock taken for the download passes to the cache object, which
 * holds it until it is destroyed.
 */
#include "carddata/info_request.h"

#include <cctype>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "carddata/server_host_pool.h"
#include "foundation/durable_file.h"
#include "foundation/logstream.h"
#include "foundation/version_info.h"
#include "platform/file_finder.h"
#include "platform/http_get.h"
#include "platform/named_mutex.h"

namespace XQ {
namespace {
// Shared by all web requests of the process; a change takes effect at the next Open.
int g_lockWaitMs = 30000;

// Files are read in binary and split at '\n', so a line that ended in "\r\n" still carries its
// '\r' here.
void StripLineEnd(std::string& line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
}
} // namespace

int IInfoRequest::ReadAll() {
    int count = 0;
    std::string line;
    while (ReadLine(line)) ++count;
    return count;
}

// ---------------------------------------------------------------- local file

bool CLocalInfoRequest::Open() {
    // The same object may be opened again, after a download for one. Clearing drops the
    // end-of-file and failure flags of the earlier reading.
    if (m_file.is_open()) m_file.close();
    m_file.clear();
    m_file.open(m_path, std::ios::in | std::ios::binary);
    bool ok = m_file.is_open();
    Log(5) << "CLIR: Open " << (ok ? "succeeded" : "failed") << ": " << m_path << std::endl;
    return ok;
}

bool CLocalInfoRequest::Good() {
    return !m_file.fail();
}

bool CLocalInfoRequest::ReadLine(std::string& line) {
    if (!m_file.is_open()) return false;
    // A last line without a line end still counts: getline then sets only the end-of-file flag,
    // which Good does not treat as a failure.
    if (!std::getline(m_file, line)) return false;
    StripLineEnd(line);
    return Good();
}

// ---------------------------------------------------------------- HTTP

CSessionInfoRequest::CSessionInfoRequest(std::string url, int timeout, int retries)
    : m_url(std::move(url)), m_timeout(timeout), m_retries(retries) {}

CSessionInfoRequest::~CSessionInfoRequest() = default;

namespace {

// A query key as a server reads it: "%hh" escapes and "+" decoded.
std::string DecodedKey(const std::string& item) {
    // An item without '=' is all key. "%70ass=x" gives "pass", since 0x70 is 'p'; a '%' without
    // two hex digits after it stays as it is.
    const std::string key = item.substr(0, item.find('='));
    std::string out;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const char c = key[i];
        if (c == '%' && i + 2 < key.size() && std::isxdigit(static_cast<unsigned char>(key[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(key[i + 2]))) {
            out += static_cast<char>(std::stoi(key.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += c == '+' ? ' ' : c;
        }
    }
    return out;
}

} // namespace

// Copies the query item by item and drops the empty ones and the "pass" one: "?a=1&pass=x&b=2"
// becomes "?a=1&b=2". The separator goes before each kept item but the first, so a dropped item
// leaves no stray '&'. The kept items are copied as written; decoding serves the comparison alone.
std::string CSessionInfoRequest::LoggableUrl(const std::string& url) {
    std::size_t q = url.find('?');
    if (q == std::string::npos) return url;
    std::string out = url.substr(0, q + 1);
    bool first = true;
    std::size_t start = q + 1;
    while (start <= url.size()) {
        std::size_t end = url.find('&', start);
        if (end == std::string::npos) end = url.size();
        std::string item = url.substr(start, end - start);
        // The password digest and its key stay out of every log, however
        // the key is written.
        if (!item.empty() && DecodedKey(item) != "pass") {
            if (!first) out += '&';
            out += item;
            first = false;
        }
        start = end + 1;
    }
    return out;
}

// Fetches the whole body at once; ReadLine then only walks through memory. The log gets the
// shortened address, while the request itself uses the full one.
bool CSessionInfoRequest::Open() {
    const std::string logged = LoggableUrl(m_url);
    Log(5) << "CSIR: Opening as " << GetFileAgent() << " to " << logged << std::endl;
    Log(6) << "Set CInternetSession connect timeout to " << m_timeout * 1000 << std::endl;
    Log(6) << "Set CInternetSession receive timeout to " << m_timeout * 1000 << std::endl;
    Log(6) << "Set CInternetSession retries to " << m_retries << std::endl;
    qvplatform::HttpOptions options;
    options.timeoutSeconds = m_timeout;
    options.retries = m_retries;
    options.userAgent = GetFileAgent();
    qvplatform::HttpResult result = qvplatform::HttpGet(m_url, options);
    // What an earlier Open left is dropped before the result is looked at, so a failed request
    // cannot serve old lines.
    m_body.clear();
    m_pos = 0;
    m_hasBody = false;
    m_status = 0;
    if (!result.opened) {
        Log(5) << "CSIR: " << result.error << std::endl;
        Log(3) << "OpenURL(" << logged << ") returned 0!" << std::endl;
        m_opened = false;
        return false;
    }
    m_status = result.status;
    m_body = std::move(result.body);
    m_hasBody = true;
    m_opened = true;
    return true;
}

bool CSessionInfoRequest::ReadLine(std::string& line) {
    if (!m_hasBody || m_pos >= m_body.size()) {
        m_opened = false;
        return false;
    }
    std::size_t nl = m_body.find('\n', m_pos);
    // A last line without '\n' runs to the end of the body. For "a\r\nb" the lines are "a" and
    // "b", and the position then stands past the end, so the next call answers false. A closing
    // '\n' adds no empty line.
    if (nl == std::string::npos) nl = m_body.size();
    line.assign(m_body, m_pos, nl - m_pos);
    StripLineEnd(line);
    m_pos = nl + 1;
    m_opened = true;
    return Good();
}

// ---------------------------------------------------------------- web download

CWebInfoRequest::CWebInfoRequest(std::string target, std::string query, int timeout, int retries)
    : CSessionInfoRequest(std::string(), timeout, retries), CLocalInfoRequest(std::move(target)),
      m_query(std::move(query)) {}

// After TakeLock the pointer is null and nothing is released here. Otherwise the lock is undone as
// often as it was taken, as one Unlock gives back only one hold.
CWebInfoRequest::~CWebInfoRequest() {
    if (m_lock)
        while (m_lock->HeldCount() > 0) m_lock->Unlock();
}

int CWebInfoRequest::LockWaitMs() {
    return g_lockWaitMs;
}
void CWebInfoRequest::SetLockWaitMs(int ms) {
    g_lockWaitMs = ms;
}

void CWebInfoRequest::SetServer(const ServerAddress& server) {
    m_url = "http://" + server.Text() + m_query;
}

bool CWebInfoRequest::Open() {
    if (!ReadAnyConfig()) return false;
    const std::string& path = CLocalInfoRequest::m_path;
    // The lock comes before the file is opened, because opening truncates it and would wipe what
    // another holder of the lock is writing.
    m_lock = std::make_unique<qvplatform::NamedMutex>(qvplatform::SlashPath(path));
    if (m_lock->IsValid() && !m_lock->Lock(g_lockWaitMs)) {
        Log(2) << "Timed out waiting for: " << path << std::endl;
        m_lock.reset();
        return false;
    }
    m_target.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!m_target.is_open()) return false;
    ServerHostPool& pool = GetServerHostPool();
    // This is a copy, so the pool can be reordered while the loop uses it. The index still fits
    // the pool because the move is followed at once by the return. The server that answered is
    // then tried first next time.
    const std::vector<ServerAddress> servers = pool.List(kWebServers);
    for (std::size_t i = 0; i < servers.size(); ++i) {
        SetServer(servers[i]);
        if (CSessionInfoRequest::Open()) {
            pool.MoveToFront(kWebServers, static_cast<int>(i), "");
            return true;
        }
    }
    return false;
}

bool CWebInfoRequest::Good() {
    return CSessionInfoRequest::Good() && m_target.good();
}

bool CWebInfoRequest::ReadLine(std::string& line) {
    if (!CSessionInfoRequest::ReadLine(line)) return false;
    // Line ends are made uniform on the way: the '\r' is already gone, and each line gets a '\n',
    // even a last one that had none.
    if (m_target.is_open()) m_target << line << '\n';
    return true;
}

std::unique_ptr<qvplatform::NamedMutex> CWebInfoRequest::TakeLock() {
    return std::move(m_lock);
}

// ---------------------------------------------------------------- cache

CCachingInfoRequest::CCachingInfoRequest(std::string path) : CLocalInfoRequest(std::move(path)) {}

CCachingInfoRequest::~CCachingInfoRequest() {
    // The file is closed before the lock is let go, so the next holder does not find it still open
    // here.
    if (m_file.is_open()) m_file.close();
    if (m_lock)
        while (m_lock->HeldCount() > 0) m_lock->Unlock();
}

// Accepts any content. Fetch asks before the rename, so a refusal leaves the old cached file in
// place.
bool CCachingInfoRequest::Validate(const std::string&) {
    return true;
}

// The old file stays untouched until the rename, so each failure before it keeps the cached copy.
// The temporary file is written to disk before the rename, so that a crash does not leave the
// final name on a half-written file.
bool CCachingInfoRequest::Fetch(const std::string& query) {
    if (m_path.empty()) return false;
    const std::string temp = m_path + ".tmp";
    {
        CWebInfoRequest web(temp, query, 12, 1);
        // ReadAll is reached through the local base, yet its ReadLine calls land in the web
        // request, which writes each line to the temporary file. The count it returns is not
        // needed.
        CLocalInfoRequest& request = web;
        if (!request.Open()) return false;
        request.ReadAll();
        // Taking the lock over keeps it held after `web` is gone, through the validation, the
        // rename and the reading that follows.
        m_lock = web.TakeLock();
    } // the temporary file is closed here
    if (!Validate(temp)) return false;
    // Renaming over the old copy replaces it in one step, so there is never
    // a moment without a cached file.
    SyncFileToDisk(temp);
    std::error_code ec;
    std::filesystem::rename(temp, m_path, ec);
    if (ec) {
        Log(1) << "CCIR: Couldn't replace " << m_path << ": " << ec.message() << std::endl;
        return false;
    }
    Log(5) << "CCIR: Replaced file: " << m_path << std::endl;
    return true;
}

// On success the new file is open and ready for ReadLine. After a failed fetch nothing is opened,
// but a caller can still call Open for the older copy, if there is one.
bool CCachingInfoRequest::Download(const std::string& query) {
    if (!Fetch(query)) return false;
    return Open();
}

} // namespace XQ
