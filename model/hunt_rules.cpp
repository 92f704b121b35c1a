/*
 * Picks the squares a hunting group may aim for, ranks them, and settles which groups are enemies.
 * HuntTargetTest judges one square, by its neighbours' groups in pass 1 and by the hunt style
 * otherwise, and leaves each question of enmity to HuntRelationTest. HuntPriority scores one
 * square into a record, and PruneHuntRecords cuts a list of such records down to the tied best.
 * AreEnemies applies the same relation flags to two groups at once, and ShouldFight adds an order
 * to it. Nothing is kept between calls.
 */
#include "model/hunt_rules.h"

#include <algorithm>
#include <utility>

#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "model/board_shape.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/monster_templates.h"
#include "model/recruit_factory.h"
#include "model/rules_creatures.h"
#include "model/square.h"
#include "model/square_array.h"
#include "spells/spell.h"

namespace {

IFWKernel* Kernel() {
    CGameContext* game = CurrentGame();
    return game ? game->Kernel() : nullptr;
}

// Without a running game and its kernel no player counts as neutral, whatever the index.
bool IsNeutralPlayer(const CPlayer* player) {
    IFWKernel* kernel = Kernel();
    return kernel && PlayerIndexOf(player) == 2;
}

std::vector<CSquare*> Orthogonal(const CSquare* square) {
    return NeighbourSquares(square, SliceOrthogonal());
}

int LiveSpellsOn(CGroup* group) {
    int n = 0;
    for (QVCreature* c : group->Walk()) n += static_cast<int>(AttachedSpells(c).size());
    return n;
}

} // namespace

