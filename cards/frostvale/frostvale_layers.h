#pragma once
// The layer families of the Frostvale house files: revolving costs, square
// summonings recast through a helper, recasts whose amount comes from the
// group, private monster templates, requirements a copy can switch off,
// damage zeroing under a condition, one spell of a number in play, and a
// child that passes every summoning on to its mother.
#include <vector>

#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/justice_layers.h"
#include "cards/frostvale/frostvale_layer_support.h"
#include "cards/legends/death_layers.h"
#include "model/monster_templates.h"
#include "spells/mother_layers.h"
#include "spells/spell_layers.h"

// A group spell's fresh copy for another creature, with the class's state.
#define FROSTVALE_NEW_INSTANCE(Class)                                                              \
    Class* NewInstance() const override {                                                          \
        auto* fresh = new Class(GetOwner());                                                       \
        fresh->CopyLayerStateFrom(*this);                                                          \
        return fresh;                                                                              \
    }

// The card's cost climbs by one each turn it waits in its owner's hand:
// the first sphere with a positive count, wrapping from Hi back to Lo.
template <int Lo, int Hi, class Base> class TRevolveCost : public Base {
public:
    using Base::Base;
    bool Revolve() override {
        CSpellCost cost = this->GetOwnCost();
        if (!FrostvaleLayers::RevolveCost(cost, Lo, Hi)) return false;
        this->SetCost(cost);
        return true;
    }
    bool IsRevolvedCost(const CSpellCost& start, const CSpellCost& cost) const override {
        return FrostvaleLayers::IsRevolvedFrom(start, cost, Lo, Hi);
    }
};

// A world summoning: a shared-random square of the selection gets helper
// Helper, cast for this card with its cost and seed.
template <int Helper, int Flags, int Algorithm, class Base>
class TRecastSquareSummoning : public Base {
public:
    using Base::Base;
    void Execute() override {
        CSpell::Execute();
        FrostvaleLayers::RecastOnRandomSquare(this, Helper, Flags, Algorithm, this->GetSeed());
    }
};

// Walks the creature's group with Visitor, then casts a HelperClass made
// here (not through the registry) on the creature, its varying amount the
// visitor's.
template <class HelperClass, class Visitor, class Base> class TRecastSetN : public Base {
public:
    using Base::Base;
    void Execute() override {
        Recast(this->GetCreature());
        Base::Execute();
    }
    bool Recast(QVCreature* creature) {
        if (!creature) return false;
        Visitor visitor;
        if (!visitor.Visit(this, creature)) return false;
        auto* helper = new HelperClass(this->GetOwner());
        helper->SetVary(visitor.Amount(creature));
        FrostvaleLayers::CastMadeHelper(helper, creature, this);
        visitor.After(this, creature);
        return true;
    }
};

// The visitor of TRecastSetN: P's step on every other creature of the
// group, in group order, over a held list.
template <class P> class TOthersIter {
public:
    bool Visit(CSpell* spell, QVCreature* creature) {
        if (!FrostvaleLayers::HasGroup(creature)) return false;
        for (QVCreature* other : FrostvaleLayers::OthersInGroup(creature))
            if (!m_policy.Step(spell, other)) return false;
        return true;
    }
    int Amount(QVCreature* creature) { return m_policy.Amount(creature); }
    void After(CSpell* spell, QVCreature* creature) { m_policy.After(spell, creature); }

private:
    P m_policy;
};

// Accepts a creature with wounds (maximum above current hit points).
struct SIsDamaged {
    bool operator()(CSpell*, QVCreature* creature) const {
        return FrostvaleLayers::IsWounded(creature);
    }
};

// The summoning's template is a private copy that Policy changes; the
// shared table stays as it is.
template <class Policy, class Base> class TMonsterDefn : public Base {
public:
    using Base::Base;
    const MonsterTemplate* GetMonsterTemplate(int number) override {
        if (!FrostvaleLayers::CopyMonsterTemplate(number, m_record)) return nullptr;
        Policy{}(this, m_record);
        return &m_record;
    }

private:
    MonsterTemplate m_record;
};

