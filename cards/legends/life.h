#pragma once
// The Life legend file: the legend Lienna with its hero, Bard, Incarnate,
// Terrain Bind and the Undine with its helper; the Bard's helpers 4158 and
// 4159 are made by their makers alone.
void RegisterLifeLegendCards();
