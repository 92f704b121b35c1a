/*
 * Loads the player's cards, searches, sorts and filters them, and tracks the copies lent to one
 * active deck. A load fetches the costs, then the collection, rebuilds and sorts the visible list
 * and reports the new totals to the owner. Sorting and filtering rewrite the collection's order
 * list in place, and EntryAt indexes that same list, so an index is good only until the next
 * reorder. CheckOut makes a deck active; CheckIn, another check-out or a load that gets past the
 * costs releases it.
 */
#include "editor/decks/coll_manager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "carddata/card_collection.h"
#include "carddata/card_data.h"
#include "carddata/card_request.h"
#include "carddata/deck_tools.h"
#include "carddata/server_host_pool.h"
#include "editor/sort/sort_model.h"
#include "foundation/folders.h"
#include "foundation/logstream.h"
#include "foundation/message_dictionary.h"
#include "foundation/squawk.h"
#include "gamescreen/assets/interface_assets.h"
#include "platform/file_finder.h"
#include "windowing/connecting_dlg.h"

namespace {

// std::tolower is undefined for negative values other than EOF, so a plain char has to pass
// through unsigned char first.
char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Counts matching leading bytes: "Dragon" and "drake" give 3, as g and k differ.
std::size_t CommonPrefixNoCase(const std::string& a, const std::string& b) {
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && Lower(a[n]) == Lower(b[n])) ++n;
    return n;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CommonPrefixNoCase(a, b) == a.size();
}

// The longest common name prefix over the visible entries; ties keep the
// earlier entry.
struct SMatchName_ : ICollVisitor {
    explicit SMatchName_(const std::string& t) : text(t) {}
    void VisitRange(const std::vector<CollectionEntry*>& range) override {
        // The counter restarts with the range while best carries on, so position is an index
        // within the range that held the best match.
        counter = 0;
        for (const CollectionEntry* e : range) {
            VisitOne(*e);
            ++counter;
        }
    }
    void VisitOne(const CollectionEntry& entry) override {
        const std::size_t n = CommonPrefixNoCase(text, entry.Card().record.name);
        // Since best starts at 0, an entry that differs in its first letter is not recorded;
        // FindName reads a best of 0 as no match.
        if (n > best) {
            best = n;
            position = counter;
        }
    }
    // Held by reference, so the visitor must not outlive the string it was built with.
    const std::string& text;
    int counter = 0;
    std::size_t best = 0;
    int position = 0;
};

struct SGetNames_ : ICollVisit_for {
    explicit SGetNames_(const std::string& t) : text(t) {}
    void VisitOne(const CollectionEntry& entry) override {
        const std::string& name = entry.Card().record.name;
        if (EqualNoCase(name, text)) names.push_back(name);
    }
    const std::string& text;
    std::vector<std::string> names;
};

// Visible entries of 3, 0 and 2 copies give {5, 3}: an entry without copies still counts as a
// type.
std::pair<unsigned, unsigned> VisibleCounts(const CCardCollection& c) {
    unsigned cards = 0;
    for (const CollectionEntry* e : c.OrderList()) cards += static_cast<unsigned>(e->copies);
    return {cards, static_cast<unsigned>(c.OrderList().size())};
}

} // namespace

std::string CurrentAccount() {
    return XQ::GetServerHostPool().GetLoginName();
}

void SetCurrentAccount(const std::string& account) {
    XQ::GetServerHostPool().SetLoginName(account);
}

CollectionManager::CollectionManager(ICollManager* owner)
    : m_owner(owner), m_collection(std::make_unique<CCardCollection>()) {
    m_collection->SetFormatVersion(0);
}

// Defined here because the header merely declares CCardCollection, and unique_ptr needs the
// complete type to delete it.
CollectionManager::~CollectionManager() = default;

bool CollectionManager::LoadFromCache(const std::string& account, const std::string& password) {
    return Load(account, password, kLoadFromCache);
}

bool CollectionManager::UpdateFromServer(const std::string& account, const std::string& password) {
    CConnectingDlg connecting(4, false, false);
    const bool shown = connecting.Show();
    const bool ok = Load(account, password, kLoadFromServer);
    // Closed on failure as well as success, but not if Show reported that no window came up.
    if (shown) connecting.close();
    return ok;
}

