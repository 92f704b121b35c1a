/*
 * Draws one cursor for each hot-zone count from 0 to 4 and puts the current one on a widget.
 * ShowHotZoneCursor reads the id from the editor's shared count and records it in a dynamic
 * property, because a QCursor cannot tell its id; HotZoneCursorOf reads that property back.
 */
#include "editor/bars/hot_zone_cursor.h"

#include <QCursor>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QWidget>
#include <array>

#include "editor/editor_statics.h"

namespace {

// A 32 x 32 arrow, its tip the hot spot, and the count in a box below it.
QCursor MakeCursor(int count) {
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    const QPolygon arrow({QPoint(0, 0), QPoint(0, 16), QPoint(4, 12), QPoint(7, 19), QPoint(10, 18),
                          QPoint(7, 11), QPoint(12, 11)});
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawPolygon(arrow);
    if (count > 0) {
        const QRect box(14, 14, 16, 16);
        p.fillRect(box, Qt::white);
        p.drawRect(box.adjusted(0, 0, -1, -1));
        QFont font;
        font.setPixelSize(13);
        font.setBold(true);
        p.setFont(font);
        p.drawText(box, Qt::AlignCenter, QString::number(count));
    }
    p.end();
    return QCursor(picture, 0, 0);
}

} // namespace

const QCursor& HotZoneCursor(int id) {
    // Built on the first call, since a QPixmap needs the running application object.
    static const std::array<QCursor, 5> cursors = [] {
        std::array<QCursor, 5> c;
        for (int i = 0; i < 5; ++i) c[static_cast<std::size_t>(i)] = MakeCursor(i);
        return c;
    }();
    static const QCursor arrow(Qt::ArrowCursor);
    const int i = id - kFirstHotZoneCursor;
    // Id 222 gives index 2, the cursor with a 2 in its box; 219 and 225 fall outside and get the
    // arrow.
    return i >= 0 && i < 5 ? cursors[static_cast<std::size_t>(i)] : arrow;
}

int ShowHotZoneCursor(QWidget* window) {
    const int id = HotZoneCursorId();
    if (!window) return id;
    window->setCursor(HotZoneCursor(id));
    window->setProperty("qvHotZoneCursor", id);
    return id;
}

int HotZoneCursorOf(const QWidget* window) {
    // A window never given a cursor has an invalid property value, which converts to 0.
    return window ? window->property("qvHotZoneCursor").toInt() : 0;
}
