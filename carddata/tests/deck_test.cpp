/*
 * Exercises a deck made of a top pile that is drawn first and a main pile under it: its text form,
 * draws and inserts, partition, random positions and shuffles, and the steps by which a player
 * gets a deck. The fixture replaces the default record writer, so the DECK lines written during a
 * test collect in records and show which assignments wrote one. The two random sources are kept
 * apart: positions come from the game's shared generator, shuffles from a local one seeded by the
 * tests.
 */
#include "carddata/deck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "carddata/card_collection.h"
#include "carddata/tests/collection_fixture.h"
#include "carddata/tests/fake_deck_dialogs.h"
#include "foundation/randomizer.h"
#include "interfaces/game_context.h"
#include "model/kernel_records.h"
#include "model/record_lines.h"
#include "platform/message_box.h"
#include "testsupport/fake_game.h"

namespace {

using namespace qvcarddatatest;

std::vector<int> Cards(const std::deque<SDeckEntry>& pile) {
    std::vector<int> out;
    for (const SDeckEntry& e : pile) out.push_back(e.card);
    return out;
}

class DeckTest : public CollectionTest {
protected:
    void SetUp() override {
        CollectionTest::SetUp();
        qvplatform::SetHeadlessMode(1);
        qvplatform::ClearScript();
        qvplatform::ClearShownBoxes();
        // The game record's DECK lines, as the kernel writes them.
        m_previous = SetDefaultDeckRecordWriter([this](const std::string& text) {
            std::ostringstream line;
            WriteRecordLine(line, SKioDeck(text, nullptr));
            records.push_back(line.str());
        });
    }
    void TearDown() override { SetDefaultDeckRecordWriter(std::move(m_previous)); }

    std::vector<std::string> records;

private:
    DeckRecordWriter m_previous;
};

TEST_F(DeckTest, TextFormReadsBackAndIsRecorded) {
    CDeck deck;
    // After the house name each pile is written as its card count and its cards, the top pile
    // first. Here the top pile is empty and the main pile has three cards.
    const std::string text = "CDeck {Body 0:{ } 3:{ 17 17 23 }}";
    ASSERT_TRUE(deck.AssignText(3, text, false));
    EXPECT_EQ(deck.House(), 6) << "the text's house wins";
    EXPECT_EQ(deck.Text(), text);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], ":kernel DECK :0 " + text);

    // Despite its name, PutOnTop() places a card behind those already in the top pile, so 40 comes
    // before 41. The mark :b shows the flag given with the second card.
    deck.PutOnTop(40, 0);
    deck.PutOnTop(41, CDeck::kDeckHouse);
    EXPECT_EQ(deck.Text(), "CDeck {Body 2:{ 40 41:b } 3:{ 17 17 23 }}");
    CDeck copy;
    ASSERT_TRUE(copy.AssignText(0, deck.Text(), false));
    EXPECT_EQ(copy.Text(), deck.Text());

    CDeck none;
    ASSERT_TRUE(none.AssignText(4, "CDeck { 0:{ } 1:{ 5 }}", false));
    // A text without a house name gives house 0, and the 4 passed to the call is not used in its
    // place.
    EXPECT_EQ(none.House(), 0);
    EXPECT_EQ(none.Text(), "CDeck { 0:{ } 1:{ 5 }}");

    // In order: an unknown house, an unknown card mark, a missing closing brace, a wrong first
    // word and an empty text. The deck must keep its old cards after each.
    for (const char* bad : {"CDeck {Foo 0:{ } 0:{ }}", "CDeck {Body 0:{ } 1:{ 5:z }}",
                            "CDeck {Body 0:{ } 1:{ 5 }", "Deck {Body 0:{ } 0:{ }}", ""}) {
        EXPECT_FALSE(deck.AssignText(1, bad, false)) << bad;
        EXPECT_EQ(deck.Text(), "CDeck {Body 2:{ 40 41:b } 3:{ 17 17 23 }}") << bad;
    }
    // The three records belong to the successful assignments to deck, copy and none. Putting cards
    // on a pile writes no record.
    EXPECT_EQ(records.size(), 3u) << "refused texts write no record";
}

