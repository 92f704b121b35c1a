#pragma once
// Failed chat log-ons, counted per address, per account and per (address,
// account). Each failure makes the next refusal wait longer, so guessing
// is slow, and an address that keeps failing on an account, or on any, is
// locked out for a while: its tries are refused without the password
// being checked. Each account's checks are paced, from whatever address,
// at least its refusal delay apart, so guessing spread over many
// addresses is no faster than from one; a try that would wait longer than
// a short backlog is refused unchecked. No account is locked out for good:
// the owner's right password waits at most the backlog, and is turned away
// only while others keep that backlog full.
#include <chrono>
#include <functional>
#include <map>
#include <string>

namespace qvserver {

struct LogonLimits {
    int pairLockout = 5;                  // failures of one address on one account
    int addressLockout = 20;              // failures of one address on any account
    int baseDelayMs = 250;                // doubles with each failure ...
    int maxDelayMs = 4000;                // ... up to this
    int maxBacklogMs = 8000;              // the longest an account's next check waits
    std::chrono::seconds window{15 * 60}; // lock-out, and how long failures count
};

class LogonThrottle {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit LogonThrottle(LogonLimits limits = {}, Clock clock = {});

    bool IsLockedOut(const std::string& address, const std::string& account);
    // Counts a failure; answers how long (ms) its refusal waits. An unknown
    // login counts like a known one, so the two cannot be told apart.
    int Failed(const std::string& address, const std::string& account);
    // The wait of a refusal without a check (a locked-out try).
    int Delay(const std::string& address, const std::string& account);
    // Books the next password check of the account: the ms to wait before
    // it starts, or -1 when the account's checks are booked further ahead
    // than the backlog (refuse the try unchecked). Checks start at least
    // the account's refusal delay apart, so a lone try waits for nothing.
    int BookCheck(const std::string& account);
    // Counts a try refused for a full backlog against the address alone,
    // so the account's pace does not grow with it; answers its delay.
    int Turned(const std::string& address, const std::string& account);
    // A right password clears the address's failures on the account.
    void Succeeded(const std::string& address, const std::string& account);

private:
    struct Count {
        int failures = 0;
        std::chrono::steady_clock::time_point last{};
        std::chrono::steady_clock::time_point lockedUntil{};
        std::chrono::steady_clock::time_point nextCheck{}; // accounts: the pace's next slot
    };
    Count& Fresh(std::map<std::string, Count>& map, const std::string& key);
    int DelayFor(int failures) const;
    int Tally(const std::string& address, const std::string& account, bool onAccount);
    void Sweep();

    LogonLimits m_limits;
    Clock m_clock;
    std::map<std::string, Count> m_accounts;
    std::map<std::string, Count> m_pairs;
    std::map<std::string, Count> m_addresses;
    int m_sinceSweep = 0;
};

} // namespace qvserver
