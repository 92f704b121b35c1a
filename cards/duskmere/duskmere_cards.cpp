#include "cards/duskmere/duskmere_cards.h"

#include "cards/duskmere/abomination.h"
#include "cards/duskmere/body.h"
#include "cards/duskmere/death.h"
#include "cards/duskmere/despair.h"
#include "cards/duskmere/hope.h"
#include "cards/duskmere/justice.h"
#include "cards/duskmere/life.h"
#include "cards/duskmere/making.h"
#include "cards/duskmere/mind.h"
#include "cards/duskmere/nature.h"
#include "cards/duskmere/unmaking.h"
#include "cards/duskmere/war.h"

// The house files are called in house order: Abomination, Body, Death,
// Despair, Hope, Justice, Life, then the set's other half.
void RegisterDuskmereCards() {
    RegisterDuskmereAbominationCards();
    RegisterDuskmereBodyCards();
    RegisterDuskmereDeathCards();
    RegisterDuskmereDespairCards();
    RegisterDuskmereHopeCards();
    RegisterDuskmereJusticeCards();
    RegisterDuskmereLifeCards();
    RegisterDuskmereMakingCards();
    RegisterDuskmereMindCards();
    RegisterDuskmereNatureCards();
    RegisterDuskmereUnmakingCards();
    RegisterDuskmereWarCards();
}
