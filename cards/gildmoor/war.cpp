// The Gildmoor War house: the legend Vlad and Oro, who brings his twin
// legend onto the same structure; levels for promoted killers; a cannon
// fired at the start of battles; the edge for the highest-level recruit;
// a decoy that draws the enemy's blows; a town moved to a group's square;
// a general whose neighbouring squares strike harder; and Growing Strife,
// the token card that comes back to the hand.
#include "cards/gildmoor/war.h"

#include <map>
#include <string>

#include "cards/ambervale_i/area_layers.h"
#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/dying_layers.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_ii/nature_layers.h"
#include "cards/ambervale_ii/recruit_layers.h"
#include "cards/duskmere/making_mind_layers.h"
#include "cards/duskmere/relation_layers.h"
#include "cards/duskmere/strike_side_layers.h"
#include "cards/gildmoor/body_death_layers.h"
#include "cards/gildmoor/justice_life_layers.h"
#include "cards/gildmoor/war_layers.h"
#include "cards/legends/despair_layers.h"
#include "cards/legends/legend_layers.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/random_picks.h"
#include "model/recruit_factory.h"
#include "model/rules_players.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "spells/board_hop.h"
#include "spells/combat_layers.h"
#include "spells/mother_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

namespace {

// ------------------------------------------------------------ Vlad and Oro

// Vlad Hrothgar, the War swordsman hero.
class HVladHrothgar : public THelper<4373, 0, TIsHero<ESpell<QVCreatureSpell, 5, 1>>> {
public:
    using THelper::THelper;
    const char* GetProperName() const override { return "Vlad Hrothgar"; }
};

using XVladHrothgarBase =
    TCheckReq<TCheckIsFriendly<1>,
              TCheckReq<TCheckOr<TCheckHasOption<1>, TCheckIsEmpty<1>>,
                        TAddHero<32, 4096, 4373, ESpell<CSpell, 5, 64>, SDoNothing>, 1, 4>,
              1, 4>;

class XVladHrothgar : public XVladHrothgarBase {
public:
    using XVladHrothgarBase::XVladHrothgarBase;
    int GetNumber() const override { return 1096; }
    std::string GetName() const override { return "Vlad and Oro"; }
    // The hero gets Veteran; a cast from the hand also casts the twin
    // legend on the same structure, which, made by this one, casts it no
    // more.
    void OnRecruitMade(QVCreature* recruit) override {
        XVladHrothgarBase::OnRecruitMade(recruit);
        if (CSpell* veteran = MakeCardSpell(8, GetOwner()))
            CastSpellOnCreature(veteran, recruit, nullptr, 0);
        if (WarLayers::IsMadeBySpell(this)) return;
        if (CSpell* twin = MakeSpell(1012, GetOwner(), 0))
            CastSpellOnTargetObject(twin, GetTarget(), nullptr, 0);
    }
};

// ------------------------------------------------------------ Book of War

// A promoted killer's level bonus: 1 from the next commence phase, then at
// most one more a turn for further kills.
using HBookOfWar =
    THelper<4374, 0,
            TAlterQuantity<16, SAddQuantity,
                           TAlterRoot<TDeferQuantityToCommence<1, ESpell<QVCreatureSpell, 3, 1>>>>>;

class SBookOfWar : public TAddOnKillIf<HBookOfWar, TIsExp<3, 1>, ESpell<CSpell, 3, 128>> {
public:
    using TAddOnKillIf::TAddOnKillIf;
    int GetNumber() const override { return 1089; }
    std::string GetName() const override { return "Book of War"; }
};

// ------------------------------------------------------------ Cannon

using SCannonBase = TOnePerPlayer<
    1090,
    TOncePerBattle<TGetCombatants<27, 1,
                                  TDamagesGroupsIf<0, 1, TGroupHasAny<TMinionHouse<32, 8192>, 1, 1>,
                                                   SGroupAlways, ESpell<CSpell, 3, 128>>>>>;

// One per player: at each battle's start, when the owner's group holds a
// living War archer, every living enemy creature takes 1 through armour.
class SCannon : public SCannonBase {
public:
    using SCannonBase::SCannonBase;
    int GetNumber() const override { return 1090; }
    std::string GetName() const override { return "Cannon"; }
    int OnCombatants(CGroup* own, CGroup* enemy) override {
        this->DamageGroups(own, enemy);
        return SCannonBase::OnCombatants(own, enemy);
    }
};

// ------------------------------------------------------------ Challenge

// Polls the living creatures of each swept square's group.
class RPollMinions : public CAppliesToSquare {
public:
    using CAppliesToSquare::CAppliesToSquare;
    virtual void PollMinion(QVCreature*) {}
    void operator()(CSquare* square) {
        for (QVCreature* creature :
             JusticeLifeLayers::LivingCreatures(JusticeLifeLayers::GroupOn(square)))
            PollMinion(creature);
    }
    // The sweep's step, in place of the applier's group walk.
    void ForEachMinion(CSquare* square) { (*this)(square); }
};

// Each controller's best effective level, keyed by player index (2 the
// neutral player), so the winner is the same on both clients.
class SChallengePoll_ : public RPollMinions {
public:
    using RPollMinions::RPollMinions;
    void PollMinion(QVCreature* creature) override {
        IFWKernel* kernel = GetKernel();
        int player = kernel ? kernel->GetPlayerIndex(creature->GetController()) : -1;
        if (player < 0 || player > 2) player = 2;
        int& best = bestLevel[player];
        const int level = creature->GetLevel();
        if (level > best) best = level;
    }
    // The one player with the highest level; -1 for none or a tie.
    int Winner() const {
        int winner = -1, top = -1;
        bool tie = false;
        for (const auto& [player, level] : bestLevel) {
            if (level > top) {
                top = level;
                winner = player;
                tie = false;
            } else if (level == top) {
                tie = true;
            }
        }
        return tie ? -1 : winner;
    }
    std::map<int, int> bestLevel;
};

// The edge goes to the player with the highest-level minion in groups not
// led by a monster; the kernel ignores the neutral player.
class SChallenge : public TApplyToSquares<0, 1, 0x400010, SChallengePoll_, ESpell<CSpell, 2, 128>> {
public:
    using TApplyToSquares::TApplyToSquares;
    int GetNumber() const override { return 1091; }
    std::string GetName() const override { return "Challenge"; }
    void OnApplied(SChallengePoll_& poll) override {
        const int winner = poll.Winner();
        IFWKernel* kernel = GetKernel();
        if (winner < 0 || !kernel) return;
        CPlayer* player = winner == 2 ? kernel->GetNeutralPlayer() : kernel->GetPlayer(winner);
        // A null player would mean the kernel's default side: never asked.
        if (player) kernel->SetEdge(player);
    }
};

// ------------------------------------------------------------ Decoy

class HDecoyMother;
class HDecoyOnly1M;

// On the enemy group for one combat: its creatures without a victim take
// the decoy.
using HDecoyVictim =
    THelper<4376, 0,
            TTellsMother<HDecoyMother,
                         TChooseVictim<TUnlessVictim<SGroupMotherVictim>,
                                       TWhileFighting<ESpell<CInfectiousCreatureSpell, 4, 12>>>>>;

// On the decoy: armour +2, the Decoy card when inspected, and the victim
// helper put on the group it fights at every battle.
class HDecoyMother
    : public THelper<
          4375, 0,
          TCardArt<TAlterFixed<
              8, 2, TAlterRoot<TRemakeEnemyMother<HDecoyVictim, ESpell<QVCreatureSpell, 3, 1>>>>>> {
public:
    using THelper::THelper;
};

// On the decoy's group: a creature carrying a decoy card or this helper
// cannot join.
using HDecoyOnly =
    THelper<4378, 0,
            TTellsMother<HDecoyOnly1M, TOneInGroup<TVCons<TVPushOne<1092>, TVPushOne<4378>>,
                                                   ESpell<CInfectiousCreatureSpell, 3, 4>>>>;

class HDecoyOnly1M
    : public THelper<4377, 0, TGroupMother<HDecoyOnly, ESpell<QVCreatureSpell, 3, 1>>> {
public:
    using THelper::THelper;
};

// A War swordsman joins a friendly group and fights with Pacifism.
class SDecoy
    : public TCheckReq<TCheckIsFriendly<1>,
                       TAddRecruit<32, 4096, ESpell<CInfectiousCreatureSpell, 2, 4>>, 1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 1092; }
    std::string GetName() const override { return "Decoy"; }
    SDecoy* NewInstance() const override { return new SDecoy(GetOwner()); }
    void OnRecruitMade(QVCreature* recruit) override {
        TCheckReq::OnRecruitMade(recruit);
        if (CSpell* pacifism = MakeCardSpell(713, GetOwner())) {
            pacifism->SetEnchantFlag(false);
            CastSpellOnCreature(pacifism, recruit, nullptr, 0);
        }
        CastSpellOnCreature(new HDecoyOnly1M(GetOwner()), recruit, this, 0);
        CastSpellOnCreature(new HDecoyMother(GetOwner()), recruit, this, 0);
    }
};

