/*
 * Climbs from a tile through its parents and enters the game of the nearest CMageDlg.
 */
#include "gamescreen/panes/tile_scope.h"

#include <QWidget>

#include "gamewindow/mage_dlg.h"

STileGameScope::STileGameScope(QWidget* tile) {
    for (QWidget* w = tile; w; w = w->parentWidget())
        if (auto* dlg = dynamic_cast<CMageDlg*>(w)) {
            m_sentry.emplace(dlg->Context());
            return;
        }
}
