#include "cards/card_sets.h"

#include "cards/ambervale_i/abomination.h"
#include "cards/ambervale_i/body.h"
#include "spells/spell_registry.h"

void RegisterAllCardSets() {
    RegisterAbominationCards();
    RegisterBodyCards();
}

void InstallCardSets() {
    SetCardRegistrationHook(&RegisterAllCardSets);
}