bool CollectionManager::Load(const std::string& account, const std::string& password, int flags) {
    const std::string login = account;
    const std::string pass = password;
    // The account is set before the requests and stays set if they fail.
    SetCurrentAccount(login);
    // A failure here returns before the collection or the active deck is touched, and the owner
    // hears nothing.
    if (!GetCardDataManager().LoadCosts(login, pass, flags)) {
        // The server bit decides the message, so combined flags of 3 are reported as a server
        // failure.
        if (flags & kLoadFromServer)
            KZ::SSquawkLogSentry(1, MB_OK)
                << MakeSquawkKey("CollCantGetCosts") << " " << KZ::LastServerError();
        else
            ReportCollectionError(login, pass, "CostsNotFound");
        return false;
    }
    if (m_active) {
        // The entries the active deck points into are about to go.
        m_active = nullptr;
    }
    if (!m_collection->LoadFromServer(login, pass, "", flags)) {
        if (flags & kLoadFromServer)
            KZ::SSquawkLogSentry(1, MB_OK)
                << MakeSquawkKey("CollCantGetColl") << " " << KZ::LastServerError();
        else
            ReportCollectionError(login, pass, "CollNotFound");
        return false;
    }
    CCardCollection::LogDacl(login, pass, "");
    // The order matters: the sort merely rearranges the visible list, so that must be rebuilt
    // first, and the owner is told last, when EntryAt already answers in name order.
    m_collection->RebuildVisible();
    SortVisibleByName();
    SendReloaded();
    return true;
}

void CollectionManager::ReportCollectionError(const std::string& account,
                                              const std::string& password, const std::string& key) {
    KZ::SSquawkLogSentry(1, MB_OK)
        << MakeSquawkKey(key) << account << ". "
        << MakeSquawkKey(password.empty() ? "CollEnterPasswd" : "CollClick") << " "
        << MakeSquawkKey("CollConnectServer");
}

bool CollectionManager::FindName(const std::string& text) {
    if (text.empty()) return false;
    SMatchName_ visitor(text);
    m_collection->Visit(visitor);
    if (visitor.best == 0) return false;
    // Without an owner a match still returns true, though nothing scrolls.
    if (m_owner) m_owner->ShowEntry(visitor.position);
    return true;
}

std::vector<std::string> CollectionManager::MatchingNames(const std::string& text) const {
    if (text.empty()) return {};
    SGetNames_ visitor(text);
    m_collection->Visit(visitor);
    return visitor.names;
}

bool CollectionManager::ShowUnowned(bool on) {
    // A result of 0 is taken as no change, which skips the sort and the message to the owner.
    if (m_collection->AddCatalogueCards(on) == 0) return false;
    SortVisibleByName();
    SendReloaded();
    return true;
}

void CollectionManager::SortBy(const ISortEval* key) {
    auto& order = m_collection->OrderList();
    if (!order.empty()) {
        // The sort works on pointers to const, so a copy of the list is sorted and written back;
        // the cast below removes just the const added here.
        std::vector<const CollectionEntry*> sorted(order.begin(), order.end());
        SortCollectionEntries(sorted, key);
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = const_cast<CollectionEntry*>(sorted[i]);
    }
    if (m_owner) m_owner->CollectionReordered();
}

void CollectionManager::FilterBy(const ISortEval* key) {
    auto& order = m_collection->OrderList();
    if (!key) {
        m_collection->RebuildVisible();
        SortVisibleByName();
    } else {
        // Works on what is visible now, so successive filters narrow the list until a null key
        // restores it. If B and D pass out of A, B, C, D, the partition gives B, D, A, C and the
        // erase cuts from A onward, keeping B and D in order.
        std::stable_partition(order.begin(), order.end(), [key](const CollectionEntry* e) {
            return CollectionFilterTest(key, *e);
        });
        order.erase(std::find_if(
                        order.begin(), order.end(),
                        [key](const CollectionEntry* e) { return !CollectionFilterTest(key, *e); }),
                    order.end());
    }
    SendCounts();
}

void CollectionManager::ClearFilter() {
    FilterBy(nullptr);
    SendCounts();
}

void CollectionManager::SortVisibleByName() {
    auto& order = m_collection->OrderList();
    std::vector<const CollectionEntry*> sorted(order.begin(), order.end());
    // A null key asks for the name order.
    SortCollectionEntries(sorted, nullptr);
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = const_cast<CollectionEntry*>(sorted[i]);
}

