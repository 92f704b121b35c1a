#pragma once
// The Death house file: sixteen cards and Haunted Forest's helper 4113;
// the Necromancer's helper 4127 is made by its card alone.
class CSpell;

void RegisterDeathCards();

// Whether a Necromancer helper 4127 has already revived its creature;
// false for any other spell.
bool NecromancerHasRevived(const CSpell* spell);
