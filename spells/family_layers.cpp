/*
 * Formats a multiplier, so that 3 gives "(x3)", and settles the battle round a layer acts in.
 */
#include <string>

#include "model/creature.h"
#include "spells/conditional_stat_layers.h"
#include "spells/quantity_layers.h"

std::string FormatMultiplier(int number) {
    return "(x" + std::to_string(number) + ")";
}

int FirstStrikingRound(const CSpell* spell, int round) {
    if (round != -1) return round;
    // Without a creature the answer is 2.
    QVCreature* creature = spell ? spell->GetCreature() : nullptr;
    return creature && creature->HasMissileWeapon() ? 1 : 2;
}
