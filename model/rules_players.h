#pragma once
// Rule functions of the card library: players and their relations, lines
// on the game screen, the battle timer, the turn number, the local hand and
// deck, and taking spells out of play. Each reaches the running game
// through its kernel and screen facets and answers null, 0 or false for
// null inputs.
#include <string>
#include <vector>

class CPlayer;
class CSpell;
class CSpellTarget;
class QVCreature;

// --- Players: index 0 red, 1 blue, 2 neutral.
// The kernel's index; a player the kernel does not know counts as 2.
int GetPlayerIndex(const CPlayer* player);
// Players 0, 1, 2; null for other values.
CPlayer* GetPlayerByIndex(int index);
// 0 <-> 1; 2 and other values unchanged.
int GetOpponentIndex(int index);
CPlayer* GetLocalPlayer();
bool IsLocalPlayer(const CPlayer* player);
// The kernel's index is 2 (a player the kernel does not know is not neutral).
bool IsNeutralPlayer(const CPlayer* player);

// Role masks: 1 the local player, 2 the remote player, 4 the neutral player.
bool PlayerRoleMatches(int roleMask, const CPlayer* player);
bool SpellOwnerMatches(int roleMask, const CSpell* spell);
// The lowest of bits 1, 2, 4 decides: local, not local, neutral.
bool PlayerMatchesRelation(int flags, const CPlayer* player);
// 4 the neutral player, 64 the edge player, 128 the other of red and blue.
CPlayer* PlayerForCode(int code);
// 1 or 16 the player, 2 or 32 its opponent (the neutral player's is
// itself), else PlayerForCode.
CPlayer* PlayerRelativeTo(int code, CPlayer* player);
// 1 same; 2 differ and b not neutral; 3 b not neutral; 4 b neutral;
// 6 differ; 7 always; 0, 5 and others never.
bool PlayersRelate(int code, const CPlayer* a, const CPlayer* b);
// 1, 2: relative to the player of the spell's target (its owner when the
// target has none); 16, 32: relative to the spell's owner; else PlayerForCode.
CPlayer* PlayerForRelation(int code, const CSpell* spell);
// PlayerMatchesRelation on the player of the spell's target (or its owner).
bool SpellTargetMatchesRelation(int flags, const CSpell* spell);
// PlayersRelate with a = the spell's owner, b = the player of its target (or the owner).
bool SpellPlayersRelate(int code, const CSpell* spell);

// --- Lines on the game screen. Colour: a player index; -1 the local
// player's; 3 the speaking spell's owner's (-1 without a spell); 4 the
// local player's opponent's. Display flags (0 means 20): 4 the local chat
// area, 8 also sent to the opponent. Each answers 1 when a line was handed
// to the screen.
int ShowPlayerMessage(const CSpell* speaker, const char* text, int colour, int flags);
void ShowPlayerMessageString(const CSpell* speaker, const std::string& text, int colour, int flags);
void ShowPlayerMessageString2(const CSpell* speaker, const std::string& text, int colour,
                              int flags);
int ShowAnonymousMessage(const char* text, int colour, int flags);
// The first text on the client of the spell's owner, the second on the
// other; a null text is not shown.
int ShowMessageByPerspective(const CSpell* spell, const char* ownerText, const char* otherText,
                             int colour, int flags);
// The local player's (or null's) hand puts back the buttons of its spells
// of the kind (-1 all); answers how many; 0 for another player.
int RefreshHandButtonsOfKind(CPlayer* player, int kind);
int RefreshHandButtons(CPlayer* player);
// The spell's card shown at the target (style 23).
void ShowTargetEffect(CSpell* spell, CSpellTarget* target);

// --- The battle-step timer and the kernel's state.
// Stops the timer; answers whether it was running (it runs only in battle).
bool PauseBattleTimer();
// Restarts it when a battle runs and no dialog holds the screen.
bool ResumeBattleTimer();
bool IsNoBattleRunning();
bool IsKernelNotExclusive();

