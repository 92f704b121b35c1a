// Board choices of the card library: the squares chosen around a target,
// and the two-stage selection.
#include "model/board_choice.h"

#include <gtest/gtest.h>

#include "foundation/randomizer.h"
#include "model/tests/model_fixture.h"

namespace {

using namespace qvtest;

struct BoardChoiceTest : ::testing::Test, ModelGame {
    void Terrain(CSquare* s, int number, int kind) {
        auto* t = new TestTerrain(number, kind);
        t->SetTarget(s);
        t->SetState(CSpell::kInEffect);
        s->AttachDirect(t);
    }
    std::vector<CSquare*> Squares(const SquareList& list) {
        return list ? list->Values() : std::vector<CSquare*>{};
    }
};

TEST_F(BoardChoiceTest, TwoStageSelectionFindsTheShoreOfTheWater) {
    // Water on (5, 5) and (5, 6): the squares beside it that are not water.
    Terrain(At(5, 5), 4100, 2);
    Terrain(At(5, 6), 4100, 2);
    int count = -1;
    SquareList shore = SelectTargetsTwoStage(1, 0x40040, 4, 0x4000E, At(6, 6), nullptr, &count);
    std::vector<CSquare*> got = Squares(shore);
    EXPECT_EQ(count, 6);
    ASSERT_EQ(got.size(), 6u);
    // Every square once, none of them water, each beside the water.
    for (CSquare* s : got) {
        EXPECT_NE(s->GetTerrainKind(), 2);
        EXPECT_EQ(std::count(got.begin(), got.end(), s), 1);
        const CPoint p = s->GetPosition();
        EXPECT_TRUE(p.x >= 4 && p.x <= 6 && p.y >= 4 && p.y <= 7);
    }
    // The order is the first stage's: the neighbours of (5, 5) before
    // those only (5, 6) has.
    SquareList aroundFirst = SelectTargets(4, At(5, 5), 0x4000E, nullptr, nullptr);
    std::vector<CSquare*> first = Squares(aroundFirst);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(std::vector<CSquare*>(got.begin(), got.begin() + 3), first);
}

TEST_F(BoardChoiceTest, TwoStageSelectionWithNothingInTheFirstStage) {
    int count = -1;
    EXPECT_EQ(SelectTargetsTwoStage(1, 0x40040, 4, 0x4000E, At(5, 5), nullptr, &count), nullptr);
    EXPECT_EQ(count, 0);
    // Water on the rim square (4, 0), whose neighbours on the board are
    // (5, 0) and (4, 1); squares with a structure leave the second stage.
    Terrain(At(4, 0), 4100, 2);
    At(5, 0)->SetStructure(std::make_unique<CRecruitFactory>(At(5, 0), CRecruitFactory::kTown));
    At(5, 0)->SetStructureKind(CSquare::kTown);
    EXPECT_EQ(Squares(SelectTargetsTwoStage(1, 0x40040, 4, 0x4000E, nullptr, nullptr, nullptr)),
              std::vector<CSquare*>{At(4, 1)});
}

TEST_F(BoardChoiceTest, SelectTargetsIntoStartsFromTheTargetsSquare) {
    CGroup* g = MakeGroup(red, At(6, 6), {1, 1});
    const std::vector<CSquare*> around = Squares(SelectTargets(4, At(6, 6), 0, nullptr, nullptr));
    ASSERT_EQ(around.size(), 4u);
    EXPECT_EQ(Squares(SelectTargetsInto(4, At(6, 6), 0, nullptr)), around);
    EXPECT_EQ(Squares(SelectTargetsInto(4, g, 0, nullptr)), around);
    EXPECT_EQ(Squares(SelectTargetsInto(4, g->CreatureAt(1), 0, nullptr)), around);
    EXPECT_EQ(SelectTargetsInto(4, nullptr, 0, nullptr), nullptr);
    // A group off the board has no square to start from.
    CGroup* off = MakeGroup(red, nullptr, {1});
    EXPECT_EQ(SelectTargetsInto(4, off, 0, nullptr), nullptr);
}

} // namespace
