/*
 * Tests whether groups may fight or step, pushes a group off its square when it has to leave, and
 * picks random destinations. The functions that look for a move share one step test that tolerates
 * null, so a missing group or square counts as no legal step. The forced leap is the one place
 * here that changes the board: it sets the destination of the group's own move and executes it, or
 * kicks the whole group out, then reports the outcome as a chat line.
 */
#include "model/rules_moves.h"

#include <string>
#include <vector>

#include "model/choice_filter.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/hunt_rules.h"
#include "model/rules_groups.h"
#include "model/rules_players.h"
#include "model/shared_random.h"
#include "model/square.h"
#include "model/square_array.h"
#include "model/target_selection.h"

namespace {

// A group's move test: off its square, onto a square with no structure
// and no group, that the spells of both squares and the group allow.
bool MayStep(CGroup* group, CSquare* from, CSquare* to) {
    return group && from && to && group->CanStepInto(from, to);
}

std::string PositionText(const CSquare* square) {
    if (!square) return "(-1,-1)";
    const CPoint p = square->GetPosition();
    return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

} // namespace

bool GroupsHostile(CGroup* a, CGroup* b) {
    if (!a || !b) return false;
    if (!a->HasLivingCreature() || !b->HasLivingCreature()) return false;
    // The question is put from a to b, so the order of the arguments can matter.
    return hunt_rules::AreEnemies(a, b);
}

bool GroupsHostileSameController(CGroup* a, CGroup* b) {
    return a && b && a->GetController() == b->GetController() && GroupsHostile(a, b);
}

bool SquareGroupHasValidMove(CSquare* square) {
    CGroup* group = square ? square->GetGroup() : nullptr;
    CGroupMove* move = group ? group->PeekMove() : nullptr;
    if (!move || move->Stays()) return false;
    return MayStep(group, move->GetSource(), move->GetDestination());
}

bool Moonwalk(CGroup* group) {
    if (!group) return false;
    CSquare* origin = group->GetMove()->GetSource();
    if (!origin) origin = group->GetSquare();

    CSquare* nearest = nullptr;
    int best = 0;
    for (CSquare* square : BoardSquares()) {
        // A null origin fails this test for every square, so the distance below is never asked of
        // a null square and the group ends up in the removal branch.
        if (!MayStep(group, origin, square)) continue;
        const int distance = origin->DistanceTo(square);
        // The strict comparison keeps the earlier square on a tie: distances 3, 2, 2 pick the
        // second square.
        if (!nearest || distance < best) {
            nearest = square;
            best = distance;
        }
    }

    // The group that took the square, named before anything moves.
    CGroup* taker = nullptr;
    if (origin)
        for (CGroup* g : origin->GetGroups())
            if (g != group) {
                taker = g;
                break;
            }

    std::string text = "Moonwalk: " + GroupNameText(group);
    if (nearest) {
        group->GetMove()->SetDestination(nearest);
        group->ExecuteMove();
        text += " leaps from " + PositionText(origin) + " to " + PositionText(nearest) +
                " because " + GroupNameText(taker) + " took its square!";
    } else {
        text += " at " + PositionText(origin) + " has no legal move, and is removed from the game!";
        // The group may be retired with its last creature: not used after this.
        group->KickAll(nullptr, nullptr, 4, nullptr);
    }
    // Colour 2 is the neutral player's index and passes through unchanged; flag 4 puts the line in
    // the local chat area.
    ShowAnonymousMessage(text.c_str(), 2, 4);
    return nearest != nullptr;
}

CSquare* RandomDestinationSquare(CGroup* group, int algorithm, int flags) {
    CSquare* from = group ? group->GetSquare() : nullptr;
    if (!from) return nullptr;
    ChoiceFilter filter;
    filter.Init(group->GetController());
    SquareList list = SelectTargets(algorithm, from, flags, &filter, nullptr);
    std::vector<CSquare*> allowed;
    // Squares are tested before the draw, so no redraw is needed.
    for (QVNode<CSquare>* n = list.get(); n; n = n->Next())
        if (MayStep(group, from, n->Value())) allowed.push_back(n->Value());
    return PickRandomFromVector(allowed);
}
