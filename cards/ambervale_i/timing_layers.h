/*
 * Each template wraps a spell base class and hooks into its game events, passing each event on to
 * the base as well. The expiring layers let the base handle the event first and end the spell
 * afterwards, while the enemy layer consults before it passes the event on. Only TPhasedFinite
 * holds state, the turn on which it ends, and that has to travel with copies and saves.
 */
#pragma once
// Game-time bounds and battle windows: turns counted from execution
// (TPhasedFinite, TNextTurnOnly), ending after a battle or when a group
// enters (TExpireAfterCombat, TUntilEntered), and the enemy at a battle's
// start or end (TGetsEnemy, TGetEnemy).
#include "cards/ambervale_i/card_layer_support.h"
#include "cards/ambervale_i/effect_layers.h"
#include "spells/combat_layers.h"

template <int N, class Base> class TPhasedFinite : public TTypeshift<0, 4, Base> {
public:
    using TTypeshift<0, 4, Base>::TTypeshift;
    void Execute() override {
        TTypeshift<0, 4, Base>::Execute();
        this->SetRemainingTurns(N);
        // The end is kept as an absolute turn, so Recount can derive the remaining turns at any
        // time. Executed on turn 5 with N = 1, it stores 6; on turn 6 Recount gives 0 and
        // TNextTurnOnly expires.
        m_endTurn = CardLayers::CurrentTurn() + N;
    }
    int Recount() {
        this->SetRemainingTurns(m_endTurn - CardLayers::CurrentTurn());
        return this->GetRemainingTurns();
    }
    int GetEndTurn() const { return m_endTurn; }
    void SetEndTurn(int turn) { m_endTurn = turn; }
    void CopyLayerStateFrom(const TPhasedFinite& from) {
        TTypeshift<0, 4, Base>::CopyLayerStateFrom(from);
        m_endTurn = from.m_endTurn;
    }
    // The base writes first and m_endTurn follows. RestoreLayerState must take the values in this
    // same order.
    void SaveLayerState(CLayerState& state) const override {
        TTypeshift<0, 4, Base>::SaveLayerState(state);
        state.Put(m_endTurn);
    }
    void RestoreLayerState(CLayerState& state) override {
        TTypeshift<0, 4, Base>::RestoreLayerState(state);
        state.Take(m_endTurn);
    }

private:
    int m_endTurn = 0;
};

// Lasts until the pre-move phase of the next turn.
template <class Base> class TNextTurnOnly : public TPhasedFinite<1, Base> {
public:
    using TPhasedFinite<1, Base>::TPhasedFinite;
    void OnPreMovePhase() override {
        TPhasedFinite<1, Base>::OnPreMovePhase();
        if (this->Recount() <= 0) this->Expire();
    }
};

template <class Base> class TExpireAfterCombat : public TExpires<Base> {
public:
    using TExpires<Base>::TExpires;
    void OnPostCombat() override {
        TExpires<Base>::OnPostCombat();
        this->ExpireWithEffect();
    }
};

// Neither the group nor the square is examined, so any entry that reaches this handler ends the
// spell.
template <class Base> class TUntilEntered : public TExpires<Base> {
public:
    using TExpires<Base>::TExpires;
    void OnEnter(CGroup* group, CSquare* square) override {
        TExpires<Base>::OnEnter(group, square);
        this->ExpireWithEffect();
    }
};

template <class Base> class TGetsEnemy : public Base {
public:
    using Base::Base;
    virtual int TestEnemy(CGroup*, CGroup*, CSquare*) { return 5; }
    int ConsultEnemy() {
        CGroup *own, *enemy;
        CSquare* square;
        // When no enemy is found, the three locals may be unset, so TestEnemy must not be called;
        // the answer is then 5, the same as its default.
        if (!CardLayers::FindEnemy(this, own, enemy, square)) return 5;
        return TestEnemy(own, enemy, square);
    }
};

// Consults the enemy at the start (27) or the end (29) of each battle.
template <int Event, class Base> class TGetEnemy : public TGetsEnemy<Base> {
public:
    using TGetsEnemy<Base>::TGetsEnemy;
    // The answer of TestEnemy is dropped here and in OnEndCombat, so an override matters only
    // through what it does.
    int OnBeginCombat() override {
        if (Event == 27) this->ConsultEnemy();
        return TGetsEnemy<Base>::OnBeginCombat();
    }
    void OnEndCombat() override {
        if (Event == 29) this->ConsultEnemy();
        TGetsEnemy<Base>::OnEndCombat();
    }
};
