#pragma once
// The card-game fixture: a real game kernel with its board and players,
// groups of recruits, casts through the kernel's cast path and whole turns
// run by the turn runner over the kernel's own turn steps. The card sets
// are installed as the registries' first-use hook. Header-only: it needs
// the kernel and the card libraries, which testsupport does not link.
#include <cstdint>
#include <string>

#include "cards/card_sets.h"
#include "kernel/game_kernel.h"
#include "kernel/game_player.h"
#include "kernel/iface/game_context.h"
#include "kernel/turn_runner.h"
#include "kernel/turn_steps.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rules_groups.h"
#include "model/rules_recruits.h"
#include "model/square.h"
#include "model/square_array.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"
#include "spells/spell_target.h"
#include "testsupport/fake_agents.h"
#include "testsupport/fake_ui.h"

namespace qvtest {

// The turn host of a headless game: the kernel's own steps, no window, and
// the turn number kept in the order agent that the rules read it from.
class CardTurnHost final : public ITurnHost {
public:
    CardTurnHost(CGameKernel& kernel, CKernelTurnSteps& steps, FakeOrderAgent& orders)
        : m_kernel(kernel), m_steps(steps), m_orders(orders) {}
    IFWKernel& Kernel() override { return m_kernel; }
    bool IsExiting() override { return false; }
    bool IsNetworkGame() override { return false; }
    void SetPhase(int) override {}
    void ShowTurn(int) override {}
    void ResetSelectedDisplay() override {}
    void ReselectCurrent() override {}
    void RefreshPanes() override {}
    void RedrawMana() override {}
    void SetLocalHasEdge(bool) override {}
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
    int NextTurn() override { return ++m_orders.turn; }
    int CurrentTurn() override { return m_orders.turn; }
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
    FakeOrderAgent& m_orders;
};

class CardGame {
public:
    // One client's game: red's (the default) or blue's view of it, the
    // edge with red.
    explicit CardGame(std::uint32_t seed = 12345, bool localRed = true) : sentry(context) {
        InstallCardSets();
        context.SetKernel(&kernel);
        context.SetUI(&ui);
        context.CreateSharedRandomizer(seed);
        kernel.MakeGame();
        kernel.SetView(localRed);
        kernel.SetLocalHasEdge(localRed);
        kernel.SetPlayer(0, "Red", 1);
        kernel.SetPlayer(1, "Blue", 2);
        kernel.SetOrderAgent(&orders);
        kernel.SetWorld(&world);
        orders.turn = 1;
    }
    ~CardGame() {
        kernel.ClearGame();
        kernel.SetWorld(nullptr);
        kernel.SetOrderAgent(nullptr);
        context.SetKernel(nullptr);
    }
    CardGame(const CardGame&) = delete;
    CardGame& operator=(const CardGame&) = delete;

    CPlayer* Red() { return kernel.GetPlayer(0); }
    CPlayer* Blue() { return kernel.GetPlayer(1); }
    CPlayer* Neutral() { return kernel.GetNeutralPlayer(); }
    CSquare* At(int x, int y) { return kernel.GetBoard()->SquareAtIfOwned({x, y}); }

    // A group of the player on the square: swordsmen, then archers, of the house.
    CGroup* Group(CPlayer* player, int x, int y, int swordsmen, int archers = 0, int houseBit = 1) {
        CSquare* square = At(x, y);
        CGroup* group = CreateGroupOnSquare(player, square);
        for (int i = 0; i < swordsmen + archers; ++i)
            MakeRecruitForGroup(group, square, houseBit, i < swordsmen ? 0x1000 : 0x2000, i);
        return group;
    }

    // A card of the player cast by the kernel on a creature, a group or
    // another target; none when the kernel refused it.
    CSpell* CastOn(int number, CPlayer* owner, QVCreature* creature) {
        CSpell* spell = CreateSpell(number, owner);
        if (auto* s = dynamic_cast<QVCreatureSpell*>(spell)) s->SetCreature(creature);
        return Cast(spell);
    }
    CSpell* CastOn(int number, CPlayer* owner, CGroup* group) {
        CSpell* spell = CreateSpell(number, owner);
        if (spell) spell->SetGroup(group);
        return Cast(spell);
    }
    CSpell* CastOn(int number, CPlayer* owner, CSpellTarget* target) {
        CSpell* spell = CreateSpell(number, owner);
        if (spell) spell->SetTarget(target);
        return Cast(spell);
    }
    CSpell* Cast(CSpell* spell, int castMode = 0) {
        if (!spell) return nullptr;
        if (kernel.CastSpell(spell, castMode, nullptr)) return spell;
        SpellRef dispose(spell);
        return nullptr;
    }

    // One whole turn: the structures, the spells, moves, battles, collection
    // and the commence of the next turn.
    void RunTurn() { runner.RunPhases(); }

    CGameContext context{"cards"};
    SGameSentry sentry;
    FakeUI ui;
    FakeOrderAgent orders;
    CRuleTarget world;
    CGameKernel kernel;
    CKernelTurnSteps steps{kernel};
    CardTurnHost host{kernel, steps, orders};
    CTurnRunner runner{host};
};

} // namespace qvtest
