#pragma once
// The rectangles of the client's windows (splash, log-on, lobby, creature
// help, challenge dialogs, game menu, mana dialog, game window), registered
// in one call at start-up, and the mana dialog's button grid.
#include "foundation/geometry.h"

// Adds every record; false when a key was already present.
bool RegisterWindowLayout();
// The number of records RegisterWindowLayout adds.
int WindowLayoutRecordCount();

// (22, 66) + column x (164 + 11), row x (36 + 5), and the 164 x 36 cell there.
CPoint LayoutGridOrigin(int column, int row);
CRect LayoutGridRect(int column, int row);

// The card window's and the windows' records together (start-up).
bool RegisterScreenLayouts();
