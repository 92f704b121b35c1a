// The Justice legend file: Dracha, whose hero no minion spell touches and
// whose death founds a colony; a structure no group may leave or enter; an
// unmoving guardian; a reserve that bars summonings; and a group no recruit
// may join.
#include "cards/legends/justice.h"

#include <string>

#include "cards/ambervale_i/area_layers.h"
#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/common_stacks.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/legends/death_layers.h"
#include "cards/legends/justice_layer_support.h"
#include "cards/legends/justice_layers.h"
#include "cards/legends/legend_layers.h"
#include "spells/spell_registry.h"

// ------------------------------------------------------------ Dracha

// The hero: no minion spell may be cast on it, by either player; its death
// withdraws its group from a battle and founds a colony where it fell.
class HDracha
    : public THelper<4173, 0, TIsHero<TSquander<TCmpTT<3>, ESpell<QVCreatureSpell, 5, 1>, 5, 4>>> {
public:
    using THelper::THelper;
    HDracha* NewInstance() const override {
        auto* fresh = new HDracha(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    void OnDies(QVCreature* attacker) override {
        THelper::OnDies(attacker);
        SSpellHold hold(this);
        JusticeLayers::HeroFalls(this);
    }
};

class XDracha
    : public TCheckReq<TCheckIsFriendly<1>,
                       TAddHero<16, 4096, 4173, ESpell<CSpell, 5, 64>, SCreaturePromote>, 1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 434; }
    std::string GetName() const override { return "Dracha"; }
};

// ------------------------------------------------------------ City-State

class SCityState : public TFinite2<2, TCantCross<ESpell<CSpell, 4, 64>>> {
public:
    using TFinite2::TFinite2;
    int GetNumber() const override { return 457; }
    std::string GetName() const override { return "City-State"; }
};

// ------------------------------------------------------------ Ebon Guardian

class SEbonGuardian
    : public TAddOneSpell<TMakeSpell<4253, 0>,
                          TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>> {
public:
    using TAddOneSpell::TAddOneSpell;
    int GetNumber() const override { return 435; }
    std::string GetName() const override { return "Ebon Guardian"; }
};

// ------------------------------------------------------------ Justicars' Reserve

class SJusticarsReserve;

// On each square of the reserve's block for six turns: no summoning there
// (answer 6).
using HReserveSquare =
    THelper<4186, 436,
            TTellsMother<SJusticarsReserve,
                         TFiniteZoom<6, 0, TSquander<TCmpST<1>, ESpell<CSpell, 4, 16>, 5, 6>>>>;

// On the world while the reserve lasts: no summoning anywhere (answer 1).
using HReserveWorld =
    THelper<4187, 0,
            TTellsMother<SJusticarsReserve, TSquander<TCmpST<1>, ESpell<CSpell, 3, 128>, 5, 1>>>;

// Six turns of no summoning on the 3 x 3 block around its square (its
// square children) and, less firmly, anywhere (its world child). It ends
// with its last square child, or at its run-out with its effect shown.
class SJusticarsReserve
    : public TSquareMother<HReserveSquare, 10, 10,
                           TOneChild<HReserveWorld, TFiniteZoom<6, 1, ESpell<CSpell, 4, 16>>>> {
public:
    explicit SJusticarsReserve(CPlayer* owner) : TSquareMother(owner) { SetStackable(true); }
    // Reached from the last child's undo: held until the expiry is done.
    void OnNoChildren() override {
        SSpellHold hold(this);
        TSquareMother::OnNoChildren();
    }
    int GetNumber() const override { return 436; }
    std::string GetName() const override { return "Justicars' Reserve"; }
};

// ------------------------------------------------------------ Ostracize

class SOstracize : public TCantJoin<ESpell<CInfectiousCreatureSpell, 3, 4>> {
public:
    using TCantJoin::TCantJoin;
    SOstracize* NewInstance() const override { return new SOstracize(GetOwner()); }
    int GetNumber() const override { return 412; }
    std::string GetName() const override { return "Ostracize"; }
};

// ------------------------------------------------------------ registration

namespace {
} // namespace

void RegisterJusticeLegendCards() {
    RegisterCard(434, &CardFactory<XDracha>);
    RegisterHelper(4173, &CardFactory<HDracha>);
    RegisterCard(457, &CardFactory<SCityState>);
    RegisterCard(435, &CardFactory<SEbonGuardian>);
    RegisterCard(436, &CardFactory<SJusticarsReserve>);
    RegisterCard(412, &CardFactory<SOstracize>);
    RegisterHelper(4186, &CardFactory<HReserveSquare>);
    // Made by its card alone; a saved game makes it back.
    RegisterRestoreOnly(4187, &CardFactory<HReserveWorld>);
}
