#pragma once
// The Abomination legend file: Ostralek and its hero helper 4171, and
// Entrail Eater, Larval Imp, Ring of Fire and Rogue Monster.
void RegisterAbominationLegendCards();
