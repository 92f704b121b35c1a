#include "cards/legends/legend_cards.h"

#include "cards/legends/abomination.h"
#include "cards/legends/body.h"
#include "cards/legends/death.h"
#include "cards/legends/despair.h"
#include "cards/legends/justice.h"
#include "cards/legends/nature.h"
#include "cards/legends/unmaking.h"
#include "cards/legends/war.h"

// The house files are called in the order Abomination, Body, Death, Despair,
// Hope, Justice, Life, Making, Mind, Nature, Unmaking, War; each registers
// its legend first and its hero helper second.
void RegisterLegendCards() {
    RegisterAbominationLegendCards();
    RegisterBodyLegendCards();
    RegisterDeathLegendCards();
    RegisterDespairLegendCards();
    RegisterJusticeLegendCards();
    RegisterNatureLegendCards();
    RegisterUnmakingLegendCards();
    RegisterWarLegendCards();
}
