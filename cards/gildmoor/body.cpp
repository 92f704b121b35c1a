// The Gildmoor Body house: the Carnivorous Plant that cannot move; Jungle,
// which paves Forest and strengthens monsters summoned there; Korgian
// Loincloth; Mountaindancer, whose group climbs; Seedbearers, who plant
// forests where they go; and Animus of World, the token card that comes
// back to the hand.
#include "cards/gildmoor/body.h"

#include <string>
#include <vector>

#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_ii/nature_layers.h"
#include "cards/gildmoor/body_death_layers.h"
#include "cards/legends/death_layers.h"
#include "cards/legends/despair_layers.h"
#include "cards/legends/legend_layers.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/model_rules.h"
#include "model/rules_casting.h"
#include "model/rules_groups.h"
#include "model/rules_recruits.h"
#include "model/square.h"
#include "spells/board_hop.h"
#include "spells/combat_layers.h"
#include "spells/conditional_stat_layers.h"
#include "spells/mother_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

// ------------------------------------------------------------ Oro and Vlad

// Oro, the Body swordsman hero.
class HOro : public THelper<4343, 0, TIsHero<ESpell<QVCreatureSpell, 5, 1>>> {
public:
    using THelper::THelper;
    const char* GetProperName() const override { return "Oro"; }
};

using XOroBase =
    TCheckReq<TCheckIsFriendly<1>,
              TCheckReq<TCheckOr<TCheckHasOption<1>, TCheckIsEmpty<1>>,
                        TAddHero<1, 4096, 4343, ESpell<CSpell, 5, 64>, SDoNothing>, 1, 4>,
              1, 4>;

class XOro : public XOroBase {
public:
    using XOroBase::XOroBase;
    int GetNumber() const override { return 1012; }
    std::string GetName() const override { return "Oro and Vlad"; }
    // The hero gets Rite of Growth; a cast from the hand also casts the
    // twin legend on the same structure, which casts this one no more.
    void OnRecruitMade(QVCreature* recruit) override {
        XOroBase::OnRecruitMade(recruit);
        if (CSpell* rite = MakeCardSpell(6, GetOwner()))
            CastSpellOnCreature(rite, recruit, nullptr, 0);
        // Made by another spell: cast-mode bit 0 with the secondary flag set.
        if (GetRevealFlag() && (GetCastMode() & 1)) return;
        if (CSpell* twin = MakeSpell(1096, GetOwner(), 0))
            CastSpellOnTargetObject(twin, GetTarget(), nullptr, 0);
    }
};

// ------------------------------------------------------------ Animus of World

using SAnimusOfWorldBase =
    TAlterMaxCurHp<3, TAlterRoot<TExpanseCost<ESpell<QVCreatureSpell, 3, 3>>>>;

class SAnimusOfWorld : public SAnimusOfWorldBase {
public:
    using SAnimusOfWorldBase::SAnimusOfWorldBase;
    int GetNumber() const override { return 1015; }
    std::string GetName() const override { return "Animus of World"; }
};

// ------------------------------------------------------------ Carnivorous Plant

// The plant's fighting rule: melee grows with its current hit points, drops
// by 5 while its player has the edge, and it withdraws from round 4 on.
using HCarnivorousPlant =
    THelper<4344, 0,
            TAlterCalc<1, SAddCurrHp,
                       TAlterIf<1, -5, TOwnerHasInit<1>,
                                TAlterRoot<TWithdrawInRound<4, ESpell<QVCreatureSpell, 3, 2>>>>>>;

class SCarnivorousPlant
    : public TAddOneSpell<
          TMakeSpell<4344, 0>,
          TAddOneSpell<TMakeSpell<4253, 0>,
                       TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>>> {
public:
    using TAddOneSpell::TAddOneSpell;
    int GetNumber() const override { return 1008; }
    std::string GetName() const override { return "Carnivorous Plant"; }
};

// ------------------------------------------------------------ Jungle

// On each monster summoned in the jungle: +3 maximum hit points, healed.
class HJungle : public THelper<
                    4345, 1009,
                    TCheckReq<TCheckMinionHouse<4095, 16384>,
                              TAlterMaxCurHp<3, TAlterRoot<ESpell<QVCreatureSpell, 3, 2>>>, 1, 4>> {
public:
    explicit HJungle(CPlayer* owner) : THelper(owner) {
        SetEnchantFlag(true);
        SetStackable(true);
    }
};

class SJungle
    : public THasHelper<4345, TCheckState<8, TCheckTerrain<1, 1>,
                                          TPave<-100, 1,
                                                TZoomPostSummoning<TCastIterOnSummoning<
                                                    16384, SIsTrue, SCastOnce, TMakeSpell<4345, 0>,
                                                    ESpell<CSpell, 3, 16>>>>>> {
public:
    using THasHelper::THasHelper;
    int GetNumber() const override { return 1009; }
    std::string GetName() const override { return "Jungle"; }
};

// ------------------------------------------------------------ Korgian Loincloth

class SKorgianLoincloth
    : public TAlterFixed<8, 1, TAlterFixed<16, 1, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>> {
public:
    using TAlterFixed::TAlterFixed;
    int GetNumber() const override { return 1010; }
    std::string GetName() const override { return "Korgian Loincloth"; }
};

// ------------------------------------------------------------ Mountaindancer

