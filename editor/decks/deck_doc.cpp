/*
 * Holds one deck as a document: it loads and saves the deck, changes its counts and sends the
 * views hints that describe the change. Unless the deck is preconstructed or there is no frame,
 * its copies are borrowed through the frame: opening and closing check the whole deck out and in,
 * while AddCopies and RemoveCopies move single cards. ChangeCount and ChangeUsed alter the deck
 * alone, so going through them directly leaves the collection's side as it was. Sorting and
 * filtering rewrite the deck's visible order and then send that list to the views.
 */
#include "editor/decks/deck_doc.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "carddata/card_collection.h"
#include "carddata/card_data.h"
#include "carddata/card_request.h"
#include "carddata/deck_tools.h"
#include "carddata/ui/house_select_dlg.h"
#include "editor/decks/deck_frame.h"
#include "editor/sort/sort_model.h"
#include "foundation/archive.h"
#include "foundation/folders.h"
#include "foundation/logstream.h"
#include "model/vocabulary.h"
#include "platform/message_box.h"
#include "spells/spell_cost.h"

namespace {

const char* const kDeckExtension = ".dck";

// The runner starts out empty, and RunHouseDialog then opens the real dialog.
CSablemereDoc::HouseDialogRunner& HouseRunner() {
    static CSablemereDoc::HouseDialogRunner runner;
    return runner;
}

bool RunHouseDialog(int& house, std::string& name) {
    if (HouseRunner()) return HouseRunner()(house, name);
    qvdeckui::CDeckSelectHouseDlg dialog(house, name, nullptr);
    const int result = DoModalTracedAt(
        &dialog, [&] { return dialog.exec(); }, "CSMD::SH()", LogStream().GetThreshold());
    // The name is copied back before the result is tested, because SH keeps a typed name even
    // after a cancel; the house changes on OK alone.
    name = dialog.DeckName();
    if (result != IDOK) return false;
    house = dialog.SelectedHouse();
    return true;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    // The sizes must be compared first: this form of std::equal reads as many characters from b as
    // a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// "decks/Red.v2.dck" gives "Red.v2", since just the last dot counts. A leading dot is kept, so
// ".dck" stays whole instead of becoming empty.
std::string FileTitle(const std::string& path) {
    std::string name = path;
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot != 0) name.erase(dot);
    return name;
}

// Keeps the separator, so a file name can be appended directly: "decks/Red.dck" gives "decks/",
// and a bare name gives an empty string.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A deck name as a file name in the player's folder: no separators or
// other refused characters, never "." or "..".
std::string DeckFileName(const std::string& title) {
    return KZ::SafeFileName(title);
}

// The entries of a deck that count, in its visible order.
struct SCostMax_ : ICollVisit_for {
    explicit SCostMax_(CSpellCost& c) : cost(c) {}
    void VisitOne(const CollectionEntry& entry) override {
        if (entry.copies > 0) cost.MaxWith(entry.Card().cost);
    }
    CSpellCost& cost;
};

} // namespace

// The result includes the dot. A dot in a folder name does not count: in "my.decks/Red" a
// separator follows it, so the answer is empty.
std::string PathExtension(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) return {};
    if (path.find_first_of("/\\", dot) != std::string::npos) return {};
    return path.substr(dot);
}

namespace {
struct SFirstDeck {
    std::function<void()> hook;
    bool done = false;
};
SFirstDeck& FirstDeck() {
    static SFirstDeck first;
    return first;
}
} // namespace

void CSablemereDoc::SetFirstDeckHook(std::function<void()> hook) {
    FirstDeck().hook = std::move(hook);
    // Clearing the mark arms the hook again, so a newly set one runs with the next document
    // constructed.
    FirstDeck().done = false;
}

// Hands back the previous runner so that the caller can restore it later.
CSablemereDoc::HouseDialogRunner CSablemereDoc::SetHouseDialogRunner(HouseDialogRunner runner) {
    HouseDialogRunner old = std::move(HouseRunner());
    HouseRunner() = std::move(runner);
    return old;
}

CSablemereDoc::CSablemereDoc(IQMDeckFrame* frame)
    : m_frame(frame), m_deck(std::make_unique<CCardCollection>()) {
    // 'O' is the kind that borrows from the collection; ToggleKind switches between it and 'P'.
    m_deck->SetActivity('O');
    SFirstDeck& first = FirstDeck();
    if (first.hook && !first.done) {
        // Marked before the call, so a document constructed inside the hook does not run it again.
        first.done = true;
        first.hook();
    }
}

