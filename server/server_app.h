#pragma once
// quorvel-server as one object: the database, the web site, the HTTP
// listener and the chat server, made from the program's options. Tests may run it in-process.
#include <QHostAddress>
#include <QTimer>

#include <cstdint>

#include <memory>
#include <string>
#include <vector>

#include "carddata/password_digest.h"
#include "server/chat_realms.h"
#include "server/chat_server.h"
#include "server/server_store.h"
#include "server/web_site.h"

namespace qvserver {

class HttpServer;
class ServerLog;
struct CardCost;

struct ServerOptions {
    std::string home; // home folder: database in <home>/Server, pages in <home>/Pages
    std::string db;   // database file; overrides the home folder's
    // A connection string (PostgreSQL, or "sqlite:FILE"); overrides both.
    std::string database;
    std::string bind = "127.0.0.1";
    int port = 8470;       // 0 picks a free port
    std::string portFile;  // written with the port once listening
    std::string costsFile; // cost lines to load at start (replacing the table)
    std::string seedLogin = "guest";
    std::string seedPassword; // from the environment, never the command line
    bool quiet = false;
    // The log file, rotated by size; empty: standard output and error as
    // they are.
    std::string logFile;
    std::int64_t logMaxBytes = 8 << 20;
    int logKeep = 3;
    KZ::SPasswordDigestParams digest;
    // The cost of the password hashes it makes; tests that start many
    // servers make cheaper ones.
    int hashIterations = ServerStore::kHashIterations;
    SiteConfig site; // site.chatPort is the chat server's port (0 picks a free one)
    bool chatEnabled = true;
    // The message of the day defaults to <home>/Server/motd.txt when it
    // exists, else to the built-in text.
    ChatOptions chat = [] {
        ChatOptions c;
        c.motdText = kDefaultMotd;
        return c;
    }();
};

class ServerApp {
public:
    explicit ServerApp(ServerOptions options);
    ~ServerApp();

    // Reads the costs file when there is one, opens the database or makes
    // it whole (with the costs and the seed account), replaces its costs
    // with the file's, and starts listening.
    bool Start(std::string* error);
    int Port() const;
    int ChatPort() const;
    ChatServer* Chat() { return m_chat.get(); }
    ChatRealms* Realms() { return m_realms.get(); }
    ServerStore& Store() { return *m_store; }
    const ServerOptions& Options() const { return m_options; }

private:
    bool ReadCosts(const std::string& path, std::vector<CardCost>& costs, std::string* error);
    bool MakeStore(const std::string& db, const std::vector<CardCost>* costs, std::string* error);
    // Removes the temporary stores and files that a killed run left.
    void RemoveLeftovers(const std::string& folder) const;
    bool StartChat(const QHostAddress& address, std::string* error);

    ServerOptions m_options;
    std::unique_ptr<ServerLog> m_log;
    std::unique_ptr<QTimer> m_logTimer;
    // Checks a shared database's connection now and then.
    std::unique_ptr<QTimer> m_storeTimer;
    bool m_storeLost = false;
    std::unique_ptr<ServerStore> m_store;
    std::unique_ptr<WebSite> m_site;
    std::unique_ptr<HttpServer> m_http;
    // The realms outlive the chat server, whose handlers call them.
    std::unique_ptr<ChatRealms> m_realms;
    std::unique_ptr<ChatServer> m_chat;
};

} // namespace qvserver
