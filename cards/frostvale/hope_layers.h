#pragma once
// The Frostvale Hope file's layers: an initiative shift while in effect
// (TAddInitDelta), walking granted by a creature test (TTerrainWalkIf),
// ending the target's other enchantments by mask and test (TDispelIf), the
// same with a lasting refusal (TWrackIf) and a made spell cast once on each
// group of the swept squares (TCastEachGroup); with the spell tests
// TSpSp1st, TSpAnd and TSpId_neq, the comparator TCmpState and the mana
// policy TPrimaryMana.
#include <vector>

#include "cards/ambervale_i/area_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/despair_layers.h"
#include "cards/frostvale/hope_layer_support.h"
#include "spells/spell.h"
#include "spells/spell_state.h"
#include "spells/stat_layers.h"

// --- Policies.

// A dispel test on the candidate alone (the dispelling spell unused).
template <class P> struct TSpSp1st {
    bool operator()(CSpell* candidate, CSpell*) const { return P{}(candidate); }
};

// A, then B only when A held.
template <class A, class B> struct TSpAnd {
    bool operator()(CSpell* spell) const { return A{}(spell) && B{}(spell); }
};

// The spell's number (card or helper) is not N.
template <int N> struct TSpId_neq {
    bool operator()(CSpell* spell) const { return spell && spell->GetNumber() != N; }
};

// The other spell exists and its state shares a bit with Mask (2: being
// cast, as when the turn runs; a card in the hand while orders are
// entered is in state 1).
template <int Mask> struct TCmpState {
    bool operator()(CSpell*, CSpell* other) const { return SpellStateIn(other, Mask); }
};

// The mana policy of TAddMana on the first sphere of a house. Amount 0:
// the spell's charge; House 0: the house of the spell's creature, else of
// its target's player or owner.
template <int Amount, int House> struct TPrimaryMana {
    bool operator()(int* amount, int sphere, CSpell* spell) const {
        return HopeLayers::AddPrimaryMana(spell, Amount, House, amount, sphere);
    }
};

// --- Layers.

// While in effect, Delta more structures count as taken by the player of
// the spell's target. The credit is an execution effect a reloaded game
// does not repeat; the debit goes to whoever holds the target at the end.
template <int Delta, class Base> class TAddInitDelta : public Base {
public:
    using Base::Base;
    void Execute() override {
        Base::Execute();
        if (IsFreshCast(this->GetCastMode())) HopeLayers::ShiftInitiative(this, Delta);
    }
    void Undo() override {
        Base::Undo();
        HopeLayers::ShiftInitiative(this, -Delta);
    }
};

// Walking granted to the creatures Pred accepts with the spell (none
// given: the spell's own creature). Flying alone covers every walk kind.
template <class Pred, int Walk, class Base>
class TTerrainWalkIf : public TTerrainWalk<Walk == 32 ? 63 : Walk, Base> {
    using Inner = TTerrainWalk<Walk == 32 ? 63 : Walk, Base>;

public:
    using Inner::Inner;
    bool WalksFor(QVCreature* creature) override {
        if (!creature) creature = this->GetCreature();
        return Pred{}(this, creature);
    }
};

// At execution, ends the target's other enchantments of the target mask
// (0: any) that Pred accepts with this spell; a recast ends nothing again.
template <int Mask, class Pred, class Base> class TDispelIf : public Base {
public:
    using Base::Base;
    void Execute() override {
        if (IsFreshCast(this->GetCastMode())) DispelMatching();
        CSpell::Execute();
    }
    // The count of spells ended; each ended spell tells the screen itself.
    int DispelMatching() {
        int ended = 0;
        for (const SpellRef& held : HopeLayers::DispelCandidates(this, Mask))
            if (Pred{}(held.get(), this) && HopeLayers::EndNow(held.get())) ++ended;
        return ended;
    }
};

// TDispelIf, and while in effect every later spell of the mask on the
// same target is refused with 4, the spell's name as the reason.
template <int Mask, class Pred, class Base>
class TWrackIf : public TDispelIf<Mask, Pred, TSquander<TCmpTT<Mask>, Base, 5, 4>> {
public:
    using TDispelIf<Mask, Pred, TSquander<TCmpTT<Mask>, Base, 5, 4>>::TDispelIf;
};

// The square applier of TApplyToSquares: each group of the swept squares
// that GroupPolicy accepts gets Maker's spell for the caster, cast where
// CastPolicy names it, with the caster as parent and flags 0. The groups
// are collected during the sweep and cast on after it, so a cast that
// moves a group cannot disturb the sweep.
template <class GroupPolicy> struct TGroupTest {
    bool operator()(CSpell*, CGroup* group) const { return GroupPolicy::Test(group); }
};
template <class GroupPolicy, class CastPolicy, class Maker>
class TCastEachGroup : public TCastsOnGroup_mi<TGroupTest<GroupPolicy>, CastPolicy, Maker>,
                       public CAppliesToSquare {
public:
    explicit TCastEachGroup(CSpell* caster) : CAppliesToSquare(caster) {}
    void OnGroup(CGroup* group) override {
        if (group) m_groups.push_back(group);
    }
    void Apply() override {
        for (CGroup* group : m_groups) this->CastOn(Caster(), group);
    }

private:
    std::vector<CGroup*> m_groups;
};
