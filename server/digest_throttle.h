#pragma once
// Budgets for password digests. The collection and costs requests carry
// only a 4-digit digest, so each account has a budget of wrong digests
// across all addresses: every checked request of the account is answered
// after a delay that grows with the account's failures so far (the same
// for a right and a wrong digest, so that the answer time tells nothing),
// and once the budget is spent the account is locked out until the window
// ends or a right password log-on lifts it. An address that keeps failing
// on any accounts is locked out too. A locked-out request is refused
// without its digest being checked.
//
// At most kAccountBudget digests of an account are checked per window (and
// per password log-on of its owner), so trying all 10,000 takes 1,000
// hours, about 42 days.
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <string>

namespace qvserver {

class DigestThrottle {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr int kAccountBudget = 10;  // wrong digests of one account, from anywhere
    static constexpr int kAddressLockout = 30; // wrong digests of one address, on any accounts
    static constexpr int kBaseDelayMs = 250;   // the delay after a first failure; it doubles
    static constexpr int kMaxDelayMs = 4000;
    // How long failures count after the last one, and how long a lock-out lasts.
    static constexpr std::chrono::minutes kWindow{60};
    // The most names and addresses tracked; past that, expired entries go,
    // and a name with no account or an address gets no new entry.
    static constexpr std::size_t kMaxEntries = 4096;

    explicit DigestThrottle(Clock clock = {});

    // Whether a request of `address` for `account` is refused unchecked.
    bool IsLockedOut(const std::string& address, const std::string& account);
    // The delay (ms) of the answer to a checked request for the account,
    // from its failures so far; the same whatever the check finds.
    int DelayMs(const std::string& account);
    // Counts a wrong digest; `known`: the account exists (known accounts are
    // always tracked). Logs a new lock-out (address and account,
    // never the digest).
    void Failed(const std::string& address, const std::string& account, bool known);
    // A right password log-on of the account lifts its lock-out and clears
    // its failures. A right digest does not: then each of the owner's
    // downloads would give a guesser a new budget.
    void PasswordAccepted(const std::string& account);

    std::size_t EntryCount() const { return m_accounts.size() + m_addresses.size(); }

private:
    struct Count {
        int failures = 0;
        std::chrono::steady_clock::time_point last{};
        std::chrono::steady_clock::time_point lockedUntil{};
    };
    // The entry of `key`, fresh when its failures have run out; nullptr
    // when there is none and `make` is false or the table is full.
    Count* Find(std::map<std::string, Count>& map, const std::string& key, bool make);
    void Expire(std::map<std::string, Count>& map);

    Clock m_clock;
    std::map<std::string, Count> m_accounts; // by lower-cased name
    std::map<std::string, Count> m_addresses;
};

} // namespace qvserver
