#pragma once
// A creature's attacks per turn split into hand-weapon and missile attacks.
class QVCreature;

struct SAttackSplit {
    int melee = 0;
    int missile = 0;
};

// The attacks (after their alterations): a weapon flavour of 3 (both
// weapons) gives half, rounded down, to melee and the rest to missile; a
// missile weapon gives them all to missile; otherwise all are melee.
SAttackSplit AttackSplit(QVCreature* creature);
