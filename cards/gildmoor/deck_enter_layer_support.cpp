/*
 * Backs the Making and Mind layer templates with plain functions over the kernel, creatures, turns
 * and house costs, so their header can leave groups, creatures and deck tests forward-declared.
 */
#include "cards/ambervale_ii/life_layer_support.h"
#include "cards/gildmoor/deck_enter_layers.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "model/creature.h"
#include "model/rules_players.h"
#include "model/vocabulary.h"

namespace DeckEnterLayers {

void PartitionLocalDeck(const IDeckTest& test) {
    if (IFWKernel* kernel = GetKernel()) kernel->PartitionDeck(test);
}

void ShowEffect(CSpell* spell) {
    ShowTargetEffect(spell, nullptr);
}

bool CarriesSpell(const QVCreature* creature, int number) {
    return creature && creature->FindSpell(number) != nullptr;
}

int Turn() {
    return GetCurrentTurn();
}

bool SharesHouseCost(const CSpell* spell, int house) {
    if (!spell || house == 0) return false;
    // The house arrives as an index while the spell yields a bit, so the bit is converted before
    // the two are compared.
    if (HouseIndexFromBit(LifeLayers::SpellHouseBit(spell)) == house) return false;
    const CSpellCost& own = spell->GetOwnCost();
    const auto [first, second] = HouseManaPair(house);
    // Sphere 0 counts as none and is skipped; a positive count in either sphere is enough.
    return (first != 0 && own.GetCount(first) > 0) || (second != 0 && own.GetCount(second) > 0);
}

int HouseOfBit(int bit) {
    return HouseIndexFromBit(bit);
}

} // namespace DeckEnterLayers
