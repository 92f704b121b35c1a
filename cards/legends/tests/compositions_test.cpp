// The legend set's cards that are pure layer compositions, each cast in the
// fixture game and its turn run, in one table.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>

#include "cards/legends/tests/legend_game.h"
#include "model/model_rules.h"

namespace {

using namespace legendtest;
using qvtest::CardGame;

// A monster group of the card summoned by the player on the square.
CGroup* Summon(CardGame& game, int card, CPlayer* player, int x, int y) {
    if (!game.CastOn(card, player, game.At(x, y))) return nullptr;
    return game.At(x, y)->GetGroup();
}

// What a cast left for its check: the group it made or acted on.
struct Scene {
    CGroup* group = nullptr;
};

struct Composition {
    const char* card;
    // Casts the card; false when the cast was refused.
    std::function<bool(CardGame&, Scene&)> cast;
    // What the card left after its cast and one whole turn.
    std::function<void(CardGame&, Scene&)> check;
};

const Composition kCompositions[] = {
    {"Entrail Eater",
     [](CardGame& g, Scene& s) { return (s.group = Summon(g, 401, g.Red(), 4, 4)) != nullptr; },
     [](CardGame& g, Scene& s) {
         CGroup* group = s.group;
         ASSERT_EQ(Creatures(group).size(), 1u);
         EXPECT_EQ(group->GetController(), g.Red());
         QVCreature* monster = group->GetFirstCreature();
         EXPECT_TRUE(IsOfHouseAndClass(monster, 4095, 0x4000));
         // The group carries Regenerate from its creation.
         EXPECT_TRUE(monster->FindSpell(79) || group->FindSpell(79));
     }},
    {"Rogue Monster",
     [](CardGame& g, Scene& s) {
         s.group = Summon(g, 401, g.Blue(), 6, 6);
         return s.group && g.CastOn(402, g.Red(), s.group) != nullptr;
     },
     [](CardGame& g, Scene& s) {
         CGroup* group = s.group;
         EXPECT_EQ(group->GetController(), g.Neutral());
         for (QVCreature* c : Creatures(group)) {
             EXPECT_EQ(c->GetController(), g.Neutral());
             EXPECT_TRUE(c->FindSpell(402));
         }
     }},
    {"Larval Imp",
     [](CardGame& g, Scene& s) {
         s.group = g.Group(g.Red(), 3, 3, 1);
         return g.CastOn(422, g.Red(), s.group->GetFirstCreature()) != nullptr;
     },
     [](CardGame& g, Scene& s) {
         QVCreature* recruit = s.group->GetFirstCreature();
         recruit->SetHitPoints(1);
         recruit->Kick(nullptr, nullptr, 3);
         ASSERT_TRUE(recruit->IsAlive());
         EXPECT_EQ(recruit->GetHouseBit(), 64);
         EXPECT_EQ(recruit->GetHitPoints(), recruit->GetMaxHitPoints());
         // Off a creature of another kind: a monster takes no Larval Imp.
         CGroup* monsters = Summon(g, 401, g.Red(), 8, 8);
         ASSERT_TRUE(monsters);
         EXPECT_EQ(g.CastOn(422, g.Red(), monsters->GetFirstCreature()), nullptr);
     }},
};

void PrintTo(const Composition& c, std::ostream* out) {
    *out << c.card;
}

struct CompositionTest : LegendTest, ::testing::WithParamInterface<Composition> {};

TEST_P(CompositionTest, CastAndPlayedOneTurn) {
    Scene scene;
    ASSERT_TRUE(GetParam().cast(game, scene)) << GetParam().card;
    game.RunTurn();
    GetParam().check(game, scene);
}

INSTANTIATE_TEST_SUITE_P(LegendCards, CompositionTest, ::testing::ValuesIn(kCompositions),
                         [](const ::testing::TestParamInfo<Composition>& info) {
                             std::string name;
                             for (const char* p = info.param.card; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

} // namespace