namespace hunt_rules {

// Bit 1 of the flags admits other controllers and bit 2 the group's own, so flags 2 accept a group
// of the same controller and refuse a stranger's. A neutral controller accepts everyone before any
// flag is read.
bool HuntRelationTest(CGroup* group, int flags, const CPlayer* other) {
    CPlayer* controller = group->GetController();
    if (IsNeutralPlayer(controller)) return true;
    if (group->IsPlayerGroup()) {
        // A player's group ignores the flags passed in and targets other controllers only.
        flags = 1;
    } else {
        if (flags == 0) flags = group->GetEffectiveDescriptor().relationFlags;
        if (flags == 3) return true;
    }
    return controller != other ? (flags & 1) != 0 : (flags & 2) != 0;
}

bool HuntKindTest(int mask, QVCreature* creature) {
    if (!creature) return false;
    int kind = creature->GetKindWord();
    // Either bit of the mask is enough for a match, and a mask of 0 matches nothing.
    if ((mask & 1) && (kind & 3)) return true;
    if ((mask & 2) && (kind & 4)) return true;
    return false;
}

bool HuntTargetTest(CGroup* group, const MoveDescriptor& d, int pass, CSquare* square) {
    if (!group || !square) return false;
    if (pass == 1) {
        for (CSquare* next : Orthogonal(square)) {
            CGroup* other = next->GetGroup();
            if (!other || other == group) continue;
            // A group of exactly sizeLimit living creatures still qualifies; one more and it is
            // passed over.
            if (other->CountLiving() > d.sizeLimit) continue;
            if (!HuntRelationTest(group, d.relationFlags, other->GetController())) continue;
            if (HuntKindTest(d.targetMask, other->GetFirstCreature())) return true;
        }
        return false;
    }
    switch (d.huntStyle) {
    case 1:
    case 2: {
        // Style 1 looks for structure kind bit 1, style 2 for bit 4 or 8 (together 12).
        int kinds = d.huntStyle == 1 ? 1 : 12;
        for (CSquare* next : Orthogonal(square))
            if (next->HasStructure() && (next->GetStructureKind() & kinds))
                return HuntRelationTest(group, d.relationFlags, next->GetFactory()->GetOwner());
        return false;
    }
    case 3:
    case 4:
        return true;
    case 5:
        // Exactly one of the two squares must be home: a group standing at home may go to any
        // other square, a group away from it only back home.
        return (square == d.home) != (group->GetSquare() == d.home);
    default:
        return false;
    }
}

SHuntRecord HuntPriority(int pass, int algorithm, const CPlayer*, const CSquare* excluded,
                         CSquare* square) {
    SHuntRecord record;
    record.pass = pass;
    record.square = square;
    // These cases are valid with score 0 without a look at the neighbours, so even a square with
    // no groups around it stays a candidate.
    if (pass == 0 || algorithm == 3) {
        record.valid = true;
        return record;
    }
    bool found = false;
    int sum = 0;
    for (CSquare* next : Orthogonal(square)) {
        CGroup* other = next->GetGroup();
        if (!other || next == excluded) continue;
        found = true;
        int value = 0;
        switch (algorithm) {
        case 1:
        case 2:
            value = other->CountLiving();
            break;
        case 4:
        case 5:
            value = other->TotalHitPoints();
            break;
        case 6:
        case 7:
            value = LiveSpellsOn(other);
            break;
        case 8: {
            QVCreature* leader = other->GetFirstCreature();
            value = leader && leader->IsMonster() ? 1 : 0;
            break;
        }
        default:
            return record;
        }
        // A higher score wins in PruneHuntRecords, so the "fewest" algorithms negate: neighbours
        // of 3 and 2 living creatures give -5 under algorithm 2 and beat a square at -7.
        sum += (algorithm == 2 || algorithm == 5 || algorithm == 7) ? -value : value;
    }
    // Validity depends on a group being found, not on the sum, so groups worth 0 still make a
    // valid record.
    record.valid = found;
    record.score = found ? sum : 0;
    return record;
}

void PruneHuntRecords(std::vector<SHuntRecord>& records) {
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [](const SHuntRecord& r) { return !r.valid; }),
                  records.end());
    if (records.empty()) return;
    std::stable_sort(records.begin(), records.end(),
                     [](const SHuntRecord& a, const SHuntRecord& b) {
                         return a.score != b.score ? a.score > b.score : a.cost < b.cost;
                     });
    const SHuntRecord best = records.front();
    // After the sort the records equal to the best stand at the front, so cutting at the first
    // difference is enough. Of (score 5, cost 2), (5, 2), (5, 3) and (4, 0) the first two remain.
    records.erase(std::find_if(records.begin(), records.end(),
                               [&](const SHuntRecord& r) {
                                   return r.score != best.score || r.cost != best.cost;
                               }),
                  records.end());
    // Each remaining record needs a square here, since its position is read without a null test.
    std::stable_sort(records.begin(), records.end(),
                     [](const SHuntRecord& a, const SHuntRecord& b) {
                         CPoint pa = a.square->GetPosition(), pb = b.square->GetPosition();
                         return pa.y != pb.y ? pa.y < pb.y : pa.x < pb.x;
                     });
}

bool GroupPrecedes(CGroup* a, CGroup* b) {
    if (!a || !b) return false;
    // The comparison is strict: two groups with equal keys precede each other in neither order,
    // and ShouldFight is then false both ways.
    return GroupSortKey(a) < GroupSortKey(b);
}

bool AreEnemies(CGroup* a, CGroup* b) {
    if (!a || !b) return false;
    CPlayer* ca = a->GetController();
    CPlayer* cb = b->GetController();
    if (IsNeutralPlayer(ca) || IsNeutralPlayer(cb)) return true;
    auto relation = [](CGroup* g) {
        return g->IsPlayerGroup() ? 1 : g->GetEffectiveDescriptor().relationFlags;
    };
    int ra = relation(a), rb = relation(b);
    if (ra == 3 || rb == 3) return true;
    // The flags of both groups are joined, so one hostile side is enough and the answer does not
    // depend on the argument order. Flags 0 and 2 make enemies under one controller but not under
    // two.
    if (ca != cb) return ((ra | rb) & 1) != 0;
    return ((ra | rb) & 2) != 0;
}

bool ShouldFight(CGroup* a, CGroup* b) {
    return AreEnemies(a, b) && GroupPrecedes(a, b);
}

} // namespace hunt_rules
