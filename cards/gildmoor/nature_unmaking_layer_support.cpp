/*
 * Does the plain work behind the card layers: it draws house and class bits, finds the group or
 * square a spell acts on, and measures a region of the board. The functions keep no state between
 * calls. Draws use the shared random source, so adding or skipping one changes what later draws
 * give.
 */
#include "cards/gildmoor/nature_unmaking_layer_support.h"

#include "interfaces/player.h"
#include "model/board_choice.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rules_casting.h"
#include "model/rules_creatures.h"
#include "model/rules_groups.h"
#include "model/rules_players.h"
#include "model/shared_random.h"
#include "model/square.h"
#include "model/target_selection.h"
#include "spells/spell.h"

namespace NatureUnmakingLayers {

int RecruitHouseBit(int house) {
    return house != 0 ? house : RandomHouseBit();
}

int RecruitKindBits(int kind, int percent) {
    if (kind != 0) return kind;
    // With percent 50, draws 0 to 49 give 0x1000 and 50 to 99 give 0x2000.
    return SharedRandom(100) < percent ? 0x1000 : 0x2000;
}

CGroup* SpellGroup(const CSpell* spell) {
    return GroupOfSpellTarget(spell);
}

int LivingCount(CGroup* group) {
    int n = 0;
    if (!group) return n;
    for (QVCreature* creature : group->Walk())
        if (creature->IsAlive()) ++n;
    return n;
}

std::pair<int, int> RecruitPairOf(QVCreature* creature) {
    // The mask keeps just the two class bits that RecruitKindBits can draw.
    return {creature->GetHouseBit(), ClassBitsOf(creature) & 0x3000};
}

CSquare* SpellSquare(const CSpell* spell) {
    return SquareOfSpellTarget(spell);
}

CSpell* PickPendingSpell() {
    CPlayer* first = GetPlayerByIndex(1);
    CPlayer* second = GetPlayerByIndex(0);
    CSpellNode* a = first ? first->GetPotents() : nullptr;
    CSpellNode* b = second ? second->GetPotents() : nullptr;
    const int na = SpellList::Count(a), nb = SpellList::Count(b);
    if (na + nb == 0) return nullptr;
    const int c = SharedRandom(static_cast<unsigned>(na + nb));
    // With na 2 and nb 3, a draw of 1 takes the last of a, and a draw of 4 takes index 2 of b.
    return c < na ? SpellList::At(a, c) : SpellList::At(b, c - na);
}

void LowerHitPointsTo(QVCreature* creature, CSpell* spell, int n) {
    if (!creature) return;
    const int current = creature->GetHitPoints();
    // The amount is negative: from 5 hit points down to 1 it is -4.
    if (current > n) HealOrHurtCreature(creature, spell, n - current);
}

bool RegionAtLeast(CSpellTarget* target, int algorithm, int flags, int n) {
    CSquare* square = target ? SquareOfTarget(target) : nullptr;
    if (!target || !square) return true;
    // The filter's player is the group's controller; a structure's owner counts just where no
    // group stands, and with neither it stays null.
    CPlayer* player = nullptr;
    if (CGroup* group = square->GetGroup())
        player = group->GetController();
    else if (CRecruitFactory* structure = square->GetFactory())
        player = structure->GetOwner();
    ChoiceFilter filter;
    filter.Init(player);
    const int described = DescribeTargetFlags(square, flags, &filter);
    const SquareList found = SelectTargets(algorithm, square, described, &filter, nullptr);
    int count = 0;
    for (const QVNode<CSquare>* node = found.get(); node; node = node->Next())
        if (node->Value()) ++count;
    return count >= n;
}

} // namespace NatureUnmakingLayers
