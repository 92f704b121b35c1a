// A game with a passed Scars of Kolekh, a starving Soul Eater, a Fiend
// revolved in the hand and Spirit Bindings bound and waiting is saved, loaded into a fresh game and
// played on: the layer records, the hand's cost and the turns match the unsaved game.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "carddata/card_data.h"
#include "cards/ambervale_i/tests/saved_state.h"
#include "kernel/game/hand.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/square.h"
#include "spells/layer_state.h"
#include "spells/spell.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

// Every creature's hit points, melee and maximum, and the layer records of
// the Frostvale spells on it; the hand's costs; the shared randomizer.
std::string Summary(CardGame& g) {
    std::string text =
        qvtest::SavedStateText(g, [](std::ostream& out, QVCreature* c, CGamePlayer*) {
            out << c->GetHitPoints() << " " << c->GetMelee() << " " << c->GetMaxHitPoints();
            for (const SpellRef& s : AttachedSpells(c))
                if (s->GetNumber() >= 801 && s->GetNumber() <= 820) {
                    CLayerState state;
                    s->SaveLayerState(state);
                    out << " " << s->GetNumber() << "[" << state.Text() << "]";
                }
        });
    SGameSentry scope(g.context);
    text = text.substr(0, text.rfind(" draws ")) + " state " +
           std::to_string(g.context.SharedRandomizer()->GetState());
    for (int slot = 0; slot < CHand::kSize; ++slot)
        if (CSpell* s = g.kernel.Hand().SpellAt(slot))
            text += " hand " + std::to_string(s->GetNumber()) + ":" + s->GetOwnCost().GetCode();
    return text;
}

struct FrostvaleAbominationSaved : ::testing::Test {
    FrostvaleAbominationSaved() {
        saved = GetCardDataManager().GetOrCreateEntry(805).cost;
        GetCardDataManager().GetOrCreateEntry(805).cost.Set(10, 1, 0);
        SGameSentry scope(a.context);
        // Scars passed to blue's killers.
        CGroup* cursed = a.Group(a.Red(), 2, 2, 1);
        CGroup* killers = a.Group(a.Blue(), 2, 3, 2);
        EXPECT_TRUE(a.CastOn(808, a.Red(), cursed));
        cursed->SetOpponent(killers);
        killers->SetOpponent(cursed);
        cursed->GetFirstCreature()->Kick(killers->GetFirstCreature(), nullptr, 3);
        cursed->SetOpponent(nullptr);
        killers->SetOpponent(nullptr);
        EXPECT_TRUE(killers->GetFirstCreature()->FindSpell(808));
        // A Soul Eater a turn into its hunger.
        QVCreature* eater = a.Group(a.Red(), 8, 8, 1)->GetFirstCreature();
        EXPECT_TRUE(a.CastOn(809, a.Red(), eater));
        EXPECT_TRUE(a.kernel.DrawIntoHand(a.Red(), 805, 0));
        // One Spirit Binding bound by blue's monkeys, another still waiting.
        EXPECT_TRUE(a.CastOn(818, a.Red(), a.Group(a.Red(), 4, 4, 1)->GetFirstCreature()));
        EXPECT_TRUE(a.CastOn(810, a.Blue(), a.At(9, 9)));
        EXPECT_TRUE(a.CastOn(818, a.Red(), a.Group(a.Red(), 6, 4, 1)->GetFirstCreature()));
        a.RunTurn();
    }
    ~FrostvaleAbominationSaved() override {
        GetCardDataManager().GetOrCreateEntry(805).cost = saved;
    }
    qvtest::Headless headless;
    CSpellCost saved;
    CardGame a{4711};
};

TEST_F(FrostvaleAbominationSaved, TheScarsTheSoulEaterAndTheRevolvedFiendPlayOnAsSaved) {
    const std::vector<std::uint8_t> bytes = qvtest::SaveCardGame(a);
    CardGame b{1};
    ASSERT_TRUE(qvtest::LoadCardGame(b, bytes));
    const std::string before = Summary(a);
    EXPECT_EQ(Summary(b), before);
    EXPECT_NE(before.find("hand 805:"), std::string::npos);
    // The passed copies keep their requirement off; the eater its amount.
    EXPECT_NE(before.find("808[L1"), std::string::npos);
    {
        SGameSentry scope(b.context);
        EXPECT_EQ(b.At(4, 4)->GetGroup()->GetFirstCreature()->FindSpell(818)->GetName(),
                  "Spirit Bound");
        CSpell* waiting = b.At(6, 4)->GetGroup()->GetFirstCreature()->FindSpell(818);
        EXPECT_EQ(waiting->GetName(), "Spirit Binding");
        ASSERT_TRUE(b.kernel.GetWorld()->FindSpell(4296));
    }
    for (int turn = 1; turn <= 3; ++turn) {
        for (CardGame* g : {&a, &b}) {
            SGameSentry scope(g->context);
            g->RunTurn();
        }
        EXPECT_EQ(Summary(b), Summary(a)) << "turn " << turn;
        if (turn != 1) continue;
        // A summoning binds the waiting one in both games alike.
        for (CardGame* g : {&a, &b}) {
            SGameSentry scope(g->context);
            EXPECT_TRUE(g->CastOn(810, g->Blue(), g->At(5, 7)));
        }
        EXPECT_EQ(Summary(b), Summary(a)) << "bound after the load";
        SGameSentry scope(b.context);
        EXPECT_EQ(b.At(6, 4)->GetGroup()->GetFirstCreature()->FindSpell(818)->GetName(),
                  "Spirit Bound");
    }
}

} // namespace
