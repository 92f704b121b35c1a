// Towns for the card tests.
#include "cards/ambervale_i/tests/town_support.h"

#include <memory>

#include "model/square.h"
#include "model/town.h"

void PlaceTestTown(CSquare* square, CPlayer* owner) {
    square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
}
