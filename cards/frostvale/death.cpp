// The Frostvale Death house: bone chariots, skeletons raised where armies
// fell, droughts, ghost towns, desert winds and sandstorms, sacrifices,
// soul jars, reapers and the withering.
#include "cards/frostvale/death.h"

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cards/ambervale_i/area_layers.h"
#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/dying_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_i/timing_layers.h"
#include "cards/ambervale_ii/mana_layers.h"
#include "cards/ambervale_ii/unmaking_layers.h"
#include "cards/duskmere/abomination_layers.h"
#include "cards/frostvale/terrain_cost_layers.h"
#include "cards/legends/death_layers.h"
#include "foundation/logstream.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "model/square_array.h"
#include "spells/board_hop.h"
#include "spells/conditional_stat_layers.h"
#include "spells/layer_state.h"
#include "spells/mother_layers.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"
#include "spells/spell_target.h"
#include "spells/stat_layers.h"
#include "spells/terrain_kinds.h"

// ------------------------------------------------------------ Bone Chariot

// Desert walk and flame walk for the whole group.
class SBoneChariot : public TTerrainWalk<17, ESpell<CInfectiousCreatureSpell, 3, 12>> {
public:
    using TTerrainWalk::TTerrainWalk;
    int GetNumber() const override { return 821; }
    std::string GetName() const override { return "Bone Chariot"; }
    SBoneChariot* NewInstance() const override { return new SBoneChariot(GetOwner()); }
};

// ------------------------------------------------------------ Day of the Dead

using SDayOfTheDeadBase =
    THasSeed<TFuneral<0, 4095, 12288, TIsAdapt_void<TVoidIsBattle<1>>, ESpell<CSpell, 4, 128>>>;

// Counts the recruits that die in the turn's battles, square by square;
// where a group was wiped out and the square is empty after the battles, a
// neutral Skeleton group of that many rises.
class SDayOfTheDead : public SDayOfTheDeadBase {
public:
    using SDayOfTheDeadBase::SDayOfTheDeadBase;
    int GetNumber() const override { return 822; }
    std::string GetName() const override { return "Day of the Dead"; }

    int OnFuneral(QVCreature*, QVCreature* creature) override {
        CGroup* group = creature ? creature->GetGroup() : nullptr;
        CSquare* square = group ? group->GetSquare() : nullptr;
        if (!square) return 0;
        // The canonical position: both clients raise the groups in one order.
        const CPoint at = square->GetPosition();
        Entry& entry = m_deaths[{at.y, at.x}];
        ++entry.deaths;
        if (!group->HasLivingCreature()) entry.wiped = 1;
        return 0;
    }

    void OnAllCombatOver() override {
        SDayOfTheDeadBase::OnAllCombatOver();
        SSpellHold hold(this);
        IFWKernel* kernel = GetKernel();
        CSquareArray* board = kernel ? kernel->GetBoard() : nullptr;
        CPlayer* neutral = GetPlayerByIndex(2);
        const int seed = GetSeed();
        for (const auto& [key, entry] : m_deaths) {
            if (!entry.wiped || !board) continue;
            const CPoint at(key.second, key.first);
            CSquare* square = board->SquareAtIfOwned(at);
            if (!square || square->HasGroup() || square->HasStructure()) continue;
            std::ostringstream where;
            WriteBoardPosition(where, at);
            Log(6) << "  Day[" << where.str() << "]: " << entry.deaths << " @ "
                   << DescribeTarget(SpellBoard::AsTarget(square)) << std::endl;
            CSpell* skeletons = MakeCardSpell(41, neutral);
            if (!skeletons) continue;
            skeletons->SetCharge(entry.deaths);
            skeletons->SetEnchantFlag(false);
            skeletons->SetSeed(seed);
            CastSpellOnTargetObject(skeletons, SpellBoard::AsTarget(square), nullptr, 0);
        }
        m_deaths.clear();
        Dispel(this, GetTarget());
    }

    // The squares counted so far, for the tests: (y, x) -> deaths, wiped.
    std::vector<std::pair<CPoint, int>> CountedDeaths() const {
        std::vector<std::pair<CPoint, int>> out;
        for (const auto& [key, entry] : m_deaths)
            out.emplace_back(CPoint(key.second, key.first), entry.deaths);
        return out;
    }

private:
    struct Entry {
        unsigned char wiped = 0;
        int deaths = 0;
    };
    // Ordered by the position's second coordinate, then its first.
    std::map<std::pair<int, int>, Entry> m_deaths;
};

