#pragma once
// The Gorgon's gaze counter (helper 4183), shared by the gazes that count
// it up on their victims.
#include <string>

#include "cards/legends/despair_layers.h"
#include "spells/quantity_layers.h"
#include "spells/spell_layers.h"
#include "spells/stat_layers.h"

// The count of gazes on a creature: melee and missile damage lower by it,
// armour higher.
class HGorgonsGaze
    : public THelper<4183, 614,
                     TAlterQuantity<1, SSubQuantity,
                                    TAlterQuantity<2, SSubQuantity,
                                                   TAlterQuantity<8, SAddQuantity,
                                                                  TAlterRoot<THasQuantity<ESpell<
                                                                      QVCreatureSpell, 3, 3>>>>>>> {
public:
    using THelper::THelper;
    HGorgonsGaze* NewInstance() const override {
        auto* fresh = new HGorgonsGaze(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    std::string GetName() const override { return "Gorgon's Gaze"; }
};

template <> struct THelperNumber<HGorgonsGaze> { static constexpr int value = 4183; };
