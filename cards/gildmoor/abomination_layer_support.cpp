/*
 * Answers the layer templates' questions about the board, the turn and the players. CountCopies
 * tallies a card's copies into three slots, and IndexForRelationBit says which slot a relation bit
 * reads, so both must use the same player numbering.
 */
#include <cstddef>

#include "cards/gildmoor/abomination_layers.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "interfaces/turn_phase.h"
#include "model/group.h"
#include "model/recruit_factory.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "spells/spell.h"
#include "spells/spell_node.h"
#include "spells/spell_target.h"

namespace GildmoorLayers {

int LivingOnSquare(const CSquare* square) {
    CGroup* group = square ? square->GetGroup() : nullptr;
    return group ? group->CountLiving() : 0;
}

int TurnPhase() {
    return KernelTurnPhase();
}

// Adds to the counts without clearing them, so the caller passes zeroed slots; an early return
// leaves them as they were.
void CountCopies(const CSpell* spell, unsigned counts[3]) {
    if (!spell) return;
    // A world spell stands on the kernel's world.
    CSpellTarget* target = spell->GetTarget();
    if (!target && GetKernel()) target = GetKernel()->GetWorld();
    if (!target) return;
    for (CSpellNode* node = target->GetSpellList(true); node; node = node->Next()) {
        CSpell* other = node->Spell();
        if (!other || other->GetNumber() != spell->GetNumber()) continue;
        const int index = GetPlayerIndex(other->GetOwner());
        // An index outside 0 to 2, say -1, lands in slot 2, which keeps the write inside the
        // array.
        ++counts[index >= 0 && index < 3 ? index : 2];
    }
}

// Takes one bit at a time: a combined mask such as 3 matches no case and gives -1.
int IndexForRelationBit(int bit, const CPlayer* player) {
    const int index = GetPlayerIndex(player);
    if (bit == 1) return index;
    if (bit == 2) return GetOpponentIndex(index);
    if (bit == 4) return 2;
    return -1;
}

CPlayer* StructureOwner(const CRecruitFactory* structure) {
    return structure ? structure->GetOwner() : nullptr;
}

} // namespace GildmoorLayers
