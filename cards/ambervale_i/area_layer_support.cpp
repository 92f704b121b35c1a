/*
 * Turns the model's square selections, groups and spell targets into plain vectors and pointers
 * for the layer templates, and forwards kicks, effects and sounds to the model. Nothing is kept
 * between calls. The list functions build on each other: MateSpells uses GroupMates, which uses
 * CreaturesOf, and a missing creature or group simply gives an empty list. The vectors hold bare
 * pointers and own nothing, so a creature may leave the game while a caller still has it in a
 * list.
 */
#include "cards/ambervale_i/area_layer_support.h"

#include "model/board_screen.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rules_casting.h"
#include "model/rules_creatures.h"
#include "model/rules_players.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "model/target_selection.h"
#include "spells/spell.h"

namespace AreaLayers {

namespace {
std::vector<CSquare*> ToVector(const SquareList& list) {
    // The pointers are copied out in list order, so the result no longer depends on the list's
    // nodes.
    std::vector<CSquare*> out;
    for (QVNode<CSquare>* n = list.get(); n; n = n->Next()) out.push_back(n->Value());
    return out;
}
} // namespace

std::vector<CSquare*> SelectSquares(int algorithm, CSquare* square, int flags, CPlayer* player) {
    ChoiceFilter filter;
    filter.Init(player);
    return ToVector(SelectTargets(algorithm, square, flags, &filter, nullptr));
}

std::vector<CSquare*> SelectAround(int algorithm, CSquare* square, int flags, CPlayer* player) {
    // SelectSquares passes a missing square on, for the board-wide algorithms; here the square is
    // also the filter's reference, so without one nothing is selected.
    if (!square) return {};
    ChoiceFilter filter{square, player, 0, 0};
    return ToVector(SelectTargets(algorithm, square, flags, &filter, nullptr));
}

std::vector<CGroup*> GroupsOn(const CSquare* square) {
    return square ? square->GetGroups() : std::vector<CGroup*>{};
}

std::vector<QVCreature*> CreaturesOf(const CGroup* group) {
    return group ? group->Walk() : std::vector<QVCreature*>{};
}

CSquare* TargetSquare(const CSpell* spell) { return SquareOfSpellTarget(spell); }
CSquare* SpellSquare(const CSpell* spell) { return SquareOfSpellByKind(spell); }
CPlayer* RelatedPlayer(int relation, const CSpell* spell) {
    // Relation 0 means no player at all, and the lookup is not made.
    return relation ? PlayerForRelation(relation, spell) : nullptr;
}

void PaveSelection(CSpell* spell, int algorithm, int terrain) {
    if (CSquare* square = SquareOfSpellTarget(spell))
        AddHelperToSelection(square, algorithm, terrain, spell->GetOwner());
}

bool OnOwnedStructure(const CSpell* spell) {
    if (!spell->GetEnchantFlag()) return false;
    CSquare* square = SquareOfSpellTarget(spell);
    CRecruitFactory* factory = square ? square->GetFactory() : nullptr;
    return factory && factory->GetOwner();
}

std::vector<QVCreature*> GroupMates(const CSpell* spell) {
    QVCreature* own = spell->GetCreature();
    std::vector<QVCreature*> mates;
    for (QVCreature* c : CreaturesOf(own ? own->GetGroup() : nullptr))
        if (c != own) mates.push_back(c);
    return mates;
}

std::vector<CSpell*> MateSpells(const CSpell* spell, int number) {
    std::vector<CSpell*> spells;
    // Mates without the spell are skipped, so the result can be shorter than the list of mates.
    for (QVCreature* mate : GroupMates(spell))
        if (CSpell* found = mate->FindSpell(number)) spells.push_back(found);
    return spells;
}

// The conversion needs the full definition of CSquare, which the templates calling this need not
// include.
CSpellTarget* AsTarget(CSquare* square) { return square; }

bool BattleRunning() { return !IsNoBattleRunning(); }

void Kick(QVCreature* creature, CSpell* cause, int mode) {
    // A creature already removed is not kicked twice. The test reads the creature, so the pointer
    // must still be valid; TApplyEachMinion makes sure of that by searching for the address first.
    if (creature && !creature->IsRemoved()) creature->Kick(nullptr, cause, mode);
}

bool IsDying(const QVCreature* creature) { return creature && creature->IsDying(); }
void SetAlive(QVCreature* creature) { creature->SetAlive(); }

void ShowAtGroupSquare(CSpell* spell, QVCreature* creature) {
    ShowTargetEffect(spell, GetGroupSquareOf(creature));
}

void PlaySound(int cue) { BoardScreen().PlaySoundById(cue); }

} // namespace AreaLayers
