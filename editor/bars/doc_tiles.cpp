/*
 * Implements the status tiles that describe the active deck, and a pile tile with an editable
 * label. RefreshTile fetches values from the document or view and stores them in the tile;
 * DrawItem later paints the stored values, so a deck change shows once the tile has been
 * refreshed. Left clicks on the count and house tiles go back to the document, to clear the filter
 * or choose a house. The count, grid, house and mana tiles draw nothing without a document, while
 * the pile tile draws its label regardless.
 */
#include "editor/bars/doc_tiles.h"

#include <QPainter>
#include <cstdio>

#include "foundation/logstream.h"
#include "foundation/qt_geometry.h"
#include "foundation/ui/qt_text.h"
#include "gamescreen/assets/interface_assets.h"
#include "graphics/dib.h"
#include "graphics/dib_draw.h"
#include "graphics/draw_dc.h"
#include "graphics/tables/colour_tables.h"
#include "graphics/tables/font_table.h"
#include "spells/spell_cost.h"
#include "windowing/edit_dialog.h"

namespace {

bool HoldsMouse(const QWidget* w) {
    return QWidget::mouseGrabber() == w;
}

void DrawTextCentred(CDrawDC& dc, const CRect& rect, const std::string& text) {
    // Centred across, from the top, as one line.
    dc.Painter()->drawText(ToQRect(rect), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                           KZUI::ToQString(text));
}

void SetTextColour(CDrawDC& dc, std::uint32_t colour) {
    // The colour is set twice because the text is drawn straight through the QPainter, which uses
    // its pen. Red is the low byte: 0xFF8040 gives red 64, green 128 and blue 255.
    dc.SetTextColor(colour);
    dc.Painter()->setPen(
        QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)));
}

// The tiles' colours by number: the interface table has nine entries, and
// the numbers above them (46 sky blue, 53 light green, 108 red, 134
// yellow, 137 white) are the named table's, as in the editor's statics.
std::uint32_t TileColour(int index) {
    return index < static_cast<int>(UIColourTable().size()) ? GetUIColourByIndex(index)
                                                             : GetColourByIndex(index);
}

} // namespace

CDIB* HousePicture(int house) {
    // Houses 1 to 12 are images 9 to 20; another number, such as 0 for no house, has no picture.
    return house >= 1 && house <= 12 ? GetImageById(house + 8) : nullptr;
}

// --- CQMDocTile -------------------------------------------------------------------

CQMDocTile::CQMDocTile(IQMDocTile* host)
    : CDIBTile(host ? host->TileOwner() : nullptr), m_docHost(host) {}

void CQMDocTile::SelectTileFont(CDrawDC& dc) {
    // If font 21 isn't loaded, the painter's current font stays in use.
    if (CFont* f = GetFontById(21)) dc.SelectFont(f->Font());
}

// --- Count tile -------------------------------------------------------------------

CDIBCountTile::CDIBCountTile(IQMDocTile* host)
    : CQMDocTile(host), m_counts(std::make_unique<SCountState>()) {}

CDIBCountTile::~CDIBCountTile() = default;

void CDIBCountTile::SetCounts(SCountPair pair, unsigned types, bool isTotal) {
    // The tile passes itself as the window, so the record writes the tile's own button text and
    // enables or disables the tile.
    m_counts->SetCounts(pair, types, isTotal, this);
}

void CDIBCountTile::AddCounts(SCountPair change, unsigned types) {
    m_counts->AddCounts(change, types, this);
}

void CDIBCountTile::RefreshTile() {
    SCountPair pair;
    unsigned types = 0;
    if (IQMTileDoc* doc = Document()) std::tie(pair, types) = doc->DeckCounts();
    // The deck's sums go in as the total, which ends a filtered display and disables the tile.
    // Without a document they are all zero.
    SetCounts(pair, types, true);
    update();
}

