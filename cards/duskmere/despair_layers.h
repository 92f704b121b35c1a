#pragma once
// The Duskmere Despair house's layer: a policy run once on the spell's
// minion when the spell executes (TCallOnMinion). Cruel Whim runs the
// framework's class exchange (SExchangeClass) with it.
#include "cards/legends/death_layers.h"
#include "spells/framework_predicates.h"
#include "spells/spell.h"

template <class Policy, class Base>
class TCallOnMinion : public TCallsOnMinion<SIsTrue, Policy, Base> {
    using Inner = TCallsOnMinion<SIsTrue, Policy, Base>;

public:
    using Inner::Inner;
    void Execute() override {
        if (IsFreshCast(this->GetCastMode())) this->CallOnMinion(this->GetCreature());
        Inner::Execute();
    }
};
