/*
 * Answers questions about players and carries out small actions on messages, timer, cards and
 * spells by asking the running game's kernel and screen at each call, keeping no state of its own.
 * Relation codes are resolved in layers: a code picks a base player from a spell, then a player
 * relative to that one, then a fixed seat. Messages funnel into one function that resolves the
 * colour and hands the line to the screen. Deck and hand changes act for the local player alone,
 * so the same call on the other client answers false, null or 0. The scoped classes change a spell
 * and put it back when they are destroyed.
 */
#include "model/rules_players.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include "foundation/logstream.h"
#include "foundation/randomizer.h"
#include "interfaces/agent_facets.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/fw_ui.h"
#include "interfaces/game_context.h"
#include "model/board_screen.h"
#include "model/creature.h"
#include "model/rules_creatures.h"
#include "model/shared_random.h"
#include "spells/spell.h"
#include "spells/spell_links.h"

int GetPlayerIndex(const CPlayer* player) {
    IFWKernel* kernel = GetKernel();
    int index = kernel && player ? kernel->GetPlayerIndex(player) : -1;
    // Folds -1 and anything else unexpected into 2, so callers can use the result as a colour or
    // table index but cannot tell an unknown player from the neutral one.
    return index == 0 || index == 1 ? index : 2;
}

CPlayer* GetPlayerByIndex(int index) {
    if (index < 0 || index > 2) return nullptr;
    IFWKernel* kernel = GetKernel();
    return kernel ? kernel->GetPlayer(index) : nullptr;
}

int GetOpponentIndex(int index) {
    if (index == 0) return 1;
    if (index == 1) return 0;
    return index;
}

CPlayer* GetLocalPlayer() {
    IFWKernel* kernel = GetKernel();
    return kernel ? kernel->GetLocalPlayer() : nullptr;
}

bool IsLocalPlayer(const CPlayer* player) {
    IFWKernel* kernel = GetKernel();
    return kernel && player && kernel->IsLocalPlayer(player);
}

bool IsNeutralPlayer(const CPlayer* player) {
    IFWKernel* kernel = GetKernel();
    // Asks the kernel directly, because GetPlayerIndex would also give 2 for an unknown player.
    return kernel && player && kernel->GetPlayerIndex(player) == 2;
}

bool PlayerRoleMatches(int roleMask, const CPlayer* player) {
    if (roleMask == 0 || !player) return false;
    IFWKernel* kernel = GetKernel();
    return kernel && (roleMask & kernel->GetPlayerRole(player)) != 0;
}

bool SpellOwnerMatches(int roleMask, const CSpell* spell) {
    return spell && PlayerRoleMatches(roleMask, spell->GetOwner());
}

bool PlayerMatchesRelation(int flags, const CPlayer* player) {
    if (!player) return false;
    // The flags are tested in order and not combined: 3 means local, just like 1, and 6 means not
    // local, which includes the neutral player.
    if (flags & 1) return IsLocalPlayer(player);
    if (flags & 2) return !IsLocalPlayer(player);
    if (flags & 4) return IsNeutralPlayer(player);
    return false;
}

CPlayer* PlayerForCode(int code) {
    if (code != 4 && code != 64 && code != 128) return nullptr;
    IFWKernel* kernel = GetKernel();
    if (!kernel) return nullptr;
    if (code == 4) return kernel->GetNeutralPlayer();
    // Code 64 asks for the edge player with true; 128, the one code left at this point, asks with
    // false.
    return kernel->GetPlayerByEdge(code == 64);
}

CPlayer* PlayerRelativeTo(int code, CPlayer* player) {
    if (code == 1 || code == 16) return player;
    // For red the index goes 0, then 1, and the result is blue. The neutral player stays at 2 and
    // gets itself back, and a player the kernel does not know also ends up as the neutral player.
    if (code == 2 || code == 32)
        return player ? GetPlayerByIndex(GetOpponentIndex(GetPlayerIndex(player))) : nullptr;
    return PlayerForCode(code);
}

bool PlayersRelate(int code, const CPlayer* a, const CPlayer* b) {
    if (!a || !b) return false;
    // The codes resemble bit masks but are not plain unions, and neutrality is tested on b alone.
    // With a and b both the neutral player, codes 1, 4 and 7 hold while 3 does not; with a neutral
    // and b red, code 2 holds.
    switch (code) {
    case 1:
        return a == b;
    case 2:
        return a != b && !IsNeutralPlayer(b);
    case 3:
        return !IsNeutralPlayer(b);
    case 4:
        return IsNeutralPlayer(b);
    case 6:
        return a != b;
    case 7:
        return true;
    default:
        return false;
    }
}

