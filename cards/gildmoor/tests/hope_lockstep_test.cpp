// Both clients of one game play Heartsong taking a lone archer alike:
// equal summaries, shared draws and trace lines.
#include <gtest/gtest.h>

#include <string>

#include "cards/frostvale/tests/traced_clients.h"
#include "model/battle.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/square.h"
#include "spells/spell.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

struct GildmoorHopeLockstep : frostvale::TracedClients {
    // The summary, and who holds each creature near the hero.
    std::string State(CardGame& g) override {
        std::string text = Summary(g);
        SGameSentry scope(g.context);
        for (CPoint at : {CPoint(5, 5), CPoint(5, 6)})
            if (CGroup* group = g.At(at.x, at.y)->GetGroup())
                for (QVCreature* c : group->Walk())
                    text += " " + std::to_string(c->GetController() == g.Red()) + "/" +
                            std::to_string(c->GetHitPoints());
        return text;
    }
};

TEST_F(GildmoorHopeLockstep, HeartsongTakesALoneArcherAlikeOnBothClients) {
    Both("heartsong", [](CardGame& g) {
        g.orders.turn = 30;
        ASSERT_TRUE(g.CastOn(1035, g.Red(), static_cast<CSpellTarget*>(g.At(5, 5))));
        g.Group(g.Blue(), 5, 6, 0, 1);
        g.Group(g.Blue(), 8, 8, 2);
    });
    Both("battle", [](CardGame& g) {
        CGroup* hero = g.At(5, 5)->GetGroup();
        CGroup* lone = g.At(5, 6)->GetGroup();
        hero->SetOpponent(lone);
        lone->SetOpponent(hero);
        CBattle battle(nullptr, hero, lone);
        g.kernel.SetBattle(&battle);
        EXPECT_TRUE(battle.RunToEnd());
        g.kernel.SetBattle(nullptr);
        hero->SetOpponent(nullptr);
        EXPECT_EQ(hero->CountLiving(), 2);
        EXPECT_FALSE(g.At(5, 6)->GetGroup());
    });
    TracedTurns(2);
}

} // namespace
