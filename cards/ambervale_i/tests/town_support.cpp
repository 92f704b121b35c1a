// Towns for the card tests, apart: the town header and the kernel's hand
// facets both declare a class IWhirlpool, so no test includes both.
#include "cards/ambervale_i/tests/town_support.h"

#include <memory>

#include "model/square.h"
#include "model/town.h"

void PlaceTestTown(CSquare* square, CPlayer* owner) {
    square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
}
