#pragma once
// Choosing from a combo box's dropped list by mouse, as a user does.
#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QPoint>

namespace qvtest {

// A list that a press on its combo box has just dropped ignores a release
// for the double-click interval, unless the mouse moves on from the press
// first: the mouse crosses the list, corner to corner, and comes to `at`.
inline void MoveIntoOpenedList(QAbstractItemView* list, QPoint at) {
    QWidget* port = list->viewport();
    const QPoint corners[] = {QPoint(1, 1), QPoint(port->width() - 2, port->height() - 2), at};
    for (const QPoint& p : corners) {
        QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(port->mapToGlobal(p)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(port, &move);
    }
}

} // namespace qvtest
