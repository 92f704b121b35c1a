#pragma once
// A spell's state word as a test: the state values of CSpell.
class CSpell;

// Whether the spell exists and its state word shares a bit with the mask
// (1 in a hand, 2 being cast, 4 executing, 8 in effect, 16 ended).
bool SpellStateIn(const CSpell* spell, int mask);
