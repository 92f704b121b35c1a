#pragma once
// Layers of the Nature, Unmaking and War houses: a quantity helper added on
// every strike (TAddOnStrikeEnemy), a veto of the combat phase
// (TCantFight), a made spell cast on whoever the creature damages
// (TCastOnDealDamage), strikes counted per round (TCountStrikeEnemy), a
// random number of monsters (TCreateMonsterRange), a group walked at every
// commence phase (TIterGroupOnCommence), a monster that changes sides after
// the wrong battles (TSwitchesSides), and the houses of a group counted
// (SCountNations, TGroupHasAny).
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/effect_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_ii/unmaking_layers.h"
#include "cards/duskmere/strike_side_layer_support.h"
#include "cards/legends/legend_layers.h"
#include "spells/control_layers.h"
#include "spells/spell.h"
#include "spells/spell_layers.h"

// Every strike of an enemy adds Helper (a counting helper) to the victim,
// or stacks the one it carries; a victim the strike killed gets nothing.
template <class Helper, class Base> class TAddOnStrikeEnemy : public TAddsOnMinion<Helper, Base> {
    using Inner = TAddsOnMinion<Helper, Base>;

public:
    using Inner::Inner;
    void OnStrikeEnemy(QVCreature* victim) override {
        {
            // Stacking may end this spell (a kill); held until it returns.
            SSpellHold hold(this);
            this->AddOnMinion(victim);
        }
        Inner::OnStrikeEnemy(victim);
    }
};

// No combat phase while the spell is in play: 4 outranks every other
// answer of the phase's combination.
template <class Base> class TCantFight : public Base {
public:
    using Base::Base;
    int OnPreCombatPhase() override { return 4; }
};

// Whenever the creature deals damage to a minion Test accepts, the spell
// Maker makes is cast on the one CastPolicy picks, with this spell as the
// parent; the amount plays no part.
template <class Test, class CastPolicy, class Maker, class Base>
class TCastOnDealDamage : public TCastsOnMinion<Test, CastPolicy, Maker, Base> {
    using Inner = TCastsOnMinion<Test, CastPolicy, Maker, Base>;

public:
    using Inner::Inner;
    void OnDealDamage(QVCreature* victim, int amount) override {
        this->CastOnMinion(victim);
        Base::OnDealDamage(victim, amount);
    }
};

// The strikes (hits, whatever damage they did) the creature made in the
// current combat round.
template <class Base> class TCountStrikeEnemy : public Base {
public:
    using Base::Base;
    int OnNewCombatRound(int round) override {
        m_strikeCount = 0;
        return Base::OnNewCombatRound(round);
    }
    void OnStrikeEnemy(QVCreature* victim) override {
        ++m_strikeCount;
        Base::OnStrikeEnemy(victim);
    }
    int GetStrikeCount() const { return m_strikeCount; }

private:
    int m_strikeCount = 0;
};

// Min to Max monsters of the spell's art (one shared draw after the default
// execution), for the player the owner relation Relation names.
template <int Relation, int Min, int Max, class Base>
class TCreateMonsterRange : public TCreatesMonsterGroup<Relation, Base> {
    static_assert(Min >= 0 && Max >= Min, "a range of counts");
    using Inner = TCreatesMonsterGroup<Relation, Base>;

public:
    using Inner::Inner;
    void Execute() override {
        Inner::Execute();
        // A recast finds its monsters on the board already.
        if (!IsFreshCast(this->GetCastMode())) return;
        const int count = StrikeSideLayers::DrawInRange(Min, Max);
        this->CreateGroup(count, this->GetArtNumber(), nullptr);
    }
};

// At every commence phase the spell's group (its own, its creature's, or
// the one on its square) is walked: Policy and OnEachMinion for each living
// creature, in group order, over a list taken before the walk.
template <class Policy, int Show, class Base>
class TIterGroupOnCommence : public TItersGroup<Policy, Base> {
    using Inner = TItersGroup<Policy, Base>;

public:
    using Inner::Inner;
    bool ShowEffect() override { return Show != 0; }
    void EachCreature(QVCreature* creature) override { OnEachMinion(creature); }
    virtual void OnEachMinion(QVCreature*) {}
    void OnCommencePhase() override {
        Inner::OnCommencePhase();
        // Casts on the creatures may end this spell; held for the walk.
        SSpellHold hold(this);
        CGroup* group = StrikeSideLayers::WalkedGroup(this);
        if (!group) return;
        if (ShowEffect()) CardLayers::ShowSpellEffect(this);
        for (QVCreature* creature : StrikeSideLayers::HeldLiving(group)) {
            if (this->HasEnded() || !StrikeSideLayers::StillLivingIn(group, creature)) continue;
            Policy{}(creature);
            OnEachMinion(creature);
        }
    }
};

// A monster that changes sides: LatchSwitch notes, at most once until the
// switch is applied, whether an enemy group fails Test; ApplySwitch (at the
// end of all combat) gives the creature to the opponent of its controller.
// The latch lives within one turn's combat: it is neither saved nor copied.
template <int OwnerCode, class Test, class Base>
class TSwitchesSides : public TChangeOwner<OwnerCode, Base> {
    using Inner = TChangeOwner<OwnerCode, Base>;

public:
    using Inner::Inner;
    void LatchSwitch(CGroup* enemyGroup) {
        if (m_switchPending) return;
        m_switchPending = Test{}(enemyGroup);
    }
    void ApplySwitch() {
        if (!m_switchPending) return;
        m_switchPending = false;
        const int index = StrikeSideLayers::OpponentOfController(this);
        if (index >= 0) this->SetControllerTo(index);
    }
    bool SwitchPending() const { return m_switchPending; }

private:
    bool m_switchPending = false;
};

// A group test: whether some creature of the group (only living ones with
// Living 1) passes MinionTest is compared with Expected.
template <class MinionTest, int Living, int Expected> struct TGroupHasAny {
    bool operator()(CGroup* group) const {
        bool found = false;
        for (QVCreature* c : StrikeSideLayers::Creatures(group, Living != 0))
            if (MinionTest{}(c)) {
                found = true;
                break;
            }
        return found == (Expected != 0);
    }
};

// The stat grows by the number of houses among the living creatures of the
// spell's group.
struct SCountNations {
    static void Apply(CSpell& spell, int* value) {
        *value += StrikeSideLayers::HousesInGroup(GroupOfCreatureSpell(&spell));
    }
};
