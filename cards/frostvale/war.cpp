// The Frostvale War house: Field Surgery; Firewyrm, a fire monster that
// rises for each battle and leaves lava where it lands; Flaming Arrows,
// which set forests burning; Fog of War; Good of the Many; Lone Wolf;
// Marksman; Palisade; Shattering Blow; Swashbuckler.
#include "cards/frostvale/war.h"

#include <string>

#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/despair_layers.h"
#include "cards/ambervale_i/dying_layers.h"
#include "cards/ambervale_i/effect_layers.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_i/justice_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/frostvale/frostvale_layers.h"
#include "cards/frostvale/war_layers.h"
#include "cards/legends/hope_layers.h"
#include "cards/legends/mind_layers.h"
#include "cards/legends/war_layers.h"
#include "model/board_screen.h"
#include "model/board_shape.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "spells/conditional_stat_layers.h"
#include "spells/spell_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"
#include "spells/terrain_kinds.h"

namespace {

constexpr int kForest = 1, kLava = 11;
constexpr int kFirewyrmLanding = 37, kShatteringBlowSound = 40;
constexpr int kBurningForest = 4337;

CSquare* SquareOfGroup(const QVCreature* creature) {
    CGroup* group = creature ? creature->GetGroup() : nullptr;
    return group ? group->GetSquare() : nullptr;
}

} // namespace

bool SVictimIsFlammable::Test(const CSpell* spell) {
    QVCreature* creature = spell ? spell->GetCreature() : nullptr;
    CSquare* square = SquareOfGroup(creature ? creature->GetVictim() : nullptr);
    if (!square) return false;
    return square->GetTerrainKind() == kForest ||
           (square->GetStructureKind() & (CSquare::kTown | CSquare::kColonyTown)) != 0;
}

int SBuckle::Amount(QVCreature* creature) {
    return creature ? creature->GetArmor() : 0;
}

// ------------------------------------------------------------ Field Surgery

using SFieldSurgeryBase =
    TCheckReq<TCheckIsFriendly<1>,
              TFullyHeal<TCastOnMinion<SIsDamaged, TSetNData<TMakeSpell<4256, 0>, -1>,
                                       ESpell<CInfectiousCreatureSpell, 2, 4>>>,
              1, 4>;

// Every creature of the friendly group is healed fully; a wounded one pays
// for it with one point of its maximum. The cast-on interface is its first
// base: the factory hands out its CSpell part.
class SFieldSurgery : public SFieldSurgeryBase {
public:
    using SFieldSurgeryBase::SFieldSurgeryBase;
    int GetNumber() const override { return 918; }
    std::string GetName() const override { return "Field Surgery"; }
    FROSTVALE_NEW_INSTANCE(SFieldSurgery)
};

// ------------------------------------------------------------ Firewyrm

using SFirewyrmBase = THasHelper<
    4155, TCombatHopper<TPickByPriority<THopTerrain<66624>, 0>,
                        TAddOneSpell<TMakeSpell<607, 0>,
                                     TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 128>>>>>>;

// A fire-walking wyrm kept off the board; before each combat phase it
// rises on a free Lava or Barren square, which becomes Lava.
class SFirewyrm : public SFirewyrmBase {
public:
    using SFirewyrmBase::SFirewyrmBase;
    int GetNumber() const override { return 919; }
    std::string GetName() const override { return "Firewyrm"; }
    void AfterHopOn(CGroup* group) override {
        SFirewyrmBase::AfterHopOn(group);
        CSquare* square = group ? group->GetSquare() : nullptr;
        if (!square) return;
        SSpellHold hold(this);
        BoardScreen().PlaySoundById(kFirewyrmLanding);
        AddTerrainToSquare(square, kLava, GetOwner(), true, true);
    }
};

// ------------------------------------------------------------ Flaming Arrows

// A forest set burning: after the turn's combat it is Barren. Held while
// it paves, since the new terrain revalidates the square's spells.
class HBurningForest
    : public THelper<kBurningForest, 0, TFinite2<1, TPave<32, 12, ESpell<CSpell, 4, 16>>>> {
public:
    using THelper::THelper;
    HBurningForest* NewInstance() const override {
        auto* fresh = new HBurningForest(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    void OnAllCombatOver() override {
        SSpellHold hold(this);
        THelper::OnAllCombatOver();
    }
};

using SFlamingArrowsBase = TCheckReq<
    TCheckMinionHouse<4095, 8192>,
    TAlterFixed<2, 1,
                TAlterIf<2, 3, SVictimIsFlammable, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>,
    1, 4>;

// +1 missile, +4 against a victim on a forest or in a town; an enemy it
// strikes on a forest sets the forest burning.
class SFlamingArrows : public SFlamingArrowsBase {
public:
    using SFlamingArrowsBase::SFlamingArrowsBase;
    int GetNumber() const override { return 920; }
    std::string GetName() const override { return "Flaming Arrows"; }
    void OnStrikeEnemy(QVCreature* enemy) override {
        SFlamingArrowsBase::OnStrikeEnemy(enemy);
        CSquare* square = SquareOfGroup(enemy);
        if (!square || !square->IsPlaced() || !IsOnBoard(square->GetPosition())) return;
        if (square->GetTerrainKind() != kForest || square->FindSpell(kBurningForest)) return;
        SSpellHold hold(this);
        CastSpellOnTargetObject(new HBurningForest(GetOwner()), square, this, 0);
    }
};

// ------------------------------------------------------------ Fog of War

// For three turns nobody sees any creature.
class SFogOfWar : public TFinite2<3, TConceal<7, ESpell<CSpell, 4, 128>>> {
public:
    using TFinite2::TFinite2;
    int GetNumber() const override { return 921; }
    std::string GetName() const override { return "Fog of War"; }
};

// ------------------------------------------------------------ Good of the Many

// The friendly recruit dies by the card.
class SGoodOfTheMany : public TCheckReq<TCheckIsFriendly<1>,
                                        TDieMinion<-100, 1, ESpell<QVCreatureSpell, 2, 1>>, 1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 922; }
    std::string GetName() const override { return "Good of the Many"; }
};

