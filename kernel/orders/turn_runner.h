#pragma once
// The run of one turn and the commence of the next: structures, spells,
// movement, combat and collection, then the commence with its refill, mana,
// edge and end-of-game test, and the opening of the orders phase. Both
// clients run exactly these steps in this order, walking the players in the
// order edge player, other player, neutral player, so their games stay
// equal. The runner is plain C++: the game window answers its host calls,
// and the kernel facet gives the players and casts the potents.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

class IFWKernel;
class CPlayer;
class CGamePlayer;

// The steps of a turn that the model and the kernel's hand carry out. The
// moving and fighting steps answer true when the halt predicate stopped them.
// The players of a turn in their order, held in place: the runner walks
// them some fifty times a turn.
struct SPlayerOrder {
    std::array<CGamePlayer*, 3> players{};
    std::size_t count = 0;

    CGamePlayer* const* begin() const { return players.data(); }
    CGamePlayer* const* end() const { return players.data() + count; }
    std::size_t size() const { return count; }
    CGamePlayer* operator[](std::size_t i) const { return players[i]; }
};

class ITurnSteps {
public:
    virtual ~ITurnSteps();
    // Every recruiting structure's execute step, or its commence step with
    // a flag, in the board's walk order.
    virtual void FactoriesExecute() = 0;
    virtual void FactoriesCommence(int flag) = 0;
    virtual void SetControllerOfGroups(CGamePlayer& player) = 0;
    virtual bool MoveBotGroups(CGamePlayer& player) = 0;
    virtual bool MovePostMoveGroups(CGamePlayer& player) = 0;
    virtual bool ResolveMoveOrders(CGamePlayer& player) = 0;
    virtual void SpreadInfections(CGamePlayer& player) = 0;
    virtual bool FightBattles(CGamePlayer& player) = 0;
    virtual void CollectMana(CGamePlayer& player) = 0;
    // The local hand: the spell phase's discard, the commence refill.
    virtual void DiscardPending() = 0;
    virtual void RefillHand() = 0;
    // Resets the game, makes a new board and players and loads the saved
    // game; false when it failed to load.
    virtual bool LoadNextScenario(const std::string& file) = 0;
};

// What a turn run needs of the game around it.
class ITurnHost : public ITurnSteps {
public:
    virtual IFWKernel& Kernel() = 0;
    // The halt predicate: the window is leaving the game.
    virtual bool IsExiting() = 0;

    // --- The screen.
    virtual void SetPhase(int phase) = 0;
    virtual void ShowTurn(int turn) = 0;
    // The selected square's display around the movement.
    virtual void ResetSelectedDisplay() = 0;
    virtual void ReselectCurrent() = 0;
    virtual void RefreshPanes() = 0;
    virtual void RedrawMana() = 0;
    // The local-has-edge flag, and the edge display redrawn.
    virtual void SetLocalHasEdge(bool hasEdge) = 0;
    // The play data's red flag (which player an edge of none means).
    virtual bool PlayDataRed() = 0;
    // Until the board view has played its animations.
    virtual void WaitForBoardView() = 0;
    virtual void ClearDrawOffered() = 0;
    // Re-reads the debug logging switches.
    virtual void RereadDebugSwitches() = 0;

    // --- The agents.
    // The game agent's next turn number.
    virtual int NextTurn() = 0;
    virtual int CurrentTurn() = 0;
    // The log viewer goes on with the next recorded turn (replays).
    virtual void ContinueReplay() = 0;
    // 1 victory, -1 defeat, 0 draw.
    virtual void GameDecided(int outcome) = 0;
    // The game's summary at the end of every commence.
    virtual void SendSummary() = 0;
    // The clock hand-over when the orders phase opens.
    virtual void HandOverClocks() = 0;
    virtual void EnableEndTurn(bool enable) = 0;

    // --- Tutorial scenarios.
    // The full path of a scenario file; empty (after the squawk) when
    // missing.
    virtual std::string FindScenarioFile(const std::string& name) = 0;
    virtual void CastScenarioSpell() = 0;
    // The exit request.
    virtual void Exit() = 0;
};

class CTurnRunner {
public:
    // Phase indicator values.
    enum : int {
        kPhaseLaunch = -1,
        kPhaseCommence = 1,
        kPhaseOrders = 2,
        kPhaseSpells = 3,
        kPhaseMovement = 4,
        kPhaseCombat = 5,
        kPhaseCollection = 6,
    };

    explicit CTurnRunner(ITurnHost& host) : m_host(host) {}

    // The phases of a turn, from the structures to the orders phase.
    void RunPhases();
    // The commence of a turn: the normal form, or the after-scenario form
    // when a new tutorial scenario was loaded (or a tutorial starts).
    void Commence();
    void CommenceAfterScenario();
    void OpenOrdersPhase();

    // The edge: with no player, the local player when the play data says
    // red, else the other player. The players' spells may change the colour
    // index; the neutral player is refused.
    void SetEdge(CPlayer* player);
    // The edge from both non-neutral players' initiative deltas (zeroed).
    void EdgeFromInitiative();
    // The end-of-game test of the commence.
    void TestForEnd();
    // A group of another owner stands on the player's Quorvel; `exists` is
    // cleared when the player has none.
    static bool IsQuorvelTaken(const CGamePlayer& player, bool& exists);

    // Edge player, other player, neutral player; players missing from the
    // game are left out.
    SPlayerOrder PlayerOrder();
    // The merged answer of ON_PRE_COMBAT_PHASE; 4 or less means no combat.
    int PreCombatAnswer();

private:
    bool Halted() { return m_host.IsExiting(); }
    void SendEach(int code);
    void SpellPhase();
    void MovementPhase();
    void CombatPhase();
    void CollectionPhase();
    void CollectAll();
    // The next tutorial scenario named by the neutral player's spells.
    std::string NextScenario();
    void StartCommence();
    // Every group's planned move goes before the orders phase.
    void ForgetMovePlans();
    // Lowers the stored hit points of every creature on the board to their
    // maximum. A step of both clients' commence, so that the looks at the
    // game after it (the summary, the screen, a local check) store nothing.
    void SettleHitPoints();

    ITurnHost& m_host;
};
