#pragma once
// The saved state of a card game, as the set's saved-game tests compare
// it: each creature with its life, hit points and spells, and each
// player's spells in the player's order.
#include <string>

#include "cards/ambervale_i/tests/saved_state.h"
#include "model/creature.h"
#include "model/model_rules.h"

namespace qvtest {

inline std::string CardSavedState(CardGame& g) {
    return SavedStateText(g, [](std::ostream& out, QVCreature* c, CGamePlayer*) {
        out << c->IsAlive() << " " << c->GetHitPoints() << " " << c->GetMelee() << "/"
            << c->GetMissile() << "/" << c->GetArmor();
        for (const SpellRef& s : AttachedSpells(c)) {
            int value = 0;
            std::string label;
            s->GetCounter(value, label);
            out << " " << s->GetNumber() << ":" << value << ":" << s->GetRemainingTurns();
        }
    }) + "\n";
}

} // namespace qvtest
