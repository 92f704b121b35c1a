#pragma once
// The game screen's tables as start-up fills them, before any window opens:
// the fonts 5..29, the card window's and the windows' layout rectangles.
// Safe to call more than once.
void RegisterGameScreenTables();
