/*
 * Connects the four docked bars to the main frame: control notifications become calls on the
 * frame's interfaces, and the frame's answers set what the controls show. The collection bar is
 * also the host of its card tiles, passing their questions on to the frame and turning a click's
 * position into a number of copies. The other three are dialog panels that handle their control's
 * notifications in OnCommand and set its enabled state in OnIdleUpdate. The count and search bars
 * keep a control pointer filled in by DoDataExchange, and code using these pointers allows for
 * null.
 */
#include "editor/bars/control_bars.h"

#include <QComboBox>
#include <QPushButton>
#include <algorithm>

#include "carddata/card_collection.h"
#include "carddata/coll_activity.h"
#include "editor/editor_statics.h"
#include "foundation/ui/control_utils.h"
#include "foundation/ui/qt_text.h"

// --- Collection bar ---------------------------------------------------------------

CQMCollBar::CQMCollBar(IQMCollBar* frame, QWidget* parent)
    : CTileBar(frame ? frame->TileBarOwner() : nullptr, parent), m_frame(frame) {}

bool CQMCollBar::CreateDefault(QWidget* frame, int index) {
    return Create(frame, kCollBarTemplate, index, "Collection Bar");
}

CDIB* CQMCollBar::GetBarArt() {
    return m_frame ? m_frame->DefaultTileImage() : nullptr;
}

std::unique_ptr<CDIBTile> CQMCollBar::NewTile() {
    return std::make_unique<CCardTile>(this);
}

// An index past the end yields card 0 from EntryAt, and SetCard(0) then takes the picture off the
// tile.
void CQMCollBar::AssignItem(int item, CDIBTile* tile) {
    auto* card = dynamic_cast<CCardTile*>(tile);
    if (!card || !m_frame) return;
    card->SetCard(m_frame->EntryAt(item).first);
}

void CQMCollBar::RefreshCard(int card) {
    for (int i = 0; i < Tiles().Size(); ++i) {
        // ShowsCard does a dynamic_cast, so a match also proves the tile's type and makes the
        // static_cast below valid.
        if (CCardTile::ShowsCard(Tiles().At(i), card)) {
            static_cast<CCardTile*>(Tiles().At(i))->InvalidateName();
            return;
        }
    }
}

const JCollActivity* CQMCollBar::DeckActivity() {
    return m_frame ? m_frame->CollectionActivity() : nullptr;
}

const CollectionEntry* CQMCollBar::FindEntry(int card) {
    return m_frame ? m_frame->FindEntry(card) : nullptr;
}

int CQMCollBar::CardOf(CDIBTile* tile) {
    auto* card = dynamic_cast<CCardTile*>(tile);
    return card ? card->Card() : 0;
}

// Works out the number and also hands it to SetHotZoneCount, which keeps it as the current count
// for the cursor. With 3 copies available and room for 2, the range without an activity is 1 to 2;
// an activity replaces that range with its own.
int CQMCollBar::HotZoneQuantity(int card, double fraction) {
    if (!m_frame) return SetHotZoneCount(0, 0, fraction, nullptr);
    const int avail = m_frame->Available(card);
    const int room = m_frame->RoomInActiveDeck(card);
    const JCollActivity* activity = DeckActivity();
    // The activity's allowed range for these two counts.
    std::pair<int, int> range{1, std::min(avail, room)};
    if (activity) {
        // CountPair takes collection entries, so the two numbers travel in the copies field of
        // temporary ones.
        CollectionEntry free, space;
        free.copies = avail;
        space.copies = room;
        range = activity->CountPair(free, &space);
    }
    return SetHotZoneCount(range.first, range.second, fraction, activity);
}

bool CQMCollBar::OnItemLButtonDown(unsigned, double fraction, int, CDIBTile* tile) {
    const int card = CardOf(tile);
    const int q = HotZoneQuantity(card, fraction);
    // A count of 0 means there is nothing to add, and the frame isn't called.
    if (q == 0) return false;
    m_frame->AddToActiveDeck(card, q, tile);
    return true;
}

bool CQMCollBar::OnItemRButtonDown(unsigned, double, int, CDIBTile* tile) {
    if (!m_frame) return false;
    const int card = CardOf(tile);
    // The help gets the copies still available, without the limit of the deck's room that a left
    // click has.
    m_frame->ShowCardHelp(card, m_frame->Available(card), "coll");
    return true;
}

bool CQMCollBar::OnItemMouseMove(unsigned, double fraction, int, CDIBTile* tile) {
    // The result is dropped on purpose: the call is made to set the current count, which the
    // tile's UpdateCursor relies on right after this move.
    HotZoneQuantity(CardOf(tile), fraction);
    return true;
}

// --- Count bar --------------------------------------------------------------------

CQMCountBar::CQMCountBar(IQMCountBar* frame, QWidget* parent)
    : CDlgPanel(parent), m_frame(frame), m_counts(std::make_unique<SCountState>()) {}

