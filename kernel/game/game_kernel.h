#pragma once
// The kernel of one game: the three players, the board, the local player's
// hand and deck, and the life of a potent (ordered and paid, cancelled and
// refunded, cast and executed at the spell phase). It answers IFWKernel for
// the rules; what lives in the game window's controls and flags (the
// end-turn button, the exclusive level, the exit request, sounds, the
// synchronisation-error box) it asks of its host.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "interfaces/fw_kernel.h"
#include "interfaces/hand_facets.h"
#include "kernel/game/game_player.h"
#include "kernel/game/hand.h"
#include "model/town.h"

class CDeck;

// What the game window answers for the kernel.
class IKernelHost {
public:
    virtual ~IKernelHost() = default;
    // The end-turn button is enabled: orders are being given.
    virtual bool IsEndTurnEnabled() = 0;
    // A turn is executing.
    virtual bool IsExecuting() = 0;
    virtual int ExclusiveLevel() = 0;
    virtual int OnExit() = 0;
    virtual void StartGame(std::uint32_t boardSeed) = 0;
    virtual CSquare* SquareAtPoint(CPoint windowPoint) = 0;
    // The index the main board view keeps (its phase indicator).
    virtual int GetBoardIndex() = 0;
    virtual void SetBoardIndex(int index) = 0;
    // Sprite drawing is held while a saved game loads, then the board is
    // drawn again.
    virtual void SuspendSpriteDrawing(bool suspend) = 0;
    virtual bool BattlesWithoutPause() = 0;
    virtual bool StopTurnLoop() = 0;
    // The play data's red flag: the local player is red.
    virtual bool PlayDataRed() = 0;
    virtual void PlaySoundCue(int cue) = 0;
    // The two games have diverged: the "Game Synchronization Error" report.
    virtual void ReportSyncError(const std::string& cause) = 0;
    // The edge has been given: the edge display is redrawn.
    virtual void EdgeChanged() = 0;
};

// A host for headless games: answers from fields, notes what it is told.
struct SHeadlessKernelHost : IKernelHost {
    bool endTurnEnabled = true;
    bool executing = false;
    int exclusiveLevel = 0;
    int boardIndex = -1;
    bool battlesWithoutPause = true;
    bool stopTurnLoop = false;
    bool playDataRed = true;
    bool spritesSuspended = false;
    int exits = 0;
    int edgeChanges = 0;
    std::vector<std::uint32_t> starts;
    std::vector<int> soundCues;
    std::vector<std::string> syncErrors;

    bool IsEndTurnEnabled() override { return endTurnEnabled; }
    bool IsExecuting() override { return executing; }
    int ExclusiveLevel() override { return exclusiveLevel; }
    int OnExit() override { return ++exits, 1; }
    void StartGame(std::uint32_t seed) override { starts.push_back(seed); }
    CSquare* SquareAtPoint(CPoint) override { return nullptr; }
    int GetBoardIndex() override { return boardIndex; }
    void SetBoardIndex(int index) override { boardIndex = index; }
    void SuspendSpriteDrawing(bool suspend) override { spritesSuspended = suspend; }
    bool BattlesWithoutPause() override { return battlesWithoutPause; }
    bool StopTurnLoop() override { return stopTurnLoop; }
    bool PlayDataRed() override { return playDataRed; }
    void PlaySoundCue(int cue) override { soundCues.push_back(cue); }
    void ReportSyncError(const std::string& cause) override;
    void EdgeChanged() override { ++edgeChanges; }
};

class CGameKernel final : public IFWKernel {
public:
    // Game kinds and orders kinds of the game-mode table.
    enum { kReplayGame = 0, kLocalGame = 1, kNetworkGame = 2 };
    enum { kLiveOrders = 1, kRecordedOrders = 2 };
    // The sound played when a potent is uncast for want of mana.
    enum { kUncastCue = 2 };

    // Without a host the kernel keeps a headless one.
    explicit CGameKernel(IKernelHost* host = nullptr);
    ~CGameKernel() override;
    CGameKernel(const CGameKernel&) = delete;
    CGameKernel& operator=(const CGameKernel&) = delete;

    // --- Making and clearing a game.
    // A fresh board and players 0, 1 and 2 (the previous game cleared first).
    void MakeGame();
    // The tear-down of the players and the board: the hand is emptied, the
    // players' spells, dead spells, groups and structures are cleared, the
    // world's spell lists emptied, then the board and the players deleted.
    // Nothing without players. A world that goes first must be unset.
    void ClearGame();
    bool HasGame() const { return m_players[0] != nullptr; }

