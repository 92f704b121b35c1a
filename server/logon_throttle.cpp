/*
 * Slows and blocks repeated failed log-ons by keeping three maps of counts, keyed by account, by
 * address and by the two joined. Reads and updates reach a count through Fresh, which makes a
 * missing entry and resets an expired one, so even a query can change the maps. Failed and Turned
 * both go through Tally, which raises the counts, sets lock-outs and answers the new delay.
 * BookCheck works apart from these, handing out time slots per account.
 */
#include "server/logon_throttle.h"

#include <algorithm>

namespace qvserver {

LogonThrottle::LogonThrottle(LogonLimits limits, Clock clock)
    : m_limits(limits),
      m_clock(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); })) {}

LogonThrottle::Count& LogonThrottle::Fresh(std::map<std::string, Count>& map,
                                           const std::string& key) {
    Count& c = map[key];
    const auto now = m_clock();
    // Failures older than the window, and an ended lock-out, count no more.
    if (c.failures != 0 && now - c.last > m_limits.window && now >= c.lockedUntil) c = Count{};
    return c;
}

// With the default limits, 1 failure gives 250 ms, 3 give 250 << 2 = 1000 and 5 or more give 4000.
// Capping the doublings at 16 keeps the shift in range however high the count climbs.
int LogonThrottle::DelayFor(int failures) const {
    if (failures <= 0) return m_limits.baseDelayMs;
    const int doublings = std::min(failures - 1, 16);
    return std::min<long long>(m_limits.maxDelayMs, static_cast<long long>(m_limits.baseDelayMs)
                                                        << doublings);
}

bool LogonThrottle::IsLockedOut(const std::string& address, const std::string& account) {
    const auto now = m_clock();
    return now < Fresh(m_pairs, address + "\n" + account).lockedUntil ||
           now < Fresh(m_addresses, address).lockedUntil;
}

int LogonThrottle::Delay(const std::string& address, const std::string& account) {
    return DelayFor(
        std::max(Fresh(m_accounts, account).failures, Fresh(m_addresses, address).failures));
}

int LogonThrottle::Failed(const std::string& address, const std::string& account) {
    return Tally(address, account, true);
}

int LogonThrottle::Tally(const std::string& address, const std::string& account, bool onAccount) {
    // Sweeping comes before any Fresh call here, since it may erase entries that a held reference
    // points to.
    if (++m_sinceSweep >= 1000) Sweep();
    const auto now = m_clock();
    auto count = [&](Count& c, int lockout) {
        ++c.failures;
        c.last = now;
        // A running lock-out is not extended by further failures, but they do renew c.last, so the
        // count can outlive the lock-out and the next failure then locks again at once.
        if (lockout > 0 && c.failures >= lockout && now >= c.lockedUntil)
            c.lockedUntil = now + m_limits.window;
    };
    if (onAccount) count(Fresh(m_accounts, account), 0);
    count(Fresh(m_pairs, address + "\n" + account), m_limits.pairLockout);
    count(Fresh(m_addresses, address), m_limits.addressLockout);
    return Delay(address, account);
}

int LogonThrottle::BookCheck(const std::string& account) {
    Count& c = Fresh(m_accounts, account);
    const auto now = m_clock();
    const auto start = std::max(now, c.nextCheck);
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(start - now).count();
    // A refused try returns before nextCheck moves, so it takes up no slot.
    if (wait > m_limits.maxBacklogMs) return -1;
    c.nextCheck = start + std::chrono::milliseconds(DelayFor(c.failures));
    return static_cast<int>(wait);
}

int LogonThrottle::Turned(const std::string& address, const std::string& account) {
    return Tally(address, account, false);
}

void LogonThrottle::Succeeded(const std::string& address, const std::string& account) {
    m_pairs.erase(address + "\n" + account);
}

void LogonThrottle::Sweep() {
    // Counts that no longer count go, so that many guessed names do not
    // fill the server.
    m_sinceSweep = 0;
    const auto now = m_clock();
    for (auto* map : {&m_accounts, &m_pairs, &m_addresses})
        for (auto it = map->begin(); it != map->end();)
            if (now - it->second.last > m_limits.window && now >= it->second.lockedUntil)
                it = map->erase(it);
            else
                ++it;
}

} // namespace qvserver
