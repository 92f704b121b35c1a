// Both clients of one game, each with its own real kernel and view, play
// Civil Unrest of both players and Song of the Doomed alike, with equal
// summaries, shared draws and trace lines every turn, though one client
// asks its mana and structure displays many times between the cast and the
// collection; and the Slavers road, from the battles to the novices, with
// captives held off the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cards/frostvale/tests/traced_clients.h"
#include "cards/gildmoor/tests/slavers_test_support.h"
#include "kernel/game/game_player.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "model/square.h"
#include "model/town.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_node.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

struct GildmoorAbominationLockstep : frostvale::TracedClients {
    // The summary, both players' mana and every song's state.
    std::string State(CardGame& g) override {
        std::string text = Summary(g);
        SGameSentry scope(g.context);
        for (CPlayer* p : {g.Red(), g.Blue()})
            for (int sphere : CSpellCost::kSpheres)
                text += " " + std::to_string(static_cast<CGamePlayer*>(p)->GetMana().GetCount(sphere));
        for (CSpellNode* n = g.world.GetSpellList(true); n; n = n->Next())
            if (CSpell* s = n->Spell(); s && s->GetNumber() == 1005)
                text += " song " + std::to_string(s->GetRemainingTurns()) + "/" +
                        std::to_string(s->GetCharge()) + "/" + std::to_string(s->IsInEffect());
        return text;
    }
    // One client's displays asking, as a shown town pane and the mana bar do.
    static void AskDisplays(CardGame& g) {
        SGameSentry scope(g.context);
        for (int i = 0; i < 25; ++i) {
            for (int sphere : CSpellCost::kSpheres) g.kernel.OwnManaOf(sphere);
            for (auto [x, y] : {std::pair{4, 4}, std::pair{8, 8}})
                if (auto* town = dynamic_cast<CTown*>(g.At(x, y)->GetFactory())) {
                    CSpellCost cost;
                    town->ComputeMana(cost);
                }
        }
    }
};

TEST_F(GildmoorAbominationLockstep, CivilUnrestOfBothPlayersAndSongsAlikeWhateverTheDisplaysAsk) {
    Both("unrest", [](CardGame& g) {
        PlaceTown(g.At(4, 4), 0);
        PlaceTown(g.At(8, 8), 1);
        g.Group(g.Blue(), 8, 8, 1);
        ASSERT_TRUE(g.CastOn(1000, g.Red(), &g.world));
        ASSERT_TRUE(g.CastOn(1000, g.Blue(), &g.world));
        ASSERT_TRUE(g.CastOn(1000, g.Red(), &g.world));
        // A paying song (a death before the collection) and a silent one.
        ASSERT_TRUE(g.CastOn(1005, g.Red(), &g.world));
        ASSERT_TRUE(g.CastOn(1005, g.Blue(), &g.world));
    });
    AskDisplays(red);
    Both("death", [](CardGame& g) {
        g.Group(g.Blue(), 2, 2, 1)->GetFirstCreature()->Kick(nullptr, nullptr, 3);
    });
    AskDisplays(red);
    TracedTurns(1);
    AskDisplays(blue);
    TracedTurns(2);
    EXPECT_NE(State(red).find("song 1/1/1"), std::string::npos) << State(red);
}

struct GildmoorSlaversLockstep : frostvale::TracedClients {
    std::string State(CardGame& g) override { return Summary(g) + gildmoor::RaidsState(g); }
};

TEST_F(GildmoorSlaversLockstep, TheRoadFromTheBattlesToTheNovicesRunsAlike) {
    Both("raids", [](CardGame& g) {
        gildmoor::SPhaseProbe* probe = gildmoor::CastProbe(g);
        ASSERT_TRUE(probe);
        gildmoor::SetUpRaids(g, probe);
    });
    EXPECT_GT(TracedTurns(1), 0) << "the battles draw";
    Each([](CardGame& g) {
        CGroup* captives = g.At(4, 4)->GetGroup();
        ASSERT_TRUE(captives);
        EXPECT_EQ(captives->GetController(), g.Red());
        EXPECT_EQ(captives->CountLiving(), 3);
        EXPECT_TRUE(g.At(8, 5)->FindSpell(gildmoor::kSlaverHop)) << "the other captives stay held";
        CGroup* blues = g.At(7, 8)->GetGroup();
        ASSERT_TRUE(blues) << "blue's captives";
        EXPECT_EQ(blues->GetController(), g.Blue());
        EXPECT_EQ(blues->CountLiving(), 2);
        CompleteGroupMoveTo(captives, g.At(3, 4));
    });
    const int novices = [this] {
        SGameSentry scope(red.context);
        return red.At(3, 4)->GetFactory()->NoviceCount();
    }();
    TracedTurns(2);
    Each([novices](CardGame& g) {
        EXPECT_FALSE(g.At(3, 4)->GetGroup());
        EXPECT_GE(g.At(3, 4)->GetFactory()->NoviceCount(), std::min(8, novices + 3));
        EXPECT_TRUE(g.At(8, 5)->FindSpell(gildmoor::kSlaverHop));
    });
}

} // namespace