TEST_F(DeckTest, DrawsAndPutsFollowThePiles) {
    CDeck deck;
    EXPECT_EQ(deck.Draw(), SDeckEntry{});
    EXPECT_EQ(deck.Count(), 0);
    deck.PutOnTop(5, 0);
    deck.PutOnTop(6, 0);
    deck.PutAtBottom(9, 0);
    EXPECT_EQ(deck.Draw().card, 5);
    EXPECT_EQ(deck.Draw().card, 6);
    EXPECT_EQ(deck.Draw().card, 9);

    ASSERT_TRUE(deck.AssignText(0, "CDeck {Life 3:{ 1 2 3 } 2:{ 11 12 }}", false));
    // Positions count from 0 through the top pile and on into the main pile. With three cards on
    // top, position 3 is the first main card and 5 is past the end, which gives an empty entry.
    EXPECT_EQ(deck.CardAt(3).card, 11);
    EXPECT_EQ(deck.CardAt(5), SDeckEntry{});
    // Position 3 is the border between the piles, and a card inserted there goes to the front of
    // the main pile and not to the end of the top one.
    deck.InsertAt(3, 77, 2);
    EXPECT_EQ(Cards(deck.MainPile()), (std::vector<int>{77, 11, 12}));
    deck.InsertAt(1, 78, 0);
    EXPECT_EQ(Cards(deck.TopPile()), (std::vector<int>{1, 78, 2, 3}));
    // A position beyond the end is not refused: the card goes to the bottom.
    deck.InsertAt(99, 79, 0);
    EXPECT_EQ(deck.MainPile().back().card, 79);
    std::vector<int> seen{100};
    // Peek() appends to the list and leaves the 100 in place. It returns how many cards it added,
    // which is the whole deck when more are asked for.
    EXPECT_EQ(deck.Peek(seen, 3), 3);
    EXPECT_EQ(seen, (std::vector<int>{100, 1, 78}));
    seen.clear();
    EXPECT_EQ(deck.Peek(seen, 50), deck.Count());

    // The cards go back one at a time from the front of the top pile, each onto the main pile, so
    // their order is reversed: 1, 78, 2, 3 becomes 3, 2, 78, 1.
    EXPECT_EQ(deck.ReturnTopPile(), 4);
    EXPECT_EQ(Cards(deck.MainPile()), (std::vector<int>{3, 2, 78, 1, 77, 11, 12, 79}));
    EXPECT_EQ(deck.ReturnTopPile(), 0);
}

TEST_F(DeckTest, PartitionIsStableAfterTheTopPileReturns) {
    struct Odd : IDeckTest {
        bool Test(int card, int) const override { return card % 2 == 1; }
    };
    struct Never : IDeckTest {
        bool Test(int, int) const override { return false; }
    };
    CDeck deck;
    ASSERT_TRUE(deck.AssignText(0, "CDeck { 2:{ 1 2 } 4:{ 4 5 6 7 }}", false));
    // No card passes this test, yet the call has an effect: the top pile 1, 2 is returned first
    // and lies as 2, 1 on the main pile.
    deck.Partition(Never());
    EXPECT_EQ(Cards(deck.MainPile()), (std::vector<int>{2, 1, 4, 5, 6, 7}));
    EXPECT_TRUE(deck.TopPile().empty());
    deck.Partition(Odd());
    // The cards that pass move to the front, and both groups keep their order: 2, 1, 4, 5, 6, 7
    // becomes 1, 5, 7 and then 2, 4, 6.
    EXPECT_EQ(Cards(deck.MainPile()), (std::vector<int>{1, 5, 7, 2, 4, 6}));
}

TEST_F(DeckTest, RandomPositionDrawsOnceWhateverTheDeck) {
    qvtest::SNoGameIsFailure strict;
    CGameContext a("red"), b("blue");
    a.CreateSharedRandomizer(1234);
    b.CreateSharedRandomizer(1234);
    CDeck empty, full;
    ASSERT_TRUE(full.AssignText(0, "CDeck { 0:{ } 5:{ 1 2 3 4 5 }}", false));
    for (int i = 0; i < 20; ++i) {
        {
            SGameSentry s(a);
            // There is only one position in an empty deck, but a number must be drawn all the
            // same. Skipping it would put the two players' shared generators out of step from here
            // on.
            EXPECT_EQ(empty.RandomPosition(), 0);
        }
        SGameSentry s(b);
        const int p = full.RandomPosition();
        EXPECT_GE(p, 0);
        // Five cards have six places to insert at, so 5, below the last card, is a valid result.
        EXPECT_LE(p, 5);
    }
    // Both players drew alike, though one deck was empty.
    EXPECT_EQ(a.SharedRandomizer()->GetDrawCount(), 20);
    EXPECT_EQ(a.SharedRandomizer()->GetState(), b.SharedRandomizer()->GetState());
}

