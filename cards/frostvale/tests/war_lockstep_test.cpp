// Both clients of one game, each with its own real kernel and view, play
// Firewyrms hopping onto the board for every combat and Flaming Arrows
// setting a forest burning in battle, with equal summaries, shared draws,
// trace lines, terrain and war spells every turn.
#include <gtest/gtest.h>

#include <string>

#include "cards/frostvale/tests/traced_clients.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_players.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "spells/event_codes.h"
#include "spells/layer_state.h"
#include "spells/spell.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

constexpr int kForest = 1, kLava = 11, kBarren = 12;

struct FrostvaleWarLockstep : frostvale::TracedClients {
    // The summary, every square's terrain and war helper, and each group's
    // creatures with the war spells on them.
    std::string State(CardGame& g) override {
        std::string text = Summary(g);
        SGameSentry scope(g.context);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                CSquare* s = g.At(x, y);
                if (!s) continue;
                text += " " + std::to_string(s->GetTerrainKind());
                if (s->FindSpell(4337)) text += "*";
            }
        qvtest::ForEachGroup(g, [&](int x, int y, CGroup* group) {
            text += "\n@" + std::to_string(x) + "," + std::to_string(y) + " p" +
                    std::to_string(GetPlayerIndex(group->GetController()));
            for (QVCreature* c : group->Walk()) {
                text += " " + std::to_string(c->GetKind()) + "/" +
                        std::to_string(c->GetHitPoints()) + "/" + std::to_string(c->GetMissile());
                for (int n : {607, 920})
                    if (c->FindSpell(n)) text += " " + std::to_string(n);
            }
        });
        return text;
    }
    static int Count(CardGame& g, int kind) {
        int count = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                if (CSquare* s = g.At(x, y)) count += s->GetTerrainKind() == kind;
        return count;
    }
};

TEST_F(FrostvaleWarLockstep, FirewyrmsHopOnAndOffAlike) {
    Both("setup", [](CardGame& g) {
        for (CPoint at : {CPoint{6, 6}, CPoint{4, 8}, CPoint{8, 4}, CPoint{5, 3}}) {
            AddHelperToTarget(g.At(at.x, at.y), kBarren, nullptr, false, true);
            ASSERT_EQ(g.At(at.x, at.y)->GetTerrainKind(), kBarren);
        }
        // The wyrms land beside groups, by their hunting rules.
        g.Group(g.Blue(), 6, 7, 2);
        g.Group(g.Red(), 5, 8, 1, 1);
        ASSERT_TRUE(g.CastOn(919, g.Red(), &g.world));
        ASSERT_TRUE(g.CastOn(919, g.Blue(), &g.world));
    });
    TracedTurns(3);
    Each([](CardGame& g) {
        EXPECT_GE(Count(g, kLava), 1);
        EXPECT_EQ(Count(g, kLava) + Count(g, kBarren), 4);
        int wyrms = 0;
        qvtest::ForEachGroup(g, [&](int, int, CGroup* group) {
            wyrms += group->GetFirstCreature()->FindSpell(607) != nullptr;
        });
        EXPECT_EQ(wyrms, 0) << "both wait off the board between turns";
    });
    Both("hop on", [](CardGame& g) {
        for (int i : {0, 1}) g.kernel.Player(i)->SendEvent(ON_PRE_COMBAT_PHASE);
    });
    Both("hop off", [](CardGame& g) {
        for (int i : {0, 1}) g.kernel.Player(i)->SendEvent(ON_ALL_COMBAT_OVER);
    });
    TracedTurns(2);
}

TEST_F(FrostvaleWarLockstep, FlamingArrowsBurnAForestAlikeInBattle) {
    Both("setup", [](CardGame& g) {
        // Neighbours fight: the archers shoot at foes on a forest, and at
        // others on plains.
        AddHelperToTarget(g.At(4, 6), kForest, nullptr, false, true);
        CGroup* archers = g.Group(g.Red(), 4, 5, 0, 3);
        for (QVCreature* a : archers->Walk()) ASSERT_TRUE(g.CastOn(920, g.Red(), a));
        g.Group(g.Blue(), 4, 6, 3);
        CGroup* more = g.Group(g.Red(), 8, 4, 0, 2);
        for (QVCreature* a : more->Walk()) ASSERT_TRUE(g.CastOn(920, g.Red(), a));
        g.Group(g.Blue(), 8, 5, 2);
    });
    EXPECT_GT(TracedTurns(1), 0) << "battles draw";
    Each([](CardGame& g) {
        EXPECT_EQ(g.At(4, 6)->GetTerrainKind(), kBarren);
        EXPECT_NE(g.At(8, 5)->GetTerrainKind(), kBarren);
    });
    TracedTurns(2);
}

} // namespace
