// The Frostvale Life house: mantles and favours that turn spells away
// (Adriel's Mantle, Seelie Favor, Individualism), graces on the recruits a
// structure trains (Auberol's Grace, Clandestine), an elixir for every
// recruit, archers keen against swordsmen (Cadre), a fae gift whose blows
// heal, a dance that heals the squares around it and bars its own, a steed
// that carries a group one step on, the healer who never fights (Vivant)
// and the spring that heals the whole board once.
#include "cards/frostvale/life.h"

#include <string>

#include "cards/ambervale_i/area_layers.h"
#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/despair_layers.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_ii/nature_layers.h"
#include "cards/ambervale_ii/unmaking_layers.h"
#include "cards/duskmere/abomination_layers.h"
#include "cards/frostvale/justice_life_layers.h"
#include "cards/legends/body_layers.h"
#include "cards/legends/death_layers.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/qv_node.h"
#include "model/rules_groups.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "model/square_array.h"
#include "spells/conditional_stat_layers.h"
#include "spells/mother_layers.h"
#include "spells/spell_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"
#include "spells/terrain_kinds.h"

namespace {

// Swordsmen and archers of any house.
constexpr int kAnyHouse = 4095;
constexpr int kRecruitKinds = 0x3000;
// One step toward the controller's top left: dx -1 and dy -1, packed.
constexpr int kDiagonalStep = -1;

} // namespace

// ------------------------------------------------------------ Adriel's Mantle

// For two turns no minion or group spell of either player reaches the group.
class SAdrielsMantle
    : public TFinite2<2, TSquander<TCmpTT<15>, ESpell<CInfectiousCreatureSpell, 4, 12>, 5, 4>> {
public:
    using TFinite2::TFinite2;
    SAdrielsMantle* NewInstance() const override { return new SAdrielsMantle(GetOwner()); }
    int GetNumber() const override { return 862; }
    std::string GetName() const override { return "Adriel's Mantle"; }
};

// ------------------------------------------------------------ Auberol's Grace

// +4 maximum hit points, healed with them, for each recruit trained there.
using HAuberolsGrace =
    THelper<4317, 863, TAlterMaxCurHp<4, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>;

// The structure is no colony any more, and its trainees are the hardier.
class SAuberolsGrace
    : public TModifyStructure<8, 4, 0, TEquipTrainee<4317, ESpell<CSpell, 3, 64>>> {
public:
    using TModifyStructure::TModifyStructure;
    int GetNumber() const override { return 863; }
    std::string GetName() const override { return "Auberol's Grace"; }
};

// ------------------------------------------------------------ Cadre

using SCadreBase = TCheckReq<TCheckMinionHouse<kAnyHouse, 8192>,
                             TAlterIf<2, 1, TVictimMinionHouse<kAnyHouse, 4096>,
                                      TAlterRoot<ESpell<CInfectiousCreatureSpell, 3, 4>>>,
                             1, 4>;

// Archers of the group shoot one harder at swordsmen.
class SCadre : public SCadreBase {
public:
    using SCadreBase::SCadreBase;
    SCadre* NewInstance() const override { return new SCadre(GetOwner()); }
    int GetNumber() const override { return 864; }
    std::string GetName() const override { return "Cadre"; }
};

// ------------------------------------------------------------ Clandestine

// Hidden from everyone but its controller.
using HClandestine = THelper<4318, 865, TConceal<6, ESpell<QVCreatureSpell, 3, 1>>>;

// For five turns the structure's trainees are hidden from the opponent.
class SClandestine : public TFinite2<5, TEquipTrainee<4318, ESpell<CSpell, 4, 64>>> {
public:
    using TFinite2::TFinite2;
    int GetNumber() const override { return 865; }
    std::string GetName() const override { return "Clandestine"; }
};

// ------------------------------------------------------------ Elixir Vitae

using HElixirVitae =
    THelper<4319, 866, TAlterFixed<32, 6, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>;

