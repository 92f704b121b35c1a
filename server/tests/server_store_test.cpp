#include <gtest/gtest.h>

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include "carddata/password_digest.h"
#include "server/server_store.h"
#include "testsupport/test_app.h"
#include "testsupport/test_dirs.h"

namespace {

using qvserver::CardCost;
using qvserver::ServerStore;

QString DbPath(const char* name) {
    return QString::fromStdString((qvtest::FreshDir(name) / "db.sqlite").string());
}

QByteArray FileBytes(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

TEST(ServerStore, AccountsKeepOnlyHashAndDigest) {
    qvtest::App();
    QString path = DbPath("store");
    {
        ServerStore store(path);
        std::string error;
        ASSERT_TRUE(store.Open(&error)) << error;
        EXPECT_TRUE(store.WasCreated());
        ASSERT_TRUE(store.AddAccount("Ardent", "Sw0rdfish-Sec", &error)) << error;
        EXPECT_FALSE(store.AddAccount("ARDENT", "other", &error)) << "logins compare without case";
        EXPECT_TRUE(store.HasAccount("ardent"));
        EXPECT_EQ(store.CanonicalLogin("aRdEnT"), std::optional<std::string>("Ardent"));

        EXPECT_TRUE(store.CheckPassword("ardent", "Sw0rdfish-Sec"));
        EXPECT_FALSE(store.CheckPassword("ardent", "sw0rdfish-sec"));
        EXPECT_FALSE(store.CheckPassword("nobody", "Sw0rdfish-Sec"));
        // The digest lower-cases letters, so it does not tell the two apart.
        EXPECT_TRUE(store.CheckDigest("ardent", KZ::PasswordDigest("SW0RDFISH-SEC")));
        EXPECT_FALSE(store.CheckDigest("ardent", KZ::PasswordDigest("other")));

        EXPECT_TRUE(store.SetPassword("Ardent", "new-one"));
        EXPECT_TRUE(store.CheckPassword("Ardent", "new-one"));
        EXPECT_FALSE(store.CheckPassword("Ardent", "Sw0rdfish-Sec"));
        EXPECT_FALSE(store.SetPassword("nobody", "x"));
    }
    QByteArray bytes = FileBytes(path);
    EXPECT_FALSE(bytes.contains("new-one"));
    EXPECT_FALSE(bytes.contains("Sw0rdfish"));

    ServerStore again(path);
    std::string error;
    ASSERT_TRUE(again.Open(&error)) << error;
    EXPECT_FALSE(again.WasCreated());
    EXPECT_TRUE(again.CheckPassword("ardent", "new-one"));
}

TEST(ServerStore, LoginRules) {
    struct Case {
        std::string login;
        bool valid;
    } cases[] = {{"guest", true},
                 {"a", true},
                 {"", false},
                 {"two words", false},
                 {"tab\tin", false},
                 {std::string(32, 'x'), true},
                 {std::string(33, 'x'), false},
                 {"semi;colon'quote", true}};
    for (const Case& c : cases) EXPECT_EQ(ServerStore::IsValidLogin(c.login), c.valid) << c.login;
}

// The chat log-on carries a password as at most 14 printable characters
// without blanks; the store makes no account it could not log on.
TEST(ServerStore, PasswordsTheLogOnCanCarry) {
    qvtest::App();
    ServerStore store(DbPath("carry"));
    std::string error;
    ASSERT_TRUE(store.Open(&error)) << error;
    EXPECT_TRUE(store.AddAccount("fourteen", std::string(14, 'p'), &error)) << error;
    for (const std::string& bad : {std::string(15, 'p'), std::string("two words"),
                                   std::string("tab\tin"), std::string("caf\xe9")}) {
        EXPECT_FALSE(store.AddAccount("other", bad, &error)) << bad;
        EXPECT_EQ(error.find(bad), std::string::npos) << "the error does not show the password";
        EXPECT_FALSE(store.SetPassword("fourteen", bad)) << bad;
    }
    EXPECT_FALSE(store.HasAccount("other"));
    EXPECT_TRUE(store.CheckPassword("fourteen", std::string(14, 'p')));
}

TEST(ServerStore, CollectionsAndCosts) {
    qvtest::App();
    ServerStore store(DbPath("coll"));
    std::string error;
    ASSERT_TRUE(store.Open(&error)) << error;
    ASSERT_TRUE(store.AddAccount("guest", "guest", &error));
    ASSERT_TRUE(store.ReplaceCosts({{12, 1, 0, 3, 2}, {43, 2, 1, 5, 3}, {615, 0, 2, 7, 4}}));
    EXPECT_TRUE(store.SetCopies("GUEST", 43, 1));
    EXPECT_TRUE(store.GrantAllCards("guest", 4));
    // A card it had already keeps its count.
    EXPECT_EQ(store.Collection("guest"),
              (std::vector<std::pair<int, int>>{{12, 4}, {43, 1}, {615, 4}}));
    EXPECT_TRUE(store.SetCopies("guest", 12, 0));
    EXPECT_EQ(store.Collection("guest").size(), 2u) << "empty entries are not listed";
    EXPECT_FALSE(store.SetCopies("nobody", 12, 1));
    EXPECT_FALSE(store.SetCopies("guest", 12, -1));

    ASSERT_TRUE(store.ReplaceCosts({{7, 1, 1, 1, 0}}));
    EXPECT_EQ(store.Costs(), (std::vector<CardCost>{{7, 1, 1, 1, 0}}));
}

// A store of the first schema, with its digests in the clear: opening it
// keeps only salted hashes of them, and every account, its digest and its
// collection still work.
TEST(ServerStore, ClearDigestsOfAnOlderStoreBecomeHashes) {
    qvtest::App();
    QString path = DbPath("older");
    const int digest = KZ::PasswordDigest("pw");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "older-maker");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const char* sql :
             {"CREATE TABLE accounts (login TEXT PRIMARY KEY COLLATE NOCASE, secret TEXT NOT "
              "NULL, digest INTEGER NOT NULL, created TEXT NOT NULL)",
              "CREATE TABLE collections (login TEXT NOT NULL COLLATE NOCASE REFERENCES "
              "accounts(login) ON DELETE CASCADE, card INTEGER NOT NULL, copies INTEGER NOT NULL "
              "CHECK (copies >= 0), PRIMARY KEY (login, card))",
              "CREATE TABLE costs (card INTEGER PRIMARY KEY, first INTEGER NOT NULL, second "
              "INTEGER NOT NULL, house INTEGER NOT NULL, rarity INTEGER NOT NULL)",
              "INSERT INTO collections VALUES ('Ardent', 12, 3)", "PRAGMA user_version = 1"})
            ASSERT_TRUE(q.exec(QString::fromLatin1(sql))) << sql;
        q.prepare(QStringLiteral("INSERT INTO accounts VALUES ('Ardent', 'x', ?, 'then')"));
        q.addBindValue(digest);
        ASSERT_TRUE(q.exec());
        db.close();
    }
    QSqlDatabase::removeDatabase("older-maker");
    {
        ServerStore store(path);
        std::string error;
        ASSERT_TRUE(store.Open(&error)) << error;
        EXPECT_TRUE(store.CheckDigest("ardent", digest));
        EXPECT_FALSE(store.CheckDigest("ardent", digest + 1));
        EXPECT_EQ(store.Collection("Ardent"), (std::vector<std::pair<int, int>>{{12, 3}}));
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "older-reader");
    db.setDatabaseName(path);
    ASSERT_TRUE(db.open());
    {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT * FROM accounts")) && q.next());
        for (int i = 0; i < q.record().count(); ++i) {
            EXPECT_NE(q.record().fieldName(i), QStringLiteral("digest"));
            EXPECT_NE(q.value(i).toString(), QString::number(digest));
        }
        EXPECT_TRUE(
            q.value(QStringLiteral("digest_secret")).toString().startsWith("pbkdf2-sha256$"));
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA user_version")) && q.next());
        EXPECT_EQ(q.value(0).toInt(), 2);
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("older-reader");
    // Opened again, nothing changes.
    ServerStore again(path);
    std::string error;
    ASSERT_TRUE(again.Open(&error)) << error;
    EXPECT_TRUE(again.CheckDigest("Ardent", digest));
}

