#pragma once
// The server's accounts, collections and card costs in an SQLite database.
// A password is kept only as a salted PBKDF2 hash, and the short digest that
// the web requests carry as another; neither is stored in the clear.
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "carddata/password_digest.h"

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
    explicit ServerStore(QString path, KZ::SPasswordDigestParams digest = {});
    ~ServerStore();
    ServerStore(const ServerStore&) = delete;
    ServerStore& operator=(const ServerStore&) = delete;

    // Opens the database, making its tables when the file is new.
    bool Open(std::string* error);
    // True when Open made the tables (a first start).
    bool WasCreated() const { return m_created; }

    // Logins are 1..32 printable characters without blanks, compared without case.
    static bool IsValidLogin(const std::string& login);
    // A password that the chat log-on can carry: at most 14 printable 7-bit
    // characters without blanks.
    static bool IsCarriablePassword(const std::string& password);

    // Refuses a login that is not valid or is taken, and an empty password.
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
    // The stored login as it was written when the account was made.
    std::optional<std::string> CanonicalLogin(const std::string& login) const;

    // (card, copies) in card order, copies > 0 only.
    std::vector<std::pair<int, int>> Collection(const std::string& login) const;
    bool SetCopies(const std::string& login, int card, int copies);

    std::vector<CardCost> Costs() const;
    bool ReplaceCosts(const std::vector<CardCost>& costs);
    // Gives `login` `copies` of every card that has a cost and that it lacks.
    bool GrantAllCards(const std::string& login, int copies);

    static constexpr int kHashIterations = 20000;
    static constexpr int kDigestHashIterations = 1000;

    // The database connection's name, for the chat server's own tables.
    const QString& ConnectionName() const { return m_connection; }

private:
    bool Exec(const char* sql, std::string* error);
    // Schema 1 to 2: the clear digests become salted hashes.
    bool MigrateDigests(std::string* error);

    QString m_path;
    QString m_connection;
    KZ::SPasswordDigestParams m_digest;
    bool m_created = false;
    bool m_open = false;
    std::function<void(const std::string&)> m_passwordAccepted;
};

} // namespace qvserver