TEST_F(DeckTest, ShuffleUsesTheLocalGeneratorOnTheMainPileOnly) {
    // The C run-time generator's sequence from seed 1.
    SeedDeckShuffle(1);
    EXPECT_EQ(DeckShuffleRand(), 41);
    EXPECT_EQ(DeckShuffleRand(), 18467);
    EXPECT_EQ(DeckShuffleRand(), 6334);

    CCardCollection c;
    for (int k = 0; k < 12; ++k) c.Add(CardOf(2, k), 1);
    c.SetHouse(2);
    CDeck one, two, plain;
    // The same seed is set again before the second shuffle, because the first one has moved the
    // generator on.
    SeedDeckShuffle(7);
    one.AssignCollection(c, true);
    SeedDeckShuffle(7);
    two.AssignCollection(c, true);
    plain.AssignCollection(c, false);
    EXPECT_EQ(one.Text(), two.Text());
    EXPECT_NE(one.Text(), plain.Text());
    std::vector<int> sorted = Cards(one.MainPile());
    std::sort(sorted.begin(), sorted.end());
    // The cards were added in rising order, so the unshuffled pile is already sorted. Equality
    // shows that a shuffle neither loses nor doubles a card.
    EXPECT_EQ(sorted, Cards(plain.MainPile()));
    EXPECT_EQ(one.House(), 2);
    EXPECT_EQ(records.size(), 3u) << "an unshuffled load writes its record too";
    EXPECT_EQ(records.back(), ":kernel DECK :0 " + plain.Text());

    CDeck withTop;
    // A shuffle is asked for here, but the main pile is empty and the top pile must keep its
    // order.
    ASSERT_TRUE(withTop.AssignText(0, "CDeck { 3:{ 1 2 3 } 0:{ }}", true));
    EXPECT_EQ(Cards(withTop.TopPile()), (std::vector<int>{1, 2, 3}));
}

class ChooseOrBuildDeckTest : public DeckTest {
protected:
    // Picks the boxes that ask for another try and keeps their text from the bracket on, so the
    // counters can be compared as one string and other boxes do not matter.
    static std::string Tries(const std::vector<qvplatform::ShownBox>& boxes) {
        std::string out;
        for (const auto& b : boxes)
            if (b.text.find("Try again!") != std::string::npos)
                out += b.text.substr(b.text.find('[')) + ";";
        return out;
    }
};

TEST_F(ChooseOrBuildDeckTest, ThreeClosedDialogsThenAnAutomaticBuild) {
    FakeDeckDialogs dialogs;
    CCardCollection collection;
    for (int k = 0; k < 10; ++k) collection.Add(CardOf(8, k), 4);
    CDeck deck;
    std::string text = "old";
    EXPECT_EQ(ChooseOrBuildDeck(nullptr, "alice", collection, deck, text, "Pick"), 9);
    // Three dialogs but only two boxes: after the third closed dialog the deck is built without
    // asking again.
    EXPECT_EQ(dialogs.fileDialogs, 3);
    EXPECT_EQ(Tries(qvplatform::ShownBoxes()), "[2 of 3];[3 of 3];");
    EXPECT_EQ(qvplatform::ShownBoxes()[0].text,
              "You must choose a deck, or click the\n\r \"Build Me a Deck\" button.  Try "
              "again!\n\r[2 of 3]");
    // The collection holds ten cards of house 8 with four copies each, and the built deck takes
    // all 40.
    EXPECT_EQ(deck.Count(), 40);
    EXPECT_EQ(deck.House(), 8);
    // A search backwards from position 0 can match only at the start, so this checks the beginning
    // of the text and leaves the card list open.
    EXPECT_EQ(text.rfind("CCC 8(Death) 40 {", 0), 0u) << text;
    ASSERT_EQ(records.size(), 1u);
}

TEST_F(ChooseOrBuildDeckTest, AChosenDeckOrNothing) {
    FakeDeckDialogs dialogs;
    CCardCollection collection;
    for (int k = 0; k < 10; ++k) collection.Add(CardOf(8, k), 4);
    CCardCollection chosen;
    chosen.SetActivity('O');
    chosen.SetHouse(8);
    // Three copies of each of the ten cards make 30, within the four of each that the collection
    // holds.
    for (int k = 0; k < 10; ++k) chosen.Add(CardOf(8, k), 3);
    const std::string path = (qvtest::FreshDir("decks") / "Death.dck").string();
    ASSERT_TRUE(StoreDeckFile(chosen, path, 30));
    dialogs.files = {{IDOK, path}};
    CDeck deck;
    std::string text;
    EXPECT_EQ(ChooseOrBuildDeck(nullptr, "alice", collection, deck, text, "Pick"), kCheckPlayable);
    EXPECT_EQ(deck.Count(), 30);
    EXPECT_TRUE(qvplatform::ShownBoxes().empty());

    // An empty collection gives the automatic build nothing to work with. The result is a cancel,
    // the deck stays empty and the last box says why.
    CCardCollection poor;
    CDeck none;
    EXPECT_EQ(ChooseOrBuildDeck(nullptr, "bob", poor, none, text, "Pick"), kCheckCancelled);
    EXPECT_EQ(none.Count(), 0);
    ASSERT_FALSE(qvplatform::ShownBoxes().empty());
    EXPECT_EQ(qvplatform::ShownBoxes().back().text,
              "Not enough cards in collection to build a playable deck!");
}

} // namespace
