// The Duskmere Despair house: two summonings (Phantom, Makva), a class
// exchange (Cruel Whim), two house changes (Nihil's Minion for two turns,
// Penumbra for good), a melee sap on every swordsman striking its bearer
// (Shadowmasque) and a group that Despair recruits hurt more (Despond).
#include "cards/duskmere/despair.h"

#include <string>

#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_ii/nature_layers.h"
#include "cards/ambervale_ii/unmaking_layers.h"
#include "cards/duskmere/despair_layers.h"
#include "cards/legends/despair_layers.h"
#include "model/creature.h"
#include "model/model_rules.h"
#include "model/rules_creatures.h"
#include "model/rules_players.h"
#include "spells/conditional_stat_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

// ------------------------------------------------------------ Phantom

// On the Phantom: climbs, its missiles pass armour and damage alterations,
// and hit Hope recruits 3 harder.
using HPhantom =
    THelper<4222, 0,
            TTerrainWalk<4, TAlterMask<64, 2, 12,
                                       TAlterIf<2, 3, TVictimMinionHouse<2048, 12288>,
                                                TAlterRoot<ESpell<QVCreatureSpell, 3, 2>>>>>>;

class SPhantom : public TAddOneSpell<
                     TMakeSpell<4222, 0>,
                     TAddOneSpell<TMakeSpell<4097, 0>,
                                  TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>>> {
public:
    using TAddOneSpell::TAddOneSpell;
    int GetNumber() const override { return 522; }
    std::string GetName() const override { return "Phantom"; }
};

// ------------------------------------------------------------ Makva

class SMakva : public TAddOneSpell<TMakeSpell<371, 12>,
                                   TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>> {
public:
    using TAddOneSpell::TAddOneSpell;
    int GetNumber() const override { return 523; }
    std::string GetName() const override { return "Makva"; }
};

// ------------------------------------------------------------ Cruel Whim

class SCruelWhim : public TCallOnMinion<SExchangeClass, ESpell<QVCreatureSpell, 2, 1>> {
public:
    using TCallOnMinion::TCallOnMinion;
    int GetNumber() const override { return 524; }
    std::string GetName() const override { return "Cruel Whim"; }
};

// ------------------------------------------------------------ Nihil's Minion

// For two turns: of Despair, with no melee, missile or armour.
class SNihilsMinion
    : public TFinite2<
          2, TAlterFixed<1, -1000,
                         TAlterFixed<2, -1000,
                                     TAlterFixed<8, -1000,
                                                 TAlterRoot<TChangeNation<
                                                     1024, 1, ESpell<QVCreatureSpell, 4, 1>>>>>>> {
public:
    using TFinite2::TFinite2;
    int GetNumber() const override { return 525; }
    std::string GetName() const override { return "Nihil's Minion"; }
};

// ------------------------------------------------------------ Shadowmasque

// On the striking swordsman: melee lowered by the turns it has left.
using HShadowmasqueSap = THelper<
    4221, 526,
    TCheckReq<
        TCheckMinionHouse<4095, 4096>,
        TFinite2<1, TAlterCalc<1, SSubtractDuration, TAlterRoot<ESpell<QVCreatureSpell, 4, 1>>>>, 1,
        4>>;

// Every swordsman's wounding blow on the bearer saps its melee, one point
// and one turn more per blow.
class SShadowmasque : public THasHelper<4221, ESpell<QVCreatureSpell, 3, 1>> {
public:
    using THasHelper::THasHelper;
    // Asked only by the damage rule: it casts, so no estimate may ask it.
    void AlterDamageTaken(QVCreature* attacker, int* value, int flavour) override {
        THasHelper::AlterDamageTaken(attacker, value, flavour);
        if (!attacker || !value || *value <= 0 || !IsOfHouseAndClass(attacker, 4095, 4096)) return;
        if (CSpell* sap = attacker->FindSpell(4221)) {
            sap->SetRemainingTurns(sap->GetRemainingTurns() + 1);
            return;
        }
        CSpell* sap = MakeHelperSpell(4221, GetOwner());
        if (!sap) return;
        SpellRef held(sap);
        if (!CastSpellOnCreature(sap, attacker, this, 0)) return;
        NoteCardUse();
        ShowTargetEffect(sap, nullptr);
    }
    int GetNumber() const override { return 526; }
    std::string GetName() const override { return "Shadowmasque"; }
};

// ------------------------------------------------------------ Penumbra

// Each recruit of the group turns to Despair for good.
class SPenumbra : public TChangeNation<1024, 0, ESpell<CInfectiousCreatureSpell, 2, 4>> {
public:
    using TChangeNation::TChangeNation;
    SPenumbra* NewInstance() const override { return new SPenumbra(GetOwner()); }
    int GetNumber() const override { return 527; }
    std::string GetName() const override { return "Penumbra"; }
};

// ------------------------------------------------------------ Despond

// A Despair recruit's blow does 1 more to the group, 2 more to its Hope
// recruits.
class SDespond
    : public TAlterDamageIf<
          1, TMinionHouse<1024, 12288>,
          TAlterDamageIf<1,
                         TMinionAndHost<TMinionHouse<1024, 12288>, THostMinionHouse<2048, 12288>>,
                         ESpell<CInfectiousCreatureSpell, 3, 12>>> {
public:
    using TAlterDamageIf::TAlterDamageIf;
    SDespond* NewInstance() const override { return new SDespond(GetOwner()); }
    int GetNumber() const override { return 528; }
    std::string GetName() const override { return "Despond"; }
};

// ------------------------------------------------------------ registration

namespace {
} // namespace

void RegisterDuskmereDespairCards() {
    RegisterCard(524, &CardFactory<SCruelWhim>);
    RegisterCard(528, &CardFactory<SDespond>);
    RegisterCard(523, &CardFactory<SMakva>);
    RegisterCard(525, &CardFactory<SNihilsMinion>);
    RegisterCard(527, &CardFactory<SPenumbra>);
    RegisterCard(522, &CardFactory<SPhantom>);
    RegisterCard(526, &CardFactory<SShadowmasque>);
    RegisterHelper(4222, &CardFactory<HPhantom>);
    RegisterHelper(4221, &CardFactory<HShadowmasqueSap>);
}