class SMountaindancer;

// The dancer's group climbs while the dancer lasts.
class HMountaindancer
    : public THelper<
          4346, 0,
          TTellsMother<SMountaindancer, TTerrainWalk<4, ESpell<CInfectiousCreatureSpell, 4, 4>>>> {
public:
    using THelper::THelper;
    HMountaindancer* NewInstance() const override {
        auto* fresh = new HMountaindancer(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

class SMountaindancer
    : public TCheckReq<
          TCheckMinionHouse<4095, 4096>,
          TAlterFixed<1, 1,
                      TAlterRoot<TGroupMother<HMountaindancer, ESpell<QVCreatureSpell, 3, 1>>>>,
          1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 1011; }
    std::string GetName() const override { return "Mountaindancer"; }
};

// ------------------------------------------------------------ Outcast

namespace {

// The made spell on the group, cast for the parent's owner with the parent
// as parent.
void CastOnGroup(int number, bool helper, CSpell* parent, CGroup* group) {
    CSpell* made = helper ? MakeHelperSpell(number, parent->GetOwner())
                          : MakeCardSpell(number, parent->GetOwner());
    if (!made || !group) {
        SpellRef dispose(made);
        return;
    }
    made->SetGroup(group);
    CastSpellWithFlags(made, parent, 0);
}

// A group of the home group's controller left on the home square (an
// outcast whose move was refused) goes back into the home group, without
// the group spells it took along.
void RejoinOutcasts(CGroup* home) {
    CSquare* square = home ? home->GetSquare() : nullptr;
    if (!square) return;
    const std::vector<CGroup*> groups = square->GetGroups();
    for (CGroup* group : groups) {
        if (group == home || group->GetController() != home->GetController()) continue;
        for (QVCreature* c : group->Walk()) BoardHop::ExpireGroupSpells(c, nullptr);
        group->MergeInto(home);
    }
}

} // namespace

// Holds the rest of the group in place for a turn; at the end of the
// movement phase an outcast still beside it rejoins it.
class HOutcast
    : public THelper<4347, 0,
                     TFinite2<1, TCancelMove<TCantMove<ESpell<CInfectiousCreatureSpell, 4, 12>>>>> {
public:
    using THelper::THelper;
    HOutcast* NewInstance() const override {
        auto* fresh = new HOutcast(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    int OnPreCombatPhase() override {
        const int answer = THelper::OnPreCombatPhase();
        RejoinOutcasts(GetGroup());
        return answer;
    }
};

class SOutcast
    : public TCheckReq<TCheckIsFriendly<1>,
                       TCheckReq<TCheckAtLeastN<2, 1>, ESpell<QVCreatureSpell, 4, 1>, 1, 4>, 1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 1013; }
    std::string GetName() const override { return "Outcast"; }
    // When the group is about to move, the recruit goes alone with its
    // destination and Fleetness, and the rest stays behind for a turn.
    void OnPreMovePhase() override {
        TCheckReq::OnPreMovePhase();
        SSpellHold hold(this);
        QVCreature* creature = GetCreature();
        CGroup* old = creature ? creature->GetGroup() : nullptr;
        CSquare* square = old ? old->GetSquare() : nullptr;
        if (!square || !old->GetMove()) return;
        CSquare* destination = old->GetMove()->GetDestination();
        if (!destination || destination == square) return;
        CGroup* alone = SplitCreatureIntoNewGroup(creature, this);
        if (!alone || creature->IsRemoved()) return;
        alone->UpdateSprite(2);
        BoardHop::ExpireGroupSpells(creature, nullptr);
        Expire();
        CompleteGroupMoveTo(alone, destination);
        CastOnGroup(687, false, this, alone);
        CastOnGroup(4347, true, this, old);
        // The old group stays the square's group; the new one is still
        // held by the square.
        square->RemoveGroup(alone);
        square->SetGroup(alone);
    }
};

// ------------------------------------------------------------ Seedbearers

class SSeedbearers
    : public THasHelper<4104, TPaveOnMove<-1, 1, ESpell<CInfectiousCreatureSpell, 3, 12>>> {
public:
    using THasHelper::THasHelper;
    SSeedbearers* NewInstance() const override { return new SSeedbearers(GetOwner()); }
    int GetNumber() const override { return 1014; }
    std::string GetName() const override { return "Seedbearers"; }
};

void RegisterGildmoorBodyCards() {
    RegisterCard(1012, &CardFactory<XOro>);
    RegisterHelper(4343, &CardFactory<HOro>);
    RegisterCard(1015, &CardFactory<SAnimusOfWorld>);
    RegisterCard(1008, &CardFactory<SCarnivorousPlant>);
    RegisterCard(1009, &CardFactory<SJungle>);
    RegisterCard(1010, &CardFactory<SKorgianLoincloth>);
    RegisterCard(1011, &CardFactory<SMountaindancer>);
    RegisterCard(1013, &CardFactory<SOutcast>);
    RegisterCard(1014, &CardFactory<SSeedbearers>);
    RegisterHelper(4344, &CardFactory<HCarnivorousPlant>);
    RegisterHelper(4345, &CardFactory<HJungle>);
    RegisterHelper(4347, &CardFactory<HOutcast>);
    RegisterRestoreOnly(4346, &CardFactory<HMountaindancer>);
}
