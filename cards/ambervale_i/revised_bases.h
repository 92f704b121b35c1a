#pragma once
// Compositions of base cards that later revision cards are built on.
#include "cards/ambervale_i/area_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/despair_layers.h"
#include "cards/ambervale_i/summoning_layers.h"

// Every swordsman and archer of a group not led by a monster, all squares
// swept before the first is kicked.
class PApocalypseCard
    : public TApplyToSquares<0, 1, 4194320,
                             TApplyEachMinion<TMinionHouse<4095, 12288>, TKicksTheBucket<1>>,
                             ESpell<CSpell, 3, 128>> {
public:
    using TApplyToSquares::TApplyToSquares;
};

// A structure of either player: Water around it, the group inside swims
// (helper 4272) and its trainees swim a level lower (helper 4273).
class PBleakIsleCard
    : public THasHelper<
          4272,
          TCheckReq<
              TCheckStructureWhose<3>,
              TPaveArea<4, 2,
                        TCastOnGroup<SCastOnAnyGroup, SCastGroupOnce, TMakeGroupSpell<4272, 0>,
                                     TEquipTrainee<4273, ESpell<CSpell, 3, 64>>>>>> {
public:
    using THasHelper::THasHelper;
};
