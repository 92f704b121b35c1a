#pragma once
// The one boundary between our rectangles (right and bottom exclusive) and
// Qt's (QRect::right() is the last pixel inside). Only widget code includes it.
#include <QPoint>
#include <QRect>
#include <QSize>

#include "foundation/geometry.h"

inline QPoint ToQPoint(CPoint p) {
    return QPoint(p.x, p.y);
}
inline CPoint FromQPoint(const QPoint& p) {
    return CPoint(p.x(), p.y());
}
inline QSize ToQSize(CSize s) {
    return QSize(s.cx, s.cy);
}
inline CSize FromQSize(const QSize& s) {
    return CSize(s.width(), s.height());
}
inline QRect ToQRect(const CRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}
inline CRect FromQRect(const QRect& r) {
    return CRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
}
