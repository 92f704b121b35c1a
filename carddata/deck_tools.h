#pragma once
// Deck operations on collections: choosing a deck file, checking a deck out
// against the player's collection (cards the player lacks are removed with
// the user's consent), building a deck for a house, and reading and writing
// deck files. The dialogs come through IDeckDialogs, which the deck-building
// user interface installs; without it a plain file chooser and message box
// stand in. Parents are windows (a QWidget*) or none.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/logstream.h"

class CCardCollection;

// Result bits of the checkout.
inline constexpr int kCheckPlayable = 1;
inline constexpr int kCheckRemoved = 2;
inline constexpr int kCheckCancelled = 16;

// Check modes: 1 editing, 2 saving, 3 playing.
inline constexpr int kCheckEdit = 1;
inline constexpr int kCheckSave = 2;
inline constexpr int kCheckPlay = 3;

// The deck file dialog, with its "Build Me a Deck!" button when it was made
// with a collection. Its result is 1 when a file was chosen.
class IDeckFileDialog : public XQ::IModalDialog {
public:
    virtual std::string ChosenPath() const = 0;
};

class IDeckDialogs {
public:
    virtual ~IDeckDialogs() = default;
    virtual std::unique_ptr<IDeckFileDialog> MakeDeckFileDialog(CCardCollection* owned,
                                                                const std::string& title,
                                                                const std::string& folder,
                                                                void* parent) = 0;
    // The missing-cards dialog takes the list over; 1 OK, 2 Cancel.
    virtual std::unique_ptr<XQ::IModalDialog>
    MakeRemoveCardsDialog(std::vector<std::pair<std::string, int>>& missing, int checkMode,
                          void* parent) = 0;
};

// The installed dialogs (none: the plain stand-ins); answers the previous.
IDeckDialogs* SetDeckDialogs(IDeckDialogs* dialogs);
IDeckDialogs& DeckDialogs();

// Deck files under the path's lock. A load takes the deck over only when the
// whole file read; `why` gets the reason of a failure (also logged). A store
// replaces the file only when the new one is complete. Schema 0: none set.
bool LoadDeckFile(CCardCollection& deck, const std::string& path, int schema,
                  std::string* why = nullptr);
bool StoreDeckFile(CCardCollection& deck, const std::string& path, int schema = 0);

// Primes the deck chooser for a game (its channel); each choice made for
// the game is logged with it.
void PrimeDeckChooser(const std::string& gameChannel);
const std::string& PrimedDeckGame();

// The deck file dialog's filter, in the Win32 form.
inline constexpr const char* kDeckFileFilter = "Deck Files (*.dck)|*.dck";
// A player's own folder under Decks ("_Unknown" for nobody): its name, and
// its full path.
std::string DeckFolderName(const std::string& player);
std::string PlayerDeckFolder(const std::string& player);
// Runs the deck file dialog in the player's deck folder (the caller names
// the player); 1 with the chosen path.
int ChooseDeckFile(void* parent, const std::string& caller, CCardCollection* owned,
                   const std::string& title, std::string& path);
// Asks until a chosen file loads (schema 30): 0, or 16 when the user cancelled.
int OpenDeckFile(void* parent, const std::string& caller, CCardCollection& deck,
                 const std::string& title, CCardCollection* owned);
// 0 nothing missing (or the dialog gave neither answer), 2 removed, 16 cancelled
// (the deck is then empty).
int RemoveUnowned(void* parent, CCardCollection& owned, CCardCollection& deck, int checkMode);
int CheckOut(void* parent, CCardCollection& owned, CCardCollection& deck, int checkMode);
int CheckOutFile(void* parent, const std::string& caller, CCardCollection& owned,
                 CCardCollection& deck, int checkMode, const std::string& title);
// The deck's copies that cannot be played: switched-off sets, more than four
// of a family, copies the player does not own (the owned collection's
// allotted counts then include the copies the deck takes).
void BuildMissing(CCardCollection& owned, const CCardCollection& deck, CCardCollection& missing);
// Adds the source's cards of the house, each up to its family's allowance.
int AddHouse(const CCardCollection& source, CCardCollection& deck, int house);
// An owned deck of at least 30 copies, houses taken whole in the house's
// affinity order; false when the source has too few (or the house is not 1..12).
bool AutoBuild(const CCardCollection& source, CCardCollection& deck, int house);
bool AutoBuildDominant(const CCardCollection& source, CCardCollection& deck);
void ReturnCopies(CCardCollection& owned, const CCardCollection& other, CCardCollection& result);
