#pragma once
// The store's tests run on each engine: an SQLite file and a database of
// the test process's own PostgreSQL server (skipped where PostgreSQL is not
// installed). A suite derives from OnEachEngine and is instantiated with
// QV_ON_EACH_ENGINE.
#include <gtest/gtest.h>

#include <string>

#include "server/server_store.h"
#include "server/tests/quick_store.h"
#include "server/store_location.h"
#include "testsupport/postgres_server.h"
#include "testsupport/test_app.h"
#include "testsupport/test_dirs.h"

namespace qvtest {

// When a test to run is on PostgreSQL, its server starts before the first
// test and gets ready while the tests before that one run.
class StartPostgresEarly : public ::testing::Environment {
public:
    void SetUp() override {
        const ::testing::UnitTest& all = *::testing::UnitTest::GetInstance();
        for (int i = 0; i < all.total_test_suite_count(); ++i) {
            const ::testing::TestSuite& suite = *all.GetTestSuite(i);
            for (int j = 0; j < suite.total_test_count(); ++j) {
                const ::testing::TestInfo& test = *suite.GetTestInfo(j);
                const std::string name = std::string(suite.name()) + "." + test.name();
                if (test.should_run() && name.find("Postgres") != std::string::npos) {
                    PostgresServer::StartSoon();
                    return;
                }
            }
        }
    }
};
inline ::testing::Environment* const kStartPostgresEarly =
    ::testing::AddGlobalTestEnvironment(new StartPostgresEarly);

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
