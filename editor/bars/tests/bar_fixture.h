/*
 * Stands in for the frame, document and view so that bars and tiles run without the editor. Tests
 * fill the public fields, act on a widget and then read back what the fakes recorded. CFakeFrame
 * plays all the host roles at once and hands out raw pointers to its own art and entries, so it
 * must outlive the bars built on it.
 */
#pragma once
// Fakes of the frame, the deck document and the view, and pictures of one
// colour, for the bars' and tiles' tests.
#include <QColor>
#include <QImage>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "carddata/card_collection.h"
#include "carddata/coll_activity.h"
#include "editor/bars/bar_interfaces.h"
#include "editor/widgets/tile_bar.h"
#include "graphics/dib.h"
#include "spells/spell_cost.h"

namespace qvbars {

// A 32-bit picture filled with one colour (0xBBGGRR).
inline std::unique_ptr<CDIB> SolidDib(CSize size, std::uint32_t colour) {
    auto dib = std::make_unique<CDIB>();
    dib->Create(size, 32);
    auto* bits = reinterpret_cast<std::uint32_t*>(dib->GetBits());
    // Swaps red and blue for the bitmap's byte order: blue 0xFF0000 is stored as 0x0000FF.
    const std::uint32_t bgra =
        ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    // One flat loop covers the picture because 32-bit rows need no padding.
    for (int i = 0; i < size.cx * size.cy; ++i) bits[i] = bgra;
    return dib;
}

inline QColor ToColour(std::uint32_t colour) {
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// Whether any pixel of the rectangle has the colour.
inline bool AnyPixel(const QImage& image, const CRect& r, QColor c) {
    // Right and bottom are exclusive, and the rectangle must lie inside the image. The rgb()
    // comparison ignores alpha.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (image.pixelColor(x, y).rgb() == c.rgb()) return true;
    return false;
}

class CFakeDoc : public IQMTileDoc {
public:
    std::pair<SCountPair, unsigned> DeckCounts() const override { return {counts, types}; }
    int GetHouse() const override { return house; }
    // Plays the house dialog: the preset choice becomes the deck's house, so GetHouse answers it
    // from then on.
    int SH() override { return house = chosenHouse; }
    void MaxCost(CSpellCost& cost) const override { cost.Assign(highest); }
    void ClearFilter() override {
        // Counts the call and leaves the counts alone; a test that wants them shown anew does so
        // in onClear.
        ++filterCleared;
        if (onClear) onClear();
    }

    SCountPair counts;
    unsigned types = 0;
    int house = 0;
    int chosenHouse = 0;
    CSpellCost highest;
    int filterCleared = 0;
    std::function<void()> onClear;
};

class CFakeView : public IQMTileView {
public:
    CSize DeckGrid() const override { return grid; }
    CSize grid;
};

// The frame as the collection bar and the status bar see it: cards in
// visible order with their free copies and the active deck's room.
class CFakeFrame : public ITileBar,
                   public IQMCollBar,
                   public IQMStatusBar,
                   public IQMCountBar,
                   public IQMLoginBar,
                   public IQMSearchBar {
public:
    // The free copies and the room are set apart from the entry, so a test can combine them at
    // will.
    struct SCard {
        int number;
        int avail;
        int room;
        CollectionEntry entry;
    };

    ITileBar* TileBarOwner() override { return this; }
    CDIB* DefaultTileImage() override { return art.get(); }
    const JCollActivity* CollectionActivity() override { return &activity; }
    // The pointer leads into the vector, so adding or removing cards invalidates it.
    const CollectionEntry* FindEntry(int card) override {
        for (SCard& c : cards)
            if (c.number == card) return &c.entry;
        return nullptr;
    }
    int Available(int card) override {
        for (SCard& c : cards)
            if (c.number == card) return c.avail;
        return 0;
    }
    std::pair<int, const CollectionEntry*> EntryAt(int index) override {
        // An index outside the list answers card 0 without an entry.
        if (index < 0 || index >= static_cast<int>(cards.size())) return {0, nullptr};
        return {cards[static_cast<std::size_t>(index)].number,
                &cards[static_cast<std::size_t>(index)].entry};
    }
    int RoomInActiveDeck(int card) override {
        for (SCard& c : cards)
            if (c.number == card) return c.room;
        return 0;
    }
    void ShowCardHelp(int card, int count, const std::string& where) override {
        help = {card, count};
        helpWhere = where;
    }
    // Only records the request; free copies and room stay as they were, so a later click meets the
    // same limits.
    void AddToActiveDeck(int card, int n, CDIBTile*) override { added.emplace_back(card, n); }

    IQMTileDoc* ActiveDocument() override { return doc; }
    IQMTileView* ActiveView() override { return view; }

    void UndoFilter() override { ++undone; }
    void ToggleLoginDialog() override { ++toggled; }
    bool HasCards() override { return !cards.empty(); }
    bool JumpTo(const std::string& prefix) override {
        // Each call is kept in order and reported as a success, whether or not a name matches.
        jumps.push_back(prefix);
        return true;
    }
    std::vector<std::string> NamesFor(const std::string& prefix) override {
        std::vector<std::string> out;
        // Case counts: "Ap" finds "Apple" and "Apples" but not "abacus". An empty prefix finds
        // every name.
        for (const std::string& n : names)
            if (n.compare(0, prefix.size(), prefix) == 0) out.push_back(n);
        return out;
    }

    std::unique_ptr<CDIB> art = SolidDib({105, 149}, 0xFF0000);
    SCollBarActivity activity;
    std::vector<SCard> cards;
    std::vector<std::pair<int, int>> added;
    std::pair<int, int> help{-1, -1};
    std::string helpWhere;
    IQMTileDoc* doc = nullptr;
    IQMTileView* view = nullptr;
    int undone = 0, toggled = 0;
    std::vector<std::string> jumps;
    std::vector<std::string> names;
};

} // namespace qvbars
