#pragma once
// Stores made quick for tests that only use them.
#include <QSqlDatabase>
#include <QSqlQuery>

#include "server/server_store.h"
#include "server/store_location.h"

namespace qvtest {

// The password hash cost of the tests' accounts: each log-on and each new
// account pays it. The product's cost has a test of its own.
inline constexpr int kTestHashIterations = 64;

// An open store made quick: cheap password hashes and, on SQLite, writes
// that do not wait for the disk (the tests check what the store holds, not
// that it survives a power cut).
inline void MakeQuick(qvserver::ServerStore& store) {
    store.SetHashIterations(kTestHashIterations);
    if (store.Location().engine == qvserver::StoreEngine::kSqlite)
        QSqlQuery(QSqlDatabase::database(store.ConnectionName()))
            .exec(QStringLiteral("PRAGMA synchronous = OFF"));
}

} // namespace qvtest
