#pragma once
// The Making legend file: the legend Ogi with its hero, Adriel's Timepiece,
// the Karkara with its crew helper, the Lode Star and the Siege Engine.
class CGroup;
class CSpell;

void RegisterMakingLegendCards();
// The crew a Karkara's crew helper holds off the board; none for another
// spell or no crew.
CGroup* KarkaraCrewGroup(CSpell* carrier);
