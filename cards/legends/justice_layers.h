#pragma once
// Layers the Justice legend file is the first to use: a square no group may
// plan to leave or enter (TCantCross), and a duration whose run-out shows
// the spell's effect or not (TFiniteZoom).
#include "spells/spell_layers.h"

// No group plans a move out of or into the spell's square.
template <class Base> class TCantCross : public Base {
public:
    using Base::Base;
    int OnPlanExit(CGroup*, CSquare*) override { return 4; }
    int OnPlanEnter(CGroup*, CSquare*) override { return 4; }
};

// Lasts N turns; Z 1 shows the spell's effect when it runs out, Z 0 does
// not. The enchant flag stays clear (Z 1) or set (Z 0) while it lasts.
template <int N, int Z, class Base> class TFiniteZoom : public TFinite2<N, Base> {
    using Inner = TFinite2<N, Base>;

public:
    using Inner::Inner;
    void Execute() override {
        Inner::Execute();
        this->SetEnchantFlag(Z == 0);
    }
    // Asked once per run-out: it sets the flag the run-out then tests.
    bool ShowsEndEffect() override {
        Inner::ShowsEndEffect();
        this->SetEnchantFlag(Z == 1);
        return Z == 1;
    }
};
