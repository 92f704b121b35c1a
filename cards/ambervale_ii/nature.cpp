// The Nature house: seventeen cards, the helpers of Deluge, Huntsman,
// Primeval Forest and Will o' the Wisp, and the children of Ill Winds and
// Pixie Dust.
#include "cards/ambervale_ii/nature.h"

#include <string>

#include "cards/ambervale_i/area_layers.h"
#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/common_stacks.h"
#include "cards/ambervale_i/dying_layers.h"
#include "cards/ambervale_i/effect_layers.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_ii/life_layers.h"
#include "cards/ambervale_ii/nature_layers.h"
#include "model/creation.h"
#include "model/creature.h"
#include "model/group.h"
#include "spells/board_hop.h"
#include "spells/conditional_stat_layers.h"
#include "spells/framework_predicates.h"
#include "spells/mother_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

// ------------------------------------------------------------ Abatement

class SAbatement : public TDispel<48, ESpell<CSpell, 2, 16>> {
public:
    using TDispel::TDispel;
    // Built entirely from the dispelling layer; the Mind house's Nullify shares the stack.
    int GetNumber() const override { return 684; }
    std::string GetName() const override { return "Abatement"; }
};

// ------------------------------------------------------------ Barkskin

class SBarkskin : public TAlterFixed<8, 1, TAlterRoot<ESpell<QVCreatureSpell, 3, 3>>> {
public:
    // Stackable, so each further Barkskin on a creature brings its own 1: two give 2.
    explicit SBarkskin(CPlayer* owner) : TAlterFixed(owner) { SetStackable(true); }
    int GetNumber() const override { return 10; }
    std::string GetName() const override { return "Barkskin"; }
};

// ------------------------------------------------------------ Deluge

// Water for two turns, then Plains.
using HFlood = THelper<4278, 0, TTempTerrain<2, 0, TFinite2<2, ESpell<CSpell, 4, 16>>>>;

// The card itself only marks the two turns. The water comes from a separate 4278 on each flooded
// square, which counts its own two turns. The lengths are set in two places, so a change to one
// needs the other to keep card and floods in step.
class SDeluge : public THasHelper<4100, TFinite2<2, ESpell<CSpell, 4, 128>>> {
public:
    using THasHelper::THasHelper;
    // Floods every open square beside Water; a recast floods nothing again.
    void Execute() override {
        // The base Execute is not called; the flooding stands in its place. The helper cast is
        // 4278, not the 4100 named in the THasHelper layer.
        if (IsFreshCast(GetCastMode())) NatureLayers::FloodShores(this, 4278);
    }
    int GetNumber() const override { return 9; }
    std::string GetName() const override { return "Deluge"; }
};

// ------------------------------------------------------------ Dryad's Favors

class SDryadsFavors : public TDieMinion<-100, 4, ESpell<QVCreatureSpell, 2, 1>> {
public:
    using TDieMinion::TDieMinion;
    // Everything the recruit needs is read here, because once the creature is killed its group,
    // square and controller can no longer be relied on. AfterKill works from these four values and
    // ignores its own argument.
    void BeforeKill(QVCreature* creature) override {
        CGroup* group = creature->GetGroup();
        // A creature without a group leaves the square null, and that null is passed on to
        // SendFreshRecruit.
        savedSquare = group ? group->GetSquare() : nullptr;
        // The controller, not the spell's owner: cast on an enemy creature, the card sends the
        // recruit back to the enemy.
        m_controller = creature->GetController();
        m_kind = creature->GetKindWord();
        m_house = GetCreatureHouseBit(creature);
    }
    // A fresh recruit of the same class and house comes back four turns on.
    void AfterKill(QVCreature*) override {
        // The last argument is the delay in turns. A new recruit is asked for by class and house,
        // so enchantments and wounds of the dead creature play no part.
        NatureLayers::SendFreshRecruit(this, m_controller, savedSquare, m_kind, m_house, 4);
    }
    int GetNumber() const override { return 25; }
    std::string GetName() const override { return "Dryad's Favors"; }

    // Null until BeforeKill has run. Like m_controller it is a plain pointer that this spell does
    // not own.
    CSquare* savedSquare = nullptr;

private:
    CPlayer* m_controller = nullptr;
    // With m_house, describes the recruit by value, so nothing has to be read from the dead
    // creature.
    int m_kind = 0;
    int m_house = 0;
};

