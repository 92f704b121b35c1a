#pragma once
// Who strikes whom in a battle: the victim rules the battle calls between
// its attacks. Every tie is broken with the shared randomizer.
#include <utility>

class CGroup;
class QVCreature;

namespace battle_rules {

// Alive with attacks left.
bool CanAttack(QVCreature* creature);
// No victim, and the misses at the battle's start value.
void ResetForBattle(QVCreature* creature);
// A creature with a missile weapon loses its victim.
void DropMissileVictim(QVCreature* creature);
// (hand, missile) shares of the creature's attacks per turn.
std::pair<int, int> SplitAttacks(QVCreature* creature);
// The first round's attacks: the missile share, and the hand share only
// when the weapon flavour allows hand strikes in the first round.
void SetFirstRoundAttacks(QVCreature* creature);
// Pairs the hand fighters of the two groups, the shorter list shuffled.
void PairHandFighters(CGroup* a, CGroup* b);
// Spells name victims, hand fighters preview their damage, then every
// living creature chooses a victim.
void PrepareVictims(CGroup* group);
// The best-ranked living creature of the opponent, one of equals drawn.
void ChooseVictim(QVCreature* creature);
// A victim kept, given by a spell or chosen; without one the creature's
// attacks end for the round.
bool EnsureOrChooseVictim(QVCreature* creature);
// A living creature of the opponent of the house and class, drawn.
QVCreature* ChooseCreatureTarget(QVCreature* creature, int houseMask, int classMask);

} // namespace battle_rules
