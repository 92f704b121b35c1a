/*
 * Fans one set-level call out to the twelve houses, whose functions bind card numbers to
 * factories, as Hope and Justice do through RegisterCard and RegisterHelper.
 */
#include "cards/gildmoor/gildmoor_cards.h"

#include "cards/gildmoor/abomination.h"
#include "cards/gildmoor/body.h"
#include "cards/gildmoor/death.h"
#include "cards/gildmoor/despair.h"
#include "cards/gildmoor/hope.h"
#include "cards/gildmoor/justice.h"
#include "cards/gildmoor/life.h"
#include "cards/gildmoor/making.h"
#include "cards/gildmoor/mind.h"
#include "cards/gildmoor/nature.h"
#include "cards/gildmoor/unmaking.h"
#include "cards/gildmoor/war.h"

// The house files are called in house order, Abomination to War.
void RegisterGildmoorCards() {
    RegisterGildmoorAbominationCards();
    RegisterGildmoorBodyCards();
    RegisterGildmoorDeathCards();
    RegisterGildmoorDespairCards();
    // Besides its cards, this enters ZanasReturnSquare as return chooser 1 with BoardHop.
    RegisterGildmoorHopeCards();
    // Numbers continue from Hope's: cards from 1040 after 1039, helpers from 4358 after 4357.
    RegisterGildmoorJusticeCards();
    RegisterGildmoorLifeCards();
    RegisterGildmoorMakingCards();
    RegisterGildmoorMindCards();
    RegisterGildmoorNatureCards();
    RegisterGildmoorUnmakingCards();
    RegisterGildmoorWarCards();
}
