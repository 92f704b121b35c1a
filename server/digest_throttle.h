#pragma once
// Failed password digests, counted per account and per (address, account):
// the collection and costs requests carry only a 4-digit digest, so each
// failure for an account delays the refusal more, and an address that keeps
// failing on an account, or on any, is locked out for a while. A locked-out
// request is refused without its digest being checked.
#include <chrono>
#include <functional>
#include <map>
#include <string>

namespace qvserver {

class DigestThrottle {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr int kAddressAccountLockout = 8; // failures of one address on one account
    static constexpr int kAddressLockout = 30;       // failures of one address on any account
    static constexpr int kBaseDelayMs = 10;          // doubles with each failure of the account
    static constexpr int kMaxDelayMs = 1000;
    static constexpr std::chrono::minutes kWindow{15}; // lock-out, and how long failures count

    explicit DigestThrottle(Clock clock = {});

    bool IsLockedOut(const std::string& address, const std::string& account);
    // Counts a failure; answers the delay (ms) of its refusal. Logs a new
    // lock-out (address and account, never the digest).
    int Failed(const std::string& address, const std::string& account);
    // A right digest clears the address's failures on the account.
    void Succeeded(const std::string& address, const std::string& account);

private:
    struct Count {
        int failures = 0;
        std::chrono::steady_clock::time_point last{};
        std::chrono::steady_clock::time_point lockedUntil{};
    };
    Count& Fresh(std::map<std::string, Count>& map, const std::string& key);

    Clock m_clock;
    std::map<std::string, Count> m_accounts;
    std::map<std::string, Count> m_pairs;
    std::map<std::string, Count> m_addresses;
};

} // namespace qvserver
