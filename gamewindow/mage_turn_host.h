#pragma once
// The game window as the host of its turn runs: the screen, the state flags,
// the game agent's turn counter and summaries, the clocks, and the model's
// and hand's steps through the steps the kernel attaches (a window without
// them runs turns that leave the board as it is).
#include "gamewindow/mage_facets.h"
#include "kernel/orders/turn_runner.h"

class CMageTurnHost final : public ITurnHost, CMageFacet {
public:
    using CMageFacet::CMageFacet;

    void SetSteps(ITurnSteps* steps) { m_steps = steps; }
    ITurnSteps* Steps() const { return m_steps; }
    // The turn counter while no game agent is attached.
    int LocalTurn() const { return m_turn; }

    IFWKernel& Kernel() override;
    bool IsExiting() override;
    void SetPhase(int phase) override;
    void ShowTurn(int turn) override;
    void ResetSelectedDisplay() override;
    void ReselectCurrent() override;
    void RefreshPanes() override;
    void RedrawMana() override;
    void SetLocalHasEdge(bool hasEdge) override;
    bool PlayDataRed() override;
    void WaitForBoardView() override;
    void ClearDrawOffered() override;
    void RereadDebugSwitches() override;
    int NextTurn() override;
    int CurrentTurn() override;
    // A loaded game's turn.
    void SetTurn(int turn);
    void ContinueReplay() override;
    void GameDecided(int outcome) override;
    void SendSummary() override;
    void HandOverClocks() override;
    void EnableEndTurn(bool enable) override;
    std::string FindScenarioFile(const std::string& name) override;
    void CastScenarioSpell() override;
    void Exit() override;

    void FactoriesExecute() override;
    void FactoriesCommence(int flag) override;
    void SetControllerOfGroups(CGamePlayer& player) override;
    bool MoveBotGroups(CGamePlayer& player) override;
    bool MovePostMoveGroups(CGamePlayer& player) override;
    bool ResolveMoveOrders(CGamePlayer& player) override;
    void SpreadInfections(CGamePlayer& player) override;
    bool FightBattles(CGamePlayer& player) override;
    void CollectMana(CGamePlayer& player) override;
    void DiscardPending() override;
    void RefillHand() override;
    bool LoadNextScenario(const std::string& file) override;

private:
    ITurnSteps* m_steps = nullptr;
    int m_turn = 0;
};
