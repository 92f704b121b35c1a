/*
 * Checks where a mirage may be cast, ends it when a group enters, and moves lured groups:
 * MirageChildPreMove finds the group on a child's square and passes it to the mother's Lure, which
 * asks Lures and AcceptsTerrain before ordering the move.
 */
#include "spells/mirage_mother.h"

#include "model/group.h"
#include "model/rules_groups.h"
#include "model/square.h"

namespace {

CSquare* SquareTarget(const CSpell* spell) {
    return spell ? dynamic_cast<CSquare*>(spell->GetTarget()) : nullptr;
}

int TerrainKindOf(CSpellTarget* target) {
    auto* square = dynamic_cast<CSquare*>(target);
    return square ? square->GetTerrainKind() : 0;
}

} // namespace

int BMirageMother_::CheckRequirementsOn(CSpellTarget* target) {
    const int answer = ESpell<CSpell, 4, 16>::CheckRequirementsOn(target);
    // An answer below 5 from the base layer stands; the terrain can only lower a 5 to 4.
    if (answer < 5) return answer;
    if (!GetEnchantFlag()) return 5;
    // Tested separately because TerrainKindOf gives 0 for no target, and 0 is an accepted kind.
    if (!target) return 4;
    return AcceptsTerrain(TerrainKindOf(target)) ? 5 : 4;
}

void BMirageMother_::OnEnter(CGroup* group, CSquare* square) {
    ESpell<CSpell, 4, 16>::OnEnter(group, square);
    if (GetEnchantFlag()) Expire();
}

bool BMirageMother_::AcceptsTerrain(int kind) {
    return kind == 0 || kind == 1 || kind == 4 || kind == 12;
}

bool BMirageMother_::Lures(CGroup*) {
    return true;
}

void BMirageMother_::Lure(CGroup* group) {
    CSquare* home = SquareTarget(this);
    if (!group || !home || !Lures(group)) return;
    // Asked again at each lure, so a home square whose terrain has since changed to a refused kind
    // stops drawing groups.
    if (!AcceptsTerrain(home->GetTerrainKind())) return;
    CompleteGroupMoveTo(group, home);
}

void MirageChildPreMove(const CSpell* child, BMirageMother_* mother) {
    CSquare* square = SquareTarget(child);
    CGroup* group = square ? square->GetGroup() : nullptr;
    if (group && mother) mother->Lure(group);
}
