#include "gamescreen/assets/cursors.h"

#include <QBitmap>
#include <QCursor>
#include <QPixmap>
#include <QWidget>

#include "graphics/dib.h"
#include "graphics/image_dc.h"
#include "graphics/media_caches.h"

namespace {
constexpr const char* kCursorProperty = "qvCursorId";
}

std::string CursorFileName(int id) {
    return "cursors\\" + std::to_string(id) + ".bmp";
}

CPoint CursorHotSpot(int id) {
    switch (id) {
    case 400: return {1, 1};   // the arrow
    case 410: return {12, 1};  // the pointing hand
    case 411: return {12, 1};  // the hand holding a card
    default: return {16, 16};  // targets, moves and waits point with their centre
    }
}

bool SetCursorById(QWidget* widget, int id) {
    if (!widget || id < kFirstCursorId || id > kLastCursorId) return false;
    CDIB* dib = GetImage(CursorFileName(id), 3);
    if (!dib) return false;
    QImage image = DibToQImage(*dib).convertToFormat(QImage::Format_ARGB32);
    // The top-left pixel's colour is the key: those pixels are transparent.
    const QRgb key = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == key) image.setPixel(x, y, qRgba(0, 0, 0, 0));
    const CPoint spot = CursorHotSpot(id);
    widget->setCursor(QCursor(QPixmap::fromImage(image), spot.x, spot.y));
    widget->setProperty(kCursorProperty, id);
    return true;
}

int CursorIdOf(const QWidget* widget) {
    return widget ? widget->property(kCursorProperty).toInt() : 0;
}
