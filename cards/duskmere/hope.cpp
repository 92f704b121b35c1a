// The Duskmere Hope house: two summonings (Griffin, Centaurs), a card for
// the caster's deck (Inspiration), a hand thrown away (Leap of Faith), an
// archer that never misses by level (Unerring Focus), a curse passed from
// victim to killer (Atonement) and missiles hardest against Despair
// (Piercing Rays).
#include "cards/duskmere/hope.h"

#include <string>

#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_ii/life_layers.h"
#include "cards/ambervale_ii/nature_layers.h"
#include "cards/ambervale_ii/unmaking_layers.h"
#include "cards/duskmere/body_layers.h"
#include "cards/duskmere/hope_layers.h"
#include "model/creature.h"
#include "model/rules_players.h"
#include "spells/card_pool.h"
#include "spells/conditional_stat_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

// ------------------------------------------------------------ Griffin

// On the griffin: Despair minion spells are refused, and its blows on
// Despair swordsmen and archers pass their armour and damage reductions.
using HGriffin = THelper<4223, 0,
                         TSquander<TCmpAnd<TCmpHouse<1024>, TCmpTT<3>>,
                                   TAlterFlavor<64, 12, TVictimMinionHouse<1024, 12288>,
                                                TAlterRoot<ESpell<QVCreatureSpell, 3, 2>>>,
                                   5, 4>>;

// A flier from the mountains: a Mountain on its square or one of the eight
// around it.
class SGriffin
    : public TCheckReq<
          TCheckAdjIter<TCheckTerrain<3, 1>, 10, 0, 1, 1>,
          TAddOneSpell<TMakeSpell<4270, 0>,
                       TAddOneSpell<TMakeSpell<4223, 0>,
                                    TAddOneSpell<TMakeSpell<371, 12>,
                                                 TCreateMonsterGroup<
                                                     1, 1, THasSeed<ESpell<CSpell, 1, 16>>>>>>,
          1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 529; }
    std::string GetName() const override { return "Griffin"; }
};

// ------------------------------------------------------------ Centaurs

// Two archers of the forest, with bows.
class SCentaurs
    : public TCheckReq<TCheckTerrain<1, 1>,
                       TAddOneSpell<TMakeSpell<4097, 0>,
                                    TCreateMonsterGroup<1, 2, THasSeed<ESpell<CSpell, 1, 16>>>>,
                       1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 530; }
    std::string GetName() const override { return "Centaurs"; }
};

// ------------------------------------------------------------ Inspiration

// A random card for the end of the caster's draw pile. The draws are made
// on both clients; only the caster's client holds the deck that takes it.
class SInspiration : public ESpell<CSpell, 2, 128> {
public:
    using ESpell::ESpell;
    void Execute() override {
        if (!IsFreshCast(GetCastMode())) return;
        const int card = PickRevisionAwareCard();
        AddCardToOwnDeck(GetOwner(), card, 14);
    }
    int GetNumber() const override { return 531; }
    std::string GetName() const override { return "Inspiration"; }
};

// ------------------------------------------------------------ Leap of Faith

class SLeapOfFaith : public TDiscardHand<1, ESpell<CSpell, 2, 128>> {
public:
    using TDiscardHand::TDiscardHand;
    int GetNumber() const override { return 532; }
    std::string GetName() const override { return "Leap of Faith"; }
};

// ------------------------------------------------------------ Unerring Focus

// +1 missile, and no miss by the level rule.
class SUnerringFocus
    : public TAlwaysHits<TAlterFixed<2, 1, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>> {
public:
    using TAlwaysHits::TAlwaysHits;
    int GetNumber() const override { return 533; }
    std::string GetName() const override { return "Unerring Focus"; }
};

// ------------------------------------------------------------ Atonement

// Whoever kills the bearer costs its controller the hand; a swordsman or
// archer killer takes the curse on.
class SAtonement
    : public TCastOnKiller<TMinionHouse<4095, 12288>, SCastOnce, TVisible<TMakeSpell<534, 0>, 1>,
                           ESpell<QVCreatureSpell, 3, 1>> {
public:
    using TCastOnKiller::TCastOnKiller;
    void OnDies(QVCreature* killer) override {
        if (!killer) return;
        ShowTargetEffect(this, nullptr);
        // A killer without a controller owes no hand (a null player would
        // mean this client's own).
        if (CPlayer* controller = killer->GetController()) DiscardHand(controller);
        TCastOnKiller::OnDies(killer);
    }
    int GetNumber() const override { return 534; }
    std::string GetName() const override { return "Atonement"; }
};

// ------------------------------------------------------------ Piercing Rays

// On an archer: +1 missile, 2 more for a Hope archer shooting a Despair
// swordsman or archer.
class SPiercingRays
    : public TCheckReq<TCheckMinionHouse<4095, 8192>,
                       TAlterFixed<2, 1,
                                   TAlterIf<2, 2, TPairClassHouse<2048, 8192, 1024, 12288>,
                                            TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>,
                       1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 535; }
    std::string GetName() const override { return "Piercing Rays"; }
};

// ------------------------------------------------------------ registration

namespace {
} // namespace

void RegisterDuskmereHopeCards() {
    RegisterCard(534, &CardFactory<SAtonement>);
    RegisterCard(530, &CardFactory<SCentaurs>);
    RegisterCard(529, &CardFactory<SGriffin>);
    RegisterCard(531, &CardFactory<SInspiration>);
    RegisterCard(532, &CardFactory<SLeapOfFaith>);
    RegisterCard(535, &CardFactory<SPiercingRays>);
    RegisterCard(533, &CardFactory<SUnerringFocus>);
    RegisterHelper(4223, &CardFactory<HGriffin>);
}
