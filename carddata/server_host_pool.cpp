/*
 * Keeps server addresses in lists by host kind and fills the working lists from a configuration
 * site over HTTP. Init loads the defaults lists; ReadAnyConfig walks the default sites, and each
 * answer's lines pass through HandleConfigAnswer to HandleConfigLine, which adds an address or
 * raises a notice through the config parser. When no site gives a good answer, the defaults are
 * copied over the web and lobby lists. A port kept in the settings decides which entries
 * PreferSavedPort puts first, and MoveToFront writes it. Init has to run first, since without it
 * there is no site to read.
 */
#include "carddata/server_host_pool.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "carddata/info_request.h"
#include "carddata/web_pages.h"
#include "foundation/folders.h"
#include "foundation/logstream.h"
#include "foundation/settings.h"
#include "foundation/version_info.h"
#include "platform/message_box.h"

namespace XQ {
namespace {

// A port read from text: decimal digits only, 1..65535; else 0.
int ParsePort(const std::string& text) {
    // The five-character limit keeps the sum far inside int; "65536" gets through it and is turned
    // away by the range check at the end.
    if (text.empty() || text.size() > 5) return 0;
    int port = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        port = port * 10 + (c - '0');
    }
    return port <= 65535 ? port : 0;
}

bool ValidPort(int port) {
    return port > 0 && port <= 65535;
}

// Extra configuration sites from the environment or the settings, ';'-separated.
std::vector<std::string> ConfiguredSites() {
    std::string text;
    if (const char* env = std::getenv("QV_CONFIG_SITES")) text = env;
    if (text.empty()) text = SRegistry(nullptr, "Config").QueryString("ConfigSites", "");
    std::vector<std::string> sites;
    std::size_t start = 0;
    // With `<=`, an empty text or a trailing ';' makes one more pass over an empty piece, which is
    // dropped below; `end + 1` then exceeds the size and ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        std::string site = text.substr(start, end - start);
        site.erase(0, site.find_first_not_of(' '));
        site.erase(site.find_last_not_of(' ') + 1);
        if (!site.empty() && site.find_first_of("/?#@\\ \t\r\n") == std::string::npos)
            sites.push_back(site);
        start = end + 1;
    }
    return sites;
}

} // namespace

ServerAddress::ServerAddress(const std::string& text, int defaultPort) {
    // Text "a:80" gives host "a" and port 80; "a" with default port 80 ends with the same three
    // values. A port that does not parse is 0, while the text stays as given.
    std::size_t colon = text.find(':');
    if (colon == std::string::npos) {
        m_host = text;
        m_text = text;
        if (defaultPort != 0) {
            m_text += ":" + std::to_string(defaultPort);
            m_port = defaultPort;
        }
    } else {
        m_text = text;
        m_host = text.substr(0, colon);
        m_port = ParsePort(text.substr(colon + 1));
    }
}

std::string ServerAddress::RecordText() const {
    return m_text + " " + std::to_string(m_port);
}

// The stored port matters just for a text without ':': "a 6667" becomes "a:6667", while "a:80 80"
// takes its port from the text.
ServerAddress ServerAddress::FromRecordText(const std::string& record) {
    std::size_t blank = record.find(' ');
    std::string text = record.substr(0, blank);
    int port = blank == std::string::npos ? 0 : std::atoi(record.c_str() + blank + 1);
    return ServerAddress(text, ValidPort(port) ? port : 0);
}

