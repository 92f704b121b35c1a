// Both clients of one game, each with its own real kernel and view, play
// the spirits' flips, a Shapeshifter over several turns and Brown Striders
// hopping on and off the board, with equal summaries, shared draws and
// forms every turn.
#include <gtest/gtest.h>

#include <string>

#include "model/creature.h"
#include "model/group.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"
#include "testsupport/card_clients.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

constexpr int kForest = 1;

struct FrostvaleBodyLockstep : qvtest::CardClients {
    // The summary, and for every group its square, and each creature's
    // melee, armour, level, hit points and tile.
    std::string State(CardGame& g) override {
        std::string text = Summary(g);
        SGameSentry scope(g.context);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                CSquare* s = g.At(x, y);
                if (!s || !s->GetGroup()) continue;
                text += "\n" + std::to_string(x) + "," + std::to_string(y) + ":";
                for (QVCreature* c : s->GetGroup()->Walk()) {
                    text += " " + std::to_string(c->GetMelee()) + "/" +
                            std::to_string(c->GetArmor()) + "/" + std::to_string(c->GetLevel()) +
                            "/" + std::to_string(c->GetHitPoints());
                    for (int n : {814, 815, 816, 817})
                        if (CSpell* spell = c->FindSpell(n)) {
                            std::string tile;
                            spell->AlterRecruitTile(&tile);
                            text += " " + std::to_string(n) + "[" + tile + "]";
                        }
                }
            }
        return text;
    }
};

TEST_F(FrostvaleBodyLockstep, TheSpiritsFlipAlike) {
    Both("spirits", [](CardGame& g) {
        ASSERT_TRUE(g.CastOn(814, g.Red(), g.Group(g.Red(), 2, 2, 0, 1)->GetFirstCreature()));
        ASSERT_TRUE(g.CastOn(815, g.Red(), g.Group(g.Red(), 4, 2, 1)->GetFirstCreature()));
        ASSERT_TRUE(g.CastOn(816, g.Blue(), g.Group(g.Blue(), 8, 8, 1)->GetFirstCreature()));
    });
    Turns(6);
}

TEST_F(FrostvaleBodyLockstep, AShapeshifterWandersAlikeOverSeveralTurns) {
    Both("shapeshifter", [](CardGame& g) {
        ASSERT_TRUE(g.CastOn(817, g.Blue(), g.Group(g.Blue(), 5, 5, 2)->GetFirstCreature()));
    });
    Turns(6);
}

TEST_F(FrostvaleBodyLockstep, BrownStridersHopAlike) {
    Both("striders", [](CardGame& g) {
        AddHelperToTarget(g.At(6, 6), kForest, nullptr, true, true);
        AddHelperToTarget(g.At(2, 9), kForest, nullptr, true, true);
        g.Group(g.Blue(), 6, 7, 2);
        g.Group(g.Blue(), 2, 8, 1);
        ASSERT_TRUE(g.CastOn(813, g.Red(), static_cast<CSpellTarget*>(&g.world)));
    });
    Turns(2);
    Both("hop on", [](CardGame& g) {
        g.world.FindSpell(813)->OnPreCombatPhase();
        EXPECT_TRUE(g.At(6, 6)->GetGroup() || g.At(2, 9)->GetGroup());
    });
    Both("hop off", [](CardGame& g) { g.world.FindSpell(813)->OnAllCombatOver(); });
    Turns(2);
}

} // namespace
