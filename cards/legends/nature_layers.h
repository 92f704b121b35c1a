#pragma once
// The Nature legend layers: a counting helper given to every creature a
// minion damages (TAddOnDealDamage), a monster group whose monsters each
// have their own number (TCreateMonsterMixed), a letter added to a tile
// picture's name (TTileArtSuffix), and the mother of the Diomesia children
// (BDiomesiaMother_).
#include <string>
#include <vector>

#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_ii/unmaking_layers.h"
#include "spells/mother_layers.h"

// At every ON_DEAL_DAMAGE of the spell's creature the damaged creature
// gets Helper, or its Helper counts one more.
template <class Helper, class Base> class TAddOnDealDamage : public TAddsOnMinion<Helper, Base> {
    using Inner = TAddsOnMinion<Helper, Base>;

public:
    using Inner::Inner;
    void OnDealDamage(QVCreature* creature, int amount) override {
        this->AddOnMinion(creature);
        Inner::OnDealDamage(creature, amount);
    }
};

namespace NatureLegendLayers {
// Count monsters numbered number + step * i on the spell's square (joining
// the group standing there), one of the spells to each in turn.
CGroup* MakeMixedMonsterGroup(CSpell* spell, int seed, int count, int number, int step,
                              std::vector<CSpell*>& spells);
} // namespace NatureLegendLayers

// Count monsters, the i-th of card number + Step * i, in one group on the
// spell's square; the group's spells go one to each monster, in order.
template <int Kind, int Count, int Step, class Base>
class TCreateMonsterMixed : public TCreateMonsterGroup<Kind, Count, Base> {
    using Inner = TCreateMonsterGroup<Kind, Count, Base>;

public:
    using Inner::Inner;
    CGroup* MakeGroup(int count, int number, std::vector<CSpell*>& spells) override {
        return NatureLegendLayers::MakeMixedMonsterGroup(this, this->GetSeed(), count, number, Step,
                                                         spells);
    }
};

namespace NatureLegendLayers {
// The letter goes just before the first ".bmp"; a name without one gets it
// at its end.
void InsertTileLetter(std::string* path, char letter);
} // namespace NatureLegendLayers

// Another picture for one monster of a group: its tile's name takes Letter.
template <int Letter, class Base> class TTileArtSuffix : public Base {
public:
    using Base::Base;
    void AlterRecruitTile(std::string* text) override {
        NatureLegendLayers::InsertTileLetter(text, static_cast<char>(Letter));
        Base::AlterRecruitTile(text);
    }
};

class HDiomesiaChild;

// The mother of the Diomesia children: the hero helper on its hero's group,
// and the battle mother on the group the hero fights.
class BDiomesiaMother_ : public TGroupMother<HDiomesiaChild, ESpell<QVCreatureSpell, 4, 1>> {
public:
    using TGroupMother::TGroupMother;
    ~BDiomesiaMother_() override;
};
