#pragma once
// What the editor's bars and tiles ask of the main frame, of the active
// deck document and of its view. The frame implements the bar interfaces;
// the deck document and view implement the two tile-side ones.
#include <string>
#include <utility>
#include <vector>

#include "foundation/geometry.h"

class CDIB;
class CDIBTile;
class CSpellCost;
class ITileBar;
class JCollActivity;
struct CollectionEntry;

// A count and a used count; both unsigned 32-bit, added modulo 2^32.
struct SCountPair {
    unsigned count = 0;
    unsigned used = 0;

    SCountPair operator+(SCountPair o) const { return {count + o.count, used + o.used}; }
    SCountPair& operator+=(SCountPair o) { return *this = *this + o; }
    bool operator==(const SCountPair&) const = default;
    // Neither component larger and at least one smaller.
    bool IsFewerThan(SCountPair o) const {
        return count <= o.count && used <= o.used && (count < o.count || used < o.used);
    }
};

// The active deck as the status tiles see it.
class IQMTileDoc {
public:
    virtual ~IQMTileDoc() = default;
    // Sums of the count and used count over the entries with a count, and
    // the number of such entries.
    virtual std::pair<SCountPair, unsigned> DeckCounts() const = 0;
    virtual int GetHouse() const = 0;
    // The house and name dialog; the house chosen (the old one when
    // cancelled).
    virtual int SH() = 0;
    // Raises each sphere of `cost` to the highest count over the cards.
    virtual void MaxCost(CSpellCost& cost) const = 0;
    virtual void ClearFilter() = 0;
};

// The active deck view: the columns and rows of its tile layout.
class IQMTileView {
public:
    virtual ~IQMTileView() = default;
    virtual CSize DeckGrid() const = 0;
};

class IQMStatusBar {
public:
    virtual ~IQMStatusBar() = default;
    virtual IQMTileDoc* ActiveDocument() = 0;
    virtual IQMTileView* ActiveView() = 0;
    virtual CDIB* DefaultTileImage() = 0;
};

class IQMCollBar {
public:
    virtual ~IQMCollBar() = default;
    virtual ITileBar* TileBarOwner() = 0;
    virtual CDIB* DefaultTileImage() = 0;
    virtual const JCollActivity* CollectionActivity() = 0;
    virtual const CollectionEntry* FindEntry(int card) = 0;
    // Copies not in use by the active deck; 0 for card 0.
    virtual int Available(int card) = 0;
    // The card number and entry at a visible index; (0, none) past the end.
    virtual std::pair<int, const CollectionEntry*> EntryAt(int index) = 0;
    // Room for the card in the active deck; 0 without one.
    virtual int RoomInActiveDeck(int card) = 0;
    virtual void ShowCardHelp(int card, int count, const std::string& where) = 0;
    virtual void AddToActiveDeck(int card, int n, CDIBTile* tile) = 0;
};

class IQMCountBar {
public:
    virtual ~IQMCountBar() = default;
    virtual void UndoFilter() = 0;
};

class IQMLoginBar {
public:
    virtual ~IQMLoginBar() = default;
    virtual void ToggleLoginDialog() = 0;
};

class IQMSearchBar {
public:
    virtual ~IQMSearchBar() = default;
    virtual bool HasCards() = 0;
    virtual bool JumpTo(const std::string& prefix) = 0;
    virtual std::vector<std::string> NamesFor(const std::string& prefix) = 0;
};
