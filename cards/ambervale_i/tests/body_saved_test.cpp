// A game saved with Body cards in play (wolves with their helpers, Shaman's
// Walk with its children, Fortitude healed and then wounded, Nomadic Tribe)
// loads into a fresh game and plays on as the unsaved game does.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "cards/ambervale_i/body.h"
#include "cards/ambervale_i/tests/saved_state.h"
#include "foundation/randomizer.h"
#include "kernel/orders/game_summary.h"
#include "kernel/records/saved_game.h"
#include "model/model_rules.h"
#include "model/rules_groups.h"
#include "platform/message_box.h"
#include "spells/layer_support.h"
#include "spells/mother_layers.h"
#include "spells/spell_cost.h"
#include "spells/spell_node.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

using qvtest::Headless;

std::vector<QVCreature*> Creatures(CGroup* group) {
    std::vector<QVCreature*> out;
    for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
        out.push_back(c);
    return out;
}

CGroup* GroupOf(CardGame& g, int x, int y, CPlayer* owner) {
    for (CGroup* group : g.At(x, y)->GetGroups())
        if (group->GetOwner() == owner) return group;
    return nullptr;
}

// The state a save must bring back, with each creature's own items.
std::string Summary(CardGame& g) {
    return qvtest::SavedStateText(g, [](std::ostream& out, QVCreature* c, CGamePlayer* p) {
        (void)p;
        out << c->IsAlive() << " " << c->GetName() << " " << c->GetHitPoints() << "/"
            << c->GetMaxHitPoints() << " " << ClassBitsOf(c) << " "
            << Layers::HasWalkAbility(c, 32);
        for (int number : {4120, 4190, 4191, 141, 212})
            out << " " << (c->FindSpell(number) != nullptr);
    });
}

std::vector<std::uint8_t> Save(CardGame& g) {
    return qvtest::SaveCardGame(g);
}
bool Load(CardGame& g, const std::vector<std::uint8_t>& bytes) {
    return qvtest::LoadCardGame(g, bytes);
}
void Step(CardGame& g, void (*step)(CardGame&)) {
    SGameSentry scope(g.context);
    step(g);
}

// Ends the wolves' helper: the wolves turn back into recruits.
void Reverse(CardGame& g) {
    CGroup* wolves = GroupOf(g, 4, 5, g.Blue());
    ASSERT_TRUE(wolves);
    CSpell* keeper = wolves->GetFirstCreature()->FindSpell(4190);
    ASSERT_TRUE(keeper);
    SpellRef held(keeper);
    keeper->ExpireNow();
}
void Turn(CardGame& g) {
    g.RunTurn();
}

struct SavedBodyTest : ::testing::Test {
    SavedBodyTest() {
        SGameSentry scope(a.context);
        CGroup* recruits = a.Group(a.Blue(), 4, 4, 2, 1);
        CompleteGroupMoveTo(recruits, a.At(4, 5));
        EXPECT_TRUE(a.CastOn(314, a.Red(), recruits));
        walkers = a.Group(a.Red(), 7, 7, 3);
        EXPECT_TRUE(a.CastOn(187, a.Red(), Creatures(walkers)[1]));
        CGroup* strong = a.Group(a.Red(), 2, 8, 2);
        EXPECT_TRUE(a.CastOn(212, a.Red(), strong));
        EXPECT_TRUE(a.CastOn(141, a.Red(), strong));
        a.RunTurn();
        // Wounds after the heal, so a second heal on reload would show.
        Creatures(strong)[1]->Ding(nullptr, nullptr, 3, 12);
        Creatures(GroupOf(a, 4, 5, a.Blue()))[2]->Ding(nullptr, nullptr, 2, 12);
    }
    Headless headless;
    CardGame a{555};
    CGroup* walkers = nullptr;
};

