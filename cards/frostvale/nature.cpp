// The Frostvale Nature house: the end of world enchantments, a biting wind
// whose force climbs with its price, druids, earthquakes, archers' volleys,
// a gale that blows every group on, ice and tree monsters that leave their
// terrain behind, the natural order of squares, and the henge that shelters
// a forest.
#include "cards/frostvale/nature.h"

#include <string>
#include <vector>

#include "cards/ambervale_i/area_layers.h"
#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/despair_layers.h"
#include "cards/ambervale_i/effect_layers.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_ii/life_layers.h"
#include "cards/ambervale_ii/mana_layers.h"
#include "cards/ambervale_ii/reveal_layers.h"
#include "cards/frostvale/frostvale_layers.h"
#include "cards/frostvale/hope_layers.h"
#include "model/board_screen.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rules_terrain.h"
#include "model/shared_random.h"
#include "model/square.h"
#include "spells/board_hop.h"
#include "spells/conditional_stat_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

namespace {

// Every square enchantment but a Seelie Court's.
constexpr int kSeelieCourt = 603;

} // namespace

// --- Square appliers of this file.

// Each creature of the square's group takes 0 to 4, drawn one by one; a
// colony on the square loses its town.
class SApplyEarthquake : public SApplyConst {
public:
    explicit SApplyEarthquake(CSpell*) {}
    void ForEachMinion(CSquare* square) {
        if (!square) return;
        if (CGroup* group = square->GetGroup())
            for (QVCreature* creature : group->Walk()) {
                if (!creature->IsAlive()) continue;
                const int amount = SharedRandom(5);
                creature->Ding(nullptr, nullptr, amount, 12);
            }
        ApplyColonyChange(square, nullptr, 8, 1, -1);
        BoardScreen().RedrawSquare(square, 0);
    }
};

// The square's enchantments end, unless it is part of a Quorvel.
class SApplyNaturalOrder : public SApplyConst {
public:
    explicit SApplyNaturalOrder(CSpell*) {}
    void ForEachMinion(CSquare* square) {
        if (!square || square->IsQuorvelPart()) return;
        int ended = 0;
        {
            SpriteDrawBatch batch;
            BoardScreen().RedrawSquare(square, 0);
            for (const SpellRef& held : AttachedSpells(square)) {
                CSpell* s = held.get();
                if (s->HasEnded() || !s->GetEnchantFlag()) continue;
                const int type = s->GetSpellType();
                if (type != CSpell::kAlteration && type != CSpell::kConjuration) continue;
                if (!(s->GetTargetType() & 16) || s->GetNumber() == kSeelieCourt) continue;
                s->ExpireNow();
                ++ended;
            }
        }
        if (ended > 0) BoardScreen().RedrawSquare(square, 0);
    }
};

// ------------------------------------------------------------ Back to Nature

class SBackToNature : public TDispel<128, ESpell<CSpell, 2, 128>> {
public:
    using TDispel::TDispel;
    int GetNumber() const override { return 896; }
    std::string GetName() const override { return "Back to Nature"; }
};

// ------------------------------------------------------------ Biting Wind

// Twice its cost's total as direct damage; it finds concealed minions too.
class SBitingWind : public TRevolveCost<1, 10, TReveal<1, ESpell<QVCreatureSpell, 2, 3>>> {
public:
    using TRevolveCost::TRevolveCost;
    int GetNumber() const override { return 897; }
    std::string GetName() const override { return "Biting Wind"; }
    void Execute() override {
        QVCreature* creature = GetCreature();
        if (!creature) return;
        SSpellHold hold(this);
        creature->Ding(nullptr, this, 2 * GetOwnCost().Total(), 12);
    }
};

// ------------------------------------------------------------ Druid

using SDruidBase =
    TCheckReq<TCheckMinionHouse<4095, 8192>,
              TAlterFixed<2, 1,
                          TAlterRoot<TAddMana<TOneManaIf<1, 32, TCheckTerrain<1, 1>>,
                                              TSquander<TCmpAnd<TCmpHouse<66>, TCmpTT<3>>,
                                                        ESpell<QVCreatureSpell, 3, 1>, 5, 4>>>>,
              1, 4>;

// An archer that draws World mana from its forest and wards off Mind and
// Abomination minion spells.
class SDruid : public SDruidBase {
public:
    using SDruidBase::SDruidBase;
    int GetNumber() const override { return 898; }
    std::string GetName() const override { return "Druid"; }
};

// ------------------------------------------------------------ Earthquake

class SEarthquake
    : public TPave<-100, 12, TApplyToSquares<0, 4, 0, SApplyEarthquake, ESpell<CSpell, 2, 16>>> {
public:
    using TPave::TPave;
    int GetNumber() const override { return 899; }
    std::string GetName() const override { return "Earthquake"; }
};

// ------------------------------------------------------------ Fusillade

