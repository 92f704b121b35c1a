// A saved game with a half-grown Golden Grove, Adriel's Glamour in effect, a
// quest under way and Arboriads waiting off the board comes back as it was
// and plays on as the unsaved game: the grove grows on, the corner shows the
// glamour's picture again.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cards/ambervale_i/tests/saved_state.h"
#include "cards/duskmere/life.h"
#include "cards/duskmere/tests/relation_support.h"
#include "model/rules_terrain.h"

namespace {

using namespace duskmere;
using qvtest::CardGame;

constexpr int kPlains = 0, kForest = 1;

int StageAt(CardGame& g, int x, int y) {
    for (int n : {4286, 4287, 4288})
        if (g.At(x, y)->FindSpell(n)) return n;
    return 0;
}

// Each creature's life, level and the Life spells it carries with their
// partners; the grove's stage and its square's terrain. The draws are
// counted from the save.
std::string State(CardGame& g, int drawsAtSave) {
    std::string text =
        qvtest::SavedStateText(g, [](std::ostream& out, QVCreature* c, CGamePlayer*) {
            out << c->IsAlive() << " " << c->GetHitPoints() << " L" << c->GetLevel();
            for (int number : {4212, 4213, 4214, 4111}) {
                if (!c->FindSpell(number)) continue;
                out << " " << number;
                IPactRelation* r = FindPactRelation(c, number);
                CGroup* partner = r ? r->GetPartner() : nullptr;
                if (partner && partner->GetSquare()) {
                    CPoint at = partner->GetSquare()->GetPosition();
                    out << "->" << at.x << "," << at.y;
                }
            }
        });
    std::size_t at = text.rfind(" draws ");
    int draws = std::stoi(text.substr(at + 7));
    SGameSentry scope(g.context);
    return text.substr(0, at) + " draws " + std::to_string(draws - drawsAtSave) +
           " stage " + std::to_string(StageAt(g, 5, 5)) + " terrain " +
           std::to_string(g.At(5, 5)->GetTerrainKind());
}

int Draws(CardGame& g) {
    return static_cast<int>(g.context.SharedRandomizer()->GetDrawCount());
}

struct SavedLifeTest : ::testing::Test {
    SavedLifeTest() {
        a.ui.chosenSphere = 4;
        b.ui.chosenSphere = 4;
        SGameSentry scope(a.context);
        AddHelperToTarget(a.At(5, 5), kPlains, nullptr, true, true);
        EXPECT_TRUE(a.CastOn(546, a.Red(), a.At(5, 5)));
        a.Group(a.Red(), 3, 7, 2);
        EXPECT_TRUE(a.CastOn(544, a.Red(), a.At(3, 7)->GetGroup()));
        AddHelperToTarget(a.At(8, 3), kForest, nullptr, true, true);
        EXPECT_TRUE(a.CastOn(543, a.Red(), static_cast<CSpellTarget*>(&a.world)));
        EXPECT_TRUE(a.CastOn(548, a.Blue(), static_cast<CSpellTarget*>(&a.world)));
        a.RunTurn();
        a.RunTurn();
    }
    Headless headless;
    CardGame a{777};
    CardGame b{1};
};

TEST_F(SavedLifeTest, LoadsWithItsGroveGlamourQuestAndTreesAndPlaysOnAsTheSavedGame) {
    Step(a, [](CardGame& g) {
        ASSERT_EQ(StageAt(g, 5, 5), 4287);
        ASSERT_TRUE(g.world.FindSpell(548));
        ASSERT_EQ(GroupsWith(g, 4213).size(), 1u);
        ASSERT_TRUE(ArboriadsParkedGroup(g.world.FindSpell(543)));
    });
    const std::vector<std::uint8_t> saved = qvtest::SaveCardGame(a);
    ASSERT_TRUE(qvtest::LoadCardGame(b, saved));
    const int atSave = Draws(a);
    const std::string before = State(a, atSave);
    EXPECT_EQ(State(b, 0), before);
    EXPECT_NE(before.find("4214->"), std::string::npos) << before;

    Step(b, [](CardGame& g) {
        EXPECT_EQ(StageAt(g, 5, 5), 4287);
        CSpell* grove = g.At(5, 5)->FindSpell(546);
        ASSERT_TRUE(grove);
        std::string art;
        EXPECT_TRUE(grove->GetSquareArt(art));
        EXPECT_EQ(art, "squares\\golden grove\\gg1.bmp");
        // The corner shows the glamour again.
        EXPECT_EQ(g.ui.corners.Shown(2), "board_UR_void");
        CSpell* glamour = g.world.FindSpell(548);
        ASSERT_TRUE(glamour);
        EXPECT_EQ(glamour->GetRemainingTurns(), 3);
        // The quest binds both sides again, and the questers still hunt.
        std::vector<CGroup*> beasts = GroupsWith(g, 4213);
        std::vector<CGroup*> questers = GroupsWith(g, 4214);
        ASSERT_EQ(beasts.size(), 1u);
        ASSERT_EQ(questers.size(), 1u);
        for (IPactRelation* r : Relations(beasts[0], 4213)) EXPECT_EQ(r->GetPartner(), questers[0]);
        for (IPactRelation* r : Relations(questers[0], 4214)) EXPECT_EQ(r->GetPartner(), beasts[0]);
        EXPECT_TRUE(questers[0]->IsBot());
        // The trees wait off the board.
        CGroup* trees = ArboriadsParkedGroup(g.world.FindSpell(543));
        ASSERT_TRUE(trees);
        EXPECT_EQ(trees->CountLiving(), 2);
    });

    // Both play on: the grove grows and is captured, the glamour runs out.
    for (int turn = 0; turn < 4; ++turn) {
        Step(a, [](CardGame& g) { g.RunTurn(); });
        Step(b, [](CardGame& g) { g.RunTurn(); });
        EXPECT_EQ(State(b, 0), State(a, atSave)) << "turn " << turn;
    }
    Step(b, [](CardGame& g) {
        EXPECT_EQ(StageAt(g, 5, 5), 4288);
        EXPECT_EQ(g.At(5, 5)->GetTerrainKind(), kForest);
        EXPECT_EQ(g.world.FindSpell(548), nullptr);
        EXPECT_EQ(g.ui.corners.Shown(2), "");
    });
    EXPECT_EQ(a.ui.Count("ChooseManaFor"), b.ui.Count("ChooseManaFor"));
    EXPECT_EQ(b.ui.Count("ChooseManaFor"), 1);
}

} // namespace