    // --- What the kernel holds.
    CGamePlayer* Player(int index) const;
    CGamePlayer* LocalPlayer() const;
    CHand& Hand() { return m_hand; }
    SHeadlessKernelHost* HeadlessHost() { return m_ownHost.get(); }
    IKernelHost& Host() { return *m_host; }
    // The deck for play; the window owns it.
    void SetDeck(CDeck* deck) { m_deck = deck; }
    CDeck* GetDeck() const { return m_deck; }
    // The whirlpool target; its class derives from CSpellTarget.
    template <class W> void SetWhirlpool(W* whirlpool) {
        m_whirlpool = whirlpool;
        m_whirlpoolTarget = whirlpool;
    }
    // A game's world carries the once-per-game record from the start.
    void SetWorld(CRuleTarget* world);
    void SetBattle(CBattle* battle) { m_battle = battle; }
    void SetOrderAgent(IOrderAgent* agent) { m_orderAgent = agent; }
    void SetKinds(int gameKind, int ordersKind);
    bool ExchangesOrders() const { return m_exchangesOrders; }
    // The edge flag as a saved game had it (no spell is asked).
    void SetLocalHasEdge(bool hasEdge) { m_localHasEdge = hasEdge; }
    int GameKind() const { return m_gameKind; }
    // The facets the hand and the whirlpool target call.
    IHand& HandFacet() { return m_handFacet; }
    IWhirlpool& WhirlpoolFacet() { return m_whirlpoolFacet; }

    // --- Turn steps the turn runner calls.
    // The deck's top pile goes back under, then the hand is filled; for the
    // local player only (0 for any other). The count drawn.
    int RefillHand(CPlayer* player);
    // The spell phase's discard.
    void PerformDiscard() { m_hand.Discard(); }
    // Once the exchanged orders replace both players' potents: each of red
    // and blue keeps its collected mana less the costs its potents carry,
    // so both clients hold the same mana whatever was paid on one of them.
    void SettleOrderedMana();

    // --- IFWKernel.
    CPlayer* GetPlayer(int index) override;
    CPlayer* GetNeutralPlayer() override;
    CPlayer* GetPlayerByEdge(bool hasEdge) override;
    CPlayer* GetLocalPlayer() override;
    CPlayer* GetRemotePlayer() override;
    int GetPlayerIndex(const CPlayer* player) override;
    int GetPlayerRole(const CPlayer* player) override;
    std::string GetPlayerName(const CPlayer* player) override;
    CWhirlpool* GetWhirlpool() override { return m_whirlpool; }
    CRuleTarget* GetWorld() override { return m_world; }
    CSquareArray* GetBoard() override { return m_board.get(); }
    CBattle* GetBattle() override { return m_battle; }
    IOrderAgent* GetOrderAgent() override { return m_orderAgent; }
    CSquare* SquareAt(CPoint position, bool turn) override;
    CPoint ViewPosition(CPoint position) override;
    CSquare* SquareAtView(CPoint position) override;
    // Whether the screen shows the board turned round.
    bool TurnsForView() const;
    CSquare* SquareAtPoint(CPoint windowPoint) override;
    void SetPlayer(int colour, const std::string& name, int house) override;
    void StartGame(std::uint32_t boardSeed) override;
    void SetView(bool red) override;
    bool IsViewTurned() override { return m_view == 0; }
    int GetView() override { return m_view; }
    bool IsLocalSpell(const CSpell* spell) override;
    bool IsLocalPlayer(const CPlayer* player) override;
    bool LocalHasEdge() override { return m_localHasEdge; }
    void SetEdge(CPlayer* player) override;
    bool AreOrdersLive() override { return m_ordersKind == kLiveOrders; }
    int GetBoardIndex() override;
    bool CanGiveOrders() override;
    bool CostsApply(const CSpellTarget* target) override;
    bool CanReconcileMana() override;
    bool IsExclusive() override;
    int OnExit() override;
    void ForgetGroup(CGroup* group) override;
    bool AddPotent(CSpell* spell) override;
    bool CancelPotent(CSpell* spell) override;
    bool UncastLastPotentUsing(int sphere) override;
    bool CastSpell(CSpell* spell, int castMode, CSpell* parent) override;
    void ChooseMana(int sphere, CRecruitFactory* structure) override;
    void ChooseManaAt(int sphere, CSquare* square, CPlayer* holder) override;
    bool QueueManaChoice(int sphere, CSquare* square) override;
    // A replay's logged mana choice of the local player. A network game's
    // orders carried it, so the replayed orders (or the spell that made it)
    // set it already; a local game's reaches the replay by its record only.
    // False when the position holds no structure to choose for.
    bool ReplayManaChoice(int sphere, CPoint position);
    int PeekDeck(std::vector<int>& cards, int n) override;
    void AssignDeckText(int house, const std::string& text, bool shuffle) override;
    int RandomDeckPosition() override;
    void QueueDeckCard(int card, int house) override;
    void AddDeckCardToBottom(int card, int house) override;
    void InsertDeckCardAt(int position, int card, int house) override;
    void PartitionDeck(const IDeckTest& test) override;
    SDeckEntry DrawDeckCard() override;
    void SetHandDrawing(bool drawing) override { m_hand.SetDrawing(drawing); }
    CSpell* GetPendingDiscard() override { return m_hand.GetPendingDiscard(); }
    SDeckEntry GetLastDiscard() override { return m_hand.GetLastDiscard(); }
    bool IsHandEmpty() override { return m_hand.IsEmpty(); }
    int HandIndexOf(const CSpell* spell) override { return m_hand.IndexOf(spell); }
    int PeekHand(std::vector<int>& cards, int n) override { return m_hand.Peek(cards, n); }
    int DiscardHand(CPlayer* player) override;
    CSpell* DrawIntoHand(CPlayer* player, int card, int house) override;
    bool BattlesWithoutPause() override;
    bool IsModeOne() override { return m_gameKind == kLocalGame; }
    int OwnManaOf(int sphere) override;
    bool StopTurnLoop() override;

