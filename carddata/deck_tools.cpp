/*
 * Takes a deck from a file, or from the player's collection, to something that can be played.
 * CheckOutFile drives the file path: OpenDeckFile asks and loads, CheckOut takes the copies from
 * the owned collection and tests the result, and a deck that fails sends the user back to the file
 * dialog. AutoBuild needs no dialog and fills a deck house by house. The installed dialogs and the
 * primed game are process-wide state, while the owned collection's allotted counts carry over
 * between checkouts until they are reset.
 */
#include "carddata/deck_tools.h"

#include <filesystem>
#include <sstream>

#include "carddata/card_collection.h"
#include "carddata/card_data.h"
#include "carddata/card_request.h"
#include "foundation/folders.h"
#include "foundation/shared_file.h"
#include "foundation/squawk.h"
#include "foundation/text_helpers.h"
#include "model/vocabulary.h"
#include "platform/message_box.h"

namespace {

// The stand-ins used while no deck-building interface is installed: the
// plain file chooser and a message box listing the missing cards.
class SPlainFileDialog : public IDeckFileDialog {
public:
    SPlainFileDialog(std::string title, std::string folder, void* parent)
        : m_title(std::move(title)), m_folder(std::move(folder)), m_parent(parent) {}
    int DoModal() override {
        std::vector<std::string> chosen;
        // An OK that brings no file counts as a cancel, so front() below has an element to read.
        if (qvplatform::ChooseExistingFiles(m_title, m_folder, kDeckFileFilter, "", false, chosen,
                                            m_parent) != IDOK ||
            chosen.empty())
            return IDCANCEL;
        m_path = chosen.front();
        return IDOK;
    }
    std::string ChosenPath() const override { return m_path; }

private:
    std::string m_title, m_folder, m_path;
    void* m_parent;
};

class SPlainRemoveCards : public XQ::IModalDialog {
public:
    SPlainRemoveCards(std::vector<std::pair<std::string, int>>& missing, void* parent)
        : m_parent(parent) {
        // The swap leaves the caller's vector empty; from here on the dialog holds the list
        // itself.
        m_missing.swap(missing);
    }
    int DoModal() override {
        std::ostringstream text;
        text << "These cards are not in your collection and will be removed from the deck:";
        for (const auto& [name, count] : m_missing) {
            text << "\r\nMissing ";
            PutPlural(text, count, "card");
            text << " of " << name;
        }
        return ShowSquawkBox(text.str(), MB_OKCANCEL) == IDOK ? IDOK : IDCANCEL;
    }

private:
    std::vector<std::pair<std::string, int>> m_missing;
    void* m_parent;
};

class SPlainDeckDialogs : public IDeckDialogs {
public:
    std::unique_ptr<IDeckFileDialog> MakeDeckFileDialog(CCardCollection*, const std::string& title,
                                                        const std::string& folder,
                                                        void* parent) override {
        return std::make_unique<SPlainFileDialog>(title, folder, parent);
    }
    std::unique_ptr<XQ::IModalDialog>
    MakeRemoveCardsDialog(std::vector<std::pair<std::string, int>>& missing, int,
                          void* parent) override {
        return std::make_unique<SPlainRemoveCards>(missing, parent);
    }
};

// Returning a reference to the pointer lets one function serve for reading and for installing. The
// static inside is set up on first use, so start-up order between source files does not matter.
IDeckDialogs*& Installed() {
    static IDeckDialogs* dialogs = nullptr;
    return dialogs;
}

// One mutex name per file, however the path was written.
std::string AbsolutePath(const std::string& path) {
    // If the path cannot be made absolute, it is used as it was written.
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    return ec ? path : full.lexically_normal().string();
}

std::string DumpText(const CCardCollection& c) {
    std::ostringstream out;
    c.Dump(out);
    return out.str();
}

} // namespace

IDeckDialogs* SetDeckDialogs(IDeckDialogs* dialogs) {
    IDeckDialogs* previous = Installed();
    Installed() = dialogs;
    return previous;
}

IDeckDialogs& DeckDialogs() {
    static SPlainDeckDialogs plain;
    return Installed() ? *Installed() : plain;
}

// Failure comes in three forms, each turned into one sentence for the log and `why`: a file error
// with its cause set, a false result without a cause, which is reported as the file being in use,
// and an archive exception for damaged content. The exception ends here, so callers need only test
// the result.
bool LoadDeckFile(CCardCollection& deck, const std::string& path, int schema, std::string* why) {
    const std::string full = AbsolutePath(path);
    std::string reason;
    try {
        CFileException fe;
        if (SerializeFileLocked(deck, full, 1, &fe, schema)) return true;
        reason = fe.m_cause != CFileException::none ? fe.ErrorText()
                                                    : "The file " + full + " is in use.";
    } catch (const XQ::CArchiveException& e) {
        reason = "The deck file " + full + " is damaged (" + e.what() + ").";
    }
    Log(2) << "Deck file not loaded: " << reason << std::endl;
    if (why) *why = reason;
    return false;
}