CPlayer* PlayerForRelation(int code, const CSpell* spell) {
    // Codes 1 and 2 differ from 16 and 32 just in the base player chosen here; PlayerRelativeTo
    // treats the pairs alike. A null spell gives null for these four, while the fixed seats below
    // need no spell.
    if (code == 1 || code == 2)
        return spell ? PlayerRelativeTo(code, PlayerOfSpellTargetOrOwner(spell)) : nullptr;
    if (code == 16 || code == 32)
        return spell ? PlayerRelativeTo(code, spell->GetOwner()) : nullptr;
    return PlayerForCode(code);
}

bool SpellTargetMatchesRelation(int flags, const CSpell* spell) {
    return spell && PlayerMatchesRelation(flags, PlayerOfSpellTargetOrOwner(spell));
}

bool SpellPlayersRelate(int code, const CSpell* spell) {
    return spell && PlayersRelate(code, spell->GetOwner(), PlayerOfSpellTargetOrOwner(spell));
}

// --- Lines on the game screen.

namespace {

// The special codes are resolved once and the result is not looked at again: code 3 without a
// speaker yields -1, which goes to the screen as it is and does not turn into the local player's
// colour.
int ResolveColour(int colour, const CSpell* speaker) {
    switch (colour) {
    case -1:
        return GetPlayerIndex(GetLocalPlayer());
    case 3:
        return speaker ? GetPlayerIndex(speaker->GetOwner()) : -1;
    case 4:
        return GetOpponentIndex(GetPlayerIndex(GetLocalPlayer()));
    default:
        return colour;
    }
}

// The spell's display name, "" for none.
std::string NameOf(const CSpell* spell) {
    return spell ? spell->GetName() : std::string();
}

int ShowLine(const std::string& speaker, const char* text, int colour, int flags,
             const CSpell* spell) {
    // The callers rely on this check: a null text for one side of ShowMessageByPerspective ends
    // here as an unshown line and the answer 0.
    if (!text) return 0;
    IFWUI* ui = GetGameUI();
    if (!ui) return 0;
    ui->AddChatLine(speaker, text, ResolveColour(colour, spell), flags);
    return 1;
}

} // namespace

int ShowPlayerMessage(const CSpell* speaker, const char* text, int colour, int flags) {
    return ShowLine(NameOf(speaker), text, colour, flags, speaker);
}

void ShowPlayerMessageString(const CSpell* speaker, const std::string& text, int colour,
                             int flags) {
    ShowPlayerMessage(speaker, text.c_str(), colour, flags);
}

void ShowPlayerMessageString2(const CSpell* speaker, const std::string& text, int colour,
                              int flags) {
    ShowPlayerMessage(speaker, text.c_str(), colour, flags);
}

int ShowAnonymousMessage(const char* text, int colour, int flags) {
    return ShowLine(std::string(), text, colour, flags, nullptr);
}

int ShowMessageByPerspective(const CSpell* spell, const char* ownerText, const char* otherText,
                             int colour, int flags) {
    if (!spell) return 0;
    const char* text = IsLocalPlayer(spell->GetOwner()) ? ownerText : otherText;
    return ShowPlayerMessage(spell, text, colour, flags);
}

int RefreshHandButtonsOfKind(CPlayer* player, int kind) {
    // A null player passes this test and reaches the screen as null; only a known remote or
    // neutral player is turned away.
    if (player && !IsLocalPlayer(player)) return 0;
    IFWUI* ui = GetGameUI();
    return ui ? ui->RefreshHand(player, kind) : 0;
}

int RefreshHandButtons(CPlayer* player) {
    return RefreshHandButtonsOfKind(player, -1);
}

void ShowTargetEffect(CSpell* spell, CSpellTarget* target) {
    if (!spell) return;
    if (IFWUI* ui = GetGameUI()) ui->ShowSpellZoom(spell, target, 23);
}

// --- The battle timer and the kernel's state.

bool PauseBattleTimer() {
    IFWUI* ui = GetGameUI();
    if (!ui) return false;
    // An inner pause finds the timer held by an outer one: it answers false
    // and so leaves the restart to the outer pause.
    return ui->StopBattleTimer();
}

bool ResumeBattleTimer() {
    IFWUI* ui = GetGameUI();
    // The state is checked again at restart, since the battle may have ended or the kernel become
    // exclusive while the timer was held. Without a kernel, IsNoBattleRunning is true, so the
    // restart is refused too.
    if (!ui || IsNoBattleRunning() || !IsKernelNotExclusive()) return false;
    return ui->StartBattleTimer();
}