CSablemereDoc::~CSablemereDoc() = default;

void CSablemereDoc::Serialize(XQ::CArchive& ar) {
    // The archive's own schema is put back on success and on an exception alike, so that whatever
    // uses the archive afterwards does not see 30.
    const int schema = ar.GetObjectSchema();
    ar.SetObjectSchema(30);
    if (ar.IsStoring()) {
        try {
            m_deck->Serialize(ar);
        } catch (...) {
            ar.SetObjectSchema(schema);
            throw;
        }
        ar.SetObjectSchema(schema);
        return;
    }
    // A damaged file leaves the deck as it was.
    auto read = std::make_unique<CCardCollection>();
    // The fresh collection starts with the current deck's kind before the archive is read into it.
    read->SetActivity(m_deck->Activity().KindLetter());
    try {
        read->Serialize(ar);
    } catch (...) {
        ar.SetObjectSchema(schema);
        throw;
    }
    ar.SetObjectSchema(schema);
    // A file without a stored name keeps the name the deck had.
    const std::string name = read->Name().empty() ? m_deck->Name() : read->Name();
    // The old deck object is destroyed here, so pointers to it or its entries must not be used
    // after loading.
    m_deck = std::move(read);
    m_deck->SetName(name);
    if (m_deck->FormatVersion() != 30) {
        m_deck->SetFormatVersion(30);
        SortVisibleDefault();
    }
}

void CSablemereDoc::SetTitle(const std::string& title) {
    // Strips a folder and an extension even from a typed title: "Red v1.5" becomes "Red v1". The
    // document title and the deck name are set together to stay equal.
    const std::string name = FileTitle(title);
    CQMDocument::SetTitle(name);
    m_deck->SetName(name);
}

bool CSablemereDoc::CheckExtension(const std::string& path) {
    const std::string ext = PathExtension(path);
    // "Red.DCK" passes; a path with no extension is refused with an empty one in the message.
    if (EqualNoCase(ext, kDeckExtension)) return true;
    qvplatform::MessageBox("The file extension \"" + ext + "\" is not valid.  Only \"" +
                               kDeckExtension + "\" files are allowed.",
                           "Quillmark", MB_OK);
    return false;
}

bool CSablemereDoc::OnOpenDocument(const std::string& path) {
    if (!CheckExtension(path)) return false;
    Log(5) << "Opening deck: \"" << path << "\"" << std::endl;
    // Must come before the load: reading replaces the deck object, and the frame has to be given
    // the one that was checked out.
    CheckIn();
    if (!CQMDocument::OnOpenDocument(path)) return false;
    // The file's title wins over the name stored inside the file.
    SetTitle(path);
    m_loadFlags = CheckOut();
    if (m_loadFlags & kCheckCancelled) return false;
    // Cards were dropped during check-out, so the deck no longer equals its file.
    if (m_loadFlags & kCheckRemoved) SetModifiedFlag(true);
    return true;
}

void CSablemereDoc::OnCloseDocument() {
    if (!GetPathName().empty()) Log(5) << "Closing deck: \"" << GetPathName() << "\"" << std::endl;
    // The copies are released before the base class closes the document, while the deck still
    // exists.
    CheckIn();
    CQMDocument::OnCloseDocument();
}

std::string CSablemereDoc::PlayerDeckFolder() const {
    // The leading :: is needed, because the member of the same name hides the free function.
    return ::PlayerDeckFolder(m_frame ? m_frame->CurrentLogin() : std::string());
}

