/*
 * Heals a creature around an optional house change and an optional dispel, in that order, and
 * stops with a message as soon as one of them removes it.
 */
#include "spells/rejuvenate.h"

#include <string>

#include "model/board_screen.h"
#include "model/creature.h"
#include "model/model_rules.h"
#include "model/rules_creatures.h"
#include "model/rules_groups.h"
#include "model/rules_players.h"
#include "spells/terrain_spell.h"

namespace {
bool Removed(QVCreature* creature, const std::string& name, const char* what, CSpell* spell) {
    if (!creature->IsRemoved()) return false;
    ShowPlayerMessageString(spell, name + what, 2, 20);
    return true;
}
} // namespace

bool Rejuvenate(QVCreature* creature, int dispelMask, int houseBit, CSpell* spell) {
    if (!creature) return false;
    // Read while the creature is still in play, because the messages below name it after its
    // removal.
    const std::string name = CreatureNameText(creature);
    HealCreature(creature, -1);
    if (houseBit != 0) {
        SetCreatureHouse(creature, houseBit);
        if (Removed(creature, name, " died during nation-change!", spell)) return false;
    }
    if (dispelMask != 0) {
        // Restores what the house change may have cost, so the dispel starts from full health.
        HealCreature(creature, -1);
        DispelSpells(creature, dispelMask, nullptr, 1);
        if (Removed(creature, name, " died during dispel!", spell)) return false;
    }
    HealCreature(creature, -1);
    BoardScreen().RefreshCreatureTile(creature);
    return true;
}
