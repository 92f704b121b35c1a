/*
 * Declares the kernel's state as public fields, so a test can set up a situation directly and read
 * back what the game did. Short overrides return or set one field, while those that combine
 * several are defined in the source file. Some fields are inputs, such as `castResult` and
 * `ordersLive`, and others are records, such as `casts` and `forgotten`. The pointers refer to
 * objects that live elsewhere, and the class deletes none of them.
 */
#pragma once
// A kernel facet for tests: plain state that tests set, a deck and hand of
// its own, and a log of the calls it received. Hooks answer the queries that
// need model objects the fake cannot look into.
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <tuple>

#include "interfaces/fw_kernel.h"
#include "testsupport/call_log.h"

namespace qvtest {

class FakeKernel : public IFWKernel, public CallLog {
public:
    // Players by colour index; the tests own them.
    std::array<CPlayer*, 3> players{};
    // Index in `players` of the local player; -1 means none yet, and then local and remote queries
    // give null.
    int view = -1;
    // Screens show the board point-reflected, as for the second player.
    bool turnedScreen = false;
    // Whether the local player has the edge; GetPlayerByEdge(false) gives whichever of the two
    // does not.
    bool localHasEdge = false;
    CWhirlpool* whirlpool = nullptr;
    // CostsApply is false for this target even while orders are live. At its default, null is the
    // exempt target.
    const CSpellTarget* whirlpoolTarget = nullptr;
    CRuleTarget* world = nullptr;
    // Not owned; FakeBoardGame sets it and clears it again at teardown.
    CSquareArray* board = nullptr;
    CBattle* battle = nullptr;
    IOrderAgent* orderAgent = nullptr;
    // Gets the position and `turn` unchanged, except that (-1, -1) is answered with null before
    // it.
    std::function<CSquare*(CPoint, bool)> squareAt;
    std::function<CSquare*(CPoint)> squareAtPoint;
    // While unset, IsLocalSpell is false for every spell.
    std::function<CPlayer*(const CSpell*)> ownerOf;
    // When set, casts go through it (a test's stand-in for the kernel's
    // cast) and its answer is the cast's.
    std::function<bool(CSpell*, int, CSpell*)> onCast;

    // Indexed by colour like `players`; SetPlayer fills slot 2 along with one of the others.
    std::array<std::string, 3> names;
    std::array<int, 3> houses{};
    std::uint32_t startedSeed = 0;
    bool ordersLive = true;
    int boardIndex = -1;
    bool canGiveOrders = true;
    bool canReconcileMana = true;
    bool exclusive = false;
    // IsModeOne compares this with 1, so the default answers false.
    int gameKind = 2;
    bool battlesWithoutPause = false;
    bool stopTurnLoop = false;

    // In order of addition; AddPotent refuses a spell that is already listed.
    std::vector<CSpell*> potents;
    // One entry per ForgetGroup call, repeats included. The groups are not owned, so an entry may
    // outlive its group.
    std::vector<CGroup*> forgotten;
    // Spell, cast mode and parent of each CastSpell call, refused casts included.
    std::vector<std::tuple<CSpell*, int, CSpell*>> casts;
    // The answer to a cast while `onCast` is unset; the hook's own answer replaces it.
    bool castResult = true;
    bool uncastResult = false;
    std::vector<std::pair<int, CRecruitFactory*>> chosenMana;
    std::vector<std::pair<int, CSquare*>> chosenManaAt;
    // ChooseMana and ChooseManaAt each add one here; a sphere without an entry counts as 0.
    std::map<int, int> ownMana; // by sphere bit

    // Deck: the top pile is drawn first, then the main pile.
    int deckHouse = 0;
    // Kept as given: assigning a text does not fill the piles, so a test queues the cards itself.
    std::string deckText;
    std::deque<SDeckEntry> topPile, mainPile;
    // What RandomDeckPosition returns, so that a test knows where a card will go.
    int randomDeckPosition = 0;

    // Hand: the slots' spells and the card numbers PeekHand lists.
    std::vector<CSpell*> handSpells;
    // Not derived from `handSpells`: a test that needs both fills both. DiscardHand clears this
    // list but just nulls the slots of the other.
    std::vector<int> handCards;
    bool handDrawing = true;
    // AddPotent accepts this spell without listing it, and CancelPotent clears the field.
    CSpell* pendingDiscard = nullptr;
    SDeckEntry lastDiscard;
    std::vector<SDeckEntry> drawnIntoHand;
    // DrawIntoHand's answer for the local player or null; another player gets null and no record.
    CSpell* drawResult = nullptr;

