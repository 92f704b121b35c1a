/*
 * Walks the filter bar table to register a tool bar and a context menu under each bar's resource
 * number, then adds the shared menu and one string for each filter command.
 */
#include "editor/widgets/filter_bar_resources.h"

#include "editor/editor_statics.h"
#include "editor/sort/filter_buttons.h"
#include "foundation/ui/ui_resources.h"

void RegisterFilterBarResources() {
    using KZUI::SMenuItemDesc;
    // Paired with the table by position, so the names must follow the table's order and the table
    // may hold no more than seven bars.
    static const char* const kMenuNames[7] = {"House Bar",  "Mana Bar", "Rarity Bar", "Set Bar",
                                              "Target Bar", "Type Bar", "User Bar"};
    const auto& bars = FilterBarTable();
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const SFilterBarDef& bar = bars[i];
        KZUI::SToolBarResource tools;
        tools.imageSize = {16, 15};
        tools.commands = bar.buttons;
        KZUI::RegisterToolBarResource(bar.resource, tools);

        SMenuItemDesc popup;
        popup.text = kMenuNames[i];
        // Only resource 5 has entries of its own; the other menus hold a lone separator.
        if (bar.resource == 5) {
            popup.items.push_back({"Alphabetical by House", 32801});
            popup.items.push_back({"Same Primary Mana", 32801});
        } else {
            popup.items.push_back(SMenuItemDesc::Separator());
        }
        KZUI::RegisterMenuResource(bar.resource, {popup});
    }

    SMenuItemDesc common;
    common.text = "0";
    common.items = {{"Select All", 32600},
                    {"Select None", 32601},
                    {"Invert Selected", 32602},
                    {"Apply All Filters", 32603},
                    {"Clear All Filter Bars", 32604}};
    KZUI::RegisterMenuResource(104, {common});

    // The range includes its last command.
    for (int c = kFirstFilterCommand; c <= kLastFilterCommand; ++c)
        KZUI::RegisterStringResource(c, FilterButtonTip(c));
}
