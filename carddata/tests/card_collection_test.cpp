/*
 * Checks card collections and decks through their visible effects: counts, listing order, family
 * limits, allotted copies, houses, text forms and the cached collection on disk. Many tests build
 * a small collection and compare its order list as one string, so "17 17 17 23" means four
 * listings. Some cases rest on particular catalogue cards, such as a card with its revision or one
 * from a switched-off set. The last test scripts the answers to message boxes.
 */
#include "carddata/card_collection.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "carddata/card_mono_cost.h"
#include "carddata/card_request.h"
#include "carddata/deck.h"
#include "carddata/tests/collection_fixture.h"
#include "carddata/tests/request_fixture.h"
#include "platform/message_box.h"

namespace {

using namespace qvcarddatatest;

class CardCollectionTest : public CollectionTest {};

TEST_F(CardCollectionTest, AddingNothingMakesAnUnlistedEntry) {
    CCardCollection c;
    c.Add(17, 0);
    EXPECT_EQ(c.EntryCount(), 1);
    EXPECT_EQ(c.Total(), 0);
    EXPECT_TRUE(c.OrderList().empty());
    c.Add(17, 2);
    c.Add(17, 1);
    EXPECT_EQ(c.OrderList().size(), 1u);
    EXPECT_EQ(c.Total(), 3);
    c.Add(17, -4); // refused
    EXPECT_EQ(c.Total(), 3);
}

TEST_F(CardCollectionTest, VersionTenListsOncePerAddCall) {
    CCardCollection c;
    c.SetFormatVersion(10);
    for (int i = 0; i < 3; ++i) c.Add(17, 1);
    c.Add(23, 2);
    EXPECT_EQ(Listed(c), "17 17 17 23");
    // Asking for more than is held gives the number taken, 3, and the three listings of 17 go with
    // it.
    EXPECT_EQ(c.Remove(17, 5), 3);
    EXPECT_EQ(Listed(c), "23");
    // True reports a change of version. Going back to 10 rebuilds the list by copies, so 23, held
    // twice, now appears twice although one call added it.
    EXPECT_TRUE(c.SetFormatVersion(30));
    EXPECT_FALSE(c.SetFormatVersion(30));
    EXPECT_EQ(Listed(c), "23");
    EXPECT_TRUE(c.SetFormatVersion(10));
    EXPECT_EQ(Listed(c), "23 23");
}

TEST_F(CardCollectionTest, EmptiedEntriesLeaveTheList) {
    CCardCollection c;
    c.Add(17, 2);
    c.Add(23, 1);
    EXPECT_EQ(c.Remove(17, 1), 1);
    EXPECT_EQ(Listed(c), "17 23");
    // Emptying 17 gives up its place, so adding it again puts it behind 23, whose own Add did not
    // move it.
    c.SetCount(17, 0);
    c.Add(23, 1);
    c.Add(17, 1);
    EXPECT_EQ(Listed(c), "23 17");

    CCardCollection v10;
    v10.SetFormatVersion(10);
    v10.Add(17, 1);
    v10.Add(17, 1);
    v10.SetCount(17, 0);
    v10.Add(17, 1);
    EXPECT_EQ(Listed(v10), "17") << "no stale listings of the emptied entry";
}

TEST_F(CardCollectionTest, FamilyOfACardAndItsRevisionHoldsFour) {
    CCardCollection deck;
    // Card and revision share one limit of four: three copies of one leave room for one of the
    // other, so a request for two adds 1. Nine copies of a card outside the family stop at four,
    // making 8 in all.
    deck.Add(kBase, 3);
    EXPECT_EQ(deck.FamilyCount(kRevision), 3);
    EXPECT_EQ(deck.Allowance(kBase), 1);
    EXPECT_EQ(deck.AddUpTo(kRevision, 2, kBase), 1);
    EXPECT_EQ(deck.FamilyCount(kBase), 4);
    EXPECT_EQ(deck.AddUpTo(kRevision, 2, kBase), 0);
    EXPECT_EQ(deck.AddUpTo(CardOf(2, 0), 9, CardOf(2, 0)), 4);
    EXPECT_EQ(deck.Total(), 8);
}

TEST_F(CardCollectionTest, TakeFromAndGiveBackMoveAllottedCopies) {
    CCardCollection owned;
    owned.Add(17, 3);
    // The pair is the card and the number of copies that could not be moved. Of three owned, the
    // first call allots two and the second finds one left, so it is short by one; giving back four
    // returns three and leaves one over.
    EXPECT_EQ(owned.TakeFrom(17, 2), (std::pair<int, int>{17, 0}));
    EXPECT_EQ(owned.TakeFrom(17, 2), (std::pair<int, int>{17, 1}));
    EXPECT_EQ(owned.Entry(17).allotted, 3);
    EXPECT_EQ(owned.GiveBack(17, 4), (std::pair<int, int>{17, 1}));
    EXPECT_EQ(owned.Entry(17).allotted, 0);
    EXPECT_EQ(owned.TakeFrom(99, 1), (std::pair<int, int>{99, 1}));
    owned.TakeFrom(17, 1);
    owned.ResetAllotted();
    EXPECT_EQ(owned.Entry(17).allotted, 0);
}

TEST_F(CardCollectionTest, HouseCountsAndTheDominantHouse) {
    CCardCollection c;
    EXPECT_EQ(c.DominantHouse(), 1);
    c.Add(CardOf(6, 0), 2);
    c.Add(CardOf(3, 0), 1);
    c.Add(CardOf(3, 1), 1);
    // Copies are counted, not entries: one entry of two copies equals two single ones, 2 to 2. The
    // extra copy below tips it to 3 against 2.
    auto counts = c.CountHouses();
    EXPECT_EQ(counts[6], 2);
    EXPECT_EQ(counts[3], 2);
    EXPECT_EQ(c.DominantHouse(), 3) << "a tie goes to the lower index";
    c.Add(CardOf(6, 0), 1);
    EXPECT_EQ(c.DominantHouse(), 6);
}

TEST_F(CardCollectionTest, MonoCostPassesSingleSphereCardsWhateverTheirHouse) {
    const SCardMonoCost mono;
    EXPECT_TRUE(mono(CardOf(1, 0)));  // one sphere
    EXPECT_FALSE(mono(CardOf(1, 1))); // both spheres of its house
    EXPECT_FALSE(mono(9999));         // no catalogue cost at all
    EXPECT_TRUE(mono.Test(CardOf(4, 2), 9)) << "the deck card's own house is not looked at";

    CDeck deck;
    const std::string text = "CDeck { 0:{ } 4:{ " + std::to_string(CardOf(2, 1)) + " " +
                             std::to_string(CardOf(2, 0)) + " " + std::to_string(CardOf(3, 3)) +
                             " " + std::to_string(CardOf(3, 2)) + " }}";
    ASSERT_TRUE(deck.AssignText(0, text, false));
    // Cards that pass move to the front and both groups keep their order: the second and fourth
    // come first, then the first and third.
    deck.Partition(mono);
    std::vector<int> order;
    for (const SDeckEntry& e : deck.MainPile()) order.push_back(e.card);
    EXPECT_EQ(order, (std::vector<int>{CardOf(2, 0), CardOf(3, 2), CardOf(2, 1), CardOf(3, 3)}));
}

TEST_F(CardCollectionTest, GuessHouseFollowsTheMana) {
    // Cards 300.. with the costs each case needs.
    struct Card {
        int house, first, second, copies;
    };
    struct Case {
        const char* what;
        std::vector<Card> cards;
        int house;
    };
    // The two rows that open with the same pair differ by one costless card of house 1, which
    // makes it two copies to one and moves the answer from 7 to 1.
    const std::vector<Case> cases = {
        {"empty", {}, 0},
        {"one sphere: the house with more copies", {{6, 2, 0, 1}, {6, 0, 0, 1}}, 6},
        {"Strife 5 over Order 5: the first listed stays on a tie of copies",
         {{1, 5, 0, 1}, {7, 5, 0, 1}},
         7},
        {"Strife 5 and Order 5: Order's house wins with strictly more copies",
         {{1, 5, 0, 1}, {7, 5, 0, 1}, {1, 0, 0, 1}},
         1},
        {"Order 3 and Will 2", {{1, 3, 2, 1}}, 1},
        {"Will 3 and Order 2, either order", {{10, 3, 0, 1}, {1, 2, 0, 1}}, 1},
        {"three spheres, first two opposite", {{7, 5, 0, 1}, {1, 4, 0, 1}, {12, 1, 0, 1}}, 10},
        {"three spheres", {{1, 5, 4, 1}, {3, 1, 0, 1}}, 1},
    };
    // The number runs on through all cases, so no two share a catalogue card.
    int number = 300;
    for (const Case& c : cases) {
        CCardCollection deck;
        for (const Card& card : c.cards) {
            PutCard(number, card.house, card.first, card.second);
            deck.Add(number++, card.copies);
        }
        EXPECT_EQ(deck.GuessHouse(), c.house) << c.what;
    }
}

TEST_F(CardCollectionTest, CardListTextReadsAndWrites) {
    struct Case {
        const char* text;
        bool ok;
        int number, house;
    };
    for (const Case& c :
         {Case{"12:b", true, 12, 6}, Case{"12", true, 12, 0}, Case{"12: w", true, 12, 11},
          Case{"12:z", false, 0, 0}, Case{"12:-", false, 0, 0}, Case{"x", false, 0, 0}}) {
        std::istringstream in(c.text);
        // Starting the house at -1 shows that a missing letter really writes 0.
        int number = 0, house = -1;
        EXPECT_EQ(ReadCardIdWithHouse(in, number, house), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(number, c.number) << c.text;
            EXPECT_EQ(house, c.house) << c.text;
        }
    }
    std::vector<std::pair<int, int>> cards;
    // The leading count is not held against the cards: 7 is read with three cards, and writing
    // gives 3. Text after the closing brace does not fail the read.
    std::istringstream list("7:{ 17 12:b 23 } tail");
    ASSERT_TRUE(ReadCardList(list, cards));
    EXPECT_EQ(cards, (std::vector<std::pair<int, int>>{{17, 0}, {12, 6}, {23, 0}}));
    std::ostringstream out;
    WriteCardList(out, cards);
    EXPECT_EQ(out.str(), "3:{ 17 12:b 23 }");
    for (const char* bad : {"2:{ 17", "2 17 }", "1:{ 17:q }", ""}) {
        std::istringstream in(bad);
        EXPECT_FALSE(ReadCardList(in, cards)) << bad;
    }
}

TEST_F(CardCollectionTest, DumpAndCopy) {
    CCardCollection deck;
    deck.SetActivity('O');
    deck.SetHouse(6);
    deck.SetName("Mine");
    deck.Add(CardOf(6, 3), 2);
    deck.Add(CardOf(6, 1), 1);
    deck.Add(99, 0);
    deck.Piles().push_back(std::make_unique<CCardPile>());
    // Card 99 with no copies is left out, and the 3 counts copies, two plus one.
    EXPECT_EQ(deck.Text(), "CCC 6(Body) 3 { 113x2 111x1 }");

    CCardCollection copy(deck);
    EXPECT_EQ(copy.Name(), "");
    EXPECT_EQ(copy.Text(), deck.Text());
    EXPECT_EQ(copy.Activity().KindLetter(), 'O');
    EXPECT_EQ(copy.Piles().size(), 1u);
    copy.Add(CardOf(6, 1), 1);
    EXPECT_EQ(deck.Total(), 3) << "the copy has its own entries";
    EXPECT_EQ(copy.Total(), 4);
}

TEST_F(CardCollectionTest, RemoveAllSetOrderAndCatalogueCards) {
    CCardCollection deck, gone;
    deck.Add(17, 3);
    deck.Add(23, 1);
    deck.Add(31, 2);
    gone.Add(17, 1);
    gone.Add(23, 5);
    // Removal goes by copies: 17 drops from 3 to 2, and 23 goes entirely, as five are asked and
    // one is held. With two of 31, four remain.
    deck.RemoveAll(gone);
    EXPECT_EQ(Listed(deck), "17 31");
    EXPECT_EQ(deck.Total(), 4);
    std::vector<std::unique_ptr<CCardPile>> piles;
    piles.push_back(std::make_unique<CCardPile>());
    piles[0]->name = "Side";
    deck.SetOrder({31, 23, 17, 99}, piles);
    EXPECT_EQ(Listed(deck), "31 17");
    ASSERT_EQ(deck.Piles().size(), 1u);
    EXPECT_EQ(deck.Piles()[0]->name, "Side");

    CCardCollection all;
    all.Add(17, 1);
    const int made = all.AddCatalogueCards(true);
    EXPECT_GT(made, 12 * 20 - 2);
    EXPECT_EQ(all.FindEntry(kOffSet), nullptr) << "switched-off sets stay out";
    EXPECT_NE(all.FindEntry(kRevision), nullptr);
    // The second call takes the added entries out again; 17, which holds a copy, stays.
    EXPECT_EQ(all.AddCatalogueCards(false), made);
    EXPECT_EQ(all.EntryCount(), 1);
    EXPECT_EQ(Listed(all), "17");
}

TEST_F(CardCollectionTest, CollectionLinesAndTheCachedCollection) {
    TestHome();
    CCardCollection c;
    EXPECT_EQ(c.ApplyCollectionLine("17*3"), 1);
    EXPECT_EQ(c.ApplyCollectionLine(" 23 , 2"), 1);
    EXPECT_EQ(c.ApplyCollectionLine("1050*4"), 0) << "a switched-off set";
    for (const char* bad : {"abc", "17", "17*", "17*-2"}) EXPECT_EQ(c.ApplyCollectionLine(bad), 0);
    EXPECT_EQ(c.Total(), 5);

    {
        // The inner block closes the file, so its text is written out before the load reads it.
        std::ofstream file(KZ::CollectionCachePath("alice"), std::ios::binary);
        file << "**COLL alice\r\n17*2\r\n23*1\r\n1050*4\r\n**END\r\n";
    }
    EXPECT_TRUE(c.LoadFromServer("alice", "pw", "", 0));
    // The load replaces the earlier five copies; 2 + 1 remain because the line for 1050 is
    // skipped.
    EXPECT_EQ(c.Total(), 3);
    EXPECT_EQ(Listed(c), "17 23");
    EXPECT_TRUE(CCardCollection::LogDacl("alice", "pw", ""));
    EXPECT_FALSE(c.LoadFromServer("nobody", "pw", "", 0));
    EXPECT_EQ(c.Total(), 0);
    EXPECT_FALSE(CCardCollection::LogDacl("nobody", "pw", ""));
}

TEST_F(CardCollectionTest, SmallDecksArePlayableOnlyWhenAccepted) {
    qvplatform::SetHeadlessMode(1);
    qvplatform::ClearScript();
    qvplatform::ClearShownBoxes();
    CCardCollection deck;
    deck.Add(17, 5);
    // With five cards, argument 1 passes without a box, 3 refuses after one box, and 2 follows the
    // answer. The pushed IDYES serves one call, so the repeat fails; 5 + 25 then reaches the
    // minimum of 30.
    EXPECT_TRUE(deck.IsPlayable(1));
    EXPECT_TRUE(qvplatform::ShownBoxes().empty());
    EXPECT_FALSE(deck.IsPlayable(3));
    ASSERT_EQ(qvplatform::ShownBoxes().size(), 1u);
    EXPECT_EQ(qvplatform::ShownBoxes()[0].text,
              "Playing Quorvel requires a deck of at least 30 cards. This deck has only 5 cards.");
    qvplatform::PushBoxAnswer(IDYES);
    EXPECT_TRUE(deck.IsPlayable(2));
    EXPECT_FALSE(deck.IsPlayable(2));
    deck.Add(23, 25);
    EXPECT_TRUE(deck.IsPlayable(3));
}

} // namespace
