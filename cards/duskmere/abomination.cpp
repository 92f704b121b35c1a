// The Duskmere Abomination house: Volgaris, which replaces a sacrificed
// monster group; Husks, which grows husks on Barren ground; Sawbones, whose
// recruit eats wounded comrades; Putrefaction, Djibari's Legacy, Gogar's
// Wrath and Bilious Rage.
#include "cards/duskmere/abomination.h"

#include <string>

#include "cards/ambervale_i/area_layers.h"
#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/despair_layers.h"
#include "cards/ambervale_i/dying_layers.h"
#include "cards/ambervale_i/effect_layers.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_ii/life_layers.h"
#include "cards/ambervale_ii/nature_layers.h"
#include "cards/ambervale_ii/recruit_layers.h"
#include "cards/duskmere/abomination_layers.h"
#include "cards/legends/despair_layers.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rules_creatures.h"
#include "model/rules_groups.h"
#include "model/rules_players.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "spells/conditional_stat_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

namespace DuskmereLayers {

// A target that is itself a square is answered directly; for other targets the square is looked up
// from where the target stands. Null for a null spell, so callers test the result.
CSquare* TargetSquare(const CSpell* spell) {
    if (!spell) return nullptr;
    if (auto* square = dynamic_cast<CSquare*>(spell->GetTarget())) return square;
    return SquareOfSpellTarget(spell);
}

// Kind 0 means no change, which is how TModifyStructure<12, 1, 0> leaves the square alone at undo.
// For a kind 1 change on a structure of kind 1, bit 4 is taken out of the flags: 12 becomes 8, and
// the rest of the change still goes through.
void ChangeStructure(CSpell* spell, CSquare* square, int flags, int kind) {
    if (kind == 0 || !square) return;
    // A Quorvel is never razed.
    if (kind == 1 && (flags & 4) && square->HasStructure() && square->GetStructureKind() == 1)
        flags &= ~4;
    ApplyColonyChange(square, spell, flags, kind, -1);
}

// The group is sought in three places in turn: the spell's group field, its attached group, then
// the group of its target. If the most wounded creature has 0 wounds, nobody is wounded. No group,
// or one without a creature to pick, answers false.
bool GroupUnwounded(const CSpell* spell) {
    if (!spell) return false;
    CGroup* group = spell->GetGroupField();
    if (!group) group = spell->GetGroup();
    if (!group) group = GroupOfSpellTarget(spell);
    QVCreature* most = group ? MostWoundedCreature(group, nullptr) : nullptr;
    return most && most->GetWounds() == 0;
}

bool TargetIsColony(CSpellTarget* target) {
    auto* square = dynamic_cast<CSquare*>(target);
    return square && square->HasStructure() && FindColonyMarker(square) != nullptr;
}

// Not the plain opposite of TargetIsColony: a square without a structure, or a target that is no
// square, fails both tests.
bool TargetIsOtherStructure(CSpellTarget* target) {
    auto* square = dynamic_cast<CSquare*>(target);
    return square && square->HasStructure() && FindColonyMarker(square) == nullptr;
}

// The creature is passed along as the one to leave out, so it never picks itself. A group whose
// other members all have 0 wounds gives null.
QVCreature* WoundedGroupMate(QVCreature* creature) {
    CGroup* group = creature ? creature->GetGroup() : nullptr;
    QVCreature* most = group ? MostWoundedCreature(group, creature) : nullptr;
    return most && most->GetWounds() > 0 ? most : nullptr;
}

} // namespace DuskmereLayers

namespace {

// A creature of the enemy group drawn on the shared randomizer, any house
// and class.
struct SCastRandom {
    // 4095 admits all houses, and 0x7000 is 0x1000 | 0x2000 | 0x4000, so the draw covers both the
    // recruit classes (0x3000) and the monster class (0x4000) tested further down.
    QVCreature* operator()(CSpell* spell, QVCreature* minion, int number) const {
        return TCastRandom<TMinionHouse<4095, 0x7000>, SCastAlwaysOnce>{}(spell, minion, number);
    }
    struct SCastAlwaysOnce {
        bool operator()(CSpell*, QVCreature*, int) const { return true; }
    };
};

} // namespace

