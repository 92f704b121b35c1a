// The Frostvale Hope house: monster groups set free (Emancipation), a
// recruit that suffers for the spells its group refuses (Empathy), a
// flying host (Hand of Zana), land healed (Illender), a structure made
// perfect (Perfection) or sublime (Sublimity), an archer's quiver, a vale
// monsters may not enter, volunteers for every trainee, and Zana's
// Champion, who takes a town's place.
#include "cards/frostvale/hope.h"

#include <string>
#include <vector>

#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_ii/nature_layers.h"
#include "cards/ambervale_ii/recruit_layers.h"
#include "cards/duskmere/abomination_layers.h"
#include "cards/frostvale/frostvale_layers.h"
#include "cards/frostvale/hope_layers.h"
#include "cards/frostvale/terrain_cost_layers.h"
#include "cards/legends/despair_layers.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rules_creatures.h"
#include "model/rules_players.h"
#include "model/rules_recruits.h"
#include "model/square.h"
#include "spells/board_hop.h"
#include "spells/control_layers.h"
#include "spells/mother_layers.h"
#include "spells/spell_cost.h"
#include "spells/spell_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

namespace {

constexpr int kHope = 2048;
constexpr int kArcher = 0x2000;

// A helper with no card of its own names itself after the card it serves.
std::string HelperName(const std::string& catalogueName, const char* fallback) {
    return catalogueName.empty() ? fallback : catalogueName;
}

} // namespace

// ------------------------------------------------------------ Emancipation

// On a monster group: the neutral player controls it.
using HEmancipation = THelper<4307, 841, TChangeOwner<2, ESpell<CInfectiousCreatureSpell, 3, 8>>>;

// Squares with a group whose first creature is no recruit.
class SEmancipation
    : public THasHelper<
          4307, TApplyToSquares<0, 1, 8388624,
                                TCastEachGroup<SGroupAlways, SCastGroupOnce,
                                               TVisible<TMakeGroupSpell<4307, 0>, 1>>,
                                ESpell<CSpell, 2, 128>>> {
public:
    using THasHelper::THasHelper;
    int GetNumber() const override { return 841; }
    std::string GetName() const override { return "Emancipation"; }
};

// ------------------------------------------------------------ Empathy

class SEmpathy;

// On the recruit's group: an opponent's group spell being cast on it is
// refused, and the recruit pays for it. Only a spell in the kernel's cast
// (state 2, when the turn runs on both clients) is refused here, so an
// order-entry query changes nothing.
class HEmpathy
    : public THelper<
          4304, 0,
          TTellsMother<SEmpathy,
                       TSquander<TCmpAnd<TCmpState<2>, TCmpAnd<TCmpOwner<6>, TCmpTT<12>>>,
                                 ESpell<CInfectiousCreatureSpell, 4, 4>, 5, 4>>> {
public:
    using THelper::THelper;
    FROSTVALE_NEW_INSTANCE(HEmpathy)
    std::string GetName() const override { return HelperName(THelper::GetName(), "Empathy"); }
    void OnSquander(CSpell* spell) override;
};

class SEmpathy
    : public TCheckReq<TCheckIsFriendly<1>, TGroupMother<HEmpathy, ESpell<QVCreatureSpell, 3, 1>>,
                       1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 842; }
    std::string GetName() const override { return "Empathy"; }
    // The recruit takes the refused spell's total mana, armour ignored.
    void DingForSpell(CSpell* spell) {
        QVCreature* recruit = GetCreature();
        if (!recruit || !spell) return;
        SSpellHold hold(this);
        recruit->Ding(nullptr, this, spell->GetEffectiveCost().Total(), 12);
    }
};

// One ding per refusal of the group: at its last creature's copy.
void HEmpathy::OnSquander(CSpell* spell) {
    QVCreature* creature = spell ? spell->GetCreature() : nullptr;
    if (!creature || !IsLastInGroupChain(creature)) return;
    if (auto* mother = dynamic_cast<SEmpathy*>(GetMother())) mother->DingForSpell(spell);
}

// ------------------------------------------------------------ Hand of Zana