bool IsNoBattleRunning() {
    IFWKernel* kernel = GetKernel();
    return !kernel || !kernel->GetBattle();
}

bool IsKernelNotExclusive() {
    IFWKernel* kernel = GetKernel();
    // A missing kernel answers false here, so this is not the plain opposite of being exclusive.
    return kernel && !kernel->IsExclusive();
}

// --- The turn number.

int GetCurrentTurn() {
    CGameContext* game = CurrentGame();
    IFWKernel* kernel = game ? game->Kernel() : nullptr;
    IOrderAgent* agent = kernel ? kernel->GetOrderAgent() : nullptr;
    return agent ? agent->GetTurn() : -1;
}

int GetCurrentTurnAgain() {
    return GetCurrentTurn();
}

std::string FormatTurnBanner(const char* format, ...) {
    std::string body;
    if (format) {
        char buffer[256];
        va_list args;
        va_start(args, format);
        // Text longer than 255 characters is cut to fit the buffer, terminator included.
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        body = buffer;
    }
    return "---- Turn " + body + ": ----";
}

bool TurnBannerOnce(int* remembered, std::string& out) {
    if (!remembered) return false;
    int turn = GetCurrentTurn();
    // A caller that starts its counter at -1 gets no banner while there is no game, since the turn
    // is then also -1. On turn 5 the first call writes the banner and stores 5, and later calls
    // that turn answer false.
    if (*remembered == turn) return false;
    *remembered = turn;
    out = FormatTurnBanner("%d", turn);
    return true;
}

// --- Hand and deck.

int TopCardOfDeck() {
    std::vector<int> cards;
    PeekDeck(cards, 1);
    // An empty deck, or no kernel, gives 0, the number the functions below refuse as a card.
    return cards.empty() ? 0 : cards.front();
}

std::vector<int>& ListHandCards(std::vector<int>& out, int n) {
    if (IFWKernel* kernel = GetKernel()) kernel->PeekHand(out, n);
    return out;
}

std::vector<int>& PeekDeck(std::vector<int>& out, int n) {
    if (IFWKernel* kernel = GetKernel()) kernel->PeekDeck(out, n);
    return out;
}

std::vector<int>& ListCards(std::vector<int>& out, int sourceFlags, int count, int skip) {
    std::vector<int> cards;
    // The request includes the cards to be skipped, so that `count` can still remain after the
    // front is dropped.
    const int wanted = count + skip;
    if (sourceFlags & 1) ListHandCards(cards, wanted);
    if (sourceFlags & 256) PeekDeck(cards, wanted);
    // The skip is capped at the list's size, because erasing past the end is undefined: 3 cards
    // with skip 5 leave none.
    if (skip > 0)
        cards.erase(cards.begin(),
                    cards.begin() + std::min<std::size_t>(cards.size(), std::size_t(skip)));
    // Works on a separate list and appends, so entries the caller already had in `out` are neither
    // skipped nor lost.
    out.insert(out.end(), cards.begin(), cards.end());
    return out;
}

std::string& DescribeHandOrDeck(std::string& out, int whose, int sourceFlags, int count, int skip) {
    const std::string owner = whose == 4 ? "Your" : "Opponent's";
    const std::string place = sourceFlags == 1 ? "hand" : "deck";
    std::vector<std::string> items;
    std::vector<int> cards;
    for (int card : ListCards(cards, sourceFlags, count, skip))
        items.push_back(SpellCatalogue::Name(card));
    // With count 3 and two cards A and B in the local hand, the text becomes "Your hand: A, B,
    // (End of hand)."
    if (static_cast<int>(items.size()) < count) items.push_back("(End of " + place + ")");
    std::string list;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) list += ", ";
        list += items[i];
    }
    out = owner + " " + place + ": " + list + ".";
    return out;
}

bool PutCardOnTopOfDeck(CPlayer* player, int card, int house) {
    // Both clients may run the same rule; the one whose local player is not the target changes
    // nothing and answers false.
    if (card == 0 || !player || !IsLocalPlayer(player)) return false;
    IFWKernel* kernel = GetKernel();
    if (!kernel) return false;
    kernel->QueueDeckCard(card, house);
    return true;
}

bool AddCardToOwnDeck(CPlayer* player, int card, int house) {
    if (card == 0 || !player || !IsLocalPlayer(player)) return false;
    IFWKernel* kernel = GetKernel();
    if (!kernel) return false;
    // The kernel's queue appends to the top pile, which draws before the
    // main pile; AddDeckCardToBottom would put it behind the whole deck.
    kernel->QueueDeckCard(card, house);
    return true;
}

