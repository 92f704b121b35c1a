#pragma once
// The choice of the creature an attacker strikes. Ties broken at random go
// through SharedRandom and the order is total, so both clients choose alike.
class CGroup;
class QVCreature;

// ON_ENSURE_VICTIM to the creature's spells; whether it has a victim then.
bool HasVictimAfterEnsure(QVCreature* creature);
// The miss counter at the sure-hit value.
QVCreature* SetSureHits(QVCreature* creature);
QVCreature* ResetVictimSureHits(QVCreature* creature);
// The same for a spell that keeps its creature from missing by level.
void FillMissCount(QVCreature* creature);
void DropVictimIfArcher(QVCreature* creature);
// Attacks left: the missile share, plus the hand share when the weapon
// flavour allows hand attacks (bit 0x20).
QVCreature* SetAttacksThisRound(QVCreature* creature);
// The most suitable living creature of the opposing group; a tie among the
// best is broken by one draw.
void ChooseVictim(QVCreature* attacker);
// An existing or ensured victim, else an archer chooses and others take
// the one attacking them; without one, no attacks left and false.
bool EnsureVictim(QVCreature* creature);
void MakeMutualVictims(QVCreature* a, QVCreature* b);
// Hand fighters of the two groups pair up; the shorter list (b's when
// equal) is shuffled first.
void PairUpCombatants(CGroup* a, CGroup* b);
void PrepareGroupVictims(CGroup* group);
// A random creature of the given houses and classes from the creature's
// group (not itself) and the opposing group becomes its victim.
bool SetRandomVictim(QVCreature* creature, int houseMask, int classMask);
bool SetRandomVictimAny(QVCreature* creature);
QVCreature* ChooseTargetForCreature(CGroup* group, int houseMask, int classMask,
                                    const QVCreature* excluded);
QVCreature* ChooseCreatureTarget(QVCreature* creature, int houseMask, int classMask);
