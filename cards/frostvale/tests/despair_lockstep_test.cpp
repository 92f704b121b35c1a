// Both clients of one game, each with its own real kernel and view, play
// the Frostvale Despair cards alike: a Frost Dragon's battle and its
// Frostbite, Atrophy, Blight, Shadow Friend and a Dissolution that raises
// the opponent's costs on both clients, with equal summaries and shared
// draws every turn.
#include <gtest/gtest.h>

#include <string>

#include "foundation/randomizer.h"

#include "model/creature.h"
#include "model/group.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "spells/spell.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"
#include "testsupport/card_clients.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

struct FrostvaleDespairLockstep : qvtest::CardClients {
    // The summary; every group's square, living count, first creature's hit
    // points, maximum and house, in board order; the terrain of a row; and
    // what a blue card costs.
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
                            std::to_string(first->GetHouseBit());
                }
        for (int x = 2; x <= 6; ++x) text += " t" + std::to_string(g.At(x, 3)->GetTerrainKind());
        SpellRef card(CreateSpell(832, g.Blue()));
        CSpellCost cost;
        cost.Set(g.Blue()->GetHouse(), 1, 0);
        card->SetCost(cost);
        card->SetState(CSpell::kInHand);
        text += " cost " + card->GetEffectiveCost().GetCode();
        return text;
    }
};

TEST_F(FrostvaleDespairLockstep, TheDespairCardsPlayAlikeOnBothClients) {
    Both("setup", [](CardGame& g) {
        g.Group(g.Blue(), 5, 6, 3);
        g.Group(g.Blue(), 2, 6, 2);
        g.Group(g.Blue(), 7, 5, 2);
        const int kinds[] = {1, 0, 12, 4, 3};
        for (int x = 2; x <= 6; ++x)
            AddHelperToTarget(g.At(x, 3), kinds[x - 2], g.Red(), false, true);
    });
    Both("cards", [](CardGame& g) {
        ASSERT_TRUE(g.CastOn(836, g.Red(), SpellBoard::AsTarget(g.At(5, 5))));
        ASSERT_TRUE(g.CastOn(831, g.Red(), g.At(2, 6)->GetGroup()));
        g.At(2, 6)->GetGroup()->GetFirstCreature()->Ding(nullptr, nullptr, 2, 12);
        ASSERT_TRUE(g.CastOn(837, g.Red(), g.At(7, 5)->GetGroup()));
        ASSERT_TRUE(g.CastOn(840, g.Red(), g.At(7, 5)->GetGroup()->GetFirstCreature()));
        for (int x = 2; x <= 6; ++x)
            ASSERT_TRUE(g.CastOn(833, g.Red(), SpellBoard::AsTarget(g.At(x, 3))));
        ASSERT_TRUE(g.CastOn(835, g.Red(), &g.world));
    });
    std::string costs[2];
    for (int turn = 1; turn <= 3; ++turn) {
        Turns(1);
        In(red, [&](CardGame& g) {
            SpellRef card(CreateSpell(832, g.Blue()));
            CSpellCost cost;
            cost.Set(g.Blue()->GetHouse(), 1, 0);
            card->SetCost(cost);
            card->SetState(CSpell::kInHand);
            if (turn <= 2) costs[turn - 1] = card->GetEffectiveCost().GetCode();
        });
    }
    // The dissolution raised blue's costs after the first turn only; the
    // dragon's battle drew.
    EXPECT_NE(costs[0], costs[1]);
    In(red, [](CardGame& g) {
        EXPECT_GT(g.context.SharedRandomizer()->GetDrawCount(), 0u);
        EXPECT_EQ(g.At(2, 3)->GetTerrainKind(), 0) << "Forest blighted to Plains";
    });
}

} // namespace
