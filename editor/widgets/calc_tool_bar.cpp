#include "editor/widgets/calc_tool_bar.h"

#include <QMouseEvent>

#include "foundation/ui/menus.h"
#include "foundation/ui/window_utils.h"

std::unique_ptr<QMenu> CCalcToolBar::BuildContextMenu() {
    std::unique_ptr<QMenu> menu;
    KZUI::BuildDropDownMenu(menu, m_contextMenus);
    if (!menu) return nullptr;
    AddContextItems(menu.get());
    if (menu->actions().isEmpty()) return nullptr;
    KZUI::UpdateMenuCommandStates(menu.get(), this);
    return menu;
}

void CCalcToolBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::RightButton) {
        KZUI::CToolBar::mousePressEvent(event);
        return;
    }
    event->accept();
    std::unique_ptr<QMenu> menu = BuildContextMenu();
    if (!menu) return;
    const int id = ExecContextMenu(menu.get(), event->globalPosition().toPoint());
    // The command goes to the frame, as a menu command would.
    if (id != 0) KZUI::SendCommand(parentWidget() ? parentWidget() : this, id, 0);
}

int CCalcToolBar::ExecContextMenu(QMenu* menu, const QPoint& globalPos) {
    return KZUI::MenuItemId(menu->exec(globalPos));
}
