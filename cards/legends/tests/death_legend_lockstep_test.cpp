// Both clients of one game, each with its own real kernel and view, play the
// same turns with a Khobai hero whose rule feeds on the deaths of battles
// decided by shared draws. After every step their summaries, shared draws
// and the hero's growth are equal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/legends/death.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/square.h"
#include "testsupport/card_clients.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

struct DeathLegendLockstep : qvtest::CardClients {
    // The hero and what its helper has grown, beside the summaries.
    std::string State(CardGame& g) override {
        std::string text = Summary(g);
        SGameSentry scope(g.context);
        CGroup* group = g.At(3, 3)->GetGroup();
        for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
            if (CSpell* helper = c->FindSpell(4164))
                text += "\nhero " + std::to_string(c->GetHitPoints()) + "/" +
                        std::to_string(c->GetMaxHitPoints()) + " grown " +
                        std::to_string(KhobaiGrowth(helper)) + " rule " +
                        std::to_string(KhobaiRuleOf(helper) ? 1 : 0);
        return text;
    }
};

// The hero's growth on the client.
int Growth(CardGame& g) {
    SGameSentry scope(g.context);
    CGroup* group = g.At(3, 3)->GetGroup();
    for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
        if (CSpell* helper = c->FindSpell(4164)) return KhobaiGrowth(helper);
    return -1;
}

TEST_F(DeathLegendLockstep, KhobaisRuleFeedsAlikeOnBothClients) {
    Both("khobai", [](CardGame& g) {
        ASSERT_TRUE(g.CastOn(416, g.Red(), g.Group(g.Red(), 3, 3, 2)));
        // Away from the hero, enemies next to each other: the battles of
        // the turns below kill on shared draws.
        g.Group(g.Blue(), 7, 7, 2, 1);
        g.Group(g.Red(), 7, 8, 2, 1);
        ASSERT_TRUE(g.CastOn(444, g.Blue(), g.At(8, 4)));
        g.Group(g.Red(), 8, 5, 1);
    });
    Turns(4);
    EXPECT_GT(Growth(red), 0);
    EXPECT_EQ(Growth(red), Growth(blue));
}

} // namespace
