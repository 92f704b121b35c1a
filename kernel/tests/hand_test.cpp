// The hand: drawing from the deck, refills, the discard of a turn and the
// bounds of its slots.
#include "kernel/game/hand.h"

#include <gtest/gtest.h>

#include <deque>

#include "foundation/tests/test_log.h"
#include "interfaces/hand_facets.h"
#include "kernel/tests/kernel_fixture.h"

namespace {

using namespace qvtest;

// A deck and a screen for the hand: cards come from a queue, draws and
// button returns are recorded.
struct Source : IHand {
    std::deque<SDeckEntry> deck;
    std::vector<std::pair<CSpell*, int>> drawn;
    std::vector<CSpell*> putBack;
    SDeckEntry NextCard() override {
        // With no cards left this gives a value-initialised entry, which the hand must take as no
        // card: FillHand stops there and leaves the slot empty.
        if (deck.empty()) return {};
        SDeckEntry e = deck.front();
        deck.pop_front();
        return e;
    }
    void CardDrawn(CSpell* spell, int slot) override { drawn.emplace_back(spell, slot); }
    void PutButtonBack(CSpell* spell) override { putBack.push_back(spell); }
};

struct HandTest : ::testing::Test {
    void SetUp() override { RegisterTestCards(); }
    Source source;
    CHand hand{&source};
};

TEST_F(HandTest, RefillTakesOnlyWhatTheDeckHas) {
    LogCapture log;
    for (int i = 0; i < 3; ++i) ASSERT_NE(hand.Draw(nullptr, kTestAlteration, 0), nullptr);
    source.deck = {{kTestPlainCard, 6}};
    // FillHand returns how many cards it drew: slots 0 to 2 are taken, the single deck entry goes
    // to slot 3 and slot 4 stays empty. The four recorded draws include the three cards given by
    // number.
    EXPECT_EQ(hand.FillHand(nullptr), 1);
    EXPECT_EQ(hand.Count(), 4);
    ASSERT_EQ(source.drawn.size(), 4u);
    EXPECT_EQ(source.drawn.back().second, 3);
    CSpell* drawn = hand.SpellAt(3);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->GetNumber(), kTestPlainCard);
    EXPECT_EQ(drawn->GetState(), CSpell::kInHand);
    EXPECT_EQ(drawn->GetOwnCost().GetHouse(), 6);
    // A card with a house is logged with a letter after its number, one with house 0 without:
    // 933:b@3 against 929@0, the slot after the @.
    EXPECT_TRUE(log.Has(":kernel HAND :933:b@3"));
    EXPECT_TRUE(log.Has(":kernel HAND :929@0"));
}

TEST_F(HandTest, FullHandEmptyDeckAndUnknownCardsDrawNothing) {
    EXPECT_EQ(hand.Draw(nullptr, 0, 0), nullptr);   // empty deck
    EXPECT_EQ(hand.Draw(nullptr, 777, 0), nullptr); // no such card
    EXPECT_TRUE(hand.IsEmpty());
    source.deck.assign(7, {kTestAlteration, 0});
    EXPECT_EQ(hand.FillHand(nullptr), 5);
    EXPECT_EQ(hand.Draw(nullptr, kTestWorld, 0), nullptr);
    EXPECT_EQ(source.deck.size(), 2u); // a full hand takes no card from the deck
}

TEST_F(HandTest, DisabledDrawingStopsRefillsButNotGivenCards) {
    source.deck = {{kTestAlteration, 0}};
    hand.SetDrawing(false);
    EXPECT_EQ(hand.FillHand(nullptr), 0);
    // A card named by its number does not come from the deck, so it still arrives and the one
    // entry stays queued.
    EXPECT_NE(hand.Draw(nullptr, kTestWorld, 0), nullptr);
    EXPECT_EQ(source.deck.size(), 1u);
}

TEST_F(HandTest, SlotsAreBoundsChecked) {
    CSpell* a = hand.Draw(nullptr, kTestAlteration, 0);
    for (int slot : {-1, 5, 99, -2147483647}) EXPECT_EQ(hand.SpellAt(slot), nullptr) << slot;
    EXPECT_EQ(hand.SpellAt(0), a);
    EXPECT_EQ(hand.SpellAt(1), nullptr);
    TestCard stranger(kTestAlteration, nullptr, CSpell::kAlteration, CSpell::kSquare);
    // IndexOf answers 5, the number of slots, for null and for a spell outside the hand, so check
    // its result before using it as a slot.
    EXPECT_EQ(hand.IndexOf(&stranger), 5);
    EXPECT_EQ(hand.IndexOf(nullptr), 5);
    EXPECT_FALSE(hand.Remove(&stranger));
    hand.SetPendingDiscard(&stranger); // not a hand spell: refused
    EXPECT_EQ(hand.GetPendingDiscard(), nullptr);
}

