/*
 * Connects the recruit templates to the model's rules for squares, groups and players.
 * TAddsRecruit asks for the square, checks the occupant's controller, makes the creature, lets the
 * derived layer act on it, and only then updates the battle and shows the effect.
 */
#include "cards/ambervale_ii/recruit_layer_support.h"

#include "model/creation.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_creatures.h"
#include "model/rules_players.h"
#include "model/rules_recruits.h"
#include "model/square.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"

namespace RecruitLayers {

CSquare* RecruitSquare(const CSpell* spell) {
    return SquareOfSpellOrWorld(spell);
}

bool OccupantRelates(CSquare* square, int relation, CPlayer* player) {
    CGroup* group = square ? square->GetGroup() : nullptr;
    return !group || PlayersRelate(relation, player, group->GetController());
}

// The unit class arrives already shifted: a Kind of 8192 in the template gives 8192 >> 12 = 2, an
// archer. The null group leaves the choice of group to the rules.
QVCreature* MakeOnSquare(CPlayer* player, CSquare* square, int unitClass, int houseBit,
                         int position) {
    return MakeCreatureOnSquare(player, square, unitClass, houseBit, nullptr, position);
}

void JoinBattle(QVCreature* recruit) {
    UpdateBattleMembership(recruit);
}

void ShowEffect(CSpell* spell, CSquare* square) {
    ShowTargetEffect(spell, square);
}

// A target that is neither a square nor a group gives null, which TAddRecruit treats as nothing to
// refuse.
CGroup* GroupOnTarget(CSpellTarget* target) {
    if (auto* square = dynamic_cast<CSquare*>(target)) return square->GetGroup();
    if (auto* group = dynamic_cast<CGroup*>(target)) return group;
    return nullptr;
}

bool GroupTakesRecruit(CGroup* group) {
    return GroupCanTakeRecruit(group);
}

void GiveHelper(CSpell* spell, int id, QVCreature* recruit) {
    CSpell* helper = MakeHelperSpell(id, spell->GetOwner());
    if (helper) CastSpellOnCreature(helper, recruit, spell, 0);
}

void Promote(QVCreature* recruit) {
    if (recruit) recruit->MarkKillAndPromote();
}

bool RelateToOwner(int relation, CPlayer* viewer, const CSpell* spell) {
    return PlayersRelate(relation, viewer, spell->GetOwner());
}

} // namespace RecruitLayers
