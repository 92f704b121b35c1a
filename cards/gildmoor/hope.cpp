// The Gildmoor Hope house: a truce with oneself that leaves Clarity behind,
// armour until the first hit, a dodge in every round, armoured trainees,
// a group sent home as novices, and an archer for every group.
#include "cards/gildmoor/hope.h"

#include <string>
#include <vector>

#include "cards/ambervale_i/area_layers.h"
#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/body_layer_support.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/despair_layers.h"
#include "cards/ambervale_i/dying_layers.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_ii/mana_layers.h"
#include "cards/ambervale_ii/nature_layers.h"
#include "cards/ambervale_ii/recruit_layers.h"
#include "cards/ambervale_ii/war_layers.h"
#include "cards/duskmere/making_mind_layers.h"
#include "cards/frostvale/emberlight_layers.h"
#include "cards/frostvale/hope_layers.h"
#include "cards/gildmoor/abomination_layers.h"
#include "cards/gildmoor/body_death_layers.h"
#include "cards/gildmoor/despair_hope_layers.h"
#include "cards/legends/body_layers.h"
#include "cards/legends/hope_layers.h"
#include "cards/legends/legend_layers.h"
#include "cards/legends/life_layers.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rules_players.h"
#include "model/rules_recruits.h"
#include "model/square.h"
#include "spells/board_hop.h"
#include "spells/framework_predicates.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

namespace {

// With a target square, none of its four orthogonal neighbours holds a
// structure (a town or a Quorvel); diagonals do not count.
struct SNoStructureNextTo {
    bool operator()(CSpell*, CSpellTarget* target) const {
        if (!BodyLayers::IsSquareTarget(target)) return true;
        for (CSquare* square : BodyLayers::SelectedSquares(target, 4))
            if (square && square->HasStructure()) return false;
        return true;
    }
};

// The group itself, whatever it carries.
struct SCastGroupAlways {
    CGroup* operator()(CSpell*, CGroup* group, int) const { return group; }
};

} // namespace

// ------------------------------------------------------------ Heartsong

// The fought group's one recruit leaves it and joins the hero's group,
// changing sides; the battle then finds its other side gone.
struct SApplyHeartsong {
    int operator()(CSpell* spell, CGroup* own, CGroup* fought, CSquare* square) const {
        if (!own || !fought || !own->HasRoom()) return 5;
        ShowTargetEffect(spell, square);
        QVCreature* recruit = fought->GetFirstCreature();
        LeaveGroup(recruit, spell, nullptr);
        SettleGroupAfterChange(fought);
        if (JoinGroup(recruit, own, -1)) UpdateBattleMembership(recruit);
        SettleGroupAfterChange(own);
        return 5;
    }
};

// Heartsong, an Abomination swordsman hero, takes in a lone enemy recruit
// at the start of each battle.
class HHeartsong
    : public THelper<
          4353, 0,
          TIsHero<TGetOnBeginCombat<
              TSpGrAnd<TTestGroup<6, 12288>, TSpGrAnd<TGrSize_eq<1>, SGroupCanAddRecruit>>,
              SApplyHeartsong, ESpell<QVCreatureSpell, 5, 1>>>> {
public:
    using THelper::THelper;
    const char* GetProperName() const override { return "Heartsong"; }
};

using XHeartsongBase =
    TCheckReq<SNoStructureNextTo,
              TCheckReq<TCheckTurnAtLeast<26>,
                        TAddHero<64, 4096, 4353, ESpell<CSpell, 5, 16>, SCreaturePromote>, 1, 4>,
              1, 4>;

// From turn 26, on a square with no structure next to it; his group fights
// under Scars of Kolekh. Once per game.
class XHeartsong : public XHeartsongBase {
public:
    using XHeartsongBase::XHeartsongBase;
    int GetNumber() const override { return 1035; }
    std::string GetName() const override { return "Heartsong"; }
    void OnRecruitMade(QVCreature* recruit) override {
        XHeartsongBase::OnRecruitMade(recruit);
        if (CSpell* scars = MakeCardSpell(808, GetOwner()))
            CastSpellOnGroupObject(scars, recruit->GetGroup(), nullptr, 0);
    }
};

