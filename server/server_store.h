#pragma once
// The server's accounts, collections and card costs in an SQLite file or a
// PostgreSQL database (which several server processes may share). A password is kept only as a
// salted PBKDF2 hash, and the short digest that the web requests carry as another; neither is
// stored in the clear.
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "carddata/password_digest.h"
#include "server/sql_dialect.h"
#include "server/store_location.h"

namespace qvserver {

struct CardCost {
    int card = 0;
    int first = 0;  // count of the house's first sphere
    int second = 0; // count of its second sphere
    int house = 0;
    int rarity = -1;
    bool operator==(const CardCost&) const = default;
};

// Reads cost lines "number,first,second,house,rarity" (any one non-blank
// separator between values); marker lines "**" and empty lines are skipped.
// Answers false with a reason for the first line that does not read.
bool ParseCostLines(const std::string& text, std::vector<CardCost>& costs, std::string* error);

class ServerStore {
public:
    // An SQLite file.
    explicit ServerStore(QString path, KZ::SPasswordDigestParams digest = {});
    explicit ServerStore(StoreLocation location, KZ::SPasswordDigestParams digest = {});
    ~ServerStore();
    ServerStore(const ServerStore&) = delete;
    ServerStore& operator=(const ServerStore&) = delete;

    // Opens the database, making its tables when it is new (one server at
    // a time, also when several start together on one database).
    bool Open(std::string* error);
    // True when Open made the tables (a first start).
    bool WasCreated() const { return m_created; }

    // Logins are 1..32 printable characters without blanks, compared without case.
    static bool IsValidLogin(const std::string& login);
    // A password that the chat log-on can carry: at most 14 printable 7-bit
    // characters without blanks.
    static bool IsCarriablePassword(const std::string& password);

    // Refuses a login that is not valid or is taken, and an empty password.
    // A new account owns the starter collection (below) from the start.
    bool AddAccount(const std::string& login, const std::string& password, std::string* error);
    int AccountCount() const;
    bool SetPassword(const std::string& login, const std::string& password);
    bool HasAccount(const std::string& login) const;
    // The digest of a web request against the stored one.
    bool CheckDigest(const std::string& login, int digest) const;
    // The password against the salted hash (for the chat log-on). A right
    // one is told to the hook below.
    bool CheckPassword(const std::string& login, const std::string& password) const;
    // Called with the login of each right password (the web side lifts its
    // digest lock-out then); empty: none.
    void SetPasswordAcceptedHook(std::function<void(const std::string& login)> hook) {
        m_passwordAccepted = std::move(hook);
    }
    // Tells the hook of a right password checked outside CheckPassword.
    void PasswordAccepted(const std::string& login) const;
    // The stored hash of a login, and the check against one: the check is
    // slow by design and touches no database, so it may run on another thread.
    std::optional<std::string> PasswordSecret(const std::string& login) const;
    static bool SecretMatches(const std::string& secret, const std::string& password);
    // A hash of a password with a new salt, as an account keeps it, at
    // the store's cost.
    std::string NewSecret(const std::string& password) const;
    // The stored login as it was written when the account was made.
    std::optional<std::string> CanonicalLogin(const std::string& login) const;

    // (card, copies) in card order, copies > 0 only.
    std::vector<std::pair<int, int>> Collection(const std::string& login) const;
    bool SetCopies(const std::string& login, int card, int copies);

    std::vector<CardCost> Costs() const;
    bool ReplaceCosts(const std::vector<CardCost>& costs);
    // Raises every card that has a cost to at least `copies` in the
    // collection of `login`; cards it has more of keep their count.
    bool GrantAllCards(const std::string& login, int copies);
    // The copies of a card that every new account starts with, by the
    // card's rarity in the costs: four of a common, two of an uncommon, one
    // of a rare, none of a card out of print (or of an unknown rarity).
    static int StarterCopies(int rarity);

    static constexpr int kHashIterations = 20000;
    static constexpr int kDigestHashIterations = 1000;
    // The cost of the password hashes made from now on (kHashIterations
    // unless set). Tests that make many accounts set a small one; a stored
    // hash is checked at the cost it was made with.
    void SetHashIterations(int iterations) { m_hashIterations = iterations; }
    int HashIterations() const { return m_hashIterations; }

    // Checks that the connection still answers and opens it again when not
    // (a database server that restarted). False while it cannot be had;
    // `reconnected` tells that a new connection was made.
    bool KeepConnected(bool* reconnected = nullptr, std::string* error = nullptr);

    // A number for this server among all that share the store, seen alive
    // by the others while this store is open (and held again when its
    // connection is made anew); 0 when none could be had.
    long long ClaimInstance(std::string* error = nullptr);
    long long Instance() const { return m_instance; }
    // Whether the server that claimed `instance` still has its store open;
    // false for a server that stopped or crashed.
    bool InstanceAlive(long long instance) const;

    // The database connection's name, for the chat server's own tables.
    const QString& ConnectionName() const { return m_connection; }
    const SqlDialect& Dialect() const { return m_dialect; }
    const StoreLocation& Location() const { return m_location; }
    // Makes the tables of `texts` (CREATE TABLE IF NOT EXISTS, with the
    // dialect's type words) in a transaction that holds the schema lock;
    // `fill`, when given, runs in it too (seed rows), and false from it
    // undoes all.
    bool EnsureTables(const std::vector<const char*>& texts, std::string* error,
                      const std::function<bool(std::string* error)>& fill = {});

private:
    bool Exec(const QString& sql, std::string* error);
    bool Connect(std::string* error);
    // SQLite: the lock file of an instance, beside the database file.
    std::string InstanceLockPath(long long instance) const;
    bool HoldInstance(long long instance) const;
    // Schema 1 to 2: the clear digests become salted hashes.
    bool MigrateDigests(std::string* error);

    StoreLocation m_location;
    SqlDialect m_dialect;
    QString m_connection;
    KZ::SPasswordDigestParams m_digest;
    int m_hashIterations = kHashIterations;
    bool m_created = false;
    bool m_open = false;
    std::function<void(const std::string&)> m_passwordAccepted;
    long long m_instance = 0;
    int m_instanceFd = -1; // SQLite: the instance's lock file, held
};

// A transaction that writes, rolled back unless committed. One of the
// schema also holds the dialect's schema lock.
class StoreWrite {
public:
    enum Kind { kData, kSchema };
    explicit StoreWrite(const ServerStore& store, Kind kind = kData);
    ~StoreWrite();
    StoreWrite(const StoreWrite&) = delete;
    StoreWrite& operator=(const StoreWrite&) = delete;
    // False when the transaction could not begin (Error() says why).
    bool Ok() const { return m_open; }
    bool Commit();
    const std::string& Error() const { return m_error; }

private:
    QString m_connection;
    bool m_open = false;
    std::string m_error;
};

} // namespace qvserver
