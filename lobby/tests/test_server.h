#pragma once
// The chat server's store and options for the lobby's tests.
#include <QString>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "server/chat_server.h"
#include "server/server_store.h"
#include "server/tests/quick_store.h"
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
// account for each login, its password the login and "-pw1", made quick.
inline std::unique_ptr<qvserver::ServerStore> StoreWithAccounts(
    const std::string& folder, const std::vector<std::string>& logins, std::string* error) {
    const std::filesystem::path file = FreshDir(folder) / "db.sqlite";
    auto store = std::make_unique<qvserver::ServerStore>(QString::fromStdString(file.string()));
    if (!store->Open(error)) return nullptr;
    MakeQuick(*store);
    for (const std::string& login : logins)
        if (!store->AddAccount(login, login + "-pw1", error)) return nullptr;
    return store;
}

} // namespace qvtest
