/*
 * Checks that several games can live in one process without mixing. An SGameSentry makes one
 * CGameContext current for its scope, and free accessors such as GetKernel and GetSharedRandomizer
 * answer from that context. The randomizer, closing flag, animating groups, instance numbers and
 * typed slots belong to each context. With no game current, the accessors write to the log, call a
 * replaceable handler and answer null or false.
 */
#include "interfaces/game_context.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "foundation/logstream.h"
#include "foundation/randomizer.h"
#include "testsupport/fake_game.h"
#include "testsupport/test_dirs.h"

namespace {

using qvtest::FakeGame;

// Draws under the current game, as rule code does.
std::uint32_t SharedDraw(std::uint32_t n) {
    return GetSharedRandomizer()->Draw(n, "test");
}

TEST(GameContext, TwoGamesEachWithItsOwnKernelAndRandomizer) {
    qvtest::SNoGameIsFailure strict;
    FakeGame red("red"), blue("blue");
    red.context.CreateSharedRandomizer(1234);
    blue.context.CreateSharedRandomizer(1234);

    std::vector<std::uint32_t> redDraws, blueDraws;
    {
        SGameSentry inRed(red.context);
        EXPECT_EQ(GetKernel(), &red.kernel);
        EXPECT_EQ(GetGameUI(), &red.ui);
        redDraws.push_back(SharedDraw(99));
        redDraws.push_back(SharedDraw(99));
        {
            // A nested switch to the other game and back.
            SGameSentry inBlue(blue.context);
            EXPECT_EQ(GetKernel(), &blue.kernel);
            blueDraws.push_back(SharedDraw(99));
        }
        // The inner sentry's end restores the game that was current before it instead of leaving
        // none.
        EXPECT_EQ(GetKernel(), &red.kernel);
        redDraws.push_back(SharedDraw(99));
    }
    {
        SGameSentry inBlue(blue.context);
        blueDraws.push_back(SharedDraw(99));
        blueDraws.push_back(SharedDraw(99));
    }
    // Same seed, same sequence, whatever the other game drew meanwhile.
    EXPECT_EQ(redDraws, blueDraws);
    // Red drew 2 + 1 times and blue 1 + 2, interleaved. A generator shared by both would have
    // counted 6 and given them different numbers.
    EXPECT_EQ(red.context.SharedRandomizer()->GetDrawCount(), 3);
    EXPECT_EQ(blue.context.SharedRandomizer()->GetDrawCount(), 3);
    EXPECT_EQ(CurrentGame(), nullptr);
}

TEST(GameContext, PerGameStateStaysWithItsGame) {
    qvtest::SNoGameIsFailure strict;
    FakeGame a("a"), b("b");
    {
        SGameSentry in(a.context);
        SetGameClosing(true);
        // The null entry is never used; it only makes the list's size differ from that of b.
        GetAnimatingGroups()->push_back(nullptr);
    }
    SGameSentry in(b.context);
    EXPECT_FALSE(IsGameClosing());
    EXPECT_TRUE(GetAnimatingGroups()->empty());
    // Asked of the context directly, a answers although b is the current game.
    EXPECT_TRUE(a.context.IsClosing());
    EXPECT_EQ(a.context.AnimatingGroups().size(), 1u);
}

TEST(GameContext, InstanceNumbersArePerGame) {
    FakeGame a("a"), b("b");
    // Taken outside any game. It must be the same at the end, which shows that numbering inside a
    // game leaves the process-wide count alone.
    int processMark = KZ::TInstanceHmark<QVRandomizer>::Mark();
    // Randomizers made in each game are numbered from 1 in that game.
    EXPECT_EQ(a.context.CreateSharedRandomizer(1).GetInstanceIndex(), 1);
    // Replacing the shared randomizer does not restart the numbering. No sentry is needed: the
    // number comes from the context that makes it.
    EXPECT_EQ(a.context.CreateSharedRandomizer(2).GetInstanceIndex(), 2);
    EXPECT_EQ(b.context.CreateSharedRandomizer(3).GetInstanceIndex(), 1);
    {
        SGameSentry in(b.context);
        QVRandomizer own(5);
        EXPECT_EQ(own.GetInstanceIndex(), 2);
    }
    EXPECT_EQ(KZ::TInstanceHmark<QVRandomizer>::Mark(), processMark);
}

// Writes its name to a list when destroyed. Unnamed objects, and any that end while no list is
// set, leave no trace.
struct Counted {
    static inline std::vector<std::string>* destroyed = nullptr;
    std::string name;
    ~Counted() {
        if (destroyed && !name.empty()) destroyed->push_back(name);
    }
};
// Slots are found by type, so a distinct type gives a second slot in the same game; the list
// pointer is shared through the base.
struct OtherCounted : Counted {};

TEST(GameContext, SlotsAreMadeOncePerGameAndDestroyedLastFirst) {
    std::vector<std::string> destroyed;
    Counted::destroyed = &destroyed;
    {
        CGameContext a("a"), b("b");
        a.Slot<Counted>().name = "first";
        a.Slot<OtherCounted>().name = "second";
        EXPECT_EQ(a.Slot<Counted>().name, "first");
        EXPECT_EQ(b.FindSlot<Counted>(), nullptr);
        b.Slot<Counted>().name = "b";
        b.DropSlot<Counted>();
        EXPECT_EQ(b.FindSlot<Counted>(), nullptr);
        EXPECT_EQ(destroyed, std::vector<std::string>{"b"});
    }
    // "b" was dropped by hand. At the scope's end b has nothing left to destroy, and a then frees
    // its slots in reverse order of creation.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"b", "second", "first"}));
    // The list is a local, so the static pointer must not outlive it.
    Counted::destroyed = nullptr;
}

const char* g_lastAccessor = nullptr;
void NoteAccessor(const char* accessor) {
    g_lastAccessor = accessor;
}

TEST(GameContext, AnAccessorWithNoGameLogsAndAnswersNull) {
    auto path = qvtest::FreshDir("ctx") / "log.txt";
    // Threshold and handler are process-wide, so both are saved here and restored below.
    int threshold = LogStream().GetThreshold();
    ASSERT_TRUE(LogStream().OpenFile(path.string()));
    LogStream().SetThreshold(5);
    NoGameHandler previous = SetNoGameHandler(&NoteAccessor);

    EXPECT_EQ(GetKernel(), nullptr);
    EXPECT_STREQ(g_lastAccessor, "GetKernel");
    EXPECT_EQ(GetSharedRandomizer(), nullptr);
    EXPECT_EQ(GetAnimatingGroups(), nullptr);
    EXPECT_FALSE(IsGameClosing());
    EXPECT_STREQ(g_lastAccessor, "IsGameClosing");
    EXPECT_EQ(CurrentGame(), nullptr);

    // A game without a window answers null without complaint.
    CGameContext bare;
    // Cleared so that a null afterwards proves the handler was not called for the bare game.
    g_lastAccessor = nullptr;
    {
        SGameSentry in(bare);
        EXPECT_EQ(GetKernel(), nullptr);
        EXPECT_EQ(GetSharedRandomizer(), nullptr);
    }
    EXPECT_EQ(g_lastAccessor, nullptr);

    SetNoGameHandler(previous);
    // Closed before the file is read back, so that buffered text is in it.
    LogStream().CloseFile();
    LogStream().SetThreshold(threshold);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("GetKernel: no current game"), std::string::npos);
    EXPECT_NE(text.str().find("GetAnimatingGroups: no current game"), std::string::npos);
}

} // namespace
