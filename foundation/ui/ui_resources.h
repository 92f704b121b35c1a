#pragma once
// The program's menu, tool-bar, bitmap and string resources, registered by
// id at start-up by the program that owns them and looked up by id when a
// bar or menu is built. A lookup of an id never registered fails.
#include <QImage>
#include <QMenu>
#include <memory>
#include <string>
#include <vector>

#include "foundation/geometry.h"

namespace KZUI {

struct SMenuItemDesc {
    std::string text;
    int id = 0; // 0 with no text and no items: a separator
    bool checked = false;
    bool disabled = false;
    std::vector<SMenuItemDesc> items; // a submenu when not empty

    static SMenuItemDesc Separator() { return {}; }
    bool IsSeparator() const { return id == 0 && text.empty() && items.empty(); }
};

// A menu resource is a row of submenus, as a menu bar is.
void RegisterMenuResource(int id, std::vector<SMenuItemDesc> menus);
// A new menu built from the resource, or none when there is no such resource.
std::unique_ptr<QMenu> LoadMenuResource(int id);

// A tool-bar resource: the size of one button image and the command id of
// each button (0 for a separator), in order.
struct SToolBarResource {
    CSize imageSize{16, 15};
    int bitmapId = 0;
    std::vector<int> commands;
};
void RegisterToolBarResource(int id, SToolBarResource resource);
const SToolBarResource* FindToolBarResource(int id);

// A bitmap resource: a strip of images side by side.
void RegisterBitmapResource(int id, QImage strip);
const QImage* FindBitmapResource(int id);

void RegisterStringResource(int id, std::string text);
const std::string* FindStringResource(int id);

// Drops every registration (tests).
void ClearUiResources();

} // namespace KZUI
