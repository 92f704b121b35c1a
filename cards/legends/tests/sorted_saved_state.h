#pragma once
// The saved state of a card game, as the set's saved-game tests compare
// it: each creature with its life, hit points and spells, and each
// player's spells sorted. A group that comes back from a layer's record
// (a held crew) files its creatures' nation helpers again as it returns,
// so the owner's list order after a load is not the order of play.
#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cards/ambervale_i/tests/saved_state.h"
#include "model/creature.h"
#include "model/model_rules.h"

namespace qvtest {

inline std::string SortedSavedState(CardGame& g) {
    std::istringstream in(SavedStateText(g, [](std::ostream& out, QVCreature* c, CGamePlayer*) {
        out << c->IsAlive() << " " << c->GetHitPoints() << " " << c->GetMelee() << "/"
            << c->GetMissile() << "/" << c->GetArmor();
        for (const SpellRef& s : AttachedSpells(c)) {
            int value = 0;
            std::string label;
            s->GetCounter(value, label);
            out << " " << s->GetNumber() << ":" << value << ":" << s->GetRemainingTurns();
        }
    }));
    std::string text, line;
    while (std::getline(in, line)) {
        const std::size_t at = line.find(" spells");
        if (line.rfind("player ", 0) == 0 && at != std::string::npos) {
            std::istringstream words(line.substr(at + 7));
            std::vector<std::string> spells{std::istream_iterator<std::string>(words), {}};
            std::sort(spells.begin(), spells.end());
            line = line.substr(0, at + 7);
            for (const std::string& w : spells) line += " " + w;
        }
        text += line + "\n";
    }
    return text;
}

} // namespace qvtest
