/*
 * Keeps accounts, card collections and card costs in one SQLite or PostgreSQL database, with a
 * dialect object supplying what differs between the two. Open registers a Qt connection under the
 * store's own name and creates or migrates the tables; the other database calls look that
 * connection up by name, so they need Open first. Changes of more than one statement go through
 * StoreWrite, whose destructor rolls back unless Commit was reached. Passwords and the web digest
 * are kept as salted PBKDF2 texts, made and checked by the same few helpers. ClaimInstance and
 * InstanceAlive use locks to tell which servers on the database still run.
 */
#include "server/server_store.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "chat/irc_logon.h"

namespace qvserver {
namespace {

// 1: the digest in the clear; 2: the digest as a salted hash.
constexpr int kSchemaVersion = 2;
// Rarities of the costs: common, uncommon, rare, out of print.
constexpr int kHighestRarity = 3;

// Latin-1 maps each byte to the character of the same value, so a login with bytes above 0x7f
// survives the trip; CanonicalLogin undoes it with toLatin1.
QString Q(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<int>(s.size()));
}

// The password's bytes go in as they are, with no character conversion. Making and checking a
// secret both come through here, so changing the hash or the 32-byte length makes the stored
// secrets stop matching.
QByteArray DeriveKey(const std::string& password, const QByteArray& salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, QByteArray(password.data(), static_cast<int>(password.size())),
        salt, iterations, 32);
}

// "pbkdf2-sha256$iterations$salt$hash", salt and hash in hex.
QString MakeSecret(const std::string& password, int iterations) {
    QByteArray salt(16, '\0');
    // fillRange counts 32-bit words, so 16 bytes are 4 words; a salt length that is not a multiple
    // of 4 would leave its last bytes zero.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    QByteArray key = DeriveKey(password, salt, iterations);
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(key.toHex()));
}

// The web digest has only 10,000 values, so no iteration count keeps a
// stolen store from it for long; the hash only keeps it out of plain sight
// and the check cheap enough that a flood of requests cannot eat the CPU.
QString MakeDigestSecret(int digest) {
    return MakeSecret(std::to_string(digest), ServerStore::kDigestHashIterations);
}

// Hashes the password again with the salt and iteration count found in the secret itself, so
// secrets made at another cost still match after the configured cost changes. A malformed secret
// matches nothing.
bool SecretMatches(const QString& secret, const std::string& password) {
    QStringList parts = secret.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256")) return false;
    bool ok = false;
    int iterations = parts[1].toInt(&ok);
    // The upper bound keeps a damaged record from tying up the server in one check.
    if (!ok || iterations <= 0 || iterations > 10000000) return false;
    QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
    QByteArray want = QByteArray::fromHex(parts[3].toLatin1());
    QByteArray got = DeriveKey(password, salt, iterations);
    // The loop below indexes both arrays by the size of got, so the sizes must agree first.
    // fromHex skips characters that are not hex, so a damaged hash can come out short.
    if (want.size() != got.size() || want.isEmpty()) return false;
    unsigned diff = 0; // no early exit, so the time does not tell how much matched
    for (int i = 0; i < got.size(); ++i) diff |= static_cast<unsigned char>(want[i] ^ got[i]);
    return diff == 0;
}

void SetError(std::string* error, const QSqlError& e) {
    if (error) *error = e.text().toStdString();
}

} // namespace

