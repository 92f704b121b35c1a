// The Gildmoor Abomination house: towns starved by unrest (Civil Unrest),
// fire terrain that heals (Crucible), a sacrifice paid for ever (Maloch's
// Pact), speed bought with hit points (Perverse Speed), captives carried
// home (Slavers), mana from deaths (Song of the Doomed) and from crowded
// structures (Willing Supplicants), and both hands lost (Wild Abandon).
#include "cards/gildmoor/abomination.h"

#include <functional>
#include <string>

#include "cards/ambervale_i/area_layers.h"
#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/dying_layers.h"
#include "cards/ambervale_i/effect_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_i/timing_layers.h"
#include "cards/ambervale_ii/life_layers.h"
#include "cards/ambervale_ii/mana_layers.h"
#include "cards/ambervale_ii/nature_layers.h"
#include "cards/ambervale_ii/war_layers.h"
#include "cards/duskmere/hope_layers.h"
#include "cards/frostvale/frostvale_layers.h"
#include "cards/frostvale/hope_layers.h"
#include "cards/frostvale/making_layers.h"
#include "cards/gildmoor/abomination_layers.h"
#include "foundation/logstream.h"
#include "interfaces/game_context.h"
#include "interfaces/turn_phase.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rules_casting.h"
#include "model/rules_players.h"
#include "model/rules_recruits.h"
#include "model/square.h"
#include "spells/board_hop.h"
#include "spells/combat_layers.h"
#include "spells/control_layers.h"
#include "spells/layer_support.h"
#include "spells/spell_layers.h"
#include "spells/spell_links.h"
#include "spells/spell_node.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

namespace {

constexpr int kAbomination = 64;
// Swordsmen and archers (unit-class bits).
constexpr int kRecruitKinds = 12288;

// The Civil Unrest counts of the current game: zero when a game starts,
// shared by every copy in it, never by another game in the process.
struct SCivilUnrestCounts {
    unsigned int counts[3] = {0, 0, 0};
};

} // namespace

// ------------------------------------------------------------ Civil Unrest

class SCivilUnrest
    : public TAgglomOnMana<
          unsigned int, 6,
          TCancelStructureManaIf<12, TCheckOccupiedN<std::less<int>>, ESpell<CSpell, 3, 128>>> {
public:
    explicit SCivilUnrest(CPlayer* owner) : TAgglomOnMana(owner) { SetStackable(true); }
    int GetNumber() const override { return 1000; }
    std::string GetName() const override { return "Civil Unrest"; }
    unsigned int* GetAgglomCounter(int index) override {
        CGameContext* game = CurrentGame();
        if (!game || index < 0 || index > 2) return nullptr;
        return &game->Slot<SCivilUnrestCounts>().counts[index];
    }
};

// ------------------------------------------------------------ Crucible

namespace {
// Heals fully; made per sweep with the sweeping spell.
struct SHealForCaster {
    CSpell* caster = nullptr;
    void operator()(QVCreature* creature) const { SCreatureHeal{}(creature); }
};
using TAbominationRecruit = TMinionHouse<kAbomination, kRecruitKinds>;
} // namespace

// Every square with a group on Lava or Volcano whose group is no monster group.
class SCrucible
    : public TSyncopatic<TTypeshifts<
          0, 0,
          TTerrainWalkIf<TIsAnd<TAbominationRecruit, TIsPhase<1>>, 16,
                         TAppliesToSquares<0, 1, 4390992,
                                           TApplyEachMinion<TAbominationRecruit, SHealForCaster>,
                                           ESpell<CSpell, 4, 128>>>>> {
public:
    using TSyncopatic::TSyncopatic;
    int GetNumber() const override { return 1001; }
    std::string GetName() const override { return "Crucible"; }
    void OnPostCommencePhase() override {
        TSyncopatic::OnPostCommencePhase();
        if (!IsInEffect()) return;
        SSpellHold hold(this);
        ShowTargetEffect(this, nullptr);
        ApplyToSquares(nullptr, nullptr);
        SetRevealFlag(true);
        SetEnchantFlag(false);
    }
    // It lasts until the end of the next turn's combat.
    void OnBeat(int beats) override {
        if (beats <= 1) return;
        SSpellHold hold(this);
        ExpireNow();
    }
};

