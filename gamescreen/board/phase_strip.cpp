/*
 * Draws the seven phase pictures as a row and remembers which is highlighted. The cells have no
 * size until SetPhase(-1) takes it from a picture, so that call has to come before a phase is set
 * or a point is tested. A phase change then redraws two cells, while DrawAll and DrawParts repaint
 * from the stored highlight.
 */
#include "gamescreen/board/phase_strip.h"

#include "gamescreen/assets/interface_assets.h"
#include "gamescreen/board/board_layout.h"
#include "graphics/dib.h"
#include "graphics/dib_draw.h"

PhaseStrip::PhaseStrip()
    : m_tiling(std::make_unique<KZ2d::CPlaneTiling>(KUI::PhaseStripOrigin(), 4, CSize(0, 0))) {}

CPoint PhaseStrip::CellPoint(int n) const { return m_tiling->CellOrigin({n, 0}); }

// For -1 nothing is drawn and (0, 0) is answered, which covers the first SetPhase, when there is
// no old cell. The answer is the board point, not the window point drawn at.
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

// With -1 the highlight is kept, not cleared: the strip is redrawn around it.
CRect PhaseStrip::SetPhase(int n, CDIB* bitmap) {
    if (n == -1) {
        if (m_tiling->cell == CSize(0, 0))
            m_tiling->SetCellSize(DibSize(GetImageById(223)));
        DrawAll(bitmap);
        return {};
    }
    if (n == m_highlighted)
        return {};
    // The old cell has to be redrawn plain before m_highlighted is overwritten, as nothing else
    // remembers it.
    CPoint old = DrawCell(m_highlighted, false, bitmap);
    m_highlighted = n;
    CPoint now = DrawCell(n, true, bitmap);
    // Two points packed in a rectangle, the top-left corners of the old and new cells, not an area
    // to repaint.
    return {old.x, old.y, now.x, now.y};
}

// Cell rectangles stay in board coordinates here because r is in them too.
void PhaseStrip::DrawParts(CDIB* bitmap, const CRect& r) {
    for (int n = 0; n < 7; ++n)
        BlitCopyRect(GetPhaseSkyImage(n, n == m_highlighted ? 1 : 0), bitmap,
                     m_tiling->CellRect({n, 0}), r);
}

// Converting board point (0, 0) yields the shift: if it lands on (10, 20), the rectangle moves by
// 10 and 20.
CRect PhaseStrip::StripRect() const {
    CRect r = m_tiling->CellsRect({7, 1});
    r.OffsetRect(KUI::BoardToWindow({0, 0}) - CPoint(0, 0));
    return r;
}

CRect PhaseStrip::CellWindowRect(int n) const {
    CRect r = m_tiling->CellRect({n, 0});
    r.OffsetRect(KUI::BoardToWindow({0, 0}) - CPoint(0, 0));
    return r;
}

int PhaseStrip::CellAt(CPoint windowPoint) const {
    // No cell has a size before the strip is first drawn whole.
    if (m_tiling->cell == CSize(0, 0)) return -1;
    for (int n = 0; n < 7; ++n)
        if (CellWindowRect(n).PtInRect(windowPoint)) return n;
    return -1;
}

// Takes CellAt's answer directly, since -1 gives the empty text. The strings are static and not to
// be freed.
const char* PhaseTipText(int n) {
    static const char* const texts[7] = {
        "Checksum: before the first turn both sides check that their cards match",
        "Commence: a new turn begins; novices arrive and mana is collected",
        "Player: give your orders (move, train, cast), then press Confirm Orders",
        "Spells: the spells cast this turn take effect",
        "Moves: the groups move to the squares they were ordered to",
        "Battles: groups that meet fight it out",
        "Collect: the dead and the spells that have ended are cleared away"};
    return n >= 0 && n < 7 ? texts[n] : "";
}
