#pragma once
// The policies several layer families share: stateless structs passed as
// template arguments, called as objects by the layers.
#include <type_traits>

#include "cards/ambervale_i/card_layer_support.h"
#include "cards/ambervale_i/virtue_layer_support.h"
#include "spells/framework_predicates.h"
#include "spells/spell.h"

// Accepts every minion.
struct SIsTrue {
    bool operator()(CSpell*, QVCreature*) const { return true; }
    bool operator()(QVCreature*) const { return true; }
};

// The target of a cast-on layer is the minion itself.
struct SCastAlways {
    QVCreature* operator()(CSpell*, QVCreature* minion, int) const { return minion; }
};

// With a target (PassWithTarget 1), or when the spell's group holds at least
// N living creatures.
template <int N, int PassWithTarget> struct TCheckAtLeastN {
    bool operator()(CSpell* spell, CSpellTarget* target) const {
        if (PassWithTarget == 1 && target) return true;
        return CardLayers::LivingInSpellGroup(spell) >= N;
    }
};

// Mode 1: with a target, or when the spell's creature stands outside a
// structure (A 1: inside one). Mode 2: the target group (else the spell's
// creature) stands outside a structure.
template <int A, int Mode> struct TCheckInStructure {
    bool operator()(CSpell* spell, CSpellTarget* target) const {
        if (Mode == 1 && target) return true;
        if (Mode == 2) return !VirtueLayers::TargetInStructure(spell, target);
        if (A == 1) return CardLayers::SpellOrGroupInStructure(spell);
        return !CardLayers::SpellCreatureInStructure(spell);
    }
};

// With a target, or when the spell's creature is of the house and class.
template <int HouseMask, int KindMask> struct TCheckMinionHouse {
    bool operator()(CSpell* spell, CSpellTarget* target) const {
        return target || CardLayers::SpellCreatureIs(spell, HouseMask, KindMask);
    }
};

template <int HouseMask, int KindMask> struct TMinionHouse {
    bool operator()(QVCreature* minion) const {
        return CardLayers::MinionIs(minion, HouseMask, KindMask);
    }
    bool operator()(CSpell*, QVCreature* minion) const { return (*this)(minion); }
};

// Whether the minion carries an enchantment is Expected.
template <int Expected> struct TIsEnchanted {
    bool operator()(CSpell*, QVCreature* minion) const {
        return CardLayers::CarriesEnchantment(minion) == (Expected != 0);
    }
};

// Asks a minion policy, with the spell when it takes one.
template <class P> bool AskMinionPolicy(CSpell* spell, QVCreature* minion) {
    if constexpr (std::is_invocable_v<P, CSpell*, QVCreature*>)
        return P{}(spell, minion);
    else
        return P{}(minion);
}

// P, then Q; Q is not asked when P refuses.
template <class P, class Q> struct TIsAnd {
    bool operator()(CSpell* spell, QVCreature* minion) const {
        return AskMinionPolicy<P>(spell, minion) && AskMinionPolicy<Q>(spell, minion);
    }
};

// The other spell's target mask has a bit of Mask.
template <int Mask> struct TCmpTT {
    bool operator()(CSpell*, CSpell* other) const {
        return other && (other->GetTargetType() & Mask);
    }
};

// The other spell's owner relates to this spell's owner by the relation code.
template <int Relation> struct TCmpCaster {
    bool operator()(CSpell* self, CSpell* other) const {
        return CardLayers::OwnersRelate(Relation, self, other);
    }
};

// The value becomes the spell's remaining turns minus the amount.
struct SPostpone {
    void operator()(CSpell* spell, int* value, int amount) const {
        *value = spell->GetRemainingTurns() - amount;
    }
};

// A creature without an enchantment is killed (mode 1, no attacker, no cause).
struct SDiesNaked {
    void operator()(QVCreature* creature) const { CardLayers::DieIfNaked(creature); }
};