class SFusillade
    : public TCheckReq<TCheckMinionHouse<4095, 8192>,
                       TAlterRound<4, 1, 1, TAlterRoot<ESpell<CInfectiousCreatureSpell, 3, 12>>>, 1,
                       4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 900; }
    std::string GetName() const override { return "Fusillade"; }
    SFusillade* NewInstance() const override {
        auto* fresh = new SFusillade(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

// ------------------------------------------------------------ Gale Force

// On every creature of a group: the group moves once more this turn by the
// same step; one copy per group acts.
class HGaleForce
    : public THelper<
          4329, 0,
          TFinite2<2, TMoveTwice<TThisTurnOnly<ESpell<CInfectiousCreatureSpell, 2, 12>>>>> {
public:
    using THelper::THelper;
    HGaleForce* NewInstance() const override {
        auto* fresh = new HGaleForce(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        fresh->SetRemainingTurns(GetRemainingTurns());
        return fresh;
    }
};

class SGaleForce
    : public TApplyToSquares<0, 1, 16,
                             TCastEachGroup<SGroupAlways, SCastGroupOnce, TMakeGroupSpell<4329, 0>>,
                             ESpell<CSpell, 2, 128>> {
public:
    using TApplyToSquares::TApplyToSquares;
    int GetNumber() const override { return 901; }
    std::string GetName() const override { return "Gale Force"; }
};

// ------------------------------------------------------------ Icecaps

// On every ice monster: the square turns Ice when the last one dies.
class HIcecaps : public THelper<4330, 0, TPave<-101, 10, ESpell<CInfectiousCreatureSpell, 3, 8>>> {
public:
    using THelper::THelper;
    HIcecaps* NewInstance() const override {
        auto* fresh = new HIcecaps(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

class SIcecaps
    : public THasHelper<4103,
                        TAddOneSpell<TMakeSpell<4330, 0>,
                                     TCreateMonsterGroup<1, 3, THasSeed<ESpell<CSpell, 1, 16>>>>> {
public:
    using THasHelper::THasHelper;
    int GetNumber() const override { return 902; }
    std::string GetName() const override { return "Icecaps"; }
};

// ------------------------------------------------------------ Natural Order

class SNaturalOrder : public TApplyToSquares<0, 10, 0, SApplyNaturalOrder, ESpell<CSpell, 2, 16>> {
public:
    using TApplyToSquares::TApplyToSquares;
    int GetNumber() const override { return 903; }
    std::string GetName() const override { return "Natural Order"; }
};

// ------------------------------------------------------------ Straight Arrow

class SStraightArrow
    : public TCheckReq<TCheckMinionHouse<4095, 8192>,
                       TAlterRound<2, 4, 1, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>, 1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 904; }
    std::string GetName() const override { return "Straight Arrow"; }
};

// ------------------------------------------------------------ Uproot

// On every tree man: the forest comes back when the last one dies.
class HUproot : public THelper<4331, 0, TPave<-101, 1, ESpell<CInfectiousCreatureSpell, 3, 8>>> {
public:
    using THelper::THelper;
    HUproot* NewInstance() const override {
        auto* fresh = new HUproot(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

// Three tree men rise from a forest and leave it barren behind them.
class SUproot : public TCheckReq<
                    TCheckTerrain<1, 1>,
                    TPave<13, 12,
                          TAddOneSpell<TMakeSpell<4331, 0>,
                                       TCreateMonsterGroup<1, 3, THasSeed<ESpell<CSpell, 1, 16>>>>>,
                    1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 905; }
    std::string GetName() const override { return "Uproot"; }
    const std::string* CreatureName() override {
        static const std::string* const name = new std::string("Uprooted Tree Man");
        return name;
    }
};

// ------------------------------------------------------------ Woodhenge

// For two turns no minion, group, square or terrain spell reaches its square.
class SWoodhenge
    : public TCheckReq<TCheckTerrain<1, 1>,
                       TFinite2<2, TSquander<TCmpTT<63>, ESpell<CSpell, 4, 16>, 5, 4>>, 1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 906; }
    std::string GetName() const override { return "Woodhenge"; }
};

void RegisterFrostvaleNatureCards() {
    RegisterCard(896, &CardFactory<SBackToNature>);
    RegisterCard(897, &CardFactory<SBitingWind>);
    RegisterCard(898, &CardFactory<SDruid>);
    RegisterCard(899, &CardFactory<SEarthquake>);
    RegisterCard(900, &CardFactory<SFusillade>);
    RegisterCard(901, &CardFactory<SGaleForce>);
    RegisterCard(902, &CardFactory<SIcecaps>);
    RegisterCard(903, &CardFactory<SNaturalOrder>);
    RegisterCard(904, &CardFactory<SStraightArrow>);
    RegisterCard(905, &CardFactory<SUproot>);
    RegisterCard(906, &CardFactory<SWoodhenge>);
    RegisterHelper(4329, &CardFactory<HGaleForce>);
    RegisterHelper(4330, &CardFactory<HIcecaps>);
    RegisterHelper(4331, &CardFactory<HUproot>);
}
