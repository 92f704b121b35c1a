#pragma once
// The Despair legend file: the legend Nihil with its hero and curse,
// Blindness, Freeze, Gorgon with its gaze and head, and Siren Song, whose
// square helpers (4153) only the song makes.
void RegisterDespairLegendCards();
