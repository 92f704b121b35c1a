#pragma once
// An off-screen picture of a window's size: painted into, then copied to
// the screen in one go.
#include <QImage>
#include <QPainter>
#include <memory>

#include "foundation/geometry.h"
#include "graphics/draw_dc.h"

class QWidget;

class CDoubleBuffer {
public:
    CDoubleBuffer();
    virtual ~CDoubleBuffer();
    CDoubleBuffer(const CDoubleBuffer&) = delete;
    CDoubleBuffer& operator=(const CDoubleBuffer&) = delete;

    // False without a window or for an empty size.
    bool Create(QWidget* window, CSize size);
    // The buffer's context when it exists, else the fallback.
    CDrawDC* DC(CDrawDC* fallback);
    // Copies the whole picture to (0, 0) of the target; false without a
    // buffer or target.
    bool Flush(CDrawDC* target);
    CSize Size() const { return CSize(m_bitmap.width(), m_bitmap.height()); }

private:
    QImage m_bitmap;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<CDrawDC> m_dc;
};
