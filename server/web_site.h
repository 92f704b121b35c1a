#pragma once
// What the web side of quorvel-server answers: the configuration answer
// that names the web and lobby servers, the collection and cost files, and
// the pages behind the page keys.
#include <string>
#include <vector>

#include "server/digest_throttle.h"
#include "server/http_server.h"
#include "server/signup_throttle.h"

namespace qvserver {

class ServerStore;

struct SiteConfig {
    std::string product = "Quorvel";
    // Lines of the configuration answer. An empty www list names the address
    // that the request reached; an empty lobby list names that host with
    // `chatPort`.
    std::vector<std::string> www;
    std::vector<std::string> lobby;
    std::vector<std::string> lobbyFirewall; // for "servers.fw"; empty: as lobby
    int chatPort = 6667;
    bool lobbyDown = false;
    std::string obsolete; // "address" or "address|version"; empty: none
    std::string pagesDir; // "<key>.html" files served for page keys
};

class WebSite {
public:
    // The sign-up page, and where the "CreateAccount" page key leads.
    static constexpr const char* kSignupPath = "/signup";

    WebSite(SiteConfig config, ServerStore& store, DigestThrottle::Clock clock = {});
    ~WebSite();
    WebSite(const WebSite&) = delete;
    WebSite& operator=(const WebSite&) = delete;
    HttpResponse Handle(const HttpRequest& request) const;

    // The request target without the value of "pass=" and without the key,
    // cut to kMaxLoggedTarget bytes, for the server's log.
    static std::string LoggableTarget(const HttpRequest& request);
    static constexpr std::size_t kMaxLoggedTarget = 256;
    const DigestThrottle& Throttle() const { return m_throttle; }

    // What the sign-up page takes, which is what the client's log-on view
    // lets a person type: 1 to 16 letters, digits, '-' or '_' for a login,
    // 1 to 14 of them for a password. Within the store's rules.
    static bool IsSignupLogin(const std::string& login);
    static bool IsSignupPassword(const std::string& password);

private:
    HttpResponse ConfigAnswer(const HttpRequest& request, bool firewall) const;
    HttpResponse CardFile(const HttpRequest& request, bool costs) const;
    HttpResponse Page(const HttpRequest& request) const;
    HttpResponse FrontPage(const HttpRequest& request) const;
    // The form (GET), or an account made from it (POST).
    HttpResponse Signup(const HttpRequest& request) const;
    // The lobby server line the configuration answer gives first.
    std::string LobbyAddress(const HttpRequest& request) const;
    // The refusal line when the player and digest of the request do not
    // match, or the address is locked out; `delayMs` the refusal's delay.
    std::string Refusal(const HttpRequest& request, std::string* canonical, int* delayMs) const;

    SiteConfig m_config;
    ServerStore& m_store;
    mutable DigestThrottle m_throttle;
    mutable SignupThrottle m_signups;
};

} // namespace qvserver
