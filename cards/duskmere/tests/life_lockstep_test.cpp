// Both clients of one game, each with its own kernel and view, play the same
// turns with a Golden Grove changing hands, a quest after the beast and
// Arboriads hopping on and off the board. After every step their summaries,
// shared draws and the cards' placings are equal; the grove's sphere is
// chosen on its holder's client only.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cards/duskmere/life.h"
#include "cards/duskmere/tests/relation_support.h"
#include "kernel/game_player.h"
#include "model/rules_terrain.h"
#include "testsupport/card_clients.h"

namespace {

using namespace duskmere;
using qvtest::CardGame;

constexpr int kPlains = 0, kForest = 1;

// The mana category of the summary: the players' mana, where the grove's
// grant lives on its holder's client only.
constexpr int kManaCategory = 7;

// Every summary category but the players' mana, and the shared draws.
std::string SharedSummary(CardGame& g) {
    SGameSentry scope(g.context);
    SGameSum_ sum(g.kernel.IsViewTurned());
    sum.Compute(g.kernel.GetBoard());
    sum.AddPlayers(g.kernel);
    std::string text;
    for (int category = 1; category < SGameSum_::kCategories; ++category)
        if (category != kManaCategory)
            text += "|" + std::to_string(sum.Value(category)) + " " + sum.DetailText(category);
    return text + "\ndraws " + std::to_string(g.context.SharedRandomizer()->GetDrawCount());
}

struct LifeLockstep : qvtest::CardClients {
    bool withMana = true;
    // The summary, the grove's stage, and where the quest and the trees are.
    std::string State(CardGame& g) override {
        std::ostringstream out;
        out << (withMana ? Summary(g) : SharedSummary(g));
        SGameSentry scope(g.context);
        if (CSquare* square = g.At(5, 5))
            for (int n : {4286, 4287, 4288})
                if (square->FindSpell(n)) out << "\nstage " << n;
        out << "\nterrain " << g.At(5, 5)->GetTerrainKind();
        for (int number : {4213, 4214, 4212})
            for (CGroup* group : GroupsWith(g, number)) {
                CPoint at = group->GetSquare()->GetPosition();
                out << "\n"
                    << number << " @" << at.x << "," << at.y << " x" << group->CountLiving()
                    << " bot " << group->IsBot();
                for (QVCreature* c : group->Walk()) out << " L" << c->GetLevel();
            }
        return out.str();
    }
    static int Mana(CardGame& g, CPlayer* player, int sphere) {
        return static_cast<CGamePlayer*>(player)->GetMana().GetCount(sphere);
    }
};

TEST_F(LifeLockstep, AGoldenGroveCapturedByEachPlayerInTurn) {
    // Each user would answer a different sphere; only the holder's is asked.
    red.ui.chosenSphere = 4;
    blue.ui.chosenSphere = 16;
    withMana = false;
    Both("setup", [](CardGame& g) {
        AddHelperToTarget(g.At(5, 5), kPlains, nullptr, true, true);
        ASSERT_TRUE(g.CastOn(546, g.Red(), g.At(5, 5)));
    });
    Turns(3);
    // Grown and red's: red's user chose, on red's client only.
    EXPECT_EQ(red.ui.Count("ChooseManaFor"), 1);
    EXPECT_EQ(blue.ui.Count("ChooseManaFor"), 0);
    In(red, [&](CardGame& g) {
        EXPECT_EQ(static_cast<CGamePlayer*>(g.Red())->ManaIncome(4),
                  static_cast<CGamePlayer*>(g.Red())->ManaIncome(8) + 1);
    });
    // Blue's group steps on it and captures it at the next commencement.
    Both("blue enters", [](CardGame& g) { g.Group(g.Blue(), 5, 5, 1); });
    Turns(1);
    EXPECT_EQ(red.ui.Count("ChooseManaFor"), 1);
    EXPECT_EQ(blue.ui.Count("ChooseManaFor"), 1);
    In(red, [&](CardGame& g) {
        EXPECT_EQ(static_cast<CGamePlayer*>(g.Red())->ManaIncome(4),
                  static_cast<CGamePlayer*>(g.Red())->ManaIncome(8));
    });
    In(blue, [&](CardGame& g) {
        EXPECT_EQ(static_cast<CGamePlayer*>(g.Blue())->ManaIncome(16),
                  static_cast<CGamePlayer*>(g.Blue())->ManaIncome(8) + 1);
    });
    // Blue leaves; red's group comes and takes it back.
    Both("blue leaves", [](CardGame& g) {
        for (QVCreature* c : g.At(5, 5)->GetGroup()->Walk()) c->Kick(nullptr, nullptr, 3);
    });
    Turns(1);
    EXPECT_EQ(blue.ui.Count("ChooseManaFor"), 1);
    Both("red enters", [](CardGame& g) { g.Group(g.Red(), 5, 5, 1); });
    Turns(2);
    EXPECT_EQ(red.ui.Count("ChooseManaFor"), 2);
    EXPECT_EQ(blue.ui.Count("ChooseManaFor"), 1);
}

TEST_F(LifeLockstep, TheQuestingBeastHuntedUntilItsBattle) {
    Both("setup", [](CardGame& g) {
        g.Group(g.Red(), 5, 5, 2);
        ASSERT_TRUE(g.CastOn(544, g.Red(), g.At(5, 5)->GetGroup()));
        ASSERT_EQ(GroupsWith(g, 4213).size(), 1u);
        EXPECT_TRUE(g.At(5, 5)->GetGroup()->IsBot());
    });
    // The questers walk up to the beast; they meet it in battle.
    for (int turn = 0; turn < 8; ++turn) {
        Turns(1);
        bool gone = false;
        In(red, [&](CardGame& g) { gone = GroupsWith(g, 4213).empty(); });
        if (gone) break;
    }
    Each([](CardGame& g) {
        EXPECT_TRUE(GroupsWith(g, 4213).empty());
        EXPECT_TRUE(GroupsWith(g, 4214).empty());
    });
}

TEST_F(LifeLockstep, ArboriadsHopOnAndOff) {
    Both("setup", [](CardGame& g) {
        AddHelperToTarget(g.At(6, 6), kForest, nullptr, true, true);
        g.Group(g.Blue(), 6, 7, 2);
        g.Group(g.Blue(), 2, 2, 1);
        ASSERT_TRUE(g.CastOn(543, g.Red(), static_cast<CSpellTarget*>(&g.world)));
    });
    Turns(2);
    // The hop itself, step by step: on before combat, off after it.
    Both("hop on", [](CardGame& g) {
        if (!g.At(6, 7)->GetGroup() && !g.At(6, 6)->GetGroup()) g.Group(g.Blue(), 6, 7, 1);
        CSpell* card = g.world.FindSpell(543);
        ASSERT_TRUE(card);
        card->OnPreCombatPhase();
        EXPECT_EQ(ArboriadsParkedGroup(card), nullptr);
        EXPECT_EQ(GroupsWith(g, 4212).size(), 1u);
    });
    Both("hop off", [](CardGame& g) {
        CSpell* card = g.world.FindSpell(543);
        card->OnAllCombatOver();
        EXPECT_TRUE(ArboriadsParkedGroup(card));
    });
    Turns(2);
}

} // namespace