// Every recruit of a recruit-led group, of either player, gets +6 maximum
// hit points once.
class SElixirVitae
    : public THasHelper<4319,
                        TApplyToSquares<0, 1, 4194320,
                                        TCastEachMinion<TMinionHouse<kAnyHouse, 12288>, SCastOnce,
                                                        TVisible<TMakeSpell<4319, 0>, 1>>,
                                        ESpell<CSpell, 2, 128>>> {
public:
    using THasHelper::THasHelper;
    int GetNumber() const override { return 866; }
    std::string GetName() const override { return "Elixir Vitae"; }
};

// ------------------------------------------------------------ Fae Gift

class SFaeGift;

// On the world while the gift stands: the gifted recruit's blows heal.
class HFaeGift : public THelper<4316, 0, TTellsMother<SFaeGift, ESpell<CSpell, 4, 128>>> {
public:
    using THelper::THelper;
    HFaeGift* NewInstance() const override {
        auto* fresh = new HFaeGift(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    // The blow heals the struck creature by what it would have done, and
    // is not taken.
    int OnTakeDamage(QVCreature* attacker, int amount) override;
};

using SFaeGiftBase =
    TCheckReq<TCheckMinionHouse<kAnyHouse, 4096>,
              TChangeNation<8, 0, TOneChild<HFaeGift, ESpell<QVCreatureSpell, 3, 1>>>, 1, 4>;

// A swordsman becomes of Life for good; while the gift stands its blows heal.
class SFaeGift : public SFaeGiftBase {
public:
    using SFaeGiftBase::SFaeGiftBase;
    int GetNumber() const override { return 867; }
    std::string GetName() const override { return "Fae Gift"; }
};

int HFaeGift::OnTakeDamage(QVCreature* attacker, int amount) {
    CSpell* gift = GetMother();
    if (!attacker || !gift || attacker != gift->GetCreature()) return 5;
    HealCreature(attacker->GetVictim(), amount);
    return 4;
}

// ------------------------------------------------------------ Fae Quadrille

// The four squares around are healed; for two turns no group enters its own.
class SFaeQuadrille : public TFinite2<2, TCantEnter<TTestGroup<7, 28672>, ESpell<CSpell, 4, 16>>> {
public:
    using TFinite2::TFinite2;
    int GetNumber() const override { return 868; }
    std::string GetName() const override { return "Fae Quadrille"; }
    // A reloaded dance heals nobody again.
    void Execute() override {
        TFinite2::Execute();
        auto* square = dynamic_cast<CSquare*>(GetTarget());
        if (!square || !IsFreshCast(GetCastMode())) return;
        QVNode<CSquare> around;
        GetOrthogonalNeighbours(square, &around);
        for (CSquare* neighbour : around.Values()) HealSquareFully(neighbour);
    }
};

// ------------------------------------------------------------ Individualism

// For three turns no group spell of either player is cast.
class SIndividualism : public TFinite2<3, TSquander<TCmpTT<12>, ESpell<CSpell, 4, 128>, 5, 4>> {
public:
    using TFinite2::TFinite2;
    int GetNumber() const override { return 869; }
    std::string GetName() const override { return "Individualism"; }
};

// ------------------------------------------------------------ Lienna's Steed

using SLiennasSteedBase =
    TCheckReq<TCheckIsFriendly<1>, ESpell<CInfectiousCreatureSpell, 2, 4>, 1, 4>;

// The group's move becomes one diagonal step, forward-left as its
// controller sees the board; at the edge its move is dropped.
class SLiennasSteed : public SLiennasSteedBase {
public:
    using SLiennasSteedBase::SLiennasSteedBase;
    SLiennasSteed* NewInstance() const override { return new SLiennasSteed(GetOwner()); }
    int GetNumber() const override { return 870; }
    std::string GetName() const override { return "Lienna's Steed"; }
    // Only the lead copy acts. The step is read in the controller's view on
    // both clients alike, never the local player's.
    void Execute() override {
        SLiennasSteedBase::Execute();
        if (!(GetCastMode() & 0x40)) return;
        QVCreature* creature = GetCreature();
        CGroup* group = creature ? creature->GetGroup() : nullptr;
        CSquare* square = group ? group->GetSquare() : nullptr;
        if (!square) return;
        if (CSquare* to = SquareAtPackedOffset(square, kDiagonalStep, group->GetController()))
            CompleteGroupMoveTo(group, to);
        else
            CancelGroupMoveLogged(group);
    }
};

// ------------------------------------------------------------ Seelie Favor

using SSeelieFavorBase =
    TCheckReq<TCheckIsFriendly<0>,
              TSquander<TCmpTT<12>, ESpell<CInfectiousCreatureSpell, 3, 12>, 5, 4>, 1, 4>;

// On an enemy or unowned group: no group spell reaches it.
class SSeelieFavor : public SSeelieFavorBase {
public:
    using SSeelieFavorBase::SSeelieFavorBase;
    SSeelieFavor* NewInstance() const override { return new SSeelieFavor(GetOwner()); }
    int GetNumber() const override { return 871; }
    std::string GetName() const override { return "Seelie Favor"; }
};

// ------------------------------------------------------------ Vivant

using SVivantBase = TTrophyArt<TAlterFixed<
    1, -1000,
    TAlterFixed<2, -1000, TAlterFixed<4, -1000, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>>>;

// The recruit never attacks: its group is healed fully each turn, and in
// battle its most wounded comrade by 3 each round.
class SVivant : public SVivantBase {
public:
    using SVivantBase::SVivantBase;
    int GetNumber() const override { return 872; }
    std::string GetName() const override { return "Vivant"; }
    std::string ArtName() override { return "Vivant"; }
    void OnCommencePhase() override {
        SVivantBase::OnCommencePhase();
        QVCreature* creature = GetCreature();
        if (CGroup* group = creature ? creature->GetGroup() : nullptr) HealGroup(group, -1);
    }
    int OnNewCombatRound(int round) override {
        SVivantBase::OnNewCombatRound(round);
        QVCreature* healer = GetCreature();
        CGroup* group = healer ? healer->GetGroup() : nullptr;
        if (!group) return 5;
        // The first of equally wounded comrades stays chosen.
        QVCreature* chosen = nullptr;
        for (QVCreature* c : group->Walk())
            if (c != healer && c->IsAlive() && (!chosen || c->GetWounds() > chosen->GetWounds()))
                chosen = c;
        if (chosen) HealCreature(chosen, 3);
        return 5;
    }
};

// ------------------------------------------------------------ Wellspring

// The first recruit-led group to enter heals every creature on the board,
// and the spring is gone.
class SWellspring : public ESpell<CSpell, 4, 16> {
public:
    using ESpell::ESpell;
    int GetNumber() const override { return 873; }
    std::string GetName() const override { return "Wellspring"; }
    void OnEnter(CGroup* group, CSquare* square) override {
        ESpell::OnEnter(group, square);
        QVCreature* first = group ? group->GetFirstCreature() : nullptr;
        if (!first || !IsOfHouseAndClass(first, kAnyHouse, kRecruitKinds)) return;
        SSpellHold hold(this);
        for (CSquare* each : BoardSquares()) HealSquareFully(each);
        Dispel(this, GetTarget());
    }
};

// ------------------------------------------------------------ registration

void RegisterFrostvaleLifeCards() {
    RegisterCard(862, &CardFactory<SAdrielsMantle>);
    RegisterCard(863, &CardFactory<SAuberolsGrace>);
    RegisterCard(864, &CardFactory<SCadre>);
    RegisterCard(865, &CardFactory<SClandestine>);
    RegisterCard(866, &CardFactory<SElixirVitae>);
    RegisterCard(867, &CardFactory<SFaeGift>);
    RegisterCard(868, &CardFactory<SFaeQuadrille>);
    RegisterCard(869, &CardFactory<SIndividualism>);
    RegisterCard(870, &CardFactory<SLiennasSteed>);
    RegisterCard(871, &CardFactory<SSeelieFavor>);
    RegisterCard(872, &CardFactory<SVivant>);
    RegisterCard(873, &CardFactory<SWellspring>);
    RegisterHelper(4317, &CardFactory<HAuberolsGrace>);
    RegisterHelper(4318, &CardFactory<HClandestine>);
    RegisterHelper(4319, &CardFactory<HElixirVitae>);
    // Only Fae Gift makes its world helper; a saved game brings it back.
    RegisterRestoreOnly(4316, &CardFactory<HFaeGift>);
}
