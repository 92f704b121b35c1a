#pragma once
// The Body house's layers of hit points, periods and movement: healing or
// hurting at execution (TTouchCurHp, TAlterMaxCurHp), a change to each
// turn's healing (TChangeHpFixed, TChangeHpCheck with TCheckTerrain), an
// action every N turns (TPeriodic), and moves dropped, barred, repeated or
// bounded to one turn (TCancelMove, TFiniteCantMove, TMoveTwice,
// TThisTurnOnly).
#include "cards/ambervale_i/body_layer_support.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/timing_layers.h"
#include "spells/stat_layers.h"

template <class Base> class TTouchesCurHp : public Base {
public:
    using Base::Base;
    // Hit points healed (or, negative, dealt) when the spell executes.
    virtual int HpTouch() = 0;
};

template <class Base> class TTouchCurHp : public TTouchesCurHp<Base> {
public:
    using TTouchesCurHp<Base>::TTouchesCurHp;
    // Once: a saved game casting its spells again does not heal again
    // (a group spell's copies heal, though their casts are not fresh).
    void Execute() override {
        TTouchesCurHp<Base>::Execute();
        if (!BodyLayers::IsRestoring()) BodyLayers::TouchHp(this, this->HpTouch());
    }
};

// N more maximum hit points while in effect, and N healed at once.
template <int N, class Base> class TAlterMaxCurHp : public TAlterFixed<32, N, TTouchCurHp<Base>> {
public:
    using TAlterFixed<32, N, TTouchCurHp<Base>>::TAlterFixed;
    int HpTouch() override { return N; }
};

// N > 0: N more hit points of each turn's natural healing; N < 0: -N
// damage at every commence phase. Both while AppliesTo holds.
template <int N, class Base> class TChangeHpFixed : public Base {
public:
    using Base::Base;
    void OnCommencePhase() override {
        const bool ended = this->HasEnded();
        Base::OnCommencePhase();
        if (N < 0 && !ended && AppliesTo(N, this)) BodyLayers::Hurt(this, -N);
    }
    void AlterNaturalHealing(int* value) override {
        Base::AlterNaturalHealing(value);
        if (N > 0 && AppliesTo(N, this)) *value += N;
    }
    void AlterNaturalHealingOf(QVCreature* creature, int* value) override {
        Base::AlterNaturalHealingOf(creature, value);
        if (N > 0 && AppliesTo(N, this)) *value += N;
    }
    // True, unless an inner layer of the same family answers the delta.
    virtual bool AppliesTo(int delta, CSpell* spell) {
        if constexpr (requires(Base & b) { b.AppliesTo(delta, spell); })
            return Base::AppliesTo(delta, spell);
        return true;
    }
};

// A square test: the square's terrain kind is Kind (Must 1) or is not
// (Must 0). Without a square, the spell's; with none at all it passes.
template <int Kind, int Must> struct TCheckTerrain {
    bool operator()(CSpell* spell, CSpellTarget* target) const {
        return BodyLayers::TerrainIs(spell, target, Kind, Must != 0);
    }
};

// Two of these may stack (one healing, one hurting): each answers for its
// own delta and hands the other's question inward.
template <int N, class Check, class Base> class TChangeHpCheck : public TChangeHpFixed<N, Base> {
public:
    using TChangeHpFixed<N, Base>::TChangeHpFixed;
    bool AppliesTo(int delta, CSpell* spell) override {
        if (delta != N) return TChangeHpFixed<N, Base>::AppliesTo(delta, spell);
        return Check{}(this, BodyLayers::SquareOfTarget(this));
    }
};

// OnPeriod every N turns, first at the (2N - 1)th commence phase. A spell
// that had ended (a group spell's original, kept on its owner's list once
// its copies carry it) neither counts nor acts: only the copies do.
template <int N, class Base> class TPeriodic : public Base {
public:
    explicit TPeriodic(CPlayer* owner) : Base(owner) { this->SetRemainingTurns(2 * N - 1); }
    void OnCommencePhase() override {
        const bool ended = this->HasEnded();
        Base::OnCommencePhase();
        if (ended) return;
        this->SetRemainingTurns(this->GetRemainingTurns() - 1);
        if (this->GetRemainingTurns() > 0) return;
        this->SetRemainingTurns(N);
        OnPeriod();
    }
    virtual void OnPeriod() {}
};

// A fresh cast drops the group's planned move.
template <class Base> class TCancelMove : public Base {
public:
    using Base::Base;
    void Execute() override {
        if (IsFreshCast(this->GetCastMode())) BodyLayers::CancelGroupMove(this);
        Base::Execute();
    }
};

template <class Check, int N, class Base>
class TFiniteCantMove : public TCheckReq<Check, TFinite2<N, TCancelMove<TCantMove<Base>>>, 1, 4> {
public:
    using TCheckReq<Check, TFinite2<N, TCancelMove<TCantMove<Base>>>, 1, 4>::TCheckReq;
};

// The group moves once more by its last move's delta; one copy per group
// answers for it.
template <class Base> class TMoveTwice : public Base {
public:
    using Base::Base;
    int OnPostMove() override {
        Base::OnPostMove();
        return this->UpdateSoleCarrier() && BodyLayers::ReuseMoveDelta(this) ? 6 : 5;
    }
    void OnRemoveGroupFromGame(CGroup* group, CGroup* second) override {
        Base::OnRemoveGroupFromGame(group, second);
        BodyLayers::CopyMoveDelta(group, second);
    }
};

// Ends in the turn it executed in, after the movement phase.
template <class Base> class TThisTurnOnly : public TPhasedFinite<0, Base> {
    using Inner = TPhasedFinite<0, Base>;

public:
    using Inner::Inner;
    void OnPreMovePhase() override {
        Inner::OnPreMovePhase();
        if (this->Recount() < 0) this->Expire();
    }
    int OnPreCombatPhase() override {
        int answer = Inner::OnPreCombatPhase();
        if (this->Recount() <= 0) this->Expire();
        return answer;
    }
};
