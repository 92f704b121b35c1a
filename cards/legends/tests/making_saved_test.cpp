// A game saved while a Karkara carries its crew loads into a fresh game and
// plays on as the unsaved game does: the crew comes back where the Karkara
// stands when its helper is dispelled, on both.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cards/ambervale_i/tests/saved_state.h"
#include "cards/legends/making.h"
#include "cards/legends/tests/card_saved_state.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/model_rules.h"
#include "model/rules_groups.h"
#include "model/square.h"
#include "platform/message_box.h"
#include "spells/spell.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;
using qvtest::Headless;
using qvtest::Step;

std::string Summary(CardGame& g) {
    return qvtest::CardSavedState(g);
}

// The Karkara's crew helper; none when no Karkara stands on the board.
CSpell* Carrier(CardGame& g) {
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (CSquare* s = g.At(x, y); s && s->GetGroup())
                if (QVCreature* c = s->GetGroup()->GetFirstCreature())
                    if (CSpell* carrier = c->FindSpell(4283)) return carrier;
    return nullptr;
}

TEST(SavedMakingLegendTest, AKarkaraCarryingItsCrewLoadsAndPlaysOn) {
    Headless headless;
    CardGame a{515};
    Step(a, [](CardGame& g) {
        CGroup* crew = g.Group(g.Red(), 5, 5, 3);
        ASSERT_TRUE(g.CastOn(417, g.Red(), crew));
    });
    const std::unique_ptr<CardGame> loaded = qvtest::Reloaded(a);
    ASSERT_TRUE(loaded);
    CardGame& b = *loaded;
    EXPECT_EQ(Summary(b), Summary(a));
    auto bringBack = [](CardGame& g) {
        CSpell* carrier = Carrier(g);
        ASSERT_TRUE(carrier);
        CSquare* square = carrier->GetCreature()->GetGroup()->GetSquare();
        SpellRef held(carrier);
        carrier->Expire();
        ASSERT_TRUE(square->GetGroup());
        EXPECT_EQ(square->GetGroup()->Walk().size(), 3u);
        EXPECT_EQ(square->GetGroup()->GetController(), g.Red());
    };
    Step(a, bringBack);
    Step(b, bringBack);
    EXPECT_EQ(Summary(b), Summary(a));
    for (int turn = 0; turn < 2; ++turn) {
        Step(a, [](CardGame& g) { g.RunTurn(); });
        Step(b, [](CardGame& g) { g.RunTurn(); });
        ASSERT_EQ(Summary(b), Summary(a)) << "turn " << turn;
    }
}

// The crew travels on the carrier's square. A reloaded game holds it there
// too, not on the square it left: what goes for the crew's group (a hunt
// of the bearer's group) finds it where the unsaved game does.
TEST(SavedMakingLegendTest, AReloadedCrewStandsOnItsCarriersSquare) {
    Headless headless;
    CardGame a{515};
    Step(a, [](CardGame& g) {
        CGroup* crew = g.Group(g.Red(), 5, 5, 3);
        CompleteGroupMoveTo(crew, g.At(5, 6));
        ASSERT_TRUE(g.CastOn(417, g.Red(), crew));
        g.RunTurn();
    });
    const std::unique_ptr<CardGame> loaded = qvtest::Reloaded(a);
    ASSERT_TRUE(loaded);
    for (CardGame* g : {&a, loaded.get()}) {
        SCOPED_TRACE(g == &a ? "unsaved" : "reloaded");
        Step(*g, [](CardGame& game) {
            CSpell* carrier = Carrier(game);
            ASSERT_TRUE(carrier);
            CGroup* crew = KarkaraCrewGroup(carrier);
            ASSERT_TRUE(crew);
            EXPECT_EQ(carrier->GetCreature()->GetGroup()->GetSquare(), game.At(5, 6));
            EXPECT_EQ(crew->GetSquare(), game.At(5, 6));
        });
    }
}

} // namespace
