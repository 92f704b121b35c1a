#pragma once
// Telling a player why a group that was ordered to move stayed where it
// stood: a drop the board takes may still be refused when the turn
// carries it out.
#include <string>

#include "model/group.h"

// Why the arriving group may not stay with the group that holds the
// square: no room for both, the holder does not take it in, or it belongs
// to another side.
SMoveRefusal ArrivalRefusal(CGroup* arriving, CGroup* holder);
// The message-area line for the group's refused step, "" for no refusal.
std::string MoveRefusalText(CGroup* group, const SMoveRefusal& why);
// Shows that line in the local message area when the group is a group the
// local player moves by orders; the other side is not told.
void TellMoveRefused(CGroup* group, const SMoveRefusal& why);