// ------------------------------------------------------------ Maloch's Pact

// Copies nothing into the made helper: it stands on the world.
struct SCopyGlobe {
    void operator()(CSpell*, CSpell*) const {}
};

// The pact's lasting price: 2 less of each Abomination sphere.
class HMalochsPact
    : public THelper<4339, 1002, TAddMana<THouseMana<-2, kAbomination>, ESpell<CSpell, 3, 128>>> {
public:
    using THelper::THelper;
};

class SMalochsPact
    : public THasHelper<4339, TDieGroup<1, TRecast<4339, SCopyGlobe, TZoomDup<1, 1>,
                                                   ESpell<CInfectiousCreatureSpell, 2, 12>>>> {
public:
    using THasHelper::THasHelper;
    FROSTVALE_NEW_INSTANCE(SMalochsPact)
    int GetNumber() const override { return 1002; }
    std::string GetName() const override { return "Maloch's Pact"; }
};

// ------------------------------------------------------------ Perverse Speed

class SPerverseSpeed
    : public TCheckState<3, TCheckIsFriendly<1>,
                         TAlterFixed<4, 1,
                                     TAlterFixed<32, -3,
                                                 TAlterRoot<ESpell<CInfectiousCreatureSpell, 3, 4>>>>> {
public:
    using TCheckState::TCheckState;
    FROSTVALE_NEW_INSTANCE(SPerverseSpeed)
    int GetNumber() const override { return 1003; }
    std::string GetName() const override { return "Perverse Speed"; }
};

// ------------------------------------------------------------ Slavers

