/*
 * Supplies the layouts and help strings that the editor's bars look up by number. Each bar creates
 * itself from its template id and finds its controls by the ids entered here, so this has to run
 * before a bar's CreateDefault. The strings go in under the same control ids, or under the ids of
 * the tiles.
 */
#include "editor/bars/bar_resources.h"

#include "editor/bars/control_bars.h"
#include "editor/widgets/dlg_panel.h"
#include "editor/widgets/tile_bar.h"
#include "foundation/ui/ui_resources.h"

void RegisterEditorBarResources() {
    const std::string sans = "Microsoft Sans Serif";
    RegisterDlgTemplate(kLoginBarTemplate, {{76, 16},
                                            8,
                                            sans,
                                            {{SDlgItem::kButton, kLoginButton, "(Not logged in)",
                                              CRect(2, 2, 74, 15)}}});
    // The scroll bars overlap in the corner: the vertical one runs the full height, 2 to 114, and
    // the horizontal one the full width, 2 to 128.
    RegisterDlgTemplate(
        kCollBarTemplate,
        {{130, 116},
         8,
         "MS Shell Dlg",
         {{SDlgItem::kScrollBar, kTileBarVScroll, "", CRect(119, 2, 128, 114), true, true},
          {SDlgItem::kScrollBar, kTileBarHScroll, "", CRect(2, 106, 128, 114), false, false}}});
    RegisterDlgTemplate(
        kCountBarTemplate,
        {{98, 16},
         8,
         sans,
         {{SDlgItem::kButton, kCountButton, "All owned cards are visible.", CRect(2, 2, 96, 15)}}});
    // The combo reaches down to 73 in a panel 16 high because a dialog template's combo height
    // includes its dropped list.
    RegisterDlgTemplate(
        kSearchBarTemplate,
        {{100, 16}, 8, sans, {{SDlgItem::kComboBox, kSearchCombo, "", CRect(2, 2, 98, 73)}}});

    // A line break splits the longer status text from the short tip, as in MFC string resources.
    KZUI::RegisterStringResource(
        kSearchCombo,
        "Type a card name prefix to jump to the first card that matches it.\nIncremental Search");
    KZUI::RegisterStringResource(kCountButton,
                                 "Shows the number of currently visible cards and "
                                 "card types. Click to unhide all cards.\nUndo Filter");
    KZUI::RegisterStringResource(
        kLoginButton,
        "Shows the currently active account. Click to switch to another account.\nChange Login");
    KZUI::RegisterStringResource(
        CTileBar::kTileId,
        "Right-click to view card.  Left-click to add this card to your current deck.");
    // The deck view's tiles.
    KZUI::RegisterStringResource(
        3200, "Right-click to view card.  Left-click to add this card to your current deck.");
    KZUI::RegisterStringResource(201, "Count Tile");
    KZUI::RegisterStringResource(202, "Grid Tile");
    KZUI::RegisterStringResource(203, "House Tile");
    KZUI::RegisterStringResource(204, "Mana Tile");
}