// Reads one card a line: card, first, second, house and rarity, as in "12, 3, 4, 5, 2". Blank
// lines and lines starting with "**" are skipped. The first bad line ends the parse with false,
// but the costs of the lines before it have already been appended, so a caller must not use the
// vector then. A card may appear twice; ReplaceCosts settles that.
bool ParseCostLines(const std::string& text, std::vector<CardCost>& costs, std::string* error) {
    std::size_t pos = 0;
    int lineNo = 0;
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        // Skipped lines are counted too, so the number in the error agrees with the one an editor
        // shows.
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        if (line.rfind("**", 0) == 0) continue;
        const char* p = line.c_str();
        int values[5];
        bool ok = true;
        for (int k = 0; k < 5 && ok; ++k) {
            while (*p == ' ' || *p == '\t') ++p;
            if (k > 0) { // one separator that is not a blank
                // A digit here means that only blanks stood between two numbers, so "12 3" is
                // refused. A minus sign can itself be the separator: "1-2" reads as 1 and 2, while
                // "1,-2" reads as 1 and -2.
                if (*p == '\0' || std::isdigit(static_cast<unsigned char>(*p))) {
                    ok = false;
                    break;
                }
                ++p;
                while (*p == ' ' || *p == '\t') ++p;
            }
            char* end = nullptr;
            long v = std::strtol(p, &end, 10);
            // strtol gives its largest or smallest value on overflow, which this range also
            // catches; no number that does not fit an int gets past it.
            if (end == p || v < -1000000 || v > 1000000) ok = false;
            values[k] = static_cast<int>(v);
            p = end;
        }
        while (ok && (*p == ' ' || *p == '\t')) ++p;
        // Anything left after the fifth number refuses the line, as do a card number below 1 and a
        // house outside 0 to 12. The rarity has no check of its own; one that StarterCopies does
        // not know earns no starter copies.
        if (!ok || *p != '\0' || values[0] <= 0 || values[3] < 0 || values[3] > 12) {
            if (error) *error = "line " + std::to_string(lineNo) + ": " + line;
            return false;
        }
        costs.push_back({values[0], values[1], values[2], values[3], values[4]});
    }
    return true;
}

ServerStore::ServerStore(QString path, KZ::SPasswordDigestParams digest)
    : ServerStore(StoreLocation::SqliteFile(path.toStdString()), digest) {}

// Opens nothing yet. Qt keeps connections in a registry for the whole process, by name, so each
// store takes a fresh serial; otherwise two stores in one process would replace each other's
// connection. The counter is atomic so that stores may be made on different threads.
ServerStore::ServerStore(StoreLocation location, KZ::SPasswordDigestParams digest)
    : m_location(std::move(location)), m_dialect(m_location.engine), m_digest(digest) {
    static std::atomic<int> serial{0};
    m_connection = QStringLiteral("qvstore-%1").arg(++serial);
}

// Closing the descriptor lets go of the SQLite instance lock; on PostgreSQL the lock ends with the
// session.
ServerStore::~ServerStore() {
    if (m_instanceFd >= 0) {
        ::unlink(InstanceLockPath(m_instance).c_str());
        ::close(m_instanceFd);
    }
    if (QSqlDatabase::contains(m_connection)) {
        // The false keeps Qt from opening the connection just to close it. The handle is a
        // temporary that is gone by the next line, as removeDatabase wants no handle still in use.
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

bool ServerStore::Exec(const QString& sql, std::string* error) {
    QSqlQuery q(QSqlDatabase::database(m_connection));
    if (!q.exec(sql)) {
        SetError(error, q.lastError());
        return false;
    }
    return true;
}

// Begins a transaction on the store's connection, so each statement run on that connection until
// Commit or the destructor belongs to it, whichever function issues it. A failure leaves the
// object closed with its error text set; callers test Ok before writing.
StoreWrite::StoreWrite(const ServerStore& store, Kind kind) : m_connection(store.ConnectionName()) {
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    QSqlQuery q(db);
    if (!q.exec(store.Dialect().BeginWrite())) {
        m_error = q.lastError().text().toStdString();
        return;
    }
    m_open = true;
    const QString lock = store.Dialect().SchemaLock();
    // The lock is taken inside the transaction. If that fails, the transaction is rolled back here
    // and marked closed, so the destructor does not roll back a second time.
    if (kind == kSchema && !lock.isEmpty() && !q.exec(lock)) {
        m_error = q.lastError().text().toStdString();
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        m_open = false;
    }
}

// This is what lets the writing functions return from the middle on an error: whatever they had
// done is undone.
StoreWrite::~StoreWrite() {
    if (m_open) QSqlQuery(QSqlDatabase::database(m_connection)).exec(QStringLiteral("ROLLBACK"));
}

bool StoreWrite::Commit() {
    if (!m_open) return false;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    // Cleared before the COMMIT, because from here on the destructor has nothing to do: a failed
    // COMMIT, which can leave the transaction open, is rolled back below.
    m_open = false;
    if (q.exec(QStringLiteral("COMMIT"))) return true;
    m_error = q.lastError().text().toStdString();
    QSqlQuery(QSqlDatabase::database(m_connection)).exec(QStringLiteral("ROLLBACK"));
    return false;
}

// Opens the connection that Open has registered and configured. KeepConnected uses it again after
// a loss, so whatever belongs to a session rather than to the database has to be set up here.
bool ServerStore::Connect(std::string* error) {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.open()) {
        SetError(error, db.lastError());
        return false;
    }
    for (const QString& sql : m_dialect.SessionSetup())
        if (!Exec(sql, error)) return false;
    // A database server's session lock goes with the connection it was
    // taken on.
    if (m_instance && m_location.engine == StoreEngine::kPostgres) HoldInstance(m_instance);
    return true;
}

// Instances: PostgreSQL keeps a session lock of each (of this program's own
// class "QVSI"), SQLite a lock on a file beside the database; a server that
// stops, however it stops, leaves its lock.
namespace {
// The four letters as ASCII bytes, 0x51 0x56 0x53 0x49, read as one number. Servers sharing a
// database must agree on it, or they would not see each other's locks.
constexpr int kInstanceLockClass = 1364611913;
}

// Used for SQLite only: a database at /data/a.db and instance 42 give /data/a.db-server-42.lock.
std::string ServerStore::InstanceLockPath(long long instance) const {
    return m_location.path + "-server-" + std::to_string(instance) + ".lock";
}

// Asks without waiting. False means either that another session holds the lock or that the query
// failed. The lock takes two 32-bit keys, so the instance has to fit an int.
bool ServerStore::HoldInstance(long long instance) const {
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("SELECT pg_try_advisory_lock(?, ?)"));
    q.addBindValue(kInstanceLockClass);
    q.addBindValue(static_cast<int>(instance));
    return q.exec() && q.next() && q.value(0).toBool();
}

