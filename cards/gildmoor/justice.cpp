// The Gildmoor Justice house: a War hero with Justicars on its group, the
// opponent's minion spells broken, a guardian that waits off the board,
// casting refused for turns or by kind, protected roads, and the newest
// player's enchantment trumped.
#include "cards/gildmoor/justice.h"

#include <string>

#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/despair_layers.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_ii/recruit_layers.h"
#include "cards/ambervale_ii/war_layers.h"
#include "cards/duskmere/making_mind_layers.h"
#include "cards/frostvale/hope_layers.h"
#include "cards/gildmoor/body_death_layers.h"
#include "cards/gildmoor/justice_life_layers.h"
#include "cards/legends/hope_layers.h"
#include "cards/legends/legend_layers.h"
#include "cards/legends/mind_layers.h"
#include "model/creature.h"
#include "model/rules_players.h"
#include "spells/combat_layers.h"
#include "spells/mother_layers.h"
#include "spells/spell_registry.h"

// ------------------------------------------------------------ Ozande

// Marks Ozande's recruit as the hero.
using HOzande = THelper<4358, 0, TIsHero<ESpell<QVCreatureSpell, 5, 1>>>;

using XOzandeBase = TCheckReq<
    TCheckIsFriendly<1>,
    TAddHero<32, 4096, 4358,
             TCastOnGroup<SCastOnAnyGroup, SCastGroupOnce, TVisible<TMakeGroupSpell<538, 0>, 1>,
                          ESpell<CInfectiousCreatureSpell, 5, 4>>,
             SCreaturePromote>,
    1, 4>;

// A War swordsman of rank 2 made the hero, with Retribution of its own;
// Justicars once on the group.
class XOzande : public XOzandeBase {
public:
    using XOzandeBase::XOzandeBase;
    XOzande* NewInstance() const override { return new XOzande(GetOwner()); }
    int GetNumber() const override { return 1042; }
    std::string GetName() const override { return "Ozande"; }
    void OnRecruitMade(QVCreature* recruit) override {
        XOzandeBase::OnRecruitMade(recruit);
        if (CSpell* retribution = MakeCardSpell(115, GetOwner()))
            CastSpellOnCreature(retribution, recruit, nullptr, 0);
    }
};

// ------------------------------------------------------------ Breaking the Chains

// Ends the minion spells of every other player (the neutral one too) on a
// friendly minion.
class SBreakingTheChains
    : public TCheckReq<TCheckIsFriendly<1>,
                       TDispelIf<3, TCmpCaster<6>, ESpell<QVCreatureSpell, 2, 3>>, 1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 1040; }
    std::string GetName() const override { return "Breaking the Chains"; }
};

// ------------------------------------------------------------ Granite Guardian

// The hop list of Next over the squares around each of the list's, with
// the filter Code.
template <int Algorithm, int Code, class Next> struct TExpandList {
    MindLayers::SquareVector operator()(CGroup* group,
                                        const MindLayers::SquareVector& squares) const {
        return Next{}(group, MindLayers::ExpandAround(group, squares, Algorithm, Code));
    }
};

// Empty squares beside an enemy recruit group that stands beside one of
// the controller's structures (other than its Quorvel).
using PGuardianPicker =
    TPickByPriority<THopRegion<1048608, TExpandList<4, 6291472, TExpandLeaf<4, 3>>>, 4194304>;

using SGraniteGuardianBase =
    TCombatHopper<PGuardianPicker, TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 128>>>>;

class SGraniteGuardian : public SGraniteGuardianBase {
public:
    using SGraniteGuardianBase::SGraniteGuardianBase;
    int GetNumber() const override { return 1041; }
    std::string GetName() const override { return "Granite Guardian"; }
    // The type change marks the spell as made by another spell; the cast
    // mode carries that mark (every spell starts with the secondary flag).
    void Execute() override {
        SGraniteGuardianBase::Execute();
        SetCastMode(GetCastMode() | 1);
    }
};

// ------------------------------------------------------------ Preservation

// A lasting Justice mana bonus of the caster; counted as the player's cast.
using HPreservation =
    THelper<4359, 1043, TRealshift<TAddMana<THouseMana<1, 16>, ESpell<CSpell, 3, 128>>>>;

