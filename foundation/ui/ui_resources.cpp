/*
 * Keeps menus, tool bars, bitmaps and strings in one process-wide table, each kind under its own
 * integer ids. Code registers a resource first and looks it up later; an unknown id gives null.
 * Menus are stored as descriptions and built anew on each load, while the other kinds are handed
 * out as pointers into the table.
 */
#include "foundation/ui/ui_resources.h"

#include <map>

#include "foundation/ui/qt_text.h"

namespace KZUI {

namespace {
struct SResources {
    std::map<int, std::vector<SMenuItemDesc>> menus;
    std::map<int, SToolBarResource> toolBars;
    std::map<int, QImage> bitmaps;
    std::map<int, std::string> strings;
};

// Created on first use, so resources can be registered during static initialisation, whatever the
// order of the source files.
SResources& Resources() {
    static SResources r;
    return r;
}

// Calls itself for each item that has items of its own, so menus may nest to any depth.
void Fill(QMenu* menu, const std::vector<SMenuItemDesc>& items) {
    for (const SMenuItemDesc& d : items) {
        if (d.IsSeparator()) {
            menu->addSeparator();
        } else if (!d.items.empty()) {
            QMenu* sub = menu->addMenu(ToQString(d.text));
            sub->menuAction()->setEnabled(!d.disabled);
            Fill(sub, d.items);
        } else {
            QAction* a = menu->addAction(ToQString(d.text));
            a->setData(d.id);
            // Qt ignores setChecked on an action that is not checkable, so this has to come first.
            a->setCheckable(d.checked);
            a->setChecked(d.checked);
            a->setEnabled(!d.disabled);
        }
    }
}
} // namespace

void RegisterMenuResource(int id, std::vector<SMenuItemDesc> menus) {
    // A second registration under the same id replaces the first.
    Resources().menus[id] = std::move(menus);
}

// The caller owns the menu and may change it without touching the stored description.
std::unique_ptr<QMenu> LoadMenuResource(int id) {
    auto it = Resources().menus.find(id);
    if (it == Resources().menus.end()) return nullptr;
    auto menu = std::make_unique<QMenu>();
    Fill(menu.get(), it->second);
    return menu;
}

void RegisterToolBarResource(int id, SToolBarResource resource) {
    Resources().toolBars[id] = std::move(resource);
}

// The pointer stays valid while other ids are added, as map entries do not move.
const SToolBarResource* FindToolBarResource(int id) {
    auto it = Resources().toolBars.find(id);
    return it == Resources().toolBars.end() ? nullptr : &it->second;
}

void RegisterBitmapResource(int id, QImage strip) {
    Resources().bitmaps[id] = std::move(strip);
}

const QImage* FindBitmapResource(int id) {
    auto it = Resources().bitmaps.find(id);
    return it == Resources().bitmaps.end() ? nullptr : &it->second;
}

void RegisterStringResource(int id, std::string text) {
    Resources().strings[id] = std::move(text);
}

const std::string* FindStringResource(int id) {
    auto it = Resources().strings.find(id);
    return it == Resources().strings.end() ? nullptr : &it->second;
}

void ClearUiResources() {
    // Drops every entry, so pointers from the Find functions must not be used afterwards.
    Resources() = SResources();
}

} // namespace KZUI
