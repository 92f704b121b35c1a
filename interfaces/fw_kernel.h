#pragma once
// The kernel facet of the game window: how the model, the rule functions and
// the cards reach the running game. Operations are in slot order; the local
// player is the player of this client, the remote player the other of red
// and blue.
#include "interfaces/kernel_types.h"

class IFWKernel {
public:
    virtual ~IFWKernel() = default;

    // Players: 0 red, 1 blue, 2 neutral; null for any other index.
    virtual CPlayer* GetPlayer(int index) = 0;
    virtual CPlayer* GetNeutralPlayer() = 0;
    // True: the player who has the edge; false: the other of red and blue.
    virtual CPlayer* GetPlayerByEdge(bool hasEdge) = 0;
    virtual CPlayer* GetLocalPlayer() = 0;
    virtual CPlayer* GetRemotePlayer() = 0;
    // The player's place in the players list; -1 for a player of no game here.
    virtual int GetPlayerIndex(const CPlayer* player) = 0;
    // 1 local player, 4 neutral player, 2 any other.
    virtual int GetPlayerRole(const CPlayer* player) = 0;
    // The name a player was given; empty for a player it does not know.
    virtual std::string GetPlayerName(const CPlayer*) { return {}; }

    virtual CWhirlpool* GetWhirlpool() = 0;
    virtual CRuleTarget* GetWorld() = 0;
    virtual CSquareArray* GetBoard() = 0;
    virtual CBattle* GetBattle() = 0;
    virtual IOrderAgent* GetOrderAgent() = 0;

    // Null for (-1, -1); otherwise the square, turned for the view when `turn` is set.
    virtual CSquare* SquareAt(CPoint position, bool turn) = 0;
    // A board position as the local player's screen shows it (turned round
    // for the blue player), and the square shown at such a position.
    virtual CPoint ViewPosition(CPoint position) = 0;
    virtual CSquare* SquareAtView(CPoint position) = 0;
    // The square under a point of the game window.
    virtual CSquare* SquareAtPoint(CPoint windowPoint) = 0;

    // Names a player; naming the opponent also gives the neutral player its house.
    virtual void SetPlayer(int colour, const std::string& name, int house) = 0;
    virtual void StartGame(std::uint32_t boardSeed) = 0;
    // True makes the local player red, false blue.
    virtual void SetView(bool red) = 0;
    // True when the local player is red.
    virtual bool IsViewTurned() = 0;
    // The local colour index, -1 until set.
    virtual int GetView() = 0;
    virtual bool IsLocalSpell(const CSpell* spell) = 0;
    virtual bool IsLocalPlayer(const CPlayer* player) = 0;
    virtual bool LocalHasEdge() = 0;
    virtual void SetEdge(CPlayer* player) = 0;

    // Orders come from the players (not from a recorded game).
    virtual bool AreOrdersLive() = 0;
    virtual int GetBoardIndex() = 0;
    virtual bool CanGiveOrders() = 0;
    // Orders are live and the target is not the whirlpool.
    virtual bool CostsApply(const CSpellTarget* target) = 0;
    // Orders are being given, or no turn is executing.
    virtual bool CanReconcileMana() = 0;
    virtual bool IsExclusive() = 0;
    // The exit request.
    virtual int OnExit() = 0;
    virtual void ForgetGroup(CGroup* group) = 0;

    // The life of a potent.
    virtual bool AddPotent(CSpell* spell) = 0;
    virtual bool CancelPotent(CSpell* spell) = 0;
    virtual bool UncastLastPotentUsing(int sphere) = 0;
    virtual bool CastSpell(CSpell* spell, int castMode, CSpell* parent) = 0;
    // The sphere a structure produces was set: one more for its owner (the
    // local player for none).
    virtual void ChooseMana(int sphere, CRecruitFactory* structure) = 0;
    // The same for a square that yields mana without a structure, for the
    // holder (the record names the square).
    virtual void ChooseManaAt(int sphere, CSquare* square, CPlayer* holder) = 0;
    // The local user chose the sphere for the square's mana. While orders
    // are exchanged with a peer the choice is kept for the local player's
    // next orders, to be applied on both clients alike (true); otherwise the
    // caller applies it at once (false).
    virtual bool QueueManaChoice(int sphere, CSquare* square) = 0;

    // The local player's deck.
    virtual int PeekDeck(std::vector<int>& cards, int n) = 0;
    virtual void AssignDeckText(int house, const std::string& text, bool shuffle) = 0;
    virtual int RandomDeckPosition() = 0;
    // On top / at the bottom; a house of 14 means the deck's own house.
    virtual void QueueDeckCard(int card, int house) = 0;
    virtual void AddDeckCardToBottom(int card, int house) = 0;
    virtual void InsertDeckCardAt(int position, int card, int house) = 0;
    virtual void PartitionDeck(const IDeckTest& test) = 0;
    virtual SDeckEntry DrawDeckCard() = 0;

    // The local player's hand.
    virtual void SetHandDrawing(bool drawing) = 0;
    virtual CSpell* GetPendingDiscard() = 0;
    virtual SDeckEntry GetLastDiscard() = 0;
    virtual bool IsHandEmpty() = 0;
    virtual int HandIndexOf(const CSpell* spell) = 0;
    virtual int PeekHand(std::vector<int>& cards, int n) = 0;
    // Null means the local player; other players have no hand here.
    virtual int DiscardHand(CPlayer* player) = 0;
    virtual CSpell* DrawIntoHand(CPlayer* player, int card, int house) = 0;

    // Battles run without timer pauses.
    virtual bool BattlesWithoutPause() = 0;
    // The game kind is 1 (a local game: tutorial or against the computer).
    virtual bool IsModeOne() = 0;
    // The local player's count of a sphere after ALTER_MANA for both players.
    virtual int OwnManaOf(int sphere) = 0;
    // The turn loop's stop test: the game is decided or the window is leaving.
    virtual bool StopTurnLoop() = 0;
};
