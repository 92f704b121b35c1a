#include "gamescreen/panes/structure_pane.h"

#include <iterator>

#include "foundation/ui/wnd.h"
#include "gamescreen/assets/interface_assets.h"
#include "gamescreen/board/board_layout.h"
#include "gamescreen/panes/novice_button.h"
#include "graphics/dib.h"
#include "graphics/dib_draw.h"
#include "interfaces/player.h"
#include "interfaces/screen_facets.h"
#include "model/creature.h"
#include "model/novice_record.h"
#include "model/recruit_factory.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "model/town.h"

namespace {

constexpr std::uint32_t kAutoKey = static_cast<std::uint32_t>(-1);
constexpr int kPieces = 167;
constexpr int kEmptySlot = 146;
// The mana row's order of sphere bits, and the art of each (one more
// while a novice is being turned into mana).
constexpr int kManaRowBits[] = {2, 1, 4, 8, 16, 32};
constexpr int kManaRowArt[] = {168, 170, 172, 174, 176, 178};

// The structure's state as its square keeps it.
int StructureState(const CRecruitFactory* factory) {
    const CSquare* square = factory ? factory->GetSquare() : nullptr;
    return square ? square->GetStructureKind() : CSquare::kNoStructure;
}

} // namespace

int ManaRowArt(int manaBit) {
    for (std::size_t i = 0; i < std::size(kManaRowBits); ++i)
        if (kManaRowBits[i] == manaBit) return kManaRowArt[i];
    return 0;
}

CStructurePane::CStructurePane(ISideBar* host, CRecruitFactory* factory, IMD* md)
    : CSideBar(host, KUI::StructurePaneRect()), m_factory(factory), m_md(md) {
    if (!m_factory) return;
    // A saved form brings its picture and state back; the rectangle is
    // always the screen's own.
    SPaneForm form = m_factory->PaneForm();
    if (form.imageName.empty()) form.imageName = m_factory->GetBarPicture();
    form.rect = KUI::StructurePaneRect();
    SetForm(form);
}

CStructurePane::~CStructurePane() {
    m_buttons.clear();
    if (KUI::CurrentPane() == this) KUI::SetCurrentPane(nullptr);
}

void CStructurePane::Show(CPoint squarePoint) {
    CSideBar::Show(squarePoint);
    Refresh();
    if (m_factory) m_factory->PaneForm() = Form();
}

void CStructurePane::Hide() {
    for (auto& b : m_buttons) b->hide();
    m_buttons.clear();
    m_noteSlot = CPoint(-1, -1);
    CSideBar::Hide();
    if (m_factory) m_factory->PaneForm() = Form();
}

void CStructurePane::Refresh() {
    if (!IsShown()) return;
    LoadImage();
    DrawPieces();
    LayoutNovices();
    InvalidatePane();
}

CNoviceButton* CStructurePane::ButtonOf(const CNoviceRecord* record) const {
    for (const auto& b : m_buttons)
        if (b->Record() == record) return b.get();
    return nullptr;
}

CNoviceButton* CStructurePane::ButtonAt(int index) const {
    return index >= 0 && index < ButtonCount() ? m_buttons[index].get() : nullptr;
}

void CStructurePane::DrawPieces() {
    CDIB* pieces = GetImageById(kPieces);
    CDIB* background = Background();
    if (!m_factory || !pieces || !background) return;
    auto* keep = dynamic_cast<CKeep*>(m_factory);
    auto* town = dynamic_cast<CTown*>(m_factory);
    CPlayer* owner = m_factory->GetOwner();
    int house = owner ? owner->GetHouse() : 0;
    const int width = GetRect().Width();
    // The structure's own picture and its banner.
    if (keep) {
        if (CDIB* picture = LoadImageOfKind(KeepImagePath(house, false), 1))
            BlitKeyed(picture, background, KUI::StructurePicturePoint(), KUI::KeepPictureOrigin(),
                      CSize(), kAutoKey);
        KUI::SPiecePlacement banner = KUI::KeepBannerPlacement(house);
        BlitPlacedOntoBackground(pieces, banner.anchor, banner.source);
    } else if (town) {
        if (CDIB* picture = GetImageById(m_factory->GetShownBoardArt()))
            BlitKeyed(picture, background, KUI::StructurePicturePoint(), CPoint(), CSize(),
                      kAutoKey);
        KUI::SPiecePlacement banner =
            town->IsColony() ? KUI::TownBannerPlacementA(width) : KUI::TownBannerPlacementB(width);
        BlitPlacedOntoBackground(pieces, banner.anchor, banner.source);
    }
    // The panel along the bar's bottom, with a town's mark on it. The
    // structure's state is its square's kind: a standing Quorvel has no
    // panel, one still pending carries the keep's mark on it.
    const int state = StructureState(m_factory);
    CPoint panel = CPoint(0, GetRect().Height()) + KUI::StructurePanelOffset();
    if (state != CSquare::kQuorvel) {
        CPoint source =
            town && town->IsColony() ? KUI::TownPanelSource() : KUI::StructurePanelSource();
        BlitPlacedOntoBackground(pieces, panel, CRect(source, KUI::StructurePanelSize()));
    }
    if (town) {
        KUI::SPiecePlacement mark =
            town->IsColony() ? KUI::TownMarkPlacementA() : KUI::TownMarkPlacementB();
        BlitPlacedOntoBackground(pieces, mark.anchor + CSize(panel.x, panel.y), mark.source);
    } else if (keep && state == CSquare::kQuorvelPending) {
        KUI::SPiecePlacement mark = KUI::KeepMarkPlacement();
        BlitPlacedOntoBackground(pieces, mark.anchor + CSize(panel.x, panel.y), mark.source);
    }
    DrawManaRow();
    DrawRecruitZones();
    // Another player's structure carries its owner's badge over the picture.
    CPlayer* local = m_md ? m_md->GetLocalPlayer() : nullptr;
    if (owner && owner != local)
        if (CDIB* badge = GroupDotImage(GetPlayerIndex(owner)))
            BlitKeyed(badge, background, KUI::StructurePicturePoint(), CPoint(), CSize(), kAutoKey);
}

