// The Frostvale Making house: rangefinders for archers, domed cities, the
// neutral juggernaut that flattens every square it enters, loose bearings,
// the man-catcher, fletchers, minefields, strongholds, toy factories that
// turn out Combustioneers, trebuchets and warhammers.
#include "cards/frostvale/making.h"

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
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_i/timing_layers.h"
#include "cards/ambervale_ii/life_layers.h"
#include "cards/duskmere/relation_layers.h"
#include "cards/frostvale/making_layers.h"
#include "cards/frostvale/terrain_cost_layers.h"
#include "cards/legends/death_layers.h"
#include "cards/legends/unmaking_layers.h"
#include "model/board_screen.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_groups.h"
#include "model/rules_players.h"
#include "model/rules_terrain.h"
#include "model/victim_choice.h"
#include "spells/layer_state.h"
#include "spells/mother_layers.h"
#include "spells/spell_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

// ------------------------------------------------------------ Rangefinder

class SRangefinder;

// On every archer of the group: +1 missile in the first round of a battle.
class HRangefinder
    : public THelper<
          4321, 0,
          TTellsMother<
              SRangefinder,
              TCheckReq<TCheckMinionHouse<4095, 8192>,
                        TAlterRound<2, 1, 1, TAlterRoot<ESpell<CInfectiousCreatureSpell, 3, 4>>>, 1,
                        4>>> {
public:
    using THelper::THelper;
    HRangefinder* NewInstance() const override {
        auto* fresh = new HRangefinder(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

class SRangefinder
    : public TCheckReq<
          TCheckMinionHouse<4095, 8192>,
          TGroupMother<HRangefinder, TAlterFixed<2, 1, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>,
          1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 874; }
    std::string GetName() const override { return "Rangefinder"; }
};

// ------------------------------------------------------------ Domed City

class SDomedCity : public TSquander<TCmpTT<64>, ESpell<CSpell, 3, 64>, 5, 4> {
public:
    using TSquander::TSquander;
    int GetNumber() const override { return 875; }
    std::string GetName() const override { return "Domed City"; }
};

// ------------------------------------------------------------ Juggernaut

// On the Juggernaut: Unmaking spells on minions and groups are refused; it
// climbs, and every square it enters loses its enchantments and turns Barren.
class HJuggernaut
    : public THelper<
          4320, 0,
          TSquander<
              TCmpAnd<TCmpHouse<256>, TCmpTT<15>>,
              TTerrainWalk<4, TDispelOnMove<TPaveOnMove<-1, 12, ESpell<QVCreatureSpell, 3, 2>>>>, 5,
              4>> {
public:
    using THelper::THelper;
    // The reason of its refusals; a catalogue name, when there is one, wins.
    std::string GetName() const override {
        std::string name = THelper::GetName();
        return name.empty() ? "Juggernaut's Bulk" : name;
    }
    HJuggernaut* NewInstance() const override {
        auto* fresh = new HJuggernaut(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

// A neutral monster on a Mountain square, which turns Barren at once.
class SJuggernaut
    : public TCheckReq<
          TCheckTerrain<3, 1>,
          TPave<-100, 12,
                TAddOneSpell<TMakeSpell<4320, 0>,
                             TCreateMonsterGroup<4, 1, THasSeed<ESpell<CSpell, 1, 16>>>>>,
          1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 876; }
    std::string GetName() const override { return "Juggernaut"; }
};

// ------------------------------------------------------------ Loose Bearings

// In the group's next battle archers lose their attacks in the odd rounds,
// the others in the even ones.
class SLooseBearings : public TWhileFighting<TAlterEveryKthRound<
                           4, -1000, -1, 2, TAlterRoot<ESpell<CInfectiousCreatureSpell, 4, 12>>>> {
public:
    using TWhileFighting::TWhileFighting;
    SLooseBearings* NewInstance() const override { return new SLooseBearings(GetOwner()); }
    int GetNumber() const override { return 877; }
    std::string GetName() const override { return "Loose Bearings"; }
    // Ends itself at the battle's end: held until the hook returns.
    void OnEndCombat() override {
        SSpellHold hold(this);
        TWhileFighting::OnEndCombat();
    }
};

// ------------------------------------------------------------ Man-Catcher

class SManCatcher;

// No melee, no missiles, no attacks: the creature stands idle.
using BIdle = TAlterFixed<
    1, -1000,
    TAlterFixed<2, -1000,
                TAlterFixed<4, -1000, TAlterRoot<TWhileFighting<ESpell<QVCreatureSpell, 4, 3>>>>>>;

// On the enemy's hardest hitter for the battle.
class HManCatcher : public THelper<4323, 0, TTellsMother<SManCatcher, BIdle>> {
public:
    using THelper::THelper;
    HManCatcher* NewInstance() const override {
        auto* fresh = new HManCatcher(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    void OnEndCombat() override {
        SSpellHold hold(this);
        THelper::OnEndCombat();
    }
};

// The recruit and the enemy's hardest hitter stand idle in its next battle.
class SManCatcher : public TCheckState<3, TCheckIsFriendly<1>,
                                       TGetEnemy<27, TOneChild<HManCatcher, BIdle>>, 1, 4> {
public:
    explicit SManCatcher(CPlayer* owner) : TCheckState(owner) { SetTargetType(1); }
    int GetNumber() const override { return 878; }
    std::string GetName() const override { return "Man-Catcher"; }
    bool WantsChild() override { return false; }
    // The first of the enemy's living creatures with the greatest
    // fighting damage is caught.
    int TestEnemy(CGroup*, CGroup* enemy, CSquare*) override {
        QVCreature* hardest = nullptr;
        int most = 0;
        for (QVCreature* c : CopyLivingCreatures(enemy)) {
            const int damage = c->GetWeaponDamage();
            if (!hardest || damage > most) hardest = c, most = damage;
        }
        if (!hardest) return 5;
        HManCatcher* child = CreateOneChild();
        child->SetCreature(hardest);
        CastChild(child);
        return 5;
    }
    void OnEndCombat() override {
        SSpellHold hold(this);
        TCheckState::OnEndCombat();
    }
};

// ------------------------------------------------------------ Master Fletcher

// An archer's missiles pass armour.
class HMasterFletcher
    : public THelper<
          4322, 879,
          TCheckReq<TCheckMinionHouse<4095, 8192>,
                    TAlterMask<64, 2, 8, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>, 1, 4>> {
public:
    using THelper::THelper;
    HMasterFletcher* NewInstance() const override { return new HMasterFletcher(GetOwner()); }
};

class SMasterFletcher : public TEquipTrainee<4322, ESpell<CSpell, 3, 64>> {
public:
    using TEquipTrainee::TEquipTrainee;
    int GetNumber() const override { return 879; }
    std::string GetName() const override { return "Master Fletcher"; }
};

// ------------------------------------------------------------ Minefield

// Arms two turns after the cast; the first group to enter, or to stand
// there at a turn start, takes 2 to 6 on each creature, armour skipped.
class SMinefield : public TActivatic<2, TGetsOccupant<ESpell<CSpell, 4, 16>>> {
public:
    using TActivatic::TActivatic;
    int GetNumber() const override { return 880; }
    std::string GetName() const override { return "Minefield"; }
    void Activate() override { SetActsOnOccupants(true); }
    void ActOnOccupant(CGroup* group) override {
        SSpellHold hold(this);
        BoardScreen().PlaySoundById(39);
        Dispel(this, nullptr);
        DamageGroupCreatures(group, 2, 4, this, nullptr, 12);
    }
    void GetCounter(int& value, std::string& label) const override {
        label = TurnsUntilActivatedLabel();
        value = GetCountdown() >= 1 ? GetCountdown() : 0;
    }
    void CopyLayerStateFrom(const SMinefield& from) {
        TActivatic::CopyLayerStateFrom(from);
        SetActsOnOccupants(from.ActsOnOccupants());
    }
    void SaveLayerState(CLayerState& state) const override {
        TActivatic::SaveLayerState(state);
        state.Put(ActsOnOccupants() ? 1 : 0);
    }
    void RestoreLayerState(CLayerState& state) override {
        TActivatic::RestoreLayerState(state);
        int armed = ActsOnOccupants() ? 1 : 0;
        if (state.Take(armed)) SetActsOnOccupants(armed != 0);
    }
};

// ------------------------------------------------------------ Stronghold

class SStronghold
    : public TCheckReq<
          TCheckTerrain<3, 1>,
          TAlterTheirsIf<16, 1, TMinionHouse<4095, 12288>, TAlterRoot<ESpell<CSpell, 3, 16>>>, 1,
          4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 881; }
    std::string GetName() const override { return "Stronghold"; }
};

// ------------------------------------------------------------ Toy Factory

// Beside one of the caster's towns or colonies: a Combustioneers summoning
// each turn, for as many turns as the mana paid.
class SToyFactory
    : public TCheckReq<TCheckAdjIter<TCheckStructureWhose<1>, 4, 0, 1, 1>,
                       TFiniteRevolveCost<1, 10, THasSeed<ESpell<CSpell, 4, 16>>>, 1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 882; }
    std::string GetName() const override { return "Toy Factory"; }
    void EachTurn() override { SummonOnSpellTarget(this, 551, 0, GetSeed(), 1); }
};

