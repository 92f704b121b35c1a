// The Death legend file: Khobai, whose frail hero grows with every death on
// the board, a Death swordsman joining a group, a desert-paving sphinx, a
// touch that kills whatever its bearer wounds, and a plague on monsters.
#include "cards/legends/death.h"

#include <string>

#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/common_stacks.h"
#include "cards/ambervale_i/effect_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/legends/death_layers.h"
#include "cards/legends/legend_layers.h"
#include "model/creature.h"
#include "model/model_rules.h"
#include "model/rules_groups.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

// ------------------------------------------------------------ Khobai

class HKhobai;

// On the world while its hero helper lasts: every swordsman, archer or
// monster that dies, of any house and player, feeds the hero.
class HKhobaiRule
    : public THelper<
          4165, 0,
          TTellsMother<HKhobai, TFuneral<0, 4095, 28672, SIsTrue, ESpell<CSpell, 4, 128>>>> {
public:
    using THelper::THelper;
    HKhobaiRule* NewInstance() const override {
        auto* fresh = new HKhobaiRule(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    int OnFuneral(QVCreature* attacker, QVCreature* creature) override;
};

// The hero: a maximum-hit-point bonus that grows as it feeds, and its rule.
class HKhobai
    : public THelper<4164, 0,
                     TIsHero<TAlterVary<
                         32, TAlterRoot<TOneChild<HKhobaiRule, ESpell<QVCreatureSpell, 5, 1>>>>>> {
public:
    using THelper::THelper;
    HKhobai* NewInstance() const override {
        auto* fresh = new HKhobai(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    // A wounded hero heals 1; an unhurt one gains a maximum hit point and is
    // filled. A dead hero (its own death reaches the rule too) takes nothing.
    int Feed() {
        QVCreature* creature = GetCreature();
        if (!creature || !creature->IsAlive()) return 0;
        if (creature->GetWounds() > 0) return HealCreature(creature, 1);
        AddVary(1);
        return HealCreature(creature, -1);
    }
};

int HKhobaiRule::OnFuneral(QVCreature*, QVCreature*) {
    auto* mother = dynamic_cast<HKhobai*>(GetMother());
    return mother ? mother->Feed() : 0;
}

class XKhobai
    : public TAddHero<128, 4096, 4164, ESpell<CInfectiousCreatureSpell, 5, 4>, SCreaturePromote> {
public:
    using TAddHero::TAddHero;
    // The hero starts frail: 1 maximum hit point before its alterations.
    void OnRecruitMade(QVCreature* recruit) override {
        TAddHero::OnRecruitMade(recruit);
        SetMaxHitPointsKeepWounds(recruit, 1);
    }
    XKhobai* NewInstance() const override { return new XKhobai(GetOwner()); }
    int GetNumber() const override { return 416; }
    std::string GetName() const override { return "Khobai"; }
};

// ------------------------------------------------------------ Dark Minion

class SDarkMinion : public TAddRecruit<128, 4096, ESpell<CInfectiousCreatureSpell, 2, 4>> {
public:
    using TAddRecruit::TAddRecruit;
    SDarkMinion* NewInstance() const override { return new SDarkMinion(GetOwner()); }
    int GetNumber() const override { return 406; }
    std::string GetName() const override { return "Dark Minion"; }
};

// ------------------------------------------------------------ Sand Sphinx

// On the sphinx: it walks desert and turns every square it enters to desert.
using HSandSphinx =
    THelper<4181, 0, TTerrainWalk<1, TPaveOnMove<-1, 4, ESpell<QVCreatureSpell, 3, 2>>>>;

class SSandSphinx
    : public THasHelper<
          4118, TPave<-100, 4,
                      TAddOneSpell<TMakeSpell<4181, 0>,
                                   TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>>>> {
public:
    using THasHelper::THasHelper;
    int GetNumber() const override { return 444; }
    std::string GetName() const override { return "Sand Sphinx"; }
};

// ------------------------------------------------------------ Touch of Death

// A friendly swordsman kills every creature it wounds for three turns, then
// dies itself.
class STouchOfDeath
    : public TCheckReq<
          TCheckIsFriendly<1>,
          TCheckReq<
              TCheckMinionHouse<4095, 4096>,
              TFinite2<3, TCallOnDealDamage<SIsTrue, SModalKill, ESpell<QVCreatureSpell, 4, 1>>>, 1,
              4>,
          1, 4> {
public:
    using TCheckReq::TCheckReq;
    // The run-out expires the spell before AtZero, and the expiry detaches
    // it: the bearer is taken first, and the spell held until the end.
    void OnCommencePhase() override {
        SSpellHold hold(this);
        m_bearer = GetCreature();
        TCheckReq::OnCommencePhase();
        m_bearer = nullptr;
    }
    void AtZero() override {
        if (m_bearer && m_bearer->IsAlive()) m_bearer->Kick(nullptr, this, 3);
    }
    int GetNumber() const override { return 445; }
    std::string GetName() const override { return "Touch of Death"; }

private:
    QVCreature* m_bearer = nullptr;
};

// ------------------------------------------------------------ Wild Plague

// At every turn start each creature of a group led by neither a swordsman
// nor an archer loses 1 hit point.
class SWildPlague : public TApplyCommenceSquares<0, 1, 8388624,
                                                 TApplyEachMinion<SIsTrue, TCreatureTouchCurHp<-1>>,
                                                 ESpell<CSpell, 3, 128>> {
public:
    using TApplyCommenceSquares::TApplyCommenceSquares;
    int GetNumber() const override { return 404; }
    std::string GetName() const override { return "Wild Plague"; }
};

// ------------------------------------------------------------ registration

namespace {
} // namespace

int KhobaiGrowth(const CSpell* spell) {
    auto* hero = dynamic_cast<const HKhobai*>(spell);
    return hero ? hero->GetVary() : 0;
}

CSpell* KhobaiRuleOf(const CSpell* spell) {
    auto* hero = dynamic_cast<const HKhobai*>(spell);
    return hero ? hero->GetChild() : nullptr;
}

void RegisterDeathLegendCards() {
    RegisterCard(416, &CardFactory<XKhobai>);
    RegisterHelper(4164, &CardFactory<HKhobai>);
    RegisterCard(406, &CardFactory<SDarkMinion>);
    RegisterCard(444, &CardFactory<SSandSphinx>);
    RegisterCard(445, &CardFactory<STouchOfDeath>);
    RegisterCard(404, &CardFactory<SWildPlague>);
    RegisterHelper(4181, &CardFactory<HSandSphinx>);
    // Made by its hero helper alone; a saved game makes it back.
    RegisterRestoreOnly(4165, &CardFactory<HKhobaiRule>);
}
