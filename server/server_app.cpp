#include "server/server_app.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/durable_file.h"
#include "server/http_server.h"
#include "server/server_log.h"
#include "server/server_store.h"

namespace qvserver {

namespace {
constexpr int kStoreCheckMs = 5000;
} // namespace

ServerApp::ServerApp(ServerOptions options) : m_options(std::move(options)) {}

ServerApp::~ServerApp() = default;

int ServerApp::Port() const {
    return m_http ? m_http->Port() : 0;
}

int ServerApp::ChatPort() const {
    return m_chat ? m_chat->Port() : 0;
}

bool ServerApp::ReadCosts(const std::string& path, std::vector<CardCost>& costs,
                          std::string* error) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = "cannot read costs file " + path;
        return false;
    }
    QByteArray bytes = file.readAll();
    std::string why;
    if (!ParseCostLines(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                        costs, &why)) {
        if (error) *error = "bad costs file " + path + ": " + why;
        return false;
    }
    return true;
}

bool ServerApp::MakeStore(const std::string& db, const std::vector<CardCost>* costs,
                          std::string* error) {
    // Made whole under a temporary name and renamed into place, so that a
    // failure leaves no store behind and the next start makes it again.
    const std::string temp = db + ".new-" + std::to_string(QCoreApplication::applicationPid());
    auto removeTemp = [&] {
        QFile::remove(QString::fromStdString(temp));
        QFile::remove(QString::fromStdString(temp + "-journal"));
    };
    removeTemp();
    // Made with mode 0600 before SQLite opens it (its journals take the
    // file's mode).
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) ::close(fd);
    std::string why;
    bool ok = false;
    {
        ServerStore store(QString::fromStdString(temp), m_options.digest);
        store.SetHashIterations(m_options.hashIterations);
        if (!store.Open(&why)) {
            if (error) *error = "cannot make database " + db + ": " + why;
        } else if (costs && !store.ReplaceCosts(*costs)) {
            if (error) *error = "cannot store the costs";
        } else if (!m_options.seedLogin.empty() &&
                   !store.AddAccount(m_options.seedLogin, m_options.seedPassword, &why)) {
            if (error) *error = "cannot make the seed account: " + why;
        } else {
            ok = true;
        }
    }
    // On the disk before the rename, so that a crash leaves a whole store
    // or none.
    if (ok && (!SyncFileToDisk(temp) || std::rename(temp.c_str(), db.c_str()) != 0)) {
        if (error) *error = "cannot make database " + db + ": " + std::strerror(errno);
        ok = false;
    }
    if (ok) SyncFolderOf(db);
    if (!ok) removeTemp();
    return ok;
}

void ServerApp::RemoveLeftovers(const std::string& folder) const {
    for (const std::string& path : RemoveLeftoverTemporaries(folder))
        if (!m_options.quiet)
            std::fprintf(stderr, "quorvel-server: removed %s, left by a run that ended\n",
                         path.c_str());
}

bool ServerApp::StartChat(const QHostAddress& address, std::string* error) {
    ChatOptions chat = m_options.chat;
    if (chat.motdFile.empty() && !m_options.home.empty() &&
        QFileInfo::exists(QString::fromStdString(m_options.home + "/Server/motd.txt")))
        chat.motdFile = m_options.home + "/Server/motd.txt";
    if (chat.maintenanceText.empty() && m_options.site.lobbyDown)
        chat.maintenanceText = "The lobby is down for maintenance. Please try again later.";
    m_chat = std::make_unique<ChatServer>(*m_store, chat);
    m_realms = std::make_unique<ChatRealms>(*m_chat, *m_store);
    std::string why;
    if (!m_realms->Install(&why)) {
        if (error) *error = "cannot set up the realms: " + why;
        return false;
    }
    if (!m_options.quiet)
        m_chat->SetLogger([](const std::string& text) {
            std::fprintf(stderr, "quorvel-server: %s\n", text.c_str());
        });
    const int port = m_options.site.chatPort;
    if (port < 0 || port > 65535 || !m_chat->Listen(address, static_cast<quint16>(port))) {
        if (error)
            *error = "cannot listen for chat on " + m_options.bind + ":" + std::to_string(port) +
                     ": " + m_chat->ErrorString().toStdString();
        return false;
    }
    // The configuration answer names the port actually taken.
    m_options.site.chatPort = m_chat->Port();
    return true;
}

