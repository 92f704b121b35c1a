#pragma once
// The small predicates and policies the spell framework gives the card
// layers: enchantment tests, the same-number test behind one-spell-per-
// number rules, target and mother tests, victim and battle policies, the
// secondary-mana policy and a shared random pick. Policies are stateless
// objects; each offers a static Test and a call operator, so a layer may
// use either form.
#include <vector>

#include "model/shared_random.h"
#include "spells/spell_fwd.h"

// The spell is an Alteration or a Conjuration.
bool IsAlterationOrConjuration(const CSpell* spell);
// Not revealed, and an Alteration or a Conjuration.
bool IsUnrevealedEnchantment(const CSpell* spell);
// Enchant flag set and not stackable.
bool IsExclusiveEnchantment(const CSpell* spell);

// An exclusive enchantment with the reference spell's display number.
struct SSameNumber {
    const CSpell* reference = nullptr;
    explicit SSameNumber(const CSpell* spell) : reference(spell) {}
    bool operator()(const CSpell* candidate) const;
};

// Made from a spell, holds its target object by its target kind; asked
// about a spell, whether that spell's target object is the held one.
struct STargetOf {
    CSpellTarget* target = nullptr;
    explicit STargetOf(const CSpell* spell);
    bool operator()(const CSpell* spell) const;
};

// Keeps the newest of the spells offered to it (highest instance number).
struct SNewestSpell {
    CSpell* found = nullptr;
    // 1 when the offered spell is taken, 0 when the held one stays.
    int Offer(CSpell* spell);
};

// The spell has a mother sitting on another creature than the spell.
struct SIsntMother {
    static bool Test(const CSpell* spell);
    bool operator()(const CSpell* spell) const { return Test(spell); }
};

// The board distance (|dx| + |dy|) from the square of the mother's target
// to the square of the creature's group; 0 without a mother or a square.
int MotherDistance(const CSpell* spell, const QVCreature* creature);

// Swordsman and archer change places; any other class is refused.
struct SExchangeClass {
    static bool Test(CSpell* spell, QVCreature* creature);
    bool operator()(CSpell* spell, QVCreature* creature) const { return Test(spell, creature); }
};

// A random victim among the swordsmen, archers and monsters of any house
// of the creature's own group and of the group it fights.
struct SRandomBothVictim {
    static bool Test(CSpell* spell, QVCreature* creature);
    bool operator()(CSpell* spell, QVCreature* creature) const { return Test(spell, creature); }
};

// The victim the battle rules' ranking chooses in the opposing group.
struct SWiselyVictim {
    static bool Test(CSpell* spell, QVCreature* creature);
    bool operator()(CSpell* spell, QVCreature* creature) const { return Test(spell, creature); }
};

// The living creature of the creature's group, other than itself, with the
// most wounds (the first in group order on a tie; an unwounded one will
// do); none when it has no living group mate.
struct SOtherMostDamaged {
    static QVCreature* Test(QVCreature* creature);
    QVCreature* operator()(QVCreature* creature) const { return Test(creature); }
};

// Whether a battle is in progress (Expect 1) or none is (Expect 0).
bool BattleIsRunning();
template <int Expect> struct TVoidIsBattle {
    static bool Test() { return BattleIsRunning() == (Expect != 0); }
    bool operator()() const { return Test(); }
};

// The owner's house has its second sphere in the spell's effective cost.
// A spell asked about for the first time is logged.
struct SIfSecondary {
    static bool Test(CSpell* spell);
    bool operator()(CSpell* spell) const { return Test(spell); }
};

namespace RandomPick {
// One element drawn with the shared randomizer; null for an empty list.
// A list of one answers its element without a draw.
template <class T> T* Pick(const std::vector<T*>& list) {
    return PickRandomFromVector(list);
}
} // namespace RandomPick