// Gives this server a random number that no running server on the database holds, or 0 on failure.
// Once claimed, the same number comes back on later calls.
long long ServerStore::ClaimInstance(std::string* error) {
    if (m_instance) return m_instance;
    for (int attempt = 0; attempt < 8; ++attempt) {
        // bounded gives 0 to 0x7ffffffd, so the number runs from 1 to 0x7ffffffe: it is never 0,
        // which means none, and it fits the int that HoldInstance binds.
        const long long id = 1 + QRandomGenerator::system()->bounded(0x7ffffffe);
        if (m_location.engine == StoreEngine::kPostgres) {
            if (!HoldInstance(id)) continue;
        } else {
            const std::string path = InstanceLockPath(id);
            const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (fd < 0) {
                if (error) *error = "cannot make " + path + ": " + std::strerror(errno);
                return 0;
            }
            // The lock decides, not the file's existence: a file left by a stopped server can be
            // opened and locked again, while one held by a running server sends the loop to
            // another number.
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                ::close(fd);
                continue;
            }
            // Kept open for the life of the store, since closing it would release the lock.
            m_instanceFd = fd;
        }
        m_instance = id;
        return id;
    }
    if (error) *error = "no instance number could be had";
    return 0;
}

// Tests a number by trying to take its lock: getting it means that no running server holds it.
bool ServerStore::InstanceAlive(long long instance) const {
    // The own number has to be answered first, because PostgreSQL grants a session a lock it
    // already holds, and this server would then take itself for dead.
    if (instance == m_instance) return true;
    if (instance <= 0 || instance > 0x7fffffff) return false;
    if (m_location.engine == StoreEngine::kPostgres) {
        // A failed query also lands here, so a database that cannot be asked reports the instance
        // as alive rather than gone.
        if (!HoldInstance(instance)) return true;
        // The trial took the lock, so it is given back; kept, it would make the dead instance look
        // alive to the other servers.
        QSqlQuery q(QSqlDatabase::database(m_connection));
        q.prepare(QStringLiteral("SELECT pg_advisory_unlock(?, ?)"));
        q.addBindValue(kInstanceLockClass);
        q.addBindValue(static_cast<int>(instance));
        q.exec();
        return false;
    }
    const std::string path = InstanceLockPath(instance);
    // Without O_CREAT, so that asking about an instance that has no file does not make one.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!held) ::unlink(path.c_str()); // left by a server that is gone
    ::close(fd);
    return held;
}

// True means that the connection can be used. reconnected tells the caller that the session had to
// be set up again, so that it can report the loss or renew what it kept there. Before a successful
// Open it returns false without an error text.
bool ServerStore::KeepConnected(bool* reconnected, std::string* error) {
    if (reconnected) *reconnected = false;
    if (!m_open) return false;
    {
        // The inner block ends this query before the connection under it may be closed below.
        QSqlQuery q(QSqlDatabase::database(m_connection));
        if (q.exec(m_dialect.SessionCheck()) && q.next() && q.value(0).toBool()) return true;
    }
    // Lost, or renewed by the driver without the session's settings.
    if (Exec(QStringLiteral("SELECT 1"), nullptr)) {
        for (const QString& sql : m_dialect.SessionSetup())
            if (!Exec(sql, error)) return false;
    } else {
        QSqlDatabase::database(m_connection, false).close();
        if (!Connect(error)) return false;
    }
    if (reconnected) *reconnected = true;
    return true;
}

