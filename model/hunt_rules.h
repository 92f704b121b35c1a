#pragma once
// The tests and scores by which hunting groups choose their targets, and
// the precedence and enmity of groups that battles and intercepts use.
#include <vector>

class CGroup;
class CPlayer;
class CSquare;
class QVCreature;
struct MoveDescriptor;

namespace hunt_rules {

// Whether a square is worth going to for the group: in the attack pass (1)
// a square next to a group it would attack, in the hunt-style pass (0) a
// square its hunt style names.
bool HuntTargetTest(CGroup* group, const MoveDescriptor& descriptor, int pass, CSquare* square);
// Whether the group regards another controller's groups or structures as
// targets under the relation flags (0: its own descriptor's).
bool HuntRelationTest(CGroup* group, int flags, const CPlayer* other);
// Bit 1 takes groups led by a swordsman or archer, bit 2 those led by a
// monster.
bool HuntKindTest(int mask, QVCreature* creature);

// A candidate square of a hunt and its score.
struct SHuntRecord {
    int pass = 0;
    int index = 0;
    CSquare* square = nullptr;
    bool valid = false;
    int score = 0;
    int cost = 0;
};
// The score of the groups on the square's orthogonal neighbours (the
// excluded square left out) by the priority algorithm: 1 their living
// counts, 2 minus that, 4 their hit points, 5 minus that, 6 the live spells
// on their creatures, 7 minus that, 8 one per monster-led group. Pass 0
// and algorithm 3 score 0; no group, or another algorithm, is not valid.
SHuntRecord HuntPriority(int pass, int algorithm, const CPlayer* controller,
                         const CSquare* excluded, CSquare* square);
// Drops the invalid records, keeps those equal to the best (higher score,
// then lower cost) and orders them by board position, row then column.
void PruneHuntRecords(std::vector<SHuntRecord>& records);

// Groups by (controller letter, instance number): "i" the player with the
// edge, "o" the other player, "n" anyone else.
bool GroupPrecedes(CGroup* a, CGroup* b);
// Whether the two groups fight each other when they meet: the one rule of
// enmity, read from the relation flags of the effective (spell-altered)
// descriptors, that the combat step and the battle both ask.
bool AreEnemies(CGroup* a, CGroup* b);
// The combat step's question: the two are enemies and a comes first, so
// each pair of neighbours fights once.
bool ShouldFight(CGroup* a, CGroup* b);

} // namespace hunt_rules
