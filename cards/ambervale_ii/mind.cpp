// The Mind house: seventeen cards, the Civilize marker that keeps novices
// away, the Master Bowyer's bow, the Yfreet's dispelling aura and the
// mirage children.
#include "cards/ambervale_ii/mind.h"

#include <string>

#include "cards/ambervale_i/area_layer_support.h"
#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/despair_layers.h"
#include "cards/ambervale_i/dying_layers.h"
#include "cards/ambervale_i/effect_layers.h"
#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_i/justice_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_ii/recruit_layers.h"
#include "cards/ambervale_ii/reveal_layers.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rules_players.h"
#include "model/shared_random.h"
#include "spells/conditional_stat_layers.h"
#include "spells/control_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"
#include "spells/terrain_kinds.h"

namespace {

// The spell's creature (its host) is of the house and class: as a stat
// condition and as a cast-on test.
template <int HouseMask, int KindMask> struct THostMinionHouse {
    // Tests the creature the spell sits on. A null spell fails before it is read.
    static bool Test(const CSpell* spell) {
        return spell && CardLayers::MinionIs(spell->GetCreature(), HouseMask, KindMask);
    }
    // The creature handed in is ignored on purpose: in a cast-on test it is the candidate target,
    // while this condition is about the host.
    bool operator()(CSpell* spell, QVCreature*) const { return Test(spell); }
};

// The minion passes Minion and the spell's host passes Host.
template <class Minion, class Host> struct TMinionAndHost {
    bool operator()(CSpell* spell, QVCreature* minion) const {
        // Both tests get the same two arguments, so it is up to each to look at the right one.
        // Host is not asked when Minion refuses.
        return Minion{}(spell, minion) && Host{}(spell, minion);
    }
};

} // namespace

// ------------------------------------------------------------ Betrayal

