#pragma once
// The houseless mana file's layers: one-sphere compositions over TAddMana
// (TGlobeBurst, TGlobe1Mana, TTown2Mana), mana for a payee a policy picks
// (TAddManaWho), structure mana cancelled on a condition
// (TCancelStructureManaIf), a copy cast for the opponent (TMirrorOwner)
// and deaths counted in the charge (TCountDies); with the amount, test and
// payee policies they take.
#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/timing_layers.h"
#include "cards/ambervale_ii/mana_layer_support.h"

// --- Amount policies: add to the count in place, answer whether they did.

// N of the sphere; N 0: the spell's charge.
template <int N, int Sphere> struct TOneMana {
    bool operator()(int* value, int sphere, CSpell* spell) const {
        return ManaLayers::AddOne(spell, N, Sphere, value, sphere);
    }
};

// TOneMana (N, Sphere) while Cond holds for the spell and its square; N
// may be negative (the count falls).
template <int N, int Sphere, class Cond> struct TOneManaIf {
    bool operator()(int* value, int sphere, CSpell* spell) const {
        if (!Cond{}(spell, ManaLayers::SpellSquare(spell))) return false;
        return TOneMana<N, Sphere>{}(value, sphere, spell);
    }
};

// THouseMana (N, House) while Cond holds for the spell and its square.
template <int N, int House, class Cond> struct THouseManaIf {
    bool operator()(int* value, int sphere, CSpell* spell) const {
        if (!Cond{}(spell, ManaLayers::SpellSquare(spell))) return false;
        return THouseMana<N, House>{}(value, sphere, spell);
    }
};

// As THouseManaIf, for the house's first sphere only.
template <int N, int House, class Cond> struct TPrimaryManaIf {
    bool operator()(int* value, int sphere, CSpell* spell) const {
        if (!Cond{}(spell, ManaLayers::SpellSquare(spell))) return false;
        return ManaLayers::AddPrimary(spell, N, House, value, sphere);
    }
};

// --- Spell tests and predicates.
template <class Pred> struct TCheckSpell {
    bool operator()(const CSpell* spell, const CSquare*) const { return Pred{}(spell); }
};
template <int N> struct TSpDur_eq {
    bool operator()(const CSpell* spell) const { return spell->GetRemainingTurns() == N; }
};
template <int N> struct TSpDur_leq {
    bool operator()(const CSpell* spell) const { return spell->GetRemainingTurns() <= N; }
};

// --- Payees: is the player whose mana is counted paid?
struct SPayBothPlayers {
    bool operator()(const CSpell*, const CPlayer*) const { return true; }
};
// The controller of the group on the spell's square.
struct SPayOwnerOfOccupant {
    bool operator()(const CSpell* spell, const CPlayer* player) const {
        return ManaLayers::ControlsOccupant(spell, player);
    }
};
// The owner alone, while the group on the spell's square holds a creature
// Check accepts.
template <class Check> struct TPayCasterIf {
    bool operator()(const CSpell* spell, const CPlayer* player) const {
        if (!ManaLayers::IsOwner(spell, player)) return false;
        for (QVCreature* creature : ManaLayers::OccupantCreatures(spell))
            if (Check{}(creature)) return true;
        return false;
    }
};

// --- Families.

// +2 of the sphere for the owner until the next turn's pre-move phase; a
// Conjuration once in effect.
template <int Sphere>
class TGlobeBurst : public TNextTurnOnly<TAddMana<TOneMana<2, Sphere>, ESpell<CSpell, 2, 128>>> {
    using Inner = TNextTurnOnly<TAddMana<TOneMana<2, Sphere>, ESpell<CSpell, 2, 128>>>;

public:
    using Inner::Inner;
};

// +1 of the sphere for the owner; every copy in play adds its own.
template <int Sphere>
class TGlobe1Mana : public TAddMana<TOneMana<1, Sphere>, ESpell<CSpell, 3, 128>> {
    using Inner = TAddMana<TOneMana<1, Sphere>, ESpell<CSpell, 3, 128>>;

public:
    explicit TGlobe1Mana(CPlayer* owner) : Inner(owner) { this->SetStackable(true); }
};

// +2 of the sphere for the structure's owner.
template <int Sphere>
class TTown2Mana : public TAddMana<TOneMana<2, Sphere>, ESpell<CSpell, 3, 64>> {
    using Inner = TAddMana<TOneMana<2, Sphere>, ESpell<CSpell, 3, 64>>;

public:
    using Inner::Inner;
};

// Mana for every player Who pays, whoever the spell's target belongs to.
template <class Mana, class Who, class Base> class TAddManaWho : public Base {
public:
    using Base::Base;
    void AlterMana(CPlayer* player, int* value, int sphere) override {
        Base::AlterMana(player, value, sphere);
        if (Who{}(this, player)) Mana{}(value, sphere, this);
    }
};

// Cancels the mana of structures of the kinds while Cond holds.
template <int Kinds, class Cond, class Base>
class TCancelStructureManaIf : public TCancelStructureMana<Kinds, Base> {
    using Inner = TCancelStructureMana<Kinds, Base>;

public:
    using Inner::Inner;
    bool CancelsMana(CRecruitFactory* structure) override {
        if (!(CardLayers::StructureKind(structure) & Kinds)) return false;
        return Cond{}(this, ManaLayers::StructureSquare(structure));
    }
};

// A card cast by a player casts an unenchanted copy of itself for the
// opponent when it takes effect; the copy makes none.
template <class Base> class TMirrorOwner : public Base {
public:
    using Base::Base;
    void Execute() override {
        Base::Execute();
        if (this->GetEnchantFlag() && IsFreshCast(this->GetCastMode()))
            ManaLayers::CastMirror(this);
    }
};

// Counts in the charge the deaths of creatures whose controller relates to
// the owner by Relation.
template <int Relation, class Base> class TCountDies : public Base {
public:
    using Base::Base;
    virtual bool CountsDeath() { return true; }
    void OnDiesOf(QVCreature* attacker, QVCreature* creature) override {
        Base::OnDiesOf(attacker, creature);
        if (!ManaLayers::ControllerRelates(this, creature, Relation)) return;
        if (CountsDeath()) this->SetCharge(this->GetCharge() + 1);
    }
};
