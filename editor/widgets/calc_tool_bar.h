#pragma once
// A tool bar with a right-click menu built from its list of menu
// resources; the menu's commands get their states from the frames around
// the bar, and a command nobody handles is disabled.
#include <QMenu>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/geometry.h"
#include "foundation/ui/bars.h"

class CCalcToolBar : public KZUI::CToolBar {
public:
    explicit CCalcToolBar(QWidget* parent = nullptr) : KZUI::CToolBar(parent) {}

    // (menu resource id, submenu position or -1 for all submenus).
    std::vector<std::pair<int, int>>& ContextMenus() { return m_contextMenus; }
    // Adds the bar's own items (the filter bars' skins) to the menu.
    virtual void AddContextItems(QMenu* menu) {}
    // A command chosen from the menu; true when the bar handled it itself,
    // else it goes to the frame.
    virtual bool OnBarCommand(int id) { return false; }
    // The menu as a right click shows it, states updated; none when no
    // item could be built.
    std::unique_ptr<QMenu> BuildContextMenu();

    // The total size of the visible buttons and separators, laid in a row.
    CSize GetMaxSize() const;
    // Both layouts first take the buttons' maximum size, then answer the
    // tool bar's own size.
    CSize CalcFixedLayout(bool stretch, bool horizontal);
    CSize CalcDynamicLayout(int length, unsigned mode);
    CSize LastMaxSize() const { return m_maxSize; }
    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // Shows the menu and answers the chosen command, 0 for none.
    virtual int ExecContextMenu(QMenu* menu, const QPoint& globalPos);

private:
    std::vector<std::pair<int, int>> m_contextMenus;
    mutable CSize m_maxSize;
};
