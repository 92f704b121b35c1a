// The game window's timers and the rules: a timer runs in the game of its
// window whichever game is current when its event comes up, and a timer
// that only animates changes no rule state, whenever it ticks.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include <memory>

#include "foundation/randomizer.h"
#include "gamewindow/tests/swordsmen_group.h"
#include "gamewindow/tests/window_fixture.h"
#include "interfaces/game_context.h"
#include "kernel/game/game_kernel.h"
#include "kernel/game/game_player.h"
#include "model/battle.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/square.h"
#include "model/square_array.h"
#include "platform/event_pump.h"
#include "platform/time_scale.h"
#include "testsupport/recording_screen.h"

namespace qvtest {
namespace window_timers_test {

// A started game on one window; without a screen of its own the window
// records what it would show and runs its battles without pauses.
class StartedWindow {
public:
    explicit StartedWindow(std::uint32_t seed, std::unique_ptr<IMageScreen> screen = nullptr)
        : dlg(host, screen ? std::move(screen) : std::make_unique<CRecordingScreen>()), kernel(&dlg.KernelHost()) {
        host.playData.gameMode = 1;
        host.playData.red = false;
        kernel.MakeGame();
        dlg.AttachGameKernel(&kernel);
        kernel.SetView(false);
        SGameSentry scope(dlg.Context());
        kernel.SetPlayer(0, "Ann", 1);
        kernel.SetPlayer(1, "Bob", 6);
        dlg.StartGame(seed);
        local = MakeGroup(*kernel.LocalPlayer());
        remote = MakeGroup(*static_cast<CGamePlayer*>(kernel.GetRemotePlayer()));
    }
    ~StartedWindow() {
        SGameSentry scope(dlg.Context());
        dlg.DropAgents();
        kernel.ClearGame();
        dlg.AttachGameKernel(nullptr);
    }

    int Draws() {
        QVRandomizer* r = dlg.Context().SharedRandomizer();
        return r ? r->GetDrawCount() : -1;
    }

