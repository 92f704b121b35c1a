#pragma once
// The game screen's timers: the window timer calls, the timer ids a game
// window hands out, its one animation timer and the timer procedures that
// step group moves, battle animations, battles and clocks.
#include <functional>

#include "gamescreen/board/screen_state.h"

class CWindowTimers;

// The window timer id of the animation timer record.
inline constexpr int kAnimationTimerId = 0x69;
// The battle step timer and its period.
inline constexpr int kBattleStepTimerId = 0x68;
inline constexpr int kBattleStepPeriod = 350;

void WindowSetTimer(CWindowTimers* window, int id, int period, std::function<void(int)> proc);
bool WindowKillTimer(CWindowTimers* window, int id);
int NextTimerId();

void SetAnimationTimer(void* id, int period, KUI::ScreenTimerProc proc, CWindowTimers* window);
bool StopAnimationTimer(CWindowTimers* window);
void PauseAnimationTimer();
void ResumeAnimationTimer();
void DropAnimationTimer();
void RestartAnimationTimer(CWindowTimers* window);
// The game window's timers while it is shown (null when none is).
CWindowTimers* GetCurrentViewWindow();
void SetCurrentViewWindow(CWindowTimers* window);

// Steps every animating group (id: the player the animation is for).
void MoveAnimationTimerProc(CWindowTimers* window, int message, void* id, int time);
// A step of the battle animation (id: the battle's animated sprites owner);
// a step that reports nothing left ends the timer.
void BattleAnimationTimerProc(CWindowTimers* window, int message, void* id, int time);
// Runs the kernel's battle.
void BattleStepTimerProc(CWindowTimers* window, int message, void* id, int time);

// The battle step timer of a game window: refused while battles run without
// pauses, or without a battle bar that is ready.
bool StartBattleTimer(CWindowTimers* window, bool withoutPauses, bool battleBarReady);
bool StopBattleTimer(CWindowTimers* window);

// A battle animation's step for BattleAnimationTimerProc; false when
// neither side has anything left to animate.
using BattleAnimationStep = bool (*)(void* battle);
void SetBattleAnimationStep(BattleAnimationStep step);
