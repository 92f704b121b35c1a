/*
 * Keeps cards with their copy counts in a map by number, and beside it a list of pointers into
 * that map, which fixes the order for listing, visiting and dumping. Changes to the copies go
 * through the activity object, after which Add, SetCount and Remove bring the list into line with
 * the format version. Version 0 also lists entries without copies, version 10 can list an entry
 * several times, and other versions list it once. The list does not own its entries, so listings
 * must go before the entries they point at. The text readers at the end refuse malformed input.
 */
#include "carddata/card_collection.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <fstream>
#include <set>
#include <sstream>

#include "carddata/card_data.h"
#include "carddata/card_request.h"
#include "carddata/deck_messages.h"
#include "foundation/folders.h"
#include "foundation/logstream.h"
#include "model/vocabulary.h"
#include "platform/message_box.h"

namespace {

// Accepts 0 as well as 1 to 12, matching the 13 slots of the count array that it guards.
bool ValidHouse(int house) {
    return house >= 0 && house <= 12;
}

// Copies per house of the visited elements.
struct SCountHouses_ : ICollVisit_for {
    std::array<int, 13> counts{};
    void VisitOne(const CollectionEntry& entry) override {
        int house = entry.Card().cost.GetHouse();
        if (ValidHouse(house)) counts[static_cast<std::size_t>(house)] += entry.copies;
    }
};

// The house counts and the mana of the visited elements' catalogue costs.
struct CHouseMana_ : SCountHouses_ {
    std::array<int, 6> mana{};
    void VisitOne(const CollectionEntry& entry) override {
        // This override replaces the base visit, so the base is called by name to keep the house
        // counts going.
        SCountHouses_::VisitOne(entry);
        const CSpellCost& cost = entry.Card().cost;
        for (std::size_t i = 0; i < CSpellCost::kSpheres.size(); ++i)
            mana[i] += cost.GetCount(CSpellCost::kSpheres[i]) * entry.copies;
    }
};

} // namespace

// The pointer is kept after the first hit, so the number must not change afterwards. A miss is
// looked up again on the next call, which finds a card that has entered the table meanwhile.
const CardDataEntry& CollectionEntry::Card() const {
    if (m_card) return *m_card;
    const CardDataManager& table = GetCardDataManager();
    const CardDataEntry& found = table.GetEntry(number);
    // Entries of the table are never removed, so a found entry stays put;
    // entry 0 stands in for a card not yet in the table and is not kept.
    if (&found != &table.GetEntry(0) || number == 0) m_card = &found;
    return found;
}

// --- CCardPile -----------------------------------------------------------------

const XQ::CRuntimeClass* CCardPile::RuntimeClass() {
    static const XQ::CRuntimeClass rc{"CCardPile", 1,
                                      [] { return static_cast<XQ::CObject*>(new CCardPile); }};
    return &rc;
}

void CCardPile::Serialize(XQ::CArchive& ar) {
    const int schema = ar.GetObjectSchema();
    if (schema != 21 && schema != 30) return;
    ar.String(name);
    ar.Int(number);
}

// Calls VisitOne through the vtable, so a visitor derived from this class needs to define only
// what happens to a single entry.
void ICollVisit_for::VisitRange(const std::vector<CollectionEntry*>& range) {
    for (const CollectionEntry* entry : range) VisitOne(*entry);
}

// --- CCardCollection -----------------------------------------------------------

CCardCollection::CCardCollection() : m_activity(MakeCollActivity('B')) {}

CCardCollection::~CCardCollection() = default;

// The copied map has nodes of its own, so the order list cannot be copied as it is: its pointers
// would lead into the other collection. Each listing is looked up by number in the new map
// instead, which keeps order and repeats. A null pile becomes a default one.
CCardCollection::CCardCollection(const CCardCollection& other)
    : XQ::CObject(), m_activity(other.m_activity->Clone()), m_entries(other.m_entries),
      m_house(other.m_house), m_layout(other.m_layout), m_version(other.m_version) {
    m_order.reserve(other.m_order.size());
    for (const CollectionEntry* e : other.m_order) m_order.push_back(&m_entries.at(e->number));
    for (const auto& pile : other.m_piles)
        m_piles.push_back(pile ? std::make_unique<CCardPile>(*pile)
                               : std::make_unique<CCardPile>());
}

const XQ::CRuntimeClass* CCardCollection::RuntimeClass() {
    static const XQ::CRuntimeClass rc{
        "CCardCollection", 1, [] { return static_cast<XQ::CObject*>(new CCardCollection); }};
    return &rc;
}