bool StoreDeckFile(CCardCollection& deck, const std::string& path, int schema) {
    CFileException fe;
    if (SerializeFileLocked(deck, AbsolutePath(path), 0, &fe, schema)) return true;
    Log(2) << "Deck file not stored: " << fe.ErrorText() << std::endl;
    return false;
}

namespace {
std::string& PrimedGame() {
    static std::string game;
    return game;
}
} // namespace

// Priming again for the same game returns early, so the log gets one line per change of game.
void PrimeDeckChooser(const std::string& gameChannel) {
    if (PrimedGame() == gameChannel) return;
    Log(6) << "COD: primed for " << gameChannel << std::endl;
    PrimedGame() = gameChannel;
}

const std::string& PrimedDeckGame() {
    return PrimedGame();
}

std::string DeckFolderName(const std::string& player) {
    return KZ::SafeFileName(player.empty() ? std::string("_Unknown") : player);
}

std::string PlayerDeckFolder(const std::string& player) {
    return GetDir(kDirDecks, 2) + "/" + DeckFolderName(player);
}

int ChooseDeckFile(void* parent, const std::string& caller, CCardCollection* owned,
                   const std::string& title, std::string& path) {
    Log(6) << "COM(" << caller << ")"
           << (PrimedGame().empty() ? std::string() : " for " + PrimedGame()) << std::endl;
    // Each player chooses and builds decks in a folder of its own under
    // Decks, the one it last used there.
    Quorvel::SDeckDirSentry inDecks(DeckFolderName(caller));
    Log(6) << "  CDOBD::ctor" << std::endl;
    // The folder is read after inDecks is set up, so the dialog starts in the player's own folder.
    // inDecks lives to the end of the function and so covers the whole run of the dialog.
    std::unique_ptr<IDeckFileDialog> dialog =
        DeckDialogs().MakeDeckFileDialog(owned, title, GetCurrentFolder(), parent);
    const int result = DoModalTraced(*dialog, "COM()");
    path = result == IDOK ? dialog->ChosenPath() : std::string();
    Log(6) << "  -- returns " << result << " " << path << std::endl;
    return result;
}

int OpenDeckFile(void* parent, const std::string& caller, CCardCollection& deck,
                 const std::string& title, CCardCollection* owned) {
    // A file that does not load is explained to the user and the dialog comes up again. The loop
    // ends with a loaded deck or with a cancel, and an OK with an empty path counts as a cancel.
    for (;;) {
        std::string path;
        if (ChooseDeckFile(parent, caller, owned, title, path) != IDOK || path.empty())
            return kCheckCancelled;
        std::string why;
        if (LoadDeckFile(deck, path, 30, &why)) {
            Log(6) << DumpText(deck) << std::endl;
            return 0;
        }
        ShowSquawkBox(why, MB_OK | MB_ICONEXCLAMATION);
    }
}

// Sorts each entry's copies into `missing` or the local `kept`, and takes the playable ones from
// `owned` on the way. `missing` is cleared first, so it must not be the same object as `deck`.
// Running it again without resetting the allotted counts would find the copies of the first run
// already taken.
void BuildMissing(CCardCollection& owned, const CCardCollection& deck, CCardCollection& missing) {
    missing.Clear();
    missing.EnsureActivity('O');
    CCardCollection kept;
    for (const auto& [number, entry] : deck.Entries()) {
        int c = entry.copies;
        if (c <= 0) continue;
        if (!IsCardSetOn(number)) {
            missing.Add(number, c);
            continue;
        }
        // The family limit is measured against the copies kept so far. If a family has room for 1
        // more and the entry has 2, one goes to `missing` and one is asked of `owned`; should the
        // player not own that one, `missing` ends with 2.
        const int allowance = std::max(0, kept.Allowance(number));
        if (allowance < c) {
            missing.Add(number, c - allowance);
            c = allowance;
        }
        const int shortfall = owned.TakeFrom(number, c).second;
        if (shortfall > 0) missing.Add(number, shortfall);
        // Only copies really obtained enter `kept`, so unowned ones use up none of the family's
        // allowance.
        if (c - shortfall > 0) kept.Add(number, c - shortfall);
    }
}

