// The Duskmere Death house: two summonings that grow or strike from their
// group (Master Vampire, Furies), a curse fed by its group's kills (Curse
// of Khobai), a desert that swallows creatures (Shifting Sands), a hero
// killer (Assassin), a ward against enemy group spells (Raven Shroud) and a
// one-shot death touch (Dire Portent).
#include "cards/duskmere/death.h"

#include <string>

#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/despair_layers.h"
#include "cards/ambervale_i/dying_layers.h"
#include "cards/ambervale_i/effect_layers.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_i/timing_layers.h"
#include "cards/ambervale_ii/nature_layers.h"
#include "cards/duskmere/death_layers.h"
#include "cards/legends/nature_layers.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rules_creatures.h"
#include "model/rules_players.h"
#include "model/shared_random.h"
#include "model/square.h"
#include "model/victim_choice.h"
#include "spells/conditional_stat_layers.h"
#include "spells/mother_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

// ------------------------------------------------------------ Master Vampire

class HMasterVampireChild;

// On the vampire: +1 melee against Life, and a Novice Vampire after every
// battle in which its group killed a recruit.
class HMasterVampire
    : public THelper<
          4203, 0,
          TAlterIf<1, 1, TVictimMinionHouse<8, 28672>,
                   TAlterRoot<TGroupMother<HMasterVampireChild, ESpell<QVCreatureSpell, 3, 2>>>>> {
public:
    using THelper::THelper;
    void CountKill() { ++m_kills; }
    int Kills() const { return m_kills; }
    void OnEndCombat() override;
    HMasterVampire* NewInstance() const override { return new HMasterVampire(GetOwner()); }

private:
    // Raised within one battle and cleared at its end, so never saved.
    int m_kills = 0;
};

