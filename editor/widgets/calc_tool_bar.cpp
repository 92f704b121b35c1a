/*
 * Runs the bar's right-click menu and measures its buttons. A right press builds the menu, shows
 * it and offers the chosen command to the bar first, then to the parent window. Each layout
 * request measures the buttons again before the tool bar's own size is answered.
 */
#include "editor/widgets/calc_tool_bar.h"

#include <QMouseEvent>
#include <QToolButton>

#include "foundation/qt_geometry.h"
#include "foundation/ui/menus.h"
#include "foundation/ui/window_utils.h"

std::unique_ptr<QMenu> CCalcToolBar::BuildContextMenu() {
    std::unique_ptr<QMenu> menu;
    if (!KZUI::BuildPopupMenu(menu, m_contextMenus)) return nullptr;
    // The bar's own items go in before the empty check and the state update, so both take them
    // into account.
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
    // Accepted even when no menu comes up, so that the press does not travel on to the parent
    // widget.
    event->accept();
    std::unique_ptr<QMenu> menu = BuildContextMenu();
    if (!menu) return;
    const int id = ExecContextMenu(menu.get(), event->globalPosition().toPoint());
    // The command goes to the frame, as a menu command would.
    if (id != 0 && !OnBarCommand(id))
        KZUI::SendCommand(parentWidget() ? parentWidget() : this, id, 0);
}

int CCalcToolBar::ExecContextMenu(QMenu* menu, const QPoint& globalPos) {
    // Right-aligned at the click, opening downwards.
    const QPoint at(globalPos.x() - menu->sizeHint().width(), globalPos.y());
    return KZUI::MenuItemId(menu->exec(at));
}

CSize CCalcToolBar::GetMaxSize() const {
    CSize total;
    for (QAction* a : actions()) {
        if (!a->isVisible()) continue;
        QWidget* w = widgetForAction(a);
        if (!w) continue;
        const QSize hint = w->sizeHint();
        // Widths add up while the tallest item sets the height: items of 24 by 22 and 8 by 30 give
        // 32 by 30.
        total.cx += hint.width();
        total.cy = std::max(total.cy, hint.height());
    }
    return total;
}

CSize CCalcToolBar::CalcFixedLayout(bool, bool) {
    m_maxSize = GetMaxSize();
    return KZUI::BarLayoutSize(this);
}

CSize CCalcToolBar::CalcDynamicLayout(int, unsigned) {
    m_maxSize = GetMaxSize();
    return KZUI::BarLayoutSize(this);
}

// The layout the toolkit asks for goes through the same step.
QSize CCalcToolBar::sizeHint() const {
    // The stored size is mutable, so this const method can refresh it for LastMaxSize.
    m_maxSize = GetMaxSize();
    return KZUI::CToolBar::sizeHint();
}
