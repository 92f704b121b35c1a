#pragma once
// Steps of widget tests: answering a dialog from the event loop once it is
// up (also inside a modal run), and finding a dialog's button by its id.
#include <QPushButton>
#include <QTimer>

#include <functional>

#include "foundation/ui/window_utils.h"

namespace qvtest {

// Runs `step` from the event loop every 20 ms until it answers true.
inline void WhenReady(QObject* context, std::function<bool()> step) {
    auto* timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, context, [timer, step] {
        if (step()) timer->deleteLater();
    });
    timer->start(20);
}

// The push button of the window with the control id; null without one.
inline QPushButton* ButtonOf(QWidget* window, int id) {
    if (!window) return nullptr;
    for (auto* b : window->findChildren<QPushButton*>())
        if (KZUI::ControlId(b) == id) return b;
    return nullptr;
}

} // namespace qvtest
