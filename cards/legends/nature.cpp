// The Nature legend file: Diomesia and her hero, Geomancy, Karillian
// Arrows with its venom, Simian Warriors with their three pictures, and
// Stone Circle.
#include "cards/legends/nature.h"

#include <string>

#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/dying_layers.h"
#include "cards/ambervale_i/timing_layers.h"
#include "cards/legends/legend_layers.h"
#include "cards/legends/nature_layers.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/fw_ui.h"
#include "interfaces/game_context.h"
#include "model/board_choice.h"
#include "model/board_screen.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "spells/combat_layers.h"
#include "spells/quantity_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

// ------------------------------------------------------------ Diomesia

// On a swordsman recruit of the mother's group: no melee attack, and a
// tankard in place of the weapon. Copies on other creatures fail the test
// when the group spell is checked again, and go.
class HDiomesiaChild
    : public THelper<
          4176, 0,
          TWeaponArt<TCheckReq<
              TCheckMinionHouse<4095, 4096>,
              TTellsMother<
                  BDiomesiaMother_,
                  TAlterFixed<1, -1000, TAlterRoot<ESpell<CInfectiousCreatureSpell, 4, 4>>>>,
              1, 4>>> {
public:
    using THelper::THelper;
    HDiomesiaChild* NewInstance() const override {
        auto* fresh = new HDiomesiaChild(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    std::string ArtName() override { return "Tankard"; }
};

BDiomesiaMother_::~BDiomesiaMother_() = default;

// Made on the hero at the start of each of its battles; its child goes on
// the group the hero's group fights, and it ends with the battle.
class HDiomesiaMother : public THelper<4279, 0, TWhileFighting<BDiomesiaMother_>> {
public:
    using THelper::THelper;
    HDiomesiaMother* NewInstance() const override { return new HDiomesiaMother(GetOwner()); }
    CGroup* TargetGroup() override {
        CGroup* own = MotherLayers::GroupOfSpellCreature(this);
        return own ? own->GetOpponent() : nullptr;
    }
    // An enemy without swordsmen keeps no child, and the mother goes at
    // once. A recast (a reloaded game) waits for its saved children.
    void Execute() override {
        THelper::Execute();
        if (IsFreshCast(GetCastMode()) && Children().empty()) Expire();
    }
};

// The hero helper: the hero's group's swordsmen carry its child, and every
// battle of the hero gets a mother for the enemy's swordsmen.
class HDiomesia : public THelper<4175, 0, TIsHero<TGetEnemy<27, BDiomesiaMother_>>> {
public:
    explicit HDiomesia(CPlayer* owner) : THelper(owner) { SetSpellType(5); }
    HDiomesia* NewInstance() const override { return new HDiomesia(GetOwner()); }
    int TestEnemy(CGroup*, CGroup*, CSquare*) override {
        QVCreature* hero = GetCreature();
        auto* mother = new HDiomesiaMother(nullptr);
        mother->SetOwner(GetOwner());
        mother->SetCreature(hero);
        CastSpellOnCreatureObject(mother, hero, nullptr, 0);
        return 5;
    }
};

class XDiomesia
    : public TAddHero<512, 4096, 4175, ESpell<CInfectiousCreatureSpell, 5, 4>, SCreaturePromote> {
public:
    using TAddHero::TAddHero;
    XDiomesia* NewInstance() const override { return new XDiomesia(GetOwner()); }
    // The hero fights without armour of its own.
    void OnRecruitMade(QVCreature* recruit) override {
        TAddHero::OnRecruitMade(recruit);
        recruit->SetArmorPoints(0);
    }
    int GetNumber() const override { return 450; }
    std::string GetName() const override { return "Diomesia"; }
};

// ------------------------------------------------------------ Geomancy

class SGeomancy : public ESpell<CSpell, 2, 128> {
public:
    using ESpell::ESpell;
    // Every square rolls its terrain again; the board is drawn once after.
    void Execute() override {
        IFWKernel* kernel = GetKernel();
        {
            SSpriteDrawSentry batch;
            RollTerrainIndependent(kernel ? kernel->GetBoard() : nullptr);
        }
        if (IFWUI* ui = GetGameUI()) ui->Invalidate(false);
    }
    int GetNumber() const override { return 460; }
    std::string GetName() const override { return "Geomancy"; }
};

// ------------------------------------------------------------ Karillian Arrows

// Deals its count at every new round of the battle it was given in.
class HKarillianVenom
    : public THelper<4157, 0, TWhileFighting<THasQuantity<ESpell<QVCreatureSpell, 4, 3>>>> {
public:
    using THelper::THelper;
    HKarillianVenom* NewInstance() const override {
        auto* fresh = new HKarillianVenom(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    int OnNewCombatRound(int round) override {
        // The damage may kill the creature and end the venom.
        SSpellHold hold(this);
        THelper::OnNewCombatRound(round);
        if (QVCreature* creature = GetCreature()) creature->Ding(nullptr, this, GetQuantity(), 12);
        return 5;
    }
};

template <> struct THelperNumber<HKarillianVenom> { static constexpr int value = 4157; };

class SKarillianArrows
    : public TCheckReq<TCheckMinionHouse<4095, 8192>,
                       TAddOnDealDamage<HKarillianVenom, ESpell<QVCreatureSpell, 3, 1>>, 1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 410; }
    std::string GetName() const override { return "Karillian Arrows"; }
};

// ------------------------------------------------------------ Simian Warriors

using HSimianB = THelper<4192, 0, TTileArtSuffix<98, ESpell<QVCreatureSpell, 3, 2>>>;
using HSimianA = THelper<4193, 0, TTileArtSuffix<97, ESpell<QVCreatureSpell, 3, 2>>>;
using HSimianC = THelper<4194, 0, TTileArtSuffix<99, ESpell<QVCreatureSpell, 3, 2>>>;

class SSimianWarriors
    : public TAddOneSpell<
          TMakeSpell<4192, 0>,
          TAddOneSpell<
              TMakeSpell<4193, 0>,
              TAddOneSpell<TMakeSpell<4194, 0>,
                           TCreateMonsterMixed<1, 3, 10, THasSeed<ESpell<CSpell, 1, 16>>>>>> {
public:
    using TAddOneSpell::TAddOneSpell;
    int GetNumber() const override { return 451; }
    std::string GetName() const override { return "Simian Warriors"; }
};

// ------------------------------------------------------------ Stone Circle

// +1 level on the square; spells aimed at anything on it but the world are
// refused.
class SStoneCircle
    : public TSquander<TCmpTT<63>,
                       TAlterTheirsIf<16, 1, SIsTrue, TAlterRoot<ESpell<CSpell, 3, 16>>>, 5, 4> {
public:
    using TSquander::TSquander;
    int GetNumber() const override { return 459; }
    std::string GetName() const override { return "Stone Circle"; }
};

// ------------------------------------------------------------ Registration


void RegisterNatureLegendCards() {
    RegisterCard(450, &CardFactory<XDiomesia>);
    RegisterHelper(4175, &CardFactory<HDiomesia>);
    RegisterCard(460, &CardFactory<SGeomancy>);
    RegisterCard(410, &CardFactory<SKarillianArrows>);
    RegisterCard(451, &CardFactory<SSimianWarriors>);
    RegisterCard(459, &CardFactory<SStoneCircle>);
    RegisterHelper(4157, &CardFactory<HKarillianVenom>);
    RegisterHelper(4192, &CardFactory<HSimianB>);
    RegisterHelper(4193, &CardFactory<HSimianA>);
    RegisterHelper(4194, &CardFactory<HSimianC>);
    // Made by the hero alone; a saved game makes them back.
    RegisterRestoreOnly(4279, &CardFactory<HDiomesiaMother>);
    RegisterRestoreOnly(4176, &CardFactory<HDiomesiaChild>);
}
