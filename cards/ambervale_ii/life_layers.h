#pragma once
// The Life file's layers: a countdown of a shared-random number of turns
// (TVariadic) and a board hop that runs on it (TVariadBoardHop), a group
// pass for every group that enters the square (TIterGroupOnEnter), and a
// withdrawal from battles against a kind of enemy (TWithdrawAgainst); with
// their policies TGroupHasSpell and SCreatureHeal.
#include <climits>

#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/effect_layers.h"
#include "cards/ambervale_i/timing_layers.h"
#include "cards/ambervale_ii/life_layer_support.h"
#include "spells/board_hop.h"
#include "spells/combat_layers.h"

// Counts commence phases down from a roll of Min..Max; at 0 it runs
// OnCountdownEnd, which rolls again when it answers true. A countdown
// below 0 never fires again.
template <int Min, int Max, class Base> class TVariadic : public Base {
public:
    using Base::Base;
    // A recast (a reloaded game) draws nothing: the saved countdown returns.
    void Execute() override {
        Base::Execute();
        if (IsFreshCast(this->GetCastMode())) RollCountdown();
    }
    // An ended spell (a group spell's original) counts nothing down.
    void OnCommencePhase() override {
        const bool ended = this->HasEnded();
        Base::OnCommencePhase();
        if (ended) return;
        if (m_countdown > INT_MIN) --m_countdown;
        if (m_countdown == 0 && OnCountdownEnd()) RollCountdown();
    }
    virtual bool OnCountdownEnd() { return true; }
    int RollCountdown() {
        m_countdown = LifeLayers::RollBetween(Min, Max);
        return m_countdown;
    }
    int GetCountdown() const { return m_countdown; }
    void SetCountdown(int countdown) { m_countdown = countdown; }

    void CopyLayerStateFrom(const TVariadic& from) {
        Base::CopyLayerStateFrom(from);
        m_countdown = from.m_countdown;
    }
    void SaveLayerState(CLayerState& state) const override {
        Base::SaveLayerState(state);
        state.Put(m_countdown);
    }
    void RestoreLayerState(CLayerState& state) override {
        Base::RestoreLayerState(state);
        state.Take(m_countdown);
    }

private:
    int m_countdown = 0;
};

// A board hop stepped by the countdown: the first step comes at the next
// commence phase, each take holds the group for Min..Max phases, and a
// refused drop is retried every phase.
template <int Min, int Max, class Policy, class Base>
class TVariadBoardHop : public TBoardHop<Policy, TVariadic<Min, Max, Base>> {
    using Inner = TBoardHop<Policy, TVariadic<Min, Max, Base>>;

public:
    using Inner::Inner;
    void Execute() override {
        Inner::Execute();
        if (IsFreshCast(this->GetCastMode())) this->SetCountdown(1);
    }
    // Drops a held group, else takes one: the spell has no turn count of
    // its own, so the hop's step never waits on one.
    bool OnCountdownEnd() override {
        this->SetCountdown(1);
        if (this->GetHeldGroup())
            this->HopOnStep();
        else
            this->HopOffStep();
        return false;
    }
    void AfterHopOff() override {
        this->RollCountdown();
        LifeLayers::ShowEffect(this);
    }
};

// Passes a group whose creatures carry no spell of the number (Want 0),
// or one with such a creature (Want 1); dead creatures count.
template <int Number, int Want> struct TGroupHasSpell {
    static bool Test(CGroup* group) {
        return LifeLayers::GroupCarries(group, Number) == (Want != 0);
    }
};

// The other spell's house is one of the mask's.
template <int Mask> struct TCmpHouse {
    bool operator()(CSpell*, CSpell* other) const {
        return (LifeLayers::SpellHouseBit(other) & Mask) != 0;
    }
};

// Heals the creature fully.
struct SCreatureHeal {
    void operator()(QVCreature* creature) const { LifeLayers::HealFully(creature); }
};

// Runs the group pass over every group that enters the square.
template <class Op, class Base> class TIterGroupOnEnter : public TItersGroup<Op, Base> {
    using Inner = TItersGroup<Op, Base>;

public:
    using Inner::Inner;
    void OnEnter(CGroup* group, CSquare* from) override {
        Inner::OnEnter(group, from);
        this->ApplyToGroup(group);
    }
};

// Withdraws from every battle step against a group holding a creature
// that Who accepts.
template <class Who, class Base> class TWithdrawAgainst : public TGetsEnemy<TWithdraw<Base>> {
    using Inner = TGetsEnemy<TWithdraw<Base>>;

public:
    using Inner::Inner;
    bool WithdrawsNow() override { return this->ConsultEnemy() == 4; }
    int TestEnemy(CGroup*, CGroup* enemy, CSquare*) override {
        for (QVCreature* creature : LifeLayers::AllCreatures(enemy))
            if (Who{}(creature)) return 4;
        return 5;
    }
};
