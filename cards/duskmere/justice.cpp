// The Duskmere Justice house: two cards that bind a summoned monster group
// to a recruit group (Tindelhunden, Alabaster Guardian) and five that
// enchant recruits (Justicars, Talisman of Souls, Obeisance, Nemesis,
// Chamberlain).
#include "cards/duskmere/justice.h"

#include <string>

#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/common_stacks.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/duskmere/relation_layers.h"
#include "cards/legends/death_layers.h"
#include "cards/legends/despair_layers.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rules_groups.h"
#include "spells/combat_layers.h"
#include "spells/conditional_stat_layers.h"
#include "spells/control_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

// ------------------------------------------------------------ Tindelhunden

// Each copy on a War swordsman or archer of the hounds' battle opponent
// fights 1 weaker in melee and missile.
class HTindelhundenMother;
using HTindelhundenCurse =
    THelper<4211, 0,
            TTellsMother<HTindelhundenMother,
                         TAlterIf<1, -1, TAsSpellTest<THostMinionHouse<32, 12288>>,
                                  TAlterIf<2, -1, TAsSpellTest<THostMinionHouse<32, 12288>>,
                                           TAlterRoot<ESpell<CInfectiousCreatureSpell, 4, 4>>>>>>;

// On one hound for one battle: the curse goes on the group it fights.
class HTindelhundenMother
    : public THelper<
          4201, 0,
          TEnemyMother<HTindelhundenCurse, TWhileFighting<ESpell<QVCreatureSpell, 4, 2>>>> {
public:
    using THelper::THelper;
    HTindelhundenMother* NewInstance() const override {
        return new HTindelhundenMother(GetOwner());
    }
};