std::string PercentEncode(const std::string& value) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : value) {
        // Through unsigned char, bytes from 128 up give table indexes 0 to 15 instead of negative
        // ones where char is signed; a blank (0x20) becomes "%20".
        unsigned char c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

// ---------------------------------------------------------------- notices

void CInfoConfigParser::LobbyDown() {
    qvplatform::MessageBox("The lobby server is down for maintenance.", GetProductName(), MB_OK);
}

void CInfoConfigParser::Obsolete(const std::string& value) {
    std::string address = value;
    int version = 0;
    std::size_t bar = value.find('|');
    // Exactly one '|' splits address and version. With two or more, the part before the first is
    // the address and the version stays 0, which words the notice as "A new version".
    if (bar != std::string::npos && value.find('|', bar + 1) == std::string::npos) {
        address = value.substr(0, bar);
        version = std::atoi(value.c_str() + bar + 1);
    } else if (bar != std::string::npos) {
        address = value.substr(0, bar);
    }
    std::string text = version != 0 ? "Version " + VersionNumberText(version) : "A new version";
    text += " of " + GetProductName() + " is now available." +
            " You must upgrade to play. Download now?";
    if (qvplatform::MessageBox(text, GetProductName(), MB_YESNO) != IDYES) return;
    OpenUrl(address, false, 0);
    qvplatform::MessageBox("Note: You must exit this copy of Quorvel before you install the new "
                           "version. See you soon!",
                           GetProductName(), MB_OK);
}

void CInfoConfigParser::OtherKey(const std::string&) {}

// ---------------------------------------------------------------- pool

ServerHostPool::ServerHostPool() = default;

std::string ServerHostPool::PortValueName(int kind) {
    static const char* const names[] = {"", "FWPort_c", "FWPort_w", "", "FWPort"};
    return kind >= 0 && kind <= 4 ? names[kind] : "";
}

bool ServerHostPool::IsKnownKind(int kind) {
    switch (kind) {
    case kConfigSites:
    case kWebServers:
    case kLobbyServers:
    case kDefaultConfigSites:
    case kDefaultWebServers:
    case kDefaultLobbyServers:
        return true;
    default:
        return false;
    }
}

bool ServerHostPool::Init() {
    m_lists.clear();
    std::vector<std::string> sites = ConfiguredSites();
    if (sites.empty()) sites.push_back(kDefaultHost);
    for (const std::string& site : sites) Add(kDefaultConfigSites, site);
    // The server that answers the configuration serves the web pages too,
    // and holds the lobby on its host: before a configuration is read (the
    // splash's CREATE ACCOUNT) and when none can be, the first site stands
    // for both.
    Add(kDefaultWebServers, sites.front());
    // Host() drops a port the site may carry: "h:8080" stays whole as the web server, but the
    // lobby default is "h", to which AddLobbyPorts later adds the lobby ports.
    Add(kDefaultLobbyServers, ServerAddress(sites.front(), 0).Host());

    m_generation = SRegistry().Query("DevServer" + GetProductRoot(), 0);
    // Anything below 11 is raised to 11, so after Init the generation is non-zero and
    // ReadConfigSite sends its "dev=" item.
    if (m_generation < 11) m_generation = 11;
    m_flags = 0;
    if (SRegistry(nullptr, "Debug").Query("SimulateFirewall", 0) != 0) m_flags |= 1;
    m_configured = false;
    return true;
}

bool ServerHostPool::Add(int kind, const std::string& text) {
    if (!IsKnownKind(kind)) return false;
    m_lists[kind].emplace_back(text, 0);
    return true;
}

void ServerHostPool::Clear(int kind) {
    m_lists[kind].clear();
}

void ServerHostPool::ResetToDefaults(int kind) {
    m_lists[kind] = List(kind | kDefaultsBit);
}

int ServerHostPool::Count(int kind) const {
    return static_cast<int>(List(kind).size());
}

const std::vector<ServerAddress>& ServerHostPool::List(int kind) const {
    static const std::vector<ServerAddress> empty;
    auto it = m_lists.find(kind);
    return it == m_lists.end() ? empty : it->second;
}

ServerAddress ServerHostPool::Get(int kind, int index) const {
    const auto& list = List(kind);
    if (index >= 0 && index < static_cast<int>(list.size())) return list[index];
    const auto& defaults = List(kind | kDefaultsBit);
    return defaults.empty() ? ServerAddress() : defaults.front();
}

// Hosts are gathered before anything is appended, since growing the vector would break the loop
// over it. For "a", "a:3000" and "b" with port 3000, just "b:3000" is added.
int ServerHostPool::AddHost(int kind, int port) {
    std::set<std::string> hosts, withPort;
    for (const ServerAddress& a : List(kind)) {
        hosts.insert(a.Host());
        if (a.Port() == port) withPort.insert(a.Host());
    }
    int added = 0;
    for (const std::string& host : hosts) { // ascending byte order
        if (withPort.count(host)) continue;
        ServerAddress address(host, port);
        m_lists[kind].push_back(address);
        Log(4) << "XQ::ESHP(): Added " << address.Text() << "." << std::endl;
        ++added;
    }
    return added;
}

int ServerHostPool::AddLobbyPorts() {
    int added = 0;
    for (int port : {6667, 5190, 3000, 4000}) added += AddHost(kLobbyServers, port);
    return added;
}

int ServerHostPool::SavedPort(int kind, const std::string& valueName) const {
    std::string name = valueName.empty() ? PortValueName(kind) : valueName;
    if (name.empty()) return 0;
    int port = SRegistry().Query(name, 0);
    return ValidPort(port) ? port : 0;
}

void ServerHostPool::SavePort(int kind, const std::string& valueName, int port) const {
    std::string name = valueName.empty() ? PortValueName(kind) : valueName;
    if (name.empty() || port < 0) return;
    SRegistry().WriteDword(name, static_cast<std::uint32_t>(port));
}

void ServerHostPool::PreferSavedPort(int kind, const std::string& valueName) {
    int port = SavedPort(kind, valueName);
    if (port == 0) return;
    // Adding first gives each host an entry with the port for the partition to find; being stable,
    // the partition keeps the order within both groups.
    AddHost(kind, port);
    auto& list = m_lists[kind];
    std::stable_partition(list.begin(), list.end(),
                          [port](const ServerAddress& a) { return a.Port() == port; });
}

bool ServerHostPool::MoveToFront(int kind, int index, const std::string& valueName) {
    if (index == 0) return true;
    auto& list = m_lists[kind];
    if (index < 0 || index >= static_cast<int>(list.size())) return false;
    // A swap, not a rotation: moving index 2 of a, b, c gives c, b, a. The saved port is that of
    // the new front entry.
    std::swap(list[0], list[index]);
    SavePort(kind, valueName, list[0].Port());
    return true;
}

IConfigParser& ServerHostPool::GetConfigParser() {
    static CInfoConfigParser parser;
    return m_parser ? *m_parser : parser;
}

// Answers 0 to go on reading and another code to stop. Keys match exactly, and "down" has to be
// tested before Add, or it would be listed as a lobby host.
int ServerHostPool::HandleConfigLine(const std::string& key, const std::string& value) {
    Log(6) << "Read config line: " << key << ", " << value << std::endl;
    if (key == "www") {
        Add(kWebServers, value);
        return 0;
    }
    if (key == "lobby") {
        if (value == "down") {
            GetConfigParser().LobbyDown();
            return 4;
        }
        Add(kLobbyServers, value);
        return 0;
    }
    if (key == "obsolete") {
        GetConfigParser().Obsolete(value);
        return 3;
    }
    GetConfigParser().OtherKey(key);
    return 2;
}

int ServerHostPool::ReadConfigSite(const ServerAddress& site, int timeout, int retries) {
    std::string url =
        "http://" + site.Text() + "/config/" + ((m_flags & 1) ? "servers.fw" : "servers") + "?";
    if (m_generation != 0) url += "dev=" + std::to_string(m_generation) + "&";
    if (!m_login.empty()) url += "login=" + PercentEncode(m_login) + "&";
    url += "randSeed=" + std::to_string(std::rand());

    Log(6) << "Reading config file" << std::endl;
    CSessionInfoRequest request(url, timeout, retries);
    if (!request.Open()) return 1;
    return HandleConfigAnswer([&request](std::string& line) { return request.ReadLine(line); });
}

int ServerHostPool::HandleConfigAnswer(const std::function<bool(std::string&)>& readLine) {
    // Both lists start empty for each answer, so the partial lines of a failed site do not mix
    // with those of the next.
    Clear(kLobbyServers);
    Clear(kWebServers);
    int code = 0;
    std::string line;
    while (readLine(line)) {
        if (line.empty()) continue;
        // Just the first ':' splits, so "www:h:8080" has the value "h:8080"; a line without ':' is
        // all key.
        std::size_t colon = line.find(':');
        std::string key = line.substr(0, colon);
        std::string value = colon == std::string::npos ? std::string() : line.substr(colon + 1);
        code = HandleConfigLine(key, value);
        if (code != 0) break;
    }
    Log(5) << "Got " << Count(kLobbyServers) << " lobby lines"
           << " and " << Count(kWebServers) << " www lines" << std::endl;
    // Filled lists outweigh the code: an answer whose reading stopped on a later line still gives
    // 0 once both kinds have an entry.
    if (Count(kLobbyServers) > 0 && Count(kWebServers) > 0) return 0;
    Log(3) << "  -- Bad or no config file." << std::endl;
    // An answer that names no web or no lobby server is a failed site, so
    // the next site (or the defaults) is tried.
    return code == 0 ? 1 : code;
}

bool ServerHostPool::ReadAnyConfig() {
    if (m_configured) return true;
    // Each round tries the sites in order with twice the time-out of the round before, and a box
    // stands between rounds, four at most. Status 1 alone leads on to another site or round; codes
    // 2 to 4 end the search.
    static const int timeouts[] = {6, 12, 24, 48, 96};
    int status = 1;
    bool first = true;
    for (int timeout : timeouts) {
        if (status != 1) break;
        if (!first) {
            int answer = qvplatform::MessageBox(
                "Having trouble connecting to any server. Press [Retry] to try again, or "
                "[Ignore] to use default servers.",
                GetProductName(), MB_ABORTRETRYIGNORE);
            // Abort leaves at once, without the defaults or the lobby ports and with the pool
            // still unconfigured, so a later call reads again.
            if (answer == IDABORT) return false;
            if (answer == IDIGNORE) break;
        }
        first = false;
        // A copy: reading a site changes no defaults list, but stay safe.
        std::vector<ServerAddress> sites = List(kDefaultConfigSites);
        for (const ServerAddress& site : sites) {
            if (status != 1) break;
            status = ReadConfigSite(site, timeout, 1);
        }
    }
    // After codes 2 to 4 the lists stay as that answer left them; the defaults come in for status
    // 1 alone.
    if (status == 1) {
        Log(2) << "Couldn't read any config site, using default server addresses." << std::endl;
        ResetToDefaults(kWebServers);
        ResetToDefaults(kLobbyServers);
    }
    // Default lobby servers count as configured too, so after a fallback this call returns false,
    // but the next returns true without reading.
    m_configured = Count(kLobbyServers) > 0;
    AddLobbyPorts();
    return status == 0;
}

ServerHostPool& GetServerHostPool() {
    static ServerHostPool pool;
    return pool;
}

bool ReadAnyConfig() {
    return GetServerHostPool().ReadAnyConfig();
}

bool MoveToFront(int kind, int index, const std::string& valueName) {
    return GetServerHostPool().MoveToFront(kind, index, valueName);
}

} // namespace XQ

bool InitServerHostPool() {
    return XQ::GetServerHostPool().Init();
}
