#pragma once
// The houseless mana file: thirty-one cards that make, move or cancel
// mana. Their catalogue cost lines have house 0 and so no sphere counts:
// these cards cost nothing to cast.
void RegisterHouselessManaCards();