// Listings go first because they point into the map. Piles, name, layout, activity and format
// version stay as they are.
void CCardCollection::Clear() {
    m_order.clear();
    m_entries.clear();
    m_house = 0;
}

void CCardCollection::SetActivity(char kind) {
    m_activity = MakeCollActivity(kind);
}

// Keeps the present activity object when it is already of this kind, whereas SetActivity replaces
// it regardless.
void CCardCollection::EnsureActivity(char kind) {
    if (m_activity->KindLetter() != kind) SetActivity(kind);
}

bool CCardCollection::SetFormatVersion(int version) {
    if (version == m_version) return false;
    m_version = version;
    // The versions differ in what they list, so the old list no longer fits. The rebuild goes by
    // ascending number, and an order set by SetOrder is lost.
    RebuildOrderList();
    return true;
}

// A std::map never moves its nodes, so the reference, and the pointers in the order list, stay
// valid while other entries come and go. Callers that must not create an entry use FindEntry.
CollectionEntry& CCardCollection::Entry(int number) {
    auto [it, made] = m_entries.try_emplace(number);
    if (made) it->second.number = number;
    return it->second;
}

const CollectionEntry* CCardCollection::FindEntry(int number) const {
    auto it = m_entries.find(number);
    return it == m_entries.end() ? nullptr : &it->second;
}

// Compares addresses, not numbers, so an entry of another collection or a copied entry is never
// found.
bool CCardCollection::IsListed(const CollectionEntry* entry) const {
    return std::find(m_order.begin(), m_order.end(), entry) != m_order.end();
}

void CCardCollection::Unlist(const CollectionEntry* entry, bool all) {
    if (all) {
        m_order.erase(std::remove(m_order.begin(), m_order.end(), entry), m_order.end());
        return;
    }
    auto it = std::find(m_order.begin(), m_order.end(), entry);
    if (it != m_order.end()) m_order.erase(it);
}

void CCardCollection::Add(int number, int n) {
    if (n < 0) {
        Log(2) << "CCC::Add(" << number << ", " << n << "): refused a negative count" << std::endl;
        return;
    }
    CollectionEntry& entry = Entry(number);
    // Only version 0 lists an entry that was added with no copies. In the others an add of nothing
    // ends here, though the empty entry now exists in the map.
    if (m_version != 0 && n == 0) return;
    m_activity->AddCount(entry, n);
    if (m_version == 10) {
        // One element per add call.
        m_order.push_back(&entry);
    } else if (!IsListed(&entry) && ((n != 0 && entry.copies == n) || (m_version == 0 && n == 0))) {
        // Copies equal to n after the add mean that these are the entry's first. Adding 2 to an
        // entry of 3 gives 5, so the list is left alone.
        m_order.push_back(&entry);
    }
}

void CCardCollection::SetCount(int number, int n) {
    if (n < 0) {
        Log(2) << "CCC::SetCount(" << number << ", " << n << "): refused a negative count"
               << std::endl;
        return;
    }
    // Add runs first for its effect on the order list; the count it leaves is then overwritten
    // with n by the activity.
    Add(number, n);
    CollectionEntry& entry = Entry(number);
    m_activity->SetCount(entry, n);
    // An entry set to nothing leaves the list as a removed one does, so a
    // later add does not find stale listings.
    if (m_version != 0 && entry.copies == 0) Unlist(&entry, true);
}

// The activity reports how many copies it could not take: with 3 asked and a shortfall of 1, the
// answer is 2. An unknown number gets an empty entry on the way.
int CCardCollection::Remove(int number, int n) {
    if (n <= 0) return 0;
    CollectionEntry& entry = Entry(number);
    const int shortfall = m_activity->RemoveCount(entry, n);
    if (m_version != 0 && entry.copies == 0) Unlist(&entry, true);
    return n - shortfall;
}

int CCardCollection::Total() const {
    // Summed in a wider type, since a sum of int counts can exceed int before it is clamped.
    long long total = 0;
    for (const auto& [number, entry] : m_entries) total += entry.GetCount();
    return static_cast<int>(std::clamp<long long>(total, 0, INT_MAX));
}

