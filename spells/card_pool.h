#pragma once
// Card pools: the card numbers that meet one criterion over the card
// catalogue, restricted to the card sets switched on for the game. Cards
// that hand a player a random card, or cycle through cards of a kind, draw
// from them with the game's shared randomizer, so both clients pick alike.
//
// The card-set switches are part of the game: the kernel sets them for each
// game from its start data (SetGameCardSets), so that both clients build the
// same pools whatever their local settings say. Pools are built on first
// request and kept for the run, keyed by (installation of the catalogue,
// switches, criterion, parameter): a pool built before the catalogue in use
// was installed never stands in for one of it.
//
// Criteria: 1 cards of a total cost; 2 a packed (target mask, spell type,
// house mask); 3 cards that stand for no other card; 4 a fixed list.
#include <iosfwd>
#include <string>
#include <vector>

#include "foundation/text_helpers.h"

using CardPool = std::vector<int>;

// What the pools read of a card entry of the catalogue.
struct CardPoolEntry {
    int number = 0;
    int spellType = 0;
    int targetType = 0;
    // The equivalent number the card's record names itself; 0 when none.
    int explicitEquivalent = 0;
    // Of the card's catalogue cost: the total and the house index.
    int costTotal = 0;
    int costHouse = 0;
};
// The card data table installs the catalogue (entries in ascending number).
using CardPoolCatalogue = std::vector<CardPoolEntry> (*)();
void SetCardPoolCatalogue(CardPoolCatalogue catalogue);
// The installed catalogue; null when none.
CardPoolCatalogue InstalledCardPoolCatalogue();

// Card-set switches as a mask: bit s for card set s (0..5).
// The default switches of the card-set table.
int DefaultCardSetMask();
// The switches of this installation (the vocabulary's live switches); the
// host of a game puts these into the start data.
int LiveCardSetMask();
// A switch text ("+G;-D") applied to the default switches; -1 when the text
// is bad (the mask is then left alone).
int CardSetMaskFromText(const std::string& text);
// The switches of the current game; the defaults when the game set none
// (or when no game runs).
void SetGameCardSets(int mask);
int GameCardSets();

const CardPool& GetCardPool(int criterion, int parameter);
// target mask x 65536 + spell type x 4096 + house mask.
int PackPoolCriteria(int targetMask, int spellType, int houseMask);
const CardPool& GetPackedPool(int targetMask, int spellType, int houseMask);

// A card of the pool drawn with the shared randomizer; 0 for an empty pool
// (a pool of one draws nothing).
int PickPoolCard(int criterion, int parameter);
int PickPackedCard(int targetMask, int spellType, int houseMask);
// A card of pool 3; half the time (a second draw) the card it stands for
// when it has one.
int PickRevisionAwareCard();

// Walks a pool from a random start, wrapping around.
class CardPoolCursor {
public:
    void Init(const CardPool& pool);
    void InitFor(int criterion, int parameter);
    void InitPacked(int targetMask, int spellType, int houseMask);
    // 0 at the end.
    int Current() const;
    void Next();
    // As many steps taken as the pool has entries.
    bool AtEnd() const;
    int Index() const { return m_position; }

private:
    const CardPool* m_pool = nullptr;
    int m_position = 0;
    int m_steps = 0;
};

// Counts the picks of cursors over a pool, for a debug test of the draws.
class CardHistogram {
public:
    void Init(const CardPool& pool);
    void Tally(int index);
    // A fresh cursor on the pool, tallied at its start.
    void Sample();
    // "card histogram (N = n):" and one line per card name with a tally.
    void Print(std::ostream& out) const;

private:
    const CardPool* m_pool = nullptr;
    std::vector<int> m_tallies;
    SHistoStats m_stats;
};
