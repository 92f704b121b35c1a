#pragma once
// Drop-down menus assembled from menu resources, command-state updates of
// popup items, and the drop-down menu under a tool-bar button.
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace KZUI {

class CToolBar;

// Keeps a menu whose first item is a submenu or that is empty; otherwise
// puts a new empty popup menu in its place.
QMenu* EnsurePopupMenu(std::unique_ptr<QMenu>& menu);
// Appends a copy of the source's item at `position` (a submenu is copied
// whole and owned by the target); false when there is no such item.
bool CopyMenuItem(QMenu* target, const QMenu* source, int position);
// Every item of the source, after a separator when the target has items.
bool CopyMenuItems(QMenu* target, const QMenu* source);
// For each (menu resource id, submenu index): the items of that submenu of
// the resource, or of every submenu for index -1. Missing resources are
// skipped; the menu holds only copies.
QMenu* BuildDropDownMenu(std::unique_ptr<QMenu>& menu,
                         const std::vector<std::pair<int, int>>& entries);
// The same menu for a right click: none (and the menu released) when not
// one entry's resource could be loaded.
QMenu* BuildPopupMenu(std::unique_ptr<QMenu>& menu,
                      const std::vector<std::pair<int, int>>& entries);
// Asks each parent frame of the window from the innermost out, then the
// window, for the state of every item; an item no target has a handler for
// is disabled.
void UpdateMenuCommandStates(QMenu* menu, QWidget* window);
// Shows the first submenu of the resource under the button and sends the
// chosen command to the owner. Returns the command, or 0.
int TrackButtonMenu(CToolBar* bar, int buttonCommand, int menuResourceId, QWidget* owner);

// The command id an action carries (0 for separators and submenus).
int MenuItemId(const QAction* action);

} // namespace KZUI
