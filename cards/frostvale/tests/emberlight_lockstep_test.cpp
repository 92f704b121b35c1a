// Both clients of one game play the Emberlight cards alike: the Gatemouth's
// hops, the Doppelganger's pick, Lava Flow's draws, Syzygy's cheaper
// spells, Destiny Manifest's refused discards and the Seelie Court's
// countdowns, with equal summaries and shared draws every turn (and equal
// trace lines for the Court).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cards/frostvale/tests/traced_clients.h"
#include "foundation/randomizer.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/recruit_factory.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "model/town.h"
#include "spells/layer_state.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"
#include "testsupport/card_clients.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

struct EmberlightLockstep : qvtest::CardClients {
    // The summary; every group's square, living count, first creature's
    // hit points, maximum and kind; the terrain around the volcano; and
    // what a red card costs.
    std::string State(CardGame& g) override {
        std::string text = Summary(g);
        SGameSentry scope(g.context);
        qvtest::ForEachGroup(g, [&](int x, int y, CGroup* group) {
            if (!group->CountLiving()) return;
            QVCreature* first = group->GetFirstCreature();
            text += " " + std::to_string(x) + "," + std::to_string(y) + ":" +
                    std::to_string(group->CountLiving()) + "/" +
                    std::to_string(first->GetHitPoints()) + "/" +
                    std::to_string(first->GetMaxHitPoints()) + "/" +
                    std::to_string(first->GetKind());
        });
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

// The summary, with each Court's square: its structure shown or away, and
// the Court's target type, turns and record (the structure away within).
struct SeelieCourtLockstep : frostvale::TracedClients {
    std::string State(CardGame& g) override {
        std::string text = Summary(g);
        SGameSentry scope(g.context);
        for (auto [x, y] : {std::pair{5, 5}, {2, 2}}) {
            CSquare* s = g.At(x, y);
            text += s->HasStructure() ? " shown" : " away";
            for (const SpellRef& spell : AttachedSpells(s))
                if (spell->GetNumber() == 603 && !spell->HasEnded()) {
                    CLayerState record;
                    spell->SaveLayerState(record);
                    text += " " + std::to_string(spell->GetTargetType()) + "/" +
                            std::to_string(spell->GetRemainingTurns()) + " " + record.Text();
                }
        }
        return text;
    }
    static bool Shown(CardGame& g) {
        SGameSentry scope(g.context);
        return g.At(5, 5)->HasStructure();
    }
};

TEST_F(SeelieCourtLockstep, TheCourtsCountdownsDrawAlikeOnBothClients) {
    Both("setup", [](CardGame& g) {
        CSquare* town = g.At(5, 5);
        town->TakeStructure(std::make_unique<CTown>(town, g.Blue(), 0, 0));
        town->GetFactory()->SetManaSphere(4);
        // A red town makes as much: each client traces its own player's mana.
        CSquare* own = g.At(8, 8);
        own->TakeStructure(std::make_unique<CTown>(own, g.Red(), 0, 0));
        own->GetFactory()->SetManaSphere(4);
        CSquare* keep = g.At(2, 2);
        keep->TakeStructure(std::make_unique<CKeep>(keep, g.Red(), 0, 0));
        ASSERT_TRUE(g.CastOn(603, g.Red(), SpellBoard::AsTarget(town)));
        ASSERT_TRUE(g.CastOn(603, g.Blue(), SpellBoard::AsTarget(keep)));
    });
    int draws = 0, changes = 0;
    bool shown = Shown(red);
    auto turns = [&](int count) {
        for (int turn = 0; turn < count; ++turn) {
            draws += TracedTurns(1);
            if (Shown(red) != shown) ++changes;
            shown = Shown(red);
        }
    };
    // A group holds the square while the town is away; it waits.
    for (int turn = 0; turn < 6 && Shown(red); ++turn) turns(1);
    ASSERT_FALSE(Shown(red));
    Both("squatter", [](CardGame& g) { g.Group(g.Blue(), 5, 5, 1); });
    const int before = changes;
    turns(4);
    EXPECT_EQ(changes, before) << "away while the group stands there";
    Both("squatter leaves", [](CardGame& g) {
        CGroup* group = g.At(5, 5)->GetGroup();
        group->KickAll(nullptr, nullptr, 4, nullptr);
        group->RemoveDead();
    });
    turns(8);
    EXPECT_GT(changes, before + 1);
    // Every countdown of both Courts is a shared draw.
    EXPECT_GE(draws, 6);
}

} // namespace
