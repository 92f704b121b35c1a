#include <gtest/gtest.h>

#include "foundation/archive.h"
#include "foundation/randomizer.h"
#include "model/board_shape.h"
#include "model/tests/model_fixture.h"

namespace {

using qvtest::ModelGame;

std::vector<CPoint> Positions(const QVNode<CSquare>* list, bool asIs) {
    std::vector<CPoint> out;
    for (CSquare* s : list->Values()) out.push_back(ViewPoint(s->GetPosition(), asIs));
    return out;
}

TEST(SquareArray, LookupsByPosition) {
    ModelGame g;
    CSquareArray& board = *g.board;
    EXPECT_EQ(board.SquareAt({-1, -1}), nullptr);
    EXPECT_EQ(board.SquareAt({12, 0}), nullptr);
    ASSERT_NE(board.SquareAt({0, 0}), nullptr);
    EXPECT_FALSE(board.SquareAt({0, 0})->IsPlaced());
    EXPECT_EQ(board.SquareAtIfOwned({0, 0}), nullptr);
    ASSERT_NE(board.SquareAtIfOwned({4, 0}), nullptr);
    EXPECT_EQ(board.SquareAtIfOwned({4, 0})->GetPosition(), CPoint(4, 0));
    // The view form turns the position for the other side.
    EXPECT_EQ(board.SquareAtView({8, 9}, false), board.SquareAt({3, 2}));
    EXPECT_EQ(board.SquareAtView({8, 9}, true), board.SquareAt({8, 9}));
    EXPECT_EQ(board.SquareAtView({-1, -1}, false), nullptr);
}

TEST(SquareArray, WalkVisitsTheOctagonTheSameWayOnBothClients) {
    for (bool red : {true, false}) {
        ModelGame g;
        g.game.kernel.view = red ? 0 : 1;
        std::vector<CSquare*> walk = BoardSquares();
        ASSERT_EQ(walk.size(), 94u);
        EXPECT_EQ(walk.front()->GetPosition(), CPoint(4, 0));
        EXPECT_EQ(walk.back()->GetPosition(), CPoint(7, 11));
        for (std::size_t i = 1; i < walk.size(); ++i) {
            CPoint a = walk[i - 1]->GetPosition(), b = walk[i]->GetPosition();
            EXPECT_TRUE(a.y < b.y || (a.y == b.y && a.x < b.x));
        }
        // The blue view sees the same squares turned half round.
        auto it = BoardSquareIterator::Begin();
        EXPECT_EQ(it.GetViewPosition(), red ? CPoint(4, 0) : CPoint(7, 11));
        EXPECT_EQ(walk.front()->GetViewPosition(), it.GetViewPosition());
    }
    // Backwards from past the end comes back to the last square.
    ModelGame g;
    auto it = BoardSquareIterator::Begin();
    while (it.IsValid()) it.Next();
    it.Prev();
    EXPECT_EQ(it.GetPosition(), CPoint(7, 11));
    EXPECT_FALSE(BoardSquareIterator::End().IsValid());
}

TEST(SquareArray, CollectorsInBothOrientations) {
    ModelGame g;
    // Red's view is the board itself.
    CSquare* centre = g.At(5, 5);
    auto list = std::make_unique<QVNode<CSquare>>();
    GetOrthogonalNeighbours(centre, list.get());
    EXPECT_EQ(Positions(list.get(), true), (std::vector<CPoint>{{5, 6}, {5, 4}, {4, 5}, {6, 5}}));

    // Blue sees (5, 5) where the board has (6, 6); its neighbours come in
    // the same board order, which in blue's view is (5,4) (5,6) (6,5) (4,5).
    g.game.kernel.view = 1;
    CSquare* blueCentre = g.board->SquareAtView({5, 5}, false);
    auto blue = std::make_unique<QVNode<CSquare>>();
    GetOrthogonalNeighbours(blueCentre, blue.get());
    EXPECT_EQ(Positions(blue.get(), false), (std::vector<CPoint>{{5, 4}, {5, 6}, {6, 5}, {4, 5}}));

    auto plus = std::make_unique<QVNode<CSquare>>();
    QVNode<CSquare>* self = GetPlusAround(centre, plus.get());
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->Value(), centre);
    EXPECT_EQ(Positions(plus.get(), true),
              (std::vector<CPoint>{{5, 6}, {5, 4}, {5, 5}, {4, 5}, {6, 5}}));

