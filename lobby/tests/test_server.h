#pragma once
// The chat server's store and options for the lobby's tests.
#include <QString>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "server/chat_server.h"
#include "server/server_store.h"
#include "testsupport/test_dirs.h"

namespace qvtest {

// The server paces each account's password checks (a quarter of a second
// apart with no failures, longer after each); these tests log the same
// accounts on again and again and check the lobby, not the pace, which the
// server's own tests check.
inline qvserver::ChatOptions LobbyTestServerOptions() {
    qvserver::ChatOptions options;
    options.limits.logonThrottle.baseDelayMs = 10;
    options.limits.logonThrottle.maxDelayMs = 40;
    return options;
}

// An open store of its own, in a fresh folder named after `folder`, with an
// account for each login, its password the login and "-pw1". An account's
// hash is slow by design: the first store of a list of logins is kept, and
// later ones start as copies of its file.
inline std::unique_ptr<qvserver::ServerStore> StoreWithAccounts(
    const std::string& folder, const std::vector<std::string>& logins, std::string* error) {
    namespace fs = std::filesystem;
    static std::map<std::vector<std::string>, fs::path> made;
    auto it = made.find(logins);
    if (it == made.end()) {
        const fs::path file = FreshDir("accounts") / "db.sqlite";
        {
            qvserver::ServerStore first(QString::fromStdString(file.string()));
            if (!first.Open(error)) return nullptr;
            for (const std::string& login : logins)
                if (!first.AddAccount(login, login + "-pw1", error)) return nullptr;
        }
        it = made.emplace(logins, file).first;
    }
    const fs::path file = FreshDir(folder) / "db.sqlite";
    std::error_code ec;
    if (!fs::copy_file(it->second, file, ec)) {
        if (error) *error = "cannot copy the accounts' store: " + ec.message();
        return nullptr;
    }
    auto store = std::make_unique<qvserver::ServerStore>(QString::fromStdString(file.string()));
    if (!store->Open(error)) return nullptr;
    return store;
}

} // namespace qvtest