bool ServerApp::Start(std::string* error) {
    if (!m_options.logFile.empty()) {
        m_log = std::make_unique<ServerLog>(m_options.logFile, m_options.logMaxBytes,
                                            m_options.logKeep);
        if (!m_log->Open(error)) return false;
        // Lines of the chat side are checked for the size now and then.
        m_logTimer = std::make_unique<QTimer>();
        QObject::connect(m_logTimer.get(), &QTimer::timeout, [log = m_log.get()] { log->Check(); });
        m_logTimer->start(1000);
    }
    if (!m_options.db.empty() && !m_options.database.empty()) {
        if (error) *error = "give --db or --database, not both";
        return false;
    }
    std::optional<StoreLocation> location;
    if (!m_options.database.empty()) {
        std::string why;
        location = StoreLocation::Parse(m_options.database, &why);
        if (!location) {
            // The text itself is not repeated: it may hold a password.
            if (error) *error = "cannot read --database: " + why;
            return false;
        }
    }
    std::string home = m_options.home;
    const bool shared = location && location->engine == StoreEngine::kPostgres;
    std::string db = location ? location->path : m_options.db;
    if (!shared && db.empty()) {
        if (home.empty()) {
            if (error) *error = "no database: give --home, --db or --database";
            return false;
        }
        QDir().mkpath(QString::fromStdString(home + "/Server"));
        // The store holds password hashes and digests: its folder and file
        // are the server's user's alone.
        ::chmod((home + "/Server").c_str(), 0700);
        db = home + "/Server/quorvel-server.sqlite";
    }
    if (m_options.site.pagesDir.empty() && !home.empty()) m_options.site.pagesDir = home + "/Pages";
    if (m_options.port < 0 || m_options.port > 65535) {
        if (error) *error = "port " + std::to_string(m_options.port) + " is not in 0..65535";
        return false;
    }

    // The costs file (--costs, else the home folder's when there is one) is
    // read on every start, and before the store is touched, so that a bad
    // one changes nothing.
    std::string costsPath = m_options.costsFile;
    if (costsPath.empty() && !home.empty() &&
        QFileInfo::exists(QString::fromStdString(home + "/Server/costs.txt")))
        costsPath = home + "/Server/costs.txt";
    std::vector<CardCost> costs;
    if (!costsPath.empty() && !ReadCosts(costsPath, costs, error)) return false;

    bool fresh = false;
    if (shared) {
        // The database server keeps it whole; its tables are made in one
        // transaction by whichever server opens it first.
        m_store = std::make_unique<ServerStore>(*location, m_options.digest);
    } else {
        RemoveLeftovers(QFileInfo(QString::fromStdString(db)).absolutePath().toStdString());
        const QFileInfo dbFile(QString::fromStdString(db));
        fresh = !dbFile.exists() || (dbFile.isFile() && dbFile.size() == 0);
        if (fresh && !MakeStore(db, costsPath.empty() ? nullptr : &costs, error)) return false;
        ::chmod(db.c_str(), 0600); // also a store made by an older server
        m_store = std::make_unique<ServerStore>(QString::fromStdString(db), m_options.digest);
    }
    m_store->SetHashIterations(m_options.hashIterations);
    const std::string where = m_store->Location().Describe();
    if (!m_options.quiet) std::fprintf(stderr, "quorvel-server: store %s\n", where.c_str());
    std::string why;
    if (!m_store->Open(&why)) {
        // A driver's message could repeat what it was given.
        if (error) *error = "cannot open database " + where + ": " + MaskConnectionText(why);
        return false;
    }
    if (shared) {
        // A database server that restarted drops the connection: it is
        // made again, and the loss and the return are logged once each.
        m_storeTimer = std::make_unique<QTimer>();
        QObject::connect(m_storeTimer.get(), &QTimer::timeout, [this] {
            bool reconnected = false;
            std::string why;
            const bool ok = m_store->KeepConnected(&reconnected, &why);
            if (!ok && !m_storeLost)
                std::fprintf(stderr, "quorvel-server: lost the store: %s\n",
                             MaskConnectionText(why).c_str());
            else if (reconnected)
                std::fprintf(stderr, "quorvel-server: connected to the store again\n");
            m_storeLost = !ok;
        });
        m_storeTimer->start(kStoreCheckMs);
    }
    if (!fresh && !costsPath.empty() && !m_store->ReplaceCosts(costs)) {
        if (error) *error = "cannot store the costs";
        return false;
    }
    if (!m_options.seedLogin.empty()) {
        // A store without accounts (one left half-made by an older server,
        // or a new shared one) gets the seed account too; a server beside
        // this one may make it first.
        if (m_store->AccountCount() == 0 &&
            !m_store->AddAccount(m_options.seedLogin, m_options.seedPassword, &why) &&
            !m_store->HasAccount(m_options.seedLogin)) {
            if (error) *error = "cannot make the seed account: " + why;
            return false;
        }
        // The seed account for local play owns every card with a cost.
        if (m_store->HasAccount(m_options.seedLogin))
            m_store->GrantAllCards(m_options.seedLogin, 4);
    }

    QHostAddress address;
    if (!address.setAddress(QString::fromStdString(m_options.bind))) {
        if (error) *error = "not an address: " + m_options.bind;
        return false;
    }
    if (m_options.chatEnabled && !StartChat(address, error)) return false;

    m_site = std::make_unique<WebSite>(m_options.site, *m_store);
    m_http = std::make_unique<HttpServer>(
        [site = m_site.get()](const HttpRequest& r) { return site->Handle(r); });
    if (!m_options.quiet)
        m_http->SetLogger([log = m_log.get()](const HttpRequest& r, int status) {
            std::fprintf(stderr, "quorvel-server: %.16s %s -> %d\n", r.method.c_str(),
                         WebSite::LoggableTarget(r).c_str(), status);
            if (log) log->Check();
        });
    if (!m_http->Listen(address, static_cast<quint16>(m_options.port))) {
        if (error)
            *error = "cannot listen on " + m_options.bind + ":" + std::to_string(m_options.port) +
                     ": " + m_http->ErrorString().toStdString();
        return false;
    }
    if (!m_options.portFile.empty()) {
        QSaveFile file(QString::fromStdString(m_options.portFile));
        // The HTTP port, then the chat port.
        QByteArray text = QByteArray::number(m_http->Port()) + "\n";
        if (m_chat) text += QByteArray::number(m_chat->Port()) + "\n";
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
            if (error) *error = "cannot write " + m_options.portFile;
            return false;
        }
    }
    return true;
}

} // namespace qvserver
