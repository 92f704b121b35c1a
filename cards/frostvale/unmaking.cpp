// The Frostvale Unmaking house: Cruel Greaves; Devolution, monsters turned
// into weak recruits; Ergotism; Gyre and the Hollow Jester, which spread
// Chaos Features; Instability; Maelstrom; Magnetic Accrual; the Ort; Runts
// out of a town; Rust.
#include "cards/frostvale/unmaking.h"

#include <string>
#include <vector>

#include "cards/ambervale_i/area_layers.h"
#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/despair_layers.h"
#include "cards/ambervale_i/dying_layers.h"
#include "cards/ambervale_i/effect_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_ii/recruit_layers.h"
#include "cards/frostvale/frostvale_layers.h"
#include "cards/frostvale/unmaking_layers.h"
#include "cards/legends/hope_layers.h"
#include "cards/legends/legend_layers.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rules_players.h"
#include "model/rules_recruits.h"
#include "model/rules_terrain.h"
#include "model/shared_random.h"
#include "model/square.h"
#include "model/victim_choice.h"
#include "spells/card_pool.h"
#include "spells/mother_layers.h"
#include "spells/spell_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"

namespace {

constexpr int kChaosFeature = 710;
// Any house; swordsmen, archers and monsters, never novices.
constexpr int kAnyHouse = 4095, kNoNovice = 0x7000;

// A new Chaos Feature for the spell's owner on the creature.
void CastChaosFeature(CSpell* spell, QVCreature* creature) {
    if (CSpell* feature = MakeCardSpell(kChaosFeature, spell->GetOwner()))
        CastSpellOnCreature(feature, creature, spell, 0);
}

} // namespace

// ------------------------------------------------------------ Cruel Greaves

// The recruit takes its own armour, alterations included, as damage.
class SCruelGreaves : public ESpell<QVCreatureSpell, 2, 1> {
public:
    using ESpell::ESpell;
    int GetNumber() const override { return 907; }
    std::string GetName() const override { return "Cruel Greaves"; }
    void Execute() override {
        ESpell::Execute();
        QVCreature* creature = GetCreature();
        if (!creature) return;
        SSpellHold hold(this);
        creature->Ding(nullptr, this, creature->GetArmor(), 12);
    }
};

// ------------------------------------------------------------ Devolution

// On every recruit of the new group: level -1.
using HDevolved =
    THelper<4332, 0, TAlterFixed<16, -1, TAlterRoot<ESpell<CInfectiousCreatureSpell, 3, 4>>>>;

using SDevolutionBase =
    TDieGroup<4, TAddOneSpell<TMakeGroupSpell<4332, 0>,
                              TCreatesRecruitGroup<4, TCreateRandomRecruits<0, 256, 0, 70>,
                                                   ESpell<CInfectiousCreatureSpell, 2, 8>>>>;

// The monster group leaves the game; as many neutral Unmaking recruits as
// it had living monsters take its square.
class SDevolution : public SDevolutionBase {
public:
    using SDevolutionBase::SDevolutionBase;
    int GetNumber() const override { return 908; }
    std::string GetName() const override { return "Devolution"; }
    FROSTVALE_NEW_INSTANCE(SDevolution)
    int AfterGroupDied(CSquare* square, int count) override {
        CreateRecruitGroup(square, count);
        return 0;
    }
};

// ------------------------------------------------------------ Ergotism

// 1 damage each turn; a recruit it brings down is saved as an Unmaking
// recruit, losing its enchanting minion spells.
class SErgotism : public TChangeHpFixed<-1, TCancelDying<3, 256, ESpell<QVCreatureSpell, 4, 1>>> {
public:
    using TChangeHpFixed::TChangeHpFixed;
    int GetNumber() const override { return 909; }
    std::string GetName() const override { return "Ergotism"; }
};

// ------------------------------------------------------------ Gyre

