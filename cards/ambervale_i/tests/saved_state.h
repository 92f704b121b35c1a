#pragma once
// What a saved game must bring back, as text to compare before and after a
// save and load: the board in every summary category, the players' mana,
// every spell in play with its charge and turns, each group's creatures
// (their items given by the test), the turn and the shared draws.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/randomizer.h"
#include "kernel/game/game_player.h"
#include "kernel/orders/game_summary.h"
#include "kernel/records/saved_game.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_node.h"
#include "testsupport/card_game.h"

namespace qvtest {

using CreatureText = std::function<void(std::ostream&, QVCreature*, CGamePlayer*)>;

inline std::string SavedStateText(CardGame& g, const CreatureText& creature) {
    SGameSentry scope(g.context);
    CGameKernel& k = g.kernel;
    SGameSum_ sum(k.IsViewTurned());
    sum.Compute(k.GetBoard());
    sum.AddPlayers(k);
    std::ostringstream out;
    out << sum.TerseText() << "\n";
    for (int category = 1; category < SGameSum_::kCategories; ++category)
        out << sum.DetailText(category) << "\n";
    for (int i = 0; i < 3; ++i) {
        CGamePlayer* p = k.Player(i);
        out << "player " << i << " mana";
        for (int sphere : CSpellCost::kSpheres) out << " " << p->GetMana().GetCount(sphere);
        out << " groups " << p->GetGroups().size() << " spells";
        for (CSpellNode* n = p->GetSpellList(); n; n = n->Next())
            if (CSpell* s = n->Spell(); s && !n->IsDead() && !s->HasEnded())
                out << " " << s->GetNumber() << "/" << s->GetCharge() << "/"
                    << s->GetRemainingTurns();
        out << "\n";
        for (CGroup* grp : p->GetGroups()) {
            out << " group";
            for (QVCreature* c = grp->GetFirstCreature(); c; c = c->GetNext()) {
                out << " [";
                creature(out, c, p);
                out << "]";
            }
            out << "\n";
        }
    }
    out << "turn " << g.orders.turn << " draws " << g.context.SharedRandomizer()->GetDrawCount();
    return out.str();
}

inline std::vector<std::uint8_t> SaveCardGame(CardGame& g) {
    SGameSentry scope(g.context);
    return CSavedGame(g.kernel, nullptr).SaveBytes();
}

inline bool LoadCardGame(CardGame& g, const std::vector<std::uint8_t>& bytes) {
    SGameSentry scope(g.context);
    return CSavedGame(g.kernel, nullptr).LoadBytes(bytes, "test game");
}

// The bytes that end a file of the current form after the players'
// structure orders: each player's spell order (a count and an int a live
// spell), its sphere choices not yet sent (a count and three ints each) and
// two costs of seven ints; then the game's card sets and the shared
// randomizer's number, an int each.
inline std::size_t SpellOrderAndChoiceBytes(CardGame& g) {
    SGameSentry scope(g.context);
    std::size_t n = 0;
    for (CPlayer* player : {g.Neutral(), g.Red(), g.Blue()}) {
        auto* p = static_cast<CGamePlayer*>(player);
        std::size_t spells = 0;
        for (CSpellNode* node = p->GetSpellList(); node; node = node->Next())
            if (node->Spell() && !node->IsDead() && !node->Spell()->HasEnded()) ++spells;
        n += 4 + 4 * spells + 4 + 12 * p->ManaChoices().size() + 2 * 7 * 4;
    }
    return n + 2 * 4;
}

} // namespace qvtest
