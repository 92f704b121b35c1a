/*
 * Paints a card tile from what its host supplies. The card number and name are kept here, while
 * the border size, activity and collection entry are asked for at each paint. DrawItem lays down
 * border, picture, name strip and text in that order, so the strip covers the top of the picture.
 * Without a host nothing is drawn, and without an activity at most the picture is.
 */
#include "editor/bars/card_tile.h"

#include <QMouseEvent>
#include <QPainter>

#include "carddata/card_collection.h"
#include "carddata/card_data.h"
#include "carddata/coll_activity.h"
#include "editor/bars/hot_zone_cursor.h"
#include "editor/editor_statics.h"
#include "foundation/qt_geometry.h"
#include "gamescreen/assets/fitted_text.h"
#include "graphics/dib_draw.h"
#include "graphics/draw_dc.h"
#include "graphics/tables/colour_tables.h"

// A name missing from the chosen table gives 0, the same value as black; DrawItem takes 0 for the
// strip to mean no strip.
std::uint32_t CollColourValue(const SCollColour& colour) {
    const auto& table =
        colour.table == SCollColour::kInterface ? UIColourTable() : NamedColourTable();
    for (const SColourEntry& e : table)
        if (e.name == colour.name) return e.value;
    return 0;
}

CCardTile::CCardTile(ICardTile* host)
    : CDIBTile(host ? host->TileOwner() : nullptr), m_cardHost(host) {
    // Moves without a button reach the host (hot-zone cursor).
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
}

void CCardTile::ResetArt(CDIB*) {
    m_card = 0;
    m_name.clear();
}

void CCardTile::SetCard(int card) {
    m_card = card;
    // The card's art; card 0 has none.
    SetPicture(card ? GetCardDataManager().GetBigArt(card) : nullptr);
    repaint();
    m_name = GetCardDataManager().GetName(card);
    // The repaint above ran at once with the previous name, so the name area needs a second paint
    // now that m_name has changed.
    InvalidateName();
}

// A border of 4 moves the strip from (0, 0, 105, 20) to (2, 2, 107, 22); the halving is
// whole-number division, so a border of 5 gives the same.
CRect CCardTile::StripRect() const {
    const CSize b = m_cardHost ? m_cardHost->TileArt() : CSize{};
    CRect r = kNameStripRect;
    r.OffsetRect(b.cx / 2, b.cy / 2);
    return r;
}

CRect CCardTile::NameRect() const {
    const CSize b = m_cardHost ? m_cardHost->TileArt() : CSize{};
    CRect r = kNameRect;
    r.OffsetRect(b.cx / 2, b.cy / 2);
    return r;
}

void CCardTile::InvalidateName() {
    update(ToQRect(NameRect()));
}

bool CCardTile::ShowsCard(const QWidget* window, int card) {
    auto* tile = dynamic_cast<const CCardTile*>(window);
    return tile && tile->m_card == card;
}

void CCardTile::DrawItem(SDrawItemStruct& request) {
    if (!m_cardHost) return;
    CDrawDC& dc = *request.dc;
    const JCollActivity* activity = m_cardHost->DeckActivity();
    const CSize border = m_cardHost->TileArt();
    const bool down = isDown() || isChecked() || (request.state & ODS_SELECTED);
    // The border is drawn as nested one-pixel frames, which needs the same thickness both ways;
    // unequal sizes draw none.
    if (border.cx != 0 && border.cx == border.cy && activity) {
        const std::uint32_t colour = CollColourValue(activity->FirstColour(down));
        const CRect r = request.rect;
        for (int i = 0; i < border.cx; ++i)
            dc.FrameRect(CRect(r.left + i, r.top + i, r.right - i, r.bottom - i), colour);
    }
    if (m_cardHost->ShowsArt() && Picture()) PaintDibCentred(Picture(), &dc, request.rect);
    if (!activity) return;
    if (const std::uint32_t strip = CollColourValue(activity->SecondColour()); strip != 0)
        dc.FillSolidRect(StripRect(), strip);
    // Card 0, or a card without an entry, leaves the quantity empty and the name is drawn alone.
    const CollectionEntry* entry = m_card ? m_cardHost->FindEntry(m_card) : nullptr;
    const std::string quantity = entry ? activity->CountLabel(*entry) : std::string();
    DrawFittedPair(*dc.Painter(), quantity, m_name, NameRect(),
                   CollColourValue(activity->ThirdColour()), 1, " ");
}

void CCardTile::UpdateCursor() {
    if (m_cardHost && HotZonesActive(m_cardHost->DeckActivity()))
        ShowHotZoneCursor(this);
    else if (testAttribute(Qt::WA_SetCursor)) {
        unsetCursor();
        setProperty("qvHotZoneCursor", 0);
    }
}

void CCardTile::enterEvent(QEnterEvent* event) {
    CDIBTile::enterEvent(event);
    UpdateCursor();
}

void CCardTile::mouseMoveEvent(QMouseEvent* event) {
    CDIBTile::mouseMoveEvent(event);
    // The host's move has set the current count.
    UpdateCursor();
}
