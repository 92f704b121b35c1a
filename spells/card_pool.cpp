/*
 * Builds lists of card numbers that meet a criterion and belong to the card sets switched on for
 * the current game, and draws cards from them. A list is built on first request and cached under
 * the catalogue installation, set mask, criterion and parameter, so a change in any of these leads
 * to another list. The pick functions and the cursor choose positions through the shared random
 * source, so the number of draws made matters as well as their results. The histogram counts which
 * positions such draws hit.
 */
#include "spells/card_pool.h"

#include <algorithm>
#include <iomanip>
#include <map>
#include <ostream>
#include <tuple>

#include "interfaces/game_context.h"
#include "model/shared_random.h"
#include "model/vocabulary.h"
#include "spells/spell_links.h"

namespace {

CardPoolCatalogue g_catalogue = nullptr;
// Counts the installations, so that pools of an earlier one are not reused.
int g_installation = 0;

// The fixed list of criterion 4, in its order.
const int kFixedPool[] = {80,  325, 401, 606, 810, 312, 321, 508, 447, 509, 1008, 109, 15,  41,
                          444, 516, 515, 40,  60,  71,  439, 523, 522, 836, 1026, 64,  318, 441,
                          529, 177, 67,  435, 223, 276, 704, 39,  551, 59,  324,  317, 130, 451,
                          566, 565, 902, 313, 32,  68,  428, 572, 573, 602, 431,  579};

// Pools are never removed, so references to them stay valid for the run.
using PoolKey = std::tuple<int, int, int, int>;
std::map<PoolKey, CardPool>& PoolCache() {
    static std::map<PoolKey, CardPool> cache;
    return cache;
}

// A mask of -1 means none was set for this game, and GameCardSets then answers the default.
struct SGameCardSets {
    int mask = -1;
};

// With fewer than two choices the answer is 0 and the shared random source is not advanced.
int SharedDraw(int n) {
    return n < 2 ? 0 : SharedRandom(static_cast<unsigned>(n));
}

// Bit 256 accepts a type having both bits of 3, and bit 512 one having both bits of 12; otherwise
// one common bit is enough. Mask 256 takes type 3 but not type 1, while mask 257 takes both.
bool PassesTargetMask(int mask, int targetType) {
    if (mask == 0) return true;
    if ((mask & 256) && (targetType & 3) == 3) return true;
    if ((mask & 512) && (targetType & 12) == 12) return true;
    return (targetType & mask) != 0;
}

bool PassesSpellType(int type, int spellType) {
    if (type == 0) return true;
    // Type 7 is a filter value covering both 3 and 4.
    if (type == 7) return spellType == 3 || spellType == 4;
    return type == spellType;
}

bool PassesHouseMask(int mask, int house) {
    // 4095 has all twelve low bits set, so like 0 it filters nothing.
    if (mask == 0 || mask == 4095) return true;
    return (HouseBitFromIndex(house) & mask) != 0;
}

bool Meets(int criterion, int parameter, const CardPoolEntry& e) {
    switch (criterion) {
    case 1:
        return e.costTotal == parameter;
    case 2: {
        int targets, type, houses;
        UnpackPoolKey(parameter, targets, type, houses);
        return PassesTargetMask(targets, e.targetType) && PassesSpellType(type, e.spellType) &&
               PassesHouseMask(houses, e.costHouse);
    }
    case 3:
        return e.explicitEquivalent == 0;
    default:
        return false;
    }
}

bool SetIsOn(int mask, int number) {
    int set = CardSetOfNumber(number);
    return set >= 0 && (mask & (1 << set)) != 0;
}

CardPool BuildPool(int mask, int criterion, int parameter) {
    CardPool pool;
    if (criterion == 4) {
        pool.assign(std::begin(kFixedPool), std::end(kFixedPool));
    } else if (criterion >= 1 && criterion <= 3 && g_catalogue) {
        for (const CardPoolEntry& e : g_catalogue()) {
            // Relies on the catalogue being in ascending order: the first number from 1097 up ends
            // the scan, and a repeated number is dropped only when it directly follows its twin.
            if (e.number >= 1097) break;
            if (e.number < 0) continue;
            if (Meets(criterion, parameter, e) && (pool.empty() || pool.back() != e.number))
                pool.push_back(e.number);
        }
    }
    // The set filter applies to the fixed list too, and drops numbers that belong to no set.
    std::erase_if(pool, [mask](int n) { return !SetIsOn(mask, n); });
    return pool;
}

} // namespace

void SetCardPoolCatalogue(CardPoolCatalogue catalogue) {
    g_catalogue = catalogue;
    ++g_installation;
}

CardPoolCatalogue InstalledCardPoolCatalogue() {
    return g_catalogue;
}

int DefaultCardSetMask() {
    // The default switches, read without disturbing the live ones.
    static const int mask = [] {
        int m = 0;
        for (int set = 0; set < 6; ++set) m |= CardSetSwitchDefault(set) ? 1 << set : 0;
        return m;
    }();
    return mask;
}

int LiveCardSetMask() {
    int mask = 0;
    for (int set = 0; set < 6; ++set)
        if (CardSetSwitch(set)) mask |= 1 << set;
    return mask;
}