bool CDIBCountTile::OnLDown(unsigned, CPoint) {
    // With nothing filtered the click is left unhandled; otherwise it counts as handled even
    // without a document.
    if (!m_counts->IsFiltered()) return false;
    if (IQMTileDoc* doc = Document()) doc->ClearFilter();
    return true;
}

void CDIBCountTile::DrawItem(SDrawItemStruct& request) {
    if (!Document()) return;
    CDrawDC& dc = *request.dc;
    SelectTileFont(dc);
    dc.SetBkMode(TRANSPARENT);
    SetTextColour(dc, GetUIColourByIndex(4));
    // The text was put there by SCountState, so painting does no counting of its own.
    DrawTextCentred(dc, request.rect, KZUI::FromQString(text()));
}

// --- Grid tile --------------------------------------------------------------------

void CDIBGridTile::SetGrid(int columns, int rows) {
    m_columns = columns;
    m_rows = rows;
    update();
}

void CDIBGridTile::RefreshTile() {
    // Without a view the grid is zero and the tile reads "0 X 0".
    const CSize grid = View() ? View()->DeckGrid() : CSize{};
    SetGrid(grid.cx, grid.cy);
}

std::string CDIBGridTile::Text() const {
    return std::to_string(m_columns) + " X " + std::to_string(m_rows);
}

std::uint32_t CDIBGridTile::BackgroundColour() const {
    return TileColour(HoldsMouse(this) ? 53 : 134);
}

void CDIBGridTile::DrawItem(SDrawItemStruct& request) {
    if (!Document()) return;
    CDrawDC& dc = *request.dc;
    // The colours a reflected colour message sets: text 0 on the brush.
    const std::uint32_t back = BackgroundColour();
    dc.FillSolidRect(request.rect, back);
    dc.SetBkColor(back);
    SetTextColour(dc, GetUIColourByIndex(0));
    SelectTileFont(dc);
    DrawTextCentred(dc, request.rect, Text());
}

// --- House tile -------------------------------------------------------------------

void CDIBHouseTile::RefreshTile() {
    SetPicture(HousePicture(Document() ? Document()->GetHouse() : 0));
    repaint();
}

bool CDIBHouseTile::OnLDown(unsigned, CPoint) {
    IQMTileDoc* doc = Document();
    // SH returns the old house when its dialog is cancelled, so the picture can be set without
    // checking how the dialog ended.
    SetPicture(HousePicture(doc ? doc->SH() : 0));
    repaint();
    return true;
}

void CDIBHouseTile::DrawItem(SDrawItemStruct& request) {
    if (!Document()) return;
    // With a house picture the base class does the drawing; the prompt below stands in for it
    // while no house is chosen.
    if (Picture()) {
        CQMDocTile::DrawItem(request);
        return;
    }
    CDrawDC& dc = *request.dc;
    SelectTileFont(dc);
    dc.SetBkMode(TRANSPARENT);
    SetTextColour(dc, TileColour(108));
    DrawTextCentred(dc, request.rect, "Select a House");
}

// --- Mana tile --------------------------------------------------------------------

CDIBManaTile::CDIBManaTile(IQMDocTile* host)
    : CQMDocTile(host), m_icons(std::make_unique<CDIB>()), m_cost(std::make_unique<CSpellCost>()) {}

CDIBManaTile::~CDIBManaTile() = default;

bool CDIBManaTile::CreateAtCell(CPoint cell, const SButtonLayout& layout, CPoint offset) {
    // A picture given by the caller is used as it is. The icon strip then stays empty, and
    // CopyIcons returns at once on later paints.
    if (layout.picture) return CQMDocTile::CreateAtCell(cell, layout, offset);
    m_icons->Create(kManaTileSize, 16);
    CopyIcons();
    // The layout is const, so a copy carries the changed picture and size. Its picture pointer
    // refers to m_icons, which the tile owns and keeps for its whole life.
    SButtonLayout record = layout;
    record.picture = m_icons.get();
    record.size = kManaTileSize;
    return CQMDocTile::CreateAtCell(cell, record, offset);
}