TEST_F(SavedBodyTest, WolvesAndShamansWalkLoadAndPlayOnAsTheSavedGame) {
    const std::vector<std::uint8_t> saved = Save(a);
    CardGame b{1};
    ASSERT_TRUE(Load(b, saved));
    EXPECT_EQ(Summary(b), Summary(a));
    {
        SGameSentry scope(b.context);
        // Each wolf still stands for its recruit.
        std::vector<QVCreature*> wolves = Creatures(GroupOf(b, 4, 5, b.Blue()));
        ASSERT_EQ(wolves.size(), 3u);
        int expected[3] = {0x1000, 0x1000, 0x2000};
        for (int i = 0; i < 3; ++i) {
            int house = 0, classes = 0;
            ASSERT_TRUE(WolfRecruitOf(wolves[i]->FindSpell(4191), house, classes)) << i;
            EXPECT_EQ(house, 1);
            EXPECT_EQ(classes, expected[i]);
        }
        // The mother has its three children once, in their order.
        std::vector<QVCreature*> c = Creatures(b.At(7, 7)->GetGroup());
        CSpell* walk = c[1]->FindSpell(187);
        ASSERT_TRUE(walk);
        BChildList* children = ChildListOf(walk);
        ASSERT_TRUE(children);
        ASSERT_EQ(children->Children().size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(children->Children()[i]->GetCreature(), c[i]);
            EXPECT_EQ(children->Children()[i]->GetMother(), walk);
        }
    }
    for (int turn = 0; turn < 2; ++turn) {
        Step(a, Turn);
        Step(b, Turn);
        ASSERT_EQ(Summary(b), Summary(a)) << "turn " << turn;
    }
    // The reversal gives the same recruits, with the same wounds.
    Step(a, Reverse);
    Step(b, Reverse);
    EXPECT_EQ(Summary(b), Summary(a));
    {
        SGameSentry scope(b.context);
        std::vector<QVCreature*> back = Creatures(GroupOf(b, 4, 5, b.Blue()));
        ASSERT_EQ(back.size(), 3u);
        EXPECT_EQ(ClassBitsOf(back[2]), 0x2000);
        EXPECT_EQ(back[2]->GetWounds(), 2);
    }
    for (int turn = 0; turn < 3; ++turn) {
        Step(a, Turn);
        Step(b, Turn);
        ASSERT_EQ(Summary(b), Summary(a)) << "after the reversal, turn " << turn;
    }
    // Ending the card ends every child on both.
    auto endWalk = [](CardGame& g) {
        SGameSentry scope(g.context);
        CSpell* walk = Creatures(g.At(7, 7)->GetGroup())[1]->FindSpell(187);
        ASSERT_TRUE(walk);
        SpellRef held(walk);
        walk->ExpireNow();
        for (QVCreature* c : Creatures(g.At(7, 7)->GetGroup()))
            EXPECT_EQ(c->FindSpell(4120), nullptr);
    };
    endWalk(a);
    endWalk(b);
    EXPECT_EQ(Summary(b), Summary(a));
}

TEST_F(SavedBodyTest, AReversedWolfHelperStaysReversedAcrossASave) {
    Step(a, Reverse);
    const std::vector<std::uint8_t> saved = Save(a);
    CardGame b{1};
    ASSERT_TRUE(Load(b, saved));
    EXPECT_EQ(Summary(b), Summary(a));
    Step(a, Turn);
    Step(b, Turn);
    EXPECT_EQ(Summary(b), Summary(a));
}

// The recruits' house helper heals when a recruit comes into play, not
// again when the saved game casts it back.
TEST(SavedRecruitsTest, WoundedRecruitsKeepTheirWoundsAcrossASave) {
    Headless headless;
    CardGame a{555};
    {
        SGameSentry scope(a.context);
        CGroup* g = a.Group(a.Blue(), 4, 5, 2, 1);
        Creatures(g)[2]->Ding(nullptr, nullptr, 2, 12);
        Creatures(g)[0]->Ding(nullptr, nullptr, 2, 12);
    }
    const std::vector<std::uint8_t> saved = Save(a);
    CardGame b{1};
    ASSERT_TRUE(Load(b, saved));
    EXPECT_EQ(Summary(b), Summary(a));
}

} // namespace
