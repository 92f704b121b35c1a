#pragma once
// The Mind legend file: Al Hakim and his hero's revelations, Flying Carpet,
// Kumatru Academy, Loch Dweller and Revelation.
class CGroup;
class CSpell;

void RegisterMindLegendCards();

// The group a Loch Dweller keeps off the board; none for another spell or
// while its group is on the board.
CGroup* LochDwellerParkedGroup(CSpell* dweller);
