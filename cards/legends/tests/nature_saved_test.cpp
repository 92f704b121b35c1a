// A game saved with Diomesia's hero and its children on a board of a realm
// other than the first loads into a fresh game and plays on as the unsaved
// game does; a Geomancy cast after the load rolls the terrain it rolls
// without the save.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cards/ambervale_i/tests/saved_state.h"
#include "cards/ambervale_i/tests/virtue_support.h"
#include "foundation/randomizer.h"
#include "foundation/tests/test_log.h"
#include "model/square_array.h"
#include "spells/mother_layers.h"
#include "spells/spell_registry.h"

namespace {

using namespace virtue;
using qvtest::CardGame;

std::string Terrain(CardGame& g) {
    std::string text;
    for (CSquare* s : BoardSquares(g.kernel.GetBoard()))
        text += std::to_string(s->GetTerrainKind());
    return text;
}

// The saved state with each creature's melee and Diomesia spells, the
// draws counted from the given count, and the terrain.
std::string Summary(CardGame& g, unsigned drawsFrom) {
    std::string text =
        qvtest::SavedStateText(g, [](std::ostream& out, QVCreature* c, CGamePlayer*) {
            out << c->IsAlive() << " " << c->GetHitPoints() << " " << c->GetMelee() << " "
                << (c->FindSpell(4175) != nullptr) << (c->FindSpell(4176) != nullptr)
                << (c->FindSpell(4279) != nullptr);
        });
    SGameSentry scope(g.context);
    text = text.substr(0, text.rfind(" draws ")) + " draws " +
           std::to_string(g.context.SharedRandomizer()->GetDrawCount() - drawsFrom) + "\n";
    return text + Terrain(g);
}

template <class F> void Step(CardGame& g, F f) {
    SGameSentry scope(g.context);
    f(g);
}

int HeroChildren(CardGame& g) {
    SGameSentry scope(g.context);
    CGroup* group = g.At(4, 4)->GetGroup();
    for (QVCreature* c : Creatures(group))
        if (CSpell* helper = c->FindSpell(4175)) {
            BChildList* list = ChildListOf(helper);
            return list ? static_cast<int>(list->Children().size()) : -1;
        }
    return -1;
}

TEST(SavedNatureLegendTest, DiomesiasHeroAndTheRealmComeBack) {
    HeadlessBoxes boxes;
    CardGame a{777};
    Step(a, [](CardGame& g) {
        g.kernel.GetBoard()->AssignTerrainZones(3);
        CGroup* red = g.Group(g.Red(), 4, 4, 2, 1);
        ASSERT_TRUE(g.CastOn(450, g.Red(), red));
        g.Group(g.Blue(), 8, 8, 2);
        g.RunTurn();
    });
    ASSERT_EQ(HeroChildren(a), 3);
    qvtest::LogCapture log(9);
    const std::vector<std::uint8_t> saved = qvtest::SaveCardGame(a);
    CardGame b{1};
    ASSERT_TRUE(qvtest::LoadCardGame(b, saved));
    EXPECT_FALSE(log.Has("Synchronization Error"));
    EXPECT_EQ(b.kernel.GetBoard()->GetRealm(), 3);
    EXPECT_EQ(HeroChildren(b), 3);
    const unsigned fromA = a.context.SharedRandomizer()->GetDrawCount();
    const unsigned fromB = b.context.SharedRandomizer()->GetDrawCount();
    EXPECT_EQ(Summary(b, fromB), Summary(a, fromA));

    for (int turn = 0; turn < 3; ++turn) {
        Step(a, [](CardGame& g) { g.RunTurn(); });
        Step(b, [](CardGame& g) { g.RunTurn(); });
        EXPECT_EQ(Summary(b, fromB), Summary(a, fromA)) << "turn " << turn;
        EXPECT_EQ(HeroChildren(b), 3) << "turn " << turn;
    }
    // Geomancy after the load: the same rolls as in the unsaved game.
    auto geomancy = [](CardGame& g) { ASSERT_TRUE(g.Cast(CreateSpell(460, g.Blue()))); };
    Step(a, geomancy);
    Step(b, geomancy);
    EXPECT_EQ(Terrain(b), Terrain(a));
    EXPECT_EQ(Summary(b, fromB), Summary(a, fromA));
}

} // namespace
