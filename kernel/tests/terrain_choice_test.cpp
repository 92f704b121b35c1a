#include "kernel/game/terrain_choice.h"

#include "interfaces/player.h"
#include "model/square_array.h"
#include "model/target_selection.h"
#include "model/tests/log_capture.h"
#include "model/tests/model_fixture.h"

namespace qvtest {
namespace {

class TerrainChoiceTest : public ::testing::Test {
protected:
    ~TerrainChoiceTest() override {
        for (CSquare* s : BoardSquares(m.board.get())) s->RemoveStructure(true);
    }
    void Town(int x, int y) {
        m.At(x, y)->TakeStructure(
            std::make_unique<CRecruitFactory>(m.At(x, y), CRecruitFactory::kTown));
    }
    static void Lay(CSquare* square, int kind) {
        auto* terrain = new TestTerrain(4100 + kind, kind);
        terrain->SetTarget(square);
        terrain->SetState(CSpell::kInEffect);
        square->AttachDirect(terrain);
    }
    ModelGame m;
};

TEST_F(TerrainChoiceTest, PlainSites) {
    EXPECT_TRUE(IsPlainTerrainSite(nullptr));
    EXPECT_TRUE(IsPlainTerrainSite(m.board->SquareAt({0, 0}))); // off the board
    EXPECT_FALSE(IsPlainTerrainSite(m.At(5, 5)));
    Town(5, 5);
    EXPECT_TRUE(IsPlainTerrainSite(m.At(5, 5)));
    m.At(6, 6)->SetKeepPart(0);
    EXPECT_TRUE(IsPlainTerrainSite(m.At(6, 6)));
}

TEST_F(TerrainChoiceTest, BlockedSquares) {
    EXPECT_TRUE(IsTerrainBlocked(nullptr));
    // No town next to it: not blocked.
    EXPECT_FALSE(IsTerrainBlocked(m.At(5, 5)));
    // A Quorvel part next to it.
    m.At(5, 6)->SetKeepPart(1);
    EXPECT_TRUE(IsTerrainBlocked(m.At(5, 5)));
    m.At(5, 6)->SetKeepPart(-1);
    // A town next to it, with Forest beside the town: not blocked...
    Town(5, 4);
    Lay(m.At(5, 3), 1);
    EXPECT_FALSE(IsTerrainBlocked(m.At(5, 5)));
    // ...with Mountain beside the town: blocked, and logged.
    Lay(m.At(4, 4), 3);
    LogCapture log(6);
    EXPECT_TRUE(IsTerrainBlocked(m.At(5, 5)));
    EXPECT_NE(log.Text().find("Square <05, 05>: already blocked at Square <05, 04>"),
              std::string::npos);
}

TEST_F(TerrainChoiceTest, DeadSquare) {
    CDeadSquare* dead = CPlayer::GetDeadSquare();
    ASSERT_NE(dead, nullptr);
    EXPECT_EQ(dead, GetDeadSquare());
    EXPECT_FALSE(dead->IsPlaced());
    TestSquareSpell spell(1, CSpell::kSquare, CSpell::kAlteration);
    EXPECT_FALSE(dead->IsCastable(&spell, 7, nullptr));
    // A dead group stands on it, which no selection lists.
    CDeadGroup buried(&m.red, nullptr);
    EXPECT_EQ(buried.GetSquare(), dead);
    EXPECT_FALSE(SquareMatchesFilter(dead, 0, nullptr));
}

} // namespace
} // namespace qvtest
