// Both clients of one game play the Emberlight cards alike: the Gatemouth's
// hops, the Doppelganger's pick, Lava Flow's draws, Syzygy's cheaper
// spells and Destiny Manifest's refused discards, with equal summaries and
// shared draws every turn.
#include <gtest/gtest.h>

#include <string>

#include "foundation/randomizer.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"
#include "testsupport/card_clients.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

struct EmberlightLockstep : qvtest::CardClients {
    // The summary; every group's square, living count, first creature's
    // hit points, maximum and kind; the terrain around the volcano; and
    // what a red card costs.
    std::string State(CardGame& g) override {
        std::string text = Summary(g);
        SGameSentry scope(g.context);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                if (CSquare* s = g.At(x, y); s && s->GetGroup() && s->GetGroup()->CountLiving()) {
                    QVCreature* first = s->GetGroup()->GetFirstCreature();
                    text += " " + std::to_string(x) + "," + std::to_string(y) + ":" +
                            std::to_string(s->GetGroup()->CountLiving()) + "/" +
                            std::to_string(first->GetHitPoints()) + "/" +
                            std::to_string(first->GetMaxHitPoints()) + "/" +
                            std::to_string(first->GetKind());
                }
        for (auto [x, y] : {std::pair{8, 8}, {7, 8}, {9, 8}, {8, 7}, {8, 9}})
            if (CSquare* s = g.At(x, y)) text += " t" + std::to_string(s->GetTerrainKind());
        text += " cost " + RedCost(g);
        return text;
    }
    static std::string RedCost(CardGame& g) {
        SpellRef card(CreateSpell(613, g.Red()));
        CSpellCost cost;
        cost.Set(g.Red()->GetHouse(), 3, 0);
        card->SetCost(cost);
        card->SetState(CSpell::kInHand);
        return card->GetEffectiveCost().GetCode();
    }
};

TEST_F(EmberlightLockstep, TheEmberlightCardsPlayAlikeOnBothClients) {
    Both("setup", [](CardGame& g) {
        g.Group(g.Red(), 5, 4, 2);
        g.Group(g.Blue(), 5, 6, 2);
        AddHelperToTarget(g.At(8, 8), 3, g.Red(), false, true);
    });
    Both("cards", [](CardGame& g) {
        ASSERT_TRUE(g.CastOn(602, g.Red(), SpellBoard::AsTarget(g.At(5, 5))));
        ASSERT_TRUE(g.CastOn(606, g.Red(), SpellBoard::AsTarget(g.At(2, 2))));
        ASSERT_TRUE(g.CastOn(836, g.Blue(), SpellBoard::AsTarget(g.At(2, 3))));
        ASSERT_TRUE(g.CastOn(608, g.Red(), SpellBoard::AsTarget(g.At(8, 8))));
        ASSERT_TRUE(g.CastOn(610, g.Red(), &g.world));
        ASSERT_TRUE(g.CastOn(601, g.Blue(), &g.world));
    });
    std::string costs[2];
    for (int turn = 1; turn <= 4; ++turn) {
        Turns(1);
        for (CardGame* g : {&red, &blue})
            In(*g, [&](CardGame& c) {
                // Each client's own hand: its discard is refused while the
                // manifest lasts.
                SpellRef card(CreateSpell(613, c.kernel.GetLocalPlayer()));
                std::string reason;
                const bool can = c.kernel.WhirlpoolFacet().CanDiscard(card.get(), reason);
                if (turn < 4) {
                    EXPECT_FALSE(can) << turn;
                    EXPECT_EQ(reason, "Destiny Manifest");
                }
                if (g == &red && turn <= 2) costs[turn - 1] = RedCost(c);
            });
    }
    EXPECT_NE(costs[0], costs[1]) << "cheaper in the turn after the cast only";
    In(red, [](CardGame& g) {
        EXPECT_GT(g.context.SharedRandomizer()->GetDrawCount(), 0u);
        EXPECT_EQ(g.At(8, 8)->GetTerrainKind(), 5);
    });
}

} // namespace