// ------------------------------------------------------------ Drought

class SDrought;
using HDrought =
    THelper<4300, 823, TSeqTerrain<SDroughtSeq, TTellsMother<SDrought, ESpell<CSpell, 4, 16>>>>;

using SDroughtBase = THasHelper<4300, THiddenSquareMother<HDrought, 10, 10, ESpell<CSpell, 4, 16>>>;

// A helper on each square of the block walks its square towards desert.
class SDrought : public SDroughtBase {
public:
    explicit SDrought(CPlayer* owner) : SDroughtBase(owner) { SetStackable(true); }
    int GetNumber() const override { return 823; }
    std::string GetName() const override { return "Drought"; }
    // A block whose every square refused its helper leaves no card behind.
    void Execute() override {
        SSpellHold hold(this);
        SDroughtBase::Execute();
        if (IsFreshCast(GetCastMode()) && Children().empty()) Expire();
    }
};

// ------------------------------------------------------------ Ghost Town

using SGhostTownBase =
    TModifyStructure<12, 5, 0, TSquander<TCmpTT<64>, ESpell<CSpell, 3, 64>, 5, 4>>;

// The structure becomes a colony for good; while the card lasts no other
// structure spell goes on it.
class SGhostTown : public SGhostTownBase {
public:
    using SGhostTownBase::SGhostTownBase;
    int GetNumber() const override { return 824; }
    std::string GetName() const override { return "Ghost Town"; }
};

// ------------------------------------------------------------ Harmattan

using SHarmattanBase =
    TCheckState<3, TCheckIsFriendly<1>,
                TConcealIf<6, TSpellTerrain<4, 1>, ESpell<CInfectiousCreatureSpell, 3, 12>>, 1, 4>;

// On desert the group is hidden from the other player.
class SHarmattan : public SHarmattanBase {
public:
    using SHarmattanBase::SHarmattanBase;
    int GetNumber() const override { return 825; }
    std::string GetName() const override { return "Harmattan"; }
    SHarmattan* NewInstance() const override { return new SHarmattan(GetOwner()); }
};

// ------------------------------------------------------------ Sacrifice

using HSacrifice =
    THelper<4302, 0, TNextTurnOnly<TAddMana<TOneMana<0, 8>, ESpell<CSpell, 4, 128>>>>;

using SSacrificeBase = TCheckReq<TCheckIsFriendly<1>, ESpell<CInfectiousCreatureSpell, 2, 4>, 1, 4>;

// The group leaves the game; its owner gets two Mystery for each living
// creature in the next turn's mana.
class SSacrifice : public SSacrificeBase {
public:
    explicit SSacrifice(CPlayer* owner) : SSacrificeBase(owner) { SetInfectious(true); }
    int GetNumber() const override { return 826; }
    std::string GetName() const override { return "Sacrifice"; }
    SSacrifice* NewInstance() const override { return new SSacrifice(GetOwner()); }
    void Execute() override {
        // The kicks end the copy this spell sits on: it stays held.
        SSpellHold hold(this);
        QVCreature* creature = GetCreature();
        CGroup* group = creature ? creature->GetGroup() : nullptr;
        if (!group) return;
        std::vector<QVCreature*> all = group->Walk();
        auto* income = new HSacrifice(GetOwner());
        income->SetCharge(2 * group->CountLiving());
        CastSpellOnTargetObject(income, GetKernel() ? GetKernel()->GetWorld() : nullptr, this, 0);
        // Taken from the game: no dying, so no rescue and no funeral hears it.
        for (QVCreature* c : all)
            if (c->IsAlive() && !c->IsRemoved()) c->Kick(nullptr, this, 4);
        SSacrificeBase::Execute();
    }
};

// ------------------------------------------------------------ Sandstorm

using SSandstormBase =
    TCheckReq<TCheckTerrain<4, 1>,
              TCancelMove<TTouchCurHpFixed<
                  -1, TFinite2<2, TConceal<7, ESpell<CInfectiousCreatureSpell, 4, 4>>>>>,
              1, 4>;

// A group on desert: 1 damage each, its move dropped, hidden from everyone
// for two turns; gone when the square stops being desert.
class SSandstorm : public SSandstormBase {
public:
    using SSandstormBase::SSandstormBase;
    int GetNumber() const override { return 827; }
    std::string GetName() const override { return "Sandstorm"; }
    SSandstorm* NewInstance() const override {
        auto* copy = new SSandstorm(GetOwner());
        copy->SetRemainingTurns(GetRemainingTurns());
        return copy;
    }
};

