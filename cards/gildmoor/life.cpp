// The Gildmoor Life house: world spells that refuse structure spells or the
// caster's own minion spells for some turns, a glade that weakens enemy
// soldiers in its forest, the Clarity token card for archers, and a spy on
// a structure that reports upcoming deck cards through the game chat.
#include "cards/gildmoor/life.h"

#include <string>

#include "cards/ambervale_i/area_layers.h"
#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/dying_layers.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_ii/mana_layers.h"
#include "cards/ambervale_ii/nature_layers.h"
#include "cards/ambervale_ii/war_layers.h"
#include "cards/duskmere/making_mind_layers.h"
#include "cards/gildmoor/body_death_layers.h"
#include "cards/gildmoor/justice_life_layers.h"
#include "cards/legends/death_layers.h"
#include "cards/legends/life_layers.h"
#include "cards/legends/mind_layers.h"
#include "interfaces/game_context.h"
#include "model/creature.h"
#include "model/rules_players.h"
#include "spells/board_hop.h"
#include "spells/combat_layers.h"
#include "spells/layer_support.h"
#include "spells/mother_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

// ------------------------------------------------------------ Adriel's Promise

// For eight turns every spell on a structure is refused, whoever casts it.
class SAdrielsPromise : public TFinite2<8, TSquander<TCmpTT<64>, ESpell<CSpell, 4, 128>, 5, 4>> {
public:
    using TFinite2::TFinite2;
    int GetNumber() const override { return 1048; }
    std::string GetName() const override { return "Adriel's Promise"; }
};

// ------------------------------------------------------------ Court Politics

// The lasting Clarity bonus that Court Politics leaves; shown as the card.
class HCourtPolitics
    : public THelper<4361, 1049, TRealshift<TAddMana<TOneMana<2, 4>, ESpell<CSpell, 3, 128>>>> {
public:
    using THelper::THelper;
};

using SCourtPoliticsBase =
    TRecastOnExpire<4361, SCopyGlobe, TZoomDup<1, 1>,
                    TFinite2<3, TSquander<TCmpAnd<TCmpCaster<1>, TCmpAnd<TCmpOwner<1>, TCmpTT<15>>>,
                                          ESpell<CSpell, 4, 128>, 5, 4>>>;

// For three turns its caster's spells on his own minions and groups are
// refused; then the Clarity bonus comes.
class SCourtPolitics : public SCourtPoliticsBase {
public:
    using SCourtPoliticsBase::SCourtPoliticsBase;
    int GetNumber() const override { return 1049; }
    std::string GetName() const override { return "Court Politics"; }
};

// ------------------------------------------------------------ Day of Mourning

using SDayOfMourningBase = TFinite2<
    5, TRemovesCards<1, 1,
                     TLocalInWhom<1, TFuneral<0, 4095, 12288, SIsTrue, ESpell<CSpell, 4, 128>>>>>;

// A dying swordsman or archer of any player costs its controller the top
// card of his deck, on his client only.
class SDayOfMourning : public SDayOfMourningBase {
public:
    using SDayOfMourningBase::SDayOfMourningBase;
    int GetNumber() const override { return 1050; }
    std::string GetName() const override { return "Day of Mourning"; }
    int OnFuneral(QVCreature*, QVCreature* creature) override {
        RemoveCardsOf(creature->GetController());
        return 0;
    }
    void OnCardRemoved(int card, int) override {
        if (card == 0) return;
        ShowPlayerMessageString(this, Layers::CatalogueName(card) + " was removed.", 2, 4);
    }
};

// ------------------------------------------------------------ Faerie Glade

class SFaerieGlade;