void CollectionManager::SendCounts() {
    if (!m_owner) return;
    const auto [cards, types] = VisibleCounts(*m_collection);
    m_owner->CountsChanged(cards, types, 0);
}

void CollectionManager::SendReloaded() {
    if (!m_owner) return;
    // These totals cover the whole collection, where SendCounts covers the visible entries.
    m_owner->CollectionReloaded(static_cast<unsigned>(m_collection->Total()),
                                static_cast<unsigned>(m_collection->EntryCount()), 1);
}

bool CollectionManager::IsEmpty() const {
    return m_collection->Total() == 0;
}

CDIB* CollectionManager::CollectionBarPicture() {
    return GetImageById(2);
}

const JCollActivity& CollectionManager::Activity() const {
    return m_collection->Activity();
}

const CollectionEntry* CollectionManager::EntryAt(int index) const {
    const auto& order = m_collection->OrderList();
    // Checked as a signed number before the cast, so -1 gives null rather than a huge index.
    if (index < 0 || index >= static_cast<int>(order.size())) return nullptr;
    return order[static_cast<std::size_t>(index)];
}

std::pair<int, int> CollectionManager::EntryAndCountAt(int index) const {
    const CollectionEntry* e = EntryAt(index);
    return e ? std::pair{e->number, e->copies} : std::pair{0, 0};
}

const CollectionEntry* CollectionManager::FindEntry(int card) const {
    return m_collection->FindEntry(card);
}

int CollectionManager::Available(int card) const {
    if (card == 0) return 0;
    const CollectionEntry* e = m_collection->FindEntry(card);
    // With 4 copies and 1 allotted, 3 are available; more allotted than owned gives 0, not a
    // negative number.
    return e ? std::max(0, e->copies - e->allotted) : 0;
}

int CollectionManager::Take(int card, int n) {
    if (n <= 0 || !m_collection->FindEntry(card)) return 0;
    // The second value is subtracted as the part that was not met: asking for 3 with 1 unmet
    // returns 2.
    return n - m_collection->TakeFrom(card, n).second;
}

int CollectionManager::Return(int card, int n) {
    if (n <= 0 || !m_collection->FindEntry(card)) return 0;
    return n - m_collection->GiveBack(card, n).second;
}

int CollectionManager::CheckOut(CCardCollection* deck, void* parent) {
    // Null is accepted too: it releases an active deck and answers 4, or answers 0 when none was
    // active.
    if (deck == m_active) return 0;
    bool dropped = false;
    if (m_active) {
        m_collection->ResetAllotted();
        m_active = nullptr;
        dropped = true;
    }
    m_active = deck;
    int answer = 0;
    const bool hasCopies = deck && deck->Total() > 0;
    if (hasCopies) {
        answer = RemoveUnowned(parent, *m_collection, *deck, kCheckEdit);
        if (answer & kCheckCancelled) {
            // The refused deck takes nothing.
            m_collection->ResetAllotted();
            m_active = nullptr;
        }
    }
    // The bit is added to the flags from RemoveUnowned, so a cancelled check-out of a deck with
    // copies carries it as well.
    if (dropped || hasCopies) answer |= 4;
    return answer;
}

bool CollectionManager::CheckIn(CCardCollection* deck) {
    // Resetting clears the allotments of the active deck, so a different deck checking in must not
    // get that far.
    if (!deck || deck != m_active) return false;
    m_collection->ResetAllotted();
    m_active = nullptr;
    return true;
}

std::vector<std::string> CollectionManager::ListCachedLogins() {
    std::vector<std::string> out;
    const std::string folder = GetDir(kDirCache, 2);
    if (folder.empty()) return out;
    for (const std::string& path : qvplatform::ListMatching(folder, "*.dacl")) {
        std::error_code ec;
        const std::filesystem::path p(path);
        // The finder's paths may be relative, and are then joined to the folder before the test.
        const std::filesystem::path full = p.is_absolute() ? p : std::filesystem::path(folder) / p;
        // The error_code form does not throw; a file that has vanished since the listing is simply
        // skipped.
        if (!std::filesystem::is_regular_file(full, ec)) continue;
        out.push_back(full.stem().string());
    }
    return out;
}
