// A game saved with an armed Jumping Land, a Leechwood with its helpers, a
// Changing Lands counting down and a Fingle hero loads into a fresh game
// and plays on as the unsaved game does.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cards/ambervale_i/tests/saved_state.h"
#include "foundation/randomizer.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_terrain.h"
#include "model/shared_random.h"
#include "model/square.h"
#include "platform/message_box.h"
#include "spells/spell.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;
using qvtest::NextDrawIs;

// The board's terrain and the Unmaking spells on it, beyond what a saved
// game's state text holds; the randomizer by its state (its count of draws
// is not saved).
std::string Summary(CardGame& g) {
    std::string text =
        qvtest::SavedStateText(g, [](std::ostream& out, QVCreature* c, CGamePlayer*) {
            out << c->GetHitPoints() << " " << (c->FindSpell(4167) != nullptr) << " "
                << (c->FindSpell(6) != nullptr);
        });
    SGameSentry scope(g.context);
    text = text.substr(0, text.rfind(" draws ")) + " state " +
           std::to_string(g.context.SharedRandomizer()->GetState()) + "\n";
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (CSquare* s = g.At(x, y)) {
                text += std::to_string(s->GetTerrainKind());
                for (int number : {419, 429, 430, 4180})
                    if (CSpell* spell = s->FindSpell(number))
                        text += "/" + std::to_string(number) + (spell->GetMother() ? "m" : "");
                text += s->GetGroup() ? "g " : ". ";
            }
    return text;
}

// Reseeds the shared randomizer so that its next draw below n is the value.
struct UnmakingLegendSaved : ::testing::Test {
    UnmakingLegendSaved() {
        qvplatform::SetHeadlessMode(1);
        SGameSentry scope(a.context);
        for (auto [x, y] : {std::pair{2, 2}, {3, 2}, {3, 3}})
            AddHelperToTarget(a.At(x, y), 1, a.Neutral(), false, true);
        for (auto [x, y] : {std::pair{8, 8}, {7, 8}, {9, 8}, {8, 7}})
            AddHelperToTarget(a.At(x, y), 3, a.Neutral(), false, true);
        EXPECT_TRUE(a.CastOn(429, a.Red(), a.At(3, 2)));
        land = a.CastOn(430, a.Blue(), a.At(8, 8));
        EXPECT_TRUE(land);
        a.Group(a.Blue(), 8, 8, 2);
        // The turn start arms the Jumping Land (the only draw of the turn);
        // the saved game keeps it armed.
        NextDrawIs(100, 10);
        a.RunTurn();
        EXPECT_FALSE(land->HasEnded());
        EXPECT_TRUE(a.CastOn(419, a.Red(), a.At(5, 8)));
        CGroup* heroes = a.Group(a.Red(), 5, 4, 1);
        EXPECT_TRUE(a.CastOn(427, a.Red(), heroes));
        a.Group(a.Blue(), 6, 5, 1);
        EXPECT_TRUE(a.CastOn(6, a.Red(), heroes->GetFirstCreature()));
    }
    ~UnmakingLegendSaved() override {
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
    CardGame a{4711};
    SpellRef land;
};

TEST_F(UnmakingLegendSaved, TheUnmakingCardsLoadAndPlayOnAsTheSavedGame) {
    const std::unique_ptr<CardGame> loaded = qvtest::Reloaded(a);
    ASSERT_TRUE(loaded);
    CardGame& b = *loaded;
    EXPECT_EQ(Summary(b), Summary(a));
    for (int turn = 1; turn <= 5; ++turn) {
        for (CardGame* g : {&a, &b}) {
            SGameSentry scope(g->context);
            g->RunTurn();
        }
        EXPECT_EQ(Summary(b), Summary(a)) << "turn " << turn;
        if (turn > 1) continue;
        // The armed land jumped in the first turn after the load, on both.
        SGameSentry scope(b.context);
        EXPECT_EQ(b.At(8, 8)->GetTerrainKind(), 0);
        EXPECT_FALSE(b.At(8, 8)->FindSpell(430));
    }
}

} // namespace