bool InsertCardInDeckAtRandom(CPlayer* player, int card, int house) {
    IFWKernel* kernel = GetKernel();
    if (!kernel) return false;
    // The peers' decks differ in size and only the local one is known, so
    // the position is drawn on both clients with exactly one draw each,
    // even for an empty deck (where SharedRandom(1) would draw nothing).
    // Its own tag says that the bound and value are the client's own.
    std::vector<int> cards;
    kernel->PeekDeck(cards, std::numeric_limits<int>::max());
    const auto count = static_cast<std::uint32_t>(cards.size());
    int position = 0;
    if (QVRandomizer* random = GetSharedRandomizer())
        position = static_cast<int>(random->Draw(count, "SRandomDeck"));
    // These tests must stay after the draw. Returning before it on one client would leave the
    // shared random sequence one step behind the other client's, so even card 0 uses up its draw.
    if (card == 0 || !player || !IsLocalPlayer(player)) return false;
    kernel->InsertDeckCardAt(position, card, house);
    return true;
}

CSpell* AddCardToHand(CPlayer* player, int card, int house) {
    if (card == 0 || !player || !IsLocalPlayer(player)) return nullptr;
    IFWKernel* kernel = GetKernel();
    return kernel ? kernel->DrawIntoHand(player, card, house) : nullptr;
}

int DiscardHand(CPlayer* player) {
    // Null skips the ownership test and is passed on to the kernel, whereas AddCardToHand refuses
    // a null player.
    if (player && !IsLocalPlayer(player)) return 0;
    IFWKernel* kernel = GetKernel();
    return kernel ? kernel->DiscardHand(player) : 0;
}

// --- Taking spells out of play.

bool Dispel(CSpell* spell, CSpellTarget* target) {
    if (!spell) return false;
    // The hold lasts until the function returns, so it spans the log line, the effect and the
    // expiry.
    SSpellHold hold(spell);
    Log(5) << "Dispelling: " << spell->GetName() << " &" << spell->GetInstanceIndex() << std::endl;
    ShowTargetEffect(spell, target);
    spell->Expire();
    return true;
}

int KillCreatureBySpell(CSpell* spell, QVCreature* creature, QVCreature* cause,
                        const SKillOptions* options, CSpellTarget* effectTarget) {
    if (!creature) return 0;
    // Declared outside the block below so that it also covers Kick, which still receives the spell
    // after it may have expired.
    SSpellHold hold(spell);
    if (spell) {
        ShowTargetEffect(spell, effectTarget);
        // The order matters to the kick: with expireFirst 1 the spell has already been expired
        // when the creature is removed.
        if (options && options->expireFirst == 1) spell->Expire();
    }
    return creature->Kick(cause, spell, options ? options->kickMode : 3);
}

int KillCreatureWithSound(QVCreature* cause, QVCreature* creature, int soundId, CSpell* spell) {
    // Checked before the sound, so a missing creature is silent as well as unharmed.
    if (!creature) return 0;
    if (soundId != 0) BoardScreen().PlaySoundById(soundId);
    return KillCreatureBySpell(spell, creature, cause, nullptr, nullptr);
}

// The early returns leave m_spell null, which tells the destructor that there is nothing to
// restore.
ScopedSpellOwner::ScopedSpellOwner(CSpell* spell, CPlayer* player, int relationCode) {
    if (!spell) return;
    CPlayer* owner = nullptr;
    if (player) {
        if (player == spell->GetOwner()) return;
        owner = player;
    } else {
        if (relationCode == 1) return;
        // Resolved before the owner changes, because codes 16 and 32, and 1 and 2 as a fallback,
        // read the spell's current owner.
        owner = PlayerForRelation(relationCode, spell);
    }
    m_spell = spell;
    m_owner = spell->GetOwner();
    spell->SetOwner(owner);
}

ScopedSpellOwner::~ScopedSpellOwner() {
    // The spell must outlive the scope, as it is reached through a plain pointer. Nested scopes
    // unwind in reverse, so the outermost one puts the first owner back.
    if (m_spell) m_spell->SetOwner(m_owner);
}

ScopedEnchantFlagClear::ScopedEnchantFlagClear(CSpell* spell) : m_spell(spell) {
    if (!m_spell) return;
    // Saved before clearing, so an inner scope on the same spell saves and restores false, and the
    // outer one brings back the real value.
    m_flag = m_spell->GetEnchantFlag();
    m_spell->SetEnchantFlag(false);
}

ScopedEnchantFlagClear::~ScopedEnchantFlagClear() {
    if (m_spell) m_spell->SetEnchantFlag(m_flag);
}
