/*
 * Shows the people of a realm as an icon list, drives the caption of the challenge button and lays
 * out the row of play-record cells. Each list item carries the person's pointer, state number and
 * avatar number as item data, which the delegate, the lookups and the icon reload read back.
 * Selections travel from Qt's signal or a removal to the owner's SelectPerson. SetUp gives the
 * list the images that both the avatar icons and the state pictures come from. The button and the
 * cells keep apart working out a text and drawing it, so the texts can be had without painting.
 */
#include "lobby/view/lobby_widgets.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <cmath>

#include "foundation/ui/qt_text.h"
#include "graphics/draw_dc.h"
#include "graphics/image_arch.h"
#include "graphics/image_list.h"
#include "graphics/media_caches.h"
#include "graphics/tables/colour_tables.h"
#include "graphics/tables/font_table.h"
#include "lobby/lobby_statics.h"
#include "lobby/person.h"

namespace {

// Holds the raw person pointer. The list never deletes the person, and PersonAt hands the pointer
// out again, so a person must be removed from the list before being destroyed.
constexpr int kPersonRole = Qt::UserRole;
// The number is one-based: 0 draws nothing and 3 draws image 2 of the state list.
constexpr int kStateRole = Qt::UserRole + 1;
// Kept on the item so that SetUp can rebuild the icon without touching the person.
constexpr int kAvatarRole = Qt::UserRole + 2;
// AvatarIcon looks the archive up again under this key, so both places must use the same one.
constexpr const char kLobbyArk[] = "lobby";

KZUI::CImageArk* LobbyArk() {
    return GetImageArchive(kLobbyArk, 3, "\\avatars_32x32x08", "", "\\states_09x32x04");
}

// Draws the state picture over the top-left of the item's icon.
class CStateDelegate : public QStyledItemDelegate {
public:
    explicit CStateDelegate(CLobbyListCtrl* list) : QStyledItemDelegate(list), m_list(list) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The item is painted first, otherwise its icon would cover the state picture.
        QStyledItemDelegate::paint(painter, option, index);
        const int picture = index.data(kStateRole).toInt();
        const CImageList* states = m_list->StateList();
        if (picture <= 0 || !states || picture - 1 >= states->GetImageCount()) return;
        const QRect r = m_list->StatePictureRect(index.row());
        painter->drawImage(r.topLeft(), states->GetImage(picture - 1));
    }

private:
    CLobbyListCtrl* m_list;
};

} // namespace

// Rank 1 gives 394 and rank 12 gives 405. A ranked player beyond 12, or anyone unranked, keeps the
// person's own number.
int LobbyAvatarNumber(const XQ::CPerson& person) {
    const int rank = person.Stats().rank;
    if (person.IsRankedPlayer() && rank >= 1 && rank <= 12) return 393 + rank;
    return person.Number();
}

// The flags act together as one picture number: 1 in one set and 2 in the other give 3, the third
// picture.
int LobbyStatePicture(const XQ::CPerson& person) {
    return person.Flags() | person.LocalFlags();
}