// Schema version 0 is a new database and gets its tables, 1 is migrated, 2 is used as it is, and a
// higher one is refused. All of it happens in one transaction, so any early return after it begins
// leaves the database as it was found.
bool ServerStore::Open(std::string* error) {
    QSqlDatabase db = QSqlDatabase::addDatabase(m_dialect.Driver(), m_connection);
    if (!db.isValid()) {
        if (error)
            *error = "Qt's " + m_dialect.Driver().toStdString() +
                     " database driver is not installed (for PostgreSQL: libqt6sql6-psql)";
        return false;
    }
    if (m_location.engine == StoreEngine::kSqlite) {
        db.setDatabaseName(QString::fromStdString(m_location.path));
    } else {
        db.setDatabaseName(QString::fromStdString(m_location.database));
        db.setHostName(QString::fromStdString(m_location.host));
        // A port of 0 leaves the driver's own default.
        if (m_location.port) db.setPort(m_location.port);
        db.setUserName(QString::fromStdString(m_location.user));
        db.setPassword(QString::fromStdString(m_location.password));
        db.setConnectOptions(QString::fromStdString(m_location.ConnectOptions()));
    }
    if (!Connect(error)) return false;
    // The version is read under the schema lock, so that of servers starting
    // together on a new database one makes the tables and the others see them.
    StoreWrite tx(*this, StoreWrite::kSchema);
    if (!tx.Ok()) {
        if (error) *error = tx.Error();
        return false;
    }
    const int version = m_dialect.ReadVersion(db, error);
    if (version < 0) return false; // a store that is not ours is refused, not changed
    if (version > kSchemaVersion) {
        if (error)
            *error = "database made by a newer server (schema " + std::to_string(version) + ")";
        return false;
    }
    // Remembered until after the commit, when the store is compacted. A failure there is ignored,
    // since the migrated data is already in place.
    bool migrated = false;
    if (version == 0) {
        for (const QString& sql : m_dialect.SchemaSetup())
            if (!Exec(sql, error)) return false;
        // accounts comes first because collections refers to it. The {nocase} mark is not SQL, so
        // these texts must pass through m_dialect.Table before they run. The version is written
        // last, in the same transaction, so a database never carries it without its tables.
        const bool ok = Exec(m_dialect.Table("CREATE TABLE accounts (login {nocase} PRIMARY KEY,"
                                             " secret TEXT NOT NULL, digest_secret TEXT NOT NULL,"
                                             " created TEXT NOT NULL)"),
                             error) &&
                        Exec(m_dialect.Table("CREATE TABLE collections (login {nocase} NOT NULL"
                                             " REFERENCES accounts(login) ON DELETE CASCADE,"
                                             " card INTEGER NOT NULL, copies INTEGER NOT NULL"
                                             " CHECK (copies >= 0), PRIMARY KEY (login, card))"),
                             error) &&
                        Exec(m_dialect.Table("CREATE TABLE costs (card INTEGER PRIMARY KEY,"
                                             " first INTEGER NOT NULL, second INTEGER NOT NULL,"
                                             " house INTEGER NOT NULL, rarity INTEGER NOT NULL)"),
                             error) &&
                        m_dialect.WriteVersion(db, kSchemaVersion, error);
        if (!ok) return false;
        // Set ahead of the commit and taken back below if the commit fails.
        m_created = true;
    } else if (version == 1) {
        if (!MigrateDigests(error)) return false;
        migrated = true;
    }
    if (!tx.Commit()) {
        if (error) *error = tx.Error();
        m_created = false;
        return false;
    }
    // The clear digests must not linger in free pages.
    if (migrated) Exec(m_dialect.Compact(), nullptr);
    m_open = true;
    return true;
}

