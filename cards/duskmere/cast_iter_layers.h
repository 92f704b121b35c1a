#pragma once
// A cast on every creature of the battle opponent at the start of each
// battle of the spell's group (TCastIterBeginCombat).
#include <vector>

#include "cards/ambervale_i/summoning_layers.h"
#include "model/creature.h"
#include "model/group.h"

// At ON_BEGIN_COMBAT, each creature of the enemy group, in group order, is
// offered to the cast-on step: Selector admits it, CastPolicy names the
// creature to cast on, Maker makes the spell for the owner.
template <class Selector, class CastPolicy, class Maker, class Base>
class TCastIterBeginCombat
    : public TCastsOnMinion<Selector, CastPolicy, Maker, TGetEnemy<27, Base>> {
    using Inner = TCastsOnMinion<Selector, CastPolicy, Maker, TGetEnemy<27, Base>>;

public:
    using Inner::Inner;
    int TestEnemy(CGroup*, CGroup* enemy, CSquare*) override {
        // A copy: a cast may change the group while it is walked.
        std::vector<QVCreature*> creatures = enemy ? enemy->Walk() : std::vector<QVCreature*>{};
        for (QVCreature* creature : creatures) this->CastOnMinion(creature);
        return 5;
    }
};
