#pragma once
// The base card class of the Sword of Zana cards: a Conjuration on a
// recruit group that destroys the first enemy group its bearer's group
// meets in combat, and is dispelled by doing so.
#include "spells/spell_layers.h"

class PSwordOfZana : public ESpell<CInfectiousCreatureSpell, 4, 4> {
public:
    using ESpell<CInfectiousCreatureSpell, 4, 4>::ESpell;
    // The bearer's group begins a combat against an enemy group with living
    // creatures on the square; answers 5.
    virtual int OnEnemy(CGroup* own, CGroup* enemy, CSquare* enemySquare);
};

// The sword's enemy step for any spell: dispel it, kick every creature of
// the enemy group with the spell as the cause (mode 3), repaint the square.
int SwordOfZanaStrikes(CSpell* spell, CGroup* enemy, CSquare* enemySquare);