// Follows the counterparts from card to card until the number is 0 or comes round again; the set
// of seen numbers ends a cycle such as A to B to A. Each number on the way gets an entry if it had
// none, which is why the method is not const.
int CCardCollection::FamilyCount(int number) {
    int count = 0;
    std::set<int> seen;
    for (int n = number; n != 0 && seen.insert(n).second;) {
        CollectionEntry& entry = Entry(n);
        count += entry.copies;
        const CardRecord& record = entry.Card().record;
        if (record.number == n) {
            n = record.Counterpart();
        } else {
            // Not in the card table: the fixed revision pairs still hold.
            CardRecord bare;
            bare.number = n;
            n = bare.Counterpart();
        }
    }
    return count;
}

// The allowance is measured on the family of familyNumber, while the copies go to number. With 3
// copies in the family and 2 asked for, 1 is added. A family already over the limit has a negative
// allowance and gets nothing.
int CCardCollection::AddUpTo(int number, int n, int familyNumber) {
    const int allowance = Allowance(familyNumber);
    const int add = std::min(n, allowance);
    if (add <= 0) return 0;
    Add(number, add);
    return add;
}

std::pair<int, int> CCardCollection::TakeFrom(int number, int n) {
    CollectionEntry& entry = Entry(number);
    // Only copies not yet set aside can move. With 4 copies, 1 of them allotted, and 5 asked for,
    // 3 move and the answer carries the 2 left over. A negative n moves nothing.
    const int moved = std::clamp(std::min(n, entry.copies - entry.allotted), 0, INT_MAX);
    entry.allotted += moved;
    return {number, n - moved};
}

std::pair<int, int> CCardCollection::GiveBack(int number, int n) {
    CollectionEntry& entry = Entry(number);
    // The reverse of TakeFrom, limited by what is set aside: with 2 allotted and 3 asked for, 2 go
    // back and 1 is left over.
    const int moved = std::clamp(std::min(n, entry.allotted), 0, INT_MAX);
    entry.allotted -= moved;
    return {number, n - moved};
}

void CCardCollection::ResetAllotted() {
    for (auto& [number, entry] : m_entries) entry.allotted = 0;
}

void CCardCollection::RemoveAll(const CCardCollection& other) {
    // The other list may name an entry several times, and each listing leads to the full count.
    // Without this set, 3 copies listed three times would be removed as 9.
    std::set<int> done;
    for (const CollectionEntry* e : other.m_order)
        if (done.insert(e->number).second) Remove(e->number, e->copies);
    // Remove drops listings only when the last copy goes. Taking 1 of 3 copies would leave three
    // listings, and the rebuild makes them two.
    if (m_version == 10) RebuildOrderList();
}

void CCardCollection::RebuildOrderList() {
    m_order.clear();
    for (auto& [number, entry] : m_entries) {
        if (entry.copies <= 0 && m_version != 0) continue;
        // An entry with 3 copies is listed three times in version 10 and once in the others.
        const int times = m_version == 10 ? entry.copies : 1;
        for (int i = 0; i < times; ++i) m_order.push_back(&entry);
    }
}

std::vector<int> CCardCollection::ListedNumbers() const {
    std::vector<int> numbers;
    numbers.reserve(m_order.size());
    for (const CollectionEntry* e : m_order)
        if (e->copies > 0) numbers.push_back(e->number);
    return numbers;
}

std::vector<std::pair<std::string, int>> CCardCollection::ListedNamesAndCounts() const {
    std::vector<std::pair<std::string, int>> out;
    for (const CollectionEntry* e : m_order)
        if (e->copies > 0) out.emplace_back(e->Card().record.name, e->copies);
    return out;
}

std::array<int, 13> CCardCollection::CountHouses() const {
    SCountHouses_ visitor;
    Visit(visitor);
    return visitor.counts;
}

int CCardCollection::DominantHouse() const {
    const std::array<int, 13> counts = CountHouses();
    // Starts at house 1, so slot 0 takes no part, and only a strictly larger count replaces the
    // best so far.
    int best = 1;
    for (int h = 2; h <= 12; ++h)
        if (counts[h] > counts[best]) best = h;
    return best;
}

