/*
 * Does the work behind the mana layer templates in plain functions, so that the policies there
 * only pass their parameters on. The two amount helpers add to a running count in place and answer
 * whether they did. The others walk from a spell to its target's square, the group standing there
 * and its creatures, and answer null, false or an empty list when a link is missing. CastMirror
 * makes and casts the opponent's copy. No state is kept between calls.
 */
#include "cards/ambervale_ii/mana_layer_support.h"

#include "interfaces/player.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/recruit_factory.h"
#include "model/rules_casting.h"
#include "model/rules_creatures.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "model/vocabulary.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"

namespace ManaLayers {

bool AddOne(CSpell* spell, int amount, int sphereMask, int* value, int sphere) {
    // With a count of 3 and an amount of 2, a sphere in the mask leaves 5; a negative amount
    // lowers the count.
    if (!(sphere & sphereMask)) return false;
    *value += amount ? amount : spell->GetCharge();
    return true;
}

bool AddPrimary(CSpell* spell, int amount, int house, int* value, int sphere) {
    // House 0 is resolved here: the spell's creature decides first, and only a spell without one
    // falls back to the player.
    int bit = house;
    if (!bit) {
        if (QVCreature* creature = spell->GetCreature())
            bit = creature->GetHouseBit();
        else if (CPlayer* player = PlayerOfSpellTargetOrOwner(spell))
            bit = player->GetHouseBit();
    }
    int first = HouseManaPair(HouseIndexFromBit(bit)).first;
    // A house without a first sphere adds nothing, and its second sphere is refused too.
    if (!first || !(sphere & first)) return false;
    *value += amount ? amount : spell->GetCharge();
    return true;
}

CSquare* SpellSquare(const CSpell* spell) {
    return spell ? SquareOfSpellTarget(spell) : nullptr;
}

CSquare* StructureSquare(const CRecruitFactory* structure) {
    return structure ? structure->GetSquare() : nullptr;
}

bool IsOwner(const CSpell* spell, const CPlayer* player) {
    return spell && player && spell->GetOwner() == player;
}

namespace {
CGroup* Occupant(const CSpell* spell) {
    if (!spell || !spell->GetTarget()) return nullptr;
    CSquare* square = SquareOfSpellTarget(spell);
    return square ? square->GetGroup() : nullptr;
}
} // namespace

bool ControlsOccupant(const CSpell* spell, const CPlayer* player) {
    CGroup* group = Occupant(spell);
    return group && player && group->GetController() == player;
}

std::vector<QVCreature*> OccupantCreatures(const CSpell* spell) {
    // The list is a snapshot of pointers it does not own, so a caller's loop no longer follows
    // GetNext.
    std::vector<QVCreature*> out;
    CGroup* group = Occupant(spell);
    for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
        out.push_back(c);
    return out;
}

bool ControllerRelates(const CSpell* spell, QVCreature* creature, int relation) {
    if (!spell || !creature) return false;
    return PlayersRelate(relation, spell->GetOwner(), creature->GetController());
}

void CastMirror(CSpell* spell) {
    CPlayer* opponent = GetPlayerByIndex(GetOpponentIndex(GetPlayerIndex(spell->GetOwner())));
    if (!opponent) return;
    CSpell* copy = CreateSpell(spell->GetNumber(), opponent);
    if (!copy) return;
    // This must come before the cast: TMirrorOwner mirrors only while the flag is set, so a
    // flagged copy would cast one back.
    ClearEnchantFlag(copy);
    // The cast family releases a copy the kernel refuses.
    CastSpellWithFlags(copy, nullptr, 7);
}

} // namespace ManaLayers