bool CDIBManaTile::CopyIcons() {
    // Copying needs a strip that has been created and happens once; in other cases the call just
    // reports the flag.
    if (m_iconsCopied || !m_icons || m_icons->IsEmpty()) return m_iconsCopied;
    for (int i = 1; i <= 6; ++i)
        if (CDIB* icon = GetImageById(i + 2)) {
            // Spheres 1 to 6 use images 3 to 8 at x = 10, 32, 54, 76, 98 and 120. While none of
            // them is loaded the flag stays false, and DrawItem tries again.
            BlitCopy(icon, m_icons.get(), CPoint{10 + 22 * (i - 1), 2});
            m_iconsCopied = true;
        }
    return m_iconsCopied;
}

void CDIBManaTile::RefreshTile() {
    IQMTileDoc* doc = Document();
    if (!doc) return;
    // MaxCost only raises counts, so it starts from a new object; starting from m_cost would keep
    // a number high after its costliest card had left the deck.
    CSpellCost highest;
    doc->MaxCost(highest);
    // Equal costs return here and save a repaint.
    if (highest.Equals(*m_cost)) return;
    *m_cost = highest;
    update();
}

void CDIBManaTile::DrawItem(SDrawItemStruct& request) {
    if (!Document()) return;
    // A tile made before the image table was filled gets its icons now.
    if (!m_iconsCopied) CopyIcons();
    CQMDocTile::DrawItem(request);
    CDrawDC& dc = *request.dc;
    dc.SetBkMode(TRANSPARENT);
    SetTextColour(dc, TileColour(137));
    if (CFont* f = GetFontById(20)) dc.SelectFont(f->Font());
    for (int i = 1; i <= 6; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "%d", m_cost->GetCount(CSpellCost::kSpheres[i - 1]));
        CRect r = request.rect;
        // The step of 22 matches the icon strip, with each number starting 6 pixels before its
        // icon: the third is at 48 and its icon at 54.
        r.OffsetRect(4 + 22 * (i - 1), 0);
        dc.Painter()->drawText(ToQRect(r), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                               QString::fromLatin1(number));
    }
}

// --- Pile tile --------------------------------------------------------------------

CDIBPileTile::CDIBPileTile(IQMDocTile* host, std::string label)
    : CQMDocTile(host), m_label(std::move(label)) {}

bool CDIBPileTile::OnLDown(unsigned, CPoint) {
    m_captured = true;
    // The grab brings the button release to this tile even when the pointer has left it;
    // m_captured records that the grab is the tile's own, so OnLUp releases no other.
    grabMouse();
    update();
    return true;
}

bool CDIBPileTile::OnLUp(unsigned, CPoint) {
    if (!m_captured) return false;
    m_captured = false;
    releaseMouse();
    update();
    return true;
}

bool CDIBPileTile::OnMove(unsigned, CPoint) {
    return m_captured;
}

bool CDIBPileTile::OnRUp(unsigned, CPoint) {
    CEditDialog editor(CRect(), m_label, this);
    // DoModalTraced runs an XQ::IModalDialog, so this local adapter passes DoModal on to the
    // dialog's exec. It holds a reference and is declared after the editor, so it is destroyed
    // first.
    struct SRun : XQ::IModalDialog {
        CEditDialog& d;
        explicit SRun(CEditDialog& d) : d(d) {}
        int DoModal() override { return d.exec(); }
    } run(editor);
    // The label changes only on the result 1, which is QDialog::Accepted; any other result leaves
    // it as it was.
    if (DoModalTraced(run, "CDPT::RBU()") == 1) {
        m_label = editor.Text();
        update();
    }
    return true;
}

void CDIBPileTile::DrawItem(SDrawItemStruct& request) {
    CDrawDC& dc = *request.dc;
    SelectTileFont(dc);
    const std::uint32_t back = TileColour(46);
    dc.FillSolidRect(request.rect, back);
    dc.SetBkColor(back);
    SetTextColour(dc, GetUIColourByIndex(0));
    DrawTextCentred(dc, request.rect, m_label);
}