// The hounds: they hunt the hunted group for the opponent of its
// controller, and die with it.
class HTindelhunden
    : public THelper<
          4209, 0,
          TChangeOwner<
              3, TAlterHunterTargeting<
                     4209, 4,
                     TSuicidePactRelation<4210, 0, ESpell<CInfectiousCreatureSpell, 4, 8>>>>> {
public:
    using THelper::THelper;
    void OnPreMovePhase() override {
        THelper::OnPreMovePhase();
        if (!RelationLayers::OwnGroup(this)) return;
        int index = RelationLayers::HuntersControllerIndex(this, GetPartner());
        if (index >= 0) SetControllerTo(index);
    }
    int OnBeginCombat() override {
        THelper::OnBeginCombat();
        if (QVCreature* hound = GetCreature())
            CastSpellOnCreatureObject(new HTindelhundenMother(GetOwner()), hound, nullptr, 0);
        return 5;
    }
    HTindelhunden* NewInstance() const override {
        auto* fresh = new HTindelhunden(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

// The hunted group's side, shown as the card.
using HTindelhundenMark =
    THelper<4210, 536,
            TRealshift<TSuicidePactRelation<4209, 1, ESpell<CInfectiousCreatureSpell, 4, 4>>>>;

// Two flying hounds.
class HCreateTindelhunden
    : public THelper<4248, 0,
                     TAddOneSpell<TMakeSpell<371, 12>,
                                  TCreateMonsterGroup<1, 2, THasSeed<ESpell<CSpell, 1, 16>>>>> {
public:
    using THelper::THelper;
    const std::string* CreatureName() override {
        static const std::string name = "Tindelhund";
        return &name;
    }
    HCreateTindelhunden* NewInstance() const override {
        auto* fresh = new HCreateTindelhunden(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

class STindelhunden
    : public TCheckReq<TCheckGroupHasSpell<4210, 0>,
                       TCreateRelation<4248, 16777227, 1, HTindelhunden, HTindelhundenMark,
                                       THasSeed<ESpell<CInfectiousCreatureSpell, 4, 4>>>,
                       1, 4> {
public:
    using TCheckReq::TCheckReq;
    STindelhunden* NewInstance() const override {
        auto* fresh = new STindelhunden(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    int GetNumber() const override { return 536; }
    std::string GetName() const override { return "Tindelhunden"; }
};

// ------------------------------------------------------------ Alabaster Guardian

// The guardian: left alone next to its ward, it hunts back to its side from
// farther away; when the ward is gone it is freed of control first.
class HAlabasterGuardian
    : public THelper<
          4207, 0,
          TAlterHunterTargeting<
              4207, 8, TSuicidePactRelation<4208, 3, ESpell<CInfectiousCreatureSpell, 4, 8>>>> {
public:
    using THelper::THelper;
    void AlterBot(QVCreature* creature, bool* flag) override {
        if (RelationLayers::NextToPartner(this, GetPartner()))
            *flag = false;
        else
            THelper::AlterBot(creature, flag);
    }
    HAlabasterGuardian* NewInstance() const override {
        auto* fresh = new HAlabasterGuardian(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

// The ward's side, shown as the card.
using HAlabasterWard =
    THelper<4208, 537,
            TRealshift<TSuicidePactRelation<4207, 1, ESpell<CInfectiousCreatureSpell, 4, 4>>>>;

// One guardian.
using HCreateAlabasterGuardian =
    THelper<4250, 0, TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>>;

class SAlabasterGuardian
    : public TCheckReq<
          TCheckIsFriendly<1>,
          TCheckReq<TCheckInStructure<0, 1>,
                    TCheckReq<TCheckGroupHasSpell<4208, 0>,
                              TCheckReq<TCheckExistsSquare<942095, 4, 1>,
                                        TCreateRelation<
                                            4250, 942095, 4, HAlabasterGuardian, HAlabasterWard,
                                            THasSeed<ESpell<CInfectiousCreatureSpell, 4, 4>>>,
                                        1, 4>,
                              1, 4>,
                    1, 4>,
          1, 4> {
public:
    using TCheckReq::TCheckReq;
    SAlabasterGuardian* NewInstance() const override {
        auto* fresh = new SAlabasterGuardian(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    int GetNumber() const override { return 537; }
    std::string GetName() const override { return "Alabaster Guardian"; }
};

// ------------------------------------------------------------ Justicars

class SJusticars : public TDispelOnMove<ESpell<CInfectiousCreatureSpell, 3, 4>> {
public:
    using TDispelOnMove::TDispelOnMove;
    SJusticars* NewInstance() const override { return new SJusticars(GetOwner()); }
    int GetNumber() const override { return 538; }
    std::string GetName() const override { return "Justicars"; }
};

// ------------------------------------------------------------ Talisman of Souls

// Every visible Alteration enchanted later heals 2 and adds 2 maximum hit
// points.
class STalismanOfSouls : public TCountVisible<3, ESpell<QVCreatureSpell, 3, 1>> {
public:
    using TCountVisible::TCountVisible;
    void OnCountChanged(int) override {
        if (QVCreature* creature = GetCreature()) HealOrHurtCreature(creature, this, 2);
    }
    void AlterMaxHp(int* value) override {
        TCountVisible::AlterMaxHp(value);
        *value += 2 * GetCount();
    }
    int GetNumber() const override { return 539; }
    std::string GetName() const override { return "Talisman of Souls"; }
};

// ------------------------------------------------------------ Obeisance

// On the bearer's group: the others' levels fall to 0, and one Obeisance per
// group.
class SObeisance;
using HObeisance = THelper<
    4205, 0,
    TTellsMother<
        SObeisance,
        TOneInGroup<TVPushOne<540>, TAlterIf<16, -1000, SIsntMother,
                                             TAlterRoot<ESpell<CInfectiousCreatureSpell, 3, 4>>>>>>;

class SObeisance : public TGroupMother<HObeisance, ESpell<QVCreatureSpell, 3, 1>> {
public:
    using TGroupMother::TGroupMother;
    // One level for every other living creature of the group.
    void AlterLevel(int* value) override {
        TGroupMother::AlterLevel(value);
        if (CGroup* group = RelationLayers::OwnGroup(this)) *value += group->CountLiving() - 1;
    }
    int GetNumber() const override { return 540; }
    std::string GetName() const override { return "Obeisance"; }
};

// ------------------------------------------------------------ Nemesis

// While it lasts no Hero spell is cast.
using HNemesis = THelper<4206, 0, TSquander<TCmpST<5>, ESpell<CSpell, 4, 128>, 5, 4>>;

class SNemesis
    : public TOneChild<HNemesis, TAlterFixed<8, 1, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>> {
public:
    using TOneChild::TOneChild;
    int GetNumber() const override { return 541; }
    std::string GetName() const override { return "Nemesis"; }
};

// ------------------------------------------------------------ Chamberlain

// The first attacker to wound the bearer meets Cleansing Light when its
// group holds a War swordsman or archer; the Chamberlain ends and the
// bearer's group withdraws.
class SChamberlain
    : public TCastOnTakeDamage<TItsGroupHasAny<TMinionHouse<32, 12288>>, SCastAlways,
                               TMakeGroupSpell<148, 0>, ESpell<QVCreatureSpell, 4, 1>> {
public:
    using TCastOnTakeDamage::TCastOnTakeDamage;
    int OnTakeDamage(QVCreature* attacker, int amount) override {
        if (!attacker) return 5;
        // It dispels itself below and casts afterwards: held to the end.
        SSpellHold hold(this);
        QVCreature* bearer = GetCreature();
        CGroup* group = bearer ? bearer->GetGroup() : nullptr;
        TCastOnTakeDamage::OnTakeDamage(attacker, amount);
        Dispel(this, nullptr);
        if (group) CastSpellOnGroupObject(MakeHelperSpell(4267, GetOwner()), group, this, 0);
        return 5;
    }
    int GetNumber() const override { return 542; }
    std::string GetName() const override { return "Chamberlain"; }
};

// ------------------------------------------------------------ registration

namespace {
} // namespace

void RegisterDuskmereJusticeCards() {
    RegisterCard(537, &CardFactory<SAlabasterGuardian>);
    RegisterCard(542, &CardFactory<SChamberlain>);
    RegisterCard(538, &CardFactory<SJusticars>);
    RegisterCard(541, &CardFactory<SNemesis>);
    RegisterCard(540, &CardFactory<SObeisance>);
    RegisterCard(539, &CardFactory<STalismanOfSouls>);
    RegisterCard(536, &CardFactory<STindelhunden>);
    RegisterHelper(4250, &CardFactory<HCreateAlabasterGuardian>);
    RegisterHelper(4248, &CardFactory<HCreateTindelhunden>);
    // Made by class in play; a saved game brings them back by number.
    RegisterRestoreOnly(4207, &CardFactory<HAlabasterGuardian>);
    RegisterRestoreOnly(4208, &CardFactory<HAlabasterWard>);
    RegisterRestoreOnly(4209, &CardFactory<HTindelhunden>);
    RegisterRestoreOnly(4210, &CardFactory<HTindelhundenMark>);
    RegisterRestoreOnly(4201, &CardFactory<HTindelhundenMother>);
    RegisterRestoreOnly(4211, &CardFactory<HTindelhundenCurse>);
    RegisterRestoreOnly(4205, &CardFactory<HObeisance>);
    RegisterRestoreOnly(4206, &CardFactory<HNemesis>);
}
