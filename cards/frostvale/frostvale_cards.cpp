#include "cards/frostvale/frostvale_cards.h"

#include "cards/frostvale/abomination.h"
#include "cards/frostvale/body.h"
#include "cards/frostvale/death.h"
#include "cards/frostvale/despair.h"
#include "cards/frostvale/emberlight.h"
#include "cards/frostvale/emberlight_mirage.h"
#include "cards/frostvale/emberlight_revisions.h"
#include "cards/frostvale/emberlight_sounds.h"
#include "cards/frostvale/hope.h"
#include "cards/frostvale/justice.h"
#include "cards/frostvale/life.h"
#include "cards/frostvale/making.h"
#include "cards/frostvale/mind.h"
#include "cards/frostvale/nature.h"
#include "cards/frostvale/unmaking.h"
#include "cards/frostvale/war.h"

// The house files are called in house order, Abomination to War, then the
// Emberlight files.
void RegisterFrostvaleCards() {
    RegisterFrostvaleAbominationCards();
    RegisterFrostvaleBodyCards();
    RegisterFrostvaleDeathCards();
    RegisterFrostvaleDespairCards();
    RegisterFrostvaleHopeCards();
    RegisterFrostvaleJusticeCards();
    RegisterFrostvaleLifeCards();
    RegisterFrostvaleMakingCards();
    RegisterFrostvaleMindCards();
    RegisterFrostvaleNatureCards();
    RegisterFrostvaleUnmakingCards();
    RegisterFrostvaleWarCards();
    // The Emberlight files follow the houses: the three small files, then 601-614.
    RegisterEmberlightRevisionCards();
    RegisterEmberlightSoundCards();
    RegisterEmberlightMirageCards();
    RegisterEmberlightCards();
}