// ------------------------------------------------------------ Forestation

class SForestation : public THasHelper<4104, TPave<-100, 1, ESpell<CSpell, 2, 16>>> {
public:
    using THasHelper::THasHelper;
    // Paves with terrain 1, the Forest that Tree Man and Wolf Pack require, so this card can
    // prepare a square for them.
    int GetNumber() const override { return 89; }
    std::string GetName() const override { return "Forestation"; }
};

// ------------------------------------------------------------ Healing Spring

class SHealingSpring : public TIterGroupOnEnter<SCreatureHeal, ESpell<CSpell, 3, 16>> {
public:
    using TIterGroupOnEnter::TIterGroupOnEnter;
    // The card stays on its square, and the layer applies SCreatureHeal to the creatures of a
    // group as it enters.
    int GetNumber() const override { return 77; }
    std::string GetName() const override { return "Healing Spring"; }
};

// ------------------------------------------------------------ Huntsman

// +2 melee against a monster.
using HHunter = THelper<
    4151, 0,
    TAlterIf<1, 2, TVictimMinionHouse<4095, 16384>, TAlterRoot<ESpell<QVCreatureSpell, 3, 2>>>>;

// The bonus is not part of the creature: it lies in helper 4151, which is put on the summoned
// creature. The helper tests the victim of the blow, not its host, so the +2 comes and goes with
// the opponent faced.
class SHuntsman : public TAddOneSpell<TMakeSpell<4151, 0>,
                                      TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>> {
public:
    using TAddOneSpell::TAddOneSpell;
    int GetNumber() const override { return 130; }
    std::string GetName() const override { return "Huntsman"; }
};

// ------------------------------------------------------------ Ill Winds

class SIllWinds;