CLobbyListCtrl::CLobbyListCtrl(ILobbyListCtrl* owner, QWidget* parent)
    : QListWidget(parent), m_owner(owner) {
    setViewMode(QListView::IconMode);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setUniformItemSizes(true);
    // Wide enough for most logins; a longer one is elided in the middle
    // and shown whole in its tool tip and on the person card.
    setGridSize(QSize(110, 56));
    setTextElideMode(Qt::ElideMiddle);
    setItemDelegate(new CStateDelegate(this));
    connect(this, &QListWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
}

CLobbyListCtrl::~CLobbyListCtrl() {
    // Items go without telling the owner, which may be going itself.
    m_owner = nullptr;
}

void CLobbyListCtrl::SetUp() {
    QPalette p = palette();
    p.setColor(QPalette::Text, ColourOf(GetColourByIndex(137)));
    p.setColor(QPalette::Base, ColourOf(GetColourByIndex(0)));
    setPalette(p);
    if (KZUI::CImageArk* ark = LobbyArk()) SetListViewImageLists(this, ark->Handles());
    // Items added before the image lists were in place got an empty icon, so every icon is fetched
    // again, after the lists are set.
    for (int i = 0; i < count(); ++i)
        item(i)->setIcon(AvatarIcon(item(i)->data(kAvatarRole).toInt()));
}

void CLobbyListCtrl::ReleaseImages() {
    SetListViewImageLists(this, SImageListHandles{});
}

const CImageList* CLobbyListCtrl::NormalList() const {
    return static_cast<const CImageList*>(property("qvImageList0").value<void*>());
}

const CImageList* CLobbyListCtrl::StateList() const {
    return static_cast<const CImageList*>(property("qvImageList2").value<void*>());
}

// The number is a key in the archive, not an index. Its position in the sorted archive serves as
// the index into the image list, and a missing list, archive or number gives an empty icon.
QIcon CLobbyListCtrl::AvatarIcon(int number) const {
    const CImageList* list = NormalList();
    KZUI::CImageArk* ark = PeekImageArchive(kLobbyArk);
    KZUI::CImageArch* arch = ark ? ark->Get(0) : nullptr;
    if (!list || !arch) return {};
    arch->EnsureSorted();
    const int position = static_cast<int>(arch->PositionOf(static_cast<std::uint32_t>(number)));
    if (position < 0 || position >= list->GetImageCount()) return {};
    return QIcon(QPixmap::fromImage(list->GetImage(position)));
}

// Matches by pointer, not by login; an unknown person gives -1, which the callers treat as nothing
// to do.
int CLobbyListCtrl::FindPerson(const XQ::CPerson* person) const {
    for (int i = 0; i < count(); ++i)
        if (item(i)->data(kPersonRole).value<void*>() == person) return i;
    return -1;
}

XQ::CPerson* CLobbyListCtrl::PersonAt(int index) const {
    if (index < 0 || index >= count()) return nullptr;
    return static_cast<XQ::CPerson*>(item(index)->data(kPersonRole).value<void*>());
}

int CLobbyListCtrl::StatePictureAt(int index) const {
    return index >= 0 && index < count() ? item(index)->data(kStateRole).toInt() : 0;
}

// An item 110 pixels wide with a 32-pixel icon puts the picture 39 pixels from the item's left
// edge. Painting and mouse hits both use this rectangle, so they stay in step.
QRect CLobbyListCtrl::StatePictureRect(int index) const {
    if (index < 0 || index >= count()) return {};
    const QRect r = visualItemRect(item(index));
    const CImageList* states = StateList();
    const QSize size =
        states ? QSize(states->GetImageSize().cx, states->GetImageSize().cy) : QSize(9, 32);
    const QSize icon = iconSize();
    // The icon is centred at the top of the item.
    const int left = r.left() + (r.width() - icon.width()) / 2;
    return QRect(QPoint(left, r.top() + 2), size);
}

// Adding a person already listed replaces the old item and moves it to the front; if it was
// selected, the owner is told that nobody is. Returns the new row, always 0, or -1 for null.
int CLobbyListCtrl::AddPerson(XQ::CPerson* person) {
    if (!person) return -1;
    RemovePerson(person);
    auto* entry = new QListWidgetItem(KZUI::ToQString(person->Login()));
    entry->setToolTip(entry->text());
    const int avatar = LobbyAvatarNumber(*person);
    entry->setData(kPersonRole, QVariant::fromValue<void*>(person));
    entry->setData(kAvatarRole, avatar);
    entry->setIcon(AvatarIcon(avatar));
    insertItem(0, entry);
    SetStatePicture(0, LobbyStatePicture(*person));
    return 0;
}

void CLobbyListCtrl::RemovePerson(XQ::CPerson* person) {
    const int index = FindPerson(person);
    if (index < 0) return;
    // The owner hears of the lost selection while the item is still in the list.
    if (item(index)->isSelected() && m_owner) m_owner->SelectPerson(nullptr);
    // Selection changes that Qt makes while taking the item out must not reach the owner through
    // OnSelectionChanged.
    const QSignalBlocker quiet(this);
    delete takeItem(index);
}

void CLobbyListCtrl::UpdatePerson(XQ::CPerson* person) {
    if (!person) return;
    // A person who is not listed gives index -1, which SetStatePicture ignores.
    SetStatePicture(FindPerson(person), LobbyStatePicture(*person));
}

void CLobbyListCtrl::SetStatePicture(int index, int picture) {
    if (index < 0 || index >= count()) return;
    QListWidgetItem* entry = item(index);
    // Stored before repainting, because the delegate reads the number back from the item.
    entry->setData(kStateRole, picture);
    // Repainted at once: the item, or the whole list when the picture goes
    // from an item with a short login, whose box may not cover the picture.
    const bool whole = picture == 0 && fontMetrics().horizontalAdvance(entry->text()) < 64;
    if (whole)
        viewport()->repaint();
    else
        viewport()->repaint(visualItemRect(entry));
}

void CLobbyListCtrl::mousePressEvent(QMouseEvent* event) {
    // Qt handles the press first; the loop then also selects the item whose state picture was hit,
    // even where Qt's own hit test misses it.
    QListWidget::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    for (int i = 0; i < count(); ++i)
        if (StatePictureRect(i).contains(at)) {
            setCurrentRow(i);
            item(i)->setSelected(true);
            break;
        }
}

void CLobbyListCtrl::OnSelectionChanged() {
    if (!m_owner) return;
    const QList<QListWidgetItem*> chosen = selectedItems();
    // An emptied selection is not passed on; the owner receives null only from RemovePerson.
    if (chosen.isEmpty()) return;
    m_owner->SelectPerson(PersonAt(row(chosen.front())));
}

// --- Challenge button

void CChallengeButton::Update(int challengeState, bool accepts, const std::string& login) {
    const int state = KZ::ChallengeButtonState(challengeState, accepts, login);
    // The login counts as well as the state, since two of the captions contain it. An unchanged
    // pair leaves the button alone and avoids a needless redraw.
    if (state == m_state && login == m_login) return;
    m_state = state;
    m_login = login;
    ++m_changes;
    bool enable = false;
    bool look = true;
    switch (state) {
    case 0:
        m_caption.clear();
        m_fontId = 0;
        look = false;
        break;
    case 2:
        m_caption = "Challenge " + login;
        m_fontId = 28;
        enable = true;
        break;
    case 4:
        m_caption = "Withdraw Challenge";
        m_fontId = 28;
        enable = true;
        break;
    case 8:
        m_caption = "Launching Game ...";
        m_fontId = 27;
        break;
    default:
        m_caption = login + " declines";
        m_fontId = 26;
        break;
    }
    EnableWithLook(enable, look);
    if (QAbstractButton* b = GetWindow()) b->update();
}

void CChallengeButton::DrawOverlay(CDrawDC* dc) {
    // State 0 has neither caption nor font.
    if (m_state == 0 || !dc) return;
    CFont* font = GetFontById(m_fontId);
    if (!font) return;
    DrawCentredText(GetWindow(), dc, m_caption, font->Font(), GetUIColourByIndex(5));
}

// --- Play-record row

CRect PlayRecordCell(int cell, CPoint origin) {
    // Each pair is the offset from the origin and the width. With the origin at x 10, cell 4 runs
    // from 271 to 391.
    static const int cells[6][2] = {{0, 51}, {61, 51}, {123, 51}, {185, 51}, {261, 120}, {394, 51}};
    if (cell < 0 || cell > 5) return {};
    return CRect(CPoint(origin.x + cells[cell][0], origin.y), CSize(cells[cell][1], 22));
}

// Cells 3 and 4 are filled for everyone, the others only for a ranked player. Clearing first lets
// a caller reuse the array.
void PlayRecordTexts(const XQ::SPersonStats& record, std::string (&cells)[6]) {
    for (auto& c : cells) c.clear();
    cells[3] = std::to_string(record.counters[0]) + "%";
    if (!record.IsRated()) {
        cells[4] = "Unlisted";
    } else if (record.IsRankedPlayer()) {
        cells[4] = std::to_string(record.rank) + " of " + std::to_string(record.rankedCount);
        cells[0] = std::to_string(record.tally[0]);
        // Tallies of 10, 4, 2 and 1 show as 10, 5 and 2, the fourth being added to the second.
        cells[1] = std::to_string(record.tally[1] + record.tally[3]);
        cells[2] = std::to_string(record.tally[2]);
        // Cuts towards zero instead of rounding, so 1523.9 shows as 1523.
        cells[5] = std::to_string(static_cast<long long>(std::trunc(record.rating)));
    } else {
        cells[4] = "Unranked";
    }
}

void DrawPlayRecordRow(CDrawDC* dc, int x, int y, const XQ::SPersonStats& record) {
    if (!dc) return;
    dc->SetTextColor(GetUIColourByIndex(4));
    dc->SetBkMode(TRANSPARENT);
    // Without the font the row is still drawn, in whatever font the context holds.
    if (CFont* font = GetFontById(27)) dc->SelectFont(font->Font());
    std::string cells[6];
    PlayRecordTexts(record, cells);
    for (int i = 0; i < 6; ++i)
        if (!cells[i].empty()) dc->DrawCentredText(PlayRecordCell(i, CPoint(x, y)), cells[i]);
}
