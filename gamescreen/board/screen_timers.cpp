/*
 * Runs a game window's animation and battle step timers, each tick under the game and screen state
 * that were current when the timer was started. The animation timer is described by a record in
 * the screen state. Pausing kills the window timer but leaves the record, so resuming can start it
 * again; stopping or dropping clears the record, and then resuming does nothing.
 */
#include "gamescreen/board/screen_timers.h"

#include <vector>

#include "gamewindow/window_timers.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "model/battle.h"
#include "model/group.h"

namespace {

KUI::SAnimationTimer& Record() { return KUI::ScreenState().animationTimer; }

// Shared by all screens. While it is null, battle animation ticks go on without stepping anything.
BattleAnimationStep g_battleStep = nullptr;

// Runs a timer's procedure with the game and screen it was started for.
std::function<void(int)> InScope(std::function<void()> body) {
    // Captured as plain pointers, so the state and the game must outlive the timer.
    KUI::CScreenState* state = &KUI::ScreenState();
    CGameContext* game = CurrentGame();
    return [state, game, body](int) {
        KUI::SScreenStateScope scope(state);
        if (game) {
            SGameSentry sentry(*game);
            body();
        } else {
            body();
        }
    };
}

void StartRecord(CWindowTimers* window) {
    // The closure keeps this copy, so a tick still has its procedure and id after the record is
    // replaced or cleared.
    KUI::SAnimationTimer r = Record();
    if (!window || !r.proc)
        return;
    WindowSetTimer(window, kAnimationTimerId, r.period,
                   InScope([window, r] { r.proc(window, 0x113, r.id, 0); }));
}

}  // namespace

void WindowSetTimer(CWindowTimers* window, int id, int period, std::function<void(int)> proc) {
    if (window)
        window->Set(id, period, std::move(proc));
}

bool WindowKillTimer(CWindowTimers* window, int id) { return window && window->Kill(id); }

int NextTimerId() { return ++KUI::ScreenState().timerCounter; }

// The record is stored even without a window; ResumeAnimationTimer or RestartAnimationTimer can
// start it later.
void SetAnimationTimer(void* id, int period, KUI::ScreenTimerProc proc, CWindowTimers* window) {
    Record() = {id, period, proc};
    if (window && proc)
        StartRecord(window);
}

// The record must be read before it is cleared. Without a procedure in it the window timer is left
// alone and the answer is false.
bool StopAnimationTimer(CWindowTimers* window) {
    bool killed = window && Record().proc && WindowKillTimer(window, kAnimationTimerId);
    Record() = {};
    return killed;
}

void PauseAnimationTimer() {
    CWindowTimers* view = GetCurrentViewWindow();
    if (view && Record().proc)
        WindowKillTimer(view, kAnimationTimerId);
}

void ResumeAnimationTimer() {
    CWindowTimers* view = GetCurrentViewWindow();
    if (view && Record().proc)
        StartRecord(view);
}

void DropAnimationTimer() { Record() = {}; }

void RestartAnimationTimer(CWindowTimers* window) { StartRecord(window); }

CWindowTimers* GetCurrentViewWindow() { return KUI::ScreenState().viewWindow; }
void SetCurrentViewWindow(CWindowTimers* window) { KUI::ScreenState().viewWindow = window; }

void MoveAnimationTimerProc(CWindowTimers*, int, void* id, int) {
    PauseAnimationTimer();
    // Display only: a tick steps the sprites and draws nothing from the
    // shared randomizer.
    if (std::vector<CGroup*>* list = GetAnimatingGroups()) {
        // Walks a copy, so a step that changes the list cannot invalidate the loop. Only the
        // pointers are copied.
        std::vector<CGroup*> groups = *list;
        for (CGroup* g : groups)
            g->StepAnimation();
    }
    ResumeAnimationTimer();
}

void BattleAnimationTimerProc(CWindowTimers*, int, void* id, int) {
    PauseAnimationTimer();
    // The window timer is already paused here, so clearing the record is enough to end the
    // animation: the resume below finds no procedure.
    if (id && g_battleStep && !g_battleStep(id))
        DropAnimationTimer();
    ResumeAnimationTimer();
}

// Asks for the battle on each tick, so a tick with no kernel or battle does nothing.
void BattleStepTimerProc(CWindowTimers*, int, void*, int) {
    IFWKernel* kernel = GetKernel();
    if (CBattle* battle = kernel ? kernel->GetBattle() : nullptr)
        battle->Run();
}

// A refusal answers false and leaves a battle timer that is already running untouched.
bool StartBattleTimer(CWindowTimers* window, bool withoutPauses, bool battleBarReady) {
    if (withoutPauses || !battleBarReady || !window)
        return false;
    WindowSetTimer(window, kBattleStepTimerId, kBattleStepPeriod,
                   InScope([window] { BattleStepTimerProc(window, 0x113, nullptr, 0); }));
    return true;
}

bool StopBattleTimer(CWindowTimers* window) {
    return WindowKillTimer(window, kBattleStepTimerId);
}

void SetBattleAnimationStep(BattleAnimationStep step) { g_battleStep = step; }
