// The lock-step soak's short run: random games of two headless windows stay
// in step turn by turn, reloaded games go on as the unsaved ones did, one
// seed replays its game, and a client that goes astray stops the run with
// the seed, the turn and both game logs.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "foundation/randomizer.h"
#include "interfaces/game_context.h"
#include "testsupport/soak/soak_game.h"
#include "testsupport/test_dirs.h"
#include "testsupport/widget_app.h"

namespace {

char g_name[] = "soak_tests";
[[maybe_unused]] auto* const g_env = qvtest::AddWidgetAppEnvironment(g_name);

qvsoak::SSoakOptions ShortRun() {
    qvsoak::SSoakOptions options;
    options.games = 3;
    options.turns = 6;
    options.firstSeed = 7001;
    options.saveChance = 100;
    options.logFolder = qvtest::FreshDir("soak-logs").string();
    return options;
}

TEST(Soak, AShortRunOfRandomGamesStaysInStepAndReloadedGamesGoOnAlike) {
    qvsoak::SSoakOptions options = ShortRun();
    std::ostringstream progress;
    qvsoak::SSoakFigures f = qvsoak::RunSoak(options, &progress);
    EXPECT_EQ(f.divergences, 0) << progress.str();
    EXPECT_EQ(f.reloadMismatches, 0) << progress.str();
    EXPECT_EQ(f.games, options.games);
    EXPECT_EQ(f.firstSeed, 7001u);
    EXPECT_EQ(f.lastSeed, 7003u);
    // Every game was saved at some turn and went on reloaded.
    EXPECT_EQ(f.saves, options.games);
    EXPECT_EQ(f.reloads, f.saves);
    EXPECT_GE(f.turns, options.games * 2);
    // The orders were busy: cards cast, groups moved, recruits trained.
    EXPECT_GT(f.casts, 0);
    EXPECT_GT(f.moves, 0);
    EXPECT_GT(f.recruits, 0);
}

TEST(Soak, OneSeedReplaysItsGameExactly) {
    qvsoak::SSoakOptions options = ShortRun();
    options.saveChance = 0;
    qvsoak::SSoakGame a = qvsoak::PlaySoakGame(7101, options);
    qvsoak::SSoakGame b = qvsoak::PlaySoakGame(7101, options);
    ASSERT_FALSE(a.diverged) << a.divergence;
    ASSERT_FALSE(a.summaries.empty());
    EXPECT_EQ(a.turns, b.turns);
    EXPECT_EQ(a.summaries, b.summaries);
    EXPECT_EQ(a.draws, b.draws);
    EXPECT_EQ(a.casts, b.casts);
    EXPECT_EQ(a.moves, b.moves);
    EXPECT_EQ(a.recruits, b.recruits);
    // Another seed plays another game.
    qvsoak::SSoakGame c = qvsoak::PlaySoakGame(7102, options);
    EXPECT_NE(a.summaries, c.summaries);
}

TEST(Soak, AClientGoneAstrayStopsTheRunWithItsSeedTurnAndBothGameLogs) {
    qvsoak::SSoakOptions options = ShortRun();
    options.saveChance = 0;
    // Blue's client alone draws from the shared randomizer in the second
    // turn, as a card that decides on local state would.
    options.tamper = [](int side, int turn) {
        if (side == 1 && turn == 2) GetSharedRandomizer()->Draw(9, "astray");
    };
    std::ostringstream progress;
    qvsoak::SSoakFigures f = qvsoak::RunSoak(options, &progress);
    EXPECT_EQ(f.games, 1) << progress.str(); // the run stopped at the first game
    EXPECT_EQ(f.divergences, 1);
    EXPECT_EQ(f.failedSeeds, std::vector<std::uint32_t>{7001});
    qvsoak::SSoakGame g = qvsoak::PlaySoakGame(7001, options);
    ASSERT_TRUE(g.diverged);
    EXPECT_EQ(g.divergedTurn, 2);
    EXPECT_FALSE(g.divergence.empty());
    ASSERT_EQ(g.logs.size(), 2u);
    for (const std::string& log : g.logs) {
        EXPECT_TRUE(std::filesystem::exists(log)) << log;
        EXPECT_GT(std::filesystem::file_size(log), 1000u) << log;
    }
    EXPECT_NE(progress.str().find("seed 7001"), std::string::npos);
    EXPECT_NE(progress.str().find("DIVERGED at turn 2"), std::string::npos);
}

} // namespace
