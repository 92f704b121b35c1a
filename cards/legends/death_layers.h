#pragma once
// Layers the Death legend file is the first to use: a spell with exactly one
// child (TOneChild), reactions to deaths (TFuneral), an action on a minion
// (TCallsOnMinion) and on every creature the spell's creature damages
// (TCallOnDealDamage), a sweep of squares at every turn start
// (TApplyCommenceSquares), and paving the squares a group leaves or enters
// (TPaveOnMove).
#include <type_traits>

#include "cards/ambervale_i/area_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/legends/death_layer_support.h"
#include "spells/layer_state.h"
#include "spells/mother_layers.h"
#include "spells/spell_layers.h"

// Makes and casts one Child when it executes and ends it when undone. Child
// tells its mother through TTellsMother; the link is dropped when the child
// is undone, so it never outlives the child.
template <class Child, class Base> class TOneChild : public Base, public BOneChildMother {
public:
    using Base::Base;
    // A recast (a reloaded game) makes no child: the saved one comes back.
    void Execute() override {
        Base::Execute();
        if (IsFreshCast(this->GetCastMode()) && WantsChild()) CastChild(CreateOneChild());
    }
    void Undo() override {
        SSpellHold hold(this);
        EndChild();
        Base::Undo();
    }
    // A new child for no owner. (Named apart from TManyChild's, which a
    // mother of both kinds also has.)
    // A mother over an abstract Child makes its children another way.
    virtual Child* MakeOneChild() {
        if constexpr (std::is_abstract_v<Child>)
            return nullptr;
        else
            return new Child(nullptr);
    }
    // A child of this spell's owner that knows its mother, ready to cast.
    virtual Child* CreateOneChild() {
        Child* child = MakeOneChild();
        child->SetOwner(this->GetOwner());
        child->SetMother(this);
        return child;
    }
    virtual bool WantsChild() { return true; }
    // Notices from the child; a mother class above may add to them.
    virtual void ChildExecuted(CSpell*) {}
    virtual void ChildUndone(CSpell*) {}

    // The link is set before the cast, so the child is known as this
    // mother's one child while it executes; a refused child leaves none.
    void CastChild(CSpell* child) {
        m_child = child;
        if (!DeathLayers::CastChild(child, this)) m_child = nullptr;
    }
    void EndChild() {
        CSpell* child = m_child;
        m_child = nullptr;
        if (child) DeathLayers::EndChild(child);
    }
    CSpell* GetChild() const { return m_child; }

    bool IsOneChild(const CSpell* child) const override { return child && child == m_child; }
    void OnChildExecuted(CSpell* child) override { ChildExecuted(child); }
    void OnChildUndone(CSpell* child) override {
        m_child = nullptr;
        ChildUndone(child);
    }

    void SaveLayerState(CLayerState& state) const override {
        Base::SaveLayerState(state);
        state.PutLink(m_child);
    }
    void RestoreLayerState(CLayerState& state) override {
        Base::RestoreLayerState(state);
        if (CSpell* child = state.TakeLink()) m_child = child;
    }

private:
    // Not held: the child holds its mother, and its undo clears this.
    CSpell* m_child = nullptr;
};

// Hears the deaths of creatures of HouseMask and Kind whose controller
// relates to the owner by Relation (0: any) and that pass Test.
template <int Relation, int HouseMask, int Kind, class Test, class Base>
class TFuneral : public Base {
public:
    using Base::Base;
    void OnDiesOf(QVCreature* attacker, QVCreature* creature) override {
        Base::OnDiesOf(attacker, creature);
        if (Relation != 0 && !DeathLayers::OwnerRelatesToController(Relation, this, creature))
            return;
        if (!DeathLayers::IsOfHouseAndClass(creature, HouseMask, Kind)) return;
        if (!AskMinionPolicy<Test>(this, creature)) return;
        OnFuneral(attacker, creature);
    }
    virtual int OnFuneral(QVCreature*, QVCreature*) { return 0; }
};

// Kills the minion on behalf of the spell, the spell's creature its killer
// (mode 3: ON_DYING may refuse).
struct SModalKill {
    void operator()(CSpell* spell, QVCreature* minion) const {
        DeathLayers::KillForSpell(spell, minion);
    }
};

// Heals (N > 0) or hurts (N < 0) the minion for the caster.
template <int N> struct TCreatureTouchCurHp {
    CSpell* caster;
    void operator()(QVCreature* creature) const {
        DeathLayers::TouchHitPoints(creature, caster, N);
    }
};

template <class Test, class Action, class Base> class TCallsOnMinion : public Base {
public:
    using Base::Base;
    // Action on the minion when Test accepts it; the minion, or none when
    // Test refused.
    virtual QVCreature* CallOnMinion(QVCreature* minion) {
        if (!minion || !AskMinionPolicy<Test>(this, minion)) return nullptr;
        Action{}(this, minion);
        AfterCall(minion);
        return minion;
    }
    virtual void AfterCall(QVCreature*) {}
};

template <class Test, class Action, class Base>
class TCallOnDealDamage : public TCallsOnMinion<Test, Action, Base> {
    using Inner = TCallsOnMinion<Test, Action, Base>;

public:
    using Inner::Inner;
    void OnDealDamage(QVCreature* creature, int amount) override {
        SSpellHold hold(this);
        this->CallOnMinion(creature);
        Inner::OnDealDamage(creature, amount);
    }
};

// Sweeps the selection at every turn start, not when cast.
template <int Relation, int Algorithm, int SquareFlags, class Applier, class Base>
class TApplyCommenceSquares
    : public TAppliesToSquares<Relation, Algorithm, SquareFlags, Applier, Base> {
    using Inner = TAppliesToSquares<Relation, Algorithm, SquareFlags, Applier, Base>;

public:
    using Inner::Inner;
    void OnCommencePhase() override {
        {
            SSpellHold hold(this);
            this->ApplyToSquares(AreaLayers::SpellSquare(this),
                                 AreaLayers::RelatedPlayer(Relation, this));
        }
        Inner::OnCommencePhase();
    }
};

// Paves the square its group leaves with Leave and the one it enters with
// Enter (terrain indices; -1 none), for the spell's owner.
template <int Leave, int Enter, class Base> class TPaveOnMove : public Base {
public:
    using Base::Base;
    void OnMove(CGroup* group, CSquare* square) override {
        PaveSquare(DeathLayers::MoveSource(group), Leave);
        PaveSquare(square, Enter);
        Base::OnMove(group, square);
    }
    void PaveSquare(CSquare* square, int terrain) {
        if (terrain != -1 && square) DeathLayers::PaveSquare(this, square, terrain);
    }
};
