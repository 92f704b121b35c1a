/*
 * Forwards house changes and recruit making to the shared rule functions.
 */
#include "model/rules_draws.h"

#include "model/rules_creatures.h"
#include "model/rules_recruits.h"
#include "model/shared_random.h"

bool SetRandomOtherHouse(QVCreature* creature, int houseBit) {
    // Returns before the house is drawn, so a missing creature uses up no shared draw.
    if (!creature) return false;
    return SetCreatureHouse(creature, RandomOtherHouseBit(houseBit));
}

QVCreature* MakeRandomRecruitAt(CSquare* square, int houseBit, int kind, int houseChangePercent,
                                int swordsmanPercent) {
    // Dividing by 100.0 keeps fractions: 25 becomes 0.25, not 0.
    return MakeRecruitOnSquare(square, houseBit, kind, houseChangePercent / 100.0,
                               swordsmanPercent / 100.0);
}