// ------------------------------------------------------------ Soul Jar

using SSoulJarBase =
    TCancelDying<15, 0,
                 TCheckReq<TCheckIsFriendly<1>, ESpell<CInfectiousCreatureSpell, 4, 4>, 1, 4>>;

// The first creature of the group to die is saved: made whole and sent off
// the board alone for a turn.
class SSoulJar : public SSoulJarBase {
public:
    using SSoulJarBase::SSoulJarBase;
    int GetNumber() const override { return 828; }
    std::string GetName() const override { return "Soul Jar"; }
    SSoulJar* NewInstance() const override { return new SSoulJar(GetOwner()); }
    int OnDying() override {
        QVCreature* creature = GetCreature();
        if (!creature || !creature->IsDying() || IsLeadCarrier()) return 5;
        CGroup* group = creature->GetGroup();
        if (!group || !group->GetSquare()) return 5;
        if (!UpdateSoleCarrier()) return 5;
        // The rescue ends this copy; the hop takes it as its parent.
        SSpellHold hold(this);
        if (!Revive(creature)) {
            ClearLeadCarriers();
            return 5;
        }
        CPlayer* owner = GetOwner();
        Expire();
        if (!owner || !BoardHop::SendOffBoard(creature, 1, this, nullptr)) {
            ClearLeadCarriers();
            return 5;
        }
        return 4;
    }
    // The group's mark decides a later rescue: a saved game keeps it.
    void SaveLayerState(CLayerState& state) const override {
        SSoulJarBase::SaveLayerState(state);
        state.Put(IsLeadCarrier() ? 1 : 0);
    }
    void RestoreLayerState(CLayerState& state) override {
        SSoulJarBase::RestoreLayerState(state);
        int lead = 0;
        if (state.Take(lead)) SetLeadCarrier(lead != 0);
    }
};

// ------------------------------------------------------------ Reaper

class SReaper;

// On the reaper's group: +1 melee in the second round of each battle.
class HReaper
    : public THelper<
          4301, 0,
          TTellsMother<
              SReaper,
              TCheckReq<TCheckMinionHouse<4095, 4096>,
                        TAlterRound<1, 1, 2, TAlterRoot<ESpell<CInfectiousCreatureSpell, 3, 4>>>, 1,
                        4>>> {
public:
    using THelper::THelper;
    HReaper* NewInstance() const override {
        auto* fresh = new HReaper(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

using SReaperBase =
    TCheckReq<TCheckMinionHouse<4095, 4096>,
              TGroupMother<HReaper, TAlterFixed<1, 1, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>,
              1, 4>;

// A swordsman's +1 melee, and its group's second-round blow.
class SReaper : public SReaperBase {
public:
    using SReaperBase::SReaperBase;
    int GetNumber() const override { return 829; }
    std::string GetName() const override { return "Reaper"; }
};

// ------------------------------------------------------------ The Withering

using STheWitheringBase = TFiniteRevolveCost<
    1, 10,
    TApplyCommenceSquares<0, 1, 16, TApplyEachMinion<SIsTrue, TCreatureTouchCurHp<-1>>,
                          ESpell<CSpell, 4, 128>>>;

// Every creature on the board takes 1 at each turn start, for as many
// turns as it was paid.
class STheWithering : public STheWitheringBase {
public:
    using STheWitheringBase::STheWitheringBase;
    int GetNumber() const override { return 830; }
    std::string GetName() const override { return "The Withering"; }
};

// ------------------------------------------------------------ registration

void RegisterFrostvaleDeathCards() {
    RegisterCard(821, &CardFactory<SBoneChariot>);
    RegisterCard(822, &CardFactory<SDayOfTheDead>);
    RegisterCard(823, &CardFactory<SDrought>);
    RegisterCard(824, &CardFactory<SGhostTown>);
    RegisterCard(825, &CardFactory<SHarmattan>);
    RegisterCard(829, &CardFactory<SReaper>);
    RegisterCard(826, &CardFactory<SSacrifice>);
    RegisterCard(827, &CardFactory<SSandstorm>);
    RegisterCard(828, &CardFactory<SSoulJar>);
    RegisterCard(830, &CardFactory<STheWithering>);
    RegisterHelper(4300, &CardFactory<HDrought>);
    RegisterRestoreOnly(4301, &CardFactory<HReaper>);
    RegisterRestoreOnly(4302, &CardFactory<HSacrifice>);
}
