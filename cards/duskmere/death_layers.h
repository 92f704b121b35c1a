#pragma once
// Summoning layers of the Duskmere Death house: the group's new monsters
// start their mothers' children once they stand in it
// (TFixMonsterMother), and a fixed number of monsters whose template is
// the art number plus an offset (TCreateMonsterOffset).
#include "cards/ambervale_i/summoning_layers.h"
#include "model/creature.h"
#include "model/group.h"

// After the group is made: each living creature's helper Id (a group
// mother) starts its child, now that the creature stands in the group.
template <class Mother, int Id, class Base> class TFixMonsterMother : public Base {
public:
    using Base::Base;
    void OnGroupCreated(CGroup* group) override {
        if (group)
            for (QVCreature* creature : group->Walk())
                if (creature->IsAlive())
                    if (auto* mother = dynamic_cast<Mother*>(creature->FindSpell(Id)))
                        mother->SpawnChild();
        Base::OnGroupCreated(group);
    }
};

// Count monsters of template art number + Offset; the charge is left alone.
template <int Kind, int Count, int Offset, class Base>
class TCreateMonsterOffset : public TCreatesMonsterGroup<Kind, Base> {
    using Inner = TCreatesMonsterGroup<Kind, Base>;

public:
    using Inner::Inner;
    void Execute() override {
        Inner::Execute();
        // A recast finds its monsters on the board already.
        if (IsFreshCast(this->GetCastMode()))
            this->CreateGroup(Count, this->GetArtNumber(), nullptr);
    }
    int GetNumberOffset() override { return Offset; }
};
