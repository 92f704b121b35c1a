#pragma once
// The Unmaking layers: a counting helper added to a minion (TAddsOnMinion),
// a creature's house changed at random (TChangeNation), hands discarded at
// every commence phase (TDiscardsHand), every enchantment in play ended
// (TApplyAllIf, TDispelAll), concealment under a condition (TConcealIf) and
// a curse that passes to the killer (TCastOnKiller, TZoomCastHelper_).
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_ii/unmaking_layer_support.h"
#include "model/rules_creatures.h"
#include "spells/layer_state.h"
#include "spells/quantity_layers.h"
#include "spells/terrain_kinds.h"

// The number of a THelper class.
template <class T> struct THelperNumber;
template <int Id, int Card, class B> struct THelperNumber<THelper<Id, Card, B>> {
    static constexpr int value = Id;
};

// Helper's innermost layer is THasQuantity; one helper per creature counts
// how often this card kind reached it.
template <class Helper, class Base> class TAddsOnMinion : public Base {
public:
    using Base::Base;
    virtual int OnAdded(QVCreature*, int) { return 0; }
    CSpell* FindHelper(QVCreature* creature) {
        return UnmakingLayers::FindOnCreature(creature, THelperNumber<Helper>::value);
    }
    CSpell* CastHelper(QVCreature* creature) {
        return UnmakingLayers::CastHelperOn(this, THelperNumber<Helper>::value, creature);
    }
    int AddOnMinion(QVCreature* creature) {
        if (!UnmakingLayers::IsAlive(creature)) return 0;
        CSpell* helper = FindHelper(creature);
        if (helper) {
            if (auto* counted = dynamic_cast<Helper*>(helper)) counted->AddQuantity(1);
        } else {
            helper = CastHelper(creature);
            if (!helper) return 0;
        }
        auto* counted = dynamic_cast<Helper*>(helper);
        return OnAdded(creature, counted ? counted->GetQuantity() : 1);
    }
};

// The creature takes the house bit House (House 0: a house drawn among the
// other eleven). The house it had is kept (and saved); with Restore 1 the
// undo gives it back, with 0 the change outlives the spell.
template <int House, int Restore, class Base> class TChangeNation : public Base {
public:
    using Base::Base;
    void Execute() override {
        Base::Execute();
        QVCreature* creature = this->GetCreature();
        // A reloaded spell keeps the house it saved. (Spread copies are cast
        // with the recast mark too, so the cast mode cannot tell.)
        if (!creature || m_previousHouse != 0) return;
        m_previousHouse = UnmakingLayers::HouseBitOf(creature);
        if (House == 0)
            UnmakingLayers::SetRandomOtherHouse(creature, m_previousHouse);
        else
            SetCreatureHouse(creature, House);
    }
    void Undo() override {
        if (Restore == 1 && m_previousHouse != 0)
            if (QVCreature* creature = this->GetCreature())
                SetCreatureHouse(creature, m_previousHouse);
        Base::Undo();
    }
    int GetPreviousHouse() const { return m_previousHouse; }
    void CopyLayerStateFrom(const TChangeNation& from) {
        Base::CopyLayerStateFrom(from);
        m_previousHouse = from.m_previousHouse;
    }
    void SaveLayerState(CLayerState& state) const override {
        Base::SaveLayerState(state);
        state.Put(m_previousHouse);
    }
    void RestoreLayerState(CLayerState& state) override {
        Base::RestoreLayerState(state);
        state.Take(m_previousHouse);
    }

private:
    int m_previousHouse = 0;
};

// Each client empties only its own player's hand: the hand is not shared
// state, so no rule may depend on it.
template <int Relations, class Base> class TDiscardsHand : public Base {
public:
    using Base::Base;
    void OnCommencePhase() override { DiscardHands(); }
    void DiscardHands() {
        for (int bit : {1, 2, 4, 8})
            if (Relations & bit) UnmakingLayers::DiscardHandFor(bit, this);
    }
};

// Accepts another enchantment of type Alteration or Conjuration whose
// target mask meets Mask, when Cmp accepts it too.
template <int Mask, class Cmp> struct TSpIsDestroyableIf {
    CSpell* caster = nullptr;
    explicit TSpIsDestroyableIf(CSpell* c) : caster(c) {}
    bool operator()(CSpell* spell) const {
        return UnmakingLayers::IsDestroyable(caster, spell, Mask) && Cmp{}(caster, spell);
    }
};

// Takes the spell off its target's screen and ends it; answers the count.
struct SDispelInvalidate {
    int count = 1;
    explicit SDispelInvalidate(int n) : count(n) {}
    int operator()(CSpell* spell) const {
        UnmakingLayers::DispelInvalidate(spell);
        return count;
    }
};

template <class Test, class Action, class Base> class TApplyAllIf : public Base {
public:
    using Base::Base;
    // Side 1, side 0, then the neutral player: the same order on both clients.
    void Execute() override {
        Test test(this);
        Action action(1);
        for (int index : {1, 0, 2}) ApplyToPlayer(UnmakingLayers::PlayerAt(index), test, action);
    }
    int ApplyToPlayer(CPlayer* player, Test& test, Action& action) {
        return ApplyToSpells(UnmakingLayers::OwnedSpells(player), test, action);
    }
    // Expiring only flags a node dead, so the walk goes on over live nodes.
    int ApplyToSpells(CSpellNode* first, Test& test, Action& action) {
        int sum = 0;
        for (CSpellNode* node = UnmakingLayers::FirstLive(first); node;
             node = UnmakingLayers::NextLive(node)) {
            CSpell* spell = UnmakingLayers::SpellOf(node);
            if (!spell || !test(spell)) continue;
            int answer = action(spell);
            if (answer < 0) return sum - answer;
            sum += answer;
        }
        return sum;
    }
};

template <int Mask, class Base>
class TDispelAll
    : public TApplyAllIf<TSpIsDestroyableIf<Mask, TCmpBool<1>>, SDispelInvalidate, Base> {
public:
    using TApplyAllIf<TSpIsDestroyableIf<Mask, TCmpBool<1>>, SDispelInvalidate, Base>::TApplyAllIf;
};

// Conceals only while Cond holds for the spell.
template <int Relation, class Cond, class Base> class TConcealIf : public TConceal<Relation, Base> {
public:
    using TConceal<Relation, Base>::TConceal;
    bool IsConcealing() override { return Condition(); }
    bool Condition() { return Cond{}(this); }
};

// When the creature dies with a killer, the cast-on step runs on the killer.
template <class Test, class CastPolicy, class Maker, class Base>
class TCastOnKiller : public TCastsOnMinion<Test, CastPolicy, Maker, Base> {
    using Inner = TCastsOnMinion<Test, CastPolicy, Maker, Base>;

public:
    using Inner::Inner;
    void OnDies(QVCreature* killer) override {
        Inner::OnDies(killer);
        if (killer) this->CastOnMinion(killer);
    }
};

// The spell passed on is an enchantment.
template <class Base> class TZoomCastHelper_ : public Base {
public:
    using Base::Base;
    CSpell* Cast(CSpell* made, QVCreature* target, CSpell* parent) override {
        if (made) made->SetEnchantFlag(true);
        return SCastsHelper::Cast(made, target, parent);
    }
};
