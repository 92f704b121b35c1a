// A game saved with Bear Spirits in the were form and in the ordinary form
// loads into a fresh game and plays on as the unsaved game does: the form
// number and the stat record come back with the spell.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cards/ambervale_i/tests/saved_state.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/square.h"
#include "platform/message_box.h"
#include "spells/event_codes.h"
#include "spells/spell.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

// The saved game keeps the randomizer's state, not its count of draws.
std::string Summary(CardGame& g) {
    std::string text =
        qvtest::SavedStateText(g, [](std::ostream& out, QVCreature* c, CGamePlayer*) {
            std::string tile = "nations\\body\\";
            c->AlterString(ALTER_RECRUIT_TILE, &tile);
            out << c->GetMelee() << " " << c->GetAttacksPerTurn() << " " << c->GetArmor() << " "
                << c->GetLevel() << " " << tile << " " << (c->FindSpell(448) != nullptr);
        });
    SGameSentry scope(g.context);
    return text.substr(0, text.rfind(" draws ")) + " state " +
           std::to_string(g.context.SharedRandomizer()->GetState());
}

struct BodyLegendSaved : ::testing::Test {
    BodyLegendSaved() {
        qvplatform::SetHeadlessMode(1);
        SGameSentry scope(a.context);
        CGroup* bears = a.Group(a.Red(), 4, 4, 3);
        for (QVCreature* c = bears->GetFirstCreature(); c; c = c->GetNext()) {
            c->SetArmorPoints(2);
            c->SetLevel(2);
            EXPECT_TRUE(a.CastOn(448, a.Red(), c));
        }
        EXPECT_TRUE(a.CastOn(448, a.Blue(), a.Group(a.Blue(), 8, 8, 1)->GetFirstCreature()));
        // Some turns, so that the bears stand in both forms.
        for (int turn = 0; turn < 3; ++turn) a.RunTurn();
    }
    ~BodyLegendSaved() override {
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
    // Bears in the were form and in the ordinary form.
    std::pair<int, int> Forms(CardGame& g) {
        SGameSentry scope(g.context);
        int were = 0, plain = 0;
        for (auto [x, y] : {std::pair{4, 4}, {8, 8}})
            for (QVCreature* c = g.At(x, y)->GetGroup()->GetFirstCreature(); c; c = c->GetNext()) {
                std::string tile;
                c->AlterString(ALTER_RECRUIT_TILE, &tile);
                (tile == "nations\\werebear\\" ? were : plain)++;
            }
        return {were, plain};
    }
    CardGame a{777};
};

TEST_F(BodyLegendSaved, BearsInBothFormsLoadAndPlayOnAsTheSavedGame) {
    const std::pair<int, int> forms = Forms(a);
    EXPECT_GT(forms.first, 0);
    EXPECT_GT(forms.second, 0);
    const std::unique_ptr<CardGame> loaded = qvtest::Reloaded(a);
    ASSERT_TRUE(loaded);
    CardGame& b = *loaded;
    EXPECT_EQ(Summary(b), Summary(a));
    EXPECT_EQ(Forms(b), forms);
    for (int turn = 1; turn <= 6; ++turn) {
        for (CardGame* g : {&a, &b}) {
            SGameSentry scope(g->context);
            g->RunTurn();
        }
        EXPECT_EQ(Summary(b), Summary(a)) << "turn " << turn;
    }
    // Ending a loaded bear in the were form gives the creature back as it was.
    SGameSentry scope(b.context);
    for (QVCreature* c = b.At(4, 4)->GetGroup()->GetFirstCreature(); c; c = c->GetNext()) {
        SpellRef bear(c->FindSpell(448));
        ASSERT_TRUE(bear);
        bear->ExpireNow();
        EXPECT_EQ(c->GetMelee(), c->GetStats().melee);
        EXPECT_EQ(c->GetArmor(), 2);
        EXPECT_EQ(c->GetLevel(), 2);
    }
}

} // namespace
