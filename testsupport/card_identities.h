#pragma once
// The identity table every card set's tests open with: each number makes a
// spell that answers its number, name, spell type and target type.
#include <gtest/gtest.h>

#include <initializer_list>

#include "spells/spell.h"
#include "spells/spell_registry.h"

namespace qvtest {

struct CardIdentity {
    int number;
    const char* name;
    int type, target;
};

inline void ExpectCardIdentities(CPlayer* owner, std::initializer_list<CardIdentity> cards) {
    for (const CardIdentity& c : cards) {
        SpellRef spell(CreateSpell(c.number, owner));
        if (!spell) {
            ADD_FAILURE() << "no card " << c.number;
            continue;
        }
        EXPECT_EQ(spell->GetNumber(), c.number);
        EXPECT_EQ(spell->GetName(), c.name) << c.number;
        EXPECT_EQ(spell->GetSpellType(), c.type) << c.number;
        EXPECT_EQ(spell->GetTargetType(), c.target) << c.number;
    }
}

} // namespace qvtest