// Holds the battle-step timer for its scope.
class SBattleTimerPause {
public:
    SBattleTimerPause() : m_wasRunning(PauseBattleTimer()) {}
    ~SBattleTimerPause() {
        if (m_wasRunning) ResumeBattleTimer();
    }
    SBattleTimerPause(const SBattleTimerPause&) = delete;
    SBattleTimerPause& operator=(const SBattleTimerPause&) = delete;
    static bool NoBattleRunning() { return IsNoBattleRunning(); }

private:
    bool m_wasRunning;
};

// --- The turn number of the game agent; -1 without a game kernel.
int GetCurrentTurn();
int GetCurrentTurnAgain();
// "---- Turn " + the formatted values + ": ----".
std::string FormatTurnBanner(const char* format, ...);
// False for no pointer or when *remembered is the current turn; otherwise
// remembers the turn, writes its banner into `out` and answers true.
bool TurnBannerOnce(int* remembered, std::string& out);

// --- The local player's hand and deck; cards are (number, house index),
// house 14 standing for the deck's own house.
int TopCardOfDeck();
std::vector<int>& ListHandCards(std::vector<int>& out, int n);
std::vector<int>& PeekDeck(std::vector<int>& out, int n);
// count + skip cards, the hand first (flag 1), then the deck (flag 256);
// the first `skip` are dropped.
std::vector<int>& ListCards(std::vector<int>& out, int sourceFlags, int count, int skip);
// "Your" (whose 4) or "Opponent's", "hand" (flags exactly 1) or "deck",
// ": ", the card names joined by ", " with "(End of <place>)" after them
// when fewer than `count` came out, and ".".
std::string& DescribeHandOrDeck(std::string& out, int whose, int sourceFlags, int count, int skip);
bool PutCardOnTopOfDeck(CPlayer* player, int card, int house);
// The local player's deck takes the card at the end of its draw pile (the
// one drawn first); false, and nothing changed, for another player or card 0.
bool AddCardToOwnDeck(CPlayer* player, int card, int house);
// One shared draw on every client, then the local player's deck takes the card.
bool InsertCardInDeckAtRandom(CPlayer* player, int card, int house);
// The hand makes the card spell for the player in a free slot.
CSpell* AddCardToHand(CPlayer* player, int card, int house);
// The local player's (null: the local) hand is emptied; answers how many.
int DiscardHand(CPlayer* player);

// --- Taking things out of play.
// Logs, shows the spell at the target, then the spell expires.
bool Dispel(CSpell* spell, CSpellTarget* target);

// How a spell kills: the spell expires first (expireFirst 1), and the kick mode.
struct SKillOptions {
    int expireFirst = 0;
    int kickMode = 3;
    SKillOptions() = default;
    explicit SKillOptions(int expire) : expireFirst(expire) {}
    SKillOptions(int expire, int mode) : expireFirst(expire), kickMode(mode) {}
};
// Shows the spell at the effect target, expires it first when asked, then
// kicks the creature (mode 3 without options); answers the kick's answer.
int KillCreatureBySpell(CSpell* spell, QVCreature* creature, QVCreature* cause,
                        const SKillOptions* options, CSpellTarget* effectTarget);
// Plays the sound (id not 0), then KillCreatureBySpell without options.
int KillCreatureWithSound(QVCreature* cause, QVCreature* creature, int soundId, CSpell* spell);

// Makes another player the spell's owner for its scope: the player given
// (when it differs from the owner), or without one PlayerForRelation of
// the code (any code but 1).
class ScopedSpellOwner {
public:
    ScopedSpellOwner(CSpell* spell, CPlayer* player, int relationCode);
    ~ScopedSpellOwner();
    ScopedSpellOwner(const ScopedSpellOwner&) = delete;
    ScopedSpellOwner& operator=(const ScopedSpellOwner&) = delete;

private:
    CSpell* m_spell = nullptr;
    CPlayer* m_owner = nullptr;
};

// Clears a spell's enchant flag for its scope.
class ScopedEnchantFlagClear {
public:
    explicit ScopedEnchantFlagClear(CSpell* spell);
    ~ScopedEnchantFlagClear();
    ScopedEnchantFlagClear(const ScopedEnchantFlagClear&) = delete;
    ScopedEnchantFlagClear& operator=(const ScopedEnchantFlagClear&) = delete;

private:
    CSpell* m_spell;
    bool m_flag = false;
};
