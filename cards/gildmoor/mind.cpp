// The Gildmoor Mind house: mana gifts and turn-parity mana losses, a card
// that seeds copies of itself into the opponent's deck, a level boost that
// pins its group for a turn, a square that binds every recruit group
// entering it, a damage token card, a melee penalty, and a ban on its
// caster's summonings that ends in a lasting Will income.
#include "cards/gildmoor/mind.h"

#include <string>

#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/despair_layers.h"
#include "cards/ambervale_i/dying_layers.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_ii/mana_layers.h"
#include "cards/ambervale_ii/war_layers.h"
#include "cards/duskmere/making_mind_layers.h"
#include "cards/duskmere/strike_side_layers.h"
#include "cards/gildmoor/body_death_layers.h"
#include "cards/gildmoor/deck_enter_layers.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

// ------------------------------------------------------------ Alchemy

// Its owner's Clarity and Will mana give 2 more; on odd turns the Clarity
// gives 3 less, on even turns the Will.
class SAlchemy
    : public TAddMana<
          THouseMana<2, 2>,
          TAddMana<TOneManaIf<-3, 4, TCheckTurnModulo<2, 1>>,
                   TAddMana<TOneManaIf<-3, 16, TCheckTurnModulo<2, 0>>, ESpell<CSpell, 3, 128>>>> {
public:
    explicit SAlchemy(CPlayer* owner) : TAddMana(owner) { SetStackable(true); }
    int GetNumber() const override { return 1064; }
    std::string GetName() const override { return "Alchemy"; }
};

// ------------------------------------------------------------ Force of Mind

// On the opponent's client only: two copies queued into the opponent's
// deck, or one when its top card already is Force of Mind.
class SForceOfMind : public TInsertsCard<2, 1065, 0, ESpell<CSpell, 2, 128>> {
public:
    using TInsertsCard::TInsertsCard;
    int GetNumber() const override { return 1065; }
    std::string GetName() const override { return "Force of Mind"; }
    void Execute() override {
        if (!IsLocalInWhom()) return;
        if (TopCardOfDeck() != GetNumber()) InsertCard(0);
        InsertCard(0);
    }
};

// ------------------------------------------------------------ Meditation

// Keeps the meditating group in place for one turn.
class HMeditation
    : public THelper<4366, 0,
                     TFiniteCantMove<SCheckAlways, 1, ESpell<CInfectiousCreatureSpell, 4, 12>>> {
public:
    using THelper::THelper;
    // Each creature's copy counts its own turn.
    HMeditation* NewInstance() const override {
        auto* fresh = new HMeditation(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

// Level +1 for the group; a fresh cast also pins it for a turn.
class SMeditation
    : public TRecast<4366, SCopyGroup, TZoomDup<0, 1>,
                     TAlterFixed<16, 1, TAlterRoot<ESpell<CInfectiousCreatureSpell, 3, 12>>>> {
public:
    using TRecast::TRecast;
    SMeditation* NewInstance() const override { return new SMeditation(GetOwner()); }
    int GetNumber() const override { return 1066; }
    std::string GetName() const override { return "Meditation"; }
};

// ------------------------------------------------------------ Octagon of Force

// Every group holding a recruit that enters the square gets a visible
// Binding Cube; the square keeps binding.
class SOctagonOfForce
    : public TAddOneSpell<
          TVisible<TMakeGroupSpell<33, 0>, 1>,
          TCastOnEnter<TGroupHasAny<TMinionHouse<4095, 12288>, 1, 1>, ESpell<CSpell, 3, 16>>> {
public:
    using TAddOneSpell::TAddOneSpell;
    int GetNumber() const override { return 1067; }
    std::string GetName() const override { return "Octagon of Force"; }
};

// ------------------------------------------------------------ Pantogar's Dream

// +2 on each Order, Strife and Mystery mana made for its owner.
class SPantogarsDream
    : public TAddMana<TOneMana<2, 1>,
                      TAddMana<TOneMana<2, 2>, TAddMana<TOneMana<2, 8>, ESpell<CSpell, 3, 128>>>> {
public:
    explicit SPantogarsDream(CPlayer* owner) : TAddMana(owner) { SetStackable(true); }
    int GetNumber() const override { return 1068; }
    std::string GetName() const override { return "Pantogar's Dream"; }
};

// ------------------------------------------------------------ Dint of Will

// 2 damage to a minion; cast from the hand, it first comes back with one
// token more.
class SDintOfWill : public TTouchCurHpFixed<-2, TExpanseCost<ESpell<QVCreatureSpell, 2, 3>>> {
public:
    using TTouchCurHpFixed::TTouchCurHpFixed;
    int GetNumber() const override { return 1069; }
    std::string GetName() const override { return "Dint of Will"; }
};

// ------------------------------------------------------------ Sar'uli Muzzle

// Melee -5, only on a minion with a hand attack.
class SSaruliMuzzle
    : public TCheckReq<TCheckAttacks<1, -1>,
                       TAlterFixed<1, -5, TAlterRoot<ESpell<QVCreatureSpell, 3, 3>>>> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 1070; }
    std::string GetName() const override { return "Sar'uli Muzzle"; }
};

// ------------------------------------------------------------ Xenological Study

// The lasting Will bonus that the Study leaves; shown as the card.
class HXenologicalStudy
    : public THelper<4367, 1071, TRealshift<TAddMana<TOneMana<2, 16>, ESpell<CSpell, 3, 128>>>> {
public:
    using THelper::THelper;
};

using SXenologicalStudyBase = TRecastOnExpire<
    4367, SCopyGlobe, TZoomDup<1, 1>,
    TFinite2<3, TSquander<TCmpAnd<TCmpCaster<1>, TCmpST<1>>, ESpell<CSpell, 4, 128>, 5, 4>>>;

// For three turns its caster's summonings are refused; then the Will bonus
// comes.
class SXenologicalStudy : public SXenologicalStudyBase {
public:
    using SXenologicalStudyBase::SXenologicalStudyBase;
    int GetNumber() const override { return 1071; }
    std::string GetName() const override { return "Xenological Study"; }
};

void RegisterGildmoorMindCards() {
    RegisterCard(1064, &CardFactory<SAlchemy>);
    RegisterCard(1069, &CardFactory<SDintOfWill>);
    RegisterCard(1065, &CardFactory<SForceOfMind>);
    RegisterCard(1066, &CardFactory<SMeditation>);
    RegisterCard(1067, &CardFactory<SOctagonOfForce>);
    RegisterCard(1068, &CardFactory<SPantogarsDream>);
    RegisterCard(1070, &CardFactory<SSaruliMuzzle>);
    RegisterCard(1071, &CardFactory<SXenologicalStudy>);
    RegisterHelper(4366, &CardFactory<HMeditation>);
    RegisterHelper(4367, &CardFactory<HXenologicalStudy>);
}