// For three turns the caster may cast nothing on a square or a structure;
// then the mana bonus.
class SPreservation
    : public TRecastOnExpire<4359, SCopyGlobe, TZoomDup<1, 1>,
                             TFinite2<3, TSquander<TCmpAnd<TCmpCaster<1>, TCmpTT<80>>,
                                                   ESpell<CSpell, 4, 128>, 5, 4>>> {
public:
    using TRecastOnExpire::TRecastOnExpire;
    int GetNumber() const override { return 1043; }
    std::string GetName() const override { return "Preservation"; }
};

// ------------------------------------------------------------ Road Building

class SRoadBuilding;

// One square of the road: no square spell of anyone is cast there.
using HRoadBuilding =
    THelper<4360, 1044,
            TTellsMother<SRoadBuilding, TSquander<TCmpTT<16>, ESpell<CSpell, 3, 16>, 5, 4>>>;

// The cross of the target's row and column, each arm up to the board's
// edge or the first square with a structure or an owner.
class SRoadBuilding
    : public THiddenSquareMother<HRoadBuilding, 288, -1073741814, ESpell<CSpell, 3, 16>> {
public:
    using THiddenSquareMother::THiddenSquareMother;
    int GetNumber() const override { return 1044; }
    std::string GetName() const override { return "Road Building"; }
};

// ------------------------------------------------------------ Rule by Example

// Four turns: nothing the turn it is cast, then the caster's spells
// refused for one turn, then the other player's for two.
class SRuleByExample : public TFinite2<4, TSquander<TCmpOr<TCmpAnd<TCmpDur_eq<3>, TCmpCaster<1>>,
                                                           TCmpAnd<TCmpDur_leq<2>, TCmpCaster<2>>>,
                                                    ESpell<CSpell, 4, 128>, 5, 4>> {
public:
    using TFinite2::TFinite2;
    int GetNumber() const override { return 1045; }
    std::string GetName() const override { return "Rule by Example"; }
};

// ------------------------------------------------------------ Summoning Licensure

// Refuses the first Summoning being cast, anyone's, and then ends.
class SSummoningLicensure
    : public TSquander<TCmpAnd<TCmpState<2>, TCmpST<1>>, TExpires<ESpell<CSpell, 4, 128>>, 5, 4> {
public:
    using TSquander::TSquander;
    int GetNumber() const override { return 1046; }
    std::string GetName() const override { return "Summoning Licensure"; }
    // It ends inside its own refusal: held until the hook returns.
    void OnSquander(CSpell* spell) override {
        SSpellHold hold(this);
        TSquander::OnSquander(spell);
        ExpireWithEffect();
    }
};

// ------------------------------------------------------------ Trump

// Dispels the newest Alteration or Conjuration a player cast, of any side.
class STrump : public TApplyAllSpells<SSpIsTrumpable, SSpThunkMaxIndex, ESpell<CSpell, 2, 128>> {
public:
    using TApplyAllSpells::TApplyAllSpells;
    int GetNumber() const override { return 1047; }
    std::string GetName() const override { return "Trump"; }
    void ApplyToFound(int, SSpThunkMaxIndex& visitor) override {
        if (CSpell* kept = visitor.Kept()) Dispel(kept, TargetOfSpellByKind(kept));
    }
};

CGroup* GraniteGuardianGroup(CSpell* card) {
    auto* guardian = dynamic_cast<SGraniteGuardian*>(card);
    return guardian ? guardian->Hopper() : nullptr;
}

CGroup* GraniteGuardianParkedGroup(CSpell* card) {
    auto* guardian = dynamic_cast<SGraniteGuardian*>(card);
    return guardian ? guardian->GetHeldGroup() : nullptr;
}

void RegisterGildmoorJusticeCards() {
    RegisterCard(1042, &CardFactory<XOzande>);
    RegisterHelper(4358, &CardFactory<HOzande>);
    RegisterCard(1040, &CardFactory<SBreakingTheChains>);
    RegisterCard(1041, &CardFactory<SGraniteGuardian>);
    RegisterCard(1043, &CardFactory<SPreservation>);
    RegisterCard(1044, &CardFactory<SRoadBuilding>);
    RegisterCard(1045, &CardFactory<SRuleByExample>);
    RegisterCard(1046, &CardFactory<SSummoningLicensure>);
    RegisterCard(1047, &CardFactory<STrump>);
    RegisterHelper(4359, &CardFactory<HPreservation>);
    RegisterHelper(4360, &CardFactory<HRoadBuilding>);
}