// One copy on each creature of the vampire's group: its recruit kills count
// for the vampire.
class HMasterVampireChild
    : public THelper<4285, 0,
                     TTellsMother<HMasterVampire, ESpell<CInfectiousCreatureSpell, 4, 8>>> {
public:
    using THelper::THelper;
    void OnKill(QVCreature* victim, QVCreature* killer) override {
        THelper::OnKill(victim, killer);
        if (!victim || !IsOfHouseAndClass(victim, 4095, 12288)) return;
        if (auto* mother = dynamic_cast<HMasterVampire*>(GetMother())) mother->CountKill();
    }
    HMasterVampireChild* NewInstance() const override {
        auto* fresh = new HMasterVampireChild(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

// Makes the Novice Vampire: template art number + 100, into the group on
// the square.
class HCreateMinorVampire
    : public THelper<
          4245, 0,
          TAddOneSpell<TMakeSpell<4242, 0>,
                       TCreateMonsterOffset<1, 1, 100, THasSeed<ESpell<CSpell, 1, 16>>>>> {
public:
    using THelper::THelper;
    const std::string* CreatureName() override {
        static const std::string name = "Novice Vampire";
        return &name;
    }
    HCreateMinorVampire* NewInstance() const override {
        auto* fresh = new HCreateMinorVampire(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

// On each Novice Vampire: its tile letter.
using HMinorVampire = THelper<4242, 0, TTileArtSuffix<98, ESpell<QVCreatureSpell, 3, 2>>>;

void HMasterVampire::OnEndCombat() {
    SSpellHold hold(this);
    THelper::OnEndCombat();
    if (m_kills == 0) return;
    m_kills = 0;
    CGroup* group = MotherLayers::GroupOfSpellCreature(this);
    if (!group || !group->GetSquare() || !GroupCanTakeRecruit(group)) return;
    CastSpellOnTargetObject(new HCreateMinorVampire(group->GetController()), group->GetSquare(),
                            this, 7);
}

class SMasterVampire
    : public TAddOneSpell<
          TMakeSpell<4203, 0>,
          TFixMonsterMother<HMasterVampire, 4203,
                            TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>>> {
public:
    using TAddOneSpell::TAddOneSpell;
    int GetNumber() const override { return 515; }
    std::string GetName() const override { return "Master Vampire"; }
};

// ------------------------------------------------------------ Furies

// On each Fury: at battle start it takes one enemy recruit or monster with
// it; it never outlives a battle.
class HFuries : public THelper<4233, 0, ESpell<CInfectiousCreatureSpell, 3, 8>> {
public:
    using THelper::THelper;
    int OnBeginCombat() override {
        // The Fury's removal detaches this copy: held until the end.
        SSpellHold hold(this);
        THelper::OnBeginCombat();
        QVCreature* fury = GetCreature();
        if (!fury || !fury->IsAlive()) return 5;
        if (QVCreature* victim = ChooseCreatureTarget(fury, 4095, 28672))
            victim->Kick(fury, nullptr, 3);
        if (fury->IsAlive()) fury->Kick(nullptr, this, 4);
        return 5;
    }
    void OnEndCombat() override {
        SSpellHold hold(this);
        THelper::OnEndCombat();
        QVCreature* fury = GetCreature();
        if (fury && fury->IsAlive()) fury->Kick(nullptr, this, 4);
    }
    HFuries* NewInstance() const override { return new HFuries(GetOwner()); }
};

class SFuries
    : public TCheckReq<
          TCheckAdjIter<TCheckStructureWhose<1>, 8, 0, 1, 1>,
          TAddOneSpell<TMakeSpell<4233, 0>,
                       TAddOneSpell<TMakeSpell<371, 12>,
                                    TCreateMonsterGroup<1, 3, THasSeed<ESpell<CSpell, 1, 16>>>>>,
          1, 4> {
public:
    using TCheckReq::TCheckReq;
    // Named as the card, not as their template.
    const std::string* CreatureName() override {
        static const std::string name = "Furies";
        return &name;
    }
    int GetNumber() const override { return 516; }
    std::string GetName() const override { return "Furies"; }
};

// ------------------------------------------------------------ Curse of Khobai

class SCurseOfKhobai;

// One copy on each creature of the cursed minion's group: passes the
// group's kills to the curse.
class HCurseOfKhobai
    : public THelper<4284, 0,
                     TTellsMother<SCurseOfKhobai, ESpell<CInfectiousCreatureSpell, 4, 12>>> {
public:
    using THelper::THelper;
    void OnKill(QVCreature* victim, QVCreature* killer) override;
    HCurseOfKhobai* NewInstance() const override {
        auto* fresh = new HCurseOfKhobai(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

// The minion drops to 1 maximum hit point and gains one per kill of its
// group.
class SCurseOfKhobai
    : public TAlterVary<32, TAlterRoot<TTouchCurHpFixed<
                                0, TGroupMother<HCurseOfKhobai, ESpell<QVCreatureSpell, 3, 3>>>>> {
public:
    using TAlterVary::TAlterVary;
    void Execute() override {
        // A reloaded curse keeps its saved amount.
        if (IsFreshCast(GetCastMode()))
            if (QVCreature* creature = GetCreature()) SetVary(1 - creature->GetMaxHitPoints());
        TAlterVary::Execute();
    }
    void OnKill(QVCreature* victim, QVCreature* killer) override {
        TAlterVary::OnKill(victim, killer);
        AddVary(1);
        if (QVCreature* creature = GetCreature()) HealCreature(creature, 1);
    }
    int GetNumber() const override { return 517; }
    std::string GetName() const override { return "Curse of Khobai"; }
};

void HCurseOfKhobai::OnKill(QVCreature* victim, QVCreature* killer) {
    THelper::OnKill(victim, killer);
    auto* curse = dynamic_cast<SCurseOfKhobai*>(GetMother());
    // The cursed minion's own kills reach the curse directly.
    if (!curse || curse->GetCreature() == GetCreature()) return;
    curse->OnKill(victim, killer);
}

// ------------------------------------------------------------ Shifting Sands

// Before battle, each creature on the square that neither walks desert nor
// flies is swallowed on an even draw.
class SShiftingSands : public TCheckReq<TCheckTerrain<4, 1>, ESpell<CSpell, 3, 16>, 1, 4> {
public:
    using TCheckReq::TCheckReq;
    int OnPreCombatPhase() override {
        SSpellHold hold(this);
        TCheckReq::OnPreCombatPhase();
        CSquare* square = SquareOfSpellTarget(this);
        CGroup* group = square ? square->GetGroup() : nullptr;
        if (!group) return 5;
        // A held list: removals change the group as we go.
        for (QVCreature* creature : group->Walk()) {
            if (!creature->IsAlive()) continue;
            if (creature->HasWalkAbility(1) || creature->HasWalkAbility(32)) continue;
            if (SharedRandom(2) == 0) creature->Kick(nullptr, this, 4);
        }
        return 5;
    }
    int GetNumber() const override { return 518; }
    std::string GetName() const override { return "Shifting Sands"; }
};

// ------------------------------------------------------------ Assassin

// +1 attack, and every hero of the group it fights dies at battle start.
class SAssassin
    : public TAlterFixed<4, 1, TAlterRoot<TGetEnemy<27, ESpell<QVCreatureSpell, 3, 1>>>> {
public:
    using TAlterFixed::TAlterFixed;
    int TestEnemy(CGroup*, CGroup* enemy, CSquare*) override {
        SSpellHold hold(this);
        if (!enemy) return 5;
        bool shown = false;
        for (QVCreature* creature : enemy->Walk()) {
            if (!creature->IsAlive() || !HasHeroSpell(creature)) continue;
            if (!shown) ShowTargetEffect(this, nullptr), shown = true;
            creature->Kick(nullptr, this, 3);
        }
        return 5;
    }
    int GetNumber() const override { return 519; }
    std::string GetName() const override { return "Assassin"; }
};

// ------------------------------------------------------------ Raven Shroud

// The group turns away every group spell another player casts on it.
class SRavenShroud : public TCheckReq<TCheckIsFriendly<1>,
                                      TSquander<TCmpAnd<TCmpOwner<6>, TCmpTT<12>>,
                                                ESpell<CInfectiousCreatureSpell, 3, 4>, 5, 4>,
                                      1, 4> {
public:
    using TCheckReq::TCheckReq;
    SRavenShroud* NewInstance() const override { return new SRavenShroud(GetOwner()); }
    int GetNumber() const override { return 520; }
    std::string GetName() const override { return "Raven Shroud"; }
};

// ------------------------------------------------------------ Dire Portent

// The bearer's first wounding blow kills its victim, and the bearer too
// unless the victim was a Life recruit.
class SDirePortent : public ESpell<QVCreatureSpell, 4, 3> {
public:
    using ESpell::ESpell;
    void OnDealDamage(QVCreature* victim, int amount) override {
        // The kill expires the spell: the bearer is taken first, and the
        // spell held until the end.
        SSpellHold hold(this);
        ESpell::OnDealDamage(victim, amount);
        if (!victim) return;
        QVCreature* bearer = GetCreature();
        const bool spared = IsOfHouseAndClass(victim, 8, 12288);
        const SKillOptions options(1, 3);
        KillCreatureBySpell(this, victim, bearer, &options, nullptr);
        if (!spared && bearer && bearer->IsAlive()) bearer->Kick(nullptr, this, 3);
    }
    int GetNumber() const override { return 521; }
    std::string GetName() const override { return "Dire Portent"; }
};

// ------------------------------------------------------------ registration

namespace {
} // namespace

void RegisterDuskmereDeathCards() {
    RegisterCard(519, &CardFactory<SAssassin>);
    RegisterCard(517, &CardFactory<SCurseOfKhobai>);
    RegisterCard(521, &CardFactory<SDirePortent>);
    RegisterCard(516, &CardFactory<SFuries>);
    RegisterCard(515, &CardFactory<SMasterVampire>);
    RegisterCard(520, &CardFactory<SRavenShroud>);
    RegisterCard(518, &CardFactory<SShiftingSands>);
    RegisterHelper(4284, &CardFactory<HCurseOfKhobai>);
    RegisterHelper(4233, &CardFactory<HFuries>);
    RegisterHelper(4203, &CardFactory<HMasterVampire>);
    RegisterHelper(4242, &CardFactory<HMinorVampire>);
    // Made by class in play; a saved game brings them back by number.
    RegisterRestoreOnly(4285, &CardFactory<HMasterVampireChild>);
    RegisterRestoreOnly(4245, &CardFactory<HCreateMinorVampire>);
}
