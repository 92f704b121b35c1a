// The Hope house: fifteen cards, the helpers of Farm-Boys, Hero's Legacy
// and Bella's Sigil, and Leadership's group helper.
#include "cards/ambervale_i/hope.h"

#include <string>

#include "cards/ambervale_i/area_layers.h"
#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/common_stacks.h"
#include "cards/ambervale_i/despair_layers.h"
#include "cards/ambervale_i/dying_layers.h"
#include "cards/ambervale_i/effect_layers.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_i/leadership.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "interfaces/fw_ui.h"
#include "interfaces/game_context.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "spells/combat_layers.h"
#include "spells/mother_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

// ------------------------------------------------------------ Army of Light

class SArmyOfLight : public TAddNovices<2, 2048, ESpell<CSpell, 2, 64>> {
public:
    using TAddNovices::TAddNovices;
    // The number returned here also stands beside this class in RegisterHopeCards; change the two
    // together.
    int GetNumber() const override { return 154; }
    std::string GetName() const override { return "Army of Light"; }
};

// ------------------------------------------------------------ Ascension

class SAscension : public TDieMinion<-100, 4, ESpell<QVCreatureSpell, 2, 3>> {
public:
    using TDieMinion::TDieMinion;
    // The template value -100 selects the kill in TDieMinion::Execute, which runs only on a fresh
    // cast, so an Execute in another cast mode leaves the creature alive. The combat-over branch
    // is compiled only for 32 and does nothing for this card.
    int GetNumber() const override { return 47; }
    std::string GetName() const override { return "Ascension"; }
};

// ------------------------------------------------------------ Bella's Sigil

class SBellasSigil;

// Frozen by the Sigil: the monster cannot move; one on a creature.
using HBellasFrost = THelper<
    4276, 118,
    TCheckState<3, TCheckHasSpell<4276, 0>,
                TCheckReq<TCheckHasSpell<4276, 0>, TCantMove<ESpell<QVCreatureSpell, 3, 2>>>>>;

