/*
 * Implements the drawing context on a painter that it borrows and never deletes, so the painter
 * must outlive it. Text and background state lives in the context and is applied at each text
 * call, while the font lives in the painter. Bitmaps take a detour through a temporary image, so
 * that the blit code and not Qt handles their pixels.
 */
#include "graphics/draw_dc.h"

#include <QFontMetrics>
#include <QImage>
#include <cstdlib>

#include "foundation/ui/qt_text.h"
#include "graphics/image_dc.h"

using KZUI::ToQString;

// Red is the low byte: 0x0000FF is red and 0xFF0000 blue.
QColor ColourOf(std::uint32_t colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

QRect ToQRect(const CRect& rect) {
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

CDrawDC::CDrawDC(QPainter* painter) : m_painter(painter) {}

// The swap leaves the previous colour in the parameter, so callers can restore it later.
// SetBkColor and SetBkMode work the same way.
std::uint32_t CDrawDC::SetTextColor(std::uint32_t colour) {
    std::swap(colour, m_textColour);
    return colour;
}

std::uint32_t CDrawDC::SetBkColor(std::uint32_t colour) {
    std::swap(colour, m_bkColour);
    return colour;
}

int CDrawDC::SetBkMode(int mode) {
    std::swap(mode, m_bkMode);
    return mode;
}

void CDrawDC::SelectFont(const QFont& font) {
    m_painter->setFont(font);
}

void CDrawDC::FillSolidRect(const CRect& rect, std::uint32_t colour) {
    m_painter->fillRect(ToQRect(rect), ColourOf(colour));
}

void CDrawDC::FrameRect(const CRect& rect, std::uint32_t colour) {
    // QRect's right() and bottom() name the last pixel inside: a rectangle from 0 to 10 has
    // right() 9, so the frame stays within it. An empty one would otherwise still draw stray
    // lines.
    const QRect r = ToQRect(rect);
    if (r.isEmpty()) return;
    const QColor c = ColourOf(colour);
    m_painter->fillRect(QRect(r.left(), r.top(), r.width(), 1), c);
    m_painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c);
    m_painter->fillRect(QRect(r.left(), r.top(), 1, r.height()), c);
    m_painter->fillRect(QRect(r.right(), r.top(), 1, r.height()), c);
}

void CDrawDC::DrawFocusRect(const CRect& rect) {
    QPen pen(Qt::black);
    pen.setStyle(Qt::DotLine);
    m_painter->save();
    m_painter->setPen(pen);
    m_painter->setBrush(Qt::NoBrush);
    // A one-pixel pen draws one pixel beyond the width and height, hence the -1.
    m_painter->drawRect(ToQRect(rect).adjusted(0, 0, -1, -1));
    m_painter->restore();
}

void CDrawDC::Line(CPoint from, CPoint to, std::uint32_t colour, int width) {
    m_painter->save();
    m_painter->setPen(QPen(ColourOf(colour), width));
    m_painter->drawLine(from.x, from.y, to.x, to.y);
    m_painter->restore();
}

CSize CDrawDC::TextExtent(const std::string& text) const {
    const QFontMetrics metrics(m_painter->font());
    return CSize(metrics.horizontalAdvance(ToQString(text)), metrics.height());
}

void CDrawDC::TextOut(CPoint point, const std::string& text) {
    const CSize extent = TextExtent(text);
    const QRect box(point.x, point.y, extent.cx, extent.cy);
    if (m_bkMode == OPAQUE) m_painter->fillRect(box, ColourOf(m_bkColour));
    m_painter->setPen(ColourOf(m_textColour));
    m_painter->drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, ToQString(text));
}

void CDrawDC::DrawCentredText(const CRect& rect, const std::string& text) {
    m_painter->setPen(ColourOf(m_textColour));
    m_painter->drawText(ToQRect(rect), Qt::AlignCenter | Qt::TextSingleLine, ToQString(text));
}

void CDrawDC::DrawTextIn(const CRect& rect, const std::string& text, int qtFlags) {
    m_painter->setPen(ColourOf(m_textColour));
    m_painter->drawText(ToQRect(rect), qtFlags, ToQString(text));
}

int CDrawDC::StretchDIBits(CPoint targetPoint, CSize targetSize, CPoint sourcePoint,
                           CSize sourceSize, CDIB& bitmap, std::uint32_t rop) {
    // Our blit code paints into an image of the target's extent, which is
    // then drawn at its place: Qt never converts the game's pixels.
    const int w = std::abs(targetSize.cx), h = std::abs(targetSize.cy);
    // Leaves the last error as it was.
    if (w == 0 || h == 0) return 0;
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::black);
    CImageDC dc(&image);
    // A negative extent runs leftwards or upwards from its origin, so the origin moves to the
    // image's far edge. For target x 100 and width -20, inner.x is 20 and the image lands at 80.
    const CPoint inner(targetSize.cx < 0 ? w : 0, targetSize.cy < 0 ? h : 0);
    const int rows = dc.StretchDIBits(inner, targetSize, sourcePoint, sourceSize, bitmap, rop);
    // Copied before the failure return, so that LastError can explain a negative result, for which
    // nothing is painted.
    m_lastError = dc.LastError();
    if (rows < 0) return rows;
    m_painter->drawImage(targetPoint.x - inner.x, targetPoint.y - inner.y, image);
    return rows;
}