bool ServerStore::MigrateDigests(std::string* error) {
    // Schema 1 to 2, in the caller's transaction, so that a failure leaves
    // the store as it was: each clear digest becomes a salted hash.
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    // A NOT NULL column added to a table with rows needs a default; the loop below replaces it in
    // each row.
    if (!Exec(QStringLiteral("ALTER TABLE accounts ADD COLUMN digest_secret TEXT NOT NULL"
                             " DEFAULT ''"),
              error))
        return false;
    // The rows are read in full before the first update, so the SELECT is not still walking
    // accounts while the same table changes.
    std::vector<std::pair<QString, int>> rows;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT login, digest FROM accounts"))) {
        SetError(error, q.lastError());
        return false;
    }
    while (q.next()) rows.emplace_back(q.value(0).toString(), q.value(1).toInt());
    QSqlQuery update(db);
    update.prepare(QStringLiteral("UPDATE accounts SET digest_secret = ? WHERE login = ?"));
    for (const auto& [login, digest] : rows) {
        update.addBindValue(MakeDigestSecret(digest));
        update.addBindValue(login);
        if (!update.exec()) {
            SetError(error, update.lastError());
            return false;
        }
    }
    // The old column is dropped only after each account has its hash, as the digest cannot be had
    // from anywhere else in the store. The literal 2 is the version this step reaches, whatever
    // kSchemaVersion later becomes.
    return Exec(QStringLiteral("ALTER TABLE accounts DROP COLUMN digest"), error) &&
           m_dialect.WriteVersion(db, 2, error);
}

// Runs further table texts, then the optional fill, under the schema lock and in one transaction.
// No version is checked, so texts that may run again on the same store have to allow for tables
// already there. fill works on the same connection inside this transaction and should not begin a
// StoreWrite of its own.
bool ServerStore::EnsureTables(const std::vector<const char*>& texts, std::string* error,
                               const std::function<bool(std::string* error)>& fill) {
    StoreWrite tx(*this, StoreWrite::kSchema);
    if (!tx.Ok()) {
        if (error) *error = tx.Error();
        return false;
    }
    for (const char* text : texts)
        if (!Exec(m_dialect.Table(text), error)) return false;
    if (fill && !fill(error)) return false;
    if (!tx.Commit()) {
        if (error) *error = tx.Error();
        return false;
    }
    return true;
}