// Its cost total of Chaos Features, each on a shared-random non-novice of
// the group (the same one possibly twice).
class SGyre : public TRevolveCost<1, 10, ESpell<CInfectiousCreatureSpell, 2, 12>> {
public:
    explicit SGyre(CPlayer* owner) : TRevolveCost(owner) { SetInfectious(true); }
    int GetNumber() const override { return 910; }
    std::string GetName() const override { return "Gyre"; }
    FROSTVALE_NEW_INSTANCE(SGyre)
    void Execute() override {
        TRevolveCost::Execute();
        QVCreature* creature = GetCreature();
        CGroup* group = creature ? creature->GetGroup() : nullptr;
        if (!group) return;
        SSpellHold hold(this);
        const int draws = GetOwnCost().Total();
        for (int i = 0; i < draws; ++i) {
            QVCreature* drawn = ChooseTargetForCreature(group, kAnyHouse, kNoNovice, nullptr);
            if (!drawn) break;
            CastChaosFeature(this, drawn);
        }
    }
};

// ------------------------------------------------------------ Hollow Jester

class HHollowJester;

// On every creature of the jester's group: no recruit joins it.
using HJesterGroup =
    THelper<4334, 0,
            TTellsMother<HHollowJester, TCantJoin<ESpell<CInfectiousCreatureSpell, 4, 4>>>>;

using HHollowJesterBase =
    THelper<4333, 0,
            TGroupMother<HJesterGroup,
                         TCardArt<TTileArt<TAlterFixed<
                             1, -2, TAlterRoot<TFinite2<1, ESpell<QVCreatureSpell, 4, 1>>>>>>>>;

