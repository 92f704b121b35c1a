// New boards from the seed: draws, structures, realms and the terrain roll.
#include "kernel/game/board_generation.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/randomizer.h"
#include "foundation/tests/test_log.h"
#include "model/board_shape.h"
#include "model/model_rules.h"
#include "model/random_terrain.h"
#include "model/realm_terrain.h"
#include "model/recruit_factory.h"
#include "model/square.h"
#include "model/square_array.h"
#include "model/town.h"
#include "testsupport/fake_board_game.h"

namespace {

using qvtest::FakeBoardGame;

int Draws() {
    return GetSharedRandomizer()->GetDrawCount();
}

// Each square's terrain kind and structure mark in board order.
std::vector<int> Layout(const CSquareArray& board) {
    // The kind is shifted clear of the two marks, so different squares cannot give the same value
    // by accident: kind 12 with a structure that is no Quorvel part gives 12 * 16 + 1 = 193.
    std::vector<int> out;
    for (CSquare* s : BoardSquares(&board))
        out.push_back(s->GetTerrainKind() * 16 + (s->HasStructure() ? 1 : 0) +
                      (s->IsQuorvelPart() ? 2 : 0));
    return out;
}

// Town positions as y * 12 + x.
std::set<int> Towns(const CSquareArray& board) {
    std::set<int> out;
    for (CSquare* s : BoardSquares(&board))
        if (s->HasStructure() && !s->IsQuorvelPart())
            out.insert(s->GetPosition().y * 12 + s->GetPosition().x);
    return out;
}
// Packs a point as Towns does. It can be undone while x stays below 12: (5, 6) gives 77, and 77 %
// 12 and 77 / 12 give back 5 and 6.
int Cell(CPoint p) {
    return p.y * 12 + p.x;
}

TEST(BoardGeneration, RealmAndTownCountDraws) {
    FakeBoardGame game;
    // Realms that fix their town count draw nothing.
    for (int realm : {0, 1, 4, -1}) {
        int before = Draws();
        EXPECT_EQ(TownCountForRealm(realm), 5) << realm;
        EXPECT_EQ(ResolveRandomRealm(realm), realm);
        EXPECT_EQ(Draws(), before) << realm;
    }
    // The others draw once each; the random realm is never 4.
    std::set<int> counts, realms;
    // Seeding restarts the draw count, so each pass must end at exactly 5: four town counts and
    // one realm. The sets below are compared for equality, so there must be enough seeds for every
    // possible value to turn up.
    for (std::uint32_t seed = 1; seed < 200; ++seed) {
        CreateTerrainRandomizer(seed);
        for (int realm : {2, 3, 5, 6}) counts.insert(TownCountForRealm(realm));
        realms.insert(ResolveRandomRealm(kRandomRealm));
        EXPECT_EQ(Draws(), 5);
    }
    EXPECT_EQ(counts, (std::set<int>{4, 5, 6}));
    EXPECT_EQ(realms, (std::set<int>{0, 1, 2, 3, 5}));
}

TEST(BoardGeneration, TownChoicesDropThePlusOfEachKeptTown) {
    FakeBoardGame game;
    // Four towns are asked for, but the pluses leave room for fewer. Keeping (5, 5) drops both (5,
    // 6) and (6, 5), leaving two towns with (9, 9). Keeping (5, 6) drops (5, 5) but not (6, 5),
    // which touches it only at a corner, leaving three.
    std::vector<CPoint> candidates = {{5, 5}, {5, 6}, {6, 5}, {9, 9}};
    std::vector<CPoint> chosen = ChooseTownSquares(candidates, 4);
    ASSERT_FALSE(chosen.empty());
    // Checking each town against the later ones is enough, because a plus works both ways: if one
    // point lies in another's plus, the reverse holds too.
    for (std::size_t i = 0; i < chosen.size(); ++i)
        for (std::size_t j = i + 1; j < chosen.size(); ++j)
            for (CPoint p : PlusAround(chosen[i])) EXPECT_NE(p, chosen[j]);
    // At most (9, 9) and one of the three neighbours of (5, 5)'s plus.
    EXPECT_LE(chosen.size(), 3u);
    // The plus includes its own centre and runs row by row from the top; the comparison depends on
    // that order.
    EXPECT_EQ(PlusAround({3, 3}), (std::vector<CPoint>{{3, 2}, {2, 3}, {3, 3}, {4, 3}, {3, 4}}));
}

TEST(BoardGeneration, RealmZeroMirroredBoard) {
    FakeBoardGame game;
    CreateTerrainRandomizer(777);
    EXPECT_EQ(CreateBoard(*game.board, true, 0, kBoardMirrored), 0);
    const CSquareArray& board = *game.board;
    std::set<int> towns = Towns(board);
    EXPECT_EQ(towns.size(), 5u);
    EXPECT_TRUE(towns.count(Cell({5, 6})));
    // The town at (5, 6) is exempt from pairing; each of the other four must find its mirror point
    // in the set.
    for (int t : towns) {
        CPoint p(t % 12, t / 12);
        if (p != CPoint(5, 6)) EXPECT_TRUE(towns.count(Cell(MirrorPoint(p)))) << t;
    }
    EXPECT_EQ(board.SquareAt({8, 9})->GetKeepPart(), 0);
    EXPECT_EQ(board.SquareAt({2, 3})->GetKeepPart(), 0);
    // Counts the compared squares, so that the mirror check cannot pass by comparing nothing.
    int left = 0;
    for (CSquare* s : BoardSquares(&board)) {
        CPoint p = s->GetPosition();
        if (s->HasStructure() || s->IsQuorvelPart()) EXPECT_EQ(s->GetTerrainKind(), 0);
        if (IsLeftSide(p.x, p.y)) {
            ++left;
            EXPECT_EQ(s->GetTerrainKind(), board.SquareAt(MirrorPoint(p))->GetTerrainKind())
                << p.x << "," << p.y;
        }
    }
    EXPECT_GT(left, 30);
    // Every square carries one terrain spell, each kept by the board.
    EXPECT_EQ(board.CountTerrainSpells(), 94u);
}

TEST(BoardGeneration, FixedKindOfBlockedSquaresAndPlainStructures) {
    struct Case {
        int realm, fixed;
    } cases[] = {{0, 0}, {1, 12}, {3, 12}};
    for (const Case& c : cases) {
        FakeBoardGame game;
        CreateTerrainRandomizer(4242);
        CreateBoard(*game.board, true, c.realm, 0);
        for (CSquare* s : BoardSquares(game.board.get())) {
            if (s->HasStructure() || s->IsQuorvelPart()) {
                EXPECT_EQ(s->GetTerrainKind(), 0) << c.realm;
                // A structure square is plain even beside a Quorvel, so it must not reach the
                // check for the fixed kind: in realm 1 that would demand 12 where 0 is right.
                continue;
            }
            // Next to a Quorvel: the realm's kind for blocked squares.
            bool nearQuorvel = false;
            // One Quorvel part among the orthogonal neighbours is enough; squares touching only at
            // a corner are not held to the fixed kind.
            for (CSquare* n : NeighbourSquares(s, SliceOrthogonal(), game.board.get()))
                nearQuorvel |= n->IsQuorvelPart();
            if (nearQuorvel) EXPECT_EQ(s->GetTerrainKind(), c.fixed) << c.realm;
        }
    }
}

TEST(BoardGeneration, BothSidesBuildTheSameBoardFromTheSeed) {
    for (int options : {0, kBoardMirrored})
        for (int realm : {0, 2, 3, 5, 6}) {
            std::vector<int> layouts[2];
            std::uint32_t states[2];
            int draws[2];
            for (int side = 0; side < 2; ++side) {
                FakeBoardGame game(side == 0);
                // The randomizer is shared, so each side seeds it again; otherwise the second
                // board would go on from where the first one stopped.
                CreateTerrainRandomizer(31337);
                CreateBoard(*game.board, side == 0, realm, options);
                layouts[side] = Layout(*game.board);
                // Equal boards alone are not enough: if the state or draw count differed, the two
                // sides would part at the next draw.
                states[side] = GetSharedRandomizer()->GetState();
                draws[side] = Draws();
            }
            EXPECT_EQ(layouts[0], layouts[1]) << realm << " " << options;
            EXPECT_EQ(states[0], states[1]);
            EXPECT_EQ(draws[0], draws[1]);
        }
}

TEST(BoardGeneration, BlockedSquaresNextToTownsAndQuorvels) {
    FakeBoardGame game;
    CSquareArray& board = *game.board;
    CSquare* town = board.SquareAt({5, 5});
    town->SetStructure(std::make_unique<CTown>(town, &game.neutral, 0, 0));
    CSquare* beside = board.SquareAt({5, 4});
    EXPECT_FALSE(IsSquareBlocked(beside));
    // This square touches the town at (5, 5) but meets (5, 4) only at a corner. Its terrain still
    // turns the answer for (5, 4) from free to blocked, so the answer depends on the town's other
    // neighbours too.
    ASSERT_TRUE(AddTerrainToSquare(board.SquareAt({6, 5}), 2, &game.neutral, false, false));
    qvtest::LogCapture log(6);
    EXPECT_TRUE(IsSquareBlocked(beside));
    EXPECT_TRUE(log.Has(": already blocked at "));
    // Forest around a town blocks nothing.
    EXPECT_FALSE(IsSquareBlocked(board.SquareAt({4, 4})));
    CSquare* keep = board.SquareAt({8, 8});
    keep->SetStructure(std::make_unique<CKeep>(keep, &game.red, 0, 0));
    // The marked parts reach beyond the keep's own square: (8, 6), two rows up, is blocked, while
    // (8, 5), three rows up, is free.
    keep->MarkKeepParts(&game.red);
    EXPECT_TRUE(IsSquareBlocked(board.SquareAt({8, 6})));
    EXPECT_FALSE(IsSquareBlocked(board.SquareAt({8, 5})));
    EXPECT_TRUE(IsSquareBlocked(nullptr));
}

TEST(BoardGeneration, TerrainRollsAndFailedCasts) {
    FakeBoardGame game;
    CSquare* square = game.board->SquareAt({5, 5});
    CRandomTerrain* choice = square->GetTerrainChoice();
    // No realm: Plains without a draw.
    int before = Draws();
    EXPECT_EQ(choice->RollTerrainKind(), 0);
    EXPECT_EQ(Draws(), before);
    // Realm 4's outer zones hold Plains only; the roll still draws once.
    choice->SetRealmAndZone(RealmTerrain(4), 3);
    EXPECT_EQ(choice->RollTerrainKind(), 0);
    EXPECT_EQ(Draws(), before + 1);
    choice->SetRealmAndZone(RealmTerrain(1), 0);
    // Takes the realm's kind for blocked squares instead of rolling: 12 for realm 1, as in the
    // table of cases above.
    choice->UseFixedKind();
    EXPECT_EQ(choice->GetChosenKind(), 12);
    // A kind without a terrain helper casts nothing, and the mirror is left alone.
    CSquare* mirror = game.board->SquareAt(MirrorPoint(CPoint(5, 5)));
    choice->SetChosenKind(8);
    EXPECT_FALSE(choice->CastTerrainOnSquare(square));
    EXPECT_EQ(game.board->CountTerrainSpells(), 0u);
    // The mirror starts with kind 1, so that a cast reaching it after the first square has failed
    // would show as a changed kind.
    ASSERT_TRUE(AddTerrainToSquare(mirror, 1, &game.neutral, false, false));
    CSquare* refusing = GetDeadSquare();
    EXPECT_FALSE(refusing->GetTerrainChoice()->ChooseAndCastMirrored(refusing, mirror));
    EXPECT_EQ(mirror->GetTerrainKind(), 1);
    // Without a realm the choice is Plains, so the mirror must change from 1 to 0, which shows
    // that the cast reached it.
    choice->SetRealmAndZone(nullptr, 0);
    EXPECT_TRUE(choice->ChooseAndCastMirrored(square, mirror));
    EXPECT_EQ(mirror->GetTerrainKind(), 0);
    // One spell for each of the two squares: the mirror's earlier one was replaced and does not
    // stay beside the new one.
    EXPECT_EQ(game.board->CountTerrainSpells(), 2u);
}

} // namespace
