#pragma once
// A turn host for headless games on a real kernel, for tests and benchmarks.
// Header-only: it needs the kernel library, which testsupport does not link.
#include <string>

#include "kernel/game/game_kernel.h"
#include "kernel/orders/turn_runner.h"
#include "kernel/orders/turn_steps.h"

namespace qvtest {

// The turn host of a headless game: the kernel's own steps, no window, and
// the turn number kept where the caller says (the order agent, for games
// whose rules read it there).
class KernelTurnHost final : public ITurnHost {
public:
    KernelTurnHost(CGameKernel& kernel, CKernelTurnSteps& steps, int& turn)
        : m_kernel(kernel), m_steps(steps), m_turn(turn) {}
    IFWKernel& Kernel() override { return m_kernel; }
    bool IsExiting() override { return false; }
    void SetPhase(int) override {}
    void ShowTurn(int) override {}
    void ResetSelectedDisplay() override {}
    void ReselectCurrent() override {}
    void RefreshPanes() override {}
    void RedrawMana() override {}
    // The kernel keeps the edge: the commence phase's award lands there.
    void SetLocalHasEdge(bool hasEdge) override { m_kernel.SetLocalHasEdge(hasEdge); }
    bool PlayDataRed() override { return true; }
    void WaitForBoardView() override {}
    void ClearDrawOffered() override {}
    void RereadDebugSwitches() override {}
    void FactoriesExecute() override { m_steps.FactoriesExecute(); }
    void FactoriesCommence(int flag) override { m_steps.FactoriesCommence(flag); }
    void SetControllerOfGroups(CGamePlayer& p) override { m_steps.SetControllerOfGroups(p); }
    bool MoveBotGroups(CGamePlayer& p) override { return m_steps.MoveBotGroups(p); }
    bool MovePostMoveGroups(CGamePlayer& p) override { return m_steps.MovePostMoveGroups(p); }
    bool ResolveMoveOrders(CGamePlayer& p) override { return m_steps.ResolveMoveOrders(p); }
    void SpreadInfections(CGamePlayer& p) override { m_steps.SpreadInfections(p); }
    bool FightBattles(CGamePlayer& p) override { return m_steps.FightBattles(p); }
    void CollectMana(CGamePlayer& p) override { m_steps.CollectMana(p); }
    void DiscardPending() override {}
    void RefillHand() override {}
    int NextTurn() override { return ++m_turn; }
    int CurrentTurn() override { return m_turn; }
    void ContinueReplay() override {}
    void GameDecided(int) override {}
    void SendSummary() override {}
    void HandOverClocks() override {}
    void EnableEndTurn(bool) override {}
    bool LoadNextScenario(const std::string&) override { return false; }
    std::string FindScenarioFile(const std::string&) override { return {}; }
    void CastScenarioSpell() override {}
    void Exit() override {}

private:
    CGameKernel& m_kernel;
    CKernelTurnSteps& m_steps;
    int& m_turn;
};

} // namespace qvtest