void CStructurePane::DrawManaRow() {
    auto* keep = dynamic_cast<CKeep*>(m_factory);
    CDIB* background = Background();
    if (!keep || !background) return;
    for (int i = 0; i < 6; ++i) {
        int bit = kManaRowBits[i];
        if (bit != keep->GetFirstSphere() && bit != keep->GetSecondSphere()) continue;
        CDIB* art = GetImageById(kManaRowArt[i] + (keep->IsTrainingMana() ? 1 : 0));
        if (art) BlitKeyed(art, background, KUI::ManaRowPoint(i), CPoint(), CSize(), kAutoKey);
    }
}

void CStructurePane::DrawRecruitZones() {
    CDIB* background = Background();
    if (!m_factory || !background || !m_factory->FillsNovicePanel()) return;
    const int kind = m_factory->GetKind();
    for (int unitClass : {QVCreature::kSwordsman, QVCreature::kArcher}) {
        const SDropZone* zone = RecruitZoneOf(unitClass);
        CDIB* picture = zone ? GetImageById(zone->imageId) : nullptr;
        if (!picture) continue;
        // The pictures are framed rectangles: copied whole, frame and all.
        const CRect at = ZoneRectFor(*zone, kind);
        BlitCopy(picture, background, at.TopLeft() - CSize(GetRect().left, GetRect().top));
    }
}

void CStructurePane::RedrawManaRow() {
    if (!IsShown() || !dynamic_cast<CKeep*>(m_factory)) return;
    CRect row(KUI::ManaRowPoint(0), KUI::ManaRowSize());
    // The lit and the plain art differ in shape: the background goes back
    // under the row, then the panel piece, before the spheres are drawn.
    RestoreBackgroundRect(row);
    CDIB* pieces = GetImageById(kPieces);
    if (pieces && StructureState(m_factory) != CSquare::kQuorvel) {
        CPoint panel = CPoint(0, GetRect().Height()) + KUI::StructurePanelOffset();
        CRect within = row;
        within.IntersectRect(row, CRect(panel, KUI::StructurePanelSize()));
        if (!within.IsRectEmpty()) {
            CPoint from =
                KUI::StructurePanelSource() + CSize(within.left - panel.x, within.top - panel.y);
            BlitPlacedOntoBackground(pieces, within.TopLeft(), CRect(from, within.Size()));
        }
    }
    DrawManaRow();
    InvalidatePaneRect(row);
}

void CStructurePane::LayoutNovices() {
    m_noteSlot = CPoint(-1, -1);
    CWnd* wnd = m_host ? m_host->GetWnd() : nullptr;
    if (!m_factory || !wnd || !m_factory->FillsNovicePanel()) {
        m_buttons.clear();
        return;
    }
    // Buttons that still show the structure's novices in order stay (one
    // may be handling the very event that asked for the refresh); only
    // their faces are drawn again.
    std::vector<CNoviceRecord*> records;
    for (int i = 0; i < m_factory->NoviceCount(); ++i)
        if (CNoviceRecord* record = m_factory->NoviceAt(i)) records.push_back(record);
    bool same = records.size() == m_buttons.size();
    for (std::size_t i = 0; same && i < records.size(); ++i)
        same = m_buttons[i]->Record() == records[i];
    if (!same) m_buttons.clear();
    NoviceSlots places(CPoint(0, 0));
    for (int i = 0; i < m_factory->NoviceCount(); ++i, places.Next()) {
        CNoviceRecord* record = m_factory->NoviceAt(i);
        if (!record) continue;
        if (same) continue;
        auto button = std::make_unique<CNoviceButton>(wnd, m_factory, record, m_md);
        button->SetOnManaChanged([this] { RedrawManaRow(); });
        MoveAndSizeWindow(button.get(), places.Current(), KUI::NoviceSlotSize());
        button->show();
        m_buttons.push_back(std::move(button));
    }
    if (same)
        for (const auto& b : m_buttons) b->update();
    if (places.Count() > 7 || !Background()) return;
    // The next slot: the empty-slot picture and the turns until a novice.
    m_noteSlot = places.Current();
    CPoint at = m_noteSlot - CSize(GetRect().left, GetRect().top);
    if (CDIB* empty = GetImageById(kEmptySlot))
        BlitKeyed(empty, Background(), at, CPoint(), CSize(), kAutoKey);
    int turns = m_factory->TurnsUntilNovice(0);
    if (CDIB* digit = GetDigitImage(turns % 10, turns))
        BlitKeyed(digit, Background(), at + KUI::EmptySlotMarkOffset(), CPoint(), CSize(),
                  kAutoKey);
}