// `missing` is worked out before the dialog opens, so by then the owned copies are already
// allotted, whatever the user answers. On OK exactly the listed copies leave the deck; on Cancel
// the whole deck is emptied.
int RemoveUnowned(void* parent, CCardCollection& owned, CCardCollection& deck, int checkMode) {
    CCardCollection missing;
    BuildMissing(owned, deck, missing);
    if (missing.Total() == 0) return 0;
    Log(5) << "CCO(" << deck.Name() << "): Asking to remove cards: " << DumpText(missing)
           << std::endl;
    std::vector<std::pair<std::string, int>> list = missing.ListedNamesAndCounts();
    std::unique_ptr<XQ::IModalDialog> dialog =
        DeckDialogs().MakeRemoveCardsDialog(list, checkMode, parent);
    const int result = DoModalTraced(*dialog, "CCO()");
    if (result == IDOK) {
        deck.RemoveAll(missing);
        Log(5) << "CCO(" << deck.Name() << "): Removed, obtaining: " << DumpText(deck) << std::endl;
        return kCheckRemoved;
    }
    if (result == IDCANCEL) {
        Log(5) << "CCO(" << deck.Name() << "): Cancelled!" << std::endl;
        deck.Clear();
        return kCheckCancelled;
    }
    return 0;
}

// The answer combines bits: 3 is a deck that became playable after cards were removed, 2 or 0 one
// that failed the test and was emptied. The test runs after the removal, since losing cards can
// make a deck unplayable.
int CheckOut(void* parent, CCardCollection& owned, CCardCollection& deck, int checkMode) {
    const int r = RemoveUnowned(parent, owned, deck, checkMode);
    if (r & kCheckCancelled) return r;
    if (deck.IsPlayable(checkMode)) return r | kCheckPlayable;
    Log(5) << "CCO: Not playable!" << std::endl;
    deck.Clear();
    return r;
}

int CheckOutFile(void* parent, const std::string& caller, CCardCollection& owned,
                 CCardCollection& deck, int checkMode, const std::string& title) {
    Log(6) << "COF(" << caller << ")" << std::endl;
    for (;;) {
        int r = OpenDeckFile(parent, caller, deck, title, &owned);
        if (r & kCheckCancelled) return r;
        // Copies allotted in an earlier round would otherwise count as taken and show up as
        // missing from the next deck.
        owned.ResetAllotted();
        Log(6) << "  COF: Checking out ..." << std::endl;
        r = CheckOut(parent, owned, deck, checkMode);
        Log(6) << "  COF: CCP() returned: " << r << std::endl;
        // Only a cancel in the file dialog leaves the loop without a deck. A cancel in the
        // missing-cards dialog gives 16, which lacks the playable bit, so the user is asked for
        // another file.
        if (r & kCheckPlayable) return r;
    }
}

namespace {
// Adds the visited cards of one house to a deck.
struct SAddHouse_ : ICollVisit_for {
    SAddHouse_(CCardCollection& d, int h) : deck(d), house(h) {}
    void VisitOne(const CollectionEntry& entry) override {
        const CardDataEntry& card = entry.Card();
        if (card.cost.GetHouse() != house || !IsCardSetOn(entry.number)) return;
        // A card with an equivalent counts toward that card's family, one without toward its own
        // number. `added` sums what AddUpTo really put in, which can be less than the copies
        // owned.
        const int base = card.record.equiv != 0 ? card.record.equiv : entry.number;
        added += deck.AddUpTo(entry.number, entry.copies, base);
    }
    CCardCollection& deck;
    int house;
    int added = 0;
};
} // namespace

int AddHouse(const CCardCollection& source, CCardCollection& deck, int house) {
    SAddHouse_ visitor(deck, house);
    source.Visit(visitor);
    return visitor.added;
}

bool AutoBuild(const CCardCollection& source, CCardCollection& deck, int house) {
    deck.Clear();
    deck.EnsureActivity('O');
    deck.SetHouse(house);
    if (house < 1 || house > 12) {
        Log(2) << "AutoBuild: no house " << house << std::endl;
        return false;
    }
    int total = 0;
    for (int h : HouseAffinityOrder(house)) {
        total += AddHouse(source, deck, h);
        // The total is tested between houses, not between cards, so a deck may pass the target:
        // with a target of 30 and houses giving 18, 9 and 7, the totals run 18, 27, 34 and the
        // deck has 34 cards.
        if (total >= kDeckTargetSize) return true;
    }
    return false;
}

bool AutoBuildDominant(const CCardCollection& source, CCardCollection& deck) {
    return AutoBuild(source, deck, source.DominantHouse());
}

// Gives the copies of `other` back to `owned` and collects in `result` those that `owned` did not
// take. `result` is cleared first, so it must be a different object from `other`.
void ReturnCopies(CCardCollection& owned, const CCardCollection& other, CCardCollection& result) {
    result.Clear();
    for (const auto& [number, entry] : other.Entries()) {
        const int left = owned.GiveBack(number, entry.copies).second;
        if (left > 0) result.Add(number, left);
    }
}