// Everything its owner controls flies; it lasts as many turns as it cost.
class SHandOfZana
    : public TFiniteRevolveCost<1, 10, TTerrainWalkIf<TIsFriendly<1>, 32, ESpell<CSpell, 4, 128>>> {
public:
    using TFiniteRevolveCost::TFiniteRevolveCost;
    int GetNumber() const override { return 843; }
    std::string GetName() const override { return "Hand of Zana"; }
};

// ------------------------------------------------------------ Illender

// Void, Lava and Desert to Barren, Barren to Plains, Volcano to Mountain,
// Swamp to Forest; other terrains are left alone.
class SIllender : public TMapTerrain<ESpell<CSpell, 2, 16>> {
public:
    using TMapTerrain::TMapTerrain;
    int GetNumber() const override { return 844; }
    std::string GetName() const override { return "Illender"; }
    const TerrainMap& GetTerrainMap() const override {
        static const TerrainMap map{{6, 12}, {11, 12}, {4, 12}, {12, 0}, {5, 3}, {7, 1}};
        return map;
    }
};

// ------------------------------------------------------------ Perfection

// The structure's other enchantments end, but a colony's and an
// encampment's; no structure spell goes on it after.
class SPerfection
    : public TWrackIf<64, TSpSp1st<TSpAnd<TSpId_neq<4235>, TSpId_neq<4219>>>,
                      ESpell<CSpell, 3, 64>> {
public:
    using TWrackIf::TWrackIf;
    int GetNumber() const override { return 845; }
    std::string GetName() const override { return "Perfection"; }
};

// ------------------------------------------------------------ Sublimity

// Each turn on Sublimity's square: two fewer maximum hit points.
using HSublimity = THelper<4308, 0, TAlterMaxCurHp<-2, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>;

// The group on the structure pays in maximum hit points for mana of the
// owner's first house sphere, one per living creature.
class SSublimity
    : public TCheckReq<TCheckIsFriendly<1>, TAddMana<TPrimaryMana<0, 0>, ESpell<CSpell, 4, 64>>, 1,
                       4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 846; }
    std::string GetName() const override { return "Sublimity"; }
    void OnAllCombatOver() override {
        TCheckReq::OnAllCombatOver();
        auto* square = dynamic_cast<CSquare*>(GetTarget());
        CGroup* group = square ? square->GetGroup() : nullptr;
        // Ends itself inside its own hook: held until the hook returns.
        SSpellHold hold(this);
        if (!group) {
            Dispel(this, nullptr);
            return;
        }
        SetCharge(group->CountLiving());
        for (QVCreature* creature : group->Walk())
            if (creature->IsAlive())
                CastSpellOnCreatureObject(new HSublimity(GetOwner()), creature, nullptr, 0);
    }
};

// ------------------------------------------------------------ Deva's Quiver

// An archer's missiles +2, its level +1, and its arrows pierce armour.
class SDevasQuiver
    : public TCheckReq<
          TCheckMinionHouse<4095, 8192>,
          TAlterFixed<2, 2,
                      TAlterFixed<16, 1, TAlterMask<64, 2, 8, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>>,
          1, 4> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 847; }
    std::string GetName() const override { return "Deva's Quiver"; }
};

// ------------------------------------------------------------ Vale of Peace

class SValeOfPeace;

// On a square around the vale: monster-led groups may not enter, and no
// summoning is cast there.
using HValeOfPeace =
    THelper<4305, 848,
            TSquander<TCmpST<1>,
                      TCantEnter<TTestGroup<7, 16384>, TTellsMother<SValeOfPeace, ESpell<CSpell, 3, 16>>>,
                      5, 4>>;

// One helper on each free square around the structure; the vale lasts
// while one of them does.
class SValeOfPeace
    : public THasHelper<4305, TSquareMother<HValeOfPeace, 8, 10, ESpell<CSpell, 3, 64>>> {
public:
    using THasHelper::THasHelper;
    int GetNumber() const override { return 848; }
    std::string GetName() const override { return "Vale of Peace"; }
    // Reached from the last child's undo: held until the expiry is done.
    void OnNoChildren() override {
        SSpellHold hold(this);
        THasHelper::OnNoChildren();
    }
};

// ------------------------------------------------------------ Volunteers

