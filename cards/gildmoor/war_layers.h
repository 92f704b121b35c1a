#pragma once
// The Gildmoor War layers: a helper given to every creature that kills
// while a test holds, or counted up on the one it has (TAddOnKillIf, with
// the kill-state test TIsExp); the running battle's two groups handed to a
// hook with a chosen player's group first (TGetsCombatants,
// TGetCombatants); group damage under a test on each group
// (TDamagesGroupsIf); a mother that puts its child on the group its
// creature fights at every battle (TRemakeEnemyMother, with the victim
// policy SGroupMotherVictim); and a count that grows by at most Cap a turn,
// at the next commence phase (TDefersQuantity, TDeferQuantityToCommence).
#include "cards/ambervale_i/despair_layers.h"
#include "cards/ambervale_ii/unmaking_layers.h"
#include "cards/duskmere/relation_layers.h"
#include "cards/gildmoor/war_layer_support.h"
#include "spells/layer_state.h"
#include "spells/quantity_layers.h"
#include "spells/spell.h"

// --- Policies.

// Sense 1: the creature's kill state is State; Sense 0: it is not.
template <int State, int Sense> struct TIsExp {
    bool operator()(CSpell*, QVCreature* creature) const {
        return (WarLayers::KillState(creature) == State) == (Sense != 0);
    }
};

// The creature's victim becomes the creature of the spell's mother.
struct SGroupMotherVictim {
    void operator()(CSpell* spell, QVCreature* creature) const {
        WarLayers::TakeMothersCreatureAsVictim(spell, creature);
    }
};

// A group policy asked either way the earlier sets wrote them: a static
// Test, or a call.
template <class Policy> bool AskGroupPolicy(CGroup* group) {
    if constexpr (requires { Policy::Test(group); })
        return Policy::Test(group);
    else
        return Policy{}(group);
}

// --- Kills.

// Every killer that passes Test (whoever controls it) gets Helper, or one
// more count on the Helper it carries. ON_KILL names the killed creature
// first and the killer second.
template <class Helper, class Test, class Root>
class TAddOnKillIf : public TAddsOnMinion<Helper, Root> {
    using Inner = TAddsOnMinion<Helper, Root>;

public:
    using Inner::Inner;
    void OnKill(QVCreature* killed, QVCreature* killer) override {
        {
            SSpellHold hold(this);
            if (Test{}(this, killer)) AddOnKill(killer);
        }
        Inner::OnKill(killed, killer);
    }
    // A dead killer gets nothing.
    int AddOnKill(QVCreature* creature) { return this->AddOnMinion(creature); }
};

// --- Battles.

// OnCombatants hears the two groups of a battle, the one of the player
// that relates to the spell's owner by Relation first.
template <int Relation, class Base> class TGetsCombatants : public Base {
public:
    using Base::Base;
    virtual int OnCombatants(CGroup* /*first*/, CGroup* /*second*/) { return 0; }
};

// Looks for the combatants at the battle's start (Event 27, ON_BEGIN_COMBAT).
template <int Event, int Relation, class Base>
class TGetCombatants : public TGetsCombatants<Relation, Base> {
    static_assert(Event == 27, "combatants are looked for at ON_BEGIN_COMBAT");
    using Inner = TGetsCombatants<Relation, Base>;

public:
    using Inner::Inner;
    int OnBeginCombat() override {
        {
            SSpellHold hold(this);
            GetCombatants();
        }
        return Inner::OnBeginCombat();
    }
    // 0 outside a battle and in one where neither group relates.
    int GetCombatants() {
        CGroup *first = nullptr, *second = nullptr;
        if (!WarLayers::OrderedCombatants(this, Relation, first, second)) return 0;
        return this->OnCombatants(first, second);
    }
};

// The two groups are damaged only when OwnTest holds for the first and
// OtherTest for the second (group policies).
template <int OwnDamage, int OtherDamage, class OwnTest, class OtherTest, class Base>
class TDamagesGroupsIf : public TDamagesGroups<OwnDamage, OtherDamage, Base> {
    using Inner = TDamagesGroups<OwnDamage, OtherDamage, Base>;

public:
    using Inner::Inner;
    bool MayDamage(CSpellTarget* own, CSpellTarget* other) override {
        if (!AskGroupPolicy<OwnTest>(WarLayers::GroupOfTarget(own))) return false;
        return AskGroupPolicy<OtherTest>(WarLayers::GroupOfTarget(other));
    }
};

// An enemy mother that places its child again at the start of every
// battle its creature's group fights, while none of the earlier children
// lives; it outlasts its children.
template <class Child, class Base> class TRemakeEnemyMother : public TEnemyMother<Child, Base> {
    using Inner = TEnemyMother<Child, Base>;

public:
    using Inner::Inner;
    int OnBeginCombat() override {
        const int answer = Inner::OnBeginCombat();
        if (answer < 5) return answer;
        SSpellHold hold(this);
        Remake();
        return 5;
    }
    void OnNoChildren() override {}
    // Nothing while a child lives, outside a battle or against a group
    // without a living creature.
    void Remake() { this->SpawnOnOpponent(); }
};

// --- Deferred counts.

// The quantity starts at 0 with 1 pending; AddQuantity only raises the
// pending growth, to Cap at most (a negative amount lowers it while it is
// below Cap). Both numbers are saved.
template <int Cap, class Base> class TDefersQuantity : public THasQuantity<Base> {
    using Inner = THasQuantity<Base>;

public:
    explicit TDefersQuantity(CPlayer* owner) : Inner(owner) {
        Inner::AddQuantity(-Inner::GetQuantity());
    }
    void AddQuantity(int n) {
        if (m_pending >= Cap) return;
        m_pending = m_pending + n >= Cap ? Cap : m_pending + n;
    }
    int GetPendingQuantity() const { return m_pending; }
    // The pending growth joins the quantity.
    void ApplyPendingQuantity() {
        Inner::AddQuantity(m_pending);
        m_pending = 0;
    }
    void CopyLayerStateFrom(const TDefersQuantity& from) {
        Inner::CopyLayerStateFrom(from);
        m_pending = from.m_pending;
    }
    void SaveLayerState(CLayerState& state) const override {
        Inner::SaveLayerState(state);
        state.Put(m_pending);
    }
    void RestoreLayerState(CLayerState& state) override {
        Inner::RestoreLayerState(state);
        state.Take(m_pending);
    }

private:
    int m_pending = 1;
};

// The pending growth is applied at each commence phase.
template <int Cap, class Base> class TDeferQuantityToCommence : public TDefersQuantity<Cap, Base> {
    using Inner = TDefersQuantity<Cap, Base>;

public:
    using Inner::Inner;
    void OnCommencePhase() override {
        Inner::OnCommencePhase();
        this->ApplyPendingQuantity();
    }
};