bool CSablemereDoc::DoSave(const std::string& path, bool replace) {
    Log(5) << "Saving deck: \"" << GetTitle() << "\":" << std::endl;
    // Answering No here returns true with nothing written, while refusing to save without a house
    // returns false.
    if (m_deck->Total() == 0 &&
        qvplatform::MessageBox("Deck has 0 cards! Save anyways?", "Quillmark", MB_YESNO) != IDYES) {
        LogLine(5, "  empty, nop.");
        return true;
    }
    if (m_deck->House() == 0) {
        SH();
        // SH may have set a house, so the question is asked only if there is still none.
        if (m_deck->House() == 0 && qvplatform::MessageBox("Deck has no house! Save anyways?",
                                                           "Quillmark", MB_YESNO) != IDYES) {
            LogLine(5, "  no house, save failed.");
            return false;
        }
    }
    if (!m_deck->IsPlayable(kCheckSave)) {
        LogLine(5, "  not playable, save failed.");
        return false;
    }
    // Sent before the file is written, so a change a view makes to the deck in response is still
    // saved.
    UpdateAllViews(nullptr, kHintSaving);

    const std::string folder = PlayerDeckFolder();
    std::error_code ec;
    // A folder that exists already is no error, and other failures go into ec rather than being
    // thrown.
    std::filesystem::create_directories(folder, ec);
    const std::string oldPath = GetPathName();
    std::string target = path;
    if (!target.empty()) {
        // A file whose title differs from the deck's is renamed in its own folder: "d/Old.dck"
        // with the title "New" is saved as "d/New.dck". A difference in case alone keeps the given
        // path.
        if (!EqualNoCase(FileTitle(target), GetTitle()))
            target = FolderOf(target) + DeckFileName(GetTitle()) + PathExtension(target);
    } else {
        // With no path given, the target stays empty and the document's path name is set to a file
        // in the player's folder; a failed save puts the old one back below.
        SetPathName(folder + "/" + DeckFileName(GetTitle()) + kDeckExtension);
    }
    const bool ok = CQMDocument::DoSave(target, replace);
    if (ok) {
        Log(5) << "  saved to \"" << GetPathName() << "\"." << std::endl;
        qvplatform::MessageBox("Your deck has been saved.", "Quillmark", MB_OK);
    } else {
        LogLine(5, "  cancelled.");
        if (path.empty()) SetPathName(oldPath);
    }
    return ok;
}

int CSablemereDoc::GetHouse() const {
    return m_deck->House();
}

void CSablemereDoc::SetHouse(int house) {
    m_deck->SetHouse(house);
}

int CSablemereDoc::SH() {
    Log(5) << "Select house for \"" << GetTitle() << "\":" << std::endl;
    const int oldHouse = m_deck->House();
    // A deck without a house opens the dialog on the guess, which is dropped again if the dialog
    // is cancelled.
    int house = oldHouse != 0 ? oldHouse : m_deck->GuessHouse();
    std::string name = GetTitle();
    const bool chosen = RunHouseDialog(house, name);
    // Leaving without OK keeps the house; a name typed is kept all the same
    // (an emptied box keeps the old one).
    if (!chosen) {
        LogLine(5, "  cancelled.");
        house = oldHouse;
    }
    if (name.empty()) name = GetTitle();
    // Nothing changed, so the deck is not marked modified and the views are not told.
    if (house == oldHouse && name == GetTitle()) {
        if (chosen) LogLine(5, "  no change.");
        return house;
    }
    SetModifiedFlag(true);
    if (house != oldHouse) {
        Log(5) << "  " << HouseName(oldHouse) << " ==> " << HouseName(house) << std::endl;
        m_deck->SetHouse(house);
    }
    if (name != GetTitle()) {
        Log(5) << "  title ==> \"" << name << "\"" << std::endl;
        // Only the name's last part, without an extension, is kept.
        SetTitle(name);
    }
    UpdateAllViews(nullptr, kHintHouse);
    return house;
}

// Negative when a deck holds more than the limit, so callers must clamp or test the result.
int CSablemereDoc::RoomFor(int card) const {
    const CollectionEntry* e = m_deck->FindEntry(card);
    return kMaxCopiesPerCard - (e ? e->copies : 0);
}

const CollectionEntry* CSablemereDoc::FindEntry(int card) const {
    return m_deck->FindEntry(card);
}