    CPlayer* GetPlayer(int index) override;
    CPlayer* GetNeutralPlayer() override;
    CPlayer* GetPlayerByEdge(bool hasEdge) override;
    CPlayer* GetLocalPlayer() override;
    CPlayer* GetRemotePlayer() override;
    int GetPlayerIndex(const CPlayer* player) override;
    int GetPlayerRole(const CPlayer* player) override;
    CWhirlpool* GetWhirlpool() override { return whirlpool; }
    CRuleTarget* GetWorld() override { return world; }
    CSquareArray* GetBoard() override { return board; }
    CBattle* GetBattle() override { return battle; }
    IOrderAgent* GetOrderAgent() override { return orderAgent; }
    CSquare* SquareAt(CPoint position, bool turn) override;
    CPoint ViewPosition(CPoint position) override {
        // (-1, -1) must pass unchanged, as the reflection would make it (12, 12).
        if (!turnedScreen || position == CPoint(-1, -1)) return position;
        // Reflects both axes of a board indexed 0 to 11: (3, 0) becomes (8, 11), and a second pass
        // restores (3, 0).
        return {11 - position.x, 11 - position.y};
    }
    CSquare* SquareAtView(CPoint position) override;
    CSquare* SquareAtPoint(CPoint windowPoint) override;
    void SetPlayer(int colour, const std::string& name, int house) override;
    void StartGame(std::uint32_t boardSeed) override;
    void SetView(bool red) override { view = red ? 0 : 1; }
    // True for view 0 and false for 1 or an unset view; `turnedScreen` plays no part in it.
    bool IsViewTurned() override { return view == 0; }
    int GetView() override { return view; }
    bool IsLocalSpell(const CSpell* spell) override;
    bool IsLocalPlayer(const CPlayer* player) override;
    bool LocalHasEdge() override { return localHasEdge; }
    void SetEdge(CPlayer* player) override;
    bool AreOrdersLive() override { return ordersLive; }
    int GetBoardIndex() override { return boardIndex; }
    bool CanGiveOrders() override { return canGiveOrders; }
    bool CostsApply(const CSpellTarget* target) override;
    bool CanReconcileMana() override { return canReconcileMana; }
    bool IsExclusive() override { return exclusive; }
    int OnExit() override;
    void ForgetGroup(CGroup* group) override;
    bool AddPotent(CSpell* spell) override;
    bool CancelPotent(CSpell* spell) override;
    bool UncastLastPotentUsing(int sphere) override;
    bool CastSpell(CSpell* spell, int castMode, CSpell* parent) override;
    void ChooseMana(int sphere, CRecruitFactory* structure) override;
    void ChooseManaAt(int sphere, CSquare* square, CPlayer* holder) override;
    bool QueueManaChoice(int sphere, CSquare* square) override;
    int PeekDeck(std::vector<int>& cards, int n) override;
    void AssignDeckText(int house, const std::string& text, bool shuffle) override;
    int RandomDeckPosition() override { return randomDeckPosition; }
    void QueueDeckCard(int card, int house) override;
    void AddDeckCardToBottom(int card, int house) override;
    void InsertDeckCardAt(int position, int card, int house) override;
    void PartitionDeck(const IDeckTest& test) override;
    SDeckEntry DrawDeckCard() override;
    void SetHandDrawing(bool drawing) override { handDrawing = drawing; }
    CSpell* GetPendingDiscard() override { return pendingDiscard; }
    SDeckEntry GetLastDiscard() override { return lastDiscard; }
    bool IsHandEmpty() override;
    int HandIndexOf(const CSpell* spell) override;
    int PeekHand(std::vector<int>& cards, int n) override;
    int DiscardHand(CPlayer* player) override;
    CSpell* DrawIntoHand(CPlayer* player, int card, int house) override;
    bool BattlesWithoutPause() override { return battlesWithoutPause; }
    bool IsModeOne() override { return gameKind == 1; }
    int OwnManaOf(int sphere) override;
    bool StopTurnLoop() override { return stopTurnLoop; }

    // Counts both piles, since a draw moves on to the main pile once the top one is empty.
    int DeckCount() const { return static_cast<int>(topPile.size() + mainPile.size()); }
};

} // namespace qvtest
