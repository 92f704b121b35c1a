// The Making house: fifteen cards, the Ancient King's veteran helper, the
// Master Smith's sword and the Homunculi's first-round bow.
#include "cards/ambervale_ii/making.h"

#include <string>

#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/dying_layers.h"
#include "cards/ambervale_i/effect_layers.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_ii/recruit_layers.h"
#include "model/model_rules.h"
#include "model/rules_players.h"
#include "spells/conditional_stat_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"
#include "spells/terrain_kinds.h"

// ------------------------------------------------------------ Ancient King

class SAncientKing
    : public TCheckReq<TCheckIsFriendly<1>,
                       TAddVeteran<4, 4096, 4239, ESpell<CSpell, 2, 64>, SCreaturePromote>> {
public:
    using TCheckReq::TCheckReq;
    // The veteran also takes up the Hero's Legacy, and the king speaks.
    void OnRecruitMade(QVCreature* recruit) override {
        // The inherited layers finish the recruit first, and the legacy comes on top. If card 300
        // can't be made, the recruit stays as it is and the message is still shown.
        TCheckReq::OnRecruitMade(recruit);
        if (CSpell* legacy = MakeCardSpell(300, GetOwner())) {
            // The flag is cleared before the cast, so the spell already has it off when it reaches
            // the recruit.
            legacy->SetEnchantFlag(false);
            // No parent is given here, unlike in CastHelperOnEach, which passes its own spell, so
            // this call doesn't tie the legacy to the king's card.
            CastSpellOnCreatureObject(legacy, recruit, nullptr, 0);
        }
        ShowPlayerMessage(this, "I have returned!", 2, 20);
    }
    int GetNumber() const override { return 42; }
    std::string GetName() const override { return "Ancient King"; }
};

// +1 melee, +1 armour, +2 maximum and current hit points.
using HAncientVeteran = THelper<
    4239, 0,
    TCardArt<TAlterFixed<
        1, 1, TAlterFixed<8, 1, TAlterMaxCurHp<2, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>>>>;

// ------------------------------------------------------------ Belvario's Trap

class SBelvariosTrap : public TTouchCurHpFixed<-5, ESpell<CInfectiousCreatureSpell, 2, 12>> {
public:
    using TTouchCurHpFixed::TTouchCurHpFixed;
    // The cards in this file built on CInfectiousCreatureSpell each return their own class here,
    // so the new spell keeps the card's full stack, in this case the -5 to current hit points.
    // Nothing of the old spell but its owner is handed over.
    SBelvariosTrap* NewInstance() const override { return new SBelvariosTrap(GetOwner()); }
    int GetNumber() const override { return 345; }
    std::string GetName() const override { return "Belvario's Trap"; }
};

// ------------------------------------------------------------ Blinding Orb

class SBlindingOrb : public TFinite2<2, TConcealByCaster<6, ESpell<CSpell, 4, 128>>> {
public:
    using TFinite2::TFinite2;
    int GetNumber() const override { return 348; }
    std::string GetName() const override { return "Blinding Orb"; }
};

// ------------------------------------------------------------ Bow of Quickening

class SBowOfQuickening
    : public TAlterFixed<4, 1,
                         TAlterRoot<TCheckReq<TCheckMinionHouse<4095, 8192>,
                                              TWeaponArt<ESpell<QVCreatureSpell, 3, 1>>>>> {
public:
    using TAlterFixed::TAlterFixed;
    std::string ArtName() override {
        // Built on the first call and never deleted, so it can still be read during shutdown.
        // ArtName returns by value, so callers get a copy and can't change the shared string.
        static const std::string* const name = new std::string("quickening");
        return *name;
    }
    int GetNumber() const override { return 50; }
    std::string GetName() const override { return "Bow of Quickening"; }
};

// ------------------------------------------------------------ Fortify

class SFortify : public TAlterTheirsIf<8, 1, SIsTrue, TAlterRoot<ESpell<CSpell, 3, 64>>> {
public:
    using TAlterTheirsIf::TAlterTheirsIf;
    // With SIsTrue as the condition, the +1 armour isn't narrowed by house or class; a policy such
    // as TMinionHouse would go in that place.
    int GetNumber() const override { return 17; }
    std::string GetName() const override { return "Fortify"; }
};

// ------------------------------------------------------------ Found City

// A neutral town, with the Colony for the caster.
class SFoundCity : public TCreateStructure<2, ESpell<CSpell, 2, 16>> {
public:
    using TCreateStructure::TCreateStructure;
    int GetNumber() const override { return 153; }
    std::string GetName() const override { return "Found City"; }
};

// ------------------------------------------------------------ Homunculi

// +1 missile in the first battle round.
using HHomunculusBow =
    THelper<4277, 0, TAlterRound<2, 1, 1, TAlterRoot<ESpell<QVCreatureSpell, 3, 2>>>>;

// The stack is that of Sylph, with helper 4277 for 4148 and a second TCreateMonsterGroup argument
// of 3 where Sylph has 1. Helper 4097 is shared with Sylph, so a change to it reaches both cards.
// The card itself is a CSpell, so the bow bonus has to come in a helper, which is a
// QVCreatureSpell.
class SHomunculi : public TAddOneSpell<
                       TMakeSpell<4277, 0>,
                       TAddOneSpell<TMakeSpell<4097, 0>,
                                    TCreateMonsterGroup<1, 3, THasSeed<ESpell<CSpell, 1, 16>>>>> {
public:
    using TAddOneSpell::TAddOneSpell;
    int GetNumber() const override { return 704; }
    std::string GetName() const override { return "Homunculi"; }
};