int CardSetMaskFromText(const std::string& text) {
    // The syntax of the vocabulary's switch text: items of a sign and a set
    // letter, separated by ';'.
    int mask = DefaultCardSetMask();
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        char sign = text[i];
        if ((sign != '+' && sign != '-') || i + 1 >= n) return -1;
        int set = CardSetFromLetter(text[i + 1]);
        if (set < 0) return -1;
        mask = sign == '+' ? mask | (1 << set) : mask & ~(1 << set);
        i += 2;
        if (i >= n) break;
        if (text[i] != ';') return -1;
        ++i;
    }
    return mask;
}

void SetGameCardSets(int mask) {
    // Only the six set bits are kept, so the -1 of a failed CardSetMaskFromText would turn into
    // 63, every set on; callers must check for it first.
    if (CGameContext* game = GameFor("SetGameCardSets"))
        game->Slot<SGameCardSets>().mask = mask & 63;
}

int GameCardSets() {
    CGameContext* game = CurrentGame();
    const SGameCardSets* sets = game ? game->FindSlot<SGameCardSets>() : nullptr;
    return sets && sets->mask >= 0 ? sets->mask : DefaultCardSetMask();
}

const CardPool& GetCardPool(int criterion, int parameter) {
    int mask = GameCardSets();
    auto key = std::make_tuple(g_installation, mask, criterion, parameter);
    auto& cache = PoolCache();
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, BuildPool(mask, criterion, parameter)).first;
    return it->second;
}

int PackPoolCriteria(int targetMask, int spellType, int houseMask) {
    // The house mask fills the low 12 bits, the spell type the next 4, and the target mask the
    // rest: (3, 7, 5) gives 196608 + 28672 + 5 = 225285. A house mask above 4095 or a type above
    // 15 would spill into the next field. Meets relies on UnpackPoolKey reversing this layout.
    return targetMask * 65536 + spellType * 4096 + houseMask;
}

const CardPool& GetPackedPool(int targetMask, int spellType, int houseMask) {
    return GetCardPool(2, PackPoolCriteria(targetMask, spellType, houseMask));
}

int PickPoolCard(int criterion, int parameter) {
    const CardPool& pool = GetCardPool(criterion, parameter);
    if (pool.empty()) return 0;
    return pool[static_cast<std::size_t>(SharedDraw(static_cast<int>(pool.size())))];
}

int PickPackedCard(int targetMask, int spellType, int houseMask) {
    return PickPoolCard(2, PackPoolCriteria(targetMask, spellType, houseMask));
}

int PickRevisionAwareCard() {
    int card = PickPoolCard(3, 0);
    if (card == 0) return 0;
    int equivalent = SpellCatalogue::EquivalentNumber(card);
    // The second draw happens only when the card has an equivalent, which then replaces it half
    // the time.
    if (equivalent != 0 && SharedDraw(2) == 1) return equivalent;
    return card;
}

void CardPoolCursor::Init(const CardPool& pool) {
    // Only the address is kept, so the pool must outlive the cursor; the cached pools do.
    m_pool = &pool;
    m_steps = 0;
    m_position = static_cast<int>(pool.size());
    if (!pool.empty()) m_position = SharedDraw(static_cast<int>(pool.size()));
}

void CardPoolCursor::InitFor(int criterion, int parameter) {
    Init(GetCardPool(criterion, parameter));
}

void CardPoolCursor::InitPacked(int targetMask, int spellType, int houseMask) {
    Init(GetPackedPool(targetMask, spellType, houseMask));
}

int CardPoolCursor::Current() const {
    if (!m_pool || m_position >= static_cast<int>(m_pool->size())) return 0;
    return (*m_pool)[static_cast<std::size_t>(m_position)];
}

void CardPoolCursor::Next() {
    if (!m_pool) return;
    int size = static_cast<int>(m_pool->size());
    if (m_position >= size) return;
    // Steps, not the position, mark the end, because the walk starts anywhere and wraps. In a pool
    // of 5 starting at 3 it visits 3, 4, 0, 1, 2; then AtEnd is true although Current answers the
    // first card again.
    ++m_steps;
    m_position = (m_position + 1) % size;
}

bool CardPoolCursor::AtEnd() const {
    return !m_pool || m_steps >= static_cast<int>(m_pool->size());
}

void CardHistogram::Init(const CardPool& pool) {
    m_pool = &pool;
    m_tallies.assign(pool.size(), 0);
    m_stats.Clear();
}

void CardHistogram::Tally(int index) {
    if (index < 0 || index >= static_cast<int>(m_tallies.size())) return;
    ++m_stats.count;
    m_stats.NoteBin(static_cast<std::uint32_t>(++m_tallies[static_cast<std::size_t>(index)]));
}

void CardHistogram::Sample() {
    if (!m_pool) return;
    CardPoolCursor cursor;
    cursor.Init(*m_pool);
    // Only the random starting position is used, so a sample costs the same single draw as a pick.
    Tally(cursor.Index());
}

void CardHistogram::Print(std::ostream& out) const {
    out << "card histogram (N = " << m_stats.count << "):";
    std::map<std::string, int> byName;
    for (std::size_t i = 0; i < m_tallies.size(); ++i)
        if (m_tallies[i] != 0) byName[SpellCatalogue::Name((*m_pool)[i])] = m_tallies[i];
    // The largest tally sets the column width: with a maximum of 120, a tally of 7 is padded to
    // three places. The map puts the lines in name order.
    int width = static_cast<int>(std::to_string(m_stats.maximum).size());
    for (const auto& [name, tally] : byName)
        out << "\n " << std::setw(width) << tally << " " << name;
}
