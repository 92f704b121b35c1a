// Both clients of one game play Heartsong taking a lone archer alike:
// equal summaries, shared draws and trace lines.
#include <gtest/gtest.h>

#include <string>

#include "cards/frostvale/tests/traced_clients.h"
#include "model/battle.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/recruit_factory.h"
#include "model/square.h"
#include "spells/spell.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

// Plays two card scenarios step by step through the inherited Both, then runs turns with
// TracedTurns. State overrides the fixture's text of a game and adds the creatures on the squares
// these tests use to the plain summary, so a creature that changes sides or comes back to a
// different town changes the text. Each step is handed one game and works on that alone, with
// casts and groups set up before the battle or the rescue.
struct GildmoorHopeLockstep : frostvale::TracedClients {
    // The summary, and who holds each creature near the hero.
    std::string State(CardGame& g) override {
        std::string text = Summary(g);
        SGameSentry scope(g.context);
        // A red creature with 5 hit points adds " 1/5" and one of another player " 0/5"; a square
        // without a group adds nothing.
        for (CPoint at : {CPoint(5, 5), CPoint(5, 6), CPoint(3, 3), CPoint(8, 8)})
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
        // The battle is a local object, so the kernel's pointer to it is cleared again before the
        // step returns.
        g.kernel.SetBattle(&battle);
        EXPECT_TRUE(battle.RunToEnd());
        g.kernel.SetBattle(nullptr);
        hero->SetOpponent(nullptr);
        EXPECT_EQ(hero->CountLiving(), 2);
        EXPECT_FALSE(g.At(5, 6)->GetGroup());
    });
    TracedTurns(2);
}

TEST_F(GildmoorHopeLockstep, ZanasEscapeBringsTheRescuedBackToTheSameDrawnTownOnBothClients) {
    Both("zana", [](CardGame& g) {
        PlaceTown(g.At(3, 3), 0);
        PlaceTown(g.At(8, 8), 0);
        g.Group(g.Red(), 5, 5, 2);
        ASSERT_TRUE(g.CastOn(1039, g.Red(), &g.world));
    });
    Both("rescue", [](CardGame& g) {
        QVCreature* saved = g.At(5, 5)->GetGroup()->GetFirstCreature();
        saved->Kick(nullptr, nullptr, 3);
        EXPECT_TRUE(saved->IsAlive());
    });
    // The return square is drawn over the two free towns.
    EXPECT_GE(TracedTurns(2), 1);
    Each([](CardGame& g) {
        int back = 0;
        for (CPoint at : {CPoint(3, 3), CPoint(8, 8)})
            back += g.At(at.x, at.y)->GetGroup() != nullptr;
        // One town holds a group and the other does not; which of the two is left to the draw.
        EXPECT_EQ(back, 1);
    });
}

} // namespace
