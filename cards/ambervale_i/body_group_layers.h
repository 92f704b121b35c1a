#pragma once
// The Body house's layers of whole groups: the spell's group leaves the
// board between two hooks (TDiesGroup), a made spell counts as cast once it
// executes (TRealshift), a dying creature passes a spell to the enemy that
// beat it (TDiesCastOnEnemy with TCastFirst and SCastOnce), and the
// requirements TCheckAdjIter and TCheckIsFriendly.
#include "cards/ambervale_i/body_layer_support.h"
#include "cards/ambervale_i/summoning_layers.h"

template <int N, class Base> class TDiesGroup : public Base {
public:
    using Base::Base;
    virtual void BeforeGroupDies(CGroup*) {}
    virtual int AfterGroupDied(CSquare*, int) { return 0; }
    // Kicks every creature of the spell's group with mode N, between the
    // two hooks; the after-hook gets the square and the living count.
    int KillGroup() {
        SSpellHold hold(this);
        CGroup* group = nullptr;
        CSquare* square = nullptr;
        if (!BodyLayers::GroupAndSquare(this, group, square)) return 0;
        BeforeGroupDies(group);
        int living = BodyLayers::KickGroup(this, group, N);
        return AfterGroupDied(square, living);
    }
};

template <class Base> class TRealshift : public Base {
public:
    using Base::Base;
    void Execute() override {
        Base::Execute();
        this->SetRevealFlag(false);
    }
};

// Gives the spell to the creature's battle enemy when the creature dies:
// the killer, else the enemy group's first creature.
template <class Minion, class Cast, class Make, class Base>
class TDiesCastOnEnemy : public TCastsOnMinion<Minion, Cast, Make, Base> {
    using Inner = TCastsOnMinion<Minion, Cast, Make, Base>;

public:
    using Inner::Inner;
    void OnDies(QVCreature* killer) override {
        Inner::OnDies(killer);
        if (QVCreature* target = BodyLayers::EnemyTarget(this, killer)) this->CastOnMinion(target);
    }
};

// The first creature of the target's group, in group order, that passes
// Test and that Then accepts.
template <class Test, class Then> struct TCastFirst {
    QVCreature* operator()(CSpell* spell, QVCreature* target, int number) const {
        for (QVCreature* c : BodyLayers::GroupCreatures(target))
            if (Test{}(c))
                if (QVCreature* chosen = Then{}(spell, c, number)) return chosen;
        return nullptr;
    }
};

// The candidate, unless it already holds a spell of the number.
struct SCastOnce {
    QVCreature* operator()(CSpell*, QVCreature* candidate, int number) const {
        return BodyLayers::HoldsSpell(candidate, number) ? nullptr : candidate;
    }
};

// Passes when Check passes for one of the squares that the selection
// algorithm gives for the target square; passes without a square.
template <class Check, int Algorithm, int A, int B, int C> struct TCheckAdjIter {
    bool operator()(CSpell* spell, CSpellTarget* target) const {
        for (CSquare* square : BodyLayers::SelectedSquares(target, Algorithm))
            if (Check{}(spell, BodyLayers::AsTarget(square))) return true;
        return !BodyLayers::IsSquareTarget(target);
    }
};

// The player of the spell's own target is none or the spell's owner.
template <int Relation> struct TCheckIsFriendly {
    bool operator()(CSpell* spell, CSpellTarget*) const {
        return BodyLayers::TargetIsFriendly(spell);
    }
};
