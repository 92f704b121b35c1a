/*
 * Checks decks against the cards a player owns and builds new decks from a collection, with small
 * collections made by hand for each case. A check reserves copies by raising the allotted counts
 * in the owned collection, so those counts carry over to the next call and several tests reset
 * them between decks. Dialog answers come from the script in FakeDeckDialogs, and message boxes
 * are recorded for the test to read. The returned flags tell how a check ended, and the deck's
 * total shows whether cards were kept, taken out or cleared.
 */
#include "carddata/deck_tools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "carddata/card_collection.h"
#include "carddata/tests/collection_fixture.h"
#include "carddata/tests/fake_deck_dialogs.h"
#include "foundation/folders.h"
#include "platform/message_box.h"

namespace {

using namespace qvcarddatatest;

class DeckToolsTest : public CollectionTest {
protected:
    // Boxes left from an earlier test would shift the indexes and the count that the CheckOutFile
    // test reads from ShownBoxes, so the record starts empty.
    void SetUp() override {
        CollectionTest::SetUp();
        qvplatform::SetHeadlessMode(1);
        qvplatform::ClearScript();
        qvplatform::ClearShownBoxes();
    }
    // `copies` of the first `cards` cards of a house.
    static void AddHouseCards(CCardCollection& c, int house, int cards, int copies) {
        for (int k = 0; k < cards; ++k) c.Add(CardOf(house, k), copies);
    }
    // A failed store is reported but does not stop the test, and the path is returned all the
    // same.
    static std::string DeckFile(const std::string& name, CCardCollection& deck) {
        const std::string path = (qvtest::FreshDir("decks") / name).string();
        EXPECT_TRUE(StoreDeckFile(deck, path, 30));
        return path;
    }
};

TEST_F(DeckToolsTest, BuildMissingFindsWhatCannotBePlayed) {
    CCardCollection owned, deck, missing;
    owned.Add(kBase, 3);
    owned.Add(kRevision, 2);
    owned.Add(CardOf(2, 0), 2);
    owned.Add(kOffSet, 4);
    deck.Add(kBase, 3);
    deck.Add(kRevision, 2);
    deck.Add(CardOf(2, 0), 4);
    deck.Add(kOffSet, 2);
    BuildMissing(owned, deck, missing);
    EXPECT_EQ(missing.Activity().KindLetter(), 'O');
    // The deck asks for 3 of kBase and 2 of kRevision, 5 cards of a family that may hold 4. kBase
    // takes three places, so one kRevision fits and the other is missing although two are owned.
    EXPECT_EQ(missing.Entry(kRevision).copies, 1) << "the family holds four";
    EXPECT_EQ(missing.Entry(kBase).copies, 0);
    EXPECT_EQ(missing.Entry(CardOf(2, 0)).copies, 2) << "not owned";
    EXPECT_EQ(missing.Entry(kOffSet).copies, 2) << "a switched-off set";
    // 1 revision + 2 of house 2 + 2 of the switched-off set, which count as missing although four
    // are owned.
    EXPECT_EQ(missing.Total(), 5);
    EXPECT_EQ(owned.Entry(kBase).allotted, 3);
    EXPECT_EQ(owned.Entry(kRevision).allotted, 1);
    EXPECT_EQ(owned.Entry(CardOf(2, 0)).allotted, 2);

    CCardCollection given;
    // Undoes the allotment made by BuildMissing. What ends up in given matches missing: for the
    // revision, 2 in the deck less 1 allotted leaves 1; for house 2, 4 less 2 leaves 2.
    ReturnCopies(owned, deck, given);
    EXPECT_EQ(owned.Entry(kBase).allotted, 0);
    EXPECT_EQ(given.Entry(kRevision).copies, 1);
    EXPECT_EQ(given.Entry(CardOf(2, 0)).copies, 2);
    EXPECT_EQ(given.Entry(kOffSet).copies, 2);
}

TEST_F(DeckToolsTest, RemoveUnownedAsksAndObeys) {
    FakeDeckDialogs dialogs;
    CCardCollection owned;
    AddHouseCards(owned, 3, 10, 3);

    CCardCollection complete;
    AddHouseCards(complete, 3, 10, 3);
    EXPECT_EQ(RemoveUnowned(nullptr, owned, complete, kCheckPlay), 0);
    EXPECT_TRUE(dialogs.removeLists.empty()) << "nothing missing, nothing asked";

    // Builds a new deck for each answer, because the answer changes the deck. It holds 2 x 2 owned
    // cards and 2 copies of a house 4 card that is not owned, 6 in all.
    auto lacking = [&] {
        CCardCollection d;
        d.SetName("Lacking");
        AddHouseCards(d, 3, 2, 2);
        d.Add(CardOf(4, 0), 2);
        return d;
    };
    CCardCollection d1 = lacking();
    // The complete deck asked for all three copies of each card; if they stayed allotted, none
    // would be left for this deck.
    owned.ResetAllotted();
    dialogs.removeAnswers = {IDOK};
    EXPECT_EQ(RemoveUnowned(nullptr, owned, d1, kCheckEdit), kCheckRemoved);
    ASSERT_EQ(dialogs.removeLists.size(), 1u);
    EXPECT_EQ(dialogs.removeLists[0], (std::vector<std::pair<std::string, int>>{
                                          {"Card " + std::to_string(CardOf(4, 0)), 2}}));
    EXPECT_EQ(dialogs.removeModes[0], kCheckEdit);
    // OK takes out the two missing copies, 6 - 2 = 4. The card's entry stays in the deck with zero
    // copies, which is why FindEntry can be dereferenced below.
    EXPECT_EQ(d1.Total(), 4);
    EXPECT_EQ(d1.FindEntry(CardOf(4, 0))->copies, 0);

    CCardCollection d2 = lacking();
    owned.ResetAllotted();
    // Cancel empties the whole deck, owned cards included.
    dialogs.removeAnswers = {IDCANCEL};
    EXPECT_EQ(RemoveUnowned(nullptr, owned, d2, kCheckPlay), kCheckCancelled);
    EXPECT_EQ(d2.Total(), 0);

    CCardCollection d3 = lacking();
    owned.ResetAllotted();
    // Retry leaves the deck as it was, with the missing cards still in it, and sets no flag.
    dialogs.removeAnswers = {IDRETRY};
    EXPECT_EQ(RemoveUnowned(nullptr, owned, d3, kCheckPlay), 0);
    EXPECT_EQ(d3.Total(), 6);

    CCardCollection off;
    off.Add(kOffSet, 3);
    dialogs.removeAnswers = {IDOK};
    // Removal may leave nothing at all; the result is still kCheckRemoved, which keeps it apart
    // from a cancelled check.
    EXPECT_EQ(RemoveUnowned(nullptr, owned, off, kCheckPlay), kCheckRemoved);
    EXPECT_EQ(off.Total(), 0);
}

TEST_F(DeckToolsTest, CheckOutWantsAPlayableDeck) {
    FakeDeckDialogs dialogs;
    CCardCollection owned;
    AddHouseCards(owned, 5, 10, 4);

    CCardCollection big;
    AddHouseCards(big, 5, 10, 3);
    EXPECT_EQ(CheckOut(nullptr, owned, big, kCheckPlay), kCheckPlayable);

    owned.ResetAllotted();
    CCardCollection small;
    AddHouseCards(small, 5, 3, 2);
    EXPECT_EQ(CheckOut(nullptr, owned, small, kCheckPlay), 0);
    EXPECT_EQ(small.Total(), 0) << "too small and not accepted: cleared";

    owned.ResetAllotted();
    CCardCollection trimmed;
    AddHouseCards(trimmed, 5, 10, 3);
    trimmed.Add(CardOf(6, 0), 1);
    dialogs.removeAnswers = {IDOK};
    // 31 cards go in, the one from house 6 is not owned and is taken out, and the 30 left still
    // pass. Both facts come back as flags in one value.
    EXPECT_EQ(CheckOut(nullptr, owned, trimmed, kCheckPlay), kCheckRemoved | kCheckPlayable);
    EXPECT_EQ(trimmed.Total(), 30);
}

TEST_F(DeckToolsTest, CheckOutFileAsksUntilADeckPasses) {
    FakeDeckDialogs dialogs;
    CCardCollection owned;
    AddHouseCards(owned, 5, 10, 4);
    CCardCollection good, small;
    good.SetActivity('O');
    AddHouseCards(good, 5, 10, 3);
    small.SetActivity('O');
    AddHouseCards(small, 5, 2, 1);
    const std::string goodPath = DeckFile("Good.dck", good);
    const std::string smallPath = DeckFile("Small.dck", small);
    const std::string damaged = (qvtest::FreshDir("decks") / "Bad.dck").string();
    std::ofstream(damaged, std::ios::binary) << "\x0a\x00";

    // One answer for each round: an unreadable file, a deck of 2 cards, then a deck of 30 that
    // ends the loop.
    dialogs.files = {{IDOK, damaged}, {IDOK, smallPath}, {IDOK, goodPath}};
    CCardCollection deck;
    EXPECT_EQ(CheckOutFile(nullptr, "alice", owned, deck, kCheckPlay, "Choose"), kCheckPlayable);
    EXPECT_EQ(dialogs.fileDialogs, 3);
    EXPECT_EQ(deck.Total(), 30);
    EXPECT_EQ(deck.Activity().KindLetter(), 'O');
    // The small deck also held one copy of this card. Had its allotment not been given back before
    // the next round, the count would be 1 + 3 = 4.
    EXPECT_EQ(owned.Entry(CardOf(5, 0)).allotted, 3) << "only the last checkout's copies";
    ASSERT_FALSE(dialogs.owners.empty());
    EXPECT_EQ(dialogs.owners[0], &owned);
    EXPECT_EQ(dialogs.folders[0], PlayerDeckFolder("alice")) << "the player's own folder";
    // The damaged file and the small deck each gave one box.
    ASSERT_EQ(qvplatform::ShownBoxes().size(), 2u);
    EXPECT_NE(qvplatform::ShownBoxes()[0].text.find("damaged"), std::string::npos);
    EXPECT_NE(qvplatform::ShownBoxes()[1].text.find("only 2 cards"), std::string::npos);

    // The script is used up, so the dialog cancels, and that ends the asking.
    EXPECT_EQ(CheckOutFile(nullptr, "alice", owned, deck, kCheckPlay, "Choose"), kCheckCancelled);
}

TEST_F(DeckToolsTest, AutoBuildTakesWholeHousesInAffinityOrder) {
    CCardCollection source, deck;
    AddHouseCards(source, 1, 10, 2); // Making: 20
    AddHouseCards(source, 2, 10, 4); // Life comes after Justice, Abomination, Mind
    AddHouseCards(source, 5, 6, 3);  // Justice, Making's sister: 18
    source.Add(CardOf(1, 15), 6);    // six copies, four go in
    ASSERT_TRUE(AutoBuild(source, deck, 1));
    EXPECT_EQ(deck.House(), 1);
    EXPECT_EQ(deck.Activity().KindLetter(), 'O');
    // House 2 has the most cards, 40, yet stays out because houses 1 and 5 come first in the order
    // and already fill the deck.
    EXPECT_EQ(deck.Total(), 20 + 4 + 18);
    EXPECT_EQ(deck.CountHouses()[2], 0);
    EXPECT_EQ(deck.Entry(CardOf(1, 15)).copies, 4);

    CCardCollection family, familyDeck;
    AddHouseCards(family, 1, 10, 3);
    family.Add(kRevision, 3);
    family.Add(kBase, 3);
    ASSERT_TRUE(AutoBuild(family, familyDeck, 1));
    // Three of each are on offer, but the limit of four counts the family together, not each card.
    EXPECT_EQ(familyDeck.FamilyCount(kBase), 4);

    CCardCollection empty, none;
    EXPECT_FALSE(AutoBuild(empty, none, 8));
    EXPECT_EQ(none.Total(), 0);
    // The house is set even when the build fails for lack of cards.
    EXPECT_EQ(none.House(), 8);

    CCardCollection few, fewDeck;
    AddHouseCards(few, 9, 5, 4);
    AddHouseCards(few, 3, 2, 4);
    EXPECT_FALSE(AutoBuild(few, fewDeck, 9));
    // 5 x 4 + 2 x 4 = 28 cards are too few, so the build reports failure but leaves them in the
    // deck.
    EXPECT_EQ(fewDeck.Total(), 28);
    EXPECT_FALSE(AutoBuild(few, fewDeck, 0)) << "no house";

    CCardCollection lifeDeck;
    EXPECT_TRUE(AutoBuildDominant(source, lifeDeck));
    // House 2 leads with 40 cards against 26 in house 1 and 18 in house 5.
    EXPECT_EQ(lifeDeck.House(), 2);
}

} // namespace
