#pragma once
// Pieces the Gildmoor tests share: a card's catalogue cost set for a scope
// (the test binary reads no installed catalogue), as the set's cost file has
// it; a step on a game and its reloaded copy, a town, and the live spells on
// a target.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "carddata/card_data.h"
#include "model/model_rules.h"
#include "model/square.h"
#include "model/town.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"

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

// The same step on a game and on its reloaded copy, each in its own scope.
template <class F> void OnBoth(qvtest::CardGame& a, qvtest::CardGame& b, F f) {
    for (qvtest::CardGame* g : {&a, &b}) {
        SGameSentry scope(g->context);
        f(*g);
    }
}

// A town of owner's on the square at (x, y).
inline void Town(qvtest::CardGame& g, int x, int y, CPlayer* owner) {
    CSquare* square = g.At(x, y);
    square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
}

// The numbers of the target's live spells, each after a space; with turns,
// each as number/remaining turns.
inline std::string LiveSpells(const CSpellTarget* target, bool turns = false) {
    std::string text;
    for (const auto& s : AttachedSpells(target))
        if (!s->HasEnded()) {
            text += " " + std::to_string(s->GetNumber());
            if (turns) text += "/" + std::to_string(s->GetRemainingTurns());
        }
    return text;
}

// The target's live spells of a number, and how many there are.
inline std::vector<CSpell*> LiveOn(const CSpellTarget* target, int number) {
    std::vector<CSpell*> found;
    for (const auto& s : AttachedSpells(target))
        if (s->GetNumber() == number && !s->HasEnded()) found.push_back(s.get());
    return found;
}
inline int CountOn(const CSpellTarget* target, int number) {
    return static_cast<int>(LiveOn(target, number).size());
}

// A helper spell of the number as a card makes it: its identity, and its
// enchant flag, which also makes it stackable.
inline void ExpectHelperSpell(CPlayer* owner, int number, int identity, bool enchant) {
    SpellRef helper(MakeHelperSpell(number, owner));
    ASSERT_TRUE(helper) << number;
    EXPECT_EQ(helper->GetNumber(), number);
    EXPECT_EQ(helper->GetIdentityOverride(), identity) << number;
    EXPECT_EQ(helper->GetEnchantFlag(), enchant) << number;
    EXPECT_EQ(helper->IsStackable(), enchant) << number;
}

inline constexpr int kBody = 6;
inline constexpr int kDeath = 8;
inline constexpr int kWorld = 32;
inline constexpr int kMystery = 8;

} // namespace gildmoor