// A requirement that a copy of the spell may have switched off; spread
// copies keep the switch, and so does a saved game.
template <int Init, class Check, class Inner, int Pass, int Fail>
class TCheckIf : public TCheckReq<Check, Inner, Pass, Fail> {
    using Req = TCheckReq<Check, Inner, Pass, Fail>;

public:
    using Req::Req;
    bool IsRequirementActive() override { return m_requirementOn != 0; }
    void SetRequirementOn(bool on) { m_requirementOn = on ? 1 : 0; }
    bool IsRequirementOn() const { return m_requirementOn != 0; }
    void CopyLayerStateFrom(const TCheckIf& from) {
        Req::CopyLayerStateFrom(from);
        m_requirementOn = from.m_requirementOn;
    }
    void SaveLayerState(CLayerState& state) const override {
        Req::SaveLayerState(state);
        state.Put(m_requirementOn);
    }
    void RestoreLayerState(CLayerState& state) override {
        Req::RestoreLayerState(state);
        int on = m_requirementOn;
        if (state.Take(on)) m_requirementOn = on != 0 ? 1 : 0;
    }

private:
    unsigned char m_requirementOn = Init != 0 ? 1 : 0;
};

// Weapon damage from attackers of HouseMask and KindMask comes to nothing
// while Cond holds for the spell (Hand 1: hand weapons only).
template <int Hand, int HouseMask, int KindMask, class Cond, class Base>
class TAlterDamageZeroIf : public TAltersDamageZero<Hand != 0 ? 1 : 0, HouseMask, KindMask, Base> {
    using Inner = TAltersDamageZero<Hand != 0 ? 1 : 0, HouseMask, KindMask, Base>;

public:
    using Inner::Inner;
    void AlterDamageTaken(QVCreature* attacker, int* value, int flavour) override {
        Inner::AlterDamageTaken(attacker, value, flavour);
        if (Cond{}(this)) this->ZeroDamage(attacker, value, flavour);
    }
};

// Refuses every spell of its refused number, for both players; a negative
// number refuses that number only to the spells of its own owner.
template <class Base> class TOneVary : public TOneOnly<Base> {
public:
    using TOneOnly<Base>::TOneOnly;
    bool Watches(CSpell* spell) override {
        return m_refusedNumber >= 0 || (spell && spell->GetOwner() == this->GetOwner());
    }
    bool Excludes(CSpell* spell) override {
        return spell &&
               spell->GetNumber() == (m_refusedNumber < 0 ? -m_refusedNumber : m_refusedNumber);
    }
    int GetRefusedNumber() const { return m_refusedNumber; }
    void SetRefusedNumber(int number) { m_refusedNumber = number; }
    void CopyLayerStateFrom(const TOneVary& from) {
        TOneOnly<Base>::CopyLayerStateFrom(from);
        m_refusedNumber = from.m_refusedNumber;
    }
    void SaveLayerState(CLayerState& state) const override {
        TOneOnly<Base>::SaveLayerState(state);
        state.Put(m_refusedNumber);
    }
    void RestoreLayerState(CLayerState& state) override {
        TOneOnly<Base>::RestoreLayerState(state);
        state.Take(m_refusedNumber);
    }

private:
    int m_refusedNumber = 0;
};

// The world helper of TOneInPlay (never registered: its mother makes it).
class HOneInPlay : public THelper<4265, 0, TOneVary<ESpell<CSpell, 4, 128>>> {
public:
    explicit HOneInPlay(CPlayer* owner, int number = 0) : THelper(owner) {
        SetRefusedNumber(number);
    }
    // One per player refuses with its card's name.
    std::string GetName() const override {
        return FrostvaleLayers::OneInPlayName(GetRefusedNumber() < 0
                                                  ? Layers::CatalogueName(-GetRefusedNumber())
                                                  : THelper::GetName());
    }
    HOneInPlay* NewInstance() const override {
        auto* fresh = new HOneInPlay(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

// While in effect, no further spell of Number is attached anywhere: by
// anyone, or (PerOwner) by its owner.
template <int Number, class Base, bool PerOwner = false>
class TOneInPlay : public TOneChild<HOneInPlay, Base> {
public:
    using TOneChild<HOneInPlay, Base>::TOneChild;
    HOneInPlay* MakeOneChild() override {
        return new HOneInPlay(nullptr, PerOwner ? -Number : Number);
    }
};

// A child that passes every summoning it hears on to its mother.
template <class Mother, class Base>
class TTellsMotherOnSummoning : public TTellsMother<Mother, Base> {
public:
    using TTellsMother<Mother, Base>::TTellsMother;
    // The mother may end this child inside the call: both stay held.
    void OnSummoning(CSquare* square) override {
        SSpellHold hold(this);
        TTellsMother<Mother, Base>::OnSummoning(square);
        SpellRef mother(this->GetMother());
        if (mother) mother->OnSummoning(square);
    }
};
