// A game saved with Chaos Feature's count at 2, Chaos Fog with its copies,
// Jinx and Forbidden Ichor in effect loads into a fresh game and plays on
// as the unsaved game does.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "carddata/card_data.h"
#include "cards/ambervale_i/tests/saved_state.h"
#include "cards/ambervale_ii/tests/making_mind_support.h"
#include "model/creation.h"
#include "spells/quantity_layers.h"
#include "testsupport/card_game.h"

namespace {

using namespace makingmind;
using qvtest::CardGame;

// Gives 0 when there is no counter, so that the summary has a number in this place for each
// creature, with or without Chaos Feature.
int Quantity(QVCreature* c) {
    auto* helper = dynamic_cast<THasQuantity<ESpell<QVCreatureSpell, 3, 3>>*>(c->FindSpell(4199));
    return helper ? helper->GetQuantity() : 0;
}

// The draw count is the running process's, not the game's: the state stands for it.
std::string Summary(CardGame& g) {
    std::string text =
        qvtest::SavedStateText(g, [&g](std::ostream& out, QVCreature* c, CGamePlayer*) {
            out << c->IsAlive() << " " << c->GetMelee() << " " << GetCreatureHouseBit(c) << " "
                << Quantity(c) << " " << c->IsVisibleTo(g.Red()) << c->IsVisibleTo(g.Blue());
            for (int number : {7, 165, 4117}) {
                CSpell* s = c->FindSpell(number);
                out << " " << (s != nullptr);
                // Writes the mother's number instead of its address, because the two games hold
                // different objects and addresses would not compare. The link itself must survive
                // the load, as the Fog's copies depend on it.
                if (s && s->GetMother()) out << "m" << s->GetMother()->GetNumber();
            }
        });
    SGameSentry scope(g.context);
    // Cuts the text at its last " draws " and puts the randomizer's state there. Equal states mean
    // that the next shared draws will be equal too.
    return text.substr(0, text.rfind(" draws ")) + " state " +
           std::to_string(g.context.SharedRandomizer()->GetState());
}

TEST(SavedUnmakingWarTest, ChaosFeatureChaosFogAndJinxLoadAndPlayOn) {
    qvplatform::SetHeadlessMode(1);
    GetCardDataManager().FillFromRegistries();
    {
        CardGame a{907};
        QVCreature* counted = nullptr;
        {
            // Makes this game's context the current one while cards are cast. The block ends
            // before the save and before the second game is built.
            SGameSentry scope(a.context);
            counted = a.Group(a.Red(), 4, 4, 2)->GetFirstCreature();
            ASSERT_TRUE(a.CastOn(710, a.Red(), counted));
            ASSERT_TRUE(a.CastOn(710, a.Red(), counted));
            ASSERT_EQ(Quantity(counted), 2);
            std::vector<QVCreature*> fogged = Creatures(a.Group(a.Blue(), 8, 8, 3));
            ASSERT_TRUE(a.CastOn(165, a.Blue(), fogged[0]));
            ASSERT_TRUE(a.CastOn(7, a.Blue(), Creatures(counted->GetGroup())[1]));
            ASSERT_TRUE(a.CastOn(706, a.Blue(), Creatures(counted->GetGroup())[1]));
            a.RunTurn();
        }
        const std::vector<std::uint8_t> saved = qvtest::SaveCardGame(a);
        // Built with another argument than the first game, so that equal summaries must come from
        // the loaded data.
        CardGame b{1};
        ASSERT_TRUE(qvtest::LoadCardGame(b, saved));
        EXPECT_EQ(Summary(b), Summary(a));
        for (int turn = 0; turn < 3; ++turn) {
            // Both games live in one process, so each is made current in turn before its turn is
            // run.
            for (CardGame* g : {&a, &b}) {
                SGameSentry scope(g->context);
                g->RunTurn();
            }
            // Stops at the first turn that differs, since later differences would just follow from
            // it.
            ASSERT_EQ(Summary(b), Summary(a)) << "turn " << turn;
        }
    }
    qvplatform::ClearShownBoxes();
    qvplatform::SetHeadlessMode(-1);
}

} // namespace
