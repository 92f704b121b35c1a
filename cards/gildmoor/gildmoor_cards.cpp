#include "cards/gildmoor/gildmoor_cards.h"

#include "cards/gildmoor/abomination.h"
#include "cards/gildmoor/body.h"
#include "cards/gildmoor/death.h"
#include "cards/gildmoor/despair.h"
#include "cards/gildmoor/hope.h"

// The house files are called in house order, Abomination to War.
void RegisterGildmoorCards() {
    RegisterGildmoorAbominationCards();
    RegisterGildmoorBodyCards();
    RegisterGildmoorDeathCards();
    RegisterGildmoorDespairCards();
    RegisterGildmoorHopeCards();
}
