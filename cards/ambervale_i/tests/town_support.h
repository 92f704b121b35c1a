#pragma once
class CPlayer;
class CSquare;
// A town of the owner on the square.
void PlaceTestTown(CSquare* square, CPlayer* owner);