    TestHost host;
    CMageDlg dlg;
    CGameKernel kernel;
    CGroup* local = nullptr;
    CGroup* remote = nullptr;

private:
    // Three swordsmen on the first free square of the board.
    CGroup* MakeGroup(CGamePlayer& player) {
        return SwordsmenOnFirstFreeSquare(kernel.GetBoard(), player, 3,
                                          StatBlock{2, 0, 6, 0, 1, 0, 1});
    }
};

// Every timer the window hands out to its facets runs in the window's game,
// also when the timer event comes up while another game is current (two
// games in one process, the other one pumping events).
TEST(GameWindowTimers, EveryTimerRunsInItsWindowsGame) {
    TestHost hostA, hostB;
    CMageDlg a(hostA, std::make_unique<CRecordingScreen>()), b(hostB, std::make_unique<CRecordingScreen>());
    struct SCase {
        const char* facet;
        std::function<void(int, FWTimerProc)> set;
    };
    const SCase cases[] = {
        {"map", [&](int id, FWTimerProc p) { a.MapFacet().SetTimer(id, 10, std::move(p)); }},
        {"orders", [&](int id, FWTimerProc p) { a.OrderFacet().SetTimer(id, 1, std::move(p)); }},
        {"chat", [&](int id, FWTimerProc p) { a.ChatFacet().SetTimer(id, 1, std::move(p)); }},
        {"window", [&](int id, FWTimerProc p) { a.Timers().Set(id, 10, std::move(p)); }},
    };
    int id = 500;
    for (const SCase& c : cases) {
        CGameContext* ran = nullptr;
        c.set(++id, [&ran](int) { ran = CurrentGame(); });
        {
            SGameSentry other(b.Context());
            ASSERT_TRUE(a.Timers().Fire(id)) << c.facet;
            EXPECT_EQ(CurrentGame(), &b.Context()) << c.facet; // and back again
        }
        EXPECT_EQ(ran, &a.Context()) << c.facet;
        a.Timers().Kill(id);
    }
}

// A battle with pauses steps on the window's battle timer. Its tick, come
// up inside the other game's pump, fights with its own game's randomizer
// and leaves the other game's alone.
TEST(GameWindowTimers, ABattleTickInAnotherGamesPumpDrawsFromItsOwnGame) {
    // The pauses between attacks at a tenth of their length.
    qvplatform::CTimeScaleScope scale{0.1};
    // A screen that says it is drawn: the window's battles pause.
    auto screen = std::make_unique<CRecordingScreen>();
    screen->drawn = true;
    StartedWindow paused(11, std::move(screen));
    StartedWindow other(12);
    ASSERT_FALSE(paused.dlg.BattlesWithoutPause());
    ASSERT_TRUE(paused.local && paused.remote);
    const int ownBefore = paused.Draws();
    const int otherBefore = other.Draws();
    bool ticked = false;
    QTimer::singleShot(0, [&] {
        SGameSentry scope(other.dlg.Context());
        ticked = paused.dlg.Timers().Fire(CMageDlg::kBattleTimer);
    });
    {
        SGameSentry scope(paused.dlg.Context());
        paused.dlg.RunBattle(paused.local, paused.remote);
        EXPECT_EQ(paused.kernel.GetBattle(), nullptr);
    }
    EXPECT_TRUE(ticked);
    EXPECT_GT(paused.Draws(), ownBefore);
    EXPECT_EQ(other.Draws(), otherBefore);
}

// The pose that ends a fight plays on the battle animation timer. The fight
// is over for the rules when the pose starts: the opponent and the victims
// go at once, and a tick that comes late, after the group went into a new
// fight, leaves the new fight's opponent and victims alone.
TEST(GameWindowTimers, TheEndPoseOfAFightChangesNoRuleStateWhenItTicks) {
    StartedWindow w(11);
    SGameSentry scope(w.dlg.Context());
    w.dlg.Screen().MakeBoardView(&w.dlg.MapFacet());
    CGroup* group = w.local;
    CGroup* foe = w.remote;
    ASSERT_TRUE(group && foe);
    group->GetFirstCreature()->SetVictim(foe->GetFirstCreature());
    AnimateBattleStart(group, foe, 1);
    ASSERT_EQ(group->GetOpponent(), foe);
    AnimateBattleStart(group, foe, -1);
    ASSERT_TRUE(w.dlg.Timers().IsRunning(CMageDlg::kBattleAnimationTimer));
    // Before any tick: the same on every client.
    EXPECT_EQ(group->GetOpponent(), nullptr);
    EXPECT_EQ(foe->GetOpponent(), nullptr);
    EXPECT_EQ(group->GetFirstCreature()->GetVictim(), nullptr);
    // The next fight begins before the pose's tick comes up.
    group->SetOpponent(foe);
    group->GetFirstCreature()->SetVictim(foe->GetFirstCreature());
    EXPECT_TRUE(w.dlg.Timers().Fire(CMageDlg::kBattleAnimationTimer));
    EXPECT_FALSE(w.dlg.Timers().IsRunning(CMageDlg::kBattleAnimationTimer));
    EXPECT_EQ(group->GetAnimationKind(), 0);
    EXPECT_EQ(group->GetOpponent(), foe);
    EXPECT_EQ(group->GetFirstCreature()->GetVictim(), foe->GetFirstCreature());
}

// A time scale runs the window's timers sooner and in the same order; the
// intervals asked for stay what the window reports, and the scale ends with
// its scope.
TEST(GameWindowTimers, AScaledTimerFiresSoonerInTheSameOrderAndKeepsItsInterval) {
    CWindowTimers timers;
    std::vector<int> fired;
    auto once = [&](int id) {
        fired.push_back(id);
        timers.Kill(id);
    };
    const double before = qvplatform::TimeScale();
    QElapsedTimer clock;
    {
        qvplatform::CTimeScaleScope scale{0.01};
        EXPECT_EQ(qvplatform::ScaledMs(350), 4);
        EXPECT_EQ(qvplatform::ScaledMs(20), 1); // never below a millisecond
        EXPECT_EQ(qvplatform::ScaledMs(0), 0);
        clock.start();
        timers.Set(1, 30000, once);
        timers.Set(2, 10000, once);
        EXPECT_EQ(timers.Interval(1), 30000);
        EXPECT_EQ(timers.Interval(2), 10000);
        ASSERT_TRUE(qvplatform::WaitPumpingMs(20000, [&] { return fired.size() == 2; }));
    }
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(fired, (std::vector<int>{2, 1}));
    EXPECT_EQ(qvplatform::TimeScale(), before);
    qvplatform::CTimeScaleScope given{1.0};
    EXPECT_EQ(qvplatform::ScaledMs(350), 350);
}

} // namespace window_timers_test
} // namespace qvtest
