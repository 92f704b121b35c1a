/*
 * Keeps an image, a painter on it and a context on the painter, each relying on the one before.
 * They are therefore torn down in reverse order, and DC gives the fallback until Create succeeds.
 */
#include "graphics/double_buffer.h"

#include <QWidget>

CDoubleBuffer::CDoubleBuffer() = default;

CDoubleBuffer::~CDoubleBuffer() {
    m_dc.reset();
    if (m_painter) m_painter->end();
}

bool CDoubleBuffer::Create(QWidget* window, CSize size) {
    if (!window || size.cx <= 0 || size.cy <= 0) return false;
    // The old painter must go before the image it paints on is replaced.
    m_dc.reset();
    m_painter.reset();
    m_bitmap = QImage(size.cx, size.cy, QImage::Format_RGB32);
    if (m_bitmap.isNull()) return false;
    m_bitmap.fill(Qt::black);
    m_painter = std::make_unique<QPainter>(&m_bitmap);
    m_painter->setFont(window->font());
    m_dc = std::make_unique<CDrawDC>(m_painter.get());
    return true;
}

CDrawDC* CDoubleBuffer::DC(CDrawDC* fallback) {
    return m_dc ? m_dc.get() : fallback;
}

bool CDoubleBuffer::Flush(CDrawDC* target) {
    if (!m_dc || !target) return false;
    // Pending drawing ends before the copy; the context is ready again
    // afterwards.
    const QFont font = m_painter->font();
    m_painter->end();
    target->Painter()->drawImage(QPoint(0, 0), m_bitmap);
    // begin() resets the painter's state, so the font has to be set again.
    m_painter->begin(&m_bitmap);
    m_painter->setFont(font);
    return true;
}
