#pragma once
// Bringing a dying creature back: full healing, an optional change of
// house and an optional dispel, each of which may remove the creature.
class CSpell;
class QVCreature;

// Heals the creature fully; with a house bit, gives it that house; with a
// dispel mask, heals again and ends its spells of that target mask; then
// heals once more and refreshes its tile. False (with a message naming the
// creature) when the house change or the dispel removed it, or without a
// creature.
bool Rejuvenate(QVCreature* creature, int dispelMask, int houseBit, CSpell* spell);