// ------------------------------------------------------------ Master Smith

// +1 melee for a swordsman.
using HMasterSmithSword =
    THelper<4109, 133,
            TCheckReq<TCheckMinionHouse<4095, 4096>,
                      TAlterFixed<1, 1, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>>;

// The class test for 4096 stands in two places: here it chooses which trainees are equipped, and
// in HMasterSmithSword TCheckReq applies it again. To arm another class change both, or the card
// would pick creatures that the sword's own requirement turns down.
class SMasterSmith : public TEquipTraineeIf<4109, TMinionHouse<4095, 4096>, ESpell<CSpell, 3, 64>> {
public:
    using TEquipTraineeIf::TEquipTraineeIf;
    int GetNumber() const override { return 133; }
    std::string GetName() const override { return "Master Smith"; }
};

// ------------------------------------------------------------ Mechanical Man

class SMechanicalMan
    : public TAddOneSpell<TMakeSpell<4266, 0>,
                          TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>> {
public:
    using TAddOneSpell::TAddOneSpell;
    int GetNumber() const override { return 39; }
    std::string GetName() const override { return "Mechanical Man"; }
};

// ------------------------------------------------------------ Mountain

class SMountain : public THasHelper<4105, TPave<-100, 3, ESpell<CSpell, 2, 16>>> {
public:
    using THasHelper::THasHelper;
    int GetNumber() const override { return 85; }
    std::string GetName() const override { return "Mountain"; }
};

// ------------------------------------------------------------ Ogi's cards

class SOgisArmor : public TAlterFixed<8, 3, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>> {
public:
    using TAlterFixed::TAlterFixed;
    // Field 8 is armour, as in HAncientVeteran, so an armour of 2 becomes 5. The base is a plain
    // QVCreatureSpell, which is why there is no NewInstance as in Shieldbearers.
    int GetNumber() const override { return 93; }
    std::string GetName() const override { return "Ogi's Armor"; }
};

// TCheckReq is the outermost layer and asks for class 8192 with any of the house bits in 4095. A
// spell from NewInstance is a whole SOgisArrows, so it brings the same requirement with it. Field
// 2 is missile, which gets +1.
class SOgisArrows
    : public TCheckReq<TCheckMinionHouse<4095, 8192>,
                       TAlterFixed<2, 1, TAlterRoot<ESpell<CInfectiousCreatureSpell, 3, 4>>>> {
public:
    using TCheckReq::TCheckReq;
    SOgisArrows* NewInstance() const override { return new SOgisArrows(GetOwner()); }
    int GetNumber() const override { return 350; }
    std::string GetName() const override { return "Ogi's Arrows"; }
};

// The concealment argument 6 is the one Blinding Orb uses, but here it is on a creature spell with
// no TFinite2 around it, so that layer's turn count doesn't end it.
class SOgisGauntlet : public TConceal<6, ESpell<QVCreatureSpell, 3, 1>> {
public:
    using TConceal::TConceal;
    int GetNumber() const override { return 164; }
    std::string GetName() const override { return "Ogi's Gauntlet"; }
};

// ------------------------------------------------------------ Shell of Gold

class SShellOfGold : public TDispel<3, ESpell<QVCreatureSpell, 2, 3>> {
public:
    using TDispel::TDispel;
    int GetNumber() const override { return 295; }
    std::string GetName() const override { return "Shell of Gold"; }
};

// ------------------------------------------------------------ Shieldbearers

class SShieldbearers
    : public TAlterFixed<8, 1, TAlterRoot<ESpell<CInfectiousCreatureSpell, 3, 4>>> {
public:
    using TAlterFixed::TAlterFixed;
    SShieldbearers* NewInstance() const override { return new SShieldbearers(GetOwner()); }
    int GetNumber() const override { return 106; }
    std::string GetName() const override { return "Shieldbearers"; }
};

// ------------------------------------------------------------ registration

namespace {
} // namespace

// Registers numbers and factory addresses without building a card. The number in each call repeats
// the one in the class's GetNumber, and the compiler doesn't check that they agree.
void RegisterMakingCards() {
    RegisterCard(42, &CardFactory<SAncientKing>);
    RegisterCard(345, &CardFactory<SBelvariosTrap>);
    RegisterCard(348, &CardFactory<SBlindingOrb>);
    RegisterCard(50, &CardFactory<SBowOfQuickening>);
    RegisterCard(17, &CardFactory<SFortify>);
    RegisterCard(153, &CardFactory<SFoundCity>);
    RegisterCard(704, &CardFactory<SHomunculi>);
    RegisterCard(133, &CardFactory<SMasterSmith>);
    RegisterCard(39, &CardFactory<SMechanicalMan>);
    RegisterCard(85, &CardFactory<SMountain>);
    RegisterCard(93, &CardFactory<SOgisArmor>);
    RegisterCard(350, &CardFactory<SOgisArrows>);
    RegisterCard(164, &CardFactory<SOgisGauntlet>);
    RegisterCard(295, &CardFactory<SShellOfGold>);
    RegisterCard(106, &CardFactory<SShieldbearers>);
    // These numbers tie each helper to its card: 4239 is named in TAddVeteran, 4109 in
    // TEquipTraineeIf and 4277 in TMakeSpell. Renumbering one means changing it there, in THelper
    // and here.
    RegisterHelper(4239, &CardFactory<HAncientVeteran>);
    RegisterHelper(4109, &CardFactory<HMasterSmithSword>);
    RegisterHelper(4277, &CardFactory<HHomunculusBow>);
}
