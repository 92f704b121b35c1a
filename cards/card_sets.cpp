/*
 * Gathers the registration calls of the card files behind one function and hands its address to
 * the spell registry. Installing the hook registers nothing by itself; the cards arrive when the
 * registry calls it, so InstallCardSets has to run before a card is first looked up.
 */
#include "cards/card_sets.h"

#include "cards/ambervale_i/abomination.h"
#include "cards/ambervale_i/body.h"
#include "cards/ambervale_i/death.h"
#include "cards/ambervale_i/despair.h"
#include "cards/ambervale_i/hope.h"
#include "cards/ambervale_i/justice.h"
#include "cards/ambervale_ii/houseless_mana.h"
#include "cards/ambervale_ii/life.h"
#include "cards/ambervale_ii/making.h"
#include "cards/ambervale_ii/mind.h"
#include "cards/ambervale_ii/nature.h"
#include "cards/ambervale_ii/unmaking.h"
#include "cards/ambervale_ii/war.h"
#include "cards/duskmere/duskmere_cards.h"
#include "cards/frostvale/frostvale_cards.h"
#include "cards/gildmoor/gildmoor_cards.h"
#include "cards/legends/legend_cards.h"
#include "spells/spell_registry.h"

// A new card file takes part only once its call stands here; including its header is not enough.
void RegisterAllCardSets() {
    RegisterAbominationCards();
    RegisterBodyCards();
    RegisterDeathCards();
    RegisterDespairCards();
    RegisterHopeCards();
    RegisterJusticeCards();
    RegisterMakingCards();
    RegisterMindCards();
    RegisterHouselessManaCards();
    RegisterLifeCards();
    RegisterNatureCards();
    RegisterUnmakingCards();
    RegisterWarCards();
    RegisterLegendCards();
    RegisterDuskmereCards();
    RegisterFrostvaleCards();
    RegisterGildmoorCards();
}

void InstallCardSets() {
    SetCardRegistrationHook(&RegisterAllCardSets);
}
