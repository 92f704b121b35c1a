#pragma once
// quorvel-server as one object: the database, the web site and the HTTP
// listener, made from the program's options. Tests may run it in-process.
#include <memory>
#include <string>

#include "carddata/password_digest.h"
#include "server/web_site.h"

namespace qvserver {

class HttpServer;
class ServerStore;

struct ServerOptions {
    std::string home; // home folder: database in <home>/Server, pages in <home>/Pages
    std::string db;   // database file; overrides the home folder's
    std::string bind = "127.0.0.1";
    int port = 8470;       // 0 picks a free port
    std::string portFile;  // written with the port once listening
    std::string costsFile; // cost lines to load at start (replacing the table)
    std::string seedLogin = "guest";
    std::string seedPassword; // from the environment, never the command line
    bool quiet = false;
    KZ::SPasswordDigestParams digest;
    SiteConfig site;
};

class ServerApp {
public:
    explicit ServerApp(ServerOptions options);
    ~ServerApp();

    // Opens or makes the database (a new one gets the seed account), loads
    // the costs file when there is one, and starts listening.
    bool Start(std::string* error);
    int Port() const;
    ServerStore& Store() { return *m_store; }
    const ServerOptions& Options() const { return m_options; }

private:
    bool LoadCosts(const std::string& path, std::string* error);

    ServerOptions m_options;
    std::unique_ptr<ServerStore> m_store;
    std::unique_ptr<WebSite> m_site;
    std::unique_ptr<HttpServer> m_http;
};

} // namespace qvserver
