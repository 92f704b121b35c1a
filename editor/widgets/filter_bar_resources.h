#pragma once
// Registers the filter bars' resources: tool bars 5..11 (16 x 15 buttons in
// the table's order), their context menus 5..11, the shared menu 104 and
// each button's tool tip and status text (string resources 32700..32750).
// The buttons' pictures come from the bars' skins, not from a resource.
void RegisterFilterBarResources();