// For three turns every trainee of either player brings a Hope archer to
// its group, while there is room.
class SVolunteers : public TFinite2<3, TApplyToTrainees<ESpell<CSpell, 4, 128>>> {
public:
    using TFinite2::TFinite2;
    int GetNumber() const override { return 849; }
    std::string GetName() const override { return "Volunteers"; }
    bool ApplyToGroup(CGroup* group, const std::vector<QVCreature*>& recruits) override {
        if (!OnBoard(group)) return true;
        for (std::size_t i = 0; i < recruits.size(); ++i)
            if (!AddRecruitToGroupIfRoom(group, kHope, kArcher)) break;
        return true;
    }
    void ApplyNow(QVCreature* recruit) override {
        CGroup* group = recruit ? recruit->GetGroup() : nullptr;
        if (!group || group->CountLiving() == 0 || !OnBoard(group)) return;
        AddRecruitToGroupIfRoom(group, kHope, kArcher);
    }

private:
    static bool OnBoard(CGroup* group) {
        CSquare* square = group ? group->GetSquare() : nullptr;
        return square && square->GetPosition().x != -1 && square->GetPosition().y != -1;
    }
};

// ------------------------------------------------------------ Zana's Champion

class HZanasChampion;

// On the champion's group: no creature or group spell of either player.
class HZanasGuard
    : public THelper<4309, 0,
                     TTellsMother<HZanasChampion,
                                  TSquander<TCmpTT<15>, ESpell<CInfectiousCreatureSpell, 3, 4>, 5, 4>>> {
public:
    using THelper::THelper;
    FROSTVALE_NEW_INSTANCE(HZanasGuard)
    std::string GetName() const override {
        return HelperName(THelper::GetName(), "Zana's Champion");
    }
};

// The champion: +2 melee, +3 armour, a capture while it stands, and only
// one in play.
using HZanasChampionBase = TOneInPlay<
    850, TCardArt<TAlterFixed<
             1, 2, TAlterFixed<8, 3, TAlterRoot<TAddInitDelta<1, ESpell<QVCreatureSpell, 3, 1>>>>>>>;
class HZanasChampion
    : public THelper<4306, 0, TGroupMother<HZanasGuard, HZanasChampionBase>> {
public:
    using THelper::THelper;
    FROSTVALE_NEW_INSTANCE(HZanasChampion)
};

// A promoted Hope swordsman with the champion's helper takes the place of
// a town of the caster (a Quorvel stays).
class SZanasChampion
    : public TModifyStructure<
          12, 1, 0,
          TAddVeteran<kHope, 4096, 4306,
                      TCheckReq<TCheckIsFriendly<1>,
                                TCheckReq<TCheckIsEmpty<1>, ESpell<CSpell, 2, 64>, 1, 4>, 1, 4>,
                      SCreaturePromote>> {
public:
    using TModifyStructure::TModifyStructure;
    int GetNumber() const override { return 850; }
    std::string GetName() const override { return "Zana's Champion"; }
};

// ------------------------------------------------------------ registration

void RegisterFrostvaleHopeCards() {
    RegisterCard(847, &CardFactory<SDevasQuiver>);
    RegisterCard(841, &CardFactory<SEmancipation>);
    RegisterCard(842, &CardFactory<SEmpathy>);
    RegisterCard(843, &CardFactory<SHandOfZana>);
    RegisterCard(844, &CardFactory<SIllender>);
    RegisterCard(845, &CardFactory<SPerfection>);
    RegisterCard(846, &CardFactory<SSublimity>);
    RegisterCard(848, &CardFactory<SValeOfPeace>);
    RegisterCard(849, &CardFactory<SVolunteers>);
    RegisterCard(850, &CardFactory<SZanasChampion>);
    RegisterHelper(4307, &CardFactory<HEmancipation>);
    RegisterHelper(4305, &CardFactory<HValeOfPeace>);
    RegisterHelper(4306, &CardFactory<HZanasChampion>);
    // Made by their mothers alone; a saved game makes them back.
    RegisterRestoreOnly(4304, &CardFactory<HEmpathy>);
    RegisterRestoreOnly(4308, &CardFactory<HSublimity>);
    RegisterRestoreOnly(4309, &CardFactory<HZanasGuard>);
}
