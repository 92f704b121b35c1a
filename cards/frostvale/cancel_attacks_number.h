#pragma once
// The attack-cancelling helper's number for the layers that add and count it.
#include "cards/ambervale_ii/unmaking_layers.h"
#include "spells/cancel_attacks.h"

template <> struct THelperNumber<HCancelAttacks> {
    static constexpr int value = HCancelAttacks::kNumber;
};