// In a battle on or against the winds' square: the enemy's missiles lose
// 1 damage, and the owner's pierce armour.
class HIllWind
    : public THelper<
          4122, 0,
          TAlterTheirsIf<
              2, -1, TIsAnd<TIsFriendly<0>, SInIll_>,
              TAlterTheirsMaskIf<64, 2, 8, TIsAnd<TIsFriendly<1>, SInIll_>,
                                 TAlterRoot<TTellsMother<SIllWinds, ESpell<CSpell, 4, 16>>>>>> {
public:
    using THelper::THelper;
    // The constructor hands on only the owner. The rest of the layers' state, that of TTellsMother
    // included, must come through CopyLayerStateFrom, or the copy would begin without it.
    HIllWind* NewInstance() const override {
        auto* fresh = new HIllWind(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

// The mother holds the place and lays HIllWind children on squares; the children do all the work
// in battle. In each child TIsFriendly<0> selects the enemy for the -1 and TIsFriendly<1> the
// owner for the armour rule, so an enemy missile of 4 counts as 3 while the owner's keep their
// strength.
class SIllWinds : public TSquareMother<HIllWind, 6, 0, ESpell<CSpell, 3, 64>> {
public:
    using TSquareMother::TSquareMother;
    int GetNumber() const override { return 209; }
    std::string GetName() const override { return "Ill Winds"; }
};

// ------------------------------------------------------------ Inundate

class SInundate : public THasHelper<4100, TPave<-100, 2, ESpell<CSpell, 2, 16>>> {
public:
    using THasHelper::THasHelper;
    // The same paving layer as Forestation with terrain 2, Water, in place of 1. Unlike Deluge it
    // makes no timed helper, so no two-turn limit is set here.
    int GetNumber() const override { return 87; }
    std::string GetName() const override { return "Inundate"; }
};

// ------------------------------------------------------------ Jaguar's Blood

class SJaguarsBlood : public TAlterMaxCurHp<4, TAlterRoot<ESpell<QVCreatureSpell, 3, 3>>> {
public:
    using TAlterMaxCurHp::TAlterMaxCurHp;
    // A lasting change through TAlterRoot, where Lightning Bolt below touches hit points without
    // that layer.
    int GetNumber() const override { return 294; }
    std::string GetName() const override { return "Jaguar's Blood"; }
};

// ------------------------------------------------------------ Lightning Bolt

class SLightningBolt : public TTouchCurHpFixed<-5, ESpell<QVCreatureSpell, 2, 3>> {
public:
    using TTouchCurHpFixed::TTouchCurHpFixed;
    // The -5 goes to current hit points: a creature at 7 is left with 2.
    int GetNumber() const override { return 75; }
    std::string GetName() const override { return "Lightning Bolt"; }
};

// ------------------------------------------------------------ Pixie Dust

class SPixieDust;

// -2 melee for every creature of the group but the dusted one.
class HPixieDust
    : public THelper<
          4116, 0,
          TTellsMother<SPixieDust, TAlterIf<1, -2, SIsntMother,
                                            TAlterRoot<ESpell<CInfectiousCreatureSpell, 3, 12>>>>> {
public:
    using THelper::THelper;
    // As for HIllWind, the layer state has to be copied. SIsntMother needs the mother to tell the
    // dusted creature from the others, and a copy made from the owner alone would be given no such
    // link.
    HPixieDust* NewInstance() const override {
        auto* fresh = new HPixieDust(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

// The mother sits on one creature and its child on the whole group. The child skips the mother's
// creature, so in a group of three the dusted one keeps its melee and the other two lose 2 each.
class SPixieDust : public TGroupMother<HPixieDust, ESpell<QVCreatureSpell, 3, 3>> {
public:
    using TGroupMother::TGroupMother;
    int GetNumber() const override { return 36; }
    std::string GetName() const override { return "Pixie Dust"; }
};

// ------------------------------------------------------------ Primeval Forest

class SPrimevalForest;

// +1 melee for a monster summoned in the forest.
using HForestMight =
    THelper<4136, 208,
            TCheckReq<TCheckMinionHouse<4095, 16384>,
                      TAlterFixed<1, 1, TAlterRoot<ESpell<QVCreatureSpell, 3, 2>>>>>;

// On one square of the forest, while it is Forest: a monster group summoned
// here gets 4136 on each creature, and the forest's zoom is shown.
class HForestSquare
    : public THelper<
          4115, 208,
          THasHelper<4136,
                     TTellsMother<SPrimevalForest,
                                  TCheckReq<TCheckTerrain<1, 1>,
                                            TZoomPostSummoning<TCastIterOnSummoning<
                                                16384, SIsTrue, SCastOnce, TMakeSpell<4136, 0>,
                                                ESpell<CSpell, 3, 16>>>>>>> {
public:
    using THelper::THelper;
    // Each square of the forest has its own child, and a copy takes along what the layers hold,
    // the tie to the mother included.
    HForestSquare* NewInstance() const override {
        auto* fresh = new HForestSquare(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

// Works in three stages: the forest lays a hidden 4115 on its squares, 4115 waits for a summoning,
// and 4136 then gives the summoned monster its +1 melee. The Forest test stands in the mother as a
// state check and in the child as a requirement. The monster test also stands twice, in 4115 and
// in 4136, so a wider choice of creatures has to be made in both.
class SPrimevalForest
    : public THasHelper<
          4136, TCheckState<3, TCheckTerrain<1, 1>,
                            THiddenSquareMother<HForestSquare, 288, 2112, ESpell<CSpell, 3, 16>>>> {
public:
    // Stackable, so one Primeval Forest does not rule out another.
    explicit SPrimevalForest(CPlayer* owner) : THasHelper(owner) { SetStackable(true); }
    int GetNumber() const override { return 208; }
    std::string GetName() const override { return "Primeval Forest"; }
};

// ------------------------------------------------------------ Tree Man

class STreeMan : public TCheckReq<TCheckTerrain<1, 1>,
                                  TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>> {
public:
    using TCheckReq::TCheckReq;
    // The terrain test lies outside the summoning layer, so the card is refused on any square that
    // is not Forest before a group is made.
    int GetNumber() const override { return 69; }
    std::string GetName() const override { return "Tree Man"; }
};

// ------------------------------------------------------------ Water Breathing

class SWaterBreathing : public TTerrainWalk<2, ESpell<CInfectiousCreatureSpell, 3, 12>> {
public:
    using TTerrainWalk::TTerrainWalk;
    // Only the owner is handed on. The terrain walked, 2 for Water, is fixed in the type, so a
    // copy has it without any state being copied.
    SWaterBreathing* NewInstance() const override { return new SWaterBreathing(GetOwner()); }
    int GetNumber() const override { return 83; }
    std::string GetName() const override { return "Water Breathing"; }
};

// ------------------------------------------------------------ Will o' the Wisp

// Holds the group on its square for three turns, then returns it as soon
// as it may.
using HWisp = THelper<4128, 0, TFiniteBoardHop<3, SGroupAlways, ESpell<CSpell, 4, 16>>>;

// A carrier only: it is cast on a group that passes the same TCheckInStructure test as Civilize
// and Binding Cube, and CastWisp then hands the group to helper 4128. The three-turn hold and the
// return belong to that helper, so a change of length is made there. Execute does not call the
// base.
class SWillOTheWisp
    : public TCheckReq<TCheckInStructure<0, 1>, ESpell<CInfectiousCreatureSpell, 4, 4>> {
public:
    // Set in the constructor, so copies from NewInstance are infectious too.
    explicit SWillOTheWisp(CPlayer* owner) : TCheckReq(owner) { SetInfectious(true); }
    SWillOTheWisp* NewInstance() const override { return new SWillOTheWisp(GetOwner()); }
    // The card goes at once; its helper takes the group.
    void Execute() override { NatureLayers::CastWisp(this, 4128); }
    int GetNumber() const override { return 342; }
    std::string GetName() const override { return "Will o' the Wisp"; }
};

// ------------------------------------------------------------ Wolf Pack

class SWolfPack : public TCheckReq<TCheckTerrain<1, 1>,
                                   TCreateMonsterGroup<1, 3, THasSeed<ESpell<CSpell, 1, 16>>>> {
public:
    using TCheckReq::TCheckReq;
    // Tree Man's stack with 3 in place of 1 as the second group parameter; the Forest requirement
    // is the same.
    int GetNumber() const override { return 676; }
    std::string GetName() const override { return "Wolf Pack"; }
};

// ------------------------------------------------------------ registration

namespace {
} // namespace

// Each number is written here and again in the class's GetNumber, and the two must agree for a
// card to be made again from its number.
void RegisterNatureCards() {
    RegisterCard(684, &CardFactory<SAbatement>);
    RegisterCard(10, &CardFactory<SBarkskin>);
    RegisterCard(9, &CardFactory<SDeluge>);
    RegisterCard(25, &CardFactory<SDryadsFavors>);
    RegisterCard(89, &CardFactory<SForestation>);
    RegisterCard(77, &CardFactory<SHealingSpring>);
    RegisterCard(130, &CardFactory<SHuntsman>);
    RegisterCard(209, &CardFactory<SIllWinds>);
    RegisterCard(87, &CardFactory<SInundate>);
    RegisterCard(294, &CardFactory<SJaguarsBlood>);
    RegisterCard(75, &CardFactory<SLightningBolt>);
    RegisterCard(36, &CardFactory<SPixieDust>);
    RegisterCard(208, &CardFactory<SPrimevalForest>);
    RegisterCard(69, &CardFactory<STreeMan>);
    RegisterCard(83, &CardFactory<SWaterBreathing>);
    RegisterCard(342, &CardFactory<SWillOTheWisp>);
    RegisterCard(676, &CardFactory<SWolfPack>);
    // These helpers are asked for by number: 4278 by Deluge, 4151 by Huntsman, 4136 by the
    // forest's squares and 4128 by the Wisp. A new number has to be changed at the caller, in the
    // THelper argument and here.
    RegisterHelper(4278, &CardFactory<HFlood>);
    RegisterHelper(4151, &CardFactory<HHunter>);
    RegisterHelper(4115, &CardFactory<HForestSquare>);
    RegisterHelper(4136, &CardFactory<HForestMight>);
    RegisterHelper(4128, &CardFactory<HWisp>);
    // Made by their mothers alone; a saved game makes them back.
    RegisterRestoreOnly(4122, &CardFactory<HIllWind>);
    // The mother names this child by type in TGroupMother, not by number. Made alone it would have
    // no dusted creature to spare, so the number serves only for restoring.
    RegisterRestoreOnly(4116, &CardFactory<HPixieDust>);
}
