// A game saved with a Shapeshifter in lion form and Brown Striders waiting
// off the board loads into a fresh game and plays on as the unsaved one:
// the form and its spirit come back without a draw, no enchantment is
// cleared by the load, and the striders still rise on the forest.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cards/ambervale_i/tests/saved_state.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "spells/layer_state.h"
#include "spells/spell.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

constexpr int kForest = 1;

// Every creature's stats and the layer records of the Body spells on it;
// the shared randomizer's state.
std::string Summary(CardGame& g) {
    std::string text =
        qvtest::SavedStateText(g, [](std::ostream& out, QVCreature* c, CGamePlayer*) {
            out << c->GetHitPoints() << " " << c->GetMelee() << " " << c->GetArmor() << " "
                << c->GetLevel() << " " << c->GetMaxHitPoints();
            for (const SpellRef& s : AttachedSpells(c))
                if ((s->GetNumber() >= 809 && s->GetNumber() <= 820) || s->GetNumber() == 4295 ||
                    s->GetNumber() == 4297) {
                    CLayerState state;
                    s->SaveLayerState(state);
                    out << " " << s->GetNumber() << "[" << state.Text() << "]";
                }
        });
    SGameSentry scope(g.context);
    return text.substr(0, text.rfind(" draws ")) + " state " +
           std::to_string(g.context.SharedRandomizer()->GetState());
}

struct FrostvaleBodySaved : ::testing::Test {
    FrostvaleBodySaved() {
        SGameSentry scope(a.context);
        shifter = a.Group(a.Red(), 4, 4, 1)->GetFirstCreature();
        qvtest::NextDrawIs(4, 2);
        EXPECT_TRUE(a.CastOn(817, a.Red(), shifter));
        // Cast after the lion's clearing: a load that ran it again would end it.
        EXPECT_TRUE(a.CastOn(809, a.Red(), shifter));
        AddHelperToTarget(a.At(6, 6), kForest, nullptr, true, true);
        a.Group(a.Blue(), 6, 7, 2);
        EXPECT_TRUE(a.CastOn(813, a.Red(), static_cast<CSpellTarget*>(&a.world)));
    }
    qvtest::Headless headless;
    CardGame a{4711};
    QVCreature* shifter = nullptr;
};

TEST_F(FrostvaleBodySaved, TheLionShapeshifterAndTheWaitingStridersPlayOnAsSaved) {
    const std::vector<std::uint8_t> bytes = qvtest::SaveCardGame(a);
    CardGame b{1};
    ASSERT_TRUE(qvtest::LoadCardGame(b, bytes));
    EXPECT_EQ(Summary(b), Summary(a));
    {
        SGameSentry scope(b.context);
        QVCreature* loaded = b.At(4, 4)->GetGroup()->GetFirstCreature();
        EXPECT_TRUE(loaded->FindSpell(809)) << "the load cleared no enchantment";
        CSpell* card = loaded->FindSpell(817);
        ASSERT_TRUE(card);
        std::string tile;
        card->AlterRecruitTile(&tile);
        EXPECT_EQ(tile, "nations\\lionspirit\\");
        QVCreature* monster = nullptr;
        ASSERT_TRUE(b.CastOn(810, b.Blue(), b.At(9, 9)));
        monster = b.At(9, 9)->GetGroup()->GetFirstCreature();
        int damage = 5;
        card->AlterDamageTaken(monster, &damage, 1);
        EXPECT_EQ(damage, 0) << "the lion's immunity came back";
        b.At(9, 9)->GetGroup()->KickAll(nullptr, nullptr, 4, nullptr);
        EXPECT_TRUE(b.world.FindSpell(4265));
        EXPECT_FALSE(b.At(6, 6)->GetGroup()) << "the striders wait off the board";
    }
    {
        SGameSentry scope(a.context);
        ASSERT_TRUE(a.CastOn(810, a.Blue(), a.At(9, 9)));
        a.At(9, 9)->GetGroup()->KickAll(nullptr, nullptr, 4, nullptr);
    }
    EXPECT_EQ(Summary(b), Summary(a));
    for (int turn = 1; turn <= 3; ++turn) {
        for (CardGame* g : {&a, &b}) {
            SGameSentry scope(g->context);
            g->RunTurn();
        }
        EXPECT_EQ(Summary(b), Summary(a)) << "turn " << turn;
        if (turn != 1) continue;
        // The striders rise on the forest in both games alike.
        for (CardGame* g : {&a, &b}) {
            SGameSentry scope(g->context);
            CSpell* striders = g->world.FindSpell(813);
            ASSERT_TRUE(striders);
            striders->OnPreCombatPhase();
            EXPECT_TRUE(g->At(6, 6)->GetGroup());
            striders->OnAllCombatOver();
        }
        EXPECT_EQ(Summary(b), Summary(a)) << "after the hop";
    }
}

} // namespace
