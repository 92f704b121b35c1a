// Both clients of one game, each with its own real kernel and view, place
// a Fiend, implode a group and let Winged Monkeys carry their enemy off
// alike, with equal summaries, shared draws and trace lines every turn.
#include <gtest/gtest.h>

#include <string>

#include "cards/frostvale/tests/traced_clients.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/square.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

struct FrostvaleAbominationLockstep : frostvale::TracedClients {
    // The summary and every group's square, living count and first creature's
    // hit points, in board order.
    std::string State(CardGame& g) override {
        std::string text = Summary(g);
        SGameSentry scope(g.context);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                if (CSquare* s = g.At(x, y); s && s->GetGroup() && s->GetGroup()->CountLiving())
                    text += " " + std::to_string(x) + "," + std::to_string(y) + ":" +
                            std::to_string(s->GetGroup()->CountLiving()) + "/" +
                            std::to_string(s->GetGroup()->GetFirstCreature()->GetHitPoints());
        return text;
    }
};

TEST_F(FrostvaleAbominationLockstep, AFiendLandsOnTheSameSquare) {
    Both("fiend", [](CardGame& g) {
        g.Group(g.Blue(), 6, 6, 1);
        SpellRef fiend(CreateSpell(805, g.Red()));
        CSpellCost cost;
        cost.Set(10, 5, 0);
        fiend->SetCost(cost);
        fiend->SetSeed(77);
        fiend->SetTarget(g.kernel.GetWorld());
        ASSERT_TRUE(g.Cast(fiend.get()));
    });
    TracedTurns(3);
}

TEST_F(FrostvaleAbominationLockstep, AnImplosionAndItsNeighboursAlike) {
    Both("implosion", [](CardGame& g) {
        CGroup* doomed = g.Group(g.Red(), 5, 5, 3);
        g.Group(g.Blue(), 6, 6, 2);
        g.Group(g.Red(), 4, 5, 1);
        ASSERT_TRUE(g.CastOn(806, g.Red(), doomed));
    });
    TracedTurns(2);
}

TEST_F(FrostvaleAbominationLockstep, WingedMonkeysCarryTheirEnemyToTheSameSquare) {
    Both("monkeys", [](CardGame& g) {
        ASSERT_TRUE(g.CastOn(810, g.Red(), g.At(5, 5)));
        CGroup* monkeys = g.At(5, 5)->GetGroup();
        CGroup* enemy = g.Group(g.Blue(), 5, 6, 2);
        monkeys->SetOpponent(enemy);
        enemy->SetOpponent(monkeys);
        SpellRef carrier(monkeys->GetFirstCreature()->FindSpell(4291));
        ASSERT_TRUE(carrier);
        carrier->OnEndCombat();
        monkeys->SetOpponent(nullptr);
        enemy->SetOpponent(nullptr);
    });
    TracedTurns(2);
}

} // namespace