// ------------------------------------------------------------ Trebuchet

// Beside one of the caster's towns or colonies: one swordsman, archer or
// monster of the group, drawn on the shared randomizer, is killed.
class STrebuchet : public TCheckReq<TCheckAdjIter<TCheckStructureWhose<1>, 4, 0, 1, 1>,
                                    ESpell<CInfectiousCreatureSpell, 2, 12>, 1, 4> {
public:
    explicit STrebuchet(CPlayer* owner) : TCheckReq(owner) { SetInfectious(true); }
    STrebuchet* NewInstance() const override { return new STrebuchet(GetOwner()); }
    int GetNumber() const override { return 883; }
    std::string GetName() const override { return "Trebuchet"; }
    void Execute() override {
        TCheckReq::Execute();
        QVCreature* creature = GetCreature();
        CGroup* group = creature ? creature->GetGroup() : nullptr;
        if (!group) return;
        SSpellHold hold(this);
        if (QVCreature* victim = ChooseTargetForCreature(group, 4095, 0x7000, nullptr))
            victim->Kick(nullptr, this, 3);
    }
};

// ------------------------------------------------------------ Warhammer

// The swordsman's melee doubles as it stood at the cast; it has no attacks
// in the odd rounds of a battle.
class SWarhammer
    : public TCheckReq<
          TCheckMinionHouse<4095, 4096>,
          TAlterVary<1, TAlterEveryKthRound<4, -1000, 1, 2,
                                            TAlterRoot<TWeaponArt<ESpell<QVCreatureSpell, 3, 1>>>>>,
          1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 884; }
    std::string GetName() const override { return "Warhammer"; }
    std::string ArtName() override {
        static const std::string* const name = new std::string("warhammer");
        return *name;
    }
    // Fixed once: the melee read afterwards includes the amount, so a
    // recast (a reloaded game) keeps the saved one.
    void Execute() override {
        TCheckReq::Execute();
        if (!IsFreshCast(GetCastMode())) return;
        if (QVCreature* creature = GetCreature()) SetVary(creature->GetMelee());
    }
};

// ------------------------------------------------------------ registration

void RegisterFrostvaleMakingCards() {
    RegisterCard(875, &CardFactory<SDomedCity>);
    RegisterCard(876, &CardFactory<SJuggernaut>);
    RegisterCard(877, &CardFactory<SLooseBearings>);
    RegisterCard(878, &CardFactory<SManCatcher>);
    RegisterCard(879, &CardFactory<SMasterFletcher>);
    RegisterCard(880, &CardFactory<SMinefield>);
    RegisterCard(874, &CardFactory<SRangefinder>);
    RegisterCard(881, &CardFactory<SStronghold>);
    RegisterCard(882, &CardFactory<SToyFactory>);
    RegisterCard(883, &CardFactory<STrebuchet>);
    RegisterCard(884, &CardFactory<SWarhammer>);
    RegisterHelper(4322, &CardFactory<HMasterFletcher>);
    RegisterHelper(4320, &CardFactory<HJuggernaut>);
    RegisterRestoreOnly(4321, &CardFactory<HRangefinder>);
    RegisterRestoreOnly(4323, &CardFactory<HManCatcher>);
}
