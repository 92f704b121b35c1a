#pragma once
// The War layers: spells that make further spells by number and cast them
// on the same group when they execute (TRecasts, TRecast, with the copy
// policy SCopyGroup and the show/count policy TZoomDup), and the count of
// blows the spell's creature takes in the current combat (TCountStruckBy).
#include "cards/ambervale_ii/war_layer_support.h"
#include "spells/spell.h"

// The made spell takes the group the parent is attached to.
struct SCopyGroup {
    void operator()(CSpell* made, CSpell* parent) const { WarLayers::CopyGroup(made, parent); }
};

// Count spells made and cast per execution; Show 1 plays each one's effect.
template <int Show, int Count> struct TZoomDup {
    static constexpr bool kShow = Show != 0;
    static constexpr int kCount = Count;
};

template <int Number, class Copy, class Zoom, class Base> class TRecasts : public Base {
public:
    using Base::Base;
    // Once per fresh cast: a spell executed again (a reloaded game) makes none.
    void Recast() {
        if (!IsFreshCast(this->GetCastMode())) return;
        for (int i = 0; i < Zoom::kCount; ++i) {
            CSpell* made = WarLayers::Create(Number, this);
            if (!made) continue;
            Copy{}(made, this);
            WarLayers::CastMade(made, this, Zoom::kShow);
        }
    }
};

// Nested layers cast from the outside in; the innermost Execute comes last.
template <int Number, class Copy, class Zoom, class Base>
class TRecast : public TRecasts<Number, Copy, Zoom, Base> {
    using Inner = TRecasts<Number, Copy, Zoom, Base>;

public:
    using Inner::Inner;
    void Execute() override {
        this->Recast();
        Inner::Execute();
    }
};

// Counts the strikes of attackers on the spell's creature within a combat.
// Only the damage rule asks ALTER_DAMAGE_TAKEN, so a preview counts nothing.
template <class Base> class TCountStruckBy : public Base {
public:
    using Base::Base;
    int OnBeginCombat() override {
        Reset();
        return Base::OnBeginCombat();
    }
    void OnEndCombat() override {
        Reset();
        Base::OnEndCombat();
    }
    void AlterDamageTaken(QVCreature* attacker, int* value, int flags) override {
        if (attacker) OnStruckCountChanged(++m_strikeCount);
        Base::AlterDamageTaken(attacker, value, flags);
    }
    virtual void OnStruckCountChanged(int) {}
    int GetStrikeCount() const { return m_strikeCount; }

private:
    void Reset() {
        m_strikeCount = 0;
        OnStruckCountChanged(0);
    }
    int m_strikeCount = 0;
};
