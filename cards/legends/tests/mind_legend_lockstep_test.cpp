// Both clients of one game, each with its own real kernel and view, play
// the same turns with a Loch Dweller that has two equally good Water squares
// to rise on: the tie is drawn from the shared randomizer, so both clients
// pick the same square. After every step their summaries, shared draws and
// the monster's square are equal.
#include <gtest/gtest.h>

#include <string>

#include "cards/legends/mind.h"
#include "foundation/randomizer.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/square.h"
#include "spells/spell_node.h"
#include "testsupport/card_clients.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

struct MindLegendLockstep : qvtest::CardClients {
    static CSpell* Dweller(CardGame& g) {
        for (CSpellNode* n = g.world.GetSpellList(); n; n = n->Next())
            if (CSpell* s = n->Spell(); s && !n->IsDead() && s->GetNumber() == 449) return s;
        return nullptr;
    }
    // Where the monster stands: "parked", or its board position.
    static std::string Where(CardGame& g) {
        SGameSentry scope(g.context);
        CSpell* dweller = Dweller(g);
        if (!dweller) return "none";
        if (LochDwellerParkedGroup(dweller)) return "parked";
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                if (CSquare* s = g.At(x, y); s && s->GetGroup() &&
                                             s->GetGroup()->GetFirstCreature() &&
                                             s->GetGroup()->GetFirstCreature()->IsMonster())
                    return std::to_string(x) + "," + std::to_string(y);
        return "lost";
    }
    std::string State(CardGame& g) override { return Summary(g) + "\nloch " + Where(g); }
};

TEST_F(MindLegendLockstep, TheLochDwellersTieIsDrawnAlike) {
    Both("setup", [](CardGame& g) {
        // Two Water squares, each beside one blue swordsman: a tie.
        for (CPoint at : {CPoint{3, 6}, CPoint{8, 6}}) {
            AddTerrainToSquare(g.At(at.x, at.y), 2, nullptr, false, true);
            g.Group(g.Blue(), at.x, at.y + 1, 1);
        }
        ASSERT_TRUE(g.CastOn(449, g.Red(), static_cast<CSpellTarget*>(&g.world)));
    });
    auto draws = [](CardGame& g) {
        SGameSentry scope(g.context);
        return g.context.SharedRandomizer()->GetDrawCount();
    };
    for (int round = 0; round < 3; ++round) {
        const auto before = draws(red);
        Both("rise " + std::to_string(round), [](CardGame& g) { Dweller(g)->OnPreCombatPhase(); });
        EXPECT_NE(Where(red), "parked");
        // One draw settles the tie.
        EXPECT_EQ(draws(red), before + 1);
        Both("sink " + std::to_string(round), [](CardGame& g) { Dweller(g)->OnAllCombatOver(); });
    }
    Turns(2);
}

} // namespace
