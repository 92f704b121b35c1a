#include "cards/legends/legend_cards.h"

#include "cards/legends/despair.h"
#include "cards/legends/life.h"
#include "cards/legends/making.h"

// The house files are called in the order Abomination, Body, Death, Despair,
// Hope, Justice, Life, Making, Mind, Nature, Unmaking, War; each registers
// its legend first and its hero helper second.
void RegisterLegendCards() {
    RegisterDespairLegendCards();
    RegisterLifeLegendCards();
    RegisterMakingLegendCards();
}