TEST_F(HandTest, DiscardOfATurn) {
    LogCapture log;
    hand.Draw(nullptr, kTestAlteration, 0);
    hand.Draw(nullptr, kTestAlteration, 0);
    CSpell* card = hand.Draw(nullptr, kTestPlainCard, 6);
    // Keeps the card alive once Discard has taken it from the hand, since the pointer is used
    // again below.
    SpellRef hold(card);

    // Chosen, then cancelled: nothing changes.
    hand.SetPendingDiscard(card);
    // Naming a spell other than the pending one leaves the mark alone, as the next call still
    // finds it.
    EXPECT_FALSE(hand.ClearPendingDiscard(hand.SpellAt(0)));
    EXPECT_TRUE(hand.ClearPendingDiscard(card));
    EXPECT_EQ(hand.GetPendingDiscard(), nullptr);

    hand.SetPendingDiscard(card);
    hand.Discard();
    EXPECT_EQ(hand.GetLastDiscard(), (SDeckEntry{kTestPlainCard, 6}));
    EXPECT_EQ(hand.IndexOf(card), 5);
    EXPECT_EQ(hand.Count(), 2);
    EXPECT_EQ(hand.GetPendingDiscard(), nullptr);
    EXPECT_TRUE(log.Has("WMSG: Discarding 933:b@2\n"));

    hand.Discard(); // a turn without a discard
    EXPECT_EQ(hand.GetLastDiscard(), SDeckEntry{});
}

TEST_F(HandTest, RemovingThePendingDiscardForgetsIt) {
    CSpell* card = hand.Draw(nullptr, kTestAlteration, 0);
    hand.SetPendingDiscard(card);
    // Emptying the hand must drop the pending mark too, or the next Discard would act on a spell
    // that has left its slot.
    EXPECT_EQ(hand.DiscardAll(), 1);
    EXPECT_EQ(hand.GetPendingDiscard(), nullptr);
    hand.Discard();
    EXPECT_EQ(hand.GetLastDiscard(), SDeckEntry{});
}

TEST_F(HandTest, PeekAndRefreshKinds) {
    hand.Draw(nullptr, kTestAlteration, 0);
    CSpell* revolver = hand.Draw(nullptr, kTestRevolver, 0);
    hand.Draw(nullptr, kTestWorld, 0);
    std::vector<int> cards{42};
    // The 3 limits the whole list, not the cards added: 42 already fills one place, so slots 0 and
    // 1 follow and the world card in slot 2 is left out.
    EXPECT_EQ(hand.Peek(cards, 3), 3);
    EXPECT_EQ(cards, (std::vector<int>{42, kTestAlteration, kTestRevolver}));

    EXPECT_EQ(hand.RefreshKind(-1), 3);
    source.putBack.clear();
    // The first card has the revolver's type and mask but answers false to Revolve(), so 32 cannot
    // be choosing by type or mask.
    EXPECT_EQ(hand.RefreshKind(32), 1);
    EXPECT_EQ(source.putBack, std::vector<CSpell*>{revolver});
    EXPECT_EQ(hand.RefreshKind(8), 0);
}

TEST_F(HandTest, RestoredCardsTakeTheirSlotWithoutADraw) {
    EXPECT_TRUE(hand.Restore(3, nullptr, kTestPlainCard, 6));
    EXPECT_FALSE(hand.Restore(3, nullptr, kTestAlteration, 0)); // taken
    // Slots run from 0 to 4, so 5 is one past the end.
    EXPECT_FALSE(hand.Restore(5, nullptr, kTestAlteration, 0));
    EXPECT_FALSE(hand.Restore(0, nullptr, 777, 0));
    EXPECT_TRUE(source.drawn.empty());
    ASSERT_NE(hand.SpellAt(3), nullptr);
    EXPECT_EQ(hand.SpellAt(3)->GetOwnCost().GetHouse(), 6);
    EXPECT_EQ(hand.SpellAt(3)->GetState(), CSpell::kInHand);
    EXPECT_NE(hand.Draw(nullptr, kTestAlteration, 0), nullptr);
    // Draw took the lowest free slot, 0, although 3 was filled first. Were slot 0 empty, SpellAt
    // would give null and IndexOf 5.
    EXPECT_EQ(hand.IndexOf(hand.SpellAt(0)), 0);
}

} // namespace