// ------------------------------------------------------------ Abstention

// Its lasting reward: 2 more Clarity for its owner.
class HAbstention
    : public THelper<4354, 1032, TRealshift<TAddMana<TOneMana<2, 4>, ESpell<CSpell, 3, 128>>>> {
public:
    using THelper::THelper;
};

using SAbstentionBase = TRecastOnExpire<
    4354, SCopyGlobe, TZoomDup<1, 1>,
    TFinite2<3,
             TSquander<TCmpAnd<TCmpCaster<1>, TCmpTT<128>>,
                       TAllowDiscard<6, TTwoBoardArt<2, 1, 3, 1, ESpell<CSpell, 4, 128>>>, 5, 4>>>;

// For three turns its owner casts no world spell and discards nothing;
// then Clarity flows more richly for the rest of the game.
class SAbstention : public SAbstentionBase {
public:
    using SAbstentionBase::SAbstentionBase;
    int GetNumber() const override { return 1032; }
    std::string GetName() const override { return "Abstention"; }
    std::string GetCornerArt(int corner) override {
        static const std::string upperRight = "board_UR_abstention";
        static const std::string lowerRight = "board_LR_stillwater";
        if (corner == 2) return upperRight;
        if (corner == 3) return lowerRight;
        return SAbstentionBase::GetCornerArt(corner);
    }
};

// ------------------------------------------------------------ Aurora

// Armour +1 until the first hit from an attacker; it ends unseen.
class HAurora
    : public THelper<
          4355, 1033,
          TAlterFixed<8, 1, TAlterRoot<TExpireNzWhenStruck<ESpell<QVCreatureSpell, 4, 1>>>>> {
public:
    using THelper::THelper;
};

class SAurora
    : public THasHelper<
          4355,
          TApplyToSquares<16, 1, 5242896,
                          TCastEachMinion<SIsTrue, SCastOnce, TVisible<TMakeSpell<4355, 0>, 1>>,
                          ESpell<CSpell, 2, 128>>> {
public:
    using THasHelper::THasHelper;
    int GetNumber() const override { return 1033; }
    std::string GetName() const override { return "Aurora"; }
};

// ------------------------------------------------------------ Charmed Existence

class SCharmedExistence : public TAlwaysDucksN<1, ESpell<QVCreatureSpell, 3, 1>> {
public:
    using TAlwaysDucksN::TAlwaysDucksN;
    int GetNumber() const override { return 1034; }
    std::string GetName() const override { return "Charmed Existence"; }
};

// ------------------------------------------------------------ Master Armorer

class HMasterArmorer
    : public THelper<4357, 1036, TAlterFixed<8, 1, TAlterRoot<ESpell<QVCreatureSpell, 4, 1>>>> {
public:
    using THelper::THelper;
};

// Swordsmen and archers made at the structure get armour +1; only a
// structure of nobody's or the caster's takes the card.
class SMasterArmorer
    : public TCheckState<3, TCheckIsFriendly<1>,
                         TEquipTraineeIf<4357, TMinionHouse<4095, 12288>, ESpell<CSpell, 3, 64>>, 1,
                         4> {
public:
    using TCheckState::TCheckState;
    int GetNumber() const override { return 1036; }
    std::string GetName() const override { return "Master Armorer"; }
};

// ------------------------------------------------------------ Recall

// A friendly group leaves play; as many novices come to the caster's
// Quorvel, as far as it has room.
class SRecall : public TCheckReq<TCheckIsFriendly<1>,
                                 TDieGroup<4, ESpell<CInfectiousCreatureSpell, 2, 4>>, 1, 4> {
public:
    using TCheckReq::TCheckReq;
    SRecall* NewInstance() const override { return new SRecall(GetOwner()); }
    int GetNumber() const override { return 1037; }
    std::string GetName() const override { return "Recall"; }
    int AfterGroupDied(CSquare*, int living) override {
        CSquare* quorvel = LifeLegendLayers::QuorvelSquare(GetOwner());
        CRecruitFactory* keep = quorvel ? quorvel->GetFactory() : nullptr;
        return keep ? keep->AddNovices(living, 0, true) : 0;
    }
};