// On the jester: a Chaos Feature on another non-novice mate each turn; at
// the end the jester leaves the game.
class HHollowJester : public HHollowJesterBase {
public:
    using HHollowJesterBase::HHollowJesterBase;
    HHollowJester* NewInstance() const override {
        auto* fresh = new HHollowJester(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    std::optional<std::string> GetTileFolder() const override { return "jester"; }
    // The expiry lets go of the creature: it is taken first.
    void OnCommencePhase() override {
        SSpellHold hold(this);
        m_jester = GetCreature();
        HHollowJesterBase::OnCommencePhase();
        m_jester = nullptr;
    }
    void EachTurn() override {
        QVCreature* jester = GetCreature();
        CGroup* group = jester ? jester->GetGroup() : nullptr;
        if (!group) return;
        if (QVCreature* mate = ChooseTargetForCreature(group, kAnyHouse, kNoNovice, jester))
            CastChaosFeature(this, mate);
    }
    void AtZero() override {
        ShowTargetEffect(this, nullptr);
        if (m_jester) m_jester->Kick(nullptr, this, 4);
    }

private:
    QVCreature* m_jester = nullptr;
};

using SHollowJesterBase = TAddRecruit<256, 4096, ESpell<CInfectiousCreatureSpell, 2, 4>>;

// An Unmaking jester joins the group, for one turn less than the group's
// size then.
class SHollowJester : public SHollowJesterBase {
public:
    using SHollowJesterBase::SHollowJesterBase;
    int GetNumber() const override { return 911; }
    std::string GetName() const override { return "Hollow Jester"; }
    FROSTVALE_NEW_INSTANCE(SHollowJester)
    void OnRecruitMade(QVCreature* recruit) override {
        CGroup* group = recruit ? recruit->GetGroup() : nullptr;
        if (!group) return;
        auto* jester = new HHollowJester(GetOwner());
        jester->SetRemainingTurns(group->CountLiving() - 1);
        CastSpellOnCreatureObject(jester, recruit, this, 0);
    }
};

// ------------------------------------------------------------ Instability

class SInstability;

// Every group of the sweep is kicked, and a summoning of its former
// controller's, from a shared-random start of the pool, takes its square.
class SDestabilize : public CAppliesToSquare {
public:
    using CAppliesToSquare::CAppliesToSquare;
    void OnGroup(CGroup* group) override {
        if (group && group->GetSquare()) m_squares.push_back(group->GetSquare());
    }
    void Apply() override {
        for (CSquare* square : m_squares) Destabilize(square);
    }

private:
    void Destabilize(CSquare* square);
    std::vector<CSquare*> m_squares;
};

class SInstability
    : public THasSeed<TApplyToSquares<0, 1, 8388624, SDestabilize, ESpell<CSpell, 2, 128>>> {
public:
    using THasSeed::THasSeed;
    int GetNumber() const override { return 912; }
    std::string GetName() const override { return "Instability"; }
};

void SDestabilize::Destabilize(CSquare* square) {
    auto* instability = static_cast<SInstability*>(Caster());
    CGroup* group = square->GetGroup();
    if (!group) return;
    CPlayer* controller = group->GetController();
    group->KickAll(nullptr, instability, 4, nullptr);
    CardPoolCursor cursor;
    cursor.InitPacked(16, 1, kAnyHouse);
    for (; !cursor.AtEnd(); cursor.Next()) {
        CSpell* card = MakeCardSpell(cursor.Current(), controller);
        if (!card) continue;
        card->SetSeed(instability->GetSeed());
        SpellRef held(card);
        if (!CastSpellOnTargetObject(card, square, nullptr, 0)) continue;
        card->PlaySound();
        ShowTargetEffect(card, square);
        return;
    }
    ShowTargetEffect(instability, square);
}

// ------------------------------------------------------------ Maelstrom

using SMaelstromBase =
    THasHelper<4102, TCheckReq<TCheckIsFriendly<1>, TFinite2<3, ESpell<CSpell, 4, 64>>, 1, 4>>;

// After three turns the structure is gone (a Quorvel stays) and the square
// is Void.
class SMaelstrom : public SMaelstromBase {
public:
    using SMaelstromBase::SMaelstromBase;
    int GetNumber() const override { return 913; }
    std::string GetName() const override { return "Maelstrom"; }
    // The expiry lets go of the target: its square is taken first.
    void OnCommencePhase() override {
        SSpellHold hold(this);
        m_square = AreaLayers::TargetSquare(this);
        SMaelstromBase::OnCommencePhase();
        m_square = nullptr;
    }
    void AtZero() override {
        if (!m_square) return;
        ApplyColonyChange(m_square, nullptr, 12, 1, -1);
        AddHelperToTarget(m_square, 6, GetOwner(), true, true);
    }

private:
    CSquare* m_square = nullptr;
};

// ------------------------------------------------------------ Magnetic Accrual

using HAccrued = THelper<4335, 0, TAlterVary<8, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>;

// The visitor of Magnetic Accrual: each mate with armour gives it up to
// the running sum.
struct SAccrue {
    int sum = 0;
    bool Step(CSpell* spell, QVCreature* other) {
        const int armour = other->GetArmor();
        if (armour == 0) return true;
        sum += armour;
        auto* helper = new HAccrued(spell->GetOwner());
        helper->SetVary(-armour);
        helper->SetEnchantFlag(false);
        CastSpellOnCreatureObject(helper, other, spell, 0);
        return true;
    }
    int Amount(QVCreature*) const { return sum; }
    void After(CSpell*, QVCreature*) {}
};

class SMagneticAccrual
    : public TRecastSetN<HAccrued, TOthersIter<SAccrue>, ESpell<QVCreatureSpell, 2, 1>> {
public:
    using TRecastSetN::TRecastSetN;
    int GetNumber() const override { return 914; }
    std::string GetName() const override { return "Magnetic Accrual"; }
};

// ------------------------------------------------------------ Ort

// One draw of four: the Ort eats one or two of the group's non-novices, or
// brings one or two swordsmen of random houses.
class SOrt : public ESpell<CInfectiousCreatureSpell, 2, 4> {
public:
    explicit SOrt(CPlayer* owner) : ESpell(owner) { SetInfectious(true); }
    int GetNumber() const override { return 915; }
    std::string GetName() const override { return "Ort"; }
    FROSTVALE_NEW_INSTANCE(SOrt)
    void Execute() override {
        ESpell::Execute();
        QVCreature* creature = GetCreature();
        CGroup* group = creature ? creature->GetGroup() : nullptr;
        if (!group) return;
        SSpellHold hold(this);
        static const char* const kTexts[] = {"A ravenous Ort consumes", "A hungry Ort ingests",
                                             "A generous Ort bestows", "A beneficient Ort adds"};
        const int draw = SharedRandom(4);
        const int steps = draw % 2 == 0 ? 2 : 1;
        int count = 0;
        for (int i = 0; i < steps; ++i) {
            if (draw < 2) {
                QVCreature* eaten = ChooseTargetForCreature(group, kAnyHouse, kNoNovice, nullptr);
                if (!eaten) continue;
                eaten->Kick(nullptr, this, 3);
                ++count;
            } else if (MakeRandomRecruit(group, 0, 0x1000, 0.0, 0.5, -1)) {
                ++count;
            }
        }
        std::string text = std::string(kTexts[draw]) + " " + std::to_string(count) + " recruit" +
                           (count == 1 ? "." : "s!");
        ShowPlayerMessage(this, text.c_str(), 3, 20);
    }
};

// ------------------------------------------------------------ Runts

// On every runt: -1 melee, 2 fewer maximum hit points.
using HRunt =
    THelper<4336, 916,
            TAlterFixed<1, -1, TAlterFixed<32, -2, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>>;

using SRuntsBase = THasHelper<
    4336, TCheckReq<TCheckStructureWhose<3>,
                    TFinite2<4, TSquander<TCmpTT<12>, TCancelNovice<ESpell<CSpell, 4, 64>>, 5, 4>>,
                    1, 4>>;

// For four turns the town brings up to two runts a turn instead of
// novices, and takes no group spells.
class SRunts : public SRuntsBase {
public:
    using SRuntsBase::SRuntsBase;
    int GetNumber() const override { return 916; }
    std::string GetName() const override { return "Runts"; }
    void EachTurn() override {
        CSquare* square = AreaLayers::TargetSquare(this);
        if (!square) return;
        SSpellHold hold(this);
        for (int i = 0; i < 2; ++i) {
            QVCreature* runt = MakeRecruitOnSquare(square, 0, 0x1000, 0.0, 0.5);
            if (!runt) break;
            if (CSpell* helper = MakeHelperSpell(4336, GetOwner()))
                CastSpellOnCreatureObject(helper, runt, this, 0);
        }
    }
};

// ------------------------------------------------------------ Rust

// Recruits of either side lose 1 armour on its square until the first
// combat, or until the structure changes hands.
class SRust
    : public TAlterTheirsIf<8, -1, TMinionHouse<4095, 12288>,
                            TAlterRoot<TWhileFighting<TWhileOwned<ESpell<CSpell, 4, 64>>>>> {
public:
    using TAlterTheirsIf::TAlterTheirsIf;
    int GetNumber() const override { return 917; }
    std::string GetName() const override { return "Rust"; }
};

void RegisterFrostvaleUnmakingCards() {
    RegisterCard(907, &CardFactory<SCruelGreaves>);
    RegisterCard(908, &CardFactory<SDevolution>);
    RegisterCard(909, &CardFactory<SErgotism>);
    RegisterCard(910, &CardFactory<SGyre>);
    RegisterCard(911, &CardFactory<SHollowJester>);
    RegisterCard(912, &CardFactory<SInstability>);
    RegisterCard(913, &CardFactory<SMaelstrom>);
    RegisterCard(914, &CardFactory<SMagneticAccrual>);
    RegisterCard(915, &CardFactory<SOrt>);
    RegisterCard(916, &CardFactory<SRunts>);
    RegisterCard(917, &CardFactory<SRust>);
    RegisterHelper(4332, &CardFactory<HDevolved>);
    RegisterHelper(4333, &CardFactory<HHollowJester>);
    RegisterHelper(4336, &CardFactory<HRunt>);
    RegisterRestoreOnly(4334, &CardFactory<HJesterGroup>);
    RegisterRestoreOnly(4335, &CardFactory<HAccrued>);
}
