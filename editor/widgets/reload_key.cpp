/*
 * Binds F11 in a window to a reload of the card texts and skins and logs the count; the window is
 * both the shortcut's parent and the connection's context, so the two end with it.
 */
#include "editor/widgets/reload_key.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>
#include <string>

#include "editor/editor_statics.h"
#include "foundation/logstream.h"

QShortcut* InstallReloadShortcut(QWidget* window) {
    if (!window) return nullptr;
    auto* key = new QShortcut(QKeySequence(Qt::Key_F11), window);
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, window, [] {
        const int texts = ReloadCardTextsAndSkins();
        LogLine(5, "F11: " + std::to_string(texts) + " card texts read again");
    });
    return key;
}
