// The Duskmere Life house: a square that grows into a forest and yields
// mana to whoever holds it (Golden Grove), a ban on world spells with a
// corner picture (Adriel's Glamour), a quest after a neutral beast
// (Questing Beast), tree monsters that join battles from off the board
// (Arboriads), and three enchantments of one recruit (Yeoman, Seelie
// Champion, Filigreed Armor).
#include "cards/duskmere/life.h"

#include <string>

#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/despair_layers.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_ii/nature_layers.h"
#include "cards/duskmere/art_mana_layers.h"
#include "cards/duskmere/cast_iter_layers.h"
#include "cards/duskmere/relation_layers.h"
#include "cards/legends/hope_layers.h"
#include "cards/legends/mind_layers.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rules_players.h"
#include "spells/conditional_stat_layers.h"
#include "spells/control_layers.h"
#include "spells/pact_relation.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

// ------------------------------------------------------------ Golden Grove

class SGoldenGrove;
// What every growth stage is: a square spell that tells the grove. Each
// stage's own THelper gives it its number.
using HGroveStage = TTellsMother<SGoldenGrove, ESpell<CSpell, 4, 16>>;

// The seedling: the square must stay Plains.
using HGoldenGrove1 = THelper<4286, 0, TCheckReq<TCheckTerrain<0, 1>, HGroveStage, 1, 4>>;