// ------------------------------------------------------------ Volgaris

// On the new monster: Lightning Bolt on a random enemy at each battle start.
using HVolgarisBolt = THelper<
    4195, 0,
    TCastOnBeginCombat<SIsTrue, SCastRandom, TMakeSpell<75, 0>, ESpell<QVCreatureSpell, 3, 2>>>;

using SVolgarisBase = TCheckReq<
    TCheckIsFriendly<1>,
    TCheckReq<
        TCheckIsDamaged<0>,
        TDieGroup<4, TAddOneSpell<TMakeSpell<4195, 0>,
                                  TCreateMonsterGroup<
                                      1, 1, THasSeed<ESpell<CInfectiousCreatureSpell, 1, 8>>>>>,
        1, 4>,
    1, 4>;

// A group spell spreads a copy to every creature; only the lead copy of the
// cast kills the group and summons, so the sacrifice happens once.
class SVolgaris : public SVolgarisBase {
public:
    using SVolgarisBase::SVolgarisBase;
    // The copy is built as an SVolgaris so that the Execute below, with its test for the lead
    // copy, also runs for the copies spread over the group.
    SVolgaris* NewInstance() const override {
        auto* fresh = new SVolgaris(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    int GetNumber() const override { return 501; }
    std::string GetName() const override { return "Volgaris"; }
    void Execute() override {
        // Bit 0x40 marks the lead copy. The other copies, and a spell executed again on reload,
        // run only the innermost Execute. Naming ESpell skips the Execute of the layers between,
        // so killing and summoning happen just where they are called by hand below.
        const int mode = GetCastMode();
        if (!IsFreshCast(mode) || !(mode & 0x40)) {
            ESpell<CInfectiousCreatureSpell, 1, 8>::Execute();
            return;
        }
        // The deaths below can take this spell off its creatures while its members are still
        // needed; the hold keeps it alive until Execute returns.
        SSpellHold hold(this);
        // The kicks empty and retire the group: the square is taken first.
        CSquare* square = DuskmereLayers::TargetSquare(this);
        KillGroup();
        // The spell is moved from the dead group to the bare square before the base Execute and
        // the summoning, so neither works on a retired group.
        SetTarget(square);
        SetGroup(nullptr);
        ESpell<CInfectiousCreatureSpell, 1, 8>::Execute();
        if (square) CreateGroup(GetCharge(), GetArtNumber(), nullptr);
    }
};

// ------------------------------------------------------------ Husks

// On each husk: a marker the group merge rule tests.
using HHusk = THelper<4244, 0, ESpell<QVCreatureSpell, 3, 2>>;

// Summons one husk of its mother's template, carrying the marker.
class HHuskGrowth
    : public THelper<4243, 0,
                     TAddOneSpell<TMakeSpell<4244, 0>,
                                  TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>>> {
public:
    using THelper::THelper;
    HHuskGrowth* NewInstance() const override {
        auto* fresh = new HHuskGrowth(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

using SHusksBase = TPeriodic<
    2, TPave<-100, 12,
             TSquander<TCmpAnd<TCmpHouse<512>, TCmpTT<16>>,
                       TCheckState<8, TCheckTerrain<12, 1>, THasSeed<ESpell<CSpell, 3, 16>>, 1, 4>,
                       5, 4>>>;

// Each period casts one growth helper on the square, adding a husk until eight are alive there.
// All husks on the square share one group, which is why OnPeriod studies the group before it
// casts.
class SHusks : public SHusksBase {
public:
    using SHusksBase::SHusksBase;
    int GetNumber() const override { return 502; }
    std::string GetName() const override { return "Husks"; }
    // A recruit group walking in ends the husks.
    void OnEnter(CGroup* group, CSquare* square) override {
        // The base goes first, as the spell may be gone after the Dispel. The first creature
        // stands for the whole group: one of class 0x1000 or 0x2000 ends the spell whoever
        // controls it, while a monster (0x4000), such as a husk, does not.
        SHusksBase::OnEnter(group, square);
        QVCreature* first = group ? group->GetFirstCreature() : nullptr;
        if (!first || !IsOfHouseAndClass(first, 4095, 0x3000)) return;
        // Dispel can release this spell while its own method is still running; the hold puts the
        // deletion off until the return.
        SSpellHold hold(this);
        Dispel(this, square);
    }
    void OnPeriod() override {
        CSquare* square = DuskmereLayers::TargetSquare(this);
        if (!square) return;
        // An empty square goes straight to the growth. An occupied one must hold the owner's own
        // husks, known by a first creature of class 0x4000 whose inspection card is 502, with
        // fewer than 8 alive: 7 grow to 8, and 8 wait until one dies.
        if (CGroup* group = square->GetGroup()) {
            QVCreature* first = group->GetFirstCreature();
            if (group->GetController() != GetOwner() || !first ||
                !IsOfHouseAndClass(first, 4095, 0x4000) || first->GetInspectionCard() != 502 ||
                group->CountLiving() >= 8)
                return;
        }
        SSpellHold hold(this);
        CSpell* growth = MakeSpell(4243, GetOwner(), 0);
        if (!growth) return;
        // Seed and inherited state have to be on the growth before the cast, because the cast does
        // the summoning and the husk is to match its mother's template.
        growth->SetSeed(GetSeed());
        growth->InheritFrom(this);
        CastSpellOnTargetObject(growth, square, this, 0);
    }
};

// ------------------------------------------------------------ Sawbones

// On the Sawbones recruit: after a battle it eats its most wounded comrade
// and the group is healed fully.
class HSawbones
    : public THelper<
          4232, 0,
          TCardArt<TWeaponArt<TDines<SOtherMustBeDamaged, ESpell<QVCreatureSpell, 3, 1>>>>> {
public:
    using THelper::THelper;
    HSawbones* NewInstance() const override {
        auto* fresh = new HSawbones(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    std::string ArtName() override { return "saw"; }
    int GetDineSound() override { return 21; }
    void OnEndCombat() override {
        THelper::OnEndCombat();
        SSpellHold hold(this);
        // The victim comes from WoundedGroupMate, so a group with no other wounded member offers
        // no meal, and without a meal nobody is healed.
        if (!Dine(2)) return;
        // The group is read after the meal, since losing a comrade may change it.
        QVCreature* self = GetCreature();
        CGroup* group = self ? self->GetGroup() : nullptr;
        if (!group) return;
        // The eaten comrade may still turn up in the walk; only the living are healed.
        for (QVCreature* c : group->Walk())
            if (c->IsAlive()) HealCreature(c, -1);
    }
};

class SSawbones : public TAddRecruit<64, 4096, ESpell<CInfectiousCreatureSpell, 2, 4>> {
public:
    using TAddRecruit::TAddRecruit;
    SSawbones* NewInstance() const override {
        auto* fresh = new SSawbones(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    int GetNumber() const override { return 503; }
    std::string GetName() const override { return "Sawbones"; }
    void OnRecruitMade(QVCreature* recruit) override {
        TAddRecruit::OnRecruitMade(recruit);
        // Built directly from its class and not by number, as 4232 is registered for restoring
        // only.
        CastSpellOnCreatureObject(new HSawbones(GetOwner()), recruit, this, 0);
    }
};

// ------------------------------------------------------------ Putrefaction

class SPutrefaction
    : public TApplyToSquares<0, 1, 8388624,
                             TApplyEachMinion<TMinionHouse<4095, 16384>, TKicksTheBucket<1>>,
                             ESpell<CSpell, 2, 128>> {
public:
    using TApplyToSquares::TApplyToSquares;
    // The layers do all the work. Their filter 16384 is 0x4000, the monster class, in all houses,
    // so creatures of classes 0x1000 and 0x2000 are passed over.
    int GetNumber() const override { return 504; }
    std::string GetName() const override { return "Putrefaction"; }
};

// ------------------------------------------------------------ Djibari's Legacy

class SDjibarisLegacy : public TAlterNoviceNation<64, ESpell<CSpell, 3, 128>> {
public:
    using TAlterNoviceNation::TAlterNoviceNation;
    // The layer writes 64 over the value it is handed without asking its base, so among several
    // such spells the one asked last decides.
    int GetNumber() const override { return 505; }
    std::string GetName() const override { return "Djibari's Legacy"; }
};

// ------------------------------------------------------------ Gogar's Wrath

using SGogarsWrathBase =
    TCheckReq<TCheckOr<TCheckStructureWhose<1>, TCheckStructure<0, 1>>,
              TPave<-100, 12, TModifyStructure<12, 1, 0, ESpell<CSpell, 2, 64>>>, 1, 4>;

// The raze deletes the structure the spell targets: the square is taken
// first and paved after, and nothing of the structure is touched again.
class SGogarsWrath : public SGogarsWrathBase {
public:
    using SGogarsWrathBase::SGogarsWrathBase;
    int GetNumber() const override { return 506; }
    std::string GetName() const override { return "Gogar's Wrath"; }
    // Only a town or a colony: a Quorvel passes neither requirement.
    int CheckRequirementsOn(CSpellTarget* target) override {
        // The base answers first and its refusals are kept. Only a passing answer, 5 or more, is
        // turned into 4 for a structure of kind 1.
        int answer = SGogarsWrathBase::CheckRequirementsOn(target);
        auto* square = dynamic_cast<CSquare*>(target);
        if (answer >= 5 && square && square->HasStructure() && square->GetStructureKind() == 1)
            return 4;
        return answer;
    }
    void Execute() override {
        SSpellHold hold(this);
        CSquare* square = DuskmereLayers::TargetSquare(this);
        // Naming ESpell skips the Execute of the pave and structure layers, whose work is done by
        // hand below in the order the raze needs. A spell executed again on reload stops after
        // this, so nothing is razed twice.
        ESpell<CSpell, 2, 64>::Execute();
        if (!IsFreshCast(GetCastMode()) || !square) return;
        DuskmereLayers::ChangeStructure(this, square, 12, 1);
        // The old target may have gone with the structure, so the spell is pointed at the saved
        // square before Pave uses it.
        SetTarget(square);
        Pave(-100);
    }
};

// ------------------------------------------------------------ Bilious Rage

class SBiliousRage
    : public TAlterFixed<
          1, 1,
          TAlterFixed<2, 1,
                      TAlterIf<1, 1, TVictimMinionHouse<512, 12288>,
                               TAlterIf<2, 1, TVictimMinionHouse<512, 12288>,
                                        TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>>> {
public:
    using TAlterFixed::TAlterFixed;
    // Kinds 1 and 2 are each altered twice: once always, and once only against a victim of house
    // 512 in class 0x1000 or 0x2000 (12288 is 0x3000).
    int GetNumber() const override { return 507; }
    std::string GetName() const override { return "Bilious Rage"; }
};

// ------------------------------------------------------------ Registration

void RegisterDuskmereAbominationCards() {
    // Each number has to agree with the class's GetNumber, or a lookup by number yields a
    // different card.
    RegisterCard(507, &CardFactory<SBiliousRage>);
    RegisterCard(505, &CardFactory<SDjibarisLegacy>);
    RegisterCard(506, &CardFactory<SGogarsWrath>);
    RegisterCard(502, &CardFactory<SHusks>);
    RegisterCard(504, &CardFactory<SPutrefaction>);
    RegisterCard(503, &CardFactory<SSawbones>);
    RegisterCard(501, &CardFactory<SVolgaris>);
    // Helpers are made by number too: 4243 in SHusks::OnPeriod, 4244 by the growth's layers and
    // 4195 by those of Volgaris. Without 4243 no husk would grow.
    RegisterHelper(4243, &CardFactory<HHuskGrowth>);
    RegisterHelper(4244, &CardFactory<HHusk>);
    RegisterHelper(4195, &CardFactory<HVolgarisBolt>);
    // Lets a saved game bring the helper back; in play only SSawbones makes it.
    RegisterRestoreOnly(4232, &CardFactory<HSawbones>);
}
