#pragma once
// Leadership's mother and its group helper 4114; the War file's Warlord
// helper is a Leadership mother too.
#include "cards/ambervale_i/effect_layers.h"
#include "spells/mother_layers.h"
#include "spells/stat_layers.h"

class BLeadershipMother;

// +1 melee for every creature of the leader's group.
class HLeadership
    : public THelper<
          4114, 0,
          TTellsMother<BLeadershipMother,
                       TAlterFixed<1, 1, TAlterRoot<ESpell<CInfectiousCreatureSpell, 3, 4>>>>> {
public:
    using THelper::THelper;
    HLeadership* NewInstance() const override {
        auto* fresh = new HLeadership(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

// The mother Leadership is; other files name it as the mother of 4114.
class BLeadershipMother : public TGroupMother<HLeadership, ESpell<QVCreatureSpell, 3, 1>> {
public:
    using TGroupMother::TGroupMother;
};
