// The lock-step soak's short run: random games of two headless windows stay
// in step turn by turn, reloaded games go on as the unsaved ones did, one
// seed replays its game, and a client that goes astray stops the run with
// the seed, the turn and both game logs. A sweep over seeds casts every
// registered card; a draw of another bound, and a card effect on one
// client alone, are caught.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "foundation/randomizer.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "kernel/game/game_kernel.h"
#include "kernel/game/game_player.h"
#include "model/creature.h"
#include "model/group.h"
#include "spells/spell.h"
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

// The sweep deals every registered card to some deck over its seeds; each
// is cast, the games stay in step, every reloaded game goes on as its
// unsaved run did (summaries of both clients, the turn's shared draws and
// trace lines), and a good share of the games ends before the turn cap.
TEST(Soak, ASweepCastsEveryCardAndTheGamesStayInStepToTheirEnd) {
    qvsoak::SSoakOptions options = ShortRun();
    options.sweep = true;
    options.games = 600;
    options.turns = 28; // some cards are cast from turn 26 on
    options.firstSeed = 1;
    options.saveChance = 20;
    std::ostringstream progress;
    qvsoak::SSoakFigures f = qvsoak::RunSoak(options, &progress);
    std::ostringstream figures;
    qvsoak::PrintFigures(figures, f);
    EXPECT_EQ(f.games, options.games) << figures.str();
    EXPECT_EQ(f.divergences, 0) << figures.str();
    EXPECT_EQ(f.reloadMismatches, 0) << figures.str();
    EXPECT_EQ(f.crashes, 0);
    EXPECT_TRUE(f.neverCast.empty()) << figures.str();
    EXPECT_EQ(f.castCards.size(), qvsoak::SoakCards().size());
    EXPECT_GT(f.reloads, options.games / 10);
    EXPECT_EQ(f.reloads, f.saves);
    // Won, lost and conceded games: the end of a game is played too.
    EXPECT_GT(f.decided, options.games / 5) << figures.str();
    EXPECT_GT(f.conceded, 0);
    EXPECT_GT(f.decided, f.conceded);
}

// A spell on a player that draws at each commence over a candidate list
// of the client's own: the same count of draws on both, the same state,
// other values. The soak compares each draw's value and bound.
class SCandidates : public CSpell {
public:
    SCandidates(CPlayer* owner, unsigned candidates)
        : CSpell(kConjuration, owner, kWorld), m_candidates(candidates) {}
    int GetNumber() const override { return 942; }
    std::string GetName() const override { return "Candidates"; }
    void OnCommencePhase() override { GetSharedRandomizer()->Draw(m_candidates, "SRandom"); }

private:
    unsigned m_candidates;
};

// Puts the spell on red, on each client in the first turn, alike.
template <class Make> void OnRedInTheFirstTurn(qvsoak::SSoakOptions& options, Make make) {
    options.tamper = [make](int side, int turn) {
        if (turn != 1) return;
        CGameContext* game = CurrentGame();
        auto* kernel = game ? dynamic_cast<CGameKernel*>(game->Kernel()) : nullptr;
        ASSERT_TRUE(kernel);
        SpellRef spell(make(kernel->Player(0), side));
        kernel->Player(0)->AttachSpell(spell.get());
    };
}

TEST(Soak, ADrawOfAnotherBoundOnOneClientIsCaught) {
    qvsoak::SSoakOptions options = ShortRun();
    options.saveChance = 0;
    OnRedInTheFirstTurn(options, [](CPlayer* red, int side) {
        return new SCandidates(red, side == 0 ? 5 : 7);
    });
    qvsoak::SSoakGame g = qvsoak::PlaySoakGame(7001, options);
    ASSERT_TRUE(g.diverged);
    EXPECT_EQ(g.divergedTurn, 1);
    EXPECT_NE(g.divergence.find("of 5 (SRandom)"), std::string::npos) << g.divergence;
    EXPECT_NE(g.divergence.find("of 7 (SRandom)"), std::string::npos) << g.divergence;
    // Alike on both clients, the spell's draws keep the game in step.
    OnRedInTheFirstTurn(options, [](CPlayer* red, int) { return new SCandidates(red, 5); });
    g = qvsoak::PlaySoakGame(7001, options);
    EXPECT_FALSE(g.diverged) << g.divergence;
}

// A card whose draw hook gives its owner mana: only the drawing client runs
// the hook, so the owner's client alone gains it. The kernel reports it,
// and the soak stops at the divergence.
class SMeddler : public CSpell {
public:
    explicit SMeddler(CPlayer* owner) : CSpell(kConjuration, owner, kWorld) {}
    int GetNumber() const override { return 943; }
    std::string GetName() const override { return "Meddler"; }
    void OnDrawCard(CSpell* drawn) override {
        if (auto* owner = dynamic_cast<CGamePlayer*>(GetOwner()); owner && drawn)
            owner->GrantMana(1);
    }
};

