/*
 * Counts wrong digests in two maps, one by account and one by address, and turns the counts into
 * answer delays and lock-outs. Failed makes and raises the counts, IsLockedOut and DelayMs read
 * them without making entries, and PasswordAccepted drops an account's entry. No timer is
 * involved: Find resets a stale count when it is looked up, and Expire runs when a full table
 * needs room.
 */
#include "server/digest_throttle.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace qvserver {
namespace {

// Folds case so that "Guest" and "GUEST" spend one budget. The cast to unsigned char is needed
// because tolower is undefined for most negative values.
std::string Key(const std::string& account) {
    std::string key = account;
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

} // namespace

DigestThrottle::DigestThrottle(Clock clock)
    : m_clock(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); })) {}

void DigestThrottle::Expire(std::map<std::string, Count>& map) {
    const auto now = m_clock();
    for (auto it = map.begin(); it != map.end();)
        it = now - it->second.last > kWindow && now >= it->second.lockedUntil ? map.erase(it)
                                                                              : std::next(it);
}

DigestThrottle::Count* DigestThrottle::Find(std::map<std::string, Count>& map,
                                            const std::string& key, bool make) {
    auto it = map.find(key);
    if (it == map.end()) {
        if (!make) return nullptr;
        // Expiring scans the whole map, so it waits until a new key meets a full table.
        if (map.size() >= kMaxEntries) Expire(map);
        if (map.size() >= kMaxEntries) return nullptr;
        it = map.emplace(key, Count{}).first;
    }
    Count& c = it->second;
    const auto now = m_clock();
    // Failures older than the window, and an ended lock-out, count no more.
    if (c.failures != 0 && now - c.last > kWindow && now >= c.lockedUntil) c = Count{};
    return &c;
}

bool DigestThrottle::IsLockedOut(const std::string& address, const std::string& account) {
    const auto now = m_clock();
    const Count* acc = Find(m_accounts, Key(account), false);
    const Count* addr = Find(m_addresses, address, false);
    return (acc && now < acc->lockedUntil) || (addr && now < addr->lockedUntil);
}

int DigestThrottle::DelayMs(const std::string& account) {
    const Count* acc = Find(m_accounts, Key(account), false);
    if (!acc || acc->failures == 0) return 0;
    // One failure gives 250 ms, two give 500, and five or more give 4000. The cap of 16 keeps the
    // shift within an int: 250 << 16 is 16,384,000.
    const int doublings = std::min(acc->failures - 1, 16);
    return std::min(kMaxDelayMs, kBaseDelayMs << doublings);
}

void DigestThrottle::Failed(const std::string& address, const std::string& account, bool known) {
    const auto now = m_clock();
    auto count = [&](Count* c, int lockout, const char* what) {
        if (!c) return;
        ++c->failures;
        c->last = now;
        // A lock-out still running is not renewed: further failures neither move its end nor log
        // again.
        if (c->failures >= lockout && now >= c->lockedUntil) {
            c->lockedUntil = now + kWindow;
            std::fprintf(stderr,
                         "quorvel-server: locked out %s for %d minutes after %d wrong digests "
                         "(address %s, account %.32s)\n",
                         what, static_cast<int>(kWindow.count()), c->failures, address.c_str(),
                         account.c_str());
        }
    };
    // A known account is tracked whatever the table holds: the accounts
    // bound it, and no flood of made-up names may push it out.
    Count* acc = Find(m_accounts, Key(account), true);
    // Find, asked to make an entry, returns nullptr only for a full table, so this adds one past
    // kMaxEntries.
    if (!acc && known) acc = &m_accounts[Key(account)];
    count(acc, kAccountBudget, "the account");
    count(Find(m_addresses, address, true), kAddressLockout, "the address");
}

void DigestThrottle::PasswordAccepted(const std::string& account) {
    m_accounts.erase(Key(account));
}

} // namespace qvserver
