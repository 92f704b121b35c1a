#pragma once
// The tests the random board asks before it rolls a square's terrain: a
// plain site takes Plains, a blocked square its realm's fallback kind, and
// any other square rolls on its zone's weights.
class CSquare;

// The square is off the board, holds a structure or is part of a Quorvel.
bool IsPlainTerrainSite(const CSquare* square);
// No square; a Quorvel part next to it; or a town next to it that has a
// Mountain, Water, Volcano, Void or Swamp square next to it.
bool IsTerrainBlocked(CSquare* square);
