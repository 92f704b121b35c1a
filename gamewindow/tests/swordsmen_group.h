#pragma once
// A group of swordsmen on the first free square of a board, for the window
// tests that need a group of each side in play.
#include "model/creature.h"
#include "model/group.h"
#include "model/square.h"
#include "model/square_array.h"

namespace qvtest {

// Null when the board has no square without a group, a structure or a
// part of a Quorvel.
inline CGroup* SwordsmenOnFirstFreeSquare(CSquareArray* board, CPlayer& player, int count,
                                         const StatBlock& stats) {
    CSquare* free = nullptr;
    for (int y = 0; y < 16 && !free; ++y)
        for (int x = 0; x < 16 && !free; ++x)
            if (CSquare* q = board->SquareAtIfOwned({x, y});
                q && !q->HasGroup() && !q->HasStructure() && !q->IsQuorvelPart())
                free = q;
    if (!free) return nullptr;
    CGroup* g = CGroup::ConstructForPlayer(&player, free);
    free->SetGroup(g);
    for (int i = 0; i < count; ++i)
        g->AddCreature(new CWarrior(&player, nullptr, QVCreature::kSwordsman, stats), -1);
    return g;
}

} // namespace qvtest
