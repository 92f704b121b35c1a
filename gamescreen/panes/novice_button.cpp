/*
 * Lets the player give a novice an order by dragging its button onto a drop zone. A press takes
 * back the present order through the factory, and the release looks up the zone under the pointer
 * and places the new one. The factory and the record hold the real state; the button's face only
 * mirrors it, redrawn from the house picture plus overlays. Orders therefore go to the factory
 * first, and the face follows once it has accepted.
 */
#include "gamescreen/panes/novice_button.h"

#include "gamescreen/panes/tile_scope.h"

#include <QMouseEvent>
#include <array>

#include "foundation/logstream.h"
#include "gamescreen/assets/cursors.h"
#include "gamescreen/assets/interface_assets.h"
#include "gamescreen/board/board_layout.h"
#include "graphics/dib.h"
#include "graphics/dib_draw.h"
#include "interfaces/fw_ui.h"
#include "interfaces/game_context.h"
#include "interfaces/screen_facets.h"
#include "model/creature.h"
#include "model/novice_record.h"
#include "model/recruit_factory.h"
#include "model/square.h"
#include "model/vocabulary.h"

namespace {

constexpr std::uint32_t kAutoKey = static_cast<std::uint32_t>(-1);

// Each entry holds the rectangle, the overlay picture, the value handed to the factory and whether
// that value is mana. The order follows the mana bits, not the places on screen: bit 1 lies to the
// right of bit 2.
const std::array<SDropZone, 6> kManaZones{{
    {{610, 570, 640, 599}, 161, 1, true},
    {{571, 570, 601, 599}, 162, 2, true},
    {{649, 570, 679, 599}, 163, 4, true},
    {{688, 570, 718, 599}, 164, 8, true},
    {{727, 570, 757, 599}, 165, 16, true},
    {{766, 570, 796, 599}, 166, 32, true},
}};

const std::array<SDropZone, 2> kRecruitZones{{
    {{570, 534, 682, 559}, 159, 1, false},
    {{685, 534, 797, 559}, 160, 2, false},
}};

} // namespace

// The outcome of the assignment is not passed on; Drop asks IsAssigned afterwards.
void SDropZone::Apply(CNoviceButton* button) const {
    if (mana)
        button->AssignMana(value);
    else
        button->AssignRecruit(value);
}

const SDropZone* ManaZoneOf(int manaBit) {
    for (const SDropZone& z : kManaZones)
        if (z.value == manaBit) return &z;
    return nullptr;
}

const SDropZone* RecruitZoneOf(int unitClass) {
    for (const SDropZone& z : kRecruitZones)
        if (z.value == unitClass) return &z;
    return nullptr;
}

// In a town the recruit zones are shown shifted, and the point is shifted back instead of each
// rectangle: with an offset of 10, a drop at y 550 is tested as 540. Mana zones count only for
// kQuorvel. Null means the drop hit nothing.
const SDropZone* FindDropZone(int x, int y, int structureKind) {
    if (structureKind == CRecruitFactory::kTown) y -= KUI::TownDropOffset().cy;
    const CPoint p(x, y);
    for (const SDropZone& z : kRecruitZones)
        if (z.rect.PtInRect(p)) return &z;
    if (structureKind == CRecruitFactory::kQuorvel)
        for (const SDropZone& z : kManaZones)
            if (z.rect.PtInRect(p)) return &z;
    return nullptr;
}

// Gives the rectangle as it lies on screen, for the same town shift; mana zones stay where the
// table has them.
CRect ZoneRectFor(const SDropZone& zone, int structureKind) {
    CRect r = zone.rect;
    if (!zone.mana && structureKind == CRecruitFactory::kTown) r.OffsetRect(KUI::TownDropOffset());
    return r;
}

// Steps from column to column, except that at a count of 3 it jumps to a place measured from the
// base. Later steps go on from that new place.
void NoviceSlots::Next() {
    if (m_count == 3)
        m_current = m_base + CSize(577, 395);
    else
        m_current = m_current + KUI::NoviceColumnStep();
    ++m_count;
}

// Houses 1 to 12 have pictures 147 to 158; any other index gives null.
CDIB* NovicePicture(int houseBit) {
    int index = HouseIndexFromBit(houseBit);
    if (index < 1 || index > 12) return nullptr;
    return GetImageById(146 + index);
}

CNoviceButton::CNoviceButton(QWidget* parent, CRecruitFactory* factory, CNoviceRecord* record,
                             IMD* md)
    : m_factory(factory), m_record(record), m_md(md), m_face(std::make_unique<CDIB>()) {
    // Fills the face before CreateButton is handed its pointer.
    ResetFace();
    CreateButton(parent, KUI::NoviceButtonId(), m_face.get(), -1, CPoint(), CSize(), 8, nullptr);
    SetOverlay(nullptr);
    ClearOverlay();
    // The record may carry an order already (a loaded game).
    if (m_record && m_record->GetRecruit())
        SetRecruit(m_record->GetRecruit());
    else if (m_record && m_record->GetSphere())
        SetMana(m_record->GetSphere());
}

CNoviceButton::~CNoviceButton() = default;

int CNoviceButton::HouseBit() const {
    return m_record ? m_record->GetHouseBit() : 0;
}

void CNoviceButton::ResetFace() {
    // Without a house picture the face keeps what it had.
    if (CDIB* picture = NovicePicture(HouseBit()))
        m_face->CopyFrom(picture, picture->GetSize(), 16);
}

bool CNoviceButton::IsAssigned() const {
    return m_record && m_record->IsInUse();
}