// Holds the captives of one battle off the board and lands them on the
// slavers' square at the next commence phase, enslaved. A taken landing
// square keeps them held: it never tries again.
class HSlaverHop
    : public THelper<4341, 0, TVariadBoardHop<1, 1, SGroupAlways, ESpell<CSpell, 4, 16>>> {
public:
    using THelper::THelper;
    HSlaverHop* NewInstance() const override {
        auto* fresh = new HSlaverHop(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    bool OnCountdownEnd() override {
        SSpellHold hold(this);
        // Below 0 the countdown never comes round again.
        SetCountdown(-1);
        if (!GetHeldGroup()) {
            Expire();
            return false;
        }
        HopOnStep();
        return false;
    }
    void AfterHopOn(CGroup* group) override {
        if (!group) return;
        if (CSpell* enslaved = MakeHelperSpell(4342, GetOwner()))
            CastSpellOnGroupObject(enslaved, group, this, 0);
        Expire();
    }
};

// On the enemy group's square for one battle: its swordsmen and archers
// that die there live on at 1 hit point, captives of the slavers' hop.
class HSlaverGate
    : public THelper<4340, 0,
                     TCancelTheirDying<TIsAnd<TIsFriendly<0>, TMinionHouse<4095, kRecruitKinds>>,
                                       15, 0, ESpell<CSpell, 4, 16>>> {
public:
    using THelper::THelper;
    HSlaverGate* NewInstance() const override {
        auto* fresh = new HSlaverGate(GetOwner());
        fresh->m_home = m_home;
        return fresh;
    }
    void SetHomeSquare(CSquare* square) { m_home = square; }

    int OnDyingOf(QVCreature* creature) override {
        if (THelper::OnDyingOf(creature) != 4) return 5;
        CGroup* captive = SplitCreatureIntoNewGroup(creature, this);
        if (!captive || creature->IsRemoved()) return 5;
        creature->SetHitPoints(1);
        HSlaverHop* hop = Hop(true);
        if (!hop) return 4;
        if (CGroup* held = hop->GetHeldGroup()) {
            if (!BoardHop::HopInto(captive, held, GetArtNumber()))
                Log(2) << "Slavers: a captive stays behind, its captive group is full" << std::endl;
        } else if (BoardHop::HopOff(captive, 1)) {
            hop->HoldGroup(captive);
        }
        return 4;
    }
    // Ends itself (and an empty hop) when the battle ends.
    void OnEndCombat() override {
        THelper::OnEndCombat();
        if (!IsInEffect()) return;
        SSpellHold hold(this);
        if (HSlaverHop* hop = Hop(false)) {
            if (hop->GetHeldGroup())
                Layers::ShowEffect(this);
            else
                hop->Expire();
        }
        Expire();
    }

    void SaveLayerState(CLayerState& state) const override {
        THelper::SaveLayerState(state);
        BoardHop::PutSquare(state, m_home);
        state.PutLink(m_hop.get());
    }
    void RestoreLayerState(CLayerState& state) override {
        THelper::RestoreLayerState(state);
        m_home = BoardHop::TakeSquare(state, nullptr);
        m_hop = SpellRef(dynamic_cast<HSlaverHop*>(state.TakeLink()));
    }

private:
    // The gate's hop, made on first use.
    HSlaverHop* Hop(bool make) {
        if (m_hop || !make) return static_cast<HSlaverHop*>(m_hop.get());
        CSpellTarget* square = GetTarget();
        SpellRef made(MakeHelperSpell(4341, GetOwner()));
        auto* hop = dynamic_cast<HSlaverHop*>(made.get());
        if (!hop || !square || !CastSpellOnTargetObject(hop, square, this, 0)) return nullptr;
        hop->SetReturnSquare(m_home);
        m_hop = made;
        return hop;
    }

    CSquare* m_home = nullptr;
    SpellRef m_hop;
};

// The captives: harmless, kept out of battles, controlled by the enslaver;
// on the enslaver's structure they become its novices, on another's they
// go free, and any combat of theirs ends the enslavement.
using HEnslavedBase = THelper<
    4342, 1004,
    TChangeOwner<
        3, TCantJoin<TTrophyArt<TAlterFixed<
               31, -1000,
               TAlterRoot<TDiesGroup<
                   4, TWithdraw<TExpireAfterCombat<ESpell<CInfectiousCreatureSpell, 4, 4>>>>>>>>>>;

class HEnslaved : public HEnslavedBase {
public:
    using HEnslavedBase::HEnslavedBase;
    HEnslaved* NewInstance() const override {
        auto* fresh = new HEnslaved(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    std::string GetName() const override { return CSpell::GetName(); }
    void OnPostCommencePhase() override {
        HEnslavedBase::OnPostCommencePhase();
        if (!IsInEffect()) return;
        CGroup* group = GetGroup();
        CSquare* square = group ? group->GetSquare() : nullptr;
        CRecruitFactory* structure = square ? square->GetFactory() : nullptr;
        if (!structure || !square->HasGroup(group)) return;
        SSpellHold hold(this);
        ShowTargetEffect(this, nullptr);
        if (structure->GetOwner() == GetOwner())
            KillGroup();
        else
            Expire();
    }
    int AfterGroupDied(CSquare* square, int living) override {
        if (CRecruitFactory* structure = square ? square->GetFactory() : nullptr)
            structure->AddNovices(living, 0, true);
        return 0;
    }
};

// Enemy swordsmen and archers dying in the group's battles are caught (the
// gate) and carried home (the hop); +1 attack in the first striking round.
class SSlavers
    : public THasHelper<
          4342, TCheckReq<TCheckIsFriendly<1>,
                          TAlterEveryKthRound<
                              4, 1, -1, 10, TAlterRoot<ESpell<CInfectiousCreatureSpell, 3, 4>>>>> {
public:
    using THasHelper::THasHelper;
    FROSTVALE_NEW_INSTANCE(SSlavers)
    int GetNumber() const override { return 1004; }
    std::string GetName() const override { return "Slavers"; }
    void OnCreateBattle(CGroup* first, CGroup* second) override {
        THasHelper::OnCreateBattle(first, second);
        if (!UpdateSoleCarrier()) return;
        CGroup* own = GetGroup();
        CGroup* enemy = first == own ? second : first;
        QVCreature* lead = enemy ? enemy->GetFirstCreature() : nullptr;
        if (!own || !lead || !TMinionHouse<4095, kRecruitKinds>{}(lead)) return;
        SpellRef made(new HSlaverGate(GetOwner()));
        auto* gate = static_cast<HSlaverGate*>(made.get());
        gate->SetHomeSquare(own->GetSquare());
        CastSpellOnTargetObject(gate, SpellBoard::AsTarget(enemy->GetSquare()), this, 0);
    }
};

// ------------------------------------------------------------ Song of the Doomed

// Deaths of any player's creatures count from the cast until the first
// shared mana collection decides: with none the song ends, else it pays
// +1 Will for as long as it stays. A display's query before that decides
// nothing, so both clients decide at the same moment.
class SSongOfTheDoomed
    : public TTypeshift<
          0, 4,
          TCountDiesIf<7, TSpDur_eq<0>,
                       TAddMana<TOneManaIf<1, 16, TCheckSpell<TSpDur_eq<1>>>, ESpell<CSpell, 2, 128>>>> {
public:
    explicit SSongOfTheDoomed(CPlayer* owner) : TTypeshift(owner) { SetRemainingTurns(0); }
    int GetNumber() const override { return 1005; }
    std::string GetName() const override { return "Song of the Doomed"; }
    void AlterMana(CPlayer* player, int* value, int sphere) override {
        if (GetRemainingTurns() == 0) {
            if (!InSharedManaCollection() || !IsInEffect()) return;
            if (GetCharge() == 0) {
                SSpellHold hold(this);
                ExpireNow();
                return;
            }
            SetRemainingTurns(1);
        }
        TTypeshift::AlterMana(player, value, sphere);
    }
};

// ------------------------------------------------------------ Wild Abandon

class SWildAbandon : public TDiscardHand<3, ESpell<CSpell, 2, 128>> {
public:
    using TDiscardHand::TDiscardHand;
    int GetNumber() const override { return 1006; }
    std::string GetName() const override { return "Wild Abandon"; }
};

// ------------------------------------------------------------ Willing Supplicants

class SWillingSupplicants
    : public TAddMana<THouseManaIf<1, kAbomination, TCheckAtLeastN<2, 2>>, ESpell<CSpell, 3, 64>> {
public:
    using TAddMana::TAddMana;
    int GetNumber() const override { return 1007; }
    std::string GetName() const override { return "Willing Supplicants"; }
};

// ------------------------------------------------------------ registration

void RegisterGildmoorAbominationCards() {
    RegisterCard(1000, &CardFactory<SCivilUnrest>);
    RegisterCard(1001, &CardFactory<SCrucible>);
    RegisterCard(1002, &CardFactory<SMalochsPact>);
    RegisterCard(1003, &CardFactory<SPerverseSpeed>);
    RegisterCard(1004, &CardFactory<SSlavers>);
    RegisterCard(1005, &CardFactory<SSongOfTheDoomed>);
    RegisterCard(1006, &CardFactory<SWildAbandon>);
    RegisterCard(1007, &CardFactory<SWillingSupplicants>);
    RegisterHelper(4339, &CardFactory<HMalochsPact>);
    RegisterHelper(4341, &CardFactory<HSlaverHop>);
    RegisterHelper(4342, &CardFactory<HEnslaved>);
    RegisterRestoreOnly(4340, &CardFactory<HSlaverGate>);
}
