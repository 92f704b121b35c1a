/*
 * Offers top-level widgets to OnWindow until one call answers false; the title search compares
 * only the first 127 characters, lower-cased, so the search text must be lower case already.
 */
#include "foundation/ui/find_window.h"

#include <QApplication>
#include <QWidget>

#include "foundation/ui/qt_text.h"

namespace KZUI {

void REnumWindows::Enumerate(REnumWindows& enumerator) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!enumerator.OnWindow(w)) return;
}

bool SFindWindow::OnWindow(QWidget* w) {
    QString title = w->windowTitle().left(127);
    if (title.isEmpty()) return true;
    const std::string lowered = FromQString(title.toLower());
    if (lowered.find(text) == std::string::npos) return true;
    text = lowered;
    found = true;
    window = w;
    return false;
}

} // namespace KZUI