// Lays picture 51 and then the order's own picture over a clean face; without the reset, overlays
// of earlier orders would show through. m_overlay remembers only picture 51 and tells ClearOverlay
// that there is something to remove.
void CNoviceButton::SetOverlay(CDIB* image) {
    m_overlay = GetImageById(51);
    ResetFace();
    if (m_overlay) BlitKeyed(m_overlay, m_face.get(), CPoint(), CPoint(), CSize(), kAutoKey);
    if (image) BlitKeyed(image, m_face.get(), CPoint(), CPoint(), CSize(), kAutoKey);
    update();
}

void CNoviceButton::ClearOverlay() {
    if (!m_overlay) return;
    ResetFace();
    m_overlay = nullptr;
    update();
}

void CNoviceButton::SetMana(int manaBit) {
    const SDropZone* zone = manaBit ? ManaZoneOf(manaBit) : nullptr;
    if (zone)
        SetOverlay(GetImageById(zone->imageId));
    else
        ClearOverlay();
}

// A creature whose kind has no zone still gets the plain overlay, so it does not look free; null
// clears the face.
void CNoviceButton::SetRecruit(QVCreature* creature) {
    const SDropZone* zone = creature ? RecruitZoneOf(creature->GetKind()) : nullptr;
    if (zone)
        SetOverlay(GetImageById(zone->imageId));
    else if (creature)
        SetOverlay(nullptr);
    else
        ClearOverlay();
}

bool CNoviceButton::AssignMana(int manaBit) {
    // A count of 1 places the order and -1, in PickUp, takes it back. A refusal leaves face and
    // callback untouched.
    if (!m_factory || !m_factory->TrainMana(m_record, HouseBit(), 1, manaBit)) return false;
    SetMana(manaBit);
    if (m_onManaChanged) m_onManaChanged();
    return true;
}

bool CNoviceButton::AssignRecruit(int unitClass) {
    QVCreature* recruit =
        m_factory ? m_factory->Train(m_record, HouseBit(), 1, unitClass) : nullptr;
    if (!recruit) return false;
    SetRecruit(recruit);
    return true;
}

// Takes back the novice's order, if it has one, and shows it as picked up. Recruit and mana are
// told apart by the record, and only mana calls the change callback.
void CNoviceButton::PickUp() {
    if (!IsAssigned()) {
        SetOverlay(nullptr);
        repaint();
        return;
    }
    if (QVCreature* recruit = m_record->GetRecruit())
        m_factory->Train(m_record, HouseBit(), -1, recruit->GetKind());
    else if (int sphere = m_record->GetSphere()) {
        m_factory->TrainMana(m_record, HouseBit(), -1, sphere);
        if (m_onManaChanged) m_onManaChanged();
    }
    // Asked again because the order is gone only if the factory really took it back.
    if (!IsAssigned()) SetOverlay(nullptr);
    RefreshFactorySquare(true);
}

void CNoviceButton::Drop(int x, int y) {
    CSquare* square = m_factory ? m_factory->GetSquare() : nullptr;
    int kind = square && square->GetFactory() ? square->GetFactory()->GetKind() : 0;
    if (const SDropZone* zone = FindDropZone(x, y, kind)) zone->Apply(this);
    // A drop outside the zones, or one the factory refused, returns the novice to its plain
    // picture.
    if (!IsAssigned()) ClearOverlay();
    repaint();
    RefreshFactorySquare(false);
}

void CNoviceButton::RefreshFactorySquare(bool pickedUp) {
    if (!m_factory) return;
    int unassigned = m_factory->CountFreeNovices();
    // Redraws the map square only when it matters: after a pick-up if any novice is free, after a
    // drop if none is left. With two still free after a drop, nothing is redrawn.
    if ((pickedUp && unassigned > 0) || (!pickedUp && unassigned == 0)) {
        ++m_squareRefreshes;
        if (CSquare* square = m_factory->GetSquare()) square->Redraw(0);
    }
}

int CNoviceButton::IndexInFactory() const {
    return m_factory ? m_factory->IndexOfNovice(m_record) : -1;
}

void CNoviceButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (m_md && m_md->CanGiveOrders()) {
            SetCursorById(this, 424);
            PickUp();
        } else {
            SetCursorById(this, 436);
        }
    }
    CDIBButton::mousePressEvent(event);
}

void CNoviceButton::mouseReleaseEvent(QMouseEvent* event) {
    CDIBButton::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    // Asked again at release, since the right to give orders may have ended during the drag.
    if (!m_md || !m_md->CanGiveOrders()) {
        SetCursorById(this, 436);
        return;
    }
    if (!(Style() & 8)) return;
    QPointF global = event->globalPosition();
    // Qt sends the release to the button that was pressed, wherever the pointer is by then. The
    // zones are in the game window's coordinates, so the screen position is converted to those.
    CPoint client = m_md->ScreenToClient(CPoint(int(global.x()), int(global.y())));
    Drop(client.x, client.y);
}

void CNoviceButton::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        Log(5) << "{ // CNB:: left double-click" << std::endl;
        if (IFWUI* ui = GetGameUI()) ui->ShowMinionHelp(HouseBit());
        Log(5) << "} // CNB:: left double-click" << std::endl;
    }
    // The base handling counts as a second press, so PickUp can run again after the help is
    // opened.
    CDIBButton::mouseDoubleClickEvent(event);
}

bool CNoviceButton::event(QEvent* event) {
    STileGameScope scope(this);
    return CDIBButton::event(event);
}
