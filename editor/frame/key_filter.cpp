#include "editor/frame/key_filter.h"

#include <QKeyEvent>

#include "editor/editor_statics.h"
#include "foundation/logstream.h"

bool CKeyReleaseFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyRelease) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Consumed at its first receiver (the window or the widget), so it
    // never propagates and acts once.
    if (key->key() == Qt::Key_F11 && !key->isAutoRepeat()) {
        LogLine(4, "CSMA: F11, reloading card texts and skins.");
        ReloadCardTextsAndSkins();
        ++m_reloads;
    }
    return true;
}
