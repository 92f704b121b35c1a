/*
 * Runs a deck document through opening, editing, saving and closing against a real collection
 * manager, with deck files in a fresh folder. A CDeckHost stands between them: what the document
 * takes shows up as fewer available copies, and closing it gives them back. Message boxes are
 * answered from a queue filled before the call that asks, and the boxes shown and the log lines
 * are read afterwards. The runner for the house dialog and the first-deck hook are static, so they
 * outlast a document and have to be reset.
 */
#include "editor/decks/deck_doc.h"

#include <gtest/gtest.h>

#include "carddata/card_collection.h"
#include "carddata/deck.h"
#include "carddata/deck_tools.h"
#include "carddata/tests/fake_deck_dialogs.h"
#include "editor/decks/tests/deck_fixture.h"

using namespace qvdecktest;

namespace {

// Records the hints a document sends.
class CHintView : public CQMView {
public:
    // A hint whose object is null or not an SObjIdNumV is recorded but leaves `shown` at its last
    // value.
    void OnUpdate(CQMView*, int hint, CHintObject* object) override {
        hints.push_back(hint);
        if (auto* v = dynamic_cast<SObjIdNumV*>(object)) shown = v->entries.size();
    }
    std::vector<int> hints;
    std::size_t shown = 0;
};

class DeckDocument : public DeckTest {
protected:
    void SetUp() override {
        DeckTest::SetUp();
        folder = qvtest::FreshDir("decks");
    }
    // A deck file of the given cards.
    std::string WriteDeck(const std::string& name, const std::vector<std::pair<int, int>>& cards,
                          int house = 3) {
        // The deck is built and stored without a document or a host, so writing it takes nothing
        // from a collection. EXPECT_TRUE is used because ASSERT_TRUE cannot stand in a function
        // that returns a value.
        CCardCollection deck;
        deck.SetActivity('O');
        for (auto [n, c] : cards) deck.Add(n, c);
        deck.SetHouse(house);
        deck.SetName(name);
        const std::string path = (folder / name).string();
        EXPECT_TRUE(StoreDeckFile(deck, path, 30));
        return path;
    }
    std::filesystem::path folder;
};

TEST_F(DeckDocument, OnlyDckFilesOpen) {
    CDeckHost host;
    LoadCollection(host, {{5, 4}, {12, 4}});
    const std::string good = WriteDeck("Upper.DCK", {{5, 2}});
    for (const char* name : {"Deck.txt", "Deck.dck.bak", "NoDot"}) WriteDeck(name, {{5, 1}});
    struct Case {
        std::string path;
        bool opens;
        std::string extension;
    } cases[] = {
        {good, true, ""},
        {(folder / "Deck.txt").string(), false, ".txt"},
        {(folder / "Deck.dck.bak").string(), false, ".bak"},
        {(folder / "NoDot").string(), false, ""},
    };
    for (const Case& c : cases) {
        qvplatform::ClearShownBoxes();
        CSablemereDoc doc(&host);
        EXPECT_EQ(doc.OnOpenDocument(c.path), c.opens) << c.path;
        if (c.opens) {
            EXPECT_TRUE(BoxTexts().empty());
            // Title and deck name lose the extension, although WriteDeck set the name to
            // Upper.DCK.
            EXPECT_EQ(doc.GetTitle(), "Upper");
            EXPECT_EQ(doc.Deck().Name(), "Upper");
            // Four owned less the deck's two; closing brings it back to four.
            EXPECT_EQ(host.manager.Available(5), 2) << "the opened deck took its cards";
            doc.OnCloseDocument();
            EXPECT_EQ(host.manager.Available(5), 4);
        } else {
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{"The file extension \"" + c.extension +
                                                           "\" is not valid.  Only \".dck\" files "
                                                           "are allowed."});
        }
    }
}

TEST_F(DeckDocument, ADeckSavedHereIsReadByTheGamesDeckChoice) {
    // Ten more cards of house 3, enough for a playable deck.
    std::string costs = "** costs\n";
    std::vector<std::pair<int, int>> owned;
    for (const SCard& c : Cards())
        costs += std::to_string(c.number) + "," + std::to_string(c.cost) + ",0," +
                 std::to_string(c.house) + ",0\n";
    for (int n = 300; n < 310; ++n) {
        CardDataEntry& e = GetCardDataManager().GetOrCreateEntry(n);
        e.record.number = n;
        e.record.name = "Card " + std::to_string(n);
        costs += std::to_string(n) + ",1,0,3,0\n";
        owned.push_back({n, 4});
    }
    WriteFile(KZ::CostsCachePath(), costs + "** end\n");
    CDeckHost host;
    LoadCollection(host, owned);
    std::string path;
    {
        CSablemereDoc doc(&host);
        doc.SetTitle("Thirty");
        doc.CheckOut();
        doc.SetHouse(3);
        // Ten cards at three copies make 30, with a house set, so the save below needs no scripted
        // answer.
        for (int n = 300; n < 310; ++n) doc.AddCopies(n, 3, nullptr);
        ASSERT_TRUE(doc.DoSave((folder / "Thirty.dck").string()));
        path = doc.GetPathName();
        doc.OnCloseDocument();
    }
    // The client's game window chooses it through the deck dialog.
    qvcarddatatest::FakeDeckDialogs dialogs;
    dialogs.files = {{IDOK, path}};
    CCardCollection collection;
    for (auto [n, c] : owned) collection.Add(n, c);
    CDeck deck;
    std::string text;
    EXPECT_EQ(ChooseOrBuildDeck(nullptr, "tester", collection, deck, text, "Pick"), kCheckPlayable);
    EXPECT_EQ(deck.Count(), 30);
    EXPECT_EQ(deck.House(), 3);
    CCardCollection read;
    ASSERT_TRUE(LoadDeckFile(read, path, 30));
    EXPECT_EQ(read.Name(), "Thirty");
    for (int n = 300; n < 310; ++n) {
        const CollectionEntry* e = read.FindEntry(n);
        ASSERT_NE(e, nullptr) << n;
        EXPECT_EQ(e->copies, 3) << n;
    }
    // The cache folder is shared by the whole binary, so the file goes back to just the fixture
    // cards.
    WriteCostsCache();
}

