/*
 * Exercises the stores that put off board repaints and sprite draws, the sprites that feed them,
 * and the linked list of squares. The first tests drive one position store alone; the fixture
 * tests queue squares or groups inside a batch object and read what the fake screen recorded once
 * its block has closed. Sprite tests count draws through a host set in a global pointer, so each
 * one that sets it puts null back before its local host goes away.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gamescreen/board/board_stores.h"
#include "gamescreen/board/sprite.h"
#include "gamescreen/board/tests/board_fixture.h"
#include "foundation/tests/test_log.h"
#include "model/qv_node.h"

using namespace qvtest;

namespace {

// Keeps positions in the order of the visits. Nothing empties the list, so one visitor passed to
// several calls gathers the results of all of them.
struct SListVisitor : KZ::IVisitor {
    std::vector<CPoint> seen;
    void Visit(CPoint p) override { seen.push_back(p); }
};

}  // namespace

TEST(FastTotem, DrainsBackToFrontThenTheTail) {
    KUI::BoardTotem store;
    EXPECT_TRUE(store.InsertLast({0, 0}));
    // Inserted out of order on purpose: the coordinate sums are 6, 3, 3 and 5, and the drain gives
    // 3, 3, 5, 6. (0, 0) has the lowest sum yet comes last, because InsertLast keeps it out of the
    // ordering.
    for (CPoint p : {CPoint(3, 3), CPoint(1, 2), CPoint(2, 1), CPoint(0, 5)})
        EXPECT_TRUE(store.Insert(p));
    SListVisitor v;
    EXPECT_EQ(store.Drain(v), 5);
    std::vector<CPoint> want = {{1, 2}, {2, 1}, {0, 5}, {3, 3}, {0, 0}};
    EXPECT_EQ(v.seen, want);
    EXPECT_TRUE(store.IsEmpty());
    EXPECT_FALSE(store.Marked({3, 3}));
    EXPECT_EQ(store.Drain(v), 0);
}

TEST(FastTotem, RefusesDuplicatesAndOffBoardPositions) {
    KUI::BoardTotem store;
    EXPECT_TRUE(store.Insert({4, 4}));
    EXPECT_FALSE(store.Insert({4, 4}));
    // A position is held once across both parts of the store, so the tail refuses what the ordered
    // part already has.
    EXPECT_FALSE(store.InsertLast({4, 4}));
    EXPECT_FALSE(store.Insert({12, 0}));
    EXPECT_FALSE(store.Insert({-1, 3}));
    EXPECT_FALSE(store.InsertLast({0, 12}));
    // Both coordinates run from 0 to 11: 12 and -1 were refused above, and this is the far corner.
    EXPECT_TRUE(store.Insert({11, 11}));
    EXPECT_FALSE(store.Erase({5, 5}));
    EXPECT_TRUE(store.InsertLast({5, 5}));
    // Erase reaches the tail as well, which is why the snapshot below counts 2 and not 3.
    EXPECT_TRUE(store.Erase({5, 5}));
    SListVisitor v;
    EXPECT_EQ(store.VisitSnapshot(v), 2);
    EXPECT_EQ(v.seen, (std::vector<CPoint>{{4, 4}, {11, 11}}));
    // The snapshot emptied the store and cleared the marks.
    EXPECT_TRUE(store.IsEmpty());
    EXPECT_TRUE(store.Insert({4, 4}));
    // VisitAll disables the store for good.
    EXPECT_EQ(store.VisitAll(v), 1);
    EXPECT_FALSE(store.Insert({1, 1}));
    EXPECT_FALSE(store.Erase({4, 4}));
}

TEST(FastTotem, StampWrapResetsEveryMark) {
    KUI::BoardTotem store;
    // Two Clear calls short of the wrap: the first gives 0xFFFFFFFF, the second would give 0. Zero
    // is what reset cells hold, so the stamp goes on to 1 instead.
    store.SetStampForTest(0xFFFFFFFEu);
    EXPECT_TRUE(store.Insert({2, 3}));
    store.Clear();  // stamp -1
    EXPECT_FALSE(store.Marked({2, 3}));
    EXPECT_TRUE(store.Insert({7, 7}));
    store.Clear();  // wraps: stamp 1, every cell 0
    EXPECT_EQ(store.Stamp(), 1u);
    for (CPoint p : {CPoint(2, 3), CPoint(7, 7)}) {
        EXPECT_FALSE(store.Marked(p));
        EXPECT_TRUE(store.Insert(p));
    }
}

TEST_F(BoardTest, ANestedRepaintBatchRepaintsOnceAtTheOuterEnd) {
    {
        SpriteDrawBatch outer;
        EXPECT_FALSE(KUI::RepaintsAtOnce());
        EXPECT_FALSE(KUI::DrawsSpritesAtOnce());
        {
            SpriteDrawBatch inner;
            m.At(4, 4)->Redraw(0);
            m.At(3, 3)->Redraw(0);
        }
        // The end of the inner batch paints nothing while the outer one is still open.
        EXPECT_TRUE(screen.painted.empty());
        m.At(4, 4)->Redraw(0);  // already queued
    }
    EXPECT_EQ(state.displayFlags, 0x0F);
    ASSERT_EQ(screen.painted.size(), 2u);
    EXPECT_EQ(screen.painted[0].first, CPoint(3, 3));
    EXPECT_EQ(screen.painted[1].first, CPoint(4, 4));
}

TEST_F(BoardTest, RepaintMasksTellWhichFrontNeighboursWereQueuedAgain) {
    KUI::RepaintStore().Insert({5, 4});
    // Starting from 0x00F00000, a queued neighbour takes its bits away: (5, 4) removes 0x00200000,
    // leaving 0x00D00000. (4, 5) and (5, 5) together remove 0x00C00000 more, leaving 0x00100000.
    EXPECT_EQ(SRepaint_::FlagsFor({4, 4}), 0x00D00000);
    KUI::RepaintStore().Insert({4, 5});
    KUI::RepaintStore().Insert({5, 5});
    EXPECT_EQ(SRepaint_::FlagsFor({4, 4}), 0x00100000);
    // A rim square gets bit 1.
    EXPECT_EQ(SRepaint_::FlagsFor({2, 2}), 0x00F00001);
    // A sweep clears the marks first, so its own positions clear no mask.
    RepaintQueuedSquares(nullptr);
    ASSERT_EQ(screen.painted.size(), 3u);
    for (const auto& p : screen.painted)
        EXPECT_EQ(p.second & 0x00F00000, 0x00F00000);
}

TEST_F(BoardTest, QueuedSpritesDrawInDepthOrderAndOnTopLast) {
    CGroup* back = m.MakeGroup(m.red, m.At(4, 4), {QVCreature::kSwordsman});
    CGroup* top = m.MakeGroup(m.blue, m.At(5, 5), {QVCreature::kSwordsman});
    CGroup* front = m.MakeGroup(m.red, m.At(6, 6), {QVCreature::kSwordsman});
    {
        SSpriteDrawSentry batch;
        QueueSpritesOver({4, 4});
        // The later call for (5, 5) must neither move this group back into depth order nor draw it
        // twice.
        QueueSquareOnTop(m.At(5, 5));
        QueueSpritesOver({5, 5});
    }
    EXPECT_EQ(screen.sprites, (std::vector<CGroup*>{back, front, top}));
    // An overlapping group is drawn with the square it crosses.
    screen.sprites.clear();
    RegisterOverlap(m.At(4, 5), front);
    RegisterOverlap(m.At(4, 5), front);
    // Registered twice and removed once, the overlap still holds, so the group at (6, 6) is drawn
    // with (4, 5).
    UnregisterOverlap(m.At(4, 5), front);
    {
        SSpriteDrawSentry batch;
        KUI::SpriteStore().Insert({4, 5});
    }
    EXPECT_EQ(screen.sprites, (std::vector<CGroup*>{front}));
}

TEST_F(BoardTest, AFreeSpriteIsCentredAndKeepsItsOwnImage) {
    CountingHost host;
    KUI::SetSpriteHost(&host);
    CDIB image;
    image.Create({40, 50}, 16);
    CSprite sprite(&image, {100, 100}, nullptr);
    // Both axes move by 45, from 100 to 55, although half the image is 20 by 25: the offset does
    // not come from the image's own size.
    EXPECT_EQ(sprite.Position(), CPoint(55, 55));
    EXPECT_TRUE(sprite.IsShown());
    EXPECT_EQ(host.draws, 1);
    sprite.ChangeImage(&image, 0);
    EXPECT_EQ(host.draws, 1);
    CDIB other;
    other.Create({20, 20}, 16);
    sprite.ChangeImage(&other, 1);
    EXPECT_EQ(host.draws, 3);  // erase, then draw
    KUI::SetSpriteHost(nullptr);
}

TEST_F(BoardTest, AnOwnedSpriteRedrawsOnChangeAndItsSquareOnHide) {
    CountingHost host;
    KUI::SetSpriteHost(&host);
    CGroup* g = m.MakeGroup(m.red, m.At(5, 5), {QVCreature::kSwordsman});
    CDIB image;
    image.Create({40, 50}, 16);
    {
        CSprite sprite(&image, {200, 100}, g);
        EXPECT_EQ(sprite.Position(), CPoint(200, 100));
        EXPECT_EQ(sprite.OwnerSquare(), m.At(5, 5));
        // The same image with 1 still redraws, whereas with 0 it drew nothing in the test above.
        sprite.ChangeImage(&image, 1);
        EXPECT_EQ(host.draws, 3);
        // Hidden in mode 0: the square redraws with its neighbourhood.
        EXPECT_EQ(sprite.Hide(0), 2);
        EXPECT_FALSE(screen.painted.empty());
        EXPECT_EQ(sprite.Hide(0), 2);  // not shown
    }
    KUI::SetSpriteHost(nullptr);
}

TEST_F(BoardTest, ASpriteHiddenUnderTheBattlePaneQueuesItsSquare) {
    CountingHost host;
    KUI::SetSpriteHost(&host);
    CGroup* g = m.MakeGroup(m.red, m.At(6, 3), {QVCreature::kSwordsman});
    CDIB image;
    image.Create({40, 50}, 16);
    CSprite sprite(&image, {400, 100}, g);
    // Set only after construction, so the sprite counts as shown before the host reports it
    // covered.
    host.visibility = 0;
    int draws = host.draws;
    // Nothing is erased or painted now; the owner's square waits in the pending list instead.
    EXPECT_EQ(sprite.Hide(0), 0);
    EXPECT_EQ(host.draws, draws);
    EXPECT_TRUE(screen.painted.empty());
    EXPECT_EQ(state.Stores().pendingSquareRedraws, std::vector<CSquare*>{m.At(6, 3)});
    // The area given back: the square redraws.
    RedrawPendingSquares();
    EXPECT_TRUE(state.Stores().pendingSquareRedraws.empty());
    // With its neighbourhood, in one batch: each square once, back to front.
    std::vector<CPoint> painted;
    for (const auto& p : screen.painted)
        painted.push_back(p.first);
    EXPECT_NE(std::find(painted.begin(), painted.end(), CPoint(6, 3)), painted.end());
    EXPECT_TRUE(std::is_sorted(painted.begin(), painted.end(), KUI::ShIsoLess()));
    KUI::SetSpriteHost(nullptr);
}

TEST_F(BoardTest, WithoutAHostSpritesDrawNothing) {
    qvtest::LogCapture log(7);
    CDIB image;
    image.Create({40, 50}, 16);
    CSprite sprite(&image, {100, 100}, nullptr);
    EXPECT_TRUE(sprite.IsShown());
    // Hiding fails without a host and leaves the shown state as it was, so a caller cannot take
    // the sprite as hidden.
    EXPECT_EQ(sprite.Hide(1), 0);
    EXPECT_TRUE(sprite.IsShown());
    EXPECT_EQ(sprite.Erase_(), 0);
    CDIB other;
    // A different image is needed here, since the same one with 0 draws nothing even with a host.
    sprite.ChangeImage(&other, 0);
    EXPECT_TRUE(log.Has("  CSprite::Erase_(): skipping."));
    EXPECT_TRUE(log.Has("  CSprite::ChangeImage(): skipping."));
}

TEST(QVNodeList, AddAppendAndRemove) {
    CSquare a, b, c, missing;
    QVNode<CSquare>* list = nullptr;
    // Append takes the head by reference: the first call turns the null pointer into the list.
    QVNode<CSquare>::Append(list, &a);
    QVNode<CSquare>::Append(list, &b);
    QVNode<CSquare>::Append(list, &c);
    EXPECT_EQ(list->Values(), (std::vector<CSquare*>{&a, &b, &c}));
    QVNode<CSquare>* second = list->Next();
    // Removing the head answers the second node as the new head.
    QVNode<CSquare>* head = list->Remove(&a, list);
    EXPECT_EQ(head, second);
    EXPECT_EQ(head->Prev(), nullptr);
    // A value not in the list leaves the head.
    EXPECT_EQ(head->Remove(&missing, head), head);
    // A middle or last node: the head stays.
    EXPECT_EQ(head->Remove(&c, head), head);
    EXPECT_EQ(head->Values(), std::vector<CSquare*>{&b});
    // An empty node takes the next value itself.
    head->SetValue(nullptr);
    EXPECT_EQ(head->Add(&c), head);
    // Removing the only value answers null, so callers must store the result as their new head.
    EXPECT_EQ(head->Remove(&c, head), nullptr);
}
