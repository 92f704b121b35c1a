#pragma once
// The Making legend file: the legend Ogi with its hero, Adriel's Timepiece,
// the Karkara with its crew helper, the Lode Star and the Siege Engine.
void RegisterMakingLegendCards();
