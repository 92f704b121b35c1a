// The Gildmoor Death house: a recruit dying on Desert, a famine that turns
// the board to desert, a garrotte for swordsmen, monsters harmed down to one
// hit point, recruits from enemy deaths, slave labour, the Mystery token
// card, and squandered cards put back into the deck.
#include "cards/gildmoor/death.h"

#include <string>

#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_ii/reveal_layers.h"
#include "cards/duskmere/making_mind_layers.h"
#include "cards/frostvale/terrain_cost_layers.h"
#include "cards/gildmoor/body_death_layers.h"
#include "cards/legends/death_layers.h"
#include "cards/legends/life_layers.h"
#include "cards/legends/making_layers.h"
#include "model/rules_groups.h"
#include "model/rules_players.h"
#include "spells/conditional_stat_layers.h"
#include "spells/framework_predicates.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

// ------------------------------------------------------------ Dehydration

class SDehydration
    : public TCheckReq<TCheckTerrain<4, 1>,
                       TReveal<1, TDieMinion<-100, 1, ESpell<QVCreatureSpell, 2, 1>>>, 1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 1016; }
    std::string GetName() const override { return "Dehydration"; }
};

// ------------------------------------------------------------ Famine

using SFamineBase =
    THasHelper<4118, TFinite2<5, TPavesRandom<1, 32782, 1, 4, ESpell<CSpell, 4, 128>>>>;

// One random square of the board turns Desert at each of its five commence
// phases, the last included.
class SFamine : public SFamineBase {
public:
    explicit SFamine(CPlayer* owner) : SFamineBase(owner) { SetStackable(true); }
    int GetNumber() const override { return 1017; }
    std::string GetName() const override { return "Famine"; }
    void EachTurn() override { PaveRandom(); }
};

// ------------------------------------------------------------ Garrote of Bes-Kandra

// A swordsman that strikes in the first battle round, with +3 melee there,
// and that is always given a victim by the wise choice.
class SGarroteOfBesKandra
    : public TCheckReq<
          TCheckMinionHouse<4095, 4096>,
          TChooseVictim<
              TUnlessVictim<SWiselyVictim>,
              TAlterMask<64, 16, 32,
                         TAlterRound<1, 3, 1, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>>,
          1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 1018; }
    std::string GetName() const override { return "Garrote of Bes-Kandra"; }
};

// ------------------------------------------------------------ Harm Monster

class SHarmMonster
    : public TTouchCurHpCalc<TNMinusCurHp<1, 0>, ESpell<CInfectiousCreatureSpell, 2, 8>> {
public:
    using TTouchCurHpCalc::TTouchCurHpCalc;
    SHarmMonster* NewInstance() const override { return new SHarmMonster(GetOwner()); }
    int GetNumber() const override { return 1019; }
    std::string GetName() const override { return "Harm Monster"; }
};

// ------------------------------------------------------------ Keeper Code

using SKeeperCodeBase = TOnePerPlayer<
    1020, TAddsQuorvelRecruit<
              128, 4096,
              TFuneral<6, 4095, 12288, TIsAdapt_void<TVoidIsBattle<0>>, ESpell<CSpell, 3, 128>>>>;

// Another player's swordsman or archer dying outside battle gives the
// owner a Death swordsman at the owner's Quorvel. One per player.
class SKeeperCode : public SKeeperCodeBase {
public:
    using SKeeperCodeBase::SKeeperCodeBase;
    int GetNumber() const override { return 1020; }
    std::string GetName() const override { return "Keeper Code"; }
    int OnFuneral(QVCreature*, QVCreature*) override {
        AddRecruit();
        return 0;
    }
};

// ------------------------------------------------------------ Slave Labor

// The lasting Death mana bonus that Slave Labor leaves; shown as the card.
class HSlaveLabor
    : public THelper<4348, 1021, TRealshift<TAddMana<THouseMana<1, 128>, ESpell<CSpell, 3, 128>>>> {
public:
    using THelper::THelper;
};

using SSlaveLaborBase = TRecastOnExpire<
    4348, SCopyGlobe, TZoomDup<1, 1>,
    TFinite2<3, TSquander<TCmpAnd<TCmpCaster<1>, TCmpTT<15>>, ESpell<CSpell, 4, 128>, 5, 4>>>;

// For three turns its caster's spells on minions and groups are refused;
// then the bonus helper comes.
class SSlaveLabor : public SSlaveLaborBase {
public:
    using SSlaveLaborBase::SSlaveLaborBase;
    int GetNumber() const override { return 1021; }
    std::string GetName() const override { return "Slave Labor"; }
};

// ------------------------------------------------------------ Terrifying Mystery

class STerrifyingMystery
    : public TExpanseCost<
          TAlterFixed<1, -1, TAlterFixed<2, -1, TAlterRoot<ESpell<QVCreatureSpell, 3, 3>>>>> {
public:
    using TExpanseCost::TExpanseCost;
    int GetNumber() const override { return 1022; }
    std::string GetName() const override { return "Terrifying Mystery"; }
};

// ------------------------------------------------------------ Waste Not

// A squandered card goes back into its owner's deck, at a place drawn on
// both clients; only the owner's client changes its deck and says so.
class SWasteNot : public TInsertsCardRandom<TPostSquanderOnce<ESpell<CSpell, 3, 128>>> {
public:
    using TInsertsCardRandom::TInsertsCardRandom;
    int GetNumber() const override { return 1023; }
    std::string GetName() const override { return "Waste Not"; }
    void OnSquanderedOnce(CSpell* spell) override {
        if (!InsertSquanderedCard(spell)) return;
        ShowPlayerMessageString(this, SpellNameText(spell) + " has been inserted into your deck.",
                                2, 20);
    }
};

void RegisterGildmoorDeathCards() {
    RegisterCard(1016, &CardFactory<SDehydration>);
    RegisterCard(1017, &CardFactory<SFamine>);
    RegisterCard(1018, &CardFactory<SGarroteOfBesKandra>);
    RegisterCard(1019, &CardFactory<SHarmMonster>);
    RegisterCard(1020, &CardFactory<SKeeperCode>);
    RegisterCard(1021, &CardFactory<SSlaveLabor>);
    RegisterCard(1022, &CardFactory<STerrifyingMystery>);
    RegisterCard(1023, &CardFactory<SWasteNot>);
    RegisterHelper(4348, &CardFactory<HSlaveLabor>);
}
