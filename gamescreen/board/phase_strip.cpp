#include "gamescreen/board/phase_strip.h"

#include "gamescreen/assets/interface_assets.h"
#include "gamescreen/board/board_layout.h"
#include "graphics/dib.h"
#include "graphics/dib_draw.h"

PhaseStrip::PhaseStrip()
    : m_tiling(std::make_unique<KZ2d::CPlaneTiling>(KUI::PhaseStripOrigin(), 4, CSize(0, 0))) {}

CPoint PhaseStrip::CellPoint(int n) const { return m_tiling->CellOrigin({n, 0}); }

CPoint PhaseStrip::DrawCell(int n, bool highlighted, CDIB* bitmap) {
    if (n == -1)
        return {0, 0};
    CPoint cell = CellPoint(n);
    BlitCopy(GetPhaseSkyImage(n, highlighted ? 1 : 0), bitmap, KUI::BoardToWindow(cell));
    return cell;
}

void PhaseStrip::DrawAll(CDIB* bitmap) {
    for (int n = 0; n < 7; ++n)
        DrawCell(n, n == m_highlighted, bitmap);
}

CRect PhaseStrip::SetPhase(int n, CDIB* bitmap) {
    if (n == -1) {
        if (m_tiling->cell == CSize(0, 0))
            m_tiling->SetCellSize(DibSize(GetImageById(223)));
        DrawAll(bitmap);
        return {};
    }
    if (n == m_highlighted)
        return {};
    CPoint old = DrawCell(m_highlighted, false, bitmap);
    m_highlighted = n;
    CPoint now = DrawCell(n, true, bitmap);
    return {old.x, old.y, now.x, now.y};
}

void PhaseStrip::DrawParts(CDIB* bitmap, const CRect& r) {
    for (int n = 0; n < 7; ++n)
        BlitCopyRect(GetPhaseSkyImage(n, n == m_highlighted ? 1 : 0), bitmap,
                     m_tiling->CellRect({n, 0}), r);
}

CRect PhaseStrip::StripRect() const {
    CRect r = m_tiling->CellsRect({7, 1});
    r.OffsetRect(KUI::BoardToWindow({0, 0}) - CPoint(0, 0));
    return r;
}
