// The Gildmoor Nature house: a zone around a recruit that moves with it, a
// storm on five squares, water and ice paved next to the caster's
// structures, a group driven by the computer, cancelled moves, a drawn
// Nature recruit and an archer whose group swims.
#include "cards/gildmoor/nature.h"

#include <string>

#include "cards/ambervale_i/area_layers.h"
#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/despair_layers.h"
#include "cards/ambervale_i/dying_layers.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_ii/nature_layers.h"
#include "cards/duskmere/strike_side_layers.h"
#include "cards/gildmoor/justice_life_layers.h"
#include "cards/gildmoor/nature_unmaking_layers.h"
#include "cards/legends/death_layers.h"
#include "cards/legends/despair_layers.h"
#include "cards/legends/justice_layers.h"
#include "model/creature.h"
#include "model/group.h"
#include "spells/board_hop.h"
#include "spells/control_layers.h"
#include "spells/mother_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

// ------------------------------------------------------------ Eagle Eyes

class SEagleEyes;

// One square of the zone: the owner's creatures there shoot 1 harder.
class HEagleEye
    : public THelper<4368, 0,
                     TTellsMother<SEagleEyes, TAlterTheirsIf<2, 1, TIsFriendly<1>,
                                                             TAlterRoot<ESpell<CSpell, 4, 16>>>>> {
public:
    using THelper::THelper;
    HEagleEye* NewInstance() const override {
        auto* fresh = new HEagleEye(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

// Only the caster (or nobody) may be given it; once on, an enemy's minion
// spell on the recruit is refused with the card's name.
class SEagleEyes
    : public TZoneMother<
          HEagleEye, 4, 0,
          TCheckState<3, TCheckIsFriendly<1>,
                      TSquander<TCmpAnd<TCmpOwner<6>, TCmpTT<3>>, ESpell<QVCreatureSpell, 3, 1>>>> {
public:
    using TZoneMother::TZoneMother;
    int GetNumber() const override { return 1072; }
    std::string GetName() const override { return "Eagle Eyes"; }
};

// ------------------------------------------------------------ Hailstorm

class SHailstorm;

// One storm square: 1 damage to each creature there at each of three
// commence phases.
class HHailstorm
    : public THelper<
          4369, 1073,
          TFiniteZoom<3, 0,
                      TTellsMother<SHailstorm, TIterGroupOnCommence<TCreatureTouchCurHp<-1>, 0,
                                                                    ESpell<CSpell, 4, 16>>>>> {
public:
    using THelper::THelper;
    HHailstorm* NewInstance() const override {
        auto* fresh = new HHailstorm(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

class SHailstorm
    : public TSquareMother<HHailstorm, 6, 0, TFiniteZoom<3, 1, ESpell<CSpell, 4, 16>>> {
public:
    explicit SHailstorm(CPlayer* owner) : TSquareMother(owner) { SetStackable(true); }
    int GetNumber() const override { return 1073; }
    std::string GetName() const override { return "Hailstorm"; }
};

// ------------------------------------------------------------ Smell the Roses

// The computer drives the group for three turns.
class SSmellTheRoses : public TFinite2<3, TInstallBot<1, ESpell<CInfectiousCreatureSpell, 4, 4>>> {
public:
    using TFinite2::TFinite2;
    int GetNumber() const override { return 1075; }
    std::string GetName() const override { return "Smell the Roses"; }
    SSmellTheRoses* NewInstance() const override {
        auto* fresh = new SSmellTheRoses(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    // Run when the last copy in the group goes: the group no longer hunts
    // bound to the square it was driven from.
    bool RefreshControl() override {
        const bool answer = TFinite2::RefreshControl();
        QVCreature* creature = GetCreature();
        if (CGroup* group = creature ? creature->GetGroup() : nullptr) group->SetHuntMode(2);
        return answer;
    }
};

// ------------------------------------------------------------ Overflow

// Water on a square next to one of the caster's structures.
class SOverflow
    : public THasHelper<4100, TCheckReq<TCheckAdjIter<TCheckStructureWhose<1>, 4, 0, 1, 1>,
                                        TPave<-100, 2, ESpell<CSpell, 2, 16>>>> {
public:
    using THasHelper::THasHelper;
    int GetNumber() const override { return 1074; }
    std::string GetName() const override { return "Overflow"; }
};

// ------------------------------------------------------------ Unseelie Howl

// The target group and every recruit group of the caster stay this turn.
class SUnseelieHowl
    : public TCancelMove<TApplyToSquares<16, 1, 5242896, TApplyEachGroup<SGroupAlways, SCancelMove>,
                                         ESpell<CInfectiousCreatureSpell, 2, 4>>> {
public:
    using TCancelMove::TCancelMove;
    int GetNumber() const override { return 1076; }
    std::string GetName() const override { return "Unseelie Howl"; }
    SUnseelieHowl* NewInstance() const override { return new SUnseelieHowl(GetOwner()); }
};

// ------------------------------------------------------------ Utaban Brothers

// A Nature recruit of a drawn class joins a friendly group in a structure.
class SUtabanBrothers
    : public TCheckReq<
          TCheckIsFriendly<1>,
          TCheckReq<TCheckInStructure<1, 1>,
                    TAddRandomRecruit<512, 0, 50, ESpell<CInfectiousCreatureSpell, 2, 4>>>> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 1077; }
    std::string GetName() const override { return "Utaban Brothers"; }
    SUtabanBrothers* NewInstance() const override { return new SUtabanBrothers(GetOwner()); }
};

// ------------------------------------------------------------ Water's Gift

// Ice on the free squares next to one of the caster's structures.
class SWatersGift
    : public THasHelper<
          4103, TCheckReq<TCheckStructureWhose<1>, TPaveArea<4, 10, ESpell<CSpell, 2, 64>>>> {
public:
    using THasHelper::THasHelper;
    int GetNumber() const override { return 1078; }
    std::string GetName() const override { return "Water's Gift"; }
};

// ------------------------------------------------------------ Watersniper

class SWatersniper;

// The archer's group swims.
class HWatersniper
    : public THelper<
          4370, 0,
          TTellsMother<SWatersniper, TTerrainWalk<2, ESpell<CInfectiousCreatureSpell, 4, 4>>>> {
public:
    using THelper::THelper;
    HWatersniper* NewInstance() const override {
        auto* fresh = new HWatersniper(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

// An archer shoots 1 harder; its helper follows the archer's group.
class SWatersniper
    : public TCheckReq<
          TCheckMinionHouse<4095, 8192>,
          TAlterFixed<2, 1,
                      TAlterRoot<TGroupMother<HWatersniper, ESpell<QVCreatureSpell, 3, 1>>>>> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 1079; }
    std::string GetName() const override { return "Watersniper"; }
};

void RegisterGildmoorNatureCards() {
    RegisterCard(1072, &CardFactory<SEagleEyes>);
    RegisterCard(1073, &CardFactory<SHailstorm>);
    RegisterCard(1075, &CardFactory<SSmellTheRoses>);
    RegisterCard(1074, &CardFactory<SOverflow>);
    RegisterCard(1076, &CardFactory<SUnseelieHowl>);
    RegisterCard(1077, &CardFactory<SUtabanBrothers>);
    RegisterCard(1078, &CardFactory<SWatersGift>);
    RegisterCard(1079, &CardFactory<SWatersniper>);
    RegisterHelper(4370, &CardFactory<HWatersniper>);
    // Made by their mothers alone; a saved game makes them back.
    RegisterRestoreOnly(4368, &CardFactory<HEagleEye>);
    RegisterRestoreOnly(4369, &CardFactory<HHailstorm>);
}