// An empty deck is no failure: DoSave returns true and logs a nop. A missing house or a declined
// small deck makes it return false, and no path is set.
TEST_F(DeckDocument, SavingRefusesEmptyHouselessAndUnplayableDecks) {
    CDeckHost host;
    LoadCollection(host, {{5, 4}, {12, 4}});
    {
        CSablemereDoc doc(&host);
        doc.SetTitle("Empty");
        qvplatform::PushBoxAnswer(IDNO);
        EXPECT_TRUE(doc.DoSave(""));
        EXPECT_NE(ReadLog().find("  empty, nop."), std::string::npos);
    }
    {
        CSablemereDoc doc(&host);
        doc.SetTitle("Houseless");
        doc.CheckOut();
        doc.AddCopies(5, 2, nullptr);
        int asked = 0;
        // Returning false plays a cancelled house dialog, so the deck still has no house and the
        // box asks whether to save anyway.
        CSablemereDoc::SetHouseDialogRunner([&](int&, std::string&) {
            ++asked;
            return false;
        });
        qvplatform::ClearShownBoxes();
        qvplatform::PushBoxAnswer(IDNO);
        EXPECT_FALSE(doc.DoSave(""));
        EXPECT_EQ(asked, 1) << "the house dialog comes first";
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Deck has no house! Save anyways?"});
        EXPECT_NE(ReadLog().find("  no house, save failed."), std::string::npos);
        EXPECT_TRUE(doc.IsModified());

        // A house, but too few cards and the user does not accept them.
        doc.SetHouse(3);
        qvplatform::PushBoxAnswer(IDNO);
        EXPECT_FALSE(doc.DoSave(""));
        EXPECT_NE(ReadLog().find("  not playable, save failed."), std::string::npos);
        EXPECT_TRUE(doc.GetPathName().empty());
    }
}

// The file name follows the deck's name, not the path handed to DoSave, which is still that of
// Old.dck. The old file is left, so the second case can open it again.
TEST_F(DeckDocument, ARenamedDeckIsSavedUnderItsNewNameNextToTheOld) {
    CDeckHost host;
    LoadCollection(host, {{5, 4}, {12, 4}});
    const std::string old = WriteDeck("Old.dck", {{5, 2}, {12, 1}});
    // The name .. cannot serve as a file name, so that file is called _.dck instead.
    struct Case {
        std::string typed;
        std::string file;
    } cases[] = {
        {"New Name", "New Name.dck"},
        {"..", "_.dck"},
    };
    for (const Case& c : cases) {
        CSablemereDoc doc(&host);
        ASSERT_TRUE(doc.OnOpenDocument(old));
        CSablemereDoc::SetHouseDialogRunner([&](int& house, std::string& name) {
            house = 5;
            name = c.typed;
            return true;
        });
        EXPECT_EQ(doc.SH(), 5);
        EXPECT_TRUE(doc.IsModified());
        qvplatform::PushBoxAnswer(IDYES); // the small deck is accepted
        ASSERT_TRUE(doc.DoSave(doc.GetPathName()));
        EXPECT_EQ(doc.GetPathName(), (folder / c.file).string());
        EXPECT_TRUE(std::filesystem::exists(folder / c.file)) << c.typed;
        EXPECT_TRUE(std::filesystem::exists(old)) << "the old file stays";
        EXPECT_EQ(BoxTexts().back(), "Your deck has been saved.");
        doc.OnCloseDocument();
    }
}

