/*
 * Finds the creature, group, square or player behind a spell for the layer templates, and carries
 * out their heals, blows and kicks. Group questions go from the spell to its creature to that
 * creature's group, and a missing link yields null, false or no action. KickGroup is the
 * exception: it needs a group, which TDiesGroup first obtains through GroupAndSquare. Nothing is
 * stored between calls, so an answer holds only until the board changes.
 */
#include "cards/ambervale_i/body_layer_support.h"

#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/qv_node.h"
#include "model/rules_creatures.h"
#include "model/rules_groups.h"
#include "model/square.h"
#include "model/target_selection.h"
#include "spells/spell.h"
#include "spells/spell_links.h"
#include "spells/spell_target.h"

namespace BodyLayers {

namespace {
CGroup* GroupOfSpell(const CSpell* spell) {
    QVCreature* creature = spell ? spell->GetCreature() : nullptr;
    return creature ? creature->GetGroup() : nullptr;
}
} // namespace

bool IsRestoring() {
    return SpellGame::IsRestoring();
}

void TouchHp(CSpell* spell, int n) {
    if (QVCreature* creature = spell ? spell->GetCreature() : nullptr)
        HealOrHurtCreature(creature, spell, n);
}

void Hurt(CSpell* spell, int amount) {
    if (QVCreature* creature = spell ? spell->GetCreature() : nullptr)
        creature->Ding(nullptr, spell, amount, 12);
}

bool TerrainIs(CSpell* spell, CSpellTarget* target, int kind, bool must) {
    CSquare* square = SpellBoard::AsSquare(target);
    // A target that is not a square falls back to the spell's own square.
    if (!square) square = SquareOfSpellByKind(spell);
    if (!square) return true;
    // With must false the test is turned round: a square of kind 2 asked about kind 2 then fails,
    // and any other kind passes.
    return (square->GetTerrainKind() == kind) == must;
}

CSpellTarget* SquareOfTarget(const CSpell* spell) {
    CSquare* square = SquareOfSpellTarget(spell);
    return square ? SpellBoard::AsTarget(square) : nullptr;
}

void CancelGroupMove(CSpell* spell) {
    if (CGroup* group = GroupOfSpell(spell)) group->CancelMove();
}

bool ReuseMoveDelta(CSpell* spell) {
    CGroup* group = GroupOfSpell(spell);
    return group && group->ReuseMoveDelta();
}

void CopyMoveDelta(CGroup* from, CGroup* to) {
    if (from && to) to->SetMoveDelta(from->GetMoveDelta());
}

bool GroupAndSquare(const CSpell* spell, CGroup*& group, CSquare*& square) {
    // On false the group may still be set, when it exists but stands on no square.
    group = GroupOfSpell(spell);
    square = group ? group->GetSquare() : nullptr;
    return square != nullptr;
}

int KickGroup(CSpell* spell, CGroup* group, int mode) {
    // Counted before the first kick, since afterwards the group no longer holds them. Lycanthropy
    // makes this many wolves.
    int living = group->CountLiving();
    // A snapshot: each kick takes the creature out of the chain.
    std::vector<QVCreature*> creatures;
    for (QVCreature* c = group->GetFirstCreature(); c; c = c->GetNext()) creatures.push_back(c);
    for (QVCreature* c : creatures) c->Kick(nullptr, spell, mode);
    return living;
}

QVCreature* EnemyTarget(const CSpell* spell, QVCreature* killer) {
    CGroup* group = GroupOfSpell(spell);
    CGroup* enemy = group ? group->GetOpponent() : nullptr;
    // Tested before the killer, so a death outside battle gives no target even when a killer is
    // known.
    if (!enemy) return nullptr;
    return killer ? killer : enemy->GetFirstCreature();
}

std::vector<QVCreature*> GroupCreatures(const QVCreature* creature) {
    std::vector<QVCreature*> out;
    CGroup* group = creature ? creature->GetGroup() : nullptr;
    for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
        out.push_back(c);
    return out;
}

bool HoldsSpell(QVCreature* creature, int number) {
    return creature && creature->FindSpell(number);
}

std::vector<CSquare*> SelectedSquares(CSpellTarget* target, int algorithm) {
    std::vector<CSquare*> out;
    CSquare* square = SpellBoard::AsSquare(target);
    // A target that is not a square gives an empty list; TCheckAdjIter tells this apart from a
    // failed search through IsSquareTarget.
    if (!square) return out;
    SquareList list = SelectionAlgorithm(algorithm)(square, 0, nullptr, nullptr);
    for (QVNode<CSquare>* n = list.get(); n; n = n->Next())
        if (n->Value()) out.push_back(n->Value());
    return out;
}

CSpellTarget* AsTarget(CSquare* square) {
    return square ? SpellBoard::AsTarget(square) : nullptr;
}

bool IsSquareTarget(CSpellTarget* target) {
    return SpellBoard::AsSquare(target) != nullptr;
}

bool TargetIsFriendly(const CSpell* spell) {
    CPlayer* player = PlayerOfSpellTarget(spell);
    // A target without a player counts as friendly.
    return !player || player == spell->GetOwner();
}

} // namespace BodyLayers