int CSablemereDoc::ChangeCount(int card, int n, CDIBTile* tile) {
    if (n == 0) return 0;
    Log(5) << "\"" << GetTitle() << "\": " << (n > 0 ? "adding" : "subtracting") << " "
           << (n > 0 ? n : -n) << " " << GetCardDataManager().GetName(card) << "." << std::endl;
    const CollectionEntry* before = m_deck->FindEntry(card);
    // The counts are copied out now, because the entry may be altered or gone after the change.
    const SCountPair was{before ? unsigned(before->copies) : 0u,
                         before ? unsigned(before->allotted) : 0u};
    int changed = 0;
    if (n > 0) {
        const int room = std::max(0, RoomFor(card));
        // Adds as much as fits: 5 copies with room for 2 adds 2.
        const int add = std::min(n, room);
        if (add > 0) m_deck->Add(card, add);
        changed = add;
    } else {
        changed = -m_deck->Remove(card, -n);
    }
    const CollectionEntry* after = m_deck->FindEntry(card);
    SObjIdNum hint;
    hint.card = card;
    hint.after = {after ? unsigned(after->copies) : 0u, after ? unsigned(after->allotted) : 0u};
    // The unsigned difference wraps and the cast makes it signed again: going from 3 copies to 1
    // gives -2.
    hint.countChange = static_cast<int>(hint.after.count - was.count);
    hint.usedChange = static_cast<int>(hint.after.used - was.used);
    hint.tile = tile;
    SetModifiedFlag(true);
    UpdateAllViews(nullptr, n > 0 ? kHintAdded : kHintRemoved, &hint);
    // The sign is dropped: callers get the number of copies actually added or removed, which may
    // be less than they asked for.
    return changed > 0 ? changed : -changed;
}

int CSablemereDoc::ChangeUsed(int card, int n, CDIBTile* tile) {
    if (n == 0) return 0;
    Log(5) << "\"" << GetTitle() << "\": " << (n > 0 ? "add used" : "sub used") << " "
           << (n > 0 ? n : -n) << " " << GetCardDataManager().GetName(card) << "." << std::endl;
    CollectionEntry* entry = const_cast<CollectionEntry*>(m_deck->FindEntry(card));
    if (!entry) return 0;
    const int was = entry->allotted;
    // The used count stays between 0 and the copies: with 3 copies, 2 used and n of 4, it becomes
    // 3 and the change reported is 1.
    entry->allotted = std::clamp(entry->allotted + n, 0, entry->copies);
    SObjIdNum hint;
    hint.card = card;
    hint.after = {unsigned(entry->copies), unsigned(entry->allotted)};
    hint.usedChange = entry->allotted - was;
    hint.tile = tile;
    SetModifiedFlag(true);
    UpdateAllViews(nullptr, kHintRemoved, &hint);
    return hint.usedChange > 0 ? hint.usedChange : -hint.usedChange;
}

int CSablemereDoc::AddCopies(int card, int n, CDIBTile* tile) {
    if (n <= 0) return 0;
    if (IsPreconstructed() || !m_frame) return ChangeCount(card, n, tile);
    // Limited to the free room before the frame is asked, so no more is borrowed than the deck can
    // hold. Asking for 4 with room for 3, when the frame supplies 2, adds 2.
    n = std::min(n, RoomFor(card));
    if (n <= 0) return 0;
    const int taken = m_frame->TakeCopies(card, n);
    if (taken <= 0) return 0;
    const int added = ChangeCount(card, taken, tile);
    // Whatever was taken but not added goes back, keeping the deck and the collection in balance.
    if (added < taken) m_frame->ReturnCopies(card, taken - added);
    m_frame->RefreshCollectionCard(card);
    return added;
}

int CSablemereDoc::RemoveCopies(int card, int n, CDIBTile* tile) {
    if (n <= 0) return 0;
    if (IsPreconstructed() || !m_frame) return ChangeCount(card, -n, tile);
    const int removed = ChangeCount(card, -n, tile);
    // Gives back what really left the deck: removing 3 from a deck that holds 1 returns 1.
    if (removed > 0) m_frame->ReturnCopies(card, removed);
    m_frame->RefreshCollectionCard(card);
    return removed;
}

bool CSablemereDoc::IsPreconstructed() const {
    return m_deck->Activity().IsPreconstructed();
}

void CSablemereDoc::CheckIn() {
    if (!IsPreconstructed() && m_frame) m_frame->ReleaseDeck(*m_deck);
}

int CSablemereDoc::CheckOut() {
    if (IsPreconstructed() || !m_frame) return 0;
    return m_frame->TakeDeck(*m_deck, nullptr);
}

// The order differs by direction because CheckOut and CheckIn do nothing for a preconstructed
// deck. The kind must become 'O' before checking out, and the check-in must happen before it
// becomes 'P', or the borrowed copies would stay out.
void CSablemereDoc::ToggleKind() {
    if (IsPreconstructed()) {
        m_deck->SetActivity('O');
        CheckOut();
    } else {
        CheckIn();
        m_deck->SetActivity('P');
    }
    SetModifiedFlag(true);
    ShowAll();
}