// ------------------------------------------------------------ Defensive Pact

// One of the caster's towns, drawn, moves to the square of a friendly
// group outside a structure.
class SDefensivePact
    : public TCheckReq<
          TCheckIsFriendly<1>,
          TCheckReq<TCheckInStructure<0, 1>,
                    TCreatesStructure<4, 3, ESpell<CInfectiousCreatureSpell, 2, 4>>, 1, 4>,
          1, 4> {
public:
    explicit SDefensivePact(CPlayer* owner) : TCheckReq(owner) { SetInfectious(true); }
    int GetNumber() const override { return 1093; }
    std::string GetName() const override { return "Defensive Pact"; }
    SDefensivePact* NewInstance() const override { return new SDefensivePact(GetOwner()); }
    // A recast (a reloaded game) finds the town moved already.
    void Execute() override {
        TCheckReq::Execute();
        if (!IsFreshCast(GetCastMode())) return;
        SSpellHold hold(this);
        CRecruitFactory* town = RandomStructureOfKind(GetOwner(), 12);
        CSquare* from = town ? town->GetSquare() : nullptr;
        if (!from) return;
        ShowTargetEffect(this, from);
        // The town and its colony helper go; the owner's structure list
        // drops it as the town loses its owner. A group there stays.
        ApplyColonyChange(from, this, 12, 1, -1);
        CreateStructure();
    }
};

