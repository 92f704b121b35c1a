#pragma once
// Pieces the Gildmoor tests share: a card's catalogue cost set for a scope
// (the test binary reads no installed catalogue), as the set's cost file has it.
#include "carddata/card_data.h"
#include "spells/spell_cost.h"

namespace gildmoor {

class ScopedCatalogueCost {
public:
    ScopedCatalogueCost(int number, int house, int first, int second)
        : m_number(number), m_saved(GetCardDataManager().GetOrCreateEntry(number).cost) {
        GetCardDataManager().GetOrCreateEntry(number).cost.Set(house, first, second);
    }
    ~ScopedCatalogueCost() { GetCardDataManager().GetOrCreateEntry(m_number).cost = m_saved; }
    ScopedCatalogueCost(const ScopedCatalogueCost&) = delete;
    ScopedCatalogueCost& operator=(const ScopedCatalogueCost&) = delete;

private:
    int m_number;
    CSpellCost m_saved;
};

inline constexpr int kBody = 6;
inline constexpr int kDeath = 8;
inline constexpr int kWorld = 32;
inline constexpr int kMystery = 8;

} // namespace gildmoor
