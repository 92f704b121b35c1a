#pragma once
// What deck documents and views ask of the editor's main frame: the
// player's collection for the active deck, the card help, the current
// login and the status bar.
#include <string>

class CCardCollection;
class CDIB;
class CDIBTile;
class CQMStatusBar;
class CSablemereDoc;

class IQMDeckFrame {
public:
    virtual ~IQMDeckFrame() = default;
    // Takes the deck's cards out of the collection: check-out flags.
    virtual int TakeDeck(CCardCollection& deck, void* parent) = 0;
    // Gives the deck's cards back and redraws the collection bar.
    virtual void ReleaseDeck(CCardCollection& deck) = 0;
    // Copies between the collection's free count and the active deck.
    virtual int TakeCopies(int card, int n) = 0;
    virtual int ReturnCopies(int card, int n) = 0;
    virtual void RefreshCollectionCard(int card) = 0;
    // The collection bar's clicks, for the active deck document.
    virtual int AddToActiveDeck(int card, int n, CDIBTile* tile) = 0;
    virtual int RemoveFromActiveDeck(int card, int n, CDIBTile* tile) = 0;
    // Fills the deck from the collection's visible cards.
    virtual bool BuildFromCollection(CCardCollection& deck) = 0;
    // `where` names the place the card is seen in ("coll", a deck's title).
    virtual void ShowCardHelp(int card, int count, const std::string& where) = 0;
    // The logged-in account; empty while nobody is.
    virtual std::string CurrentLogin() = 0;
    virtual CQMStatusBar* StatusBar() = 0;
    virtual CDIB* DefaultTileImage() = 0;
    // The deck view that is active now changed.
    virtual void SetActiveDocument(CSablemereDoc* doc) = 0;
};
