/*
 * Helpers for spells that tie two groups together. The tie lives on the creatures: a relation
 * spell, looked up by its number, names the other group as partner. BindGroups makes the tie with
 * one cast on either side, SettlePartnerSide re-points or clears it when a group goes, and
 * PartnerNumberOf with GroupOfNumber turns a partner into a number and back. The other functions
 * answer questions about position, battle or display from the spell's creature and its group.
 * Nothing is remembered here between calls.
 */
#include "cards/duskmere/relation_layer_support.h"

#include <cstdio>
#include <ostream>

#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "model/board_choice.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rules_creatures.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "model/square_array.h"
#include "spells/pact_relation.h"
#include "spells/spell.h"
#include "spells/terrain_spell.h"

namespace RelationLayers {

CGroup* OwnGroup(const CSpell* spell) {
    QVCreature* creature = spell ? spell->GetCreature() : nullptr;
    return creature ? creature->GetGroup() : nullptr;
}

// The target's own square is tried first; SquareOfSpellTarget is the fallback when that gives
// none.
CGroup* GroupOnTargetSquare(const CSpell* spell) {
    CSquare* square = spell ? SquareOfTarget(spell->GetTarget()) : nullptr;
    if (!square) square = SquareOfSpellTarget(spell);
    return square ? square->GetGroup() : nullptr;
}

int PartnerNumberOf(const CGroup* group) {
    return group ? group->GetInstanceIndex() : 0;
}

CGroup* GroupOfNumber(int number) {
    IFWKernel* kernel = GetKernel();
    CSquareArray* board = kernel ? kernel->GetBoard() : nullptr;
    // 0 is what PartnerNumberOf gives for no group, so it must never be matched against a real
    // one.
    if (number == 0 || !board) return nullptr;
    // Only groups standing on the 12 by 12 board can be found, so the board must be filled before
    // this is called.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (CSquare* square = board->SquareAtIfOwned({x, y}))
                if (CGroup* group = square->GetGroup();
                    group && group->GetInstanceIndex() == number)
                    return group;
    return nullptr;
}

void SettlePartnerSide(CGroup* partner, int partnerNumber, CGroup* from, CGroup* to) {
    if (!partner || !from || partner == from) return;
    for (QVCreature* c : partner->Walk())
        if (IPactRelation* other = FindPactRelation(c, partnerNumber))
            if (other->GetPartner() == from) other->SetPartner(to);
}

// A creature without the relation gets 5, as does one tied to the same partner. A relation whose
// partner was cleared still gives 4 against a real group.
int PactJoinAnswer(QVCreature* creature, int number, CGroup* partner) {
    IPactRelation* theirs = FindPactRelation(creature, number);
    return theirs && theirs->GetPartner() != partner ? 4 : 5;
}

std::ostream& DescribePact(std::ostream& out, const CSpell* spell, const CGroup* partner) {
    QVCreature* creature = spell ? spell->GetCreature() : nullptr;
    CGroup* group = creature ? creature->GetGroup() : nullptr;
    if (!group) return out;
    out << "TSPR<>(";
    DescribeTarget(out, group) << ':';
    DescribeTarget(out, creature) << " -> ";
    return DescribeTarget(out, partner) << ')';
}

namespace {
bool ShowsMonsterArt(const CSpell* spell) {
    return spell && spell->GetArtOverride() != 0 && spell->GetTargetType() == CSpell::kMonsterGroup;
}
} // namespace

bool RecruitTileText(const CSpell* spell, std::string* text) {
    if (!text || !ShowsMonsterArt(spell)) return false;
    char buffer[64];
    // Art number 37 gives nations\monsters\37.bmp; even the longest int fits the buffer.
    std::snprintf(buffer, sizeof buffer, "nations\\monsters\\%i.bmp", spell->GetArtNumber());
    *text = buffer;
    return true;
}

bool GroupBitmapText(const CSpell* spell, std::string* text) {
    if (!text || !ShowsMonsterArt(spell)) return false;
    char buffer[64];
    // The number is both folder and file name: 37 gives monsters\37\37.
    std::snprintf(buffer, sizeof buffer, "monsters\\%d\\%d", spell->GetArtNumber(),
                  spell->GetArtNumber());
    *text = buffer;
    return true;
}

void BindGroups(CSpell* card, CSpell* front, CGroup* made, CSpell* back, CGroup* target) {
    // Both spells are held until return, because the front's number is read after the casts.
    SpellRef holdFront(front), holdBack(back);
    if (!CastSpellOnGroupObject(front, made, card, 0)) return;
    if (CastSpellOnGroupObject(back, target, card, 0)) return;
    // No way back to the new group: its relation names no partner.
    int number = front->GetNumber();
    for (QVCreature* c : made->Walk())
        if (IPactRelation* relation = FindPactRelation(c, number)) relation->SetPartner(nullptr);
}

// The first creature speaks for the whole group; the others are not checked.
CGroup* RelationPartnerOfGroup(const CGroup* group, int number) {
    QVCreature* first = group ? group->GetFirstCreature() : nullptr;
    IPactRelation* relation = first ? FindPactRelation(first, number) : nullptr;
    return relation ? relation->GetPartner() : nullptr;
}

bool NextToPartner(const CSpell* spell, const CGroup* partner) {
    CGroup* own = OwnGroup(spell);
    CSquare* here = own ? own->GetSquare() : nullptr;
    CSquare* there = partner ? partner->GetSquare() : nullptr;
    // A missing own group or an unplaced square also counts as near.
    if (!here || !there || !here->IsPlaced() || !there->IsPlaced()) return true;
    // A diagonal step is 1 + 1 = 2 and passes; two squares straight is 4 and fails.
    return here->DistanceSquaredTo(there) <= 2;
}

CGroup* BattleOpponentOf(const CSpell* spell) {
    CGroup* own = OwnGroup(spell);
    return own ? own->GetOpponent() : nullptr;
}

bool CarriesAny(const CSpellTarget* target, const std::vector<int>& numbers) {
    if (!target) return false;
    for (int number : numbers)
        if (target->FindSpell(number)) return true;
    return false;
}

bool ActsOnOwnGroup(const CSpell* spell, const CSpell* candidate) {
    CGroup* own = OwnGroup(spell);
    // Without the test on own, two missing groups would compare equal.
    return own && candidate && GroupOfSpellTarget(candidate) == own;
}

int ClearSquareSpells(CSquare* square) {
    return DispelSpells(square, 0, nullptr, 1);
}

// A partner that has no controller falls through to the owner's index too.
int HuntersControllerIndex(const CSpell* spell, CGroup* partner) {
    if (partner)
        if (CPlayer* controller = partner->GetController())
            return GetOpponentIndex(GetPlayerIndex(controller));
    return spell && spell->GetOwner() ? GetPlayerIndex(spell->GetOwner()) : -1;
}

} // namespace RelationLayers
