// Both clients of one game, each with its own real kernel and view, play a
// Minefield that arms and goes off under a standing group, and a Trebuchet
// that draws its victim, with equal summaries, shared draws and trace lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cards/frostvale/tests/traced_clients.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/square.h"
#include "model/town.h"
#include "spells/spell.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

struct FrostvaleMakingLockstep : frostvale::TracedClients {
    // The summary, and every group's square with its creatures' hit points
    // and the Minefield's countdown.
    std::string State(CardGame& g) override {
        std::string text = Summary(g);
        SGameSentry scope(g.context);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                CSquare* s = g.At(x, y);
                if (!s) continue;
                if (CSpell* mine = s->FindSpell(880)) {
                    int value = 0;
                    std::string label;
                    mine->GetCounter(value, label);
                    text += "\nmine " + std::to_string(x) + "," + std::to_string(y) + ":" +
                            std::to_string(value);
                }
                if (!s->GetGroup()) continue;
                text += "\n" + std::to_string(x) + "," + std::to_string(y) + ":";
                for (QVCreature* c : s->GetGroup()->Walk())
                    text += " " + std::to_string(c->IsAlive()) + "/" +
                            std::to_string(c->GetHitPoints());
            }
        return text;
    }
    static void Town(CardGame& g, int x, int y, CPlayer* owner) {
        CSquare* square = g.At(x, y);
        square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
    }
};

TEST_F(FrostvaleMakingLockstep, AMinefieldGoesOffAlikeUnderAStandingGroup) {
    Both("minefield", [](CardGame& g) {
        ASSERT_TRUE(g.CastOn(880, g.Red(), g.At(5, 5)));
        CGroup* group = g.Group(g.Blue(), 5, 5, 3, 1);
        for (QVCreature* c : group->Walk())
            c->SetMaxHitPoints(20), c->SetHitPoints(c->GetMaxHitPoints());
    });
    // Armed at the second commence, set off at the third: a draw per creature.
    EXPECT_GE(TracedTurns(4), 4);
    In(red, [](CardGame& g) { EXPECT_FALSE(g.At(5, 5)->FindSpell(880)); });
}

TEST_F(FrostvaleMakingLockstep, ATrebuchetKillsTheSameCreatureOnBothClients) {
    Both("trebuchet", [](CardGame& g) {
        Town(g, 5, 5, g.Red());
        CGroup* group = g.Group(g.Blue(), 5, 6, 2, 2);
        ASSERT_TRUE(g.CastOn(883, g.Red(), group));
        EXPECT_EQ(group->CountLiving(), 3);
    });
    TracedTurns(2);
}

} // namespace
