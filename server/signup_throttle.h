#pragma once
// Budgets for the web site's sign-up form: one address may send only a few
// forms an hour, good or bad (so that the page cannot be used to try many
// logins or to make accounts in bulk), and the site makes only so many
// accounts an hour in all, whatever number of addresses ask.
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <string>

namespace qvserver {

class SignupThrottle {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr int kFormsPerAddress = 5;
    static constexpr int kAccountsInAll = 60;
    static constexpr std::chrono::minutes kWindow{60};
    // The most addresses tracked; past that, a new address is refused as
    // if the site's budget were spent.
    static constexpr std::size_t kMaxAddresses = 4096;

    enum Verdict { kAllowed, kAddressSpent, kSiteSpent };

    explicit SignupThrottle(Clock clock = {});
    // Counts a form sent from `address` and answers whether it may make
    // an account.
    Verdict Try(const std::string& address);
    // Counts an account made.
    void Made();

    std::size_t AddressCount() const { return m_forms.size(); }

private:
    using Times = std::deque<std::chrono::steady_clock::time_point>;
    // Drops the times older than the window.
    void Expire(Times& times) const;

    Clock m_clock;
    std::map<std::string, Times> m_forms; // by address
    Times m_made;
};

} // namespace qvserver
