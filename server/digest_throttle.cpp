#include "server/digest_throttle.h"

#include <algorithm>
#include <cstdio>

namespace qvserver {

DigestThrottle::DigestThrottle(Clock clock)
    : m_clock(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); })) {}

DigestThrottle::Count& DigestThrottle::Fresh(std::map<std::string, Count>& map,
                                             const std::string& key) {
    Count& c = map[key];
    const auto now = m_clock();
    // Failures older than the window, and an ended lock-out, count no more.
    if (c.failures != 0 && now - c.last > kWindow && now >= c.lockedUntil) c = Count{};
    return c;
}

bool DigestThrottle::IsLockedOut(const std::string& address, const std::string& account) {
    const auto now = m_clock();
    return now < Fresh(m_pairs, address + "\n" + account).lockedUntil ||
           now < Fresh(m_addresses, address).lockedUntil;
}

int DigestThrottle::Failed(const std::string& address, const std::string& account) {
    const auto now = m_clock();
    auto count = [&](Count& c, int lockout, const char* what) {
        ++c.failures;
        c.last = now;
        if (lockout > 0 && c.failures >= lockout && now >= c.lockedUntil) {
            c.lockedUntil = now + kWindow;
            std::fprintf(stderr,
                         "quorvel-server: locked out %s for %d minutes after %d wrong digests "
                         "(address %s, account %s)\n",
                         what, static_cast<int>(kWindow.count()), c.failures, address.c_str(),
                         account.c_str());
        }
    };
    Count& acc = Fresh(m_accounts, account);
    count(acc, 0, "");
    count(Fresh(m_pairs, address + "\n" + account), kAddressAccountLockout,
          "the address on the account");
    count(Fresh(m_addresses, address), kAddressLockout, "the address");
    const int doublings = std::min(acc.failures - 1, 16);
    return std::min(kMaxDelayMs, kBaseDelayMs << doublings);
}

void DigestThrottle::Succeeded(const std::string& address, const std::string& account) {
    m_pairs.erase(address + "\n" + account);
}

} // namespace qvserver
