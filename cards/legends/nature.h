#pragma once
// The Nature legend file: cards 450, 460, 410, 451 and 459, the hero helper
// 4175 and helpers 4157, 4192, 4193 and 4194; the Diomesia mothers' helpers
// 4279 and 4176 are made by the hero alone.
void RegisterNatureLegendCards();