bool ServerStore::IsValidLogin(const std::string& login) {
    if (login.empty() || login.size() > 32) return false;
    for (char ch : login) {
        // Where char is signed, a byte such as 0xe9 would be -23 and count as a blank; unsigned,
        // it is 233 and passes. The length limit likewise counts bytes.
        unsigned char c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

bool ServerStore::IsCarriablePassword(const std::string& password) {
    return XQ::CanCarryPassword(password);
}

bool ServerStore::AddAccount(const std::string& login, const std::string& password,
                             std::string* error) {
    if (!IsValidLogin(login)) {
        if (error) *error = "not a valid login (1 to 32 characters, no blanks)";
        return false;
    }
    if (password.empty()) {
        if (error) *error = "the password is empty";
        return false;
    }
    // Asked early to spare the hashing and to name the account as it is stored. The primary key
    // still has the last word at the INSERT.
    if (auto existing = CanonicalLogin(login)) {
        if (error) *error = "there is already an account " + *existing;
        return false;
    }
    if (!IsCarriablePassword(password)) {
        if (error) *error = "the password must be at most 14 printable characters without blanks";
        return false;
    }
    // The hashes are made before the transaction, which they would hold
    // open for their whole cost.
    const QString secret = MakeSecret(password, m_hashIterations);
    // The digest gets a secret of its own, because CheckDigest is handed the digest alone and
    // could not check it against the password's hash.
    const QString digestSecret = MakeDigestSecret(KZ::PasswordDigest(password, m_digest));
    // The account and its starter collection are made together or not at all.
    StoreWrite tx(*this);
    if (!tx.Ok()) {
        if (error) *error = tx.Error();
        return false;
    }
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral(
        "INSERT INTO accounts (login, secret, digest_secret, created) VALUES (?, ?, ?, ?)"));
    q.addBindValue(Q(login));
    q.addBindValue(secret);
    q.addBindValue(digestSecret);
    q.addBindValue(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    if (!q.exec()) {
        // Another server on the same database may have made it meanwhile.
        if (m_dialect.IsDuplicate(q.lastError())) {
            // After an error PostgreSQL refuses further queries in the transaction, so the lookup
            // may find nothing; the message then uses the login as it was given.
            if (error)
                *error = "there is already an account " + CanonicalLogin(login).value_or(login);
        } else {
            SetError(error, q.lastError());
        }
        return false;
    }
    // The copies by rarity, as StarterCopies gives them.
    QString copies = QStringLiteral("CASE rarity");
    // The loop builds "CASE rarity WHEN 0 THEN 4 WHEN 1 THEN 2 WHEN 2 THEN 1 WHEN 3 THEN 0 ELSE 0
    // END", so one statement grants the whole collection.
    for (int rarity = 0; rarity <= kHighestRarity; ++rarity)
        copies += QStringLiteral(" WHEN %1 THEN %2").arg(rarity).arg(StarterCopies(rarity));
    copies += QStringLiteral(" ELSE 0 END");
    QSqlQuery grant(QSqlDatabase::database(m_connection));
    // The expression replaces both places marked %1, so a card worth 0 copies gets no row at all.
    // Cards come from the costs as they stand now: with an empty costs table the account starts
    // with no cards, and costs loaded later do not add any.
    grant.prepare(QStringLiteral("INSERT INTO collections (login, card, copies)"
                                 " SELECT CAST(? AS TEXT), card, %1 FROM costs WHERE %1 > 0")
                      .arg(copies));
    grant.addBindValue(Q(login));
    if (!grant.exec()) {
        SetError(error, grant.lastError());
        return false;
    }
    if (!tx.Commit()) {
        if (error) *error = tx.Error();
        return false;
    }
    return true;
}

// AddAccount turns these values into SQL for rarities 0 to kHighestRarity; a new rarity that earns
// copies needs that constant raised too, or the ELSE branch gives it 0.
int ServerStore::StarterCopies(int rarity) {
    switch (rarity) {
    case 0:
        return 4;
    case 1:
        return 2;
    case 2:
        return 1;
    default:
        return 0;
    }
}

// Both secrets change in one UPDATE, so the password and its web digest cannot drift apart. An
// unknown login touches no row and gives false.
bool ServerStore::SetPassword(const std::string& login, const std::string& password) {
    if (!IsCarriablePassword(password)) return false;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("UPDATE accounts SET secret = ?, digest_secret = ? WHERE login = ?"));
    q.addBindValue(MakeSecret(password, m_hashIterations));
    q.addBindValue(MakeDigestSecret(KZ::PasswordDigest(password, m_digest)));
    q.addBindValue(Q(login));
    return q.exec() && q.numRowsAffected() == 1;
}

// A failed query also gives 0, so 0 alone does not prove that the store has no accounts.
int ServerStore::AccountCount() const {
    QSqlQuery q(QSqlDatabase::database(m_connection));
    return q.exec(QStringLiteral("SELECT count(*) FROM accounts")) && q.next() ? q.value(0).toInt()
                                                                               : 0;
}

bool ServerStore::HasAccount(const std::string& login) const {
    return CanonicalLogin(login).has_value();
}

// Returns the login as spelled in the table: with "Guest" stored, "guest" finds it and gives
// "Guest". An invalid login, an unknown one and a failed query all give nullopt.
std::optional<std::string> ServerStore::CanonicalLogin(const std::string& login) const {
    if (!IsValidLogin(login)) return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("SELECT login FROM accounts WHERE login = ?"));
    q.addBindValue(Q(login));
    if (!q.exec() || !q.next()) return std::nullopt;
    return q.value(0).toString().toLatin1().toStdString();
}

// The digest is hashed as plain decimal text without leading zeros, so 42 is checked as "42";
// MakeDigestSecret has to keep the same form.
bool ServerStore::CheckDigest(const std::string& login, int digest) const {
    if (!IsValidLogin(login)) return false;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("SELECT digest_secret FROM accounts WHERE login = ?"));
    q.addBindValue(Q(login));
    return q.exec() && q.next() &&
           qvserver::SecretMatches(q.value(0).toString(), std::to_string(digest));
}

// The same three steps are open to callers one by one. SecretMatches, the slow one, touches no
// database and can run apart from the connection; whoever does so has to call PasswordAccepted
// after a match, or the callback misses that logon.
bool ServerStore::CheckPassword(const std::string& login, const std::string& password) const {
    const std::optional<std::string> secret = PasswordSecret(login);
    const bool ok = secret && SecretMatches(*secret, password);
    if (ok) PasswordAccepted(login);
    return ok;
}

void ServerStore::PasswordAccepted(const std::string& login) const {
    if (m_passwordAccepted) m_passwordAccepted(login);
}