// Beside the Sigil: a monster group summoned here, or entering, is frozen,
// and the Sigil ends with all its children.
class HBellasChild
    : public THelper<4275, 0,
                     TTellsMother<SBellasSigil, TCastIterOnSummoning<16384, SIsTrue, SCastOnce,
                                                                     TMakeSpell<4276, 0>,
                                                                     ESpell<CSpell, 4, 16>>>> {
public:
    using THelper::THelper;
    // The constructor takes only the owner, so whatever the layers remember has to be copied
    // separately. A field added to this class itself would need its own copy here.
    HBellasChild* NewInstance() const override {
        auto* fresh = new HBellasChild(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    // The mother ends inside this hook and ends this child with her: both
    // are held until it returns.
    void OnSummoning(CSquare* square) override {
        SSpellHold self(this);
        SSpellHold mother(GetMother());
        // Leads to TOnSummoning, which looks for a group of class 16384 on the square, casts 4276
        // on its creatures and then calls OnActed. With no such group OnActed is not called and
        // the Sigil stays in play.
        THelper::OnSummoning(square);
    }
    void OnEnter(CGroup* group, CSquare* from) override {
        // Taken before the inherited hook because the OnSummoning call below can end this child;
        // the mother gets her own hold inside that call.
        SSpellHold self(this);
        THelper::OnEnter(group, from);
        // 0x4000 is 16384, the same class bit the summoning layer tests, so both ways in freeze
        // the same kind of group. The square handed on is this child's own target, not the one the
        // group came from.
        if (VirtueLayers::FirstCreatureIs(group, 4095, 0x4000))
            OnSummoning(VirtueLayers::SquareOf(GetTarget()));
    }
    void OnActed() override {
        // Reached only after ActOnSquare has acted on a group. Without a mother the frost already
        // cast stands and nothing else happens. The effect is shown before ExpireNow because it
        // needs the mother still in play.
        CSpell* mother = GetMother();
        if (!mother) return;
        ShowTargetEffect(mother, nullptr);
        mother->ExpireNow();
    }
};

// TCantEnter answers 4 to a planned entry when the group's first creature is of class 16384,
// whoever controls it, since relation 7 accepts any player. Other groups get the answer of the
// layers below. The frost is therefore left to the children, which watch the squares beside this
// one.
class SBellasSigil
    : public THasHelper<
          4276, TSquander<TCmpST<1>,
                          TCantEnter<TTestGroup<7, 16384>,
                                     TSquareMother<HBellasChild, 4, 0, ESpell<CSpell, 4, 16>>>,
                          5, 4>> {
public:
    using THasHelper::THasHelper;
    // HBellasFrost carries this 118 as its second THelper argument, so a new number must go there
    // and into the registration as well.
    int GetNumber() const override { return 118; }
    std::string GetName() const override { return "Bella's Sigil"; }
};

// ------------------------------------------------------------ Change of Heart

class SChangeOfHeart : public TCheckReq<TCheckStructureWhose<4>, ESpell<CSpell, 2, 64>> {
public:
    using TCheckReq::TCheckReq;
    // A neutral structure becomes the caster's; a group inside goes first.
    void Execute() override {
        CSquare* square = VirtueLayers::SquareOf(GetTarget());
        // A missing square gives a null structure, so both cases leave by the one test below
        // before anything has changed.
        CRecruitFactory* structure = square ? square->GetFactory() : nullptr;
        if (!structure) return;
        // The spell is handed to KickAll as the cause and is still needed afterwards for GetOwner,
        // so it is held until the structure has changed hands.
        SSpellHold hold(this);
        if (CGroup* group = square->GetGroup()) group->KickAll(nullptr, this, 4, nullptr);
        structure->ChangeOwner(GetOwner(), true);
    }
    int GetNumber() const override { return 18; }
    std::string GetName() const override { return "Change of Heart"; }
};

// ------------------------------------------------------------ Farm-Boys

// -1 level, and a pitchfork or a sling by the weapon held.
class HFarmBoy
    : public THelper<
          4132, 306,
          TAlterFixed<16, -1, TAlterRoot<TWeaponPairArt<ESpell<QVCreatureSpell, 3, 1>>>>> {
public:
    using THelper::THelper;
    // The string is allocated once and never destroyed, so it stays valid during program exit.
    // TWeaponPairArt::ArtName picks this name while m_holdsMissile is false, which Execute also
    // forces for a moment to load the melee image.
    std::string MeleeArtName() override {
        static const std::string* const name = new std::string("pitchfork");
        return *name;
    }
    // Used while m_holdsMissile is true. If the flag is false but the creature now has a missile
    // weapon, a GetWeaponArt call with flags 2 flips the flag and drops the old image, and ArtName
    // then answers "sling".
    std::string MissileArtName() override {
        static const std::string* const name = new std::string("sling");
        return *name;
    }
    // The new helper starts with m_holdsMissile false; its own Execute, or a later GetWeaponArt,
    // brings the flag in line with the weapon.
    HFarmBoy* NewInstance() const override { return new HFarmBoy(GetOwner()); }
};

// 4132 is the number HFarmBoy is registered under, and HFarmBoy names 306 in return. Renumbering
// either means changing both classes and both registrations.
class SFarmBoys : public TEquipTrainee<4132, ESpell<CSpell, 3, 64>> {
public:
    using TEquipTrainee::TEquipTrainee;
    int GetNumber() const override { return 306; }
    std::string GetName() const override { return "Farm-Boys"; }
};

// ------------------------------------------------------------ Hero's Legacy

using HHerosLegacy =
    THelper<4133, 300, TAlterFixed<16, 1, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>;

// The card has no Execute of its own: its work waits in OnDies, and the level bonus sits in helper
// 4133, not on the bearer.
class SHerosLegacy : public THasHelper<4133, ESpell<QVCreatureSpell, 3, 1>> {
public:
    using THasHelper::THasHelper;
    // The dying hero's group mates each get +1 level; the battle timer is
    // held over the casts.
    void OnDies(QVCreature* killer) override {
        THasHelper::OnDies(killer);
        QVCreature* hero = GetCreature();
        CGroup* group = hero ? hero->GetGroup() : nullptr;
        if (!group) return;
        // This spell is the cause of each cast below and is used again after the loop, so it must
        // outlast whatever the casts set off.
        SSpellHold hold(this);
        int cast = 0;
        {
            // The inner braces matter: the pause ends with them, before the closing effect is
            // shown.
            SBattleTimerPause pause;
            for (QVCreature* mate : group->Walk()) {
                // The dying hero can still turn up in the walk over his group and must not receive
                // the bonus.
                if (mate == hero) continue;
                // Each mate needs a helper object of its own. One that cannot be made, or whose
                // cast fails, is passed over without stopping the loop or being counted.
                CSpell* helper = MakeHelperSpell(4133, GetOwner());
                if (!helper) continue;
                if (!CastSpellOnCreatureObject(helper, mate, this, 0)) continue;
                ++cast;
                // The animation plays on the hero, not on the mate, once for each cast that
                // succeeded.
                if (IFWUI* ui = GetGameUI()) ui->AnimateCreature(hero, 1, 0);
            }
        }
        // With three mates and one failed cast, cast is 2: the hero is animated twice and this
        // effect is shown once. A hero without mates shows nothing.
        if (cast > 0) ShowTargetEffect(this, nullptr);
    }
    int GetNumber() const override { return 300; }
    std::string GetName() const override { return "Hero's Legacy"; }
};

// ------------------------------------------------------------ Leadership

class SLeadership
    : public TSquander<TCmpAnd<TCmpOwner<6>, TCmpTT<3>>,
                       TAlterFixed<16, 1, TAlterFixed<1, -1, TAlterRoot<BLeadershipMother>>>, 5,
                       4> {
public:
    using TSquander::TSquander;
    // The two TAlterFixed layers use the stat bits of effect_layers.h: 16 with 1 is one level
    // more, 1 with -1 is one melee less. TCmpAnd needs both the owner and the type comparison to
    // hold, and skips the second when the first fails.
    int GetNumber() const override { return 214; }
    std::string GetName() const override { return "Leadership"; }
};

// ------------------------------------------------------------ Man of Iron

class SManOfIron : public TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>> {
public:
    using TCreateMonsterGroup::TCreateMonsterGroup;
    int GetNumber() const override { return 64; }
    std::string GetName() const override { return "Man of Iron"; }
};

// ------------------------------------------------------------ Mountain Pass

class SMountainPass : public TCheckReq<TCheckOr<TCheckTerrain<3, 1>, TCheckTerrain<5, 1>>,
                                       TAllowCross<TTestGroup<1, 28672>, ESpell<CSpell, 3, 16>>> {
public:
    using TCheckReq::TCheckReq;
    // Terrain 5 is tried only when terrain 3 fails. For movement, TAllowCross keeps an inherited
    // answer below 5, so 4 stays 4. From 5 upwards the group test decides: 6 when it accepts,
    // otherwise 5, even if the layers below said 6. The mask 28672 is 4096 + 8192 + 16384, so a
    // first creature with one of these class bits will do.
    int GetNumber() const override { return 90; }
    std::string GetName() const override { return "Mountain Pass"; }
};

// ------------------------------------------------------------ Pegasus

class SPegasus
    : public TCheckReq<
          TCheckAdjIter<TCheckTerrain<3, 1>, 10, 0, 1, 1>,
          TAddOneSpell<TMakeSpell<4270, 0>,
                       TAddOneSpell<TMakeSpell<371, 12>,
                                    TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>>>> {
public:
    using TCheckReq::TCheckReq;
    // The terrain test is the one Mountain Pass puts on its target, here wrapped in TCheckAdjIter
    // to look at squares beside it.
    int GetNumber() const override { return 318; }
    std::string GetName() const override { return "Pegasus"; }
};

// ------------------------------------------------------------ Sanctuary

class SSanctuary : public TWithdraw<ESpell<CSpell, 3, 16>> {
public:
    using TWithdraw::TWithdraw;
    int GetNumber() const override { return 194; }
    std::string GetName() const override { return "Sanctuary"; }
};

// ------------------------------------------------------------ Settlement

class SSettlement
    : public TCheckReq<TCheckInStructure<0, 1>,
                       TDieGroup<4, TCreateStructure<4, ESpell<CInfectiousCreatureSpell, 2, 4>>>> {
public:
    using TCheckReq::TCheckReq;
    SSettlement* NewInstance() const override { return new SSettlement(GetOwner()); }
    // The town goes to the group's controller, on the group's square; only
    // the copy that removed the group builds it.
    void BeforeGroupDies(CGroup* group) override {
        // The owner argument 4 of TCreateStructure means the player index is read from the charge,
        // so the controller has to be stored there while the group still exists.
        SetCharge(GetPlayerIndex(group->GetController()));
        m_square = group->GetSquare();
    }
    // Replaces the default, which asks for the spell's own square, with the one noted before the
    // group was removed.
    CSquare* StructureSquare() override { return m_square; }
    int GetNumber() const override { return 301; }
    std::string GetName() const override { return "Settlement"; }

private:
    // Null until BeforeGroupDies runs on this very copy; NewInstance does not pass it on.
    CSquare* m_square = nullptr;
};

// ------------------------------------------------------------ Spirit Sword

class SSpiritSword
    : public TCheckReq<
          TCheckMinionHouse<4095, 4096>,
          TWeaponArt<
              TAlterFixed<1, 1, TAlterMask<64, 1, 8, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>>> {
public:
    using TCheckReq::TCheckReq;
    std::string ArtName() override {
        static const std::string* const name = new std::string("spirit");
        return *name;
    }
    // TAlterMask adds bit 8 to a weapon flavour that has bit 1: flavour 1 becomes 9, flavour 2
    // stays 2. The cast check asks for class 4096, and the other layer adds 1 to melee.
    int GetNumber() const override { return 110; }
    std::string GetName() const override { return "Spirit Sword"; }
};

// ------------------------------------------------------------ Sword of Zana

class SSwordOfZana : public PSwordOfZanaCard {
public:
    using PSwordOfZanaCard::PSwordOfZanaCard;
    SSwordOfZana* NewInstance() const override { return new SSwordOfZana(GetOwner()); }
    int GetNumber() const override { return 22; }
    std::string GetName() const override { return "Sword of Zana"; }
};

// ------------------------------------------------------------ Valiant Stand

class SValiantStand
    : public TAlterTheirsIf<1, 2, TMinionHouse<4095, 4096>,
                            TAlterRoot<TWhileFighting<TWhileOwned<ESpell<CSpell, 4, 64>>>>> {
public:
    using TAlterTheirsIf::TAlterTheirsIf;
    int GetNumber() const override { return 28; }
    std::string GetName() const override { return "Valiant Stand"; }
};

// ------------------------------------------------------------ registration

namespace {
} // namespace

// Each number here must equal the GetNumber of the class beside it, as nothing in this function
// compares them.
void RegisterHopeCards() {
    RegisterCard(154, &CardFactory<SArmyOfLight>);
    RegisterCard(47, &CardFactory<SAscension>);
    RegisterCard(118, &CardFactory<SBellasSigil>);
    RegisterCard(18, &CardFactory<SChangeOfHeart>);
    RegisterCard(306, &CardFactory<SFarmBoys>);
    RegisterCard(300, &CardFactory<SHerosLegacy>);
    RegisterCard(214, &CardFactory<SLeadership>);
    RegisterCard(64, &CardFactory<SManOfIron>);
    RegisterCard(90, &CardFactory<SMountainPass>);
    RegisterCard(318, &CardFactory<SPegasus>);
    RegisterCard(194, &CardFactory<SSanctuary>);
    RegisterCard(301, &CardFactory<SSettlement>);
    RegisterCard(110, &CardFactory<SSpiritSword>);
    RegisterCard(22, &CardFactory<SSwordOfZana>);
    RegisterCard(28, &CardFactory<SValiantStand>);
    RegisterHelper(4276, &CardFactory<HBellasFrost>);
    RegisterHelper(4132, &CardFactory<HFarmBoy>);
    // SHerosLegacy::OnDies asks for this helper by number. If none can be made it skips the mate
    // silently, so a wrong number here would show only as a missing bonus.
    RegisterHelper(4133, &CardFactory<HHerosLegacy>);
    // Made by their cards alone; a saved game makes them back.
    RegisterRestoreOnly(4275, &CardFactory<HBellasChild>);
    RegisterRestoreOnly(4114, &CardFactory<HLeadership>);
}
