// The change of a square's mana holder: the old holder's loss, and which
// client's user is asked for the new sphere.
#include <gtest/gtest.h>

#include <vector>

#include "interfaces/player.h"
#include "spells/mana_choice.h"
#include "testsupport/fake_game.h"
#include "testsupport/fake_kernel.h"
#include "testsupport/fake_player.h"

namespace {

// Keeps the calls themselves, in order, instead of a running balance, so a test can tell one loss
// of 1 from no call at all.
struct ManaPlayer : qvtest::FakePlayer {
    std::vector<std::pair<int, int>> added;
    void AddMana(int sphere, int amount) override { added.emplace_back(sphere, amount); }
};

struct ManaChoice : ::testing::Test {
    qvtest::FakeGame game{"game"};
    qvtest::FakeKernel& kernel = game.kernel;
    ManaPlayer red, blue;
    SGameSentry sentry{game.context};
    ManaChoice() {
        // The view is an index into this list: 0 makes red the local player and leaves blue at
        // index 1 as the other client's.
        kernel.players = {&red, &blue, nullptr};
        kernel.view = 0; // this client is red's
        game.ui.chosenSphere = 16;
    }
};

// The user is asked when four things hold together: the orders are live, the next holder is this
// client's player, no sphere is given yet, and keepOwner is null or that same holder. The first
// four cases each break one of them.
TEST_F(ManaChoice, OnlyTheNewHoldersOwnLiveClientAsksItsUser) {
    struct Case {
        const char* what;
        bool live;
        CPlayer* next;
        int nextSphere;
        CPlayer* keepOwner;
        SManaHolding answer;
        int asked;
    };
    const Case cases[] = {
        {"the other client's holder", true, &blue, 0, nullptr, {&blue, 0}, 0},
        {"a replay sets nothing", false, &red, 0, nullptr, {nullptr, 0}, 0},
        {"kept for another owner", true, &red, 0, &blue, {&red, 0}, 0},
        {"a sphere already chosen", true, &red, 8, nullptr, {&red, 8}, 0},
        {"this client's user chooses", true, &red, 0, nullptr, {&red, 16}, 1},
        {"kept for the holder itself", true, &red, 0, &red, {&red, 16}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kernel.ordersLive = c.live;
        // Clearing the recorded calls makes the count below belong to this case alone.
        game.ui.Clear();
        SManaHolding answer =
            ChooseManaForHolder(nullptr, 0, {nullptr, 0}, {c.next, c.nextSphere}, c.keepOwner);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(game.ui.Count("ChooseManaFor"), c.asked);
    }
    EXPECT_TRUE(red.added.empty());
}

// Blue held sphere 4 and loses one of it. Red's 0 names no sphere and 64 lies above the highest
// sphere bit, 32, so red loses nothing.
TEST_F(ManaChoice, TheOldHolderLosesOneOfAKnownSphereOnly) {
    ChooseManaForHolder(nullptr, 0, {&blue, 4}, {&red, 0}, nullptr);
    ChooseManaForHolder(nullptr, 0, {&red, 0}, {&blue, 0}, nullptr);
    ChooseManaForHolder(nullptr, 0, {&red, 64}, {&blue, 0}, nullptr);
    EXPECT_EQ(blue.added, (std::vector<std::pair<int, int>>{{4, -1}}));
    EXPECT_TRUE(red.added.empty());
}

} // namespace
