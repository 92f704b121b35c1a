/*
 * Assembles popup menus by copying items out of menu resources, brings their enabled, checked and
 * text state up to date, and runs the menu under a tool-bar button. A loaded resource lives only
 * as long as the local pointer that holds it, which is why the builders copy items instead of
 * moving them. Command ids travel in each action's data, and MenuItemId reads them back for both
 * the state update and the final command.
 */
#include "foundation/ui/menus.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "foundation/ui/bars.h"
#include "foundation/ui/command_target.h"
#include "foundation/ui/qt_text.h"
#include "foundation/ui/ui_resources.h"
#include "foundation/ui/window_utils.h"

namespace KZUI {

// Null is accepted because a popup that is dismissed yields no action; data that holds no number
// also reads as 0.
int MenuItemId(const QAction* action) {
    if (!action || action->isSeparator() || action->menu()) return 0;
    return action->data().toInt();
}

QMenu* EnsurePopupMenu(std::unique_ptr<QMenu>& menu) {
    if (menu) {
        const auto actions = menu->actions();
        if (actions.isEmpty() || actions.first()->menu()) return menu.get();
    }
    // The old menu is destroyed here, so pointers to it or its actions must not be kept across
    // this call.
    menu = std::make_unique<QMenu>();
    return menu.get();
}

bool CopyMenuItem(QMenu* target, const QMenu* source, int position) {
    if (!target || !source) return false;
    const auto actions = source->actions();
    if (position < 0 || position >= actions.size()) return false;
    const QAction* a = actions[position];
    if (a->isSeparator()) {
        target->addSeparator();
    } else if (QMenu* sub = a->menu()) {
        QMenu* copy = target->addMenu(sub->title());
        copy->menuAction()->setEnabled(a->isEnabled());
        // Recursion through CopyMenuItems copies nested submenus to any depth.
        if (!CopyMenuItems(copy, sub)) return false;
    } else {
        QAction* c = target->addAction(a->text());
        // The command id sits in the data, so without this the copy would read as id 0.
        c->setData(a->data());
        c->setCheckable(a->isCheckable());
        c->setChecked(a->isChecked());
        c->setEnabled(a->isEnabled());
    }
    return true;
}

bool CopyMenuItems(QMenu* target, const QMenu* source) {
    if (!target || !source) return false;
    if (!target->actions().isEmpty()) target->addSeparator();
    for (int i = 0; i < source->actions().size(); ++i)
        if (!CopyMenuItem(target, source, i)) return false;
    return true;
}

QMenu* BuildDropDownMenu(std::unique_ptr<QMenu>& menu,
                         const std::vector<std::pair<int, int>>& entries) {
    // A menu that starts with a submenu is kept and appended to; one that starts with a plain item
    // is replaced, so a rebuild begins empty.
    QMenu* m = EnsurePopupMenu(menu);
    for (const auto& [resourceId, index] : entries) {
        std::unique_ptr<QMenu> loaded = LoadMenuResource(resourceId);
        if (!loaded) continue;
        const auto tops = loaded->actions();
        for (int i = 0; i < tops.size(); ++i) {
            // The index counts all top-level items of the resource, and an entry that is not a
            // submenu adds nothing.
            if (index != -1 && i != index) continue;
            if (QMenu* sub = tops[i]->menu()) CopyMenuItems(m, sub);
        }
    }
    return m;
}

QMenu* BuildPopupMenu(std::unique_ptr<QMenu>& menu,
                      const std::vector<std::pair<int, int>>& entries) {
    bool loaded = false;
    // This pass only probes: each loaded menu is dropped at once and BuildDropDownMenu loads it
    // again. A resource that loads but has no submenu at the index still gives a menu, though an
    // empty one.
    for (const auto& entry : entries)
        if (LoadMenuResource(entry.first)) loaded = true;
    if (!loaded) {
        menu.reset();
        return nullptr;
    }
    return BuildDropDownMenu(menu, entries);
}

namespace {
// A null window gives an empty list, and UpdateItems then disables every command item.
std::vector<ICommandTarget*> TargetsOf(QWidget* window) {
    // Parent frames from the innermost outwards, then the window itself.
    std::vector<ICommandTarget*> targets;
    for (QWidget* w = window ? window->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* t = dynamic_cast<ICommandTarget*>(w)) targets.push_back(t);
    if (auto* t = dynamic_cast<ICommandTarget*>(window)) targets.push_back(t);
    return targets;
}

void UpdateItems(QMenu* menu, const std::vector<ICommandTarget*>& targets) {
    for (QAction* a : menu->actions()) {
        if (QMenu* sub = a->menu()) {
            UpdateItems(sub, targets);
            continue;
        }
        const int id = MenuItemId(a);
        if (id == 0) continue;
        SCmdUI state;
        state.id = id;
        state.enabled = a->isEnabled();
        state.checked = a->isChecked();
        bool handled = false, hasHandler = false;
        for (ICommandTarget* t : targets) {
            // Asked before the update, so a target that handles the command but does not update
            // its state still keeps the item from being disabled.
            hasHandler = hasHandler || t->HasCommandHandler(id);
            if (t->UpdateCommandUI(state)) {
                handled = true;
                // The first target that answers wins, so an inner frame takes precedence over an
                // outer one and over the window.
                break;
            }
        }
        if (handled) {
            a->setEnabled(state.enabled);
            // An action that is not checkable never reports itself checked, so checkable is
            // switched on as soon as a check is wanted.
            if (state.checked) a->setCheckable(true);
            a->setChecked(state.checked);
            if (state.textSet) a->setText(ToQString(state.text));
        } else if (!hasHandler) {
            a->setEnabled(false);
        }
    }
}
} // namespace

void UpdateMenuCommandStates(QMenu* menu, QWidget* window) {
    if (!menu) return;
    UpdateItems(menu, TargetsOf(window));
}

int TrackButtonMenu(CToolBar* bar, int buttonCommand, int menuResourceId, QWidget* owner) {
    if (!bar) return 0;
    std::unique_ptr<QMenu> loaded = LoadMenuResource(menuResourceId);
    if (!loaded || loaded->actions().isEmpty()) return 0;
    QMenu* sub = loaded->actions().first()->menu();
    if (!sub) return 0;
    const CRect r = bar->GetItemRect(bar->CommandToIndex(buttonCommand));
    // Below the button, left-aligned, so it never covers the button.
    const QPoint at = bar->mapToGlobal(QPoint(r.left, r.bottom));
    // exec() blocks until the menu closes. The chosen action belongs to the loaded menu, which
    // must therefore stay alive until the id has been read.
    QAction* chosen = sub->exec(at);
    const int id = MenuItemId(chosen);
    if (id && owner) SendCommand(owner, id, 0);
    return id;
}

} // namespace KZUI
