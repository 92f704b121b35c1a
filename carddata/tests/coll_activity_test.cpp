/*
 * Checks the activity objects made from a kind letter: how each one moves an entry's copies and
 * allotted counts, words the count label, turns keys into requests and pairs two entries. Count
 * changes run directly on a CollectionEntry, while keys and alternate actions go through Target,
 * whose recorded calls are compared as strings. The quantity widget text is shared state outside
 * the objects, so the one test that changes it puts it back before it ends.
 */
#include "carddata/coll_activity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "carddata/card_collection.h"

namespace {

// Records what an activity asks of a card tile.
struct Target : ICardEditTarget {
    CollectionEntry entry;
    std::vector<std::string> calls;
    CollectionEntry* CurrentEntry() override { return &entry; }
    // The recorders leave entry as it was, so a test sees what an activity asked for and not an
    // effect on the counts.
    void RemoveCopies(int n) override { calls.push_back("remove " + std::to_string(n)); }
    void AddCopies(int n) override { calls.push_back("add " + std::to_string(n)); }
    void ChangeCopies(int n) override { calls.push_back("copies " + std::to_string(n)); }
    void ChangeAllotted(int n) override { calls.push_back("allotted " + std::to_string(n)); }
};

CollectionEntry Made(int copies, int allotted) {
    CollectionEntry e;
    e.copies = copies;
    e.allotted = allotted;
    return e;
}

TEST(CollActivityTest, FactoryKnowsTwoLettersAndDefaultsToTheBar) {
    EXPECT_EQ(MakeCollActivity('O')->KindLetter(), 'O');
    EXPECT_EQ(MakeCollActivity('P')->KindLetter(), 'P');
    // A letter outside the two known ones, a zero character or a lower-case 'o' gives the bar, so
    // the match depends on case.
    for (char c : {'B', 'X', '\0', 'o'}) EXPECT_EQ(MakeCollActivity(c)->KindLetter(), 'B') << c;
    EXPECT_TRUE(MakeCollActivity('P')->IsPreconstructed());
    EXPECT_EQ(MakeCollActivity('P')->Clone()->KindLetter(), 'P');
}

TEST(CollActivityTest, CountsMoveByKind) {
    struct Case {
        char kind;
        const char* op;
        int copies, allotted, n;
        int wantCopies, wantAllotted, wantShortfall;
    };
    // 'B' moves copies alone, so allotted can stay at 1 while copies drops to 0. 'O' moves both
    // counts together. 'P' adds to both, but a remove takes copies first and then cuts allotted to
    // fit: 5 and 3 less 4 gives 1 and 1. Removing 5 from 3 copies stops at 0 and returns the 2
    // that were not there.
    const Case cases[] = {
        {'B', "remove", 3, 1, 5, 0, 1, 2}, {'O', "remove", 3, 3, 5, 0, 0, 2},
        {'O', "remove", 3, 3, 1, 2, 2, 0}, {'P', "add", 3, 1, 2, 5, 3, 0},
        {'P', "remove", 5, 3, 4, 1, 1, 0}, {'B', "add", 2, 1, 3, 5, 1, 0},
        {'O', "add", 2, 2, 3, 5, 5, 0},    {'B', "set", 2, 1, 4, 4, 1, 0},
        {'O', "set", 2, 2, 4, 4, 4, 0},    {'P', "set", 2, 1, 4, 4, 4, 0},
    };
    for (const Case& c : cases) {
        auto activity = MakeCollActivity(c.kind);
        CollectionEntry e = Made(c.copies, c.allotted);
        int shortfall = 0;
        if (std::string(c.op) == "add") activity->AddCount(e, c.n);
        if (std::string(c.op) == "remove") shortfall = activity->RemoveCount(e, c.n);
        if (std::string(c.op) == "set") activity->SetCount(e, c.n);
        EXPECT_EQ(e.copies, c.wantCopies) << c.kind << ' ' << c.op;
        EXPECT_EQ(e.allotted, c.wantAllotted) << c.kind << ' ' << c.op;
        EXPECT_EQ(shortfall, c.wantShortfall) << c.kind << ' ' << c.op;
    }
}

TEST(CollActivityTest, CountLabels) {
    SPreconDeckActivity precon;
    // Four slots stand before the slash. The allotted digit takes the slot of its own value, the
    // other slots up to copies hold a dash and the rest are blank, so 2 of 3 reads dash, 2, dash,
    // blank.
    EXPECT_EQ(precon.CountLabel(Made(3, 2)), "-2- /3");
    EXPECT_EQ(precon.CountLabel(Made(3, 0)), "--- /3");
    EXPECT_EQ(precon.CountLabel(Made(4, 4)), "---4/4");
    EXPECT_EQ(precon.CountLabel(Made(7, 1)), "1---/4"); // four at most
    EXPECT_EQ(precon.CountLabel(Made(0, 0)), "    /0");
    EXPECT_EQ(SCollBarActivity().CountLabel(Made(5, 2)), "3");
    EXPECT_EQ(SOwnedDeckActivity().CountLabel(Made(5, 5)), "5");
    // The editor's quantity widget: before the digit, up to the maximum, after it.
    SetQuantityWidgetText("ab");
    EXPECT_EQ(QuantityWidgetText(), "ab ");
    SetQuantityWidgetText("<=.");
    // Slot 1 lies before the digit, slot 3 is still within the 3 copies and slot 4 is past them,
    // which picks one character of the widget text for each.
    EXPECT_EQ(precon.CountLabel(Made(3, 2)), "<2=./3");
    EXPECT_EQ(precon.CountLabel(Made(1, 0)), "=.../1");
    // The labels checked first in this test rely on this text, so leaving another one would change
    // them for a later run in the same process.
    SetQuantityWidgetText("-- ");
}

TEST(CollActivityTest, KeysDispatchByKind) {
    struct Case {
        char kind;
        int key;
        int copies, allotted;
        bool handled;
        std::vector<std::string> calls;
    };
    // A digit is a wanted count and the request is the difference: '3' with 1 copy asks for 2
    // more, and '1' with 1 copy is handled without a request. For 'P' a plain digit aims at
    // allotted and a shifted one at copies, so '@' (shift and 2) with 3 copies asks for -1.
    const std::vector<Case> cases = {
        {'O', '+', 1, 1, true, {"add 2"}},
        {'O', '_', 1, 1, true, {"remove 2"}},
        {'O', '3', 1, 1, true, {"add 2"}},
        {'O', '0', 3, 3, true, {"remove 3"}},
        {'O', '1', 1, 1, true, {}},
        {'O', '<', 1, 1, false, {}},
        {'O', '5', 1, 1, false, {}},
        {'O', '%', 1, 1, false, {}},
        {'O', 'a', 1, 1, false, {}},
        {'O', ' ', 1, 1, false, {}},
        {'B', '+', 1, 0, false, {}},
        {'P', '=', 1, 0, true, {"copies 2"}},
        {'P', '-', 1, 0, true, {"copies -2"}},
        {'P', ',', 1, 0, true, {"allotted -2"}},
        {'P', '>', 1, 0, true, {"allotted 2"}},
        {'P', '4', 3, 1, true, {"allotted 3"}},
        {'P', '@', 3, 1, true, {"copies -1"}},
        {'P', ')', 3, 1, true, {"copies -3"}},
    };
    for (const Case& c : cases) {
        Target t;
        t.entry = Made(c.copies, c.allotted);
        // The last argument is the step that the plus and minus style keys use, hence the 2 in
        // their expected calls.
        EXPECT_EQ(MakeCollActivity(c.kind)->OnKey(t, c.key, 2), c.handled)
            << c.kind << ' ' << char(c.key);
        EXPECT_EQ(t.calls, c.calls) << c.kind << ' ' << char(c.key);
    }
}

TEST(CollActivityTest, CountPairsAndAlternates) {
    CollectionEntry mine = Made(3, 1), other = Made(2, 0);
    EXPECT_EQ(SCollBarActivity().CountPair(mine, &other), (std::pair<int, int>{1, 2}));
    // Without another entry the bar has no pair to show, while the owned deck below still answers
    // from its own entry.
    EXPECT_EQ(SCollBarActivity().CountPair(mine, nullptr), (std::pair<int, int>{0, 0}));
    EXPECT_EQ(SOwnedDeckActivity().CountPair(mine, nullptr), (std::pair<int, int>{1, 3}));
    EXPECT_EQ(SPreconDeckActivity().CountPair(mine, &other), (std::pair<int, int>{0, 3}));

    Target owned, precon;
    owned.entry = precon.entry = Made(3, 1);
    EXPECT_TRUE(SOwnedDeckActivity().OnAlternate(owned, 2, 0));
    EXPECT_TRUE(SPreconDeckActivity().OnAlternate(precon, 2, 0));
    // The bar is offered the target that already holds one call. The check of owned.calls below
    // thus also shows that a refused action asks for nothing.
    EXPECT_FALSE(SCollBarActivity().OnAlternate(owned, 2, 0));
    EXPECT_EQ(owned.calls, (std::vector<std::string>{"remove 2"}));
    EXPECT_EQ(precon.calls, (std::vector<std::string>{"allotted 1"}));
}

} // namespace