// Ranks the spheres by the mana they have in the catalogue costs, then picks a house from the
// strongest ones. The house counts serve only to decide between candidates. The answer is also 0
// when no house has the chosen pair of spheres.
int CCardCollection::GuessHouse() const {
    CHouseMana_ visitor;
    Visit(visitor);
    const auto& counts = visitor.counts;

    struct Sphere {
        int amount;
        int bit;
    };
    std::vector<Sphere> spheres;
    for (std::size_t i = 0; i < CSpellCost::kSpheres.size(); ++i)
        if (visitor.mana[i] != 0) spheres.push_back({visitor.mana[i], CSpellCost::kSpheres[i]});
    // Equal amounts are ordered by the larger bit, so the same deck gives the same answer each
    // time.
    std::sort(spheres.begin(), spheres.end(), [](const Sphere& a, const Sphere& b) {
        return a.amount != b.amount ? a.amount > b.amount : a.bit > b.bit;
    });

    // Of the two houses led by a sphere, takes the one with more copies; a tie, or a second house
    // of 0, keeps the first.
    auto best = [&](int sphere) {
        auto [a, b] = HousesLedBy(sphere);
        if (b != 0 && counts[b] > counts[a]) return b;
        return a;
    };
    // Matches the pair in either order, because the stronger sphere in the deck need not be the
    // house's first.
    auto houseOf = [](int first, int second) {
        for (int h = 1; h <= 12; ++h) {
            auto pair = HouseManaPair(h);
            if ((pair.first == first && pair.second == second) ||
                (pair.first == second && pair.second == first))
                return h;
        }
        return 0;
    };

    switch (spheres.size()) {
    case 0:
        return 0;
    case 1:
        return best(spheres[0].bit);
    case 2:
        if (OppositeMana(spheres[0].bit) == spheres[1].bit) {
            int house = best(spheres[0].bit);
            // After the sort this holds only for equal amounts. Then the house with more copies
            // wins, and a tie keeps the first.
            if (spheres[1].amount >= spheres[0].amount) {
                int other = best(spheres[1].bit);
                if (counts[other] > counts[house]) house = other;
            }
            return house;
        }
        return houseOf(spheres[0].bit, spheres[1].bit);
    default:
        if (OppositeMana(spheres[0].bit) == spheres[1].bit)
            return houseOf(spheres[0].bit, spheres[2].bit);
        // With three or more spheres the two strongest decide, unless they are opposites. For
        // amounts 9, 7 and 4 with the first two opposite, the branch above pairs the 9 with the 4.
        return houseOf(spheres[0].bit, spheres[1].bit);
    }
}

int CCardCollection::AddCatalogueCards(bool add) {
    int changed = 0;
    if (add) {
        for (const auto& [number, card] : GetCardDataManager().Entries()) {
            if (number < 1 || number > 1096 || !IsCardSetOn(number)) continue;
            if (m_entries.count(number)) continue;
            Entry(number);
            ++changed;
        }
    } else {
        m_order.clear(); // rebuilt below; no element may point at a dropped entry
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if (it->second.copies == 0) {
                it = m_entries.erase(it);
                ++changed;
            } else {
                ++it;
            }
        }
        RebuildOrderList();
        return changed;
    }
    // Entries already present are not counted, and when none was made the current order survives.
    // The new entries have no copies, so the rebuild lists them only in version 0.
    if (changed != 0) RebuildOrderList();
    return changed;
}

int CCardCollection::ApplyCollectionLine(const std::string& line) {
    std::istringstream in(line);
    // The global locale might group thousands with a comma and take the one in "17,3" as part of
    // the number.
    in.imbue(std::locale::classic());
    int number = 0;
    if (!(in >> number)) {
        Log(2) << "CCC: refused collection line \"" << line << "\"" << std::endl;
        return 0;
    }
    // Tested before the count is read, so a line for a switched-off set is passed over without a
    // log entry, whatever follows the number.
    if (!IsCardSetOn(number)) return 0;
    char separator = 0;
    int count = 0;
    if (!(in >> separator >> count) || count < 0 || count > kMaxCopiesOnRead) {
        Log(2) << "CCC: refused collection line \"" << line << "\"" << std::endl;
        return 0;
    }
    SetCount(number, count);
    return 1;
}

bool CCardCollection::LoadFromServer(const std::string& login, const std::string& password,
                                     const std::string& realm, int flags) {
    Clear();
    KZ::CCollRequest request;
    // The collection was cleared beforehand, so a failed request leaves it empty. Once the request
    // is open, a refused line is skipped and the rest are still read.
    if (!request.Request(login, password, realm, flags)) return false;
    std::string line;
    while (request.ReadLine(line)) ApplyCollectionLine(line);
    return true;
}

bool CCardCollection::LogDacl(const std::string& login, const std::string&, const std::string&) {
    const std::string path = KZ::CollectionCachePath(login);
    std::ifstream file(path, std::ios::binary);
    if (path.empty() || !file) return false;
    Log(5) << "CCC::LogDacl: " << login << ": {---- \"" << path << "\"" << std::endl;
    std::string line;
    while (std::getline(file, line)) {
        // The file is opened in binary mode, so a line ending of CR LF leaves the CR at the end of
        // the line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        LogLine(5, line);
    }
    Log(5) << "CCC::LogDacl: " << login << ": ----}" << std::endl;
    return true;
}

