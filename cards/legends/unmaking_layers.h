#pragma once
// The Unmaking legend file's layers: a countdown that fires once
// (TActivatic), a draw from a table of the card at every turn start
// (TRandom) applied as a terrain change (TRandTerrain), and acting on the
// group that occupies the spell's square (TGetsOccupant, TGetOccupant),
// up to ending every spell on its creatures (TDispelOccupant).
#include "cards/ambervale_ii/life_layers.h"
#include "cards/legends/unmaking_layer_support.h"
#include "spells/spell_layers.h"

// Counts N commence phases down from the cast; at 0 it runs Activate once
// and never restarts.
template <int N, class Base> class TActivatic : public TVariadic<N, N, Base> {
public:
    using TVariadic<N, N, Base>::TVariadic;
    bool OnCountdownEnd() override {
        Activate();
        return false;
    }
    virtual void Activate() {}
};

// A draw from the table at every commence phase, after the inner layers'.
// Table: kCount values, Value (i) for i below kCount.
template <class Table, class Base> class TRandom : public Base {
public:
    using Base::Base;
    void OnCommencePhase() override {
        Base::OnCommencePhase();
        Draw();
    }
    // The range of the draw, from the table's count.
    virtual int DrawRange(int count) { return count; }
    virtual void ApplyDraw(int) {}
    // One shared draw below the range, applied as a table value.
    void Draw() {
        int index = UnmakingLegendLayers::DrawIndex(DrawRange(Table::kCount), Table::kCount);
        ApplyDraw(Table::Value(index));
    }
};

// The drawn terrain kind is laid on the spell's square: one draw as the
// spell is cast, one at every commence phase.
template <class Table, class Base> class TRandTerrain : public TRandom<Table, Base> {
    using Inner = TRandom<Table, Base>;

public:
    using Inner::Inner;
    // A recast (a reloaded game) draws nothing: the square keeps its terrain.
    void Execute() override {
        Inner::Execute();
        if (IsFreshCast(this->GetCastMode())) this->Draw();
    }
    void ApplyDraw(int kind) override { UnmakingLegendLayers::LayTerrain(this, kind); }
};

// While the flag is on, acts on the group on the spell's square at every
// commence phase and on every group that enters the square.
template <class Base> class TGetsOccupant : public Base {
public:
    using Base::Base;
    void OnCommencePhase() override {
        Base::OnCommencePhase();
        if (m_acts)
            if (CGroup* group = UnmakingLegendLayers::Occupant(this)) ActOnOccupant(group);
    }
    void OnEnter(CGroup* group, CSquare* from) override {
        Base::OnEnter(group, from);
        if (m_acts && group) ActOnOccupant(group);
    }
    virtual void ActOnOccupant(CGroup*) {}
    bool ActsOnOccupants() const { return m_acts; }
    void SetActsOnOccupants(bool on) { m_acts = on; }

private:
    bool m_acts = false;
};

template <class Base> class TGetOccupant : public TGetsOccupant<Base> {
public:
    explicit TGetOccupant(CPlayer* owner) : TGetsOccupant<Base>(owner) {
        this->SetActsOnOccupants(true);
    }
};

// Ends every spell on the occupant's creatures: at the cast, at every
// commence phase and whenever a group enters.
template <class Base> class TDispelOccupant : public TGetOccupant<Base> {
    using Inner = TGetOccupant<Base>;

public:
    using Inner::Inner;
    // A recast (a reloaded game) finds the occupant as the save left it.
    void Execute() override {
        Inner::Execute();
        if (!IsFreshCast(this->GetCastMode())) return;
        if (CGroup* group = UnmakingLegendLayers::Occupant(this)) ActOnOccupant(group);
    }
    void ActOnOccupant(CGroup* group) override { DispelOccupant(group); }
    // The number of spells ended; the effect shows when there was one.
    int DispelOccupant(CGroup* group) { return UnmakingLegendLayers::DispelGroup(this, group); }
};