std::optional<std::string> ServerStore::PasswordSecret(const std::string& login) const {
    if (!IsValidLogin(login)) return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("SELECT secret FROM accounts WHERE login = ?"));
    q.addBindValue(Q(login));
    if (!q.exec() || !q.next()) return std::nullopt;
    return q.value(0).toString().toStdString();
}

bool ServerStore::SecretMatches(const std::string& secret, const std::string& password) {
    return qvserver::SecretMatches(QString::fromStdString(secret), password);
}

// The salt is fresh each time, so two secrets of one password differ; compare with SecretMatches,
// not by equality.
std::string ServerStore::NewSecret(const std::string& password) const {
    return qvserver::MakeSecret(password, m_hashIterations).toStdString();
}

// SetCopies can leave rows with 0 copies, which are left out here. A failed query looks the same
// as an empty collection.
std::vector<std::pair<int, int>> ServerStore::Collection(const std::string& login) const {
    std::vector<std::pair<int, int>> cards;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral(
        "SELECT card, copies FROM collections WHERE login = ? AND copies > 0 ORDER BY card"));
    q.addBindValue(Q(login));
    if (q.exec())
        while (q.next()) cards.emplace_back(q.value(0).toInt(), q.value(1).toInt());
    return cards;
}

// Sets the count rather than adding to it: 3 and then 1 leaves 1. A count of 0 keeps the row. The
// row is written under the stored spelling of the login, to agree with the accounts table it
// refers to.
bool ServerStore::SetCopies(const std::string& login, int card, int copies) {
    if (copies < 0) return false;
    auto canonical = CanonicalLogin(login);
    if (!canonical) return false;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("INSERT INTO collections (login, card, copies) VALUES (?, ?, ?)"
                             " ON CONFLICT (login, card) DO UPDATE SET copies = excluded.copies"));
    q.addBindValue(Q(*canonical));
    q.addBindValue(card);
    q.addBindValue(copies);
    return q.exec();
}

std::vector<CardCost> ServerStore::Costs() const {
    std::vector<CardCost> costs;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    if (q.exec(
            QStringLiteral("SELECT card, first, second, house, rarity FROM costs ORDER BY card")))
        while (q.next())
            costs.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(),
                             q.value(3).toInt(), q.value(4).toInt()});
    return costs;
}

// The DELETE and the inserts share one transaction, so a failure at any card brings the old costs
// back. An empty list clears the table. Collections are not touched.
bool ServerStore::ReplaceCosts(const std::vector<CardCost>& costs) {
    StoreWrite tx(*this);
    if (!tx.Ok()) return false;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    if (!q.exec(QStringLiteral("DELETE FROM costs"))) return false;
    // A card given twice keeps its last line.
    q.prepare(QStringLiteral("INSERT INTO costs (card, first, second, house, rarity)"
                             " VALUES (?, ?, ?, ?, ?) ON CONFLICT (card) DO UPDATE SET"
                             " first = excluded.first, second = excluded.second,"
                             " house = excluded.house, rarity = excluded.rarity"));
    // The statement is prepared once; after each exec binding starts again at the first
    // placeholder, so the order below must follow the column list.
    for (const CardCost& c : costs) {
        q.addBindValue(c.card);
        q.addBindValue(c.first);
        q.addBindValue(c.second);
        q.addBindValue(c.house);
        q.addBindValue(c.rarity);
        if (!q.exec()) return false;
    }
    return tx.Commit();
}

// Raises each card in the costs to at least the given count and lowers none: with 4 asked, a card
// held twice goes to 4, one held 6 times stays at 6, and a missing one is added with 4.
bool ServerStore::GrantAllCards(const std::string& login, int copies) {
    auto canonical = CanonicalLogin(login);
    if (!canonical || copies < 0) return false;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    // WHERE true: SQLite reads ON CONFLICT after a bare SELECT as a join.
    q.prepare(QStringLiteral("INSERT INTO collections (login, card, copies)"
                             " SELECT CAST(? AS TEXT), card, CAST(? AS INTEGER) FROM costs"
                             " WHERE true ON CONFLICT (login, card) DO UPDATE"
                             " SET copies = excluded.copies WHERE collections.copies < excluded.copies"));
    q.addBindValue(Q(*canonical));
    q.addBindValue(copies);
    return q.exec();
}

} // namespace qvserver
