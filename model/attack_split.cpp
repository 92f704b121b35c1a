/*
 * Divides a creature's attacks per turn between melee and missile; five attacks at flavour 3
 * become 2 and 3, and null gives none.
 */
#include "model/attack_split.h"

#include "model/creature.h"
#include "spells/event_codes.h"

SAttackSplit AttackSplit(QVCreature* creature) {
    if (!creature) return {};
    int attacks = creature->GetAttacksPerTurn();
    int flavour = 0;
    creature->AlterCreatureInt(ALTER_WEAPON_FLAVOR, creature, &flavour);
    if (flavour == 3) return {attacks / 2, (attacks + 1) / 2};
    if (creature->HasMissileWeapon()) return {0, attacks};
    return {attacks, 0};
}
