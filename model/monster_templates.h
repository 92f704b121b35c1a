#pragma once
// Monster templates of the summoning cards and the move descriptors that
// tell a computer-driven group how to hunt.
#include <memory>
#include <vector>

#include "model/stat_block.h"

class CSquare;

struct MoveDescriptor {
    // The square a home-bound group stays around; none in every table entry.
    CSquare* home = nullptr;
    // Not read by the hunting rules; 2 marks the groups that keep a home area.
    int areaMode = -1;
    // 1: the four orthogonal neighbours; anything else: the eight neighbours.
    int neighbourhood = 1;
    // Target-kind mask of the groups attacked.
    int targetMask = 0;
    // Relation flags tested against the owner of a neighbouring group or structure.
    int relationFlags = 0;
    // A neighbouring group with more living creatures than this is no target.
    int sizeLimit = 0;
    // Priority algorithm; 9 means none.
    int priority = 9;
    // Reach limit in squares for a whole-board reach; negative means none.
    int reachLimit = 0;
    // 0 none, 1 and 2 an adjacent structure, 3 and 4 any square, 5 the target list.
    int huntStyle = 0;
    // Squares of hunt style 5; empty in every table entry, filled by groups.
    std::shared_ptr<std::vector<CSquare*>> targets;

    bool SameRules(const MoveDescriptor& o) const;
};

struct MonsterTemplate {
    int cardNumber = 0;
    int houseIndex = 0;
    // -1 none; 1 a hunting group with a home square; 4 a plain group without
    // descriptor; 0, 2, 3 a hunting group without home square.
    int groupKind = -1;
    StatBlock stats;
    MoveDescriptor move;
};

const MoveDescriptor& DefaultMoveDescriptor();
const MonsterTemplate& DefaultMonsterTemplate();

// The 78 templates in table order.
const std::vector<MonsterTemplate>& MonsterTemplates();
// The template of a summoning card; null when it has none.
const MonsterTemplate* FindMonsterTemplate(int cardNumber);
// The entry of the descriptor table for spells that make groups without a
// template; null when the number has none (the default is key 0).
const MoveDescriptor* FindTableMoveDescriptor(int number);
// The descriptor of a card or helper: its template's first, then the
// descriptor table's; null when neither holds it (the caller reports that
// and falls back on the default).
const MoveDescriptor* FindMoveDescriptor(int number);
