// The Gildmoor Mind house: mana gifts and turn-parity mana losses, a card
// that seeds copies of itself into the opponent's deck, a melee penalty, a
// damage token card, and a ban on its caster's summonings that ends in a
// lasting Will income.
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
#include "cards/gildmoor/body_death_layers.h"
#include "model/rules_players.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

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
    RegisterCard(1069, &CardFactory<SDintOfWill>);
    RegisterCard(1065, &CardFactory<SForceOfMind>);
    RegisterCard(1068, &CardFactory<SPantogarsDream>);
    RegisterCard(1070, &CardFactory<SSaruliMuzzle>);
    RegisterCard(1071, &CardFactory<SXenologicalStudy>);
    RegisterHelper(4367, &CardFactory<HXenologicalStudy>);
}