TEST(Soak, ACardEffectOnOneClientAloneIsCaughtAndReported) {
    qvsoak::SSoakOptions options = ShortRun();
    options.saveChance = 0;
    OnRedInTheFirstTurn(options, [](CPlayer* red, int) { return new SMeddler(red); });
    qvsoak::SSoakGame g = qvsoak::PlaySoakGame(7001, options);
    ASSERT_TRUE(g.diverged);
    EXPECT_NE(g.divergence.find("ON_DRAW_CARD changed the game"), std::string::npos)
        << g.divergence;
    ASSERT_EQ(g.logs.size(), 2u);
    std::ifstream red(g.logs[0]);
    const std::string text((std::istreambuf_iterator<char>(red)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("ON_DRAW_CARD changed the game on the drawing client alone"),
              std::string::npos);
}

// A card effect on one client that writes no line and draws nothing (a
// wound on red's client alone) shows in the turn's summaries: the game's
// own sum line, which the trace compares, or the soak's.
TEST(Soak, AWoundOnOneClientAloneIsCaughtByTheSummaries) {
    qvsoak::SSoakOptions options = ShortRun();
    options.saveChance = 0;
    options.tamper = [](int side, int turn) {
        if (side != 0 || turn != 2) return;
        CGameContext* game = CurrentGame();
        auto* kernel = game ? dynamic_cast<CGameKernel*>(game->Kernel()) : nullptr;
        ASSERT_TRUE(kernel);
        for (CGroup* group : kernel->Player(0)->GetGroups())
            if (QVCreature* c = group->GetFirstCreature(); c && c->GetHitPoints() > 1) {
                c->SetHitPoints(c->GetHitPoints() - 1);
                return;
            }
        FAIL() << "no red creature to wound";
    };
    qvsoak::SSoakGame g = qvsoak::PlaySoakGame(7001, options);
    ASSERT_TRUE(g.diverged);
    EXPECT_EQ(g.divergedTurn, 2);
    EXPECT_TRUE(g.divergence.find("GAMESUM(") != std::string::npos ||
                g.divergence.find("summaries differ") != std::string::npos)
        << g.divergence;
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

// Two games that once failed: the first crashed as its windows were torn
// down (a group handed back to its controller at the end outlived its
// spells' owner), the second went out of step at turn 17 (a card drawn on
// one client stored a cursed minion's lowered hit points there alone).
// Each in a process of its own, so that a crash is this test's failure.
TEST(Soak, TheGamesOnceFoundCrashingOrOutOfStepPlayCleanToTheEnd) {
    const struct {
        std::uint32_t seed;
        int saveChance;
    } games[] = {{90854, 30}, {200230, 25}};
    for (const auto& game : games) {
        qvsoak::SSoakOptions options;
        options.turns = 30;
        options.saveChance = game.saveChance;
        options.firstSeed = game.seed;
        options.isolate = true;
        options.logFolder = qvtest::FreshDir("soak-logs").string();
        std::ostringstream progress;
        qvsoak::SSoakFigures f = qvsoak::RunSoak(options, &progress);
        EXPECT_EQ(f.games, 1) << progress.str();
        EXPECT_EQ(f.crashes, 0) << progress.str();
        EXPECT_EQ(f.divergences, 0) << progress.str();
        EXPECT_EQ(f.reloadMismatches, 0) << progress.str();
        EXPECT_GT(f.turns, 16) << progress.str();
    }
}

// A game whose process dies is counted in the totals as a crash of its
// seed, and the run goes on; the ranges' table names it too.
TEST(Soak, ACrashedGameIsCountedWithItsSeedAndTheRangesRunOn) {
    qvsoak::SSoakOptions options = ShortRun();
    options.games = 2;
    options.turns = 3;
    options.saveChance = 0;
    options.isolate = true;
    options.stopAtDivergence = false;
    options.tamper = [](int side, int turn) {
        if (side == 1 && turn == 2) std::abort();
    };
    std::ostringstream progress;
    qvsoak::SSoakFigures f = qvsoak::RunSoak(options, &progress);
    EXPECT_EQ(f.games, 2);
    EXPECT_EQ(f.crashes, 2);
    EXPECT_EQ(f.failedSeeds, (std::vector<std::uint32_t>{7001, 7002}));
    EXPECT_NE(progress.str().find("seed 7002"), std::string::npos);
    EXPECT_NE(progress.str().find("CRASHED"), std::string::npos);

    // Two ranges of one game each, in parallel: both crash, both counted.
    options.games = 1;
    std::vector<qvsoak::SSoakFigures> ranges =
        qvsoak::RunSoakRanges(options, {7001, 8001}, 2, nullptr);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[1].firstSeed, 8001u);
    EXPECT_EQ(ranges[1].crashes, 1);
    std::ostringstream table;
    qvsoak::PrintRangeTable(table, ranges);
    EXPECT_NE(table.str().find("failed seeds: 7001 8001"), std::string::npos) << table.str();

    // Without the crash the ranges play every game and fail none.
    options.tamper = {};
    options.games = 2;
    ranges = qvsoak::RunSoakRanges(options, {7001, 8001, 9001}, 2, nullptr);
    const qvsoak::SSoakFigures all = qvsoak::MergeFigures(ranges);
    EXPECT_EQ(all.games, 6);
    EXPECT_EQ(all.crashes + all.divergences + all.reloadMismatches, 0);
    EXPECT_EQ(ranges[2].lastSeed, 9002u);
    EXPECT_GT(all.turns, 6);
    table.str("");
    qvsoak::PrintRangeTable(table, ranges);
    EXPECT_NE(table.str().find("| all "), std::string::npos) << table.str();
    EXPECT_NE(table.str().find("failed seeds: none"), std::string::npos) << table.str();
}

} // namespace
