// The War legend file: Ngozi and her hero, who lays the land around her
// waste, Dragon Slayer, Renegades, Salamander and Scorched Earth.
#include "cards/legends/war.h"

#include <string>

#include "cards/ambervale_i/area_layers.h"
#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/legends/death_layers.h"
#include "cards/legends/legend_layers.h"
#include "cards/legends/war_layers.h"
#include "spells/control_layers.h"
#include "spells/spell_registry.h"

// ------------------------------------------------------------ Ngozi

// The squares beside the hero turn Barren before every move phase and
// whenever it moves.
class HNgozi : public THelper<4166, 0, TIsHero<TPavesArea<4, 12, ESpell<QVCreatureSpell, 5, 1>>>> {
public:
    using THelper::THelper;
    HNgozi* NewInstance() const override { return new HNgozi(GetOwner()); }
    void OnPreMovePhase() override {
        THelper::OnPreMovePhase();
        PaveArea();
    }
    void OnMove(CGroup* group, CSquare* square) override {
        THelper::OnMove(group, square);
        PaveArea();
    }
};

class XNgozi
    : public TAddHero<32, 4096, 4166, ESpell<CInfectiousCreatureSpell, 5, 4>, SCreaturePromote> {
public:
    using TAddHero::TAddHero;
    XNgozi* NewInstance() const override { return new XNgozi(GetOwner()); }
    int GetNumber() const override { return 421; }
    std::string GetName() const override { return "Ngozi"; }
};

// ------------------------------------------------------------ Dragon Slayer

class SDragonSlayer
    : public TCheckReq<
          TCheckMinionHouse<4095, 8192>,
          TCallOnDealDamage<TMinionHouse<4095, 16384>, SModalKill, ESpell<QVCreatureSpell, 3, 1>>,
          1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 432; }
    std::string GetName() const override { return "Dragon Slayer"; }
};

// ------------------------------------------------------------ Renegades

// A small group outside a structure goes over to the neutral player, under
// computer control and kept out of structures, until the spell ends.
class SRenegades
    : public TCheckState<
          3, TCheckAtMostN<3, 2>,
          TCheckReq<TCheckInStructure<0, 1>,
                    TChangeOwner<2, TInstallBot<2, TCantEnterStructure<
                                                       ESpell<CInfectiousCreatureSpell, 3, 4>>>>,
                    1, 4>,
          1, 4> {
    using Owner =
        TChangeOwner<2,
                     TInstallBot<2, TCantEnterStructure<ESpell<CInfectiousCreatureSpell, 3, 4>>>>;

public:
    using TCheckState::TCheckState;
    SRenegades* NewInstance() const override { return new SRenegades(GetOwner()); }
    void Undo() override { Owner::Undo(); }
    bool RefreshControl() override { return Owner::RefreshControl(); }
    int GetNumber() const override { return 433; }
    std::string GetName() const override { return "Renegades"; }
};

// ------------------------------------------------------------ Salamander

class SSalamander
    : public THasHelper<
          4155, TPave<-100, 11,
                      TAddOneSpell<TMakeSpell<607, 0>,
                                   TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>>>> {
public:
    using THasHelper::THasHelper;
    int GetNumber() const override { return 431; }
    std::string GetName() const override { return "Salamander"; }
};

// ------------------------------------------------------------ Scorched Earth

// A Forest square and all the Forest joined to it through its sides turn
// Barren; each copy paves its own square.
class SScorchedEarth
    : public THasHelper<
          4156,
          TCheckReq<TCheckTerrain<1, 1>,
                    TFlood<2112, 32, SSpreads, TPave<-100, 12, ESpell<CSpell, 2, 16>>>, 1, 4>> {
public:
    using THasHelper::THasHelper;
    int GetNumber() const override { return 420; }
    std::string GetName() const override { return "Scorched Earth"; }
};

// ------------------------------------------------------------ Registration


void RegisterWarLegendCards() {
    RegisterCard(421, &CardFactory<XNgozi>);
    RegisterHelper(4166, &CardFactory<HNgozi>);
    RegisterCard(432, &CardFactory<SDragonSlayer>);
    RegisterCard(433, &CardFactory<SRenegades>);
    RegisterCard(431, &CardFactory<SSalamander>);
    RegisterCard(420, &CardFactory<SScorchedEarth>);
}
