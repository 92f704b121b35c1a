#pragma once
// The store's tests run on each engine: an SQLite file and a database of
// the test process's own PostgreSQL server (skipped where PostgreSQL is not
// installed). A suite derives from OnEachEngine and is instantiated with
// QV_ON_EACH_ENGINE.
#include <gtest/gtest.h>

#include <string>

#include "server/store_location.h"
#include "testsupport/postgres_server.h"
#include "testsupport/test_app.h"
#include "testsupport/test_dirs.h"

namespace qvtest {

class OnEachEngine : public ::testing::TestWithParam<qvserver::StoreEngine> {
protected:
    void SetUp() override {
        App();
        if (OnPostgres()) QV_NEED_POSTGRES();
    }
    bool OnPostgres() const { return GetParam() == qvserver::StoreEngine::kPostgres; }
    // A place for a new store: a file in a fresh folder, or a new database.
    qvserver::StoreLocation NewLocation(const std::string& name) const {
        if (!OnPostgres())
            return qvserver::StoreLocation::SqliteFile((FreshDir(name) / "db.sqlite").string());
        const auto location = qvserver::StoreLocation::Parse(NewConnectionText(name), nullptr);
        qvserver::StoreLocation none;
        none.engine = qvserver::StoreEngine::kPostgres; // fails to open, as the test should
        return location ? *location : none;
    }
    // The same as --database takes it.
    std::string NewConnectionText(const std::string& name) const {
        if (!OnPostgres()) return "sqlite:" + (FreshDir(name) / "db.sqlite").string();
        PostgresServer& pg = PostgresServer::Shared();
        const std::string uri = pg.NewDatabase(name);
        EXPECT_FALSE(uri.empty()) << pg.Problem();
        return uri;
    }
};

inline std::string EngineName(const ::testing::TestParamInfo<qvserver::StoreEngine>& info) {
    return info.param == qvserver::StoreEngine::kSqlite ? "Sqlite" : "Postgres";
}

} // namespace qvtest

#define QV_ON_EACH_ENGINE(suite)                                                                   \
    INSTANTIATE_TEST_SUITE_P(                                                                      \
        Engines, suite,                                                                            \
        ::testing::Values(qvserver::StoreEngine::kSqlite, qvserver::StoreEngine::kPostgres),       \
        ::qvtest::EngineName)
