// The Gildmoor Despair house: a hero planted in an enemy group, enemy
// minions turned Despair one a turn, lowered levels, a nightmare's touch in
// battle, a random death, panic in the towns, costlier spells for the
// opponent, and a night without battles.
#include "cards/gildmoor/despair.h"

#include <string>

#include "cards/ambervale_i/area_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/dying_layers.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_ii/mana_layers.h"
#include "cards/ambervale_ii/recruit_layers.h"
#include "cards/ambervale_ii/unmaking_layers.h"
#include "cards/duskmere/making_mind_layers.h"
#include "cards/duskmere/strike_side_layers.h"
#include "cards/frostvale/emberlight_layers.h"
#include "cards/frostvale/hope_layers.h"
#include "cards/frostvale/justice_life_layers.h"
#include "cards/frostvale/making_layers.h"
#include "cards/gildmoor/body_death_layers.h"
#include "cards/gildmoor/despair_hope_layers.h"
#include "cards/legends/death_layers.h"
#include "cards/legends/legend_layers.h"
#include "model/creation.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_creatures.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "model/victim_choice.h"
#include "spells/framework_predicates.h"
#include "spells/mother_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

namespace {

constexpr int kDespair = 1024;

// Every living creature of every swept group.
struct SAnyGroup {
    bool operator()(CSpell*, CGroup*) const { return true; }
};
struct SAnyMember {
    bool operator()(CSpell*, QVCreature*) const { return true; }
};
using SEveryMinion = TGatherMinions<SAnyGroup, SAnyMember>;

// The group itself, whatever it carries.
struct SCastGroupAlways {
    CGroup* operator()(CSpell*, CGroup* group, int) const { return group; }
};

} // namespace

// ------------------------------------------------------------ Odar

// Odar, the Despair swordsman hero: he strikes at random at friend and foe.
class HOdar
    : public THelper<4349, 0,
                     TIsHero<TChooseVictim<SRandomBothVictim, ESpell<QVCreatureSpell, 5, 1>>>> {
public:
    using THelper::THelper;
    const char* GetProperName() const override { return "Odar"; }
};

// Once Odar stands alone, his group passes to the caster.
class HOdarDefection
    : public THelper<
          4350, 0,
          TAddOneSpell<TMakeGroupSpell<4258, 0>,
                       TAddOneSpell<TMakeGroupSpell<4260, 0>,
                                    TTestedAddSpellsToGroup<TAddsSpellsToGroup_<TTestOwner<
                                        TGrSize_eq<1>, ESpell<QVCreatureSpell, 4, 1>>>>>>> {
public:
    using THelper::THelper;
};

using XOdarBase =
    TCheckReq<TCheckIsFriendly<0>,
              TCheckReq<TCheckAtLeastN<3, 1>,
                        TReplacesRecruit<TAddHero<kDespair, 4096, 4349,
                                                  ESpell<QVCreatureSpell, 5, 1>, SCreaturePromote>>,
                        1, 4>,
              1, 4>;

// An enemy recruit in a group of at least three is replaced by Odar, who
// stays the enemy's and kills a comrade on arrival. Once per game.
class XOdar : public XOdarBase {
public:
    using XOdarBase::XOdarBase;
    int GetNumber() const override { return 1028; }
    std::string GetName() const override { return "Odar"; }
    // The target's player: Odar joins the enemy group as one of its own.
    int RecruitFor() override { return 1; }
    void OnRecruitMade(QVCreature* recruit) override {
        XOdarBase::OnRecruitMade(recruit);
        if (CSpell* watch = MakeHelperSpell(4350, GetOwner()))
            CastSpellOnCreature(watch, recruit, this, 0);
        if (QVCreature* victim =
                ChooseTargetForCreature(recruit->GetGroup(), 4095, 0x7000, recruit))
            victim->Kick(recruit, nullptr, 3);
    }
};

// ------------------------------------------------------------ Comrades in Dolor

using SComradesInDolorBase = TOnePerPlayer<
    1024, TFinite2<4, TApplyCommenceSquares<
                          16, 1, 6291472, SEveryMinion,
                          TAlterTheirDamageZeroIf<0, kDespair, 12288, TMinionHouse<kDespair, 12288>,
                                                  ESpell<CSpell, 4, 128>>>>>;

// One random enemy minion turns Despair at each of four commence phases;
// Despair swordsmen and archers do each other no harm meanwhile.
class SComradesInDolor : public SComradesInDolorBase {
public:
    using SComradesInDolorBase::SComradesInDolorBase;
    int GetNumber() const override { return 1024; }
    std::string GetName() const override { return "Comrades in Dolor"; }
    void OnApplied(SEveryMinion& gathered) override {
        QVCreature* minion = RandomPick::Pick(gathered.Candidates());
        if (!minion || GetCreatureHouseBit(minion) == kDespair) return;
        CGroup* group = minion->GetGroup();
        ShowTargetEffect(this, group ? group->GetSquare() : nullptr);
        SetCreatureHouse(minion, kDespair);
    }
};