// ------------------------------------------------------------ Spiritual Advisers

// A Hope archer for the group, made in the name of the group's controller.
class HSpiritualAdviser
    : public THelper<
          4356, 0,
          TOwnerSentry<1, TAddRecruit<2048, 8192, ESpell<CInfectiousCreatureSpell, 2, 4>>>> {
public:
    using THelper::THelper;
};

// Every group not led by a monster, anyone's, gets an adviser.
class SSpiritualAdvisers
    : public TApplyToSquares<
          0, 1, 4194320, TCastEachGroup<SGroupAlways, SCastGroupAlways, TMakeGroupSpell<4356, 0>>,
          ESpell<CSpell, 2, 128>> {
public:
    using TApplyToSquares::TApplyToSquares;
    int GetNumber() const override { return 1038; }
    std::string GetName() const override { return "Spiritual Advisers"; }
};

// ------------------------------------------------------------ Zana's Escape

// Where a rescued creature comes back: one of its owner's free towns drawn
// at random, else the owner's Quorvel.
CSquare* ZanasReturnSquare(CPlayer* owner) {
    const std::vector<CSquare*> towns = AreaLayers::SelectSquares(1, nullptr, 1048609, owner);
    if (!towns.empty()) return RandomPick::Pick(towns);
    return LifeLegendLayers::QuorvelSquare(owner);
}
constexpr int kZanasChooser = 1;

using SZanasEscapeBase =
    TOnePerPlayer<1039, TCancelTheirDying<TIsAnd<TIsFriendly<1>, TMinionHouse<4095, 12288>>, 0, 0,
                                          ESpell<CSpell, 4, 128>>>;

// The owner's first dying swordsman or archer is healed and leaves the
// board for a turn, coming back alone; then the card is gone.
class SZanasEscape : public SZanasEscapeBase {
public:
    using SZanasEscapeBase::SZanasEscapeBase;
    int GetNumber() const override { return 1039; }
    std::string GetName() const override { return "Zana's Escape"; }
    bool ShowsEffect() override { return false; }
    void OnRevived(QVCreature* creature) override {
        CGroup* group = creature ? creature->GetGroup() : nullptr;
        CSquare* square = group ? group->GetSquare() : nullptr;
        if (!square) return;
        SSpellHold hold(this);
        if (auto* hop =
                dynamic_cast<HFiniteBoardHop*>(BoardHop::SendOffBoard(creature, 1, this, nullptr)))
            hop->SetReturnChooser(&ZanasReturnSquare);
        Dispel(this, square);
    }
};

// ------------------------------------------------------------ Registration

void RegisterGildmoorHopeCards() {
    RegisterCard(1035, &CardFactory<XHeartsong>);
    RegisterHelper(4353, &CardFactory<HHeartsong>);
    RegisterCard(1032, &CardFactory<SAbstention>);
    RegisterCard(1033, &CardFactory<SAurora>);
    RegisterCard(1034, &CardFactory<SCharmedExistence>);
    RegisterCard(1036, &CardFactory<SMasterArmorer>);
    RegisterCard(1037, &CardFactory<SRecall>);
    RegisterCard(1038, &CardFactory<SSpiritualAdvisers>);
    RegisterCard(1039, &CardFactory<SZanasEscape>);
    RegisterHelper(4354, &CardFactory<HAbstention>);
    RegisterHelper(4355, &CardFactory<HAurora>);
    RegisterHelper(4356, &CardFactory<HSpiritualAdviser>);
    RegisterHelper(4357, &CardFactory<HMasterArmorer>);
    BoardHop::EnterReturnChooser(kZanasChooser, &ZanasReturnSquare);
}