TEST(ServerStore, ForeignOrDamagedFilesAreRefusedUnchanged) {
    qvtest::App();
    // An SQLite file with someone else's tables.
    QString foreign = DbPath("foreign");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "foreign-maker");
        db.setDatabaseName(foreign);
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE notes (t TEXT)"));
        db.close();
    }
    QSqlDatabase::removeDatabase("foreign-maker");
    QByteArray before = FileBytes(foreign);
    {
        ServerStore store(foreign);
        std::string error;
        EXPECT_FALSE(store.Open(&error));
        EXPECT_NE(error.find("not a quorvel-server database"), std::string::npos) << error;
    }
    EXPECT_EQ(FileBytes(foreign), before);

    // A file that is not a database at all.
    QString junk = DbPath("junk");
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, '\x5a'));
    }
    {
        ServerStore store(junk);
        std::string error;
        EXPECT_FALSE(store.Open(&error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(FileBytes(junk), QByteArray(4096, '\x5a'));
}

TEST(ServerStore, AccountRefusalsSayWhy) {
    qvtest::App();
    ServerStore store(DbPath("refusals"));
    std::string error;
    ASSERT_TRUE(store.Open(&error)) << error;
    ASSERT_TRUE(store.AddAccount("Ardent", "pw", &error)) << error;
    struct Case {
        const char* login;
        const char* password;
        const char* why;
    } cases[] = {{"ardent", "other", "there is already an account Ardent"},
                 {"bold", "", "the password is empty"},
                 {"two words", "pw", "not a valid login"}};
    for (const Case& c : cases) {
        error.clear();
        EXPECT_FALSE(store.AddAccount(c.login, c.password, &error)) << c.login;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.login << ": " << error;
    }
    EXPECT_EQ(store.AccountCount(), 1);
}

TEST(ServerStore, CostLines) {
    std::vector<CardCost> costs;
    std::string error;
    EXPECT_TRUE(qvserver::ParseCostLines(
        "** costs\n12,1,0,3,2\r\n\n 43 , 2 ,1, 5 ,3\n615*0*2*7*-1\n** end\n", costs, &error))
        << error;
    EXPECT_EQ(costs,
              (std::vector<CardCost>{{12, 1, 0, 3, 2}, {43, 2, 1, 5, 3}, {615, 0, 2, 7, -1}}));

    const char* bad[] = {"12,1,0,3",     // a value short
                         "12 1 0 3 2",   // a blank alone does not separate
                         "12,1,0,3,2,9", // one too many
                         "12,1,0,13,2",  // no such house
                         "0,1,0,3,2",    // no card number
                         "x,1,0,3,2"};
    for (const char* line : bad) {
        std::vector<CardCost> out;
        EXPECT_FALSE(
            qvserver::ParseCostLines(std::string("12,1,0,3,2\n") + line + "\n", out, &error))
            << line;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
}

} // namespace
