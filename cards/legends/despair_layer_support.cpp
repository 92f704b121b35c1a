/*
 * Non-template steps that the gaze, random-cast and siren code calls for board lookups, the shared
 * draw and kills, so the templates themselves need no model headers.
 */
#include "cards/legends/despair_layers.h"

#include "model/creature.h"
#include "model/group.h"
#include "model/rules_creatures.h"
#include "model/rules_players.h"
#include "model/shared_random.h"
#include "model/square.h"

namespace DespairLegendLayers {

bool SquareIsEmpty(CSpellTarget* target) {
    // A null target, or one that is not a square, casts to null and so counts as empty.
    auto* square = dynamic_cast<CSquare*>(target);
    return !square || !square->GetGroup();
}

std::vector<QVCreature*> GroupOf(QVCreature* minion) {
    CGroup* group = minion ? minion->GetGroup() : nullptr;
    return group ? group->Walk() : std::vector<QVCreature*>{};
}

QVCreature* PickShared(const std::vector<QVCreature*>& candidates) {
    return PickRandomFromVector(candidates);
}

CSpell* CarriedSpell(QVCreature* minion, int number) {
    return minion && number ? minion->FindSpell(number) : nullptr;
}

void KillByCounter(CSpell* counter, QVCreature* gazer) {
    if (counter && gazer) KillCreatureBySpell(counter, gazer, nullptr, nullptr, nullptr);
}

void KillAsKiller(CSpell* spell, QVCreature* victim) {
    if (spell && victim) KillCreatureBySpell(spell, victim, spell->GetCreature(), nullptr, nullptr);
}

} // namespace DespairLegendLayers

bool IsGroupOfOtherPlayer(const CSpell* spell, CGroup* group) {
    // Without a group the answer is false, so a siren square lures nothing; players are compared
    // by pointer identity.
    return group && group->GetController() != PlayerOfSpellTarget(spell);
}
