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
#include "cards/ambervale_ii/life_layers.h"
#include "cards/ambervale_ii/mana_layers.h"
#include "cards/ambervale_ii/war_layers.h"
#include "cards/duskmere/hope_layers.h"
#include "cards/frostvale/frostvale_layers.h"
#include "cards/frostvale/hope_layers.h"
#include "cards/gildmoor/abomination_layers.h"
#include "kernel/iface/game_context.h"
#include "kernel/iface/turn_phase.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "spells/spell_layers.h"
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
    RegisterCard(1005, &CardFactory<SSongOfTheDoomed>);
    RegisterCard(1006, &CardFactory<SWildAbandon>);
    RegisterCard(1007, &CardFactory<SWillingSupplicants>);
    RegisterHelper(4339, &CardFactory<HMalochsPact>);
}
