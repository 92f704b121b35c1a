#include <gtest/gtest.h>

#include <sstream>

#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/tests/model_fixture.h"

namespace {

using qvtest::ModelGame;
using qvtest::TestSquareSpell;
using qvtest::TestTerrain;

// Attaches a made spell through the square's own attach (the list holds it).
template <class T> T* AttachTo(CSquare* square, T* spell, int mode = 7) {
    SpellRef hold(spell);
    spell->SetTarget(square);
    EXPECT_TRUE(square->Attach(spell, mode));
    spell->SetState(CSpell::kInEffect);
    return spell;
}

TEST(Square, TerrainIsTheOneTerrainSpell) {
    ModelGame g;
    CSquare* s = g.At(5, 5);
    EXPECT_EQ(s->GetTerrainKind(), 0);
    TestTerrain* forest = AttachTo(s, new TestTerrain(4104, 1));
    EXPECT_EQ(s->GetTerrainKind(), 1);
    TestSquareSpell* mark = AttachTo(s, new TestSquareSpell(700, CSpell::kSquare, 3));
    TestTerrain* water = AttachTo(s, new TestTerrain(4100, 2));
    EXPECT_EQ(s->GetTerrainKind(), 2);
    EXPECT_FALSE(s->FindAttachedSpell(forest));
    EXPECT_TRUE(s->FindAttachedSpell(mark));
    EXPECT_TRUE(s->FindAttachedSpell(water));
}

// A square spell that stays while the square's terrain is one of two kinds.
class NeedsTerrain : public TestSquareSpell {
public:
    NeedsTerrain(int number, int first, int second)
        : TestSquareSpell(number, CSpell::kSquare, 3), first(first), second(second) {}
    int CheckRequirements() override {
        auto* square = dynamic_cast<CSquare*>(GetTarget());
        const int kind = square ? square->GetTerrainKind() : -1;
        return kind == first || kind == second ? 5 : 4;
    }
    int first, second;
};

TEST(Square, ANewTerrainJudgesTheSquaresSpellsOnItselfNotOnTheBareGround) {
    ModelGame g;
    CSquare* s = g.At(5, 5);
    AttachTo(s, new TestTerrain(4104, 1));
    SpellRef both(AttachTo(s, new NeedsTerrain(700, 1, 2)));
    SpellRef forestOnly(AttachTo(s, new NeedsTerrain(701, 1, 1)));
    AttachTo(s, new TestTerrain(4100, 2));
    EXPECT_EQ(s->GetTerrainKind(), 2);
    EXPECT_FALSE(both->HasEnded()) << "forest to water keeps a spell that takes either";
    EXPECT_TRUE(forestOnly->HasEnded());
}

TEST(Square, TargetableByKindStructureAndQuorvel) {
    ModelGame g;
    CSquare* s = g.At(5, 5);
    TestSquareSpell square(701, CSpell::kSquare, 3), terrain(702, CSpell::kTerrain, 3),
        structure(703, CSpell::kStructure, 3), minion(704, CSpell::kMinion, 3);
    EXPECT_TRUE(s->IsTargetable(&square, 0));
    EXPECT_TRUE(s->IsTargetable(&terrain, 0));
    EXPECT_FALSE(s->IsTargetable(&structure, 0)); // needs a structure
    EXPECT_FALSE(s->IsTargetable(&minion, 7));
    s->SetKeepPart(3);
    EXPECT_FALSE(s->IsTargetable(&square, 0));
    EXPECT_FALSE(s->IsTargetable(&terrain, 4));
    EXPECT_TRUE(s->IsTargetable(&terrain, 2));
    s->SetKeepPart(-1);
    g.MakeGroup(g.red, s, {QVCreature::kSwordsman});
    EXPECT_FALSE(s->IsTargetable(&square, 0));
    EXPECT_TRUE(s->IsTargetable(&square, 4));
    s->SetStructure(std::make_unique<CRecruitFactory>(nullptr, 4));
    EXPECT_TRUE(s->IsTargetable(&structure, 0));
    EXPECT_FALSE(s->IsTargetable(&square, 4));
    EXPECT_TRUE(s->IsTargetable(&square, 6));
    // An unplaced cell refuses everything; castability sets the target.
    CSquare* off = g.board->SquareAt({0, 0});
    EXPECT_FALSE(off->IsCastable(&square, 7, nullptr));
    EXPECT_TRUE(g.At(6, 6)->IsCastable(&square, 0, nullptr));
    EXPECT_EQ(square.GetTarget(), g.At(6, 6));
}

TEST(Square, PlacingAStructureEndsOnlyEnchantments) {
    ModelGame g;
    CSquare* s = g.At(4, 6);
    auto* enchantment = AttachTo(s, new TestSquareSpell(705, CSpell::kSquare, 3));
    auto* plain = AttachTo(s, new TestSquareSpell(706, CSpell::kSquare, 3));
    plain->SetEnchantFlag(false);
    auto* summoning = AttachTo(s, new TestSquareSpell(707, CSpell::kSquare, 1));
    s->TakeStructure(std::make_unique<CRecruitFactory>(nullptr, 4));
    EXPECT_FALSE(s->FindAttachedSpell(enchantment));
    EXPECT_TRUE(s->FindAttachedSpell(plain));
    EXPECT_TRUE(s->FindAttachedSpell(summoning));
    ASSERT_TRUE(s->HasStructure());
    EXPECT_EQ(s->GetStructureKind(), 4);
    EXPECT_EQ(s->GetFactory()->GetSquare(), s);
    // An ownerless structure goes to the neutral player, who lists the square once.
    EXPECT_EQ(s->GetFactory()->GetOwner(), &g.neutral);
    EXPECT_EQ(g.neutral.factorySquares, std::vector<CSquare*>{s});
    // Taken back without destroying: the caller gets it, the owner forgets the square.
    std::unique_ptr<CRecruitFactory> taken = s->RemoveStructure(false);
    ASSERT_NE(taken, nullptr);
    EXPECT_FALSE(s->HasStructure());
    EXPECT_TRUE(g.neutral.factorySquares.empty());
    // A Quorvel is never removed.
    s->SetStructure(std::move(taken));
    s->SetStructureKind(CSquare::kQuorvel);
    EXPECT_EQ(s->RemoveStructure(true), nullptr);
    EXPECT_TRUE(s->HasStructure());
}

TEST(Square, LiftedStructureKeepsItsOwnerAndSquareAndComesBack) {
    ModelGame g;
    CSquare* s = g.At(6, 4);
    s->TakeStructure(std::make_unique<CRecruitFactory>(nullptr, 4));
    CRecruitFactory* town = s->GetFactory();
    int delta = g.neutral.initiativeDelta;
    std::unique_ptr<CRecruitFactory> lifted = s->LiftStructure();
    ASSERT_EQ(lifted.get(), town);
    EXPECT_FALSE(s->HasStructure());
    EXPECT_EQ(s->GetStructureKind(), CSquare::kNoStructure);
    EXPECT_TRUE(g.neutral.factorySquares.empty());
    EXPECT_EQ(town->GetOwner(), &g.neutral);
    EXPECT_EQ(town->GetSquare(), s);
    // Not onto a square that holds another, nor off the board.
    CSquare* other = g.At(3, 3);
    other->TakeStructure(std::make_unique<CRecruitFactory>(nullptr, 4));
    EXPECT_FALSE(other->PutStructure(lifted));
    EXPECT_FALSE(g.board->SquareAt({0, 0})->PutStructure(lifted));
    ASSERT_EQ(lifted.get(), town);
    EXPECT_EQ(g.neutral.initiativeDelta - delta, 1) << "the other town only";
    delta = g.neutral.initiativeDelta;
    ASSERT_TRUE(s->PutStructure(lifted));
    EXPECT_EQ(lifted, nullptr);
    EXPECT_EQ(s->GetFactory(), town);
    EXPECT_EQ(s->GetStructureKind(), 4);
    EXPECT_EQ(g.neutral.factorySquares, (std::vector<CSquare*>{other, s}));
    // Away and back is no change of hands.
    EXPECT_EQ(g.neutral.initiativeDelta - delta, 0);
    // A Quorvel stays.
    s->SetStructureKind(CSquare::kQuorvel);
    EXPECT_EQ(s->LiftStructure(), nullptr);
    EXPECT_EQ(s->GetFactory(), town);
    EXPECT_EQ(g.At(7, 7)->LiftStructure(), nullptr);
}

TEST(Square, QuorvelPartsAndArrows) {
    ModelGame g;
    CSquare* centre = g.At(8, 9);
    centre->SetStructure(std::make_unique<CRecruitFactory>(nullptr, 4));
    centre->SetStructureKind(CSquare::kQuorvelPending);
    centre->MarkKeepParts(&g.red);
    EXPECT_EQ(centre->GetStructureKind(), CSquare::kQuorvel);
    EXPECT_EQ(centre->GetKeepPart(), 0);
    EXPECT_EQ(g.At(8, 8)->GetKeepPart(), 1);
    EXPECT_EQ(g.At(7, 9)->GetKeepPart(), 2);
    EXPECT_EQ(g.At(9, 9)->GetKeepPart(), 3);
    EXPECT_EQ(g.At(8, 10)->GetKeepPart(), 4);
    EXPECT_TRUE(centre->IsCluttered(false));

    // Every arrow lives on the square the move leaves, so setting another
    // or leaving the square clears it; arrows toward the front redraw the
    // neighbour they reach into.
    CSquare* s = g.At(5, 5);
    struct {
        CPoint to;
        int flag;
    } arrows[] = {{{5, 4}, 0x10},   {{4, 5}, 0x20},   {{6, 5}, 0x40},   {{5, 6}, 0x80},
                  {{5, 3}, 0x100},  {{3, 5}, 0x200},  {{7, 5}, 0x400},  {{5, 7}, 0x800},
                  {{4, 4}, 0x1000}, {{6, 4}, 0x2000}, {{4, 6}, 0x4000}, {{6, 6}, 0x8000}};
    for (const auto& a : arrows) {
        EXPECT_EQ(s->SetArrow(g.At(a.to.x, a.to.y)), s) << a.flag;
        EXPECT_EQ(s->GetArrowFlags(), a.flag); // the one before went first
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (dx || dy) EXPECT_EQ(g.At(5 + dx, 5 + dy)->GetArrowFlags(), 0) << a.flag;
    }
    int before = g.screen.redraws;
    EXPECT_EQ(s->SetArrow(g.At(6, 5)), s);
    EXPECT_EQ(g.screen.redraws - before, 3); // cleared here, then here and east
    EXPECT_EQ(s->ClearArrows(), g.At(6, 5));
    EXPECT_EQ(s->GetArrowFlags(), 0);
    EXPECT_EQ(s->SetArrow(g.At(9, 9)), nullptr);
    EXPECT_EQ(s->GetArrowFlags(), 0);
}

// The board counts the reach marks its squares show, and a change of a
// group square's marks clears those around it only while it shows any:
// the count must follow every way a mark comes and goes.
TEST(Square, ReachMarksAreClearedWhereverTheyCameFrom) {
    ModelGame g;
    CSquare* s = g.At(5, 5);
    g.MakeGroup(g.red, s, {QVCreature::kSwordsman});
    EXPECT_FALSE(g.board->HasReachMarks());
    s->ShowReach(true);
    ASSERT_TRUE(g.board->HasReachMarks());
    EXPECT_TRUE(g.At(5, 4)->GetReachMark());
    s->SetMarks(0);
    EXPECT_FALSE(g.board->HasReachMarks());
    for (CPoint p : {CPoint(5, 4), CPoint(4, 5), CPoint(6, 5), CPoint(5, 6)})
        EXPECT_FALSE(g.At(p.x, p.y)->GetReachMark());

    // Clearing a square twice, or one never marked, counts nothing off: a
    // mark set afterwards is still cleared.
    g.At(5, 4)->SetReachMark(false);
    g.At(4, 4)->SetReachMark(false);
    g.At(5, 3)->SetReachMark(true);
    g.At(5, 3)->SetReachMark(true);
    s->SetMarks(2);
    EXPECT_FALSE(g.At(5, 3)->GetReachMark());
    EXPECT_FALSE(g.board->HasReachMarks());

    // Out of the cleared neighbourhood a mark stays, and keeps the board counting.
    g.At(0, 5)->SetReachMark(true);
    g.At(5, 6)->SetReachMark(true);
    s->SetMarks(0);
    EXPECT_TRUE(g.At(0, 5)->GetReachMark());
    EXPECT_FALSE(g.At(5, 6)->GetReachMark());
    EXPECT_TRUE(g.board->HasReachMarks());
    g.At(0, 5)->SetReachMark(false);
    EXPECT_FALSE(g.board->HasReachMarks());
}

TEST(Square, TerrainPictureWithoutAnimationShowsItsLastFrame) {
    ModelGame g;
    CSquare* s = g.At(5, 5);
    g.screen.frames = 4;
    s->StartTerrainArt(3, 200, false, true, 0); // animations off
    EXPECT_EQ(s->GetArt().frame, 3);
    EXPECT_EQ(s->GetArtState(), CSquare::kArtStopped);
    g.screen.flags = IBoardScreen::kAnimations;
    CSquare* t = g.At(6, 5);
    t->StartTerrainArt(3, -1, false, true, 1); // no period
    EXPECT_EQ(t->GetArt().frame, 3);
    EXPECT_EQ(t->GetArtState(), CSquare::kArtFinished); // held on its last frame

    // With a timer the strip runs frame by frame and stops after the last.
    CSquare* u = g.At(7, 5);
    u->StartTerrainArt(3, 100, false, true, 0);
    int timer = u->GetArt().timerId;
    ASSERT_NE(timer, -1);
    for (int i = 0; i < 4; ++i) u->OnArtTimerTick(timer);
    EXPECT_EQ(u->GetArt().frame, 3);
    EXPECT_EQ(u->GetArtState(), CSquare::kArtRunning);
    u->OnArtTimerTick(timer);
    EXPECT_EQ(u->GetArtState(), CSquare::kArtStopped);
    EXPECT_EQ(g.screen.killed, std::vector<int>{timer});
    EXPECT_FALSE(u->OwnsArtTimer(timer));
    // A picture that is not there changes nothing.
    g.screen.frames = 0;
    CSquare* w = g.At(8, 5);
    w->StartTerrainArt(3, 100, true, true, 0);
    EXPECT_EQ(w->GetArtState(), CSquare::kArtStopped);
    EXPECT_FALSE(w->GetArtParameter());
}

TEST(Square, DeadSquareRefusesSpellsAndKeepsNoGroup) {
    ModelGame g;
    CDeadSquare* dead = GetDeadSquare();
    ASSERT_NE(dead, nullptr);
    EXPECT_EQ(dead, GetDeadSquare());
    TestSquareSpell square(708, CSpell::kSquare, 3);
    EXPECT_FALSE(dead->IsCastable(&square, 7, nullptr));
    EXPECT_EQ(dead->SendEvent(ON_POST_MOVE), 5);
    std::ostringstream out;
    dead->Describe(out);
    EXPECT_EQ(out.str(), "Square <-1, -1>");
}

TEST(Square, ExpireSpellsOnTargetWeights) {
    ModelGame g;
    CSquare* s = g.At(5, 5);
    AttachTo(s, new TestSquareSpell(709, CSpell::kSquare, 3));
    auto* spared = AttachTo(s, new TestSquareSpell(710, CSpell::kSquare, 4));
    AttachTo(s, new TestSquareSpell(711, CSpell::kSquare, 4));
    // A negative weight stops at the first and answers sum - weight.
    EXPECT_EQ(ExpireSpellsOnTarget(s, spared, -3), 3);
    EXPECT_EQ(ExpireSpellsOnTarget(s, spared, 1), 2);
    EXPECT_TRUE(s->FindAttachedSpell(spared));
    EXPECT_EQ(ExpireSpellsOnTarget(nullptr, nullptr, 1), 0);
}

} // namespace
