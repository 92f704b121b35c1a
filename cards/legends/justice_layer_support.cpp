/*
 * Plays out a hero's death on the square where it fell, called by the hero helper's OnDies() after
 * its base layers have run.
 */
#include "cards/legends/justice_layer_support.h"

#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"

namespace JusticeLayers {

void HeroFalls(CSpell* hero) {
    QVCreature* creature = hero ? hero->GetCreature() : nullptr;
    CPlayer* controller = creature ? creature->GetController() : nullptr;
    CGroup* group = creature ? creature->GetGroup() : nullptr;
    CSquare* square = group ? group->GetSquare() : nullptr;
    // Controller and square are read before the withdrawal is cast, so the colony still rises
    // where the hero fell if the group has moved.
    if (!controller || !square) return;
    SBattleTimerPause pause;
    ShowTargetEffect(hero, square);
    if (!SBattleTimerPause::NoBattleRunning())
        if (CSpell* withdraw = MakeHelperSpell(4267, controller))
            CastSpellOnGroupObject(withdraw, group, hero, 0);
    if (!square->HasStructure() && !square->IsQuorvelPart())
        square->FoundColony(PlayerIndexOf(controller), hero);
}

} // namespace JusticeLayers
