// Bear Spirits on both clients of one game, each a real kernel with its own
// view: their turn-start draws come from the shared randomizer, so both
// clients turn the same creatures in the same turns.
#include <gtest/gtest.h>

#include <string>

#include "model/creature.h"
#include "model/group.h"
#include "model/square.h"
#include "spells/spell.h"
#include "testsupport/card_clients.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

struct BodyLegendLockstep : qvtest::CardClients {
    // Beyond the summary: each bear's melee and attacks, which only its form changes.
    std::string State(CardGame& g) override {
        std::string text = Summary(g);
        SGameSentry scope(g.context);
        for (auto [x, y] : {std::pair{4, 4}, {7, 7}, {2, 6}})
            for (QVCreature* c = g.At(x, y)->GetGroup()->GetFirstCreature(); c; c = c->GetNext())
                text += " " + std::to_string(c->GetMelee()) + "/" +
                        std::to_string(c->GetAttacksPerTurn());
        return text;
    }
};

TEST_F(BodyLegendLockstep, BearSpiritsTurnAlikeOnBothClients) {
    Both("bears", [](CardGame& g) {
        CGroup* red = g.Group(g.Red(), 4, 4, 2);
        CGroup* blue = g.Group(g.Blue(), 7, 7, 1);
        g.Group(g.Red(), 2, 6, 1);
        ASSERT_TRUE(g.CastOn(448, g.Red(), red->GetFirstCreature()));
        ASSERT_TRUE(g.CastOn(448, g.Red(), red->GetFirstCreature()->GetNext()));
        ASSERT_TRUE(g.CastOn(448, g.Blue(), blue->GetFirstCreature()));
        ASSERT_TRUE(g.CastOn(448, g.Red(), g.At(2, 6)->GetGroup()->GetFirstCreature()));
    });
    const int before = red.context.SharedRandomizer()->GetDrawCount();
    Turns(8);
    // One draw per bear at every turn start.
    EXPECT_EQ(red.context.SharedRandomizer()->GetDrawCount(), before + 8 * 4);
}

} // namespace
