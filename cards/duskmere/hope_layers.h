#pragma once
// Layers of the Duskmere Hope house: a world spell that empties the hands
// its relation mask names (TDiscardHand), a creature that the level rule
// never makes miss (TAlwaysHits), and weapon-flavour bits added against
// victims a policy picks (TAlterFlavor).
#include "cards/ambervale_ii/unmaking_layers.h"
#include "model/victim_choice.h"
#include "spells/stat_layers.h"

// Relation bits 1 the player of the target (for a world spell, the owner),
// 2 that player's opponent, 4 the neutral player, 8 no player. Each client
// empties only its own player's hand.
template <int Mask, class Base> class TDiscardHand : public TDiscardsHand<Mask, Base> {
    using Inner = TDiscardsHand<Mask, Base>;

public:
    using Inner::Inner;
    void Execute() override {
        Inner::Execute();
        if (IsFreshCast(this->GetCastMode())) this->DiscardHands();
    }
};

// The miss counter stays full, so a creature of a lower level than its
// victim is never held back by the level rule; vetoes of other spells
// still stop a hit.
template <class Base> class TAlwaysHits : public Base {
public:
    using Base::Base;
    int OnNewCombatRound(int round) override {
        FillMissCount(this->GetCreature());
        return Base::OnNewCombatRound(round);
    }
    int OnAttackWillHit(QVCreature* attacker, QVCreature* victim) override {
        FillMissCount(this->GetCreature());
        return Base::OnAttackWillHit(attacker, victim);
    }
};

// ORs Bits into the creature's weapon flavour (StatBit 64) while Policy
// passes for the spell, typically a test of the current victim.
template <int StatBit, int Bits, class Policy, class Base>
class TAlterFlavor : public IAlter2<Base> {
    using Inner = IAlter2<Base>;

public:
    using Inner::Inner;
    void AlterFlavorHook(int* v) override {
        if constexpr (StatBit == 64)
            if (Policy::Test(this)) *v |= Bits;
        Inner::AlterFlavorHook(v);
    }
};
