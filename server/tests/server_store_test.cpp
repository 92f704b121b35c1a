#include <gtest/gtest.h>

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

#include "carddata/password_digest.h"
#include "server/server_store.h"
#include "server/tests/store_engines.h"
#include "testsupport/test_app.h"
#include "testsupport/test_dirs.h"

namespace {

using qvserver::CardCost;
using qvserver::ServerStore;
using qvserver::SqlDialect;
using qvserver::StoreEngine;
using qvserver::StoreLocation;

QString DbPath(const char* name) {
    return QString::fromStdString((qvtest::FreshDir(name) / "db.sqlite").string());
}

QByteArray FileBytes(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// A connection of its own to a store's location, to make or read tables
// as another program would; closed and removed with the object.
class RawConnection {
public:
    RawConnection(const StoreLocation& where, const char* name)
        : m_name(QString::fromLatin1(name)), m_dialect(where.engine) {
        QSqlDatabase db = QSqlDatabase::addDatabase(m_dialect.Driver(), m_name);
        if (where.engine == StoreEngine::kSqlite) {
            db.setDatabaseName(QString::fromStdString(where.path));
        } else {
            db.setHostName(QString::fromStdString(where.host));
            db.setPort(where.port);
            db.setDatabaseName(QString::fromStdString(where.database));
            db.setUserName(QString::fromStdString(where.user));
            db.setPassword(QString::fromStdString(where.password));
        }
        m_open = db.open();
        if (m_open && where.engine == StoreEngine::kPostgres)
            Exec("SET client_min_messages = warning");
    }
    ~RawConnection() {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool Open() const { return m_open; }
    QSqlDatabase Db() const { return QSqlDatabase::database(m_name); }
    const SqlDialect& Dialect() const { return m_dialect; }
    bool Exec(const QString& sql) const {
        QSqlQuery q(Db());
        const bool ok = q.exec(sql);
        EXPECT_TRUE(ok) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return ok;
    }
    bool Exec(const char* sql) const { return Exec(m_dialect.Table(sql)); }
    // The names of the tables there, sorted.
    std::vector<std::string> Tables() const {
        std::vector<std::string> names;
        for (const QString& t : Db().tables()) names.push_back(t.toStdString());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    QString m_name;
    SqlDialect m_dialect;
    bool m_open = false;
};

// Every value of every account row, as the store keeps it.
std::vector<std::string> AccountValues(const StoreLocation& where) {
    RawConnection raw(where, "account-reader");
    std::vector<std::string> values;
    QSqlQuery q(raw.Db());
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM accounts")));
    while (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            values.push_back(q.value(i).toString().toStdString());
    return values;
}

class StoreTest : public qvtest::OnEachEngine {};
QV_ON_EACH_ENGINE(StoreTest);

TEST_P(StoreTest, AccountsKeepOnlyHashAndDigest) {
    const StoreLocation where = NewLocation("store");
    // The product's hash cost once, on SQLite; the other stores of the
    // tests make cheap hashes.
    const int cost = OnPostgres() ? qvtest::kTestHashIterations : ServerStore::kHashIterations;
    {
        ServerStore store(where);
        if (OnPostgres()) store.SetHashIterations(cost);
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
    const std::string digest = std::to_string(KZ::PasswordDigest("new-one"));
    const std::string hashed = "pbkdf2-sha256$" + std::to_string(cost) + "$";
    int atCost = 0;
    for (const std::string& value : AccountValues(where)) {
        EXPECT_EQ(value.find("new-one"), std::string::npos) << value;
        EXPECT_NE(value, digest);
        atCost += value.rfind(hashed, 0) == 0;
    }
    EXPECT_EQ(atCost, 1) << "the password's hash at the store's cost";
    if (!OnPostgres()) {
        QByteArray bytes = FileBytes(QString::fromStdString(where.path));
        EXPECT_FALSE(bytes.contains("new-one"));
        EXPECT_FALSE(bytes.contains("Sw0rdfish"));
    }

    ServerStore again(where);
    std::string error;
    ASSERT_TRUE(again.Open(&error)) << error;
    EXPECT_FALSE(again.WasCreated());
    EXPECT_TRUE(again.CheckPassword("ardent", "new-one"));
}

// Two stores open on one location, as two server processes have it: what
// one writes the other reads at once, and only the first makes the tables.
TEST_P(StoreTest, TwoStoresOnOneLocationShareEverything) {
    const StoreLocation where = NewLocation("shared");
    ServerStore first(where), second(where);
    first.SetHashIterations(qvtest::kTestHashIterations);
    second.SetHashIterations(qvtest::kTestHashIterations);
    std::string error;
    ASSERT_TRUE(first.Open(&error)) << error;
    ASSERT_TRUE(second.Open(&error)) << error;
    EXPECT_TRUE(first.WasCreated());
    EXPECT_FALSE(second.WasCreated());
    ASSERT_TRUE(first.AddAccount("Ardent", "pw-one", &error)) << error;
    EXPECT_TRUE(second.CheckPassword("ARDENT", "pw-one"));
    EXPECT_FALSE(second.AddAccount("ardent", "pw-two", &error));
    EXPECT_EQ(error, "there is already an account Ardent");
    ASSERT_TRUE(second.ReplaceCosts({{12, 1, 0, 3, 2}, {43, 2, 1, 5, 3}}));
    ASSERT_TRUE(first.GrantAllCards("ardent", 2));
    ASSERT_TRUE(second.SetCopies("Ardent", 43, 3));
    EXPECT_EQ(first.Collection("ardent"), (std::vector<std::pair<int, int>>{{12, 2}, {43, 3}}));
    EXPECT_TRUE(second.SetPassword("ardent", "pw-three"));
    EXPECT_TRUE(first.CheckPassword("ardent", "pw-three"));
    EXPECT_TRUE(first.CheckDigest("ardent", KZ::PasswordDigest("pw-three")));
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
TEST_P(StoreTest, PasswordsTheLogOnCanCarry) {
    ServerStore store(NewLocation("carry"));
    store.SetHashIterations(qvtest::kTestHashIterations);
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

TEST_P(StoreTest, CollectionsAndCosts) {
    ServerStore store(NewLocation("coll"));
    store.SetHashIterations(qvtest::kTestHashIterations);
    std::string error;
    ASSERT_TRUE(store.Open(&error)) << error;
    ASSERT_TRUE(store.AddAccount("guest", "guest", &error));
    EXPECT_EQ(store.Collection("guest").size(), 0u) << "no costs, no starter cards";
    // A rare, an out-of-print card, an unknown rarity, a common, an uncommon.
    ASSERT_TRUE(store.ReplaceCosts(
        {{12, 1, 0, 3, 2}, {43, 2, 1, 5, 3}, {615, 0, 2, 7, 4}, {700, 1, 0, 1, 0}, {701, 0, 0, 0, 1}}));
    // A new account owns the starter collection: copies by rarity.
    ASSERT_TRUE(store.AddAccount("Newcomer", "pw", &error)) << error;
    EXPECT_EQ(store.Collection("newcomer"),
              (std::vector<std::pair<int, int>>{{12, 1}, {700, 4}, {701, 2}}));
    EXPECT_FALSE(store.AddAccount("NEWCOMER", "pw", &error));
    EXPECT_EQ(store.Collection("newcomer").size(), 3u) << "a refused account changes nothing";

    EXPECT_TRUE(store.SetCopies("GUEST", 43, 5));
    EXPECT_TRUE(store.SetCopies("newcomer", 700, 7));
    EXPECT_TRUE(store.GrantAllCards("guest", 4));
    EXPECT_TRUE(store.GrantAllCards("newcomer", 4));
    // Every card is raised to four; one it had more of keeps its count.
    EXPECT_EQ(store.Collection("guest"),
              (std::vector<std::pair<int, int>>{{12, 4}, {43, 5}, {615, 4}, {700, 4}, {701, 4}}));
    EXPECT_EQ(store.Collection("newcomer"),
              (std::vector<std::pair<int, int>>{{12, 4}, {43, 4}, {615, 4}, {700, 7}, {701, 4}}));
    EXPECT_TRUE(store.SetCopies("guest", 12, 0));
    EXPECT_EQ(store.Collection("guest").size(), 4u) << "empty entries are not listed";
    EXPECT_FALSE(store.SetCopies("nobody", 12, 1));
    EXPECT_FALSE(store.SetCopies("guest", 12, -1));

    // A card given twice keeps its last line.
    ASSERT_TRUE(store.ReplaceCosts({{7, 1, 1, 1, 0}, {9, 0, 0, 1, 0}, {7, 2, 0, 1, 1}}));
    EXPECT_EQ(store.Costs(), (std::vector<CardCost>{{7, 2, 0, 1, 1}, {9, 0, 0, 1, 0}}));
}

// A store of the first schema, with its digests in the clear: opening it
// keeps only salted hashes of them, and every account, its digest and its
// collection still work.
TEST_P(StoreTest, ClearDigestsOfAnOlderStoreBecomeHashes) {
    const StoreLocation where = NewLocation("older");
    const int digest = KZ::PasswordDigest("pw");
    {
        RawConnection raw(where, "older-maker");
        ASSERT_TRUE(raw.Open());
        for (const QString& sql : raw.Dialect().SchemaSetup()) ASSERT_TRUE(raw.Exec(sql));
        for (const char* sql :
             {"CREATE TABLE accounts (login {nocase} PRIMARY KEY, secret TEXT NOT NULL,"
              " digest INTEGER NOT NULL, created TEXT NOT NULL)",
              "CREATE TABLE collections (login {nocase} NOT NULL REFERENCES accounts(login)"
              " ON DELETE CASCADE, card INTEGER NOT NULL, copies INTEGER NOT NULL"
              " CHECK (copies >= 0), PRIMARY KEY (login, card))",
              "CREATE TABLE costs (card INTEGER PRIMARY KEY, first INTEGER NOT NULL, second"
              " INTEGER NOT NULL, house INTEGER NOT NULL, rarity INTEGER NOT NULL)"})
            ASSERT_TRUE(raw.Exec(sql));
        QSqlQuery q(raw.Db());
        q.prepare(QStringLiteral("INSERT INTO accounts VALUES ('Ardent', 'x', ?, 'then')"));
        q.addBindValue(digest);
        ASSERT_TRUE(q.exec());
        ASSERT_TRUE(raw.Exec("INSERT INTO collections VALUES ('Ardent', 12, 3)"));
        QSqlDatabase db = raw.Db();
        ASSERT_TRUE(raw.Dialect().WriteVersion(db, 1, nullptr));
    }
    {
        ServerStore store(where);
        std::string error;
        ASSERT_TRUE(store.Open(&error)) << error;
        EXPECT_FALSE(store.WasCreated());
        EXPECT_TRUE(store.CheckDigest("ardent", digest));
        EXPECT_FALSE(store.CheckDigest("ardent", digest + 1));
        EXPECT_EQ(store.Collection("Ardent"), (std::vector<std::pair<int, int>>{{12, 3}}));
    }
    {
        RawConnection raw(where, "older-reader");
        QSqlQuery q(raw.Db());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT * FROM accounts")) && q.next());
        for (int i = 0; i < q.record().count(); ++i) {
            EXPECT_NE(q.record().fieldName(i), QStringLiteral("digest"));
            EXPECT_NE(q.value(i).toString(), QString::number(digest));
        }
        EXPECT_TRUE(
            q.value(QStringLiteral("digest_secret")).toString().startsWith("pbkdf2-sha256$"));
        QSqlDatabase db = raw.Db();
        EXPECT_EQ(raw.Dialect().ReadVersion(db, nullptr), 2);
    }
    // Opened again, nothing changes.
    ServerStore again(where);
    std::string error;
    ASSERT_TRUE(again.Open(&error)) << error;
    EXPECT_TRUE(again.CheckDigest("Ardent", digest));
}

// A database with someone else's tables is refused, and left as it was.
TEST_P(StoreTest, AForeignDatabaseIsRefusedUnchanged) {
    const StoreLocation where = NewLocation("foreign");
    {
        RawConnection raw(where, "foreign-maker");
        ASSERT_TRUE(raw.Exec("CREATE TABLE notes (t TEXT)"));
        ASSERT_TRUE(raw.Exec("INSERT INTO notes VALUES ('kept')"));
    }
    const QByteArray before =
        OnPostgres() ? QByteArray() : FileBytes(QString::fromStdString(where.path));
    {
        ServerStore store(where);
        std::string error;
        EXPECT_FALSE(store.Open(&error));
        EXPECT_NE(error.find("not a quorvel-server database"), std::string::npos) << error;
    }
    RawConnection raw(where, "foreign-reader");
    EXPECT_EQ(raw.Tables(), std::vector<std::string>{"notes"});
    if (!OnPostgres()) {
        EXPECT_EQ(FileBytes(QString::fromStdString(where.path)), before);
    } else {
        QSqlQuery q(raw.Db());
        ASSERT_TRUE(
            q.exec(QStringLiteral("SELECT count(*) FROM pg_extension WHERE extname = 'citext'")) &&
            q.next());
        EXPECT_EQ(q.value(0).toInt(), 0) << "nothing was added to it";
    }
}

TEST(ServerStore, ADamagedFileIsRefusedUnchanged) {
    qvtest::App();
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

// A database server that cannot be reached, or refuses the password, is
// a clear refusal that names it without the password.
TEST(ServerStore, AnUnreachableOrRefusingDatabaseSaysSo) {
    QV_NEED_POSTGRES();
    qvtest::PostgresServer& pg = qvtest::PostgresServer::Shared();
    const std::string uri = pg.NewDatabase("refusing");
    ASSERT_FALSE(uri.empty()) << pg.Problem();
    StoreLocation wrong = *StoreLocation::Parse(uri, nullptr);
    wrong.password = "not-the-password";
    StoreLocation closed = wrong;
    closed.password = pg.Password();
    closed.port = 1; // nothing listens there
    for (const StoreLocation& where : {wrong, closed}) {
        ServerStore store(where);
        std::string error;
        EXPECT_FALSE(store.Open(&error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find(pg.Password()), std::string::npos) << error;
        EXPECT_EQ(where.Describe().find(pg.Password()), std::string::npos);
    }
}

// A connection the database server cut (as a restart does) is made again,
// and the store works on as before.
TEST(ServerStore, AStoreConnectsAgainAfterItsConnectionIsCut) {
    QV_NEED_POSTGRES();
    qvtest::PostgresServer& pg = qvtest::PostgresServer::Shared();
    const auto where = StoreLocation::Parse(pg.NewDatabase("cut"), nullptr);
    ASSERT_TRUE(where) << pg.Problem();
    ServerStore store(*where);
    store.SetHashIterations(qvtest::kTestHashIterations);
    std::string error;
    ASSERT_TRUE(store.Open(&error)) << error;
    ASSERT_TRUE(store.AddAccount("Ardent", "pw", &error)) << error;
    bool reconnected = true;
    EXPECT_TRUE(store.KeepConnected(&reconnected));
    EXPECT_FALSE(reconnected) << "a live connection is kept";
    {
        RawConnection raw(*where, "cutter");
        ASSERT_TRUE(raw.Exec(
            QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                           " WHERE datname = current_database() AND pid <> pg_backend_pid()")));
    }
    EXPECT_FALSE(store.CheckPassword("ardent", "pw")) << "the cut connection answers nothing";
    // Qt's driver may open a new connection by itself on the next query;
    // either way the store's own session settings are made again.
    EXPECT_TRUE(store.KeepConnected(&reconnected, &error)) << error;
    EXPECT_TRUE(reconnected);
    EXPECT_TRUE(store.CheckPassword("ardent", "pw"));
    QSqlQuery q(QSqlDatabase::database(store.ConnectionName()));
    ASSERT_TRUE(q.exec(QStringLiteral("SHOW lock_timeout")) && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("5s"));
}

TEST_P(StoreTest, AccountRefusalsSayWhy) {
    ServerStore store(NewLocation("refusals"));
    store.SetHashIterations(qvtest::kTestHashIterations);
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

namespace {

TEST(StoreLocation, ReadsEachFormOfConnectionText) {
    struct Case {
        const char* text;
        StoreEngine engine;
        const char* host;
        int port;
        const char* database;
        const char* user;
        const char* password;
        const char* described;
    } cases[] = {
        {"postgresql://qv:s%40cr%2Ft@db.example:5433/quorvel?sslmode=require",
         StoreEngine::kPostgres, "db.example", 5433, "quorvel", "qv", "s@cr/t",
         "postgresql://qv:***@db.example:5433/quorvel?sslmode=require"},
        // The last '@' ends the user part, so an unescaped one stays in the password.
        {"postgres://qv:p@ss@h/db", StoreEngine::kPostgres, "h", 0, "db", "qv", "p@ss",
         "postgresql://qv:***@h/db"},
        {"postgresql:///quorvel?host=/var/run/postgresql", StoreEngine::kPostgres,
         "/var/run/postgresql", 0, "quorvel", "", "",
         "postgresql:///quorvel?host=/var/run/postgresql"},
        {"postgresql://[::1]:6000/db", StoreEngine::kPostgres, "::1", 6000, "db", "", "",
         "postgresql://[::1]:6000/db"},
        {"host=127.0.0.1 port = 5432 dbname=quorvel user=qv password='it\\'s me'",
         StoreEngine::kPostgres, "127.0.0.1", 5432, "quorvel", "qv", "it's me",
         "postgresql://qv:***@127.0.0.1:5432/quorvel"},
        {"sqlite:/var/lib/quorvel/store.sqlite", StoreEngine::kSqlite, "", 0, "", "", "",
         "/var/lib/quorvel/store.sqlite"},
        {"relative/store.sqlite", StoreEngine::kSqlite, "", 0, "", "", "", "relative/store.sqlite"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto loc = StoreLocation::Parse(c.text, &error);
        ASSERT_TRUE(loc) << c.text << ": " << error;
        EXPECT_EQ(loc->engine, c.engine) << c.text;
        EXPECT_EQ(loc->host, c.host) << c.text;
        EXPECT_EQ(loc->port, c.port) << c.text;
        EXPECT_EQ(loc->database, c.database) << c.text;
        EXPECT_EQ(loc->user, c.user) << c.text;
        EXPECT_EQ(loc->password, c.password) << c.text;
        EXPECT_EQ(loc->Describe(), c.described) << c.text;
    }

    struct Refusal {
        const char* text;
        const char* why;
    } refusals[] = {
        {"", "empty"},
        {"sqlite:", "no file"},
        {"postgresql://h:99999/db", "port"},
        {"postgresql://h:5432x/db", "port"},
        {"postgresql://u:bad%zzescape@h/db", "%-escape"},
        {"host=h dbname", "has no value"},
        {"host=h password='s3cret", "unclosed quote"},
        // Qt's driver would split these into other keys.
        {"postgresql://h/db?options=-c%20x", "one word"},
        {"host=h sslmode=a;b", "one word"},
        {"postgresql://h/db?Bad-Key=1", "not a connection key"},
    };
    for (const Refusal& r : refusals) {
        std::string error;
        EXPECT_FALSE(StoreLocation::Parse(r.text, &error)) << r.text;
        EXPECT_NE(error.find(r.why), std::string::npos) << r.text << ": " << error;
        EXPECT_EQ(error.find("s3cret"), std::string::npos) << error;
    }
}

TEST(StoreLocation, ThePasswordIsMaskedInAnyConnectionText) {
    const std::pair<const char*, const char*> cases[] = {
        {"postgresql://qv:s3cret@h/db", "postgresql://qv:***@h/db"},
        {"postgresql://qv:p@ss/w@h:5432/db", "postgresql://qv:***@h:5432/db"},
        {"postgresql://h/db?password=s3cret&sslmode=require",
         "postgresql://h/db?password=***&sslmode=require"},
        {"host=h password=s3cret dbname=db", "host=h password=*** dbname=db"},
        {"host=h PASSWORD = 'two words' dbname=db", "host=h password = *** dbname=db"},
        {"host=h password='unclosed and more", "host=h password=***"},
        {"postgresql://qv@h/db", "postgresql://qv@h/db"},
        {"/a/plain/file.sqlite", "/a/plain/file.sqlite"},
    };
    for (const auto& [text, masked] : cases) EXPECT_EQ(qvserver::MaskConnectionText(text), masked);
}

} // namespace