// On one forest square: level -1 for the other players' swordsmen and
// archers there, while the square is Forest.
class HFaerieGlade
    : public THelper<
          4362, 1051,
          THasHelper<
              4104,
              TTellsMother<SFaerieGlade,
                           TCheckReq<TCheckTerrain<1, 1>,
                                     TAlterTheirsIf<
                                         16, -1, TIsAnd<TIsFriendly<0>, TMinionHouse<4095, 12288>>,
                                         TAlterRoot<ESpell<CSpell, 3, 16>>>,
                                     1, 4>>>> {
public:
    using THelper::THelper;
    HFaerieGlade* NewInstance() const override {
        auto* fresh = new HFaerieGlade(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

// Paves its square to Forest, then puts a helper on each square of the
// connected forest.
class SFaerieGlade
    : public THasHelper<4104, THiddenSquareMother<HFaerieGlade, 288, 2112,
                                                  TPave<-100, 1, ESpell<CSpell, 3, 16>>>> {
public:
    explicit SFaerieGlade(CPlayer* owner) : THasHelper(owner) { SetStackable(true); }
    int GetNumber() const override { return 1051; }
    std::string GetName() const override { return "Faerie Glade"; }
};

// ------------------------------------------------------------ Greater Clarity

// +1 missile damage on an archer recruit; the card comes back with one
// token more.
class SGreaterClarity
    : public TCheckReq<TCheckMinionHouse<4095, 8192>,
                       TExpanseCost<TAlterFixed<2, 1, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>,
                       1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 1052; }
    std::string GetName() const override { return "Greater Clarity"; }
};

// ------------------------------------------------------------ Spy at Court

namespace {
// The reports of the current turn: one's own cards shown here, and cards
// sent to the opponent. Per game, not per process, so a second game starts
// as fresh as the first; unsaved, since the end of combat resets them
// before the next report.
struct SSpyCounts {
    int local = -1;
    int remote = -1;
};
SSpyCounts* SpyCounts() {
    CGameContext* game = CurrentGame();
    return game ? &game->Slot<SSpyCounts>() : nullptr;
}
} // namespace

using SSpyAtCourtBase =
    TOnePerPlayer<1053,
                  TChatsLocalCards<1, 5, 257, TChatsRemoteCards<1, 0, 256, ESpell<CSpell, 3, 64>>>>;

// Each turn, the owner reads one upcoming card: his own when the structure
// is his, else the structure's player's next deck card, which that
// player's client sends. A neutral structure tells nothing.
class SSpyAtCourt : public SSpyAtCourtBase {
public:
    using SSpyAtCourtBase::SSpyAtCourtBase;
    int GetNumber() const override { return 1053; }
    std::string GetName() const override { return "Spy at Court"; }
    void OnCommencePhase() override {
        SSpyAtCourtBase::OnCommencePhase();
        SSpyCounts* counts = SpyCounts();
        if (!counts || IsNeutralPlayer(PlayerForRelation(1, this))) return;
        const bool ownerHere = PlayerMatchesRelation(1, GetOwner());
        const bool ownStructure = SpellPlayersRelate(1, this);
        if (ownerHere && ownStructure)
            ChatLocalCards(++counts->local);
        else if (!ownerHere && !ownStructure)
            ChatRemoteCards(++counts->remote);
    }
    void OnAllCombatOver() override {
        SSpyAtCourtBase::OnAllCombatOver();
        if (SSpyCounts* counts = SpyCounts()) *counts = SSpyCounts{};
    }
};

// ------------------------------------------------------------ Standoff

using SStandoffBase =
    TFinite2<2, TApplyToSquares<0, 1, 0x400010, TApplyEachGroup<SGroupAlways, SCancelMove>,
                                TCantMoveIf<TSGQGroupHasAny<TMinionHouse<4095, 12288>, 1, 1>,
                                            ESpell<CSpell, 4, 128>>>>;

// Every recruit group's planned move is cancelled at the cast; for two
// turns no group with a living swordsman or archer may plan one.
class SStandoff : public SStandoffBase {
public:
    using SStandoffBase::SStandoffBase;
    int GetNumber() const override { return 1054; }
    std::string GetName() const override { return "Standoff"; }
};

// ------------------------------------------------------------ Strategic Withdrawals

// Every battle breaks off at the start of its seventh round.
class SStrategicWithdrawals : public TOncePerBattle<TWithdrawInRound<7, ESpell<CSpell, 3, 128>>> {
public:
    using TOncePerBattle::TOncePerBattle;
    int GetNumber() const override { return 1055; }
    std::string GetName() const override { return "Strategic Withdrawals"; }
};

void RegisterGildmoorLifeCards() {
    RegisterCard(1048, &CardFactory<SAdrielsPromise>);
    RegisterCard(1049, &CardFactory<SCourtPolitics>);
    RegisterCard(1050, &CardFactory<SDayOfMourning>);
    RegisterCard(1051, &CardFactory<SFaerieGlade>);
    RegisterCard(1052, &CardFactory<SGreaterClarity>);
    RegisterCard(1053, &CardFactory<SSpyAtCourt>);
    RegisterCard(1054, &CardFactory<SStandoff>);
    RegisterCard(1055, &CardFactory<SStrategicWithdrawals>);
    RegisterHelper(4361, &CardFactory<HCourtPolitics>);
    RegisterHelper(4362, &CardFactory<HFaerieGlade>);
}
