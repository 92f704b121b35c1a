#include "cards/card_sets.h"

#include "cards/ambervale_i/abomination.h"
#include "spells/spell_registry.h"

void RegisterAllCardSets() {
    RegisterAbominationCards();
}

void InstallCardSets() {
    SetCardRegistrationHook(&RegisterAllCardSets);
}
