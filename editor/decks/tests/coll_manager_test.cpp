/*
 * Tests the collection manager through a host that records what it is told as text notes. The
 * tests cover name search, copies in use, filters, entries for unowned cards, and the account
 * cache. Collections are loaded as pairs of card number and copies. The notes pile up in order, so
 * a test clears them before a step whose notes it compares as a whole.
 */
#include "editor/decks/coll_manager.h"

#include <gtest/gtest.h>

#include "carddata/card_collection.h"
#include "editor/decks/tests/deck_fixture.h"
#include "editor/sort/sort_model.h"

using namespace qvdecktest;

namespace {

class Collection : public DeckTest {};

// Lists the entries in their present order, relying on EntryAt giving null past the last one.
std::vector<std::string> VisibleNames(const CollectionManager& m) {
    std::vector<std::string> out;
    for (int i = 0; m.EntryAt(i); ++i) out.push_back(m.EntryAt(i)->Card().record.name);
    return out;
}

TEST_F(Collection, FindNameAndMatchingNames) {
    CDeckHost host;
    LoadCollection(host, {{5, 1}, {12, 1}, {43, 2}, {650, 1}, {21, 1}, {22, 1}});
    CollectionManager& m = host.manager;
    // Name order compares bytes: capitals first.
    ASSERT_EQ(VisibleNames(m),
              (std::vector<std::string>{"Abbot", "Able", "About", "Apple", "Apples", "abacus"}));
    struct Case {
        const char* text;
        bool found;
        const char* shown;
    } cases[] = {
        {"abb", true, "show 0"}, // abacus shares "ab", Abbot "abb"
        {"aba", true, "show 5"}, // and the other way round
        {"ab", true, "show 0"},  // a tie keeps the earlier entry
        {"ABL", true, "show 1"}, {"zebra", false, nullptr}, {"", false, nullptr},
    };
    // FindName shows the entry that shares the longest beginning with the text, ignoring case.
    // "ABL" shares three letters with Able at index 1 but only two with Abbot at index 0. With no
    // shared beginning, or an empty text, it returns false and the host hears nothing.
    for (const Case& c : cases) {
        host.notes.clear();
        EXPECT_EQ(m.FindName(c.text), c.found) << c.text;
        if (c.shown)
            EXPECT_EQ(host.notes, std::vector<std::string>{c.shown}) << c.text;
        else
            EXPECT_TRUE(host.notes.empty()) << c.text;
    }
    // Here the whole name must match apart from case, so "apple" does not bring Apples.
    EXPECT_EQ(m.MatchingNames("apple"), std::vector<std::string>{"Apple"});
    EXPECT_EQ(m.MatchingNames("APPLES"), std::vector<std::string>{"Apples"});
    EXPECT_TRUE(m.MatchingNames("").empty());
}

TEST_F(Collection, CopiesInUseAndTheActiveDeck) {
    CDeckHost host;
    LoadCollection(host, {{5, 3}, {12, 4}});
    CollectionManager& m = host.manager;
    // Take and Return give the number really moved. Of 3 copies, taking 2 leaves 1, so asking for
    // 5 more gives 1. After one comes back 2 are in use, so returning 5 gives 2.
    ASSERT_EQ(m.Take(5, 2), 2);
    EXPECT_EQ(m.Available(5), 1);
    EXPECT_EQ(m.Take(5, 5), 1);
    EXPECT_EQ(m.Available(5), 0);
    EXPECT_EQ(m.Return(5, 1), 1);
    EXPECT_EQ(m.Return(5, 5), 2) << "only the copies in use come back";
    EXPECT_EQ(m.Available(5), 3);
    EXPECT_EQ(m.Available(0), 0);
    EXPECT_EQ(m.Take(999, 2), 0) << "a card the player lacks";

    // Positions follow the name order: Abbot (12) comes before abacus (5). An index outside the
    // list gives a pair of zeros.
    EXPECT_EQ(m.EntryAndCountAt(0), (std::pair<int, int>{12, 4}));
    EXPECT_EQ(m.EntryAndCountAt(1), (std::pair<int, int>{5, 3}));
    EXPECT_EQ(m.EntryAndCountAt(2), (std::pair<int, int>{0, 0}));
    EXPECT_EQ(m.EntryAndCountAt(-1), (std::pair<int, int>{0, 0}));

    CCardCollection deck;
    deck.SetActivity('O');
    deck.Add(12, 3);
    EXPECT_EQ(m.CheckOut(&deck) & 4, 4);
    // The deck holds 3 of the 4 copies.
    EXPECT_EQ(m.Available(12), 1);
    EXPECT_EQ(m.CheckOut(&deck), 0) << "the active deck again";
    CCardCollection other;
    other.Add(5, 1);
    // Checking out a second deck first releases the active one: card 12 goes from 1 back to 4, and
    // card 5 drops from 3 to 2.
    m.CheckOut(&other);
    EXPECT_EQ(m.Available(12), 4) << "the previous deck gave its cards back";
    EXPECT_EQ(m.Available(5), 2);
    EXPECT_FALSE(m.CheckIn(&deck)) << "only the active deck checks in";
    EXPECT_TRUE(m.CheckIn(&other));
    EXPECT_EQ(m.Available(5), 3);
}

TEST_F(Collection, FiltersNarrowAndClearFilterBringsAllBackByName) {
    CDeckHost host;
    // Houses: abacus 1, Abbot 3, Apple 5, Able and About 6.
    LoadCollection(host, {{5, 1}, {12, 2}, {43, 1}, {21, 3}, {22, 1}});
    CollectionManager& m = host.manager;
    // The true argument negates the comparison, so this leaf keeps the cards whose house is not 3.
    auto notHouse3 = std::make_unique<CSortLeaf>(
        1, std::make_unique<SSFHouse>(),
        std::make_unique<TSOp<std::equal_to<int>, std::equal_to<std::string>, true>>(), 3);
    auto belowHouse6 = std::make_unique<CSortLeaf>(
        0, std::make_unique<SSFHouse>(),
        std::make_unique<TSOp<std::less<int>, std::less<std::string>, false>>(), 6);
    m.FilterBy(notHouse3.get());
    EXPECT_EQ(VisibleNames(m), (std::vector<std::string>{"Able", "About", "Apple", "abacus"}));
    // Filters add up. Abbot's house 3 is below 6, yet it stays out because the first filter
    // already removed it; Able and About, with house 6, go now.
    m.FilterBy(belowHouse6.get());
    EXPECT_EQ(VisibleNames(m), (std::vector<std::string>{"Apple", "abacus"}));
    // The first number is the copies and the second the entries in view: one Apple and one abacus
    // here, and 1 + 2 + 1 + 3 + 1 = 8 copies in 5 entries once the filter is cleared.
    EXPECT_EQ(host.notes.back(), "counts 2 2 0");
    m.SortBy(nullptr);
    EXPECT_EQ(host.notes.back(), "reordered");
    m.ClearFilter();
    EXPECT_EQ(VisibleNames(m),
              (std::vector<std::string>{"Abbot", "Able", "About", "Apple", "abacus"}));
    EXPECT_EQ(host.notes.back(), "counts 8 5 0");
}

TEST_F(Collection, ShowUnownedAddsAndDropsEmptyEntries) {
    CDeckHost host;
    LoadCollection(host, {{5, 1}, {12, 2}});
    CollectionManager& m = host.manager;
    const int before = m.Collection().EntryCount();
    // The result tells whether the entries changed. Cards the player lacks come in with 0 copies.
    ASSERT_TRUE(m.ShowUnowned(true));
    EXPECT_GT(m.Collection().EntryCount(), before);
    EXPECT_NE(m.Collection().FindEntry(43), nullptr);
    EXPECT_EQ(m.Collection().FindEntry(43)->copies, 0);
    ASSERT_EQ(host.notes.size(), 1u);
    // Compares only the start of the note: the copies stay at 1 + 2 = 3, while the number of
    // entries depends on the card data.
    EXPECT_EQ(host.notes[0].rfind("reloaded 3 ", 0), 0u) << host.notes[0];
    host.notes.clear();
    EXPECT_FALSE(m.ShowUnowned(true)) << "nothing more to add";
    EXPECT_TRUE(host.notes.empty());
    EXPECT_TRUE(m.ShowUnowned(false));
    // Back to the 2 owned entries with the same 3 copies.
    EXPECT_EQ(host.notes, std::vector<std::string>{"reloaded 3 2 1"});
    EXPECT_EQ(m.Collection().FindEntry(43), nullptr);
    host.notes.clear();
    EXPECT_FALSE(m.ShowUnowned(false));
    EXPECT_TRUE(host.notes.empty());
}

TEST_F(Collection, ListCachedLoginsTakesRegularDaclFilesOnly) {
    // Leftover accounts would spoil the exact list below. remove_all also takes a directory with
    // that extension.
    for (const auto& entry : std::filesystem::directory_iterator(CacheDir()))
        if (entry.path().extension() == ".dacl") std::filesystem::remove_all(entry.path());
    EXPECT_TRUE(CollectionManager::ListCachedLogins().empty());
    WriteFile(CacheDir() + "/zed.dacl", "** a\n** b\n");
    WriteFile(CacheDir() + "/amy.dacl", "** a\n** b\n");
    WriteFile(CacheDir() + "/notes.txt", "");
    // A directory with the right extension, which must not be listed as an account.
    std::filesystem::create_directories(CacheDir() + "/folder.dacl");
    std::vector<std::string> logins = CollectionManager::ListCachedLogins();
    // The listing promises no order, so it is sorted before the comparison.
    std::sort(logins.begin(), logins.end());
    EXPECT_EQ(logins, (std::vector<std::string>{"amy", "zed"}));
    std::filesystem::remove_all(CacheDir() + "/folder.dacl");
    for (const char* f : {"/zed.dacl", "/amy.dacl", "/notes.txt"})
        std::filesystem::remove(CacheDir() + f);
}

TEST_F(Collection, CacheFailuresNameTheAccountAndTheNextStep) {
    // The expected texts are built from the message table, so rewording a message does not break
    // the test.
    const std::string costs = LookupMessage("CostsNotFound");
    const std::string coll = LookupMessage("CollNotFound");
    const std::string click = LookupMessage("CollClick");
    const std::string enter = LookupMessage("CollEnterPasswd");
    const std::string connect = LookupMessage("CollConnectServer");
    ASSERT_FALSE(costs.empty());
    ASSERT_FALSE(enter.empty());

    CDeckHost host;
    LoadCollection(host, {{5, 2}, {12, 1}});
    // Makes sure that this account has no cached collection.
    std::filesystem::remove(KZ::CollectionCachePath("nobody"));
    // A missing collection: the collection is emptied, and the bars hear nothing.
    EXPECT_FALSE(host.manager.LoadFromCache("nobody", ""));
    EXPECT_TRUE(host.manager.IsEmpty());
    EXPECT_TRUE(host.notes.empty());
    EXPECT_EQ(CurrentAccount(), "nobody") << "the account of the last attempt";
    // With a password given, the message carries the CollClick text in place of the
    // CollEnterPasswd one.
    EXPECT_FALSE(host.manager.LoadFromCache("nobody", "secret"));
    // Removed only now, so that the two attempts above are about the missing collection and the
    // next one is about the costs.
    std::filesystem::remove(KZ::CostsCachePath());
    EXPECT_FALSE(host.manager.LoadFromCache("tester", ""));
    // One box for each of the three failed loads, in order, with the account's name after the
    // reason.
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                              coll + "nobody. " + enter + " " + connect,
                              coll + "nobody. " + click + " " + connect,
                              costs + "tester. " + enter + " " + connect,
                          }));
    EXPECT_EQ(ReadLog().find("secret"), std::string::npos) << "the password is never logged";
}

} // namespace