// Six owned copies make sure that the fifth is refused by the limit of four and not by a lack of
// stock: two are still available.
TEST_F(DeckDocument, CopiesComeFromTheCollectionUpToFourACard) {
    CDeckHost host;
    LoadCollection(host, {{5, 6}, {12, 1}});
    CSablemereDoc doc(&host);
    doc.CheckOut();
    EXPECT_EQ(doc.AddCopies(5, 4, nullptr), 4);
    EXPECT_EQ(doc.AddCopies(5, 1, nullptr), 0) << "no fifth copy";
    EXPECT_EQ(host.manager.Available(5), 2);
    EXPECT_EQ(doc.AddCopies(12, 3, nullptr), 1) << "only one is available";
    EXPECT_EQ(doc.FindEntry(12)->copies, 1);
    EXPECT_EQ(doc.RemoveCopies(5, 3, nullptr), 3);
    EXPECT_EQ(host.manager.Available(5), 5);
    // Only the three calls that changed the deck refresh a collection card; the refused fifth copy
    // does not.
    EXPECT_EQ(host.refreshed, (std::vector<int>{5, 12, 5}));
    const std::string log = ReadLog();
    EXPECT_NE(log.find(": adding 4 abacus."), std::string::npos);
    EXPECT_NE(log.find(": subtracting 3 abacus."), std::string::npos);
}

TEST_F(DeckDocument, TogglingTheKindGivesTheCardsBackAndTakesThemAgain) {
    CDeckHost host;
    LoadCollection(host, {{5, 4}, {12, 4}});
    CSablemereDoc doc(&host);
    CHintView view;
    view.SetDocument(&doc);
    doc.CheckOut();
    doc.AddCopies(5, 3, nullptr);
    doc.AddCopies(12, 1, nullptr);
    view.hints.clear();
    // A preconstructed deck keeps its cards but holds none of the collection's, so all four copies
    // of 5 are free. Toggling back takes three again and leaves one.
    doc.ToggleKind();
    EXPECT_TRUE(doc.IsPreconstructed());
    EXPECT_EQ(host.manager.Available(5), 4);
    EXPECT_EQ(view.hints, std::vector<int>{kHintShowAll});
    EXPECT_EQ(view.shown, 2u);
    doc.ToggleKind();
    EXPECT_FALSE(doc.IsPreconstructed());
    EXPECT_EQ(host.manager.Available(5), 1);
    EXPECT_EQ(host.manager.Available(12), 3);
    EXPECT_EQ(view.hints, (std::vector<int>{kHintShowAll, kHintShowAll}));
    EXPECT_EQ(view.shown, 2u);
}

TEST_F(DeckDocument, ASavedDeckReadsBackAsItWas) {
    CDeckHost host;
    LoadCollection(host, {{5, 4}, {12, 4}, {43, 4}});
    const std::string path = (folder / "Round.dck").string();
    {
        CSablemereDoc doc(&host);
        doc.SetTitle("Round");
        doc.SetHouse(6);
        doc.CheckOut();
        doc.AddCopies(43, 2, nullptr);
        doc.AddCopies(5, 1, nullptr);
        doc.AddCopies(12, 3, nullptr);
        // The stored order differs from the order of adding, 43, 5, 12, so the check further down
        // can tell which of the two the file kept.
        doc.StorePiles({12, 43, 5}, {{"Early", 0}, {"Late", 2}});
        qvplatform::PushBoxAnswer(IDYES);
        ASSERT_TRUE(doc.DoSave(path));
        EXPECT_FALSE(doc.IsModified());
        // While the deck holds three copies of 12, one of four is left, too few to open the same
        // deck again.
        doc.OnCloseDocument();
    }
    CSablemereDoc doc(&host);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    const CCardCollection& deck = doc.Deck();
    EXPECT_EQ(deck.Name(), "Round");
    EXPECT_EQ(deck.House(), 6);
    EXPECT_EQ(deck.ListedNumbers(), (std::vector<int>{12, 43, 5}));
    EXPECT_EQ(deck.FindEntry(12)->copies, 3);
    EXPECT_EQ(deck.FindEntry(43)->copies, 2);
    ASSERT_EQ(deck.Piles().size(), 2u);
    EXPECT_EQ(deck.Piles()[0]->name, "Early");
    EXPECT_EQ(deck.Piles()[1]->name, "Late");
    EXPECT_EQ(deck.Piles()[1]->number, 2);
    EXPECT_FALSE(doc.IsModified());
}

// The extension is right, so the refusal comes from the contents. The failed load leaves the two
// copies already in the document and shows a box.
TEST_F(DeckDocument, ADamagedFileOpensNothingAndLeavesTheDeck) {
    CDeckHost host;
    LoadCollection(host, {{5, 4}});
    const std::string path = (folder / "Broken.dck").string();
    WriteFile(path, "not a deck");
    CSablemereDoc doc(&host);
    doc.CheckOut();
    doc.AddCopies(5, 2, nullptr);
    EXPECT_FALSE(doc.OnOpenDocument(path));
    EXPECT_EQ(doc.FindEntry(5)->copies, 2);
    EXPECT_FALSE(BoxTexts().empty());
}

TEST_F(DeckDocument, OnlyTheFirstDeckOpensTheKeyHelp) {
    CDeckHost host;
    int shown = 0;
    CSablemereDoc::SetFirstDeckHook([&] { ++shown; });
    CSablemereDoc first(&host);
    CSablemereDoc second(&host);
    // The hook captures a local counter, so it is removed before the test returns.
    CSablemereDoc::SetFirstDeckHook({});
    EXPECT_EQ(shown, 1);
}

} // namespace