    auto block = std::make_unique<QVNode<CSquare>>();
    GetBlockAround(centre, block.get());
    EXPECT_EQ(Positions(block.get(), true),
              (std::vector<CPoint>{
                  {4, 4}, {4, 5}, {5, 4}, {4, 6}, {5, 5}, {6, 4}, {5, 6}, {6, 5}, {6, 6}}));

    // On the rim only the placed squares come; the node answered is the
    // last appended once n offsets were handled.
    CSquare* rim = g.At(4, 0);
    auto edge = std::make_unique<QVNode<CSquare>>(rim);
    QVNode<CSquare>* at = CollectNeighbours(rim, edge.get(), SliceOrthogonal(), 2);
    EXPECT_EQ(at->Value(), g.At(4, 1)); // (4, -1) is off the grid
    EXPECT_EQ(Positions(edge.get(), true), (std::vector<CPoint>{{4, 0}, {4, 1}, {5, 0}}));
    EXPECT_EQ(CollectNeighbours(rim, nullptr, SliceOrthogonal(), 0), nullptr);
    EXPECT_EQ(CollectNeighbours(rim, edge.get(), SliceOrthogonal(), 0), nullptr);
}

TEST(SquareArray, DirectionsAndPackedOffsets) {
    ModelGame g;
    CSquare* a = g.At(5, 5);
    EXPECT_EQ(NeighbourInDirection(a, 1), g.At(5, 4));
    EXPECT_EQ(NeighbourInDirection(a, 12), g.At(6, 6));
    EXPECT_EQ(NeighbourInDirection(g.At(4, 0), 1), nullptr);
    EXPECT_EQ(DirectionIndexBetween(a, g.At(7, 5)), 7);
    EXPECT_EQ(DirectionIndexBetween(a, g.At(8, 5)), 13);
    struct Case {
        CPoint to;
        int facing;
    } cases[] = {{{5, 4}, 0}, {{6, 5}, 1}, {{5, 6}, 2}, {{4, 5}, 3},  {{4, 4}, 0},
                 {{6, 4}, 1}, {{6, 6}, 2}, {{4, 6}, 3}, {{5, 5}, -1}, {{8, 8}, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(FacingBetween(a, g.board->SquareAt(c.to)), c.facing) << c.to.x << "," << c.to.y;

    // dx in the low half, dy in the high half, each signed; blue's offsets
    // point the other way on the board.
    int packed = (2 << 16) | (0xFFFF & -1); // (-1, 2)
    EXPECT_EQ(SquareAtPackedOffset(a, packed, &g.red), g.At(4, 7));
    EXPECT_EQ(SquareAtPackedOffset(a, packed, &g.blue), g.At(6, 3));
    // The same on the blue client: offsets follow the player, not the view.
    g.game.kernel.view = 1;
    EXPECT_EQ(SquareAtPackedOffset(a, packed, &g.red), g.At(4, 7));
}

TEST(SquareArray, RecordRoundTripAndRefusals) {
    std::vector<std::uint8_t> bytes;
    CPoint townAt{6, 5};
    {
        ModelGame g;
        g.red.house = 3;
        g.blue.house = 9;
        g.neutral.house = 9;
        g.board->SetScenarioNumber(4);
        g.game.context.SharedRandomizer()->Draw(99, "SRandom");
        g.MakeGroup(g.neutral, g.At(2, 2), {QVCreature::kMonster});
        g.MakeGroup(g.red, g.At(8, 9), {QVCreature::kSwordsman, QVCreature::kBoth});
        g.At(8, 9)->SetKeepPart(0);
        g.At(townAt.x, townAt.y)->SetStructure(std::make_unique<CRecruitFactory>(nullptr, 4));
        // A town's kind on a square without its structure object.
        g.At(3, 3)->SetStructureKind(4);
        XQ::CArchive ar;
        g.board->Serialize(ar);
        bytes = ar.Buffer();
        std::uint32_t state = g.game.context.SharedRandomizer()->GetState();
        ModelGame h;
        XQ::CArchive in(bytes);
        h.board->Serialize(in);
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(h.game.context.SharedRandomizer()->GetState(), state);
        EXPECT_EQ(h.red.house, 3);
        EXPECT_EQ(h.blue.house, 9);
        EXPECT_EQ(h.board->GetScenarioNumber(), 4);
        EXPECT_EQ(h.At(8, 9)->GetKeepPart(), 0);
        EXPECT_EQ(h.At(3, 3)->GetStructureKind(), 4);
        ASSERT_TRUE(h.At(townAt.x, townAt.y)->HasStructure());
        EXPECT_EQ(h.At(townAt.x, townAt.y)->GetFactory()->GetSquare(), h.At(townAt.x, townAt.y));
        // Each group is back on its square, filed with its player, and its
        // creatures point at it; the neutral monster stays neutral.
        CGroup* monsters = h.At(2, 2)->GetGroup();
        ASSERT_NE(monsters, nullptr);
        EXPECT_TRUE(h.neutral.OwnsGroup(monsters));
        EXPECT_EQ(monsters->GetFirstCreature()->GetGroup(), monsters);
        CGroup* reds = h.At(8, 9)->GetGroup();
        ASSERT_NE(reds, nullptr);
        EXPECT_TRUE(h.red.OwnsGroup(reds));
        EXPECT_EQ(reds->GetSquare(), h.At(8, 9));
        ASSERT_NE(reds->CreatureAt(1), nullptr);
        EXPECT_EQ(reds->CreatureAt(1)->GetKind(), QVCreature::kBoth);
        EXPECT_EQ(reds->CreatureAt(1)->GetPrevious(), reds->GetFirstCreature());
    }
    // A square record whose position is not its cell's, or a house index
    // beyond the houses, is refused.
    auto corrupt = [&](std::size_t offset, std::int32_t value) {
        std::vector<std::uint8_t> bad = bytes;
        for (int i = 0; i < 4; ++i) bad[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
        ModelGame h;
        XQ::CArchive in(bad);
        EXPECT_THROW(h.board->Serialize(in), XQ::CArchiveException) << offset;
    };
    corrupt(24, 5);        // the first square's x (its cell is (4, 0))
    corrupt(8, 13);        // the neutral player's house
    corrupt(0, 100000000); // a randomizer state no draw can reach
    ModelGame h;
    XQ::CArchive shorter(std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 3));
    EXPECT_THROW(h.board->Serialize(shorter), XQ::CArchiveException);
}

TEST(SquareArray, StructuresAreVisitedInBoardOrder) {
    ModelGame g;
    g.At(9, 5)->SetStructure(std::make_unique<CRecruitFactory>(nullptr, 4));
    g.At(4, 2)->SetStructure(std::make_unique<CRecruitFactory>(nullptr, 4));
    std::vector<CPoint> seen;
    int n = g.board->ForEachStructure([&](CRecruitFactory* f) {
        seen.push_back(f == g.At(4, 2)->GetFactory() ? CPoint(4, 2) : CPoint(9, 5));
        return f == g.At(9, 5)->GetFactory();
    });
    EXPECT_EQ(n, 1);
    EXPECT_EQ(seen, (std::vector<CPoint>{{4, 2}, {9, 5}}));
}

} // namespace
