// A game saved with a Khobai hero that has grown, and its rule on the world,
// loads into a fresh game and plays on as the unsaved game does: the hero
// keeps its growth, the rule comes back once with its mother, and ending
// the hero's helper still ends the rule.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cards/ambervale_i/tests/saved_state.h"
#include "cards/legends/death.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/square.h"
#include "platform/message_box.h"
#include "spells/spell_node.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;
using qvtest::Creatures;
using qvtest::Headless;
using qvtest::Step;

CSpell* HeroHelper(CardGame& g) {
    for (QVCreature* c : Creatures(g, 3, 3))
        if (CSpell* helper = c->FindSpell(4164)) return helper;
    return nullptr;
}

// The rules of number 4165 in effect on the world.
int RulesOnWorld(CardGame& g) {
    int n = 0;
    for (CSpellNode* node = g.world.GetSpellList(); node; node = node->Next())
        if (CSpell* s = node->Spell(); s && !node->IsDead() && !s->HasEnded())
            n += s->GetNumber() == 4165;
    return n;
}

std::string Summary(CardGame& g) {
    std::string text =
        qvtest::SavedStateText(g, [](std::ostream& out, QVCreature* c, CGamePlayer*) {
            out << c->IsAlive() << " " << c->GetHitPoints() << "/" << c->GetMaxHitPoints();
            CSpell* helper = c->FindSpell(4164);
            out << " " << (helper != nullptr) << " " << KhobaiGrowth(helper) << " "
                << (KhobaiRuleOf(helper) != nullptr);
        });
    SGameSentry scope(g.context);
    return text + "\nrules " + std::to_string(RulesOnWorld(g));
}

struct SavedDeathLegendTest : ::testing::Test {
    SavedDeathLegendTest() {
        SGameSentry scope(a.context);
        EXPECT_TRUE(a.CastOn(416, a.Red(), a.Group(a.Red(), 3, 3, 2)));
        a.Group(a.Blue(), 8, 8, 3);
        // Two deaths: the unhurt hero grows twice.
        for (int i = 0; i < 2; ++i) Creatures(a, 8, 8)[0]->Ding(nullptr, nullptr, 100, 12);
        EXPECT_EQ(KhobaiGrowth(HeroHelper(a)), 2);
    }
    Headless headless;
    CardGame a{777};
};

TEST_F(SavedDeathLegendTest, AKhobaiHeroWithItsRuleLoadsAndPlaysOn) {
    const std::unique_ptr<CardGame> loaded = qvtest::Reloaded(a);
    ASSERT_TRUE(loaded);
    CardGame& b = *loaded;
    EXPECT_EQ(Summary(b), Summary(a));
    Step(b, [](CardGame& g) {
        CSpell* helper = HeroHelper(g);
        ASSERT_TRUE(helper);
        EXPECT_EQ(KhobaiGrowth(helper), 2);
        CSpell* rule = KhobaiRuleOf(helper);
        ASSERT_TRUE(rule);
        EXPECT_EQ(rule->GetMother(), helper);
        EXPECT_EQ(RulesOnWorld(g), 1);
    });

    // A death feeds the hero once in both games, and the legend stays used.
    auto play = [](CardGame& g) {
        Creatures(g, 8, 8)[0]->Ding(nullptr, nullptr, 100, 12);
        EXPECT_EQ(KhobaiGrowth(HeroHelper(g)), 3);
        EXPECT_FALSE(g.CastOn(416, g.Blue(), g.Group(g.Blue(), 6, 3, 1)));
    };
    Step(a, play);
    Step(b, play);
    EXPECT_EQ(Summary(b), Summary(a));
    for (int turn = 0; turn < 2; ++turn) {
        Step(a, [](CardGame& g) { g.RunTurn(); });
        Step(b, [](CardGame& g) { g.RunTurn(); });
        ASSERT_EQ(Summary(b), Summary(a)) << "turn " << turn;
    }
    // Ending the loaded hero's helper ends the loaded rule.
    Step(b, [](CardGame& g) {
        SpellRef helper(HeroHelper(g));
        ASSERT_TRUE(helper);
        SpellRef rule(KhobaiRuleOf(helper.get()));
        helper->Expire();
        ASSERT_TRUE(rule);
        EXPECT_TRUE(rule->HasEnded());
        EXPECT_EQ(RulesOnWorld(g), 0);
    });
}

} // namespace
