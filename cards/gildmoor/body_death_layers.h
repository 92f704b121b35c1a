#pragma once
// The Gildmoor Body and Death layers: token cards that come back to the
// hand with one token more (IHasTokens, TRecurseCost, TExpanseCost), a
// victim made sure of in battle (TChooseVictim with TUnlessVictim, over
// the wise choice SWiselyVictim of spells/framework_predicates.h), healing by a calculated amount
// (TTouchCurHpCalc with TNMinusCurHp), a helper cast when the turns run out (TRecastOnExpire with
// SCopyGlobe), and squandered spells heard once and put back into the deck (TPostSquanderOnce,
// TInsertsCardRandom).
#include <algorithm>

#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_ii/war_layers.h"
#include "cards/gildmoor/body_death_layer_support.h"
#include "spells/framework_predicates.h"
#include "spells/layer_state.h"
#include "spells/spell.h"
#include "spells/spell_layers.h"

// --- Token cards.

// The tokens of a token card: its charge counter, nothing else.
class IHasTokens {
public:
    virtual ~IHasTokens() = default;
    virtual int GetTokens() const = 0;
    // Raises the own cost by the added tokens, then keeps the count.
    virtual void SetTokens(int tokens) = 0;
};

// Starts with N tokens; cast from the hand, a copy with one token more goes
// back into the owner's hand. The peer's order check accepts the copy's
// surcharge through IsRevolvedCost, reading the tokens the order carries.
template <int N, class Base> class TRecurseCost : public Base, public IHasTokens {
public:
    explicit TRecurseCost(CPlayer* owner) : Base(owner) { this->SetCharge(N); }
    int GetTokens() const override { return this->GetCharge(); }
    void SetTokens(int tokens) override { BodyDeathLayers::SetTokens(this, tokens); }
    void GetCounter(int& value, std::string& label) const override {
        value = GetTokens();
        label = CSpell::TokensLabel();
    }
    bool IsInEffect() const override { return true; }
    void Execute() override {
        Base::Execute();
        if (IsRecursible()) BodyDeathLayers::ReturnCopy(this, GetTokens());
    }
    bool IsRevolvedCost(const CSpellCost& start, const CSpellCost& cost) const override {
        return Base::IsRevolvedCost(start, cost) ||
               BodyDeathLayers::FitsTokens(start, cost, GetTokens());
    }
    virtual bool IsRecursible() { return BodyDeathLayers::IsHandCast(this->GetCastMode()); }
};

// A token card that stacks on its target and never shows its tokens as
// the card's counter.
template <class Base> class TExpanseCost : public TRecurseCost<1, Base> {
public:
    explicit TExpanseCost(CPlayer* owner) : TRecurseCost<1, Base>(owner) {
        this->SetStackable(true);
    }
    bool IsInEffect() const override { return false; }
};

// --- Victims.

// Policy applied only to a creature without a victim.
template <class Policy> struct TUnlessVictim {
    void operator()(CSpell* spell, QVCreature* creature) const {
        if (creature && !BodyDeathLayers::HasVictim(creature)) Policy{}(spell, creature);
    }
};

template <class Policy, class Base> class TChooseVictim : public Base {
public:
    using Base::Base;
    void OnEnsureVictim(QVCreature* creature) override {
        Base::OnEnsureVictim(creature);
        Policy{}(this, creature);
    }
};

// --- Hit points.

// The smaller of N minus the creature's current hit points (0 without a
// creature) and Cap.
template <int N, int Cap> struct TNMinusCurHp {
    int operator()(QVCreature* creature) const {
        return std::min(N - BodyDeathLayers::CurrentHp(creature), Cap);
    }
};

// Heals (or hurts) the spell's creature by Calc of that creature.
template <class Calc, class Base> class TTouchCurHpCalc : public TTouchCurHp<Base> {
public:
    using TTouchCurHp<Base>::TTouchCurHp;
    int HpTouch() override { return Calc{}(this->GetCreature()); }
};

// Stat policy: adds the spell's creature's current hit points.
struct SAddCurrHp {
    static void Apply(CSpell& spell, int* value) {
        *value += BodyDeathLayers::CurrentHp(spell.GetCreature());
    }
};

// The player of Relation (as PlayerForRelation) is the one with the edge
// this turn, alike on both clients.
template <int Relation> struct TOwnerHasInit {
    static bool Test(CSpell* spell) { return BodyDeathLayers::HasEdge(spell, Relation); }
};

// A requirement: the spell's cast mode has a bit of Mask (bit 0: the spell
// was made by another spell).
template <int Mask> struct TCheckHasOption {
    bool operator()(CSpell* spell, CSpellTarget*) const {
        return spell && (spell->GetCastMode() & Mask) != 0;
    }
};

// --- Recasts on expiry.

// The made helper takes nothing from the spell.
struct SCopyGlobe {
    void operator()(CSpell*, CSpell*) const {}
};

// A TFinite2 spell that shows nothing when its turns run out and then
// casts helper Id once (a fresh cast only), as a secondary spell.
template <int Id, class Copy, class Zoom, class Base>
class TRecastOnExpire : public THasHelper<Id, TRecasts<Id, Copy, Zoom, Base>> {
    using Inner = THasHelper<Id, TRecasts<Id, Copy, Zoom, Base>>;

public:
    explicit TRecastOnExpire(CPlayer* owner) : Inner(owner) { this->SetStackable(true); }
    // The spell expires inside this hook and casts after that: it is held
    // until the hook returns.
    void OnCommencePhase() override {
        SSpellHold hold(this);
        Inner::OnCommencePhase();
    }
    bool ShowsEndEffect() override { return false; }
    void AtZero() override {
        Inner::AtZero();
        this->Recast();
    }
};

// --- Squandered spells.

// Hears each squandered spell once (by its instance index), ignoring one
// made by another spell or cast again (mode bit 5).
template <class Base> class TPostSquanderOnce : public Base {
public:
    using Base::Base;
    void OnPostSquander(CSpell* spell) override {
        Base::OnPostSquander(spell);
        if (!spell || (spell->GetCastMode() & (1 | 32))) return;
        const int index = spell->GetInstanceIndex();
        if (index == m_lastSquandered) return;
        m_lastSquandered = index;
        OnSquanderedOnce(spell);
    }
    virtual void OnSquanderedOnce(CSpell*) {}
    int LastSquandered() const { return m_lastSquandered; }

    void CopyLayerStateFrom(const TPostSquanderOnce& from) {
        Base::CopyLayerStateFrom(from);
        m_lastSquandered = from.m_lastSquandered;
    }
    void SaveLayerState(CLayerState& state) const override {
        Base::SaveLayerState(state);
        state.Put(m_lastSquandered);
    }
    void RestoreLayerState(CLayerState& state) override {
        Base::RestoreLayerState(state);
        state.Take(m_lastSquandered);
    }

private:
    int m_lastSquandered = 0;
};

template <class Base> class TInsertsCardRandom : public Base {
public:
    using Base::Base;
    bool InsertSquanderedCard(CSpell* spell) { return BodyDeathLayers::InsertCard(spell); }
};