// ------------------------------------------------------------ Lethargy

class SLethargy
    : public TAlterTheirsIf<16, -1, TMinionHouse<4095, 12288>, TAlterRoot<ESpell<CSpell, 3, 128>>> {
public:
    using TAlterTheirsIf::TAlterTheirsIf;
    int GetNumber() const override { return 1025; }
    std::string GetName() const override { return "Lethargy"; }
};

// ------------------------------------------------------------ Nightmare

// Casts a visible Despond on the recruit group its monster fights.
class HNightmare
    : public THelper<
          4351, 0,
          TCastOnBeginCombat<TMinionHouse<4095, 12288>, SCastAlways,
                             TVisible<TMakeGroupSpell<528, 0>, 1>, ESpell<QVCreatureSpell, 3, 2>>> {
public:
    using THelper::THelper;
};

class SNightmare : public TAddOneSpell<TMakeSpell<4351, 0>,
                                       TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>> {
public:
    using TAddOneSpell::TAddOneSpell;
    int GetNumber() const override { return 1026; }
    std::string GetName() const override { return "Nightmare"; }
};

// ------------------------------------------------------------ Nihil's Touch

// One random creature of the groups the caster does not control dies.
class SNihilsTouch
    : public TApplyToSquares<16, 1, 2097168, SEveryMinion, TDiesMinion<1, ESpell<CSpell, 2, 128>>> {
public:
    using TApplyToSquares::TApplyToSquares;
    int GetNumber() const override { return 1027; }
    std::string GetName() const override { return "Nihil's Touch"; }
    void OnApplied(SEveryMinion& gathered) override {
        QVCreature* victim = RandomPick::Pick(gathered.Candidates());
        if (!victim) return;
        CGroup* group = victim->GetGroup();
        ShowTargetEffect(this, group ? group->GetSquare() : nullptr);
        Kill(victim);
    }
};

// ------------------------------------------------------------ Panic

// Every group in a town not led by a monster is disoriented, the caster's too.
class SPanic
    : public TApplyToSquares<0, 1, 4194352,
                             TCastEachGroup<SGroupAlways, SCastGroupAlways, TMakeGroupSpell<55, 0>>,
                             ESpell<CSpell, 2, 128>> {
public:
    using TApplyToSquares::TApplyToSquares;
    int GetNumber() const override { return 1029; }
    std::string GetName() const override { return "Panic"; }
};

// ------------------------------------------------------------ Pantogar's Failure

// The recruit turns Despair for good; while the card lasts the opponent's
// spells that use their house's first sphere cost one more of it.
class SPantogarsFailure
    : public TChangeNation<
          kDespair, 0,
          TAlterSpellCostIf<32, 1, 0, SOwnerHouse, SSpHasPrimary, ESpell<QVCreatureSpell, 3, 1>>> {
public:
    using TChangeNation::TChangeNation;
    int GetNumber() const override { return 1030; }
    std::string GetName() const override { return "Pantogar's Failure"; }
};

// ------------------------------------------------------------ Passing in the Night

class SPassingInTheNight;

// The night's truce: no battle, no discard and no further world spell.
class HPassingInTheNight
    : public THelper<
          4352, 0,
          TTellsMother<
              SPassingInTheNight,
              TSquander<TCmpBool<1>, TAllowDiscard<0, TCantFight<ESpell<CSpell, 4, 128>>>, 5, 4>>> {
public:
    using THelper::THelper;
    std::string GetName() const override {
        const std::string name = THelper::GetName();
        return name.empty() ? "Passing in the Night" : name;
    }
};

// Its helper stands from the first commencement after the cast to the second.
class SPassingInTheNight : public TCommenceOneChild<HPassingInTheNight, TSpDur_eq<1>,
                                                    TFinite2<2, ESpell<CSpell, 4, 128>>> {
public:
    using TCommenceOneChild::TCommenceOneChild;
    int GetNumber() const override { return 1031; }
    std::string GetName() const override { return "Passing in the Night"; }
};

// ------------------------------------------------------------ Registration

void RegisterGildmoorDespairCards() {
    RegisterCard(1028, &CardFactory<XOdar>);
    RegisterHelper(4349, &CardFactory<HOdar>);
    RegisterHelper(4350, &CardFactory<HOdarDefection>);
    RegisterCard(1024, &CardFactory<SComradesInDolor>);
    RegisterCard(1025, &CardFactory<SLethargy>);
    RegisterCard(1026, &CardFactory<SNightmare>);
    RegisterCard(1027, &CardFactory<SNihilsTouch>);
    RegisterCard(1029, &CardFactory<SPanic>);
    RegisterCard(1030, &CardFactory<SPantogarsFailure>);
    RegisterCard(1031, &CardFactory<SPassingInTheNight>);
    RegisterHelper(4351, &CardFactory<HNightmare>);
    RegisterHelper(4352, &CardFactory<HPassingInTheNight>);
}