class SBetrayal : public TChangeOwner<3, ESpell<CInfectiousCreatureSpell, 3, 8>> {
public:
    using TChangeOwner::TChangeOwner;
    // The constructor passes on only the owner. What the layers hold comes across through
    // CopyLayerStateFrom, so a layer added to this stack with state of its own has to take part in
    // that copy.
    SBetrayal* NewInstance() const override {
        auto* fresh = new SBetrayal(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    int GetNumber() const override { return 126; }
    std::string GetName() const override { return "Betrayal"; }
};

// ------------------------------------------------------------ Binding Cube

class SBindingCube
    : public TFiniteCantMove<TCheckInStructure<0, 1>, 3, ESpell<CInfectiousCreatureSpell, 4, 12>> {
public:
    using TFiniteCantMove::TFiniteCantMove;
    // As with Betrayal, the copy takes the layer state along and does not start from the
    // constructor's values. This matters for a stack with a limited length such as
    // TFiniteCantMove.
    SBindingCube* NewInstance() const override {
        auto* fresh = new SBindingCube(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    int GetNumber() const override { return 33; }
    std::string GetName() const override { return "Binding Cube"; }
};

// ------------------------------------------------------------ Celestial Sphere

class SCelestialSphere
    : public TAddOneSpell<TMakeSpell<371, 12>,
                          TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>> {
public:
    using TAddOneSpell::TAddOneSpell;
    // The summoning is the inner TCreateMonsterGroup layer, and TAddOneSpell around it is given
    // the maker for spell 371. Stalking Blyk is the same stack without that added spell.
    int GetNumber() const override { return 324; }
    std::string GetName() const override { return "Celestial Sphere"; }
};

// ------------------------------------------------------------ Civilize

// The structure takes no novices.
using HCivilized = THelper<4108, 20, TCancelNovice<ESpell<CSpell, 3, 64>>>;

// Trades a group for a town in three steps that share m_square. The dying layer calls
// BeforeGroupDies, which records the square; the structure layer asks StructureSquare for it;
// Execute then puts marker 4108 on it. The square has to be recorded before the group is gone,
// since afterwards there is no group to ask.
class SCivilize
    : public THasHelper<
          4108,
          TCheckReq<TCheckInStructure<0, 1>,
                    TDieGroup<4, TCreateStructure<2, ESpell<CInfectiousCreatureSpell, 2, 8>>>>> {
public:
    using THasHelper::THasHelper;
    // The recorded square is deliberately not handed on. A copy starts with a null m_square, so it
    // can build or mark only where its own group died.
    SCivilize* NewInstance() const override { return new SCivilize(GetOwner()); }
    // The town rises where the group stood; only the copy that removed the
    // group builds it and marks it.
    void BeforeGroupDies(CGroup* group) override { m_square = group->GetSquare(); }
    // Null until BeforeGroupDies has run on this very instance.
    CSquare* StructureSquare() override { return m_square; }
    void Execute() override {
        // The layers must run first: the group dies and m_square is filled inside this call, so
        // the test below would otherwise see null.
        THasHelper::Execute();
        // A null square means this copy removed no group. A cast that is not fresh stops here too,
        // so no second marker is laid on the town.
        if (!m_square || !IsFreshCast(GetCastMode())) return;
        // The marker is made for this spell's owner and aimed at the square, where the new
        // structure stands, not at the group that was there.
        CastSpellOnTargetObject(MakeHelperSpell(4108, GetOwner()), AreaLayers::AsTarget(m_square),
                                this, 0);
    }
    int GetNumber() const override { return 20; }
    std::string GetName() const override { return "Civilize"; }

private:
    // Not owned; it only remembers a place on the board between the hooks.
    CSquare* m_square = nullptr;
};

// ------------------------------------------------------------ Domesticate

class SDomesticate : public TChangeOwner<3, TSuspendBot<ESpell<CInfectiousCreatureSpell, 3, 8>>> {
public:
    using TChangeOwner::TChangeOwner;
    // Copies the layer state as Betrayal does. The stack differs from Betrayal's only by
    // TSuspendBot under the change of owner, so that layer's state belongs in the copy as well.
    SDomesticate* NewInstance() const override {
        auto* fresh = new SDomesticate(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    int GetNumber() const override { return 19; }
    std::string GetName() const override { return "Domesticate"; }
};

// ------------------------------------------------------------ Hypnotic Trance

class SHypnoticTrance
    : public TAlterIf<
          16, -1000, THostMinionHouse<4095, 16384>,
          TAlterRoot<TCastOnBeginCombat<
              TMinionAndHost<TMinionHouse<4095, 16384>, THostMinionHouse<4095, 12288>>, SCastOnce,
              TVisible<TMakeGroupSpell<697, 0>, 1>, ESpell<CInfectiousCreatureSpell, 4, 12>>>> {
public:
    using TAlterIf::TAlterIf;
    // Takes over the owner alone. State held by the layers, such as what SCastOnce may remember,
    // starts anew in the copy.
    SHypnoticTrance* NewInstance() const override { return new SHypnoticTrance(GetOwner()); }
    // The trance that passed itself on ends inside this hook.
    int OnBeginCombat() override {
        // AfterCast expires the spell while the base hook is still running. The hold has to be
        // taken before that call and last until it returns, or the base would go on working in an
        // object that may be gone.
        SSpellHold hold(this);
        return TAlterIf::OnBeginCombat();
    }
    // The spell made is another 697, the card's own number, so the trance moves from its host to
    // the enemy. Passing it on needs a host of class 12288 (4096 + 8192) and a target of class
    // 16384, while the -1000 needs a host of class 16384. The trance is thus carried by one side
    // and takes effect on the other.
    void AfterCast(QVCreature* target, CSpell* made) override {
        TAlterIf::AfterCast(target, made);
        // Last on purpose: once the spell has expired, nothing here may touch its members. Without
        // this line the first host would keep its trance beside the new one.
        Expire();
    }
    int GetNumber() const override { return 697; }
    std::string GetName() const override { return "Hypnotic Trance"; }
};

// ------------------------------------------------------------ Inscrutability

class SInscrutability : public TConceal<6, ESpell<CInfectiousCreatureSpell, 3, 12>> {
public:
    using TConceal::TConceal;
    // A copy needs only the owner here; no layer state is carried over, unlike in Betrayal or
    // Domesticate.
    SInscrutability* NewInstance() const override { return new SInscrutability(GetOwner()); }
    int GetNumber() const override { return 166; }
    std::string GetName() const override { return "Inscrutability"; }
};

// ------------------------------------------------------------ Insight

class SInsight : public TReveal<8, ESpell<CSpell, 3, 128>> {
public:
    // Stackable, so a second Insight can be in play beside the first.
    explicit SInsight(CPlayer* owner) : TReveal(owner) { SetStackable(true); }
    // The answer depends on the player alone and is the same for every creature. The opponent
    // learns nothing from this spell, even about the owner's own creatures.
    bool RevealsTo(CPlayer* player, QVCreature*) override { return player == GetOwner(); }
    int GetNumber() const override { return 310; }
    std::string GetName() const override { return "Insight"; }
};

// ------------------------------------------------------------ Kumatru cards

class SKumatruArcher
    : public TCheckReq<TCheckMinionHouse<4095, 8192>,
                       TAlterFixed<2, 2, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>> {
public:
    using TCheckReq::TCheckReq;
    // Castable only on an archer, class 8192. The stat pair reads as in the Master Bowyer's bow:
    // there 2, 1 is +1 missile, so 2, 2 here is +2.
    int GetNumber() const override { return 135; }
    std::string GetName() const override { return "Kumatru Archer"; }
};

class SKumatruTrance : public TSquander<TCmpTT<3>, ESpell<QVCreatureSpell, 3, 1>, 5, 4> {
public:
    using TSquander::TSquander;
    int GetNumber() const override { return 120; }
    std::string GetName() const override { return "Kumatru Trance"; }
};

// ------------------------------------------------------------ Master Bowyer

// +1 missile for an archer.
using HMasterBowyerBow =
    THelper<4130, 134,
            TCheckReq<TCheckMinionHouse<4095, 8192>,
                      TAlterFixed<2, 1, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>>;

// The archer test stands twice, here to choose which trainees get the bow and in helper 4130 as
// its own casting requirement. Change both together: a trainee accepted here but refused there
// would be picked for a bow it cannot take.
class SMasterBowyer
    : public TEquipTraineeIf<4130, TMinionHouse<4095, 8192>, ESpell<CSpell, 3, 64>> {
public:
    using TEquipTraineeIf::TEquipTraineeIf;
    int GetNumber() const override { return 134; }
    std::string GetName() const override { return "Master Bowyer"; }
};

// ------------------------------------------------------------ Mirage

class SMirage : public PMirage {
public:
    using PMirage::PMirage;
    // Ice as well.
    bool AcceptsTerrain(int kind) override { return PMirage::AcceptsTerrain(kind) || kind == 10; }
    int GetNumber() const override { return 170; }
    std::string GetName() const override { return "Mirage"; }
};

// ------------------------------------------------------------ Mirrored Armor

class SMirroredArmor : public TAlterDamageZero<0, 4095, 28672, ESpell<QVCreatureSpell, 4, 1>> {
public:
    using TAlterDamageZero::TAlterDamageZero;
    // One hit in ten that it stops breaks it; the draw is the damage
    // rule's, taken alike on both clients.
    void OnZeroed(QVCreature* attacker) override {
        // The base comes first, while the armour is surely still in place.
        TAlterDamageZero::OnZeroed(attacker);
        // The draw gives 0 to 9 and only 0 breaks the armour. Both clients must draw for every
        // stopped hit: a test put before this line that differs between them would shift all later
        // shared draws.
        if (SharedRandom(10) != 0) return;
        // Dispel ends this very spell, so the hold keeps the object alive until the method has
        // returned.
        SSpellHold hold(this);
        AreaLayers::PlaySound(30);
        Dispel(this, nullptr);
    }
    int GetNumber() const override { return 123; }
    std::string GetName() const override { return "Mirrored Armor"; }
};

// ------------------------------------------------------------ Nullify and Power

class SNullify : public TDispel<48, ESpell<CSpell, 2, 16>> {
public:
    using TDispel::TDispel;
    // The stack is the same as that of Abatement in the Nature house, with only number and name
    // differing. A change to the effect of one probably belongs in the other.
    int GetNumber() const override { return 149; }
    std::string GetName() const override { return "Nullify"; }
};

// A lasting +1 on stat 1, the one that Primeval Forest raises for melee. TCheckAttacks is only the
// casting requirement and has no part in the amount.
class SPower : public TCheckReq<TCheckAttacks<1, -1>,
                                TAlterFixed<1, 1, TAlterRoot<ESpell<QVCreatureSpell, 3, 3>>>> {
public:
    using TCheckReq::TCheckReq;
    int GetNumber() const override { return 694; }
    std::string GetName() const override { return "Power"; }
};

// ------------------------------------------------------------ Stalking Blyk

class SStalkingBlyk : public TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>> {
public:
    using TCreateMonsterGroup::TCreateMonsterGroup;
    // The plain summoning stack. Celestial Sphere, Yfreet and Huntsman use the same one with a
    // spell added on top.
    int GetNumber() const override { return 59; }
    std::string GetName() const override { return "Stalking Blyk"; }
};

// ------------------------------------------------------------ Yfreet

namespace {
// The length 3 is repeated in YfreetTaunt's bound and in the Yfreet's draw. A new taunt needs all
// three changed, or it will never be shown.
const char* const kYfreetTaunts[3] = {
    "From all bonds ye shall be freed, of all gifts robbed!",
    "Shalaballa, shalaboo!",
    "As the Merciful is my shield, your enchantments shall not stand!",
};
} // namespace

const char* YfreetTaunt(int index) {
    // Valid indices are 0 to 2; -1 or 3 gives null, so an outside caller has to check the result.
    return index >= 0 && index < 3 ? kYfreetTaunts[index] : nullptr;
}

// At every battle's start, Cleansing Light on the first enemy creature.
using HYfreetAura = THelper<4145, 0,
                            TCastOnBeginCombat<SIsTrue, SCastAlways, TMakeGroupSpell<148, 0>,
                                               ESpell<QVCreatureSpell, 3, 2>>>;

// The summoned creature gets aura 4145 through TAddOneSpell, and it is the aura that casts 148. It
// uses SCastAlways where Hypnotic Trance uses SCastOnce, so it acts in battle after battle.
class SYfreet : public TAddOneSpell<TMakeSpell<4145, 0>,
                                    TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>> {
public:
    using TAddOneSpell::TAddOneSpell;
    // A taunt in place of recording the group; both clients draw it.
    void OnGroupCreated(CGroup*) override {
        // SharedRandom(3) gives 0 to 2, so the text is never null. The draw must stay
        // unconditional: if only the client that shows the message made it, the shared sequence
        // would part.
        ShowPlayerMessage(this, YfreetTaunt(SharedRandom(3)), 2, 20);
    }
    int GetNumber() const override { return 317; }
    std::string GetName() const override { return "Yfreet"; }
};

// ------------------------------------------------------------ registration

namespace {
} // namespace

// Each number must equal the GetNumber of its class. Code such as CastMirror makes a copy from
// GetNumber alone, so a mismatch would produce another card.
void RegisterMindCards() {
    RegisterCard(126, &CardFactory<SBetrayal>);
    RegisterCard(33, &CardFactory<SBindingCube>);
    RegisterCard(324, &CardFactory<SCelestialSphere>);
    RegisterCard(20, &CardFactory<SCivilize>);
    RegisterCard(19, &CardFactory<SDomesticate>);
    RegisterCard(697, &CardFactory<SHypnoticTrance>);
    RegisterCard(166, &CardFactory<SInscrutability>);
    RegisterCard(310, &CardFactory<SInsight>);
    RegisterCard(135, &CardFactory<SKumatruArcher>);
    RegisterCard(120, &CardFactory<SKumatruTrance>);
    RegisterCard(134, &CardFactory<SMasterBowyer>);
    RegisterCard(170, &CardFactory<SMirage>);
    RegisterCard(123, &CardFactory<SMirroredArmor>);
    RegisterCard(149, &CardFactory<SNullify>);
    RegisterCard(694, &CardFactory<SPower>);
    RegisterCard(59, &CardFactory<SStalkingBlyk>);
    RegisterCard(317, &CardFactory<SYfreet>);
    // For helpers the number is the first THelper argument. Civilize, Master Bowyer and Yfreet ask
    // for them by that number, so the three must be registered for those cards to work.
    RegisterHelper(4108, &CardFactory<HCivilized>);
    RegisterHelper(4130, &CardFactory<HMasterBowyerBow>);
    RegisterHelper(4145, &CardFactory<HYfreetAura>);
    // Made by its mother alone; a saved game makes it back.
    RegisterRestoreOnly(4125, &CardFactory<HMirage>);
}