class HGoldenGrove2 : public THelper<4287, 0, TCheckReq<TCheckTerrain<0, 1>, HGroveStage, 1, 4>> {
public:
    using THelper::THelper;
    bool GetSquareArt(std::string& name) override {
        name = "squares\\golden grove\\gg1.bmp";
        return true;
    }
    HGoldenGrove2* NewInstance() const override {
        auto* fresh = new HGoldenGrove2(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

// Grown: the square turns to Forest, and must stay one.
class HGoldenGrove3
    : public THelper<4288, 0,
                     TPave<-100, 1, TCheckState<8, TCheckTerrain<1, 1>, HGroveStage, 1, 4>>> {
public:
    using THelper::THelper;
    bool GetSquareArt(std::string& name) override {
        name = "squares\\golden grove\\gg2.bmp";
        return true;
    }
    HGoldenGrove3* NewInstance() const override {
        auto* fresh = new HGoldenGrove3(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

namespace {
constexpr int kGroveStages[] = {4286, 4286, 4287, 4288};
} // namespace

using PGoldenGrove = THasHelper<
    4104, TCheckState<
              3, TCheckTerrain<0, 1>,
              TSquander<TCmpST<1>,
                        TCantEnter<TTestGroup<7, 16384>,
                                   TCapturableMana<TSeqOneChild<HGroveStage, const int*,
                                                                TTallArt<ESpell<CSpell, 3, 16>>>>>,
                        5, 4>,
              1, 4>>;

// One growth stage at a time, stepped on at each commencement; once grown
// the group standing on it captures its mana.
class SGoldenGrove : public PGoldenGrove {
public:
    using PGoldenGrove::PGoldenGrove;
    int GetNumber() const override { return 546; }
    std::string GetName() const override { return "Golden Grove"; }

    const int* SequenceBegin() override { return kGroveStages; }
    const int* SequenceEnd() override { return kGroveStages + std::size(kGroveStages); }
    HGroveStage* CreateOneChild() override {
        HGroveStage* stage = PGoldenGrove::CreateOneChild();
        if (stage) stage->SetTarget(GetTarget());
        return stage;
    }
    // The present stage answers for the grove.
    int CheckRequirementsOn(CSpellTarget* target) override {
        if (CSpell* stage = GetChild()) return stage->CheckRequirementsOn(target);
        return PGoldenGrove::CheckRequirementsOn(target);
    }
    bool GetSquareArt(std::string& name) override {
        CSpell* stage = GetChild();
        return stage && stage->GetSquareArt(name);
    }
    // Not the default hook: the grove lasts until its square changes.
    void OnCommencePhase() override {
        Advance();
        if (CSpell* stage = GetChild(); stage && stage->GetNumber() == 4288) Capture(GetOwner());
    }
};

// ------------------------------------------------------------ Adriel's Glamour

// Five turns without other world spells, with its picture in the upper
// right corner.
class SAdrielsGlamour
    : public TFinite2<5, TBoardArt<2, 7, TSquander<TCmpTT<128>, ESpell<CSpell, 4, 128>, 5, 4>>> {
public:
    using TFinite2::TFinite2;
    int GetNumber() const override { return 548; }
    std::string GetName() const override { return "Adriel's Glamour"; }
    std::string GetBoardArt() override { return "board_UR_void"; }
    // The world's terrain bar shows the picture the spell changed, at its
    // cast and at its end.
    void Execute() override {
        TFinite2::Execute();
        SpellGame::RefreshTerrainBar(kGlobe);
    }
    void AtZero() override { SpellGame::RefreshTerrainBar(kGlobe); }

private:
    static constexpr int kGlobe = 9;
};

// ------------------------------------------------------------ Questing Beast

// The creature's group is the spell's relation partner.
struct SIsQuester_ {
    bool operator()(CSpell* spell, QVCreature* creature) const {
        auto* relation = dynamic_cast<IPactRelation*>(spell);
        return relation && creature && creature->GetGroup() &&
               creature->GetGroup() == relation->GetPartner();
    }
};

// The beast: at its first battle the questers fighting it gain a level,
// and it leaves the game.
class HQuestingBeast
    : public THelper<
          4213, 0,
          TSuicidePactRelation<
              4214, 1,
              TCastIterBeginCombat<SIsQuester_, SCastAlways, TSetNData<TMakeSpell<4111, 0>, 1>,
                                   TDiesGroup<4, ESpell<CInfectiousCreatureSpell, 4, 8>>>>> {
public:
    using THelper::THelper;
    // It removes its own group: held until the hook returns.
    int OnBeginCombat() override {
        SSpellHold hold(this);
        return THelper::OnBeginCombat();
    }
    int TestEnemy(CGroup* own, CGroup* enemy, CSquare* square) override {
        ShowTargetEffect(this, nullptr);
        THelper::TestEnemy(own, enemy, square);
        KillGroup();
        return 4;
    }
    HQuestingBeast* NewInstance() const override {
        auto* fresh = new HQuestingBeast(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

// The questers' side, shown as the card: computer-driven, hunting the beast.
using HQuest = THelper<
    4214, 544,
    TRealshift<TInstallBot<
        2, TAlterHunterTargeting<
               4214, 4, TSuicidePactRelation<4213, 1, ESpell<CInfectiousCreatureSpell, 4, 4>>>>>>;

// One neutral beast.
using HCreateQuestingBeast =
    THelper<4247, 0, TCreateMonsterGroup<4, 1, THasSeed<ESpell<CSpell, 1, 16>>>>;

class SQuestingBeast
    : public THasHelper<4214,
                        TCheckReq<TCheckGroupHasSpell<4214, 0>,
                                  TCreateRelation<4247, 942095, 1, HQuestingBeast, HQuest,
                                                  THasSeed<ESpell<CInfectiousCreatureSpell, 4, 4>>>,
                                  1, 4>> {
public:
    using THasHelper::THasHelper;
    SQuestingBeast* NewInstance() const override {
        auto* fresh = new SQuestingBeast(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    int GetNumber() const override { return 544; }
    std::string GetName() const override { return "Questing Beast"; }
};

// ------------------------------------------------------------ Arboriads

// +4 melee against Death swordsmen, archers and monsters.
using HArboriad = THelper<
    4212, 0,
    TAlterIf<1, 4, TVictimMinionHouse<128, 28672>, TAlterRoot<ESpell<QVCreatureSpell, 3, 2>>>>;

// Two tree monsters kept off the board; before each combat phase they rise
// on a free forest.
class SArboriads : public TCombatHopper<
                       TPickByPriority<THopTerrain<2048>, 4194304>,
                       TAddOneSpell<TMakeSpell<4212, 0>,
                                    TCreateMonsterGroup<1, 2, THasSeed<ESpell<CSpell, 1, 128>>>>> {
public:
    using TCombatHopper::TCombatHopper;
    int GetNumber() const override { return 543; }
    std::string GetName() const override { return "Arboriads"; }
};

// ------------------------------------------------------------ Yeoman

// On the same archer: its first missile strike on a Death swordsman or
// archer kills the victim, and ends the helper.
class HYeoman : public THelper<
                    4289, 549,
                    TCheckReq<TCheckMinionHouse<4095, 8192>, ESpell<QVCreatureSpell, 4, 1>, 1, 4>> {
public:
    using THelper::THelper;
    void OnStrikeEnemy(QVCreature* victim) override {
        // It ends itself below: held until the hook returns.
        SSpellHold hold(this);
        THelper::OnStrikeEnemy(victim);
        QVCreature* own = GetCreature();
        if (!own || !victim) return;
        if (!(own->GetWeaponFlavour(0) & 2)) return;
        if (!IsOfHouseAndClass(victim, 128, 0x3000)) return;
        KillCreatureBySpell(this, victim, own, nullptr, nullptr);
        if (!victim->IsAlive()) Expire();
    }
    HYeoman* NewInstance() const override {
        auto* fresh = new HYeoman(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

// +1 missile whose blows pass armour and damage reductions, and the helper
// above.
class SYeoman
    : public THasHelper<
          4289,
          TCheckReq<
              TCheckMinionHouse<4095, 8192>,
              TAlterFixed<2, 1, TAlterMask<64, 2, 12, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>,
              1, 4>> {
public:
    using THasHelper::THasHelper;
    int GetNumber() const override { return 549; }
    std::string GetName() const override { return "Yeoman"; }
    // A reloaded game finds the helper on the creature already.
    void Execute() override {
        THasHelper::Execute();
        if (!IsFreshCast(GetCastMode())) return;
        QVCreature* creature = GetCreature();
        if (!creature) return;
        if (CSpell* helper = MakeHelperSpell(4289, GetOwner()))
            CastSpellOnCreature(helper, creature, this, 0);
    }
};

// ------------------------------------------------------------ Seelie Champion

// Each visible Alteration enchanted later adds one missile damage.
class SSeelieChampion : public TCheckReq<TCheckMinionHouse<4095, 8192>,
                                         TCountVisible<3, ESpell<QVCreatureSpell, 3, 1>>, 1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 545; }
    std::string GetName() const override { return "Seelie Champion"; }
    void AlterMissileWeaponDamage(int* value) override {
        TCheckReq::AlterMissileWeaponDamage(value);
        *value += GetCount();
    }
};

// ------------------------------------------------------------ Filigreed Armor

// +1 armour, and a point less damage from unenchanted swordsmen and archers.
class SFiligreedArmor
    : public TAlterFixed<
          8, 1,
          TAlterRoot<TAlterDamageIf<-1, TIsAnd<TMinionHouse<4095, 12288>, TIsEnchanted<0>>,
                                    ESpell<QVCreatureSpell, 3, 1>>>> {
public:
    using TAlterFixed::TAlterFixed;
    int GetNumber() const override { return 547; }
    std::string GetName() const override { return "Filigreed Armor"; }
};

// ------------------------------------------------------------ registration

CGroup* ArboriadsParkedGroup(CSpell* arboriads) {
    auto* card = dynamic_cast<SArboriads*>(arboriads);
    return card ? card->GetHeldGroup() : nullptr;
}

namespace {
} // namespace

void RegisterDuskmereLifeCards() {
    RegisterCard(548, &CardFactory<SAdrielsGlamour>);
    RegisterCard(543, &CardFactory<SArboriads>);
    RegisterCard(547, &CardFactory<SFiligreedArmor>);
    RegisterCard(546, &CardFactory<SGoldenGrove>);
    RegisterCard(544, &CardFactory<SQuestingBeast>);
    RegisterCard(545, &CardFactory<SSeelieChampion>);
    RegisterCard(549, &CardFactory<SYeoman>);
    RegisterHelper(4212, &CardFactory<HArboriad>);
    RegisterHelper(4286, &CardFactory<HGoldenGrove1>);
    RegisterHelper(4287, &CardFactory<HGoldenGrove2>);
    RegisterHelper(4288, &CardFactory<HGoldenGrove3>);
    RegisterHelper(4247, &CardFactory<HCreateQuestingBeast>);
    RegisterHelper(4214, &CardFactory<HQuest>);
    RegisterHelper(4289, &CardFactory<HYeoman>);
    // Made by class in play; a saved game brings it back by number.
    RegisterRestoreOnly(4213, &CardFactory<HQuestingBeast>);
}
