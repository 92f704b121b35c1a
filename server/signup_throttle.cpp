#include "server/signup_throttle.h"

namespace qvserver {

SignupThrottle::SignupThrottle(Clock clock)
    : m_clock(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); })) {}

void SignupThrottle::Expire(Times& times) const {
    const auto now = m_clock();
    while (!times.empty() && now - times.front() >= kWindow) times.pop_front();
}

SignupThrottle::Verdict SignupThrottle::Try(const std::string& address) {
    auto it = m_forms.find(address);
    if (it == m_forms.end()) {
        if (m_forms.size() >= kMaxAddresses)
            for (auto e = m_forms.begin(); e != m_forms.end();) {
                Expire(e->second);
                e = e->second.empty() ? m_forms.erase(e) : std::next(e);
            }
        if (m_forms.size() >= kMaxAddresses) return kSiteSpent;
        it = m_forms.emplace(address, Times{}).first;
    }
    Times& forms = it->second;
    Expire(forms);
    // Every form counts, the refused ones too; an address that has sent
    // its budget waits until the oldest of them is a window old.
    if (static_cast<int>(forms.size()) >= kFormsPerAddress) return kAddressSpent;
    forms.push_back(m_clock());
    Expire(m_made);
    if (static_cast<int>(m_made.size()) >= kAccountsInAll) return kSiteSpent;
    return kAllowed;
}

void SignupThrottle::Made() {
    m_made.push_back(m_clock());
}

} // namespace qvserver