    // Both piles of the deck are empty (the chat agent's question).
    bool IsDeckEmpty() const;
    // The draws whose ON_DRAW_CARD hooks changed the game on this client
    // (which alone runs them): each is reported as an error.
    int OneSidedDrawEffects() const { return m_oneSidedDraws; }

private:
    class CHandFacet final : public IHand {
    public:
        explicit CHandFacet(CGameKernel& kernel) : m_kernel(kernel) {}
        SDeckEntry NextCard() override;
        void CardDrawn(CSpell* spell, int slot) override;
        void PutButtonBack(CSpell* spell) override;

    private:
        CGameKernel& m_kernel;
    };
    class CWhirlpoolFacet final : public IWhirlpool {
    public:
        explicit CWhirlpoolFacet(CGameKernel& kernel) : m_kernel(kernel) {}
        bool CanDiscard(CSpell* spell, std::string& reason) override;
        void SetPendingDiscard(CSpell* spell) override;

    private:
        CGameKernel& m_kernel;
    };

    void NotifyCast(CSpellTarget* holder, CSpell* spell, int castMode, bool success);
    CSpellTarget* SquanderTarget(CSpellTarget* holder, CSpell* spell);
    bool OwnsHand(CPlayer* player);
    int ReturnDeckTopPile();

    IKernelHost* m_host;
    std::unique_ptr<SHeadlessKernelHost> m_ownHost;
    CHandFacet m_handFacet{*this};
    CWhirlpoolFacet m_whirlpoolFacet{*this};
    // The board's discard pile as a spell target, bound to the facet.
    class CWhirlpoolWindow final : public IWhirlpoolWindow {
    public:
        explicit CWhirlpoolWindow(CGameKernel& kernel) : m_kernel(kernel) {}
        bool MayDiscard(CSpell* spell, std::string& reasons) override;
        void Discard(CSpell* spell) override;

    private:
        CGameKernel& m_kernel;
    };
    CWhirlpoolWindow m_whirlpoolWindow{*this};
    std::unique_ptr<CWhirlpool> m_ownWhirlpool;
    // The board outlives the players, whose groups stand on it; the store
    // outlives the players that list its groups.
    std::unique_ptr<CSquareArray> m_board;
    std::unique_ptr<CGroupStore> m_store;
    std::array<std::unique_ptr<CGamePlayer>, 3> m_players;
    CHand m_hand{&m_handFacet};
    CDeck* m_deck = nullptr;
    CWhirlpool* m_whirlpool = nullptr;
    const CSpellTarget* m_whirlpoolTarget = nullptr;
    CRuleTarget* m_world = nullptr;
    CBattle* m_battle = nullptr;
    IOrderAgent* m_orderAgent = nullptr;
    int m_view = -1;
    int m_oneSidedDraws = 0;
    bool m_localHasEdge = false;
    int m_gameKind = kNetworkGame;
    int m_ordersKind = kLiveOrders;
    // Set by SetKinds for a network game with live orders: a peer applies
    // the same orders, so local choices travel in them.
    bool m_exchangesOrders = false;
    // The local player's choices a replay has set while its recorded
    // orders ran, each waiting for its logged record.
    std::vector<std::pair<int, CPoint>> m_replayedChoices;
    bool m_replayingChoice = false;
};