void CSablemereDoc::BuildFromVisibleCards() {
    // The old contents are returned before they are replaced, and the new contents are then taken
    // out as a fresh deck.
    CheckIn();
    if (m_frame) m_frame->BuildFromCollection(*m_deck);
    CheckOut();
    SetModifiedFlag(true);
    ShowAll();
}

void CSablemereDoc::SortBy(const ISortEval* key) {
    auto& order = m_deck->OrderList();
    std::vector<const CollectionEntry*> v(order.begin(), order.end());
    SortCollectionEntries(v, key);
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = const_cast<CollectionEntry*>(v[i]);
    SendVisible(kHintSorted, false);
}

void CSablemereDoc::FilterBy(const ISortEval* key) {
    auto& order = m_deck->OrderList();
    if (!key) {
        m_deck->RebuildVisible();
    } else {
        // Narrows the list as it stands, so filters add up until a null key makes the deck rebuild
        // it.
        order.erase(std::remove_if(
                        order.begin(), order.end(),
                        [key](const CollectionEntry* e) { return !CollectionFilterTest(key, *e); }),
                    order.end());
    }
    SendVisible(kHintFiltered, false);
}

void CSablemereDoc::ClearFilter() {
    FilterBy(nullptr);
}

void CSablemereDoc::ShowAll() {
    SendVisible(kHintShowAll, true);
}

void CSablemereDoc::ResizeTiles(CSize tile, CSize step) {
    SObjSizes sizes;
    sizes.tile = tile;
    sizes.step = step;
    sizes.entries = static_cast<int>(m_deck->OrderList().size());
    sizes.piles = static_cast<int>(m_deck->Piles().size());
    UpdateAllViews(nullptr, kHintSizes, &sizes);
}

void CSablemereDoc::MaxCost(CSpellCost& cost) const {
    SCostMax_ visitor(cost);
    m_deck->Visit(visitor);
}

std::pair<SCountPair, unsigned> CSablemereDoc::DeckCounts() const {
    SCountPair sums;
    unsigned types = 0;
    // Goes through the deck's entries rather than its visible list, so a filter does not change
    // the result. Entries of 2, 0 and 3 copies give a count of 5 and 2 types.
    for (const auto& [number, e] : m_deck->Entries()) {
        if (e.copies <= 0) continue;
        sums += SCountPair{unsigned(e.copies), unsigned(e.allotted)};
        ++types;
    }
    return {sums, types};
}

void CSablemereDoc::StorePiles(const std::vector<int>& order,
                               const std::vector<std::pair<std::string, int>>& piles) {
    std::vector<std::unique_ptr<CCardPile>> list;
    // The piles are rebuilt from the pairs on each call, in the order given.
    for (const auto& [label, index] : piles) {
        auto pile = std::make_unique<CCardPile>();
        pile->name = label;
        pile->number = index;
        list.push_back(std::move(pile));
    }
    m_deck->SetOrder(order, list);
}

void CSablemereDoc::ShowCardHelp(int card, int count) {
    if (m_frame) m_frame->ShowCardHelp(card, count, "\"" + GetTitle() + "\"");
}

SObjIdNumV CSablemereDoc::VisibleEntries(bool withPiles) const {
    SObjIdNumV v;
    for (const CollectionEntry* e : m_deck->OrderList()) {
        const SCountPair c{unsigned(e->copies), unsigned(e->allotted)};
        v.entries.push_back({e->number, c});
        v.sums += c;
        // An entry without copies is still listed, but is not counted as a type.
        if (e->copies != 0) ++v.types;
    }
    v.withPiles = withPiles;
    if (withPiles)
        for (const auto& pile : m_deck->Piles())
            v.piles.emplace_back(pile ? pile->name : std::string("Pile"), pile ? pile->number : 0);
    return v;
}

void CSablemereDoc::SendVisible(int hint, bool withPiles) {
    SObjIdNumV v = VisibleEntries(withPiles);
    // The hint is a local object, valid only during this call; a view must copy what it wants to
    // keep.
    UpdateAllViews(nullptr, hint, &v);
}

void CSablemereDoc::SortVisibleDefault() {
    m_deck->RebuildVisible();
}
