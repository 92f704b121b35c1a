// The Duskmere Unmaking house: a petrifying monster, a swarm that spreads
// Chaos Feature, a square that plants it on its occupants, armour turned
// against its wearer, a warded and stripped structure, a blade that grows
// with the mix of houses in its group, and a club that strips enchantments.
#include "cards/duskmere/unmaking.h"

#include <string>

#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/card_layer_support.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/effect_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/duskmere/strike_side_layers.h"
#include "cards/legends/despair_layers.h"
#include "cards/legends/legend_layers.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rule_queries.h"
#include "spells/quantity_layers.h"
#include "spells/spell_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

// ------------------------------------------------------------ Cockatrice

// The petrification on a struck minion: hand and missile damage lower by
// its quantity, armour higher.
using HPetrified = THelper<
    4198, 572,
    TAlterQuantity<
        1, SSubQuantity,
        TAlterQuantity<2, SSubQuantity,
                       TAlterQuantity<8, SAddQuantity,
                                      TAlterRoot<THasQuantity<ESpell<QVCreatureSpell, 3, 3>>>>>>>;

// The cockatrice's gaze: the third petrification kills; Mirrored Armor
// turns it back on the cockatrice.
using HCockatriceGaze =
    THelper<4197, 0, TGazeOnStrikeEnemy<HPetrified, 3, 123, ESpell<QVCreatureSpell, 3, 2>>>;

class SCockatrice
    : public THasHelper<4198,
                        TAddOneSpell<TMakeSpell<4197, 0>,
                                     TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>>> {
public:
    using THasHelper::THasHelper;
    int GetNumber() const override { return 572; }
    std::string GetName() const override { return "Cockatrice"; }
};

// ------------------------------------------------------------ Gnax

// On each gnax: a Making swordsman or archer it damages gets a Chaos
// Feature.
using HGnax =
    THelper<4200, 0,
            TCastOnDealDamage<TMinionHouse<4, 12288>, SCastAlways, TVisible<TMakeSpell<710, 0>, 1>,
                              ESpell<QVCreatureSpell, 3, 2>>>;

class SGnax : public TAddOneSpell<TMakeSpell<4200, 0>,
                                  TCreateMonsterRange<1, 2, 8, THasSeed<ESpell<CSpell, 1, 16>>>> {
public:
    using TAddOneSpell::TAddOneSpell;
    int GetNumber() const override { return 573; }
    std::string GetName() const override { return "Gnax"; }
};

// ------------------------------------------------------------ Bedlam

// Every creature standing on the square at a commence phase gets a new
// Chaos Feature.
class SBedlam : public TCastsOnMinion<SIsTrue, SCastAlways, TVisible<TMakeSpell<710, 0>, 1>,
                                      TIterGroupOnCommence<SDoNothing, 0, ESpell<CSpell, 3, 16>>> {
public:
    using TCastsOnMinion::TCastsOnMinion;
    void OnEachMinion(QVCreature* creature) override { CastOnMinion(creature); }
    int GetNumber() const override { return 574; }
    std::string GetName() const override { return "Bedlam"; }
};

// ------------------------------------------------------------ Treacherous Armor

// Hand and missile blows grow by twice the wearer's armour before the
// armour absorbs them.
class STreacherousArmor : public ESpell<QVCreatureSpell, 3, 1> {
public:
    using ESpell::ESpell;
    void AlterDamageTaken(QVCreature* attacker, int* value, int damageFlags) override {
        ESpell::AlterDamageTaken(attacker, value, damageFlags);
        QVCreature* wearer = GetCreature();
        if (value && wearer && IsWeaponDamage(damageFlags)) *value += 2 * wearer->GetArmor();
    }
    int GetNumber() const override { return 575; }
    std::string GetName() const override { return "Treacherous Armor"; }
};

// ------------------------------------------------------------ Entropia

// Ends the structure's other structure enchantments and refuses later ones.
class SEntropia : public TWrack<64, ESpell<CSpell, 3, 64>> {
public:
    using TWrack::TWrack;
    int GetNumber() const override { return 576; }
    std::string GetName() const override { return "Entropia"; }
};

// ------------------------------------------------------------ Erisian Blade

// A swordsman's melee grows by the number of houses in its group.
class SErisianBlade
    : public TCheckReq<
          TCheckMinionHouse<4095, 4096>,
          TAlterCalc<1, SCountNations, TAlterRoot<TWeaponArt<ESpell<QVCreatureSpell, 3, 1>>>>, 1,
          4> {
public:
    using TCheckReq::TCheckReq;
    std::string ArtName() override {
        static const std::string name = "erisian";
        return name;
    }
    int GetNumber() const override { return 577; }
    std::string GetName() const override { return "Erisian Blade"; }
};

// ------------------------------------------------------------ Iron Shillelagh

// For four turns each blow strips enchantments: a Making recruit's whole
// group, anything else only the victim's own creature enchantments.
class SIronShillelagh : public TFinite2<4, ESpell<QVCreatureSpell, 4, 1>> {
public:
    using TFinite2::TFinite2;
    void OnDealDamage(QVCreature* victim, int) override {
        if (!victim) return;
        SSpellHold hold(this);
        const int ended = IsOfHouseAndClass(victim, 4, 0x3000)
                              ? CardLayers::DispelGroupEnchantments(victim->GetGroup(), nullptr)
                              : CardLayers::DispelCreatureEnchantments(victim, nullptr);
        if (ended > 0) ShowTargetEffect(this, nullptr);
    }
    int GetNumber() const override { return 586; }
    std::string GetName() const override { return "Iron Shillelagh"; }
};

// ------------------------------------------------------------ registration

namespace {
} // namespace

void RegisterDuskmereUnmakingCards() {
    RegisterCard(574, &CardFactory<SBedlam>);
    RegisterCard(572, &CardFactory<SCockatrice>);
    RegisterCard(576, &CardFactory<SEntropia>);
    RegisterCard(577, &CardFactory<SErisianBlade>);
    RegisterCard(573, &CardFactory<SGnax>);
    RegisterCard(586, &CardFactory<SIronShillelagh>);
    RegisterCard(575, &CardFactory<STreacherousArmor>);
    RegisterHelper(4197, &CardFactory<HCockatriceGaze>);
    RegisterHelper(4198, &CardFactory<HPetrified>);
    // Its cast-on interface comes first: the factory hands out its CSpell part.
    RegisterHelper(4200, &CardFactory<HGnax>);
}
