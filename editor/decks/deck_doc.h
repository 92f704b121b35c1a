#pragma once
// The document of one deck: its ".dck" file, its house and name, the rules
// for saving it, and every change of a card quantity, which the views learn
// of through numbered hints. An owned deck's cards come out of the player's
// collection while it is in use.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/bars/bar_interfaces.h"
#include "editor/decks/document.h"

class CCardCollection;
class CCardPile;
class CDIBTile;
class IQMDeckFrame;
class ISortEval;
struct CollectionEntry;

// Update hints.
enum : int {
    kHintAdded = 1,
    kHintRemoved = 2,
    kHintSizes = 3,
    kHintSorted = 4,
    kHintFiltered = 5,
    kHintShowAll = 6,
    kHintHouse = 7,
    kHintSaving = 8,
};

// A change of one card's quantities.
struct SObjIdNum : CHintObject {
    int card = 0;
    SCountPair after; // the deck's count and used count afterwards
    int countChange = 0;
    int usedChange = 0;
    CDIBTile* tile = nullptr; // the tile the change was asked through
    int tileCounter = 0;      // views raise it per tile made, lower it per tile removed
};

// The deck's visible entries in display order, and with hint 6 its piles.
struct SObjIdNumV : CHintObject {
    struct SItem {
        int card = 0;
        SCountPair counts;
    };
    std::vector<SItem> entries;
    std::vector<std::pair<std::string, int>> piles; // label, tile index
    bool withPiles = false;
    unsigned types = 0; // entries with a count
    SCountPair sums;
};

struct SObjSizes : CHintObject {
    CSize tile;
    CSize step;
    int entries = 0;
    int piles = 0;
};

class CSablemereDoc : public CQMDocument, public IQMTileDoc {
public:
    explicit CSablemereDoc(IQMDeckFrame* frame);
    ~CSablemereDoc() override;

    void Serialize(XQ::CArchive& ar) override;
    // The file-name part without folder or extension; also the deck's name.
    void SetTitle(const std::string& title) override;
    bool OnOpenDocument(const std::string& path) override;
    // Whether the path names a deck file by its extension; a box says why
    // when it does not.
    static bool CheckExtension(const std::string& path);
    void OnCloseDocument() override;
    bool DoSave(const std::string& path, bool replace = true) override;

    int GetHouse() const override;
    void SetHouse(int house);
    int SH() override;
    int RoomFor(int card) const;
    const CollectionEntry* FindEntry(int card) const;
    int ChangeCount(int card, int n, CDIBTile* tile);
    int ChangeUsed(int card, int n, CDIBTile* tile);
    // Through the player's collection for an owned deck, directly for a
    // preconstructed one; answers the copies that moved.
    int AddCopies(int card, int n, CDIBTile* tile);
    int RemoveCopies(int card, int n, CDIBTile* tile);

    void CheckIn();
    int CheckOut();
    void ToggleKind();
    bool IsPreconstructed() const;
    void BuildFromVisibleCards();
    void SortBy(const ISortEval* key);
    void FilterBy(const ISortEval* key);
    void ClearFilter() override;
    void ShowAll();
    void ResizeTiles(CSize tile, CSize step);
    void MaxCost(CSpellCost& cost) const override;
    std::pair<SCountPair, unsigned> DeckCounts() const override;
    void StorePiles(const std::vector<int>& order,
                    const std::vector<std::pair<std::string, int>>& piles);
    void ShowCardHelp(int card, int count);

    CCardCollection& Deck() { return *m_deck; }
    const CCardCollection& Deck() const { return *m_deck; }
    IQMDeckFrame* Frame() const { return m_frame; }
    int LoadFlags() const { return m_loadFlags; }

    // The player's deck folder: the Decks folder and the login made safe
    // as a file name ("_Unknown" without one).
    std::string PlayerDeckFolder() const;

    // Run when the first document is made after it is installed: the
    // options sheet shows its Keys and Mouse page when its Advanced option
    // asks for it. Without one nothing happens.
    static void SetFirstDeckHook(std::function<void()> hook);

    // The house and name dialog: answers true on OK with the house; the
    // name typed comes back however it ended.
    using HouseDialogRunner = std::function<bool(int& house, std::string& name)>;
    static HouseDialogRunner SetHouseDialogRunner(HouseDialogRunner runner);

private:
    SObjIdNumV VisibleEntries(bool withPiles) const;
    void SendVisible(int hint, bool withPiles);
    void SortVisibleDefault();

    IQMDeckFrame* m_frame;
    std::unique_ptr<CCardCollection> m_deck;
    int m_loadFlags = 0;
};

// The extension of a path: from its last dot when no separator follows.
std::string PathExtension(const std::string& path);