// ------------------------------------------------------------ Lone Wolf

// The refusal compares the incoming spell's owner with the player of its
// target: on the caster's swordsman, the caster's own minion and group
// spells are refused and the opponent's pass.
using SLoneWolfBase = TCheckReq<
    TCheckMinionHouse<4095, 4096>,
    TCheckReq<TCheckAtMostN<1, 1>,
              TAlterFixed<
                  1, 3,
                  TAlterFixed<8, 1,
                              TAlterMaxCurHp<
                                  6, TSquander<TCmpAnd<TCmpOwner<1>, TCmpTT<15>>,
                                               TCantJoin<TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>,
                                               5, 4>>>>,
              1, 4>,
    1, 4>;

// A swordsman alone: +3 melee, +1 armour, +6 hit points; no comrade joins
// it and its own side's spells cannot reach it.
class SLoneWolf : public SLoneWolfBase {
public:
    using SLoneWolfBase::SLoneWolfBase;
    int GetNumber() const override { return 923; }
    std::string GetName() const override { return "Lone Wolf"; }
};

// ------------------------------------------------------------ Marksman

// An archer: +1 missile, one more attack, +4 hit points.
class SMarksman
    : public TCheckReq<
          TCheckMinionHouse<4095, 8192>,
          TAlterFixed<
              2, 1,
              TAlterFixed<4, 1, TAlterMaxCurHp<4, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>>,
          1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 924; }
    std::string GetName() const override { return "Marksman"; }
};

// ------------------------------------------------------------ Palisade

// Archers of either side on the square: +1 armour.
class SPalisade
    : public TAlterTheirsIf<8, 1, TMinionHouse<4095, 8192>, TAlterRoot<ESpell<CSpell, 3, 16>>> {
public:
    using TAlterTheirsIf::TAlterTheirsIf;
    int GetNumber() const override { return 925; }
    std::string GetName() const override { return "Palisade"; }
};

// ------------------------------------------------------------ Shattering Blow

// The swordsman's first strike kills its enemy outright; the sword is then
// shattered, one melee lower for good.
class SShatteringBlow
    : public TCheckReq<TCheckMinionHouse<4095, 4096>,
                       TAlterVary<1, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>, 1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 926; }
    std::string GetName() const override {
        return GetVary() == 0 ? "Shattering Blow" : "Shattered Sword";
    }
    // The kill may end spells around this one: it stays held until the
    // hook returns.
    void OnStrikeEnemy(QVCreature* enemy) override {
        SSpellHold hold(this);
        TCheckReq::OnStrikeEnemy(enemy);
        if (GetVary() != 0 || !enemy) return;
        BoardScreen().PlaySoundById(kShatteringBlowSound);
        KillCreatureBySpell(this, enemy, GetCreature(), nullptr, nullptr);
        SetVary(-1);
    }
};

// ------------------------------------------------------------ Swashbuckler

// On the swordsman: its armour goes, and its level rises by what it was.
using HSwashbuckled =
    THelper<4338, 0,
            TAlterFixed<8, -1000, TAlterVary<16, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>>;

class SSwashbuckler
    : public TCheckReq<TCheckMinionHouse<4095, 4096>,
                       TRecastSetN<HSwashbuckled, SBuckle, ESpell<QVCreatureSpell, 2, 1>>, 1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 927; }
    std::string GetName() const override { return "Swashbuckler"; }
};

void RegisterFrostvaleWarCards() {
    RegisterCard(918, &CardFactory<SFieldSurgery>);
    RegisterCard(919, &CardFactory<SFirewyrm>);
    RegisterCard(920, &CardFactory<SFlamingArrows>);
    RegisterCard(921, &CardFactory<SFogOfWar>);
    RegisterCard(922, &CardFactory<SGoodOfTheMany>);
    RegisterCard(923, &CardFactory<SLoneWolf>);
    RegisterCard(924, &CardFactory<SMarksman>);
    RegisterCard(925, &CardFactory<SPalisade>);
    RegisterCard(926, &CardFactory<SShatteringBlow>);
    RegisterCard(927, &CardFactory<SSwashbuckler>);
    // Made by their cards alone; a saved game makes them back.
    RegisterRestoreOnly(4337, &CardFactory<HBurningForest>);
    RegisterRestoreOnly(4338, &CardFactory<HSwashbuckled>);
}