bool CCardCollection::IsPlayable(int checkMode) const {
    if (checkMode == 1 || !GetProductRoot().empty()) return true;
    // A deck of 30 passes without a question, while one of 29 leaves the decision to the user.
    const int total = Total();
    if (total < kDeckTargetSize)
        return MinimumSizeMessage(kDeckTargetSize, total, checkMode) == IDYES;
    return true;
}

void CCardCollection::SetOrder(const std::vector<int>& numbers,
                               const std::vector<std::unique_ptr<CCardPile>>& piles) {
    m_order.clear();
    for (int number : numbers) {
        auto it = m_entries.find(number);
        // Unknown numbers and entries without copies are skipped, and a repeated number is listed
        // again. Entries that are not named stay in the map but leave the list.
        if (it != m_entries.end() && it->second.copies > 0) m_order.push_back(&it->second);
    }
    // Copied in full before the old piles are dropped, so a caller may pass this collection's own
    // Piles().
    std::vector<std::unique_ptr<CCardPile>> copy;
    for (const auto& pile : piles)
        copy.push_back(pile ? std::make_unique<CCardPile>(*pile) : std::make_unique<CCardPile>());
    m_piles = std::move(copy);
}

void CCardCollection::Visit(ICollVisitor& visitor) const {
    visitor.VisitRange(m_order);
}

void CCardCollection::Dump(std::ostream& out) const {
    // The total counts copies, but the figure after each "x" is the allotted count: a card with 4
    // copies of which 1 is set aside shows as 1.
    out << "CCC " << m_house << "(" << HouseName(m_house) << ") " << Total() << " {";
    for (const CollectionEntry* e : m_order)
        if (e->copies > 0) out << ' ' << e->number << 'x' << e->allotted;
    out << " }";
}

std::string CCardCollection::Text() const {
    std::ostringstream out;
    Dump(out);
    return out.str();
}

// --- Card list text form -------------------------------------------------------

void WriteCardIdWithHouse(std::ostream& out, int number, int house) {
    out << number;
    // House 0 is left out, and the reader gives 0 back when no colon follows.
    if (house != 0) out << ':' << HouseLetter(house);
}

bool ReadCardIdWithHouse(std::istream& in, int& number, int& house) {
    if (!(in >> number)) return false;
    house = 0;
    // No blanks are skipped here, so the colon must follow the number directly. The end of the
    // stream also counts as a reference without a house.
    if (in.peek() != ':') return true;
    in.get();
    char letter = 0;
    if (!(in >> letter)) return false;
    const int index = HouseIndexFromLetter(letter);
    if (index < 1 || index > 12) {
        // No house has this letter: the reference is refused, not mapped.
        in.setstate(std::ios::failbit);
        return false;
    }
    house = index;
    return true;
}

void WriteCardList(std::ostream& out, const std::vector<std::pair<int, int>>& cards) {
    // Cards 17 and 23 without houses give "2:{ 17 23 }", and an empty list gives "0:{ }".
    out << cards.size() << ":{ ";
    for (const auto& [number, house] : cards) {
        WriteCardIdWithHouse(out, number, house);
        out << ' ';
    }
    out << '}';
}

bool ReadCardList(std::istream& in, std::vector<std::pair<int, int>>& cards) {
    cards.clear();
    long count = 0;
    char colon = 0, brace = 0;
    if (!(in >> count >> colon >> brace) || colon != ':' || brace != '{') {
        in.setstate(std::ios::failbit);
        Log(2) << "Card list: expected a count and \":{\"" << std::endl;
        return false;
    }
    for (;;) {
        in >> std::ws;
        const int next = in.peek();
        // The closing brace ends the list, not the count read above, so text that stops without
        // one is refused.
        if (next == '}') {
            in.get();
            return true;
        }
        int number = 0, house = 0;
        if (next == std::char_traits<char>::eof() || !ReadCardIdWithHouse(in, number, house)) {
            // The stream is marked as failed for later reads too. The cards read so far stay in
            // the vector, so callers must go by the result.
            in.setstate(std::ios::failbit);
            Log(2) << "Card list: malformed card reference after " << cards.size() << " cards"
                   << std::endl;
            return false;
        }
        cards.emplace_back(number, house);
    }
}
