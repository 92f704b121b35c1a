#pragma once
// Where the servers are: the configuration sites, web servers and lobby
// servers by host kind, the built-in defaults behind each kind, the port
// that last worked per kind, and the reading of the configuration sites
// that fills the pool.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace XQ {

// One server: a host name, or a host name, ':' and a port.
class ServerAddress {
public:
    ServerAddress() = default;
    // Without ':' the text is the host, and a non-zero default port is
    // appended to the text; with ':' host and port come from the text.
    ServerAddress(const std::string& text, int defaultPort);

    const std::string& Text() const { return m_text; }
    const std::string& Host() const { return m_host; }
    int Port() const { return m_port; }

    // Record form used by other records: host, a blank, the port.
    std::string RecordText() const;
    static ServerAddress FromRecordText(const std::string& record);

    bool operator==(const ServerAddress&) const = default;

private:
    std::string m_text;
    std::string m_host;
    int m_port = 0;
};

// Host kinds; a defaults kind is the kind plus kDefaultsBit.
enum EHostKind : int {
    kConfigSites = 1,
    kWebServers = 2,
    kLobbyServers = 4,
    kDefaultsBit = 0x1000,
    kDefaultConfigSites = 4097,
    kDefaultWebServers = 4098,
    kDefaultLobbyServers = 4100,
};

// What a configuration answer can ask of the user.
class IConfigParser {
public:
    virtual ~IConfigParser() = default;
    virtual void LobbyDown() = 0;
    virtual void Obsolete(const std::string& value) = 0;
    virtual void OtherKey(const std::string& key) = 0;
};

// The boxes of the maintenance and new-version notices.
class CInfoConfigParser : public IConfigParser {
public:
    void LobbyDown() override;
    void Obsolete(const std::string& value) override;
    void OtherKey(const std::string& key) override;
};

class ServerHostPool {
public:
    ServerHostPool();

    // Start-up: the built-in defaults, the server generation, the flags.
    bool Init();

    bool Add(int kind, const std::string& text);
    void Clear(int kind);
    void ResetToDefaults(int kind);
    int Count(int kind) const;
    const std::vector<ServerAddress>& List(int kind) const;
    // The entry at `index`, else the first default of the kind.
    ServerAddress Get(int kind, int index) const;

    int AddHost(int kind, int port);
    int AddLobbyPorts();

    int SavedPort(int kind, const std::string& valueName) const;
    void SavePort(int kind, const std::string& valueName, int port) const;
    void PreferSavedPort(int kind, const std::string& valueName);
    bool MoveToFront(int kind, int index, const std::string& valueName);

    // Reads the configuration sites once: true when one answered well.
    bool ReadAnyConfig();
    // One site with a time-out and retries; the result code 0 (good),
    // 1 (no good answer), 2 (unknown key), 3 (obsolete), 4 (lobby down).
    int ReadConfigSite(const ServerAddress& site, int timeout, int retries);
    // The answer's lines ("key:value") until one ends the reading; the
    // result code as above.
    int HandleConfigAnswer(const std::function<bool(std::string&)>& readLine);
    int HandleConfigLine(const std::string& key, const std::string& value);

    const std::string& GetLoginName() const { return m_login; }
    void SetLoginName(const std::string& login) { m_login = login; }
    int GetServerGeneration() const { return m_generation; }
    int GetFlags() const { return m_flags; }
    bool IsConfigured() const { return m_configured; }
    // Forgets a configuration read, so the next ReadAnyConfig reads again.
    void SetConfigured(bool configured) { m_configured = configured; }

    // The parser that the answers' notices go to (not owned; null: the
    // process-wide CInfoConfigParser).
    void SetConfigParser(IConfigParser* parser) { m_parser = parser; }
    IConfigParser& GetConfigParser();

    // The value name of a kind's saved port ("" for kinds without one).
    static std::string PortValueName(int kind);
    static bool IsKnownKind(int kind);

    static constexpr const char* kDefaultLogin = "guest";
    static constexpr const char* kDefaultHost = "localhost";

private:
    std::map<int, std::vector<ServerAddress>> m_lists;
    std::string m_login = kDefaultLogin;
    int m_generation = 0;
    int m_flags = 0;
    bool m_configured = false;
    IConfigParser* m_parser = nullptr;
};

// The process-wide pool.
ServerHostPool& GetServerHostPool();

// The pool's operations under the names the requests use.
bool ReadAnyConfig();
bool MoveToFront(int kind, int index, const std::string& valueName);

// Percent-encodes every byte but letters, digits and "-._~", for values
// put into request addresses.
std::string PercentEncode(const std::string& value);

} // namespace XQ

// Start-up step: the pool's defaults; always true.
bool InitServerHostPool();
