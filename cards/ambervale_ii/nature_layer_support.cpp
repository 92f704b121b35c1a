/*
 * Does the board and rules work behind the Nature layer templates: it puts terrain on squares,
 * tests who controls or fights whom, casts helpers and makes recruits. TTempTerrain drives the
 * terrain calls, adding one kind on a fresh cast and another when its count ends. No state is kept
 * between calls; FloodShores and CastWisp hold their spell until they return, because it is the
 * parent of the helpers they cast.
 */
#include "cards/ambervale_ii/nature_layer_support.h"

#include "cards/ambervale_i/virtue_layer_support.h"
#include "foundation/logstream.h"
#include "model/board_choice.h"
#include "model/creation.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/qv_node.h"
#include "model/rules_casting.h"
#include "model/rules_creatures.h"
#include "model/rules_players.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "spells/board_hop.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"

namespace NatureLayers {

CSquare* TargetSquare(const CSpell* spell) {
    return spell ? SquareOfSpellTarget(spell) : nullptr;
}

void AddTerrain(CSpell* spell, int kind) {
    AddTerrainTo(spell, TargetSquare(spell), kind);
}

// Takes the square separately because TTempTerrain calls this at zero, after the spell has
// expired, with the square it noted beforehand. A null spell or square adds nothing.
void AddTerrainTo(CSpell* spell, CSquare* square, int kind) {
    if (spell && square) AddHelperToTarget(square, kind, spell->GetOwner(), false, true);
}

// The leading :: in the body picks the global function; without it the name would also match this
// wrapper.
void ExpireUnlessCastable(CSpell* spell) {
    ::ExpireUnlessCastable(spell);
}

bool IsRestoring() {
    return VirtueLayers::IsRestoring();
}

void ShowEffect(CSpell* spell) {
    ShowTargetEffect(spell, nullptr);
}

bool ControlledByOwner(const CSpell* spell, QVCreature* creature) {
    return spell && creature && creature->GetController() == spell->GetOwner();
}

bool FightsOnMotherSquare(const CSpell* spell, QVCreature* creature) {
    QVCreature* victim = creature ? creature->GetVictim() : nullptr;
    if (!victim) return false;
    CSpell* mother = spell->GetMother();
    CSquare* square = mother ? SquareOfTarget(mother->GetTarget()) : nullptr;
    // This test must precede the comparison: a creature without a group yields a null square,
    // which would equal a null mother square and answer true.
    if (!square) return false;
    auto squareOf = [](QVCreature* c) {
        CGroup* group = c->GetGroup();
        return group ? group->GetSquare() : nullptr;
    };
    return squareOf(creature) == square || squareOf(victim) == square;
}

bool VictimIs(const CSpell* spell, int houses, int kinds) {
    return spell && SpellVictimIsOfHouseAndClass(spell, houses, kinds);
}

void FloodShores(CSpell* spell, int number) {
    SSpellHold hold(spell);
    SquareList shore = SelectTargetsTwoStage(1, 0x40040, 4, 0x4000E, nullptr, nullptr, nullptr);
    if (!shore) return;
    for (CSquare* square : shore->Values()) {
        // Each square needs its own helper; one that cannot be made skips that square only.
        CSpell* helper = MakeHelperSpell(number, spell->GetOwner());
        if (helper) CastSpellOnTargetObject(helper, square, spell, 0);
    }
}

void SendFreshRecruit(CSpell* spell, CPlayer* player, CSquare* square, int kind, int house,
                      int turns) {
    if (!spell || !player || !square) return;
    // The recruit's own group, on the square but not yet listed there: the
    // hop takes it as it is, and no other group is made.
    CGroup* own = CGroup::ConstructForPlayer(player, square);
    QVCreature* recruit = MakeCreatureOnSquare(player, square, kind, house, own, -1);
    if (!recruit || recruit->GetGroup() != own) {
        // The group is deleted only while empty, so a creature that did land in it keeps its
        // group.
        if (!own->GetFirstCreature()) delete own;
        return;
    }
    // Once the hop succeeds the group goes with the recruit, so it must not be deleted here.
    if (BoardHop::SendOffBoard(recruit, turns, spell, nullptr)) return;
    // Refused: the recruit never stood on the board.
    Log(3) << "Dryad's Favors: the fresh recruit could not leave the board" << std::endl;
    delete own;
}

void CastWisp(CSpell* spell, int number) {
    SSpellHold hold(spell);
    CSquare* square = SquareOfSpellTarget(spell);
    if (CSpell* helper = MakeHelperSpell(number, spell->GetOwner()); helper && square)
        CastSpellOnTargetObject(helper, square, spell, 0);
    // Runs even when no helper was made or the target has no square, so the spell ends either way.
    spell->Expire();
}

} // namespace NatureLayers
