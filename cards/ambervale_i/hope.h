#pragma once
// The Hope house file: fifteen cards and helpers 4132, 4133 and 4276;
// helpers 4114 and 4275 are made by their cards alone.
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/timing_layers.h"
#include "spells/sword_of_zana.h"

void RegisterHopeCards();

// The Sword of Zana's composition, which later cards derive from: a group
// Conjuration, never on a group inside a structure, that strikes the enemy
// group at its battle's start.
class PSwordOfZanaCard
    : public TCheckState<3, TCheckInStructure<0, 2>,
                         TCheckReq<TCheckInStructure<0, 2>, TGetEnemy<27, PSwordOfZana>>> {
public:
    using TCheckState::TCheckState;
    int TestEnemy(CGroup* own, CGroup* enemy, CSquare* square) override {
        return OnEnemy(own, enemy, square);
    }
};