CQMCountBar::~CQMCountBar() = default;

bool CQMCountBar::CreateDefault(QWidget* frame, int index) {
    if (!Create(frame, kCountBarTemplate, index, "Count Bar")) return false;
    // The counts are still zero here, so this replaces the template's caption with the zero text
    // and disables the button.
    m_counts->ShowTotal(m_button);
    return true;
}

void CQMCountBar::DoDataExchange(bool) {
    m_button = qobject_cast<QPushButton*>(GetDlgItem(kCountButton));
}

void CQMCountBar::SetCounts(unsigned cards, unsigned types, bool isTotal) {
    // The number goes in as both count and used count, so the text leaves out the "used/" part: 12
    // cards read "12 cards", not "12/12 cards".
    m_counts->SetCounts(SCountPair{cards, cards}, types, isTotal, m_button);
}

void CQMCountBar::OnIdleUpdate() {
    if (m_button) m_button->setEnabled(m_counts->IsFiltered());
}

bool CQMCountBar::OnCommand(int id, int code, QWidget*) {
    if (id != kCountButton || code != BN_CLICKED) return false;
    if (m_frame) m_frame->UndoFilter();
    // The record goes back to the total here as well, so the caption is right even if UndoFilter
    // reports no new counts.
    m_counts->ShowTotal(m_button);
    return true;
}

// --- Login bar --------------------------------------------------------------------

CQMLoginBar::CQMLoginBar(IQMLoginBar* frame, QWidget* parent) : CDlgPanel(parent), m_frame(frame) {}

bool CQMLoginBar::CreateDefault(QWidget* frame, int index) {
    return Create(frame, kLoginBarTemplate, index, "Login Bar");
}

QPushButton* CQMLoginBar::Button() const {
    return qobject_cast<QPushButton*>(GetDlgItem(kLoginButton));
}

void CQMLoginBar::OnIdleUpdate() {
    if (QPushButton* b = Button()) b->setEnabled(true);
}

// The button is looked up anew at each call, so a text set before the panel has its controls is
// dropped, not stored.
void CQMLoginBar::SetAccountText(const std::string& text) {
    if (QPushButton* b = Button(); b && !text.empty()) b->setText(KZUI::ToQString(text));
}

bool CQMLoginBar::OnCommand(int id, int code, QWidget*) {
    if (id != kLoginButton || code != BN_CLICKED) return false;
    if (m_frame) m_frame->ToggleLoginDialog();
    return true;
}

// --- Search bar -------------------------------------------------------------------

CQMSearchBar::CQMSearchBar(IQMSearchBar* frame, QWidget* parent)
    : CDlgPanel(parent), m_frame(frame) {}

bool CQMSearchBar::CreateDefault(QWidget* frame, int index) {
    return Create(frame, kSearchBarTemplate, index, "Search Bar");
}

void CQMSearchBar::DoDataExchange(bool) {
    m_combo = qobject_cast<QComboBox*>(GetDlgItem(kSearchCombo));
}

void CQMSearchBar::OnIdleUpdate() {
    // Without a frame the box is disabled, just as with an empty collection.
    if (m_combo) m_combo->setEnabled(m_frame && m_frame->HasCards());
}

bool CQMSearchBar::OnCommand(int id, int code, QWidget*) {
    if (id != kSearchCombo || !m_combo || !m_frame) return false;
    switch (code) {
    // Each edit jumps straight away, using the whole text as the prefix; an emptied box leaves the
    // position where it was.
    case CBN_EDITCHANGE: {
        const std::string text = KZUI::FromQString(m_combo->currentText());
        if (!text.empty()) m_frame->JumpTo(text);
        return true;
    }
    case CBN_SELENDOK: {
        // The text comes from the chosen list item, not the edit field, and an index of -1 gives
        // an empty text and no jump.
        const int i = m_combo->currentIndex();
        const std::string text = i >= 0 ? KZUI::FromQString(m_combo->itemText(i)) : std::string();
        if (!text.empty()) m_frame->JumpTo(text);
        return true;
    }
    // The list is built when it is opened, from the prefix typed so far, so it needs no updating
    // while the user types.
    case CBN_DROPDOWN: {
        std::vector<std::string> names =
            m_frame->NamesFor(KZUI::FromQString(m_combo->currentText()));
        // The list is a sorted one, without regard to case.
        std::stable_sort(
            names.begin(), names.end(), [](const std::string& a, const std::string& b) {
                // Names differing only in case compare equal and keep the frame's order, thanks to
                // the stable sort. The characters are taken as unsigned because std::tolower is
                // undefined for negative values other than EOF.
                return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                                    [](unsigned char x, unsigned char y) {
                                                        return std::tolower(x) < std::tolower(y);
                                                    });
            });
        KZUI::RefillCombo(m_combo, names, KZUI::kRefillKeepText);
        return true;
    }
    default:
        return false;
    }
}
