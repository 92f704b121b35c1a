#pragma once
// The model's steps of a turn on a kernel's game: the structures' execute
// and commence steps, the players' movement passes and the resolution of
// arrivals, battles between neighbouring groups, infections, mana and the
// local hand. The turn runner calls them through ITurnSteps; the game
// window hands them its halt test (the exit request) and the way a battle
// is shown. Every walk here visits the board, the players' groups and the
// move orders in an order both clients share.
#include <functional>

#include "kernel/orders/turn_runner.h"

class CGameKernel;
class CGroup;
class CRecruitFactory;
class CSquare;
class QVCreature;

class CKernelTurnSteps final : public ITurnSteps {
public:
    // Shows and runs the battle of two engaged groups to its end (the
    // window's battle display); without one the battle runs at once.
    using FRunBattle = std::function<void(CGroup*, CGroup*)>;
    // True once the turn must stop (the window is leaving the game).
    using FHalted = std::function<bool()>;

    explicit CKernelTurnSteps(CGameKernel& kernel, FHalted halted = {}, FRunBattle run = {});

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
    // Scenarios are loaded by the window's set-up; a kernel alone has none.
    bool LoadNextScenario(const std::string& file) override;
    void SetScenarioLoader(std::function<bool(const std::string&)> loader) {
        m_loadScenario = std::move(loader);
    }

    // The battles a group fights with its orthogonal neighbours; true when
    // the halt test stopped it.
    bool BattleNeighbours(CGroup* group);
    // The training of an opponent's trainee at its factory, on the client
    // that did not order it: a novice of the house becomes the recruit.
    static QVCreature* TrainRemoteRecruit(CRecruitFactory& factory, int houseBit, int kind);

    int BattlesFought() const { return m_battles; }

    // The most passes over the move orders; the arrival rule settles every
    // square well before.
    static constexpr int kMaxResolvePasses = 16;

private:
    bool Halted() const { return m_halted && m_halted(); }
    // Carries out the planned move of each group of the player's move orders.
    bool PerformMoves(CGamePlayer& player);
    // Runs the arrival rule on every square that still holds more than one
    // group, until none does; true when the halt test stopped it.
    bool SettleCrowdedSquares();

    CGameKernel& m_kernel;
    FHalted m_halted;
    FRunBattle m_runBattle;
    std::function<bool(const std::string&)> m_loadScenario;
    int m_battles = 0;
};