// ------------------------------------------------------------ General

class SGeneral;

// One square of the zone: the owner's creatures there strike 1 harder.
class HGeneral
    : public THelper<4379, 0,
                     TTellsMother<SGeneral, TAlterTheirsIf<1, 1, TIsFriendly<1>,
                                                           TAlterRoot<ESpell<CSpell, 4, 16>>>>> {
public:
    using THelper::THelper;
    HGeneral* NewInstance() const override {
        auto* fresh = new HGeneral(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

// Only the caster (or nobody) may be given it; once on, an enemy's minion
// spell on the recruit is refused with the card's name.
class SGeneral
    : public TZoneMother<
          HGeneral, 4, 0,
          TCheckState<3, TCheckIsFriendly<1>,
                      TSquander<TCmpAnd<TCmpOwner<6>, TCmpTT<3>>, ESpell<QVCreatureSpell, 3, 1>>>> {
public:
    using TZoneMother::TZoneMother;
    int GetNumber() const override { return 1094; }
    std::string GetName() const override { return "General"; }
};

// ------------------------------------------------------------ Growing Strife

// +1 melee damage on a swordsman; the card comes back with one token more.
class SGrowingStrife
    : public TCheckReq<TCheckMinionHouse<4095, 4096>,
                       TAlterFixed<1, 1, TAlterRoot<TExpanseCost<ESpell<QVCreatureSpell, 3, 1>>>>,
                       1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 1095; }
    std::string GetName() const override { return "Growing Strife"; }
};

} // namespace

void RegisterGildmoorWarCards() {
    RegisterCard(1096, &CardFactory<XVladHrothgar>);
    RegisterHelper(4373, &CardFactory<HVladHrothgar>);
    RegisterCard(1089, &CardFactory<SBookOfWar>);
    RegisterCard(1090, &CardFactory<SCannon>);
    RegisterCard(1091, &CardFactory<SChallenge>);
    RegisterCard(1092, &CardFactory<SDecoy>);
    RegisterCard(1093, &CardFactory<SDefensivePact>);
    RegisterCard(1094, &CardFactory<SGeneral>);
    RegisterCard(1095, &CardFactory<SGrowingStrife>);
    RegisterHelper(4374, &CardFactory<HBookOfWar>);
    RegisterHelper(4376, &CardFactory<HDecoyVictim>);
    RegisterHelper(4375, &CardFactory<HDecoyMother>);
    // Made by their mothers and the decoy alone; a saved game makes them back.
    RegisterRestoreOnly(4377, &CardFactory<HDecoyOnly1M>);
    RegisterRestoreOnly(4378, &CardFactory<HDecoyOnly>);
    RegisterRestoreOnly(4379, &CardFactory<HGeneral>);
}
