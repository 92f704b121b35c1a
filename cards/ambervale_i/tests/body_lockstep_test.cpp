// Body cards on two clients of one game: the red client and the blue
// client, each a real kernel, with one seed and the same orders. Their
// summaries and shared-random draw counts agree after every step.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/randomizer.h"
#include "kernel/orders/game_summary.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rules_groups.h"
#include "model/square.h"
#include "platform/message_box.h"
#include "spells/spell.h"
#include "testsupport/card_clients.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

// Both clients list a group in its own order, so one index names the same creature on each. A null
// group gives an empty list.
std::vector<QVCreature*> Creatures(CGroup* group) {
    std::vector<QVCreature*> out;
    for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
        out.push_back(c);
    return out;
}

// Finds the first group of one owner on a square, or null when there is none. The owner matters
// where both players may have groups there.
CGroup* GroupOf(CardGame& g, int x, int y, CPlayer* owner) {
    for (CGroup* group : g.At(x, y)->GetGroups())
        if (group->GetOwner() == owner) return group;
    return nullptr;
}

struct TwoClients : qvtest::CardClients {};

TEST_F(TwoClients, LycanthropyAndItsReversalAgree) {
    // Each client has its own game with its own objects, so no pointer is carried from step to
    // step; every step finds its groups again by square.
    Both("groups", [](CardGame& g) {
        g.Group(g.Blue(), 4, 4, 2, 1);
        g.Group(g.Red(), 7, 7, 2);
        CompleteGroupMoveTo(g.At(4, 4)->GetGroup(), g.At(4, 5));
    });
    Both("cast", [](CardGame& g) { ASSERT_TRUE(g.CastOn(314, g.Red(), g.At(4, 4)->GetGroup())); });
    Both("turn 1", [](CardGame& g) { g.RunTurn(); });
    Both("wounds", [](CardGame& g) {
        CGroup* wolves = GroupOf(g, 4, 5, g.Blue());
        ASSERT_TRUE(wolves);
        // Hurting only one wolf makes the members differ, so the reversal has uneven wounds to
        // deal with on both clients.
        Creatures(wolves)[1]->Ding(nullptr, nullptr, 2, 12);
    });
    Both("reversal", [](CardGame& g) {
        CGroup* wolves = GroupOf(g, 4, 5, g.Blue());
        ASSERT_TRUE(wolves);
        CSpell* keeper = wolves->GetFirstCreature()->FindSpell(4190);
        ASSERT_TRUE(keeper);
        // Holds the keeper through its own ending, which removes it from the creature.
        SpellRef held(keeper);
        keeper->ExpireNow();
        // Looked up anew, because the reversal may leave the earlier group pointer stale. The
        // three creatures expected are the 2 + 1 of the first step.
        CGroup* back = GroupOf(g, 4, 5, g.Blue());
        ASSERT_TRUE(back);
        EXPECT_EQ(Creatures(back).size(), 3u);
    });
    for (int turn = 2; turn <= 3; ++turn)
        Both("turn " + std::to_string(turn), [](CardGame& g) { g.RunTurn(); });
    // The comparison sees a difference when there is one.
    In(red, [](CardGame& g) {
        Creatures(GroupOf(g, 4, 5, g.Blue()))[0]->Ding(nullptr, nullptr, 1, 12);
    });
    // Only red was changed, so the summaries must differ now. It has to come last, as the two
    // clients no longer agree after it.
    EXPECT_NE(Summary(red), Summary(blue));
}

TEST_F(TwoClients, NomadicTribeAndFleetnessAgree) {
    Both("groups", [](CardGame& g) {
        g.Group(g.Red(), 3, 3, 2);
        g.Group(g.Blue(), 8, 8, 3);
    });
    Both("casts", [](CardGame& g) {
        ASSERT_TRUE(g.CastOn(141, g.Red(), g.At(3, 3)->GetGroup()));
        // The move is planned before the cast, so Fleetness has a step to repeat.
        CompleteGroupMoveTo(g.At(8, 8)->GetGroup(), g.At(8, 7));
        ASSERT_TRUE(g.CastOn(687, g.Blue(), g.At(8, 8)->GetGroup()));
    });
    for (int turn = 1; turn <= 5; ++turn)
        Both("turn " + std::to_string(turn), [](CardGame& g) { g.RunTurn(); });
    // One client is enough here, since Both has compared the two after each turn.
    In(red, [](CardGame& g) {
        EXPECT_EQ(g.At(3, 3)->GetGroup()->CountLiving(), 4);
        // The order was for (8, 7); standing on (8, 6) shows that the group made the same step
        // twice.
        EXPECT_TRUE(g.At(8, 6)->GetGroup());
    });
}

TEST_F(TwoClients, TheGiantsDrawAgrees) {
    std::vector<int> victims[2];
    Both("giant", [](CardGame& g) {
        AddTerrainToSquare(g.At(4, 4), 3, nullptr, false, true);
        ASSERT_TRUE(g.CastOn(321, g.Red(), g.At(4, 4)));
        g.Group(g.Blue(), 4, 5, 3, 3);
    });
    for (int round = 0; round < 4; ++round) {
        // Reset for each rock and raised at the end of the lambda, so it relies on Both running
        // the lambda once per client, in the same order each time.
        int side = 0;
        Both("rock " + std::to_string(round), [&](CardGame& g) {
            CGroup* giants = g.At(4, 4)->GetGroup();
            CGroup* blue = g.At(4, 5)->GetGroup();
            // The groups are made opponents by hand and the spell is told of the combat directly,
            // so the rock is thrown without a whole combat being run.
            giants->SetOpponent(blue);
            blue->SetOpponent(giants);
            giants->GetFirstCreature()->FindSpell(4144)->OnBeginCombat();
            std::vector<QVCreature*> c = Creatures(blue);
            // A dead creature is noted as -1, which keeps it apart from a living one with no
            // wounds.
            for (std::size_t i = 0; i < c.size(); ++i)
                victims[side].push_back(c[i]->IsAlive() ? c[i]->GetWounds() : -1);
            ++side;
        });
    }
    EXPECT_EQ(victims[0], victims[1]);
    // At least one draw for each of the four rocks. Without draws, equal victims would say nothing
    // about the shared random numbers.
    In(red, [](CardGame& g) { EXPECT_GE(g.context.SharedRandomizer()->GetDrawCount(), 4); });
    // The taunt is shown by perspective: each client its own text.
    In(red, [](CardGame& g) { EXPECT_EQ(g.ui.chat.back().text, "I grind him to dust!"); });
    In(blue, [](CardGame& g) { EXPECT_EQ(g.ui.chat.back().text, "I grind you to dust!"); });
}

} // namespace
