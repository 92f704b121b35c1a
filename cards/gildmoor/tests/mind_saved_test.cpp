// A saved game with Mind cards under way (a Xenological Study counting
// down, a Meditation pinning its group, an Octagon of Force waiting for
// groups, Alchemy and Pantogar's Dream) loads and plays on with the
// summaries of the unsaved game.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cards/gildmoor/tests/gildmoor_test_support.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_groups.h"
#include "model/square.h"
#include "spells/spell.h"
#include "spells/spell_node.h"
#include "spells/spell_registry.h"
#include "testsupport/card_clients.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

// The summary, then per watched square its creatures' levels and the
// Mind spells they carry, and the world's spells with their turns.
std::string State(CardGame& g) {
    SGameSentry scope(g.context);
    std::string text = qvtest::SummaryWithoutDraws(g);
    for (auto [x, y] : {std::pair{4, 4}, std::pair{5, 5}}) {
        text += "\n" + std::to_string(x) + "," + std::to_string(y);
        CGroup* group = g.At(x, y)->GetGroup();
        if (!group) continue;
        for (QVCreature* c : group->Walk()) {
            text += " level " + std::to_string(c->GetLevel());
            for (CSpellNode* node = c->GetSpellList(); node; node = node->Next())
                if (!node->IsDead() && node->Spell())
                    text += " " + std::to_string(node->Spell()->GetNumber());
        }
    }
    text += "\nworld";
    text += gildmoor::LiveSpells(&g.world, true);
    return text;
}

using gildmoor::OnBoth;

TEST(GildmoorMindSaved, AStudyAMeditationAndAnOctagonUnderWayLoadAndPlayOn) {
    qvtest::Headless headless;
    CardGame a;
    CGroup* pinned = a.Group(a.Red(), 4, 4, 1, 1);
    ASSERT_TRUE(a.CastOn(1071, a.Red(), &a.world));
    ASSERT_TRUE(a.CastOn(1064, a.Red(), &a.world));
    ASSERT_TRUE(a.CastOn(1068, a.Blue(), &a.world));
    ASSERT_TRUE(a.CastOn(1067, a.Blue(), static_cast<CSpellTarget*>(a.At(5, 5))));
    a.RunTurn();
    ASSERT_TRUE(a.CastOn(1066, a.Red(), pinned));
    std::unique_ptr<CardGame> b = qvtest::Reloaded(a);
    ASSERT_TRUE(b);
    const std::string before = State(a);
    ASSERT_NE(before.find(" 4366"), std::string::npos) << before;
    EXPECT_EQ(State(*b), before);
    // A recruit group walks onto the Octagon; the Study runs out and leaves
    // its Will bonus.
    OnBoth(a, *b, [](CardGame& g) { CompleteGroupMoveTo(g.Group(g.Red(), 5, 6, 1), g.At(5, 5)); });
    for (int turn = 1; turn <= 3; ++turn) {
        OnBoth(a, *b, [](CardGame& g) { g.RunTurn(); });
        EXPECT_EQ(State(*b), State(a)) << "turn " << turn;
        if (turn == 1)
            EXPECT_NE(State(a).find("5,5 level 1 4135 33"), std::string::npos) << State(a);
    }
    const std::string after = State(a);
    EXPECT_EQ(after.find(" 4366"), std::string::npos) << after;
    EXPECT_NE(after.find(" 4367/"), std::string::npos) << after;
    EXPECT_EQ(after.find(" 1071/"), std::string::npos) << after;
}

} // namespace
