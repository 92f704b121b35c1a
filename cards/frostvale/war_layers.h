#pragma once
// The policies of the Frostvale War house: whether an archer's victim
// stands where fire catches, and Swashbuckler's trade of armour for level.
#include "spells/spell_fwd.h"

// True while the spell's creature has a victim in battle whose group
// stands on a Forest square, or on a square with a town or a Quorvel. It
// only reads: the missile value asks it for display too.
struct SVictimIsFlammable {
    static bool Test(const CSpell* spell);
};

// The amount policy of TRecastSetN: every target creature is accepted, the
// amount is its current armour, and nothing follows the cast.
struct SBuckle {
    bool Visit(CSpell*, QVCreature*) { return true; }
    int Amount(QVCreature* creature);
    void After(CSpell*, QVCreature*) {}
};
