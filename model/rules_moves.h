#pragma once
// Rule functions over groups that meet and move: whether two groups are
// hostile, whether a square's group has a move it may make, the leap of a
// group off a square another group took, and a random destination around
// a group. Random choices go through SharedRandom.
class CGroup;
class CSquare;

// Both groups present, both able to fight (a living creature each), and
// the first regards the second as an enemy.
bool GroupsHostile(CGroup* a, CGroup* b);
// GroupsHostile between two groups of one controller.
bool GroupsHostileSameController(CGroup* a, CGroup* b);
// The square's group plans a move off its square that its move test
// allows from the move's source to its destination.
bool SquareGroupHasValidMove(CSquare* square);
// The group leaves the square it stands on for the nearest square it may
// step into (the first in board order among equals); with none, every
// creature of the group leaves the game. A line in the local chat area
// tells which. True when a square was found.
bool Moonwalk(CGroup* group);
// One of the squares the selection (algorithm code, filter flags, a filter
// for the group's controller) lists around the group's square that the
// group may step into, drawn with SharedRandom; null (and no draw) when
// there is none.
CSquare* RandomDestinationSquare(CGroup* group, int algorithm, int flags);
