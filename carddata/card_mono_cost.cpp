/*
 * Counts the spheres with a positive cost count and passes the card when the tally is one.
 */
#include "carddata/card_mono_cost.h"

#include "carddata/card_data.h"
#include "spells/spell_cost.h"

bool SCardMonoCost::operator()(int number) const {
    const CSpellCost& cost = GetCardDataManager().GetCost(number);
    int spheres = 0;
    for (int sphere : CSpellCost::kSpheres)
        if (cost.GetCount(sphere) > 0) ++spheres;
    return spheres == 1;
}
