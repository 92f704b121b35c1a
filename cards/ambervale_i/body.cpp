// The Body house: seventeen cards, the Minotaur's and the Giant's helpers,
// and the helpers of Shaman's Walk and Lycanthropy.
#include "cards/ambervale_i/body.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/castability_layers.h"
#include "cards/ambervale_i/common_stacks.h"
#include "cards/ambervale_i/effect_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "model/board_screen.h"
#include "model/creation.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/model_rules.h"
#include "model/rules_groups.h"
#include "model/rules_players.h"
#include "model/rules_recruits.h"
#include "model/square.h"
#include "model/victim_choice.h"
#include "spells/control_layers.h"
#include "spells/layer_state.h"
#include "spells/mother_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"
#include "spells/terrain_kinds.h"

// ------------------------------------------------------------ Rite of Growth

class SRiteOfGrowth
    : public TAlterFixed<1, 1, TAlterMaxCurHp<4, TAlterRoot<ESpell<QVCreatureSpell, 3, 3>>>> {
public:
    using TAlterFixed::TAlterFixed;
    // The inner layer adds 4 to the maximum and heals 4 once the spell has executed. The healing
    // is skipped while a saved game casts its spells again, so loading does not heal a second
    // time. The outer layer is the same +1 that the Minotaur's axe gives.
    int GetNumber() const override { return 6; }
    std::string GetName() const override { return "Rite of Growth"; }
};

// ------------------------------------------------------------ Strength of Body

class SStrengthOfBody
    : public TCheckReq<TCheckMinionHouse<4095, 4096>,
                       TAlterFixed<1, 1, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>> {
public:
    using TCheckReq::TCheckReq;
    // The house mask 4095 is 0xFFF, all twelve low bits, and the class mask 4096 is 0x1000, the
    // swordsman bit. The requirement therefore narrows by class, not by house.
    int GetNumber() const override { return 44; }
    std::string GetName() const override { return "Strength of Body"; }
};

// ------------------------------------------------------------ Regenerate

class SRegenerate : public ESpell<QVCreatureSpell, 3, 3> {
public:
    using ESpell::ESpell;
    // Whole again at every commence phase.
    void OnCommencePhase() override { HealCreature(GetCreature(), -1); }
    int GetNumber() const override { return 79; }
    std::string GetName() const override { return "Regenerate"; }
};

// ------------------------------------------------------------ Healing Balm

class SHealingBalm : public TChangeHpFixed<1, ESpell<QVCreatureSpell, 3, 1>> {
public:
    using TChangeHpFixed::TChangeHpFixed;
    // With N = 1 the natural-healing hooks do the work: a creature due to mend 2 mends 3. The
    // damage branch in OnCommencePhase needs a negative N and does not run here.
    int GetNumber() const override { return 98; }
    std::string GetName() const override { return "Healing Balm"; }
};

// ------------------------------------------------------------ Nomadic Tribe

class SNomadicTribe : public TPeriodic<2, ESpell<CInfectiousCreatureSpell, 3, 4>> {
public:
    using TPeriodic::TPeriodic;
    // The group's acting copy adds a Body swordsman while the group is small,
    // else an archer; the copies keep one count.
    void OnPeriod() override {
        // TPeriodic<2> starts the count at 2 * 2 - 1 = 3, so the first recruit comes at the third
        // commence phase. The count is then set to 2, which puts the next ones at the fifth and
        // the seventh.
        QVCreature* creature = GetCreature();
        CGroup* group = creature ? creature->GetGroup() : nullptr;
        // Each creature's copy counts down and gets here. Without the sole-carrier test a group of
        // three copies would gain three recruits in one phase.
        if (!group || !UpdateSoleCarrier()) return;
        // Only the living count towards the limit: with 3 living the recruit is a swordsman
        // (0x1000), with 4 an archer (0x2000). House bit 1 is Body.
        AddRecruitToGroupIfRoom(group, 1, group->CountLiving() < 4 ? 0x1000 : 0x2000);
        // This comes after the recruit is added, when the count already stands at 2 again.
        // NewInstance copies no count, so a new copy starts at 3 and would run out of step without
        // this.
        CopyRemainingTurnsToGroupMates(this);
    }
    SNomadicTribe* NewInstance() const override { return new SNomadicTribe(GetOwner()); }
    int GetNumber() const override { return 141; }
    std::string GetName() const override { return "Nomadic Tribe"; }
};

// ------------------------------------------------------------ Ritual Cleansing

class SRitualCleansing : public TDispel<3, ESpell<QVCreatureSpell, 2, 1>> {
public:
    using TDispel::TDispel;
    int GetNumber() const override { return 146; }
    std::string GetName() const override { return "Ritual Cleansing"; }
};

// ------------------------------------------------------------ Xia's Walk

class SXiasWalk : public TFinite2<5, TConceal<6, ESpell<QVCreatureSpell, 4, 3>>> {
public:
    using TFinite2::TFinite2;
    int GetNumber() const override { return 163; }
    std::string GetName() const override { return "Xia's Walk"; }
};

// ------------------------------------------------------------ Shaman's Walk

class SShamansWalk;

// The flight Shaman's Walk gives its recruit's group.
class HShamansFlight
    : public THelper<
          4120, 0,
          TTellsMother<SShamansWalk, TTerrainWalk<32, ESpell<CInfectiousCreatureSpell, 3, 4>>>> {
public:
    using THelper::THelper;
    HShamansFlight* NewInstance() const override {
        auto* fresh = new HShamansFlight(GetOwner());
        // The constructor receives the owner and nothing else, so whatever the layers below hold
        // reaches the copy through this call.
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
};

// The card and its flight name each other as template arguments. That is why the card is declared
// ahead of the helper and can be defined only after it.
class SShamansWalk : public TGroupMother<HShamansFlight, ESpell<QVCreatureSpell, 3, 1>> {
public:
    using TGroupMother::TGroupMother;
    int GetNumber() const override { return 187; }
    std::string GetName() const override { return "Shaman's Walk"; }
};

// ------------------------------------------------------------ Fortitude

class SFortitude : public TAlterMaxCurHp<2, TAlterRoot<ESpell<CInfectiousCreatureSpell, 3, 12>>> {
public:
    using TAlterMaxCurHp::TAlterMaxCurHp;
    SFortitude* NewInstance() const override { return new SFortitude(GetOwner()); }
    int GetNumber() const override { return 212; }
    std::string GetName() const override { return "Fortitude"; }
};

// ------------------------------------------------------------ Minotaur

// The Minotaur's axe: +1 melee for the swordsman who takes it.
class HMinotaursAxe
    : public THelper<
          4142, 312,
          TAlterFixed<1, 1,
                      TAlterRoot<TCheckReq<TCheckMinionHouse<4095, 4096>,
                                           TWeaponArt<ESpell<QVCreatureSpell, 3, 1>>>>>> {
public:
    using THelper::THelper;
    std::string ArtName() override {
        static const std::string* const name = new std::string("minotaur");
        return *name;
    }
    HMinotaursAxe* NewInstance() const override { return new HMinotaursAxe(GetOwner()); }
};

// When the Minotaur dies in battle, its axe goes to the first swordsman of
// the killer's group that lacks one, provided the killer is a recruit.
class HMinotaurDeath
    : public THelper<4141, 0,
                     TDiesCastOnEnemy<TMinionHouse<4095, 12288>,
                                      TCastFirst<TMinionHouse<4095, 4096>, SCastOnce>,
                                      TMakeSpell<4142, 0>, ESpell<QVCreatureSpell, 3, 2>>> {
public:
    using THelper::THelper;
};

// The monster arrives carrying helper 4141, which acts on its death in battle. Suppose an archer
// kills it and his group is, in order, archer, swordsman with an axe, swordsman without.
// TCastFirst passes over the archer by class and the second creature because SCastOnce finds spell
// 4142 on it, so the third gets the axe. If no killer is given, the search starts from the enemy
// group's first creature instead.
class SMinotaur
    : public THasHelper<4142,
                        TAddOneSpell<TMakeSpell<4141, 0>,
                                     TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>>> {
public:
    using THasHelper::THasHelper;
    int GetNumber() const override { return 312; }
    std::string GetName() const override { return "Minotaur"; }
};

// ------------------------------------------------------------ Giant

// The Giant climbs, and at the start of every combat hurls a rock at a
// shared-random swordsman, archer or monster of the enemy.
class HGiant : public THelper<4144, 0, TTerrainWalk<4, ESpell<QVCreatureSpell, 3, 2>>> {
public:
    using THelper::THelper;
    int OnBeginCombat() override {
        QVCreature* giant = GetCreature();
        // 0x7000 joins the swordsman, archer and monster bits (0x1000, 0x2000, 0x4000). When no
        // enemy qualifies the answer is null: no sound, no effect and no damage, and the hook
        // still returns 5.
        if (QVCreature* victim = ChooseCreatureTarget(giant, 4095, 0x7000)) {
            SSpellHold hold(this);
            BoardScreen().PlaySoundById(26);
            ShowTargetEffect(this, nullptr);
            // Five points of direct damage. Unlike BodyLayers::Hurt, the blow names the Giant as
            // its attacker.
            victim->Ding(giant, this, 5, 12);
        }
        return 5;
    }
    HGiant* NewInstance() const override { return new HGiant(GetOwner()); }
};

// One matching square is enough: TCheckAdjIter stops at the first square of terrain kind 3 among
// those algorithm 10 selects around the target. A square target with no such neighbour fails the
// check, while a target that is not a square passes it.
class SGiant
    : public TCheckReq<TCheckAdjIter<TCheckTerrain<3, 1>, 10, 0, 1, 1>,
                       TAddOneSpell<TMakeSpell<4144, 0>,
                                    TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>>> {
public:
    using TCheckReq::TCheckReq;
    // The taunt, in place of remembering the group.
    void OnGroupCreated(CGroup*) override {
        ShowMessageByPerspective(this, "I grind him to dust!", "I grind you to dust!", 2, 20);
    }
    int GetNumber() const override { return 321; }
    std::string GetName() const override { return "Giant"; }
};

// ------------------------------------------------------------ Nereid's Curse

class SNereidsCurse
    : public TTerrainWalk<2,
                          TChangeHpCheck<1, TCheckTerrain<2, 1>,
                                         TChangeHpCheck<-1, TCheckTerrain<2, 0>,
                                                        ESpell<CInfectiousCreatureSpell, 3, 12>>>> {
public:
    using TTerrainWalk::TTerrainWalk;
    // The two hit point layers share one virtual AppliesTo, so both questions reach the outer (+1)
    // layer first. It answers for delta 1 and hands delta -1 to the inner layer. On terrain kind 2
    // the creature mends 1 more each turn; on other terrain it takes 1 damage at each commence
    // phase.
    SNereidsCurse* NewInstance() const override { return new SNereidsCurse(GetOwner()); }
    int GetNumber() const override { return 353; }
    std::string GetName() const override { return "Nereid's Curse"; }
};

// ------------------------------------------------------------ Mountain Climb

class SMountainClimb : public TTerrainWalk<4, ESpell<CInfectiousCreatureSpell, 3, 12>> {
public:
    using TTerrainWalk::TTerrainWalk;
    SMountainClimb* NewInstance() const override { return new SMountainClimb(GetOwner()); }
    int GetNumber() const override { return 356; }
    std::string GetName() const override { return "Mountain Climb"; }
};

// ------------------------------------------------------------ Fleetness

class SFleetness
    : public TFinite2<2, TMoveTwice<TThisTurnOnly<ESpell<CInfectiousCreatureSpell, 2, 4>>>> {
public:
    using TFinite2::TFinite2;
    // Each creature's copy hears OnPostMove, but only the sole carrier reuses the group's last
    // delta, and it answers 6 if that worked. The others answer 5, so a group with four copies
    // moves once more, not four times.
    SFleetness* NewInstance() const override {
        auto* fresh = new SFleetness(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    int GetNumber() const override { return 687; }
    std::string GetName() const override { return "Fleetness"; }
};

// ------------------------------------------------------------ Complacency

class SComplacency
    : public TFiniteCantMove<TCheckInStructure<0, 1>, 3, ESpell<CInfectiousCreatureSpell, 4, 12>> {
public:
    using TFiniteCantMove::TFiniteCantMove;
    // Barring moves does not undo one already planned, so the TCancelMove layer drops the plan
    // before the inner layers execute. It does so for a fresh cast only; the casts of copies leave
    // the plan alone.
    SComplacency* NewInstance() const override {
        auto* fresh = new SComplacency(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    int GetNumber() const override { return 688; }
    std::string GetName() const override { return "Complacency"; }
};

// ------------------------------------------------------------ Circle of Wisdom

class SCircleOfWisdom
    : public TCheckReq<TCheckIsFriendly<1>, TDispel<15, ESpell<CInfectiousCreatureSpell, 2, 12>>> {
public:
    using TCheckReq::TCheckReq;
    SCircleOfWisdom* NewInstance() const override { return new SCircleOfWisdom(GetOwner()); }
    int GetNumber() const override { return 689; }
    std::string GetName() const override { return "Circle of Wisdom"; }
};

// ------------------------------------------------------------ Lycanthropy

namespace {

// What a recruit group was, kept while it runs as wolves: one entry per
// creature in group order.
struct SaveGroupRecord {
    // What AddRecruitToGroupIfRoom needs to make the recruit again, and the damage to deal it
    // afterwards.
    struct Entry {
        int houseBit;
        int classBits;
        // SaveCreatures stores 0 here, so wounds the recruits had before the change are not
        // carried. SaveWolves stores the wolf's wounds, and the recruit made from it takes them
        // over.
        int wounds;
    };
    // Not owned; used only within one change.
    CGroup* group = nullptr;
    CPlayer* owner = nullptr;
    // Where the recruits were heading, so that the wolves can go on with the move. It is filled by
    // SaveCreatures alone and may be null.
    CSquare* destination = nullptr;
    // Position is the only link between an entry and its creature: entry i goes with creature i of
    // the new group's Walk. Keep the order whenever entries are added or skipped.
    std::vector<Entry> entries;

    // The change into wolves uses SaveCreatures, then DressWolves; the change back uses
    // SaveWolves, then RestoreGroup. In both, the save has to come before KillGroup, because the
    // kicks take the creatures out of the group.
    void SaveCreatures(CGroup* from);
    void SaveWolves(CGroup* wolves);
    void DressWolves(CGroup* wolves, CPlayer* helperOwner, CSpell* spell);
    void RestoreGroup(CSquare* square);
};

} // namespace

// The recruit a wolf stands for.
class HLycanthropy : public THelper<4191, 0, TCardArt<ESpell<QVCreatureSpell, 3, 2>>> {
public:
    HLycanthropy(CPlayer* owner, int houseBit, int classBits)
        : THelper(owner), m_houseBit(houseBit), m_classBits(classBits) {}
    HLycanthropy* NewInstance() const override {
        return new HLycanthropy(GetOwner(), m_houseBit, m_classBits);
    }
    int HouseBit() const { return m_houseBit; }
    int ClassBits() const { return m_classBits; }
    // The base's values come first, then the house bit, then the class bits. RestoreLayerState
    // takes them in the same order, so a new field has to be added at the same place in both.
    void SaveLayerState(CLayerState& state) const override {
        THelper::SaveLayerState(state);
        state.Put(m_houseBit);
        state.Put(m_classBits);
    }
    void RestoreLayerState(CLayerState& state) override {
        THelper::RestoreLayerState(state);
        state.Take(m_houseBit);
        state.Take(m_classBits);
    }

private:
    // Both fields are set by the constructor and change later only when RestoreLayerState takes
    // saved values.
    int m_houseBit;
    int m_classBits;
};

// On the first wolf: when it ends, the wolves turn back into the recruits.
class HLycanthropyGroup
    : public THelper<4190, 314,
                     TRealshift<TSuspendBot<
                         TDiesGroup<4, THasSeed<ESpell<CInfectiousCreatureSpell, 3, 8>>>>>> {
public:
    explicit HLycanthropyGroup(CPlayer* owner) : THelper(owner) { SetInfectious(true); }
    HLycanthropyGroup* NewInstance() const override {
        auto* fresh = new HLycanthropyGroup(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    void Undo() override {
        // The hold spans both steps, since the reversal kicks the very creature this spell sits
        // on.
        SSpellHold hold(this);
        THelper::Undo();
        ReassertControl();
    }
    // The reversal, at most once.
    bool RefreshControl() override {
        // m_record is both the saved data and the mark that the reversal has begun. It is set
        // before KillGroup, so a call that comes in while the wolves are being kicked stops here.
        if (m_record) return false;
        QVCreature* creature = GetCreature();
        CGroup* group = creature ? creature->GetGroup() : nullptr;
        // With no living wolf there is nobody to turn back, and m_record stays null.
        if (!group || !group->HasLivingCreature()) return false;
        m_record = std::make_unique<SaveGroupRecord>();
        // The wolves' 4191 helpers must be read while the wolves are still in the group; KillGroup
        // then runs through to AfterGroupDied, which uses the entries.
        m_record->SaveWolves(group);
        KillGroup();
        return true;
    }
    // The living count is ignored, because the entries already say how many recruits to make and
    // of which kind.
    int AfterGroupDied(CSquare* square, int) override {
        if (m_record) m_record->RestoreGroup(square);
        return 0;
    }
    // Whether the reversal has run, and the entries it ran with.
    void SaveLayerState(CLayerState& state) const override {
        THelper::SaveLayerState(state);
        // A spell that has not reversed writes a single 0 after the base's values. One that
        // reversed three wolves writes 1, then 3, then nine numbers, three for each entry.
        state.Put(m_record ? 1 : 0);
        if (!m_record) return;
        state.Put(static_cast<int>(m_record->entries.size()));
        for (const SaveGroupRecord::Entry& e : m_record->entries) {
            state.Put(e.houseBit);
            state.Put(e.classBits);
            state.Put(e.wounds);
        }
    }
    void RestoreLayerState(CLayerState& state) override {
        THelper::RestoreLayerState(state);
        int reversed = 0, count = 0;
        // A missing or zero flag leaves m_record null, so the reversal can still take place after
        // loading. A set flag creates the record, and RefreshControl then refuses to run again.
        if (!state.Take(reversed) || !reversed) return;
        m_record = std::make_unique<SaveGroupRecord>();
        state.Take(count);
        // No more than eight entries are read, whatever the stored count says. An entry cut short
        // ends the loop before push_back, so no half-read entry is kept.
        for (int i = 0; i < count && i < 8; ++i) {
            SaveGroupRecord::Entry e{0, 0, 0};
            if (!state.Take(e.houseBit) || !state.Take(e.classBits) || !state.Take(e.wounds)) break;
            m_record->entries.push_back(e);
        }
    }

private:
    std::unique_ptr<SaveGroupRecord> m_record;
};

class SLycanthropy
    : public TCheckReq<
          TCheckInStructure<0, 1>,
          TTypeshift<1, 1,
                     TDiesGroup<4, TCreatesMonsterGroup<
                                       0, THasSeed<ESpell<CInfectiousCreatureSpell, 3, 4>>>>>> {
public:
    using TCheckReq::TCheckReq;
    SLycanthropy* NewInstance() const override {
        auto* fresh = new SLycanthropy(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        return fresh;
    }
    // A fresh cast runs in a fixed chain: the layers execute, the recruits are recorded, KillGroup
    // kicks them, and AfterGroupDied creates as many wolves as there were living recruits.
    // OnGroupCreated then gives each wolf the helper that remembers its recruit.
    void Execute() override {
        SSpellHold hold(this);
        TCheckReq::Execute();
        // Other casts stop after the layers' own work. They leave m_record null, which also turns
        // AfterGroupDied and OnGroupCreated into no-ops.
        if (!IsFreshCast(GetCastMode())) return;
        QVCreature* creature = GetCreature();
        CGroup* group = creature ? creature->GetGroup() : nullptr;
        if (!group) return;
        m_record = std::make_unique<SaveGroupRecord>();
        m_record->SaveCreatures(group);
        KillGroup();
    }
    int AfterGroupDied(CSquare* square, int count) override {
        if (!m_record) return 0;
        // The creature the spell was on has just been kicked, so the spell is pointed at the
        // square before the new group is made.
        SetTarget(square);
        // The wolves go to the player who owned the recruits, as recorded before the kick, not to
        // whoever owns this spell.
        CreateGroup(count, 676, m_record->owner);
        return 0;
    }
    void CollectGroupSpells(CPlayer* owner, std::vector<CSpell*>& spells) override {
        // The way back does not depend on this card's record: the helper reads the house and class
        // bits from the wolves themselves when it ends.
        spells.push_back(new HLycanthropyGroup(owner));
    }
    const std::string* CreatureName() override {
        // The caller gets a pointer, so the string must outlive the call. It is created once and
        // not deleted.
        static const std::string* const name = new std::string("Wolf");
        return name;
    }
    void OnGroupCreated(CGroup* group) override {
        if (group && m_record) m_record->DressWolves(group, GetOwner(), this);
    }
    int GetNumber() const override { return 314; }
    std::string GetName() const override { return "Lycanthropy"; }

private:
    std::unique_ptr<SaveGroupRecord> m_record;
};

namespace {

void SaveGroupRecord::SaveCreatures(CGroup* from) {
    owner = from->GetOwner();
    // Read now, while the group still has its move; DressWolves gives it to the wolves later.
    destination = from->GetMove()->GetDestination();
    entries.clear();
    entries.reserve(static_cast<std::size_t>(from->CountLivingCreatures()));
    for (QVCreature* c : from->Walk())
        entries.push_back({GetCreatureHouseBit(c), ClassBitsOf(c), 0});
}

void SaveGroupRecord::SaveWolves(CGroup* wolves) {
    owner = wolves->GetOwner();
    entries.clear();
    for (QVCreature* c : wolves->Walk()) {
        // Dead wolves bring no recruit back, nor do creatures without helper 4191. Of four wolves
        // with one dead and one lacking the helper, two entries remain.
        if (!c->IsAlive()) continue;
        auto* wolf = dynamic_cast<HLycanthropy*>(c->FindSpell(4191));
        if (wolf) entries.push_back({wolf->HouseBit(), wolf->ClassBits(), c->GetWounds()});
    }
    // Kept so that RestoreGroup can look for the emptied wolf group on the square.
    group = wolves;
}

void SaveGroupRecord::DressWolves(CGroup* wolves, CPlayer* helperOwner, CSpell* spell) {
    if (destination) CompleteGroupMoveTo(wolves, destination);
    std::vector<QVCreature*> creatures = wolves->Walk();
    // Pairs entries and wolves by position and stops at the end of the shorter list, so neither is
    // read past its end.
    for (std::size_t i = 0; i < entries.size() && i < creatures.size(); ++i)
        CastSpellOnCreatureObject(
            new HLycanthropy(helperOwner, entries[i].houseBit, entries[i].classBits), creatures[i],
            spell, 0);
    wolves->SetHuntDumpFlag(false);
}

void SaveGroupRecord::RestoreGroup(CSquare* square) {
    if (!square) return;
    const std::vector<CGroup*>& standing = square->GetGroups();
    // The kicks may already have removed the wolf group, so the pointer is only compared with the
    // groups on the square and is passed on only if found there.
    if (group && std::find(standing.begin(), standing.end(), group) != standing.end())
        RetireGroupIfEmpty(group);
    group = CreateGroupOnSquare(owner, square);
    if (!group) return;
    // Recruits are added in entry order, which is what lets the next loop match wounds by index.
    for (const Entry& e : entries) AddRecruitToGroupIfRoom(group, e.houseBit, e.classBits);
    std::vector<QVCreature*> recruits = group->Walk();
    // Wounds are dealt in a second pass, once the whole group stands. An entry with 2 wounds deals
    // its recruit 2 direct damage with no attacker and no spell; an entry with 0 deals no blow at
    // all.
    for (std::size_t i = 0; i < entries.size() && i < recruits.size(); ++i)
        if (entries[i].wounds != 0) recruits[i]->Ding(nullptr, nullptr, entries[i].wounds, 12);
    // The new group has no facing from the old one, so if it stands in a battle it is turned
    // towards its opponent.
    if (CGroup* enemy = group->GetOpponent()) group->FaceTarget(enemy->GetSquare());
}

// A wolf's helper before its saved state gives it the recruit's bits.
CSpell* MakeBareWolf(CPlayer* owner) {
    return new HLycanthropy(owner, 0, 0);
}

} // namespace

bool WolfRecruitOf(const CSpell* spell, int& houseBit, int& classBits) {
    // A null spell gives a null cast and so the answer false. Both outputs are left untouched on
    // false, so callers must test the result before reading them.
    auto* wolf = dynamic_cast<const HLycanthropy*>(spell);
    if (!wolf) return false;
    houseBit = wolf->HouseBit();
    classBits = wolf->ClassBits();
    return true;
}

// ------------------------------------------------------------ registration

void RegisterBodyCards() {
    // Each number here equals the GetNumber of its class, or the first template argument of its
    // THelper. Change both together.
    RegisterCard(689, &CardFactory<SCircleOfWisdom>);
    RegisterCard(688, &CardFactory<SComplacency>);
    RegisterCard(687, &CardFactory<SFleetness>);
    RegisterCard(212, &CardFactory<SFortitude>);
    RegisterCard(321, &CardFactory<SGiant>);
    RegisterCard(98, &CardFactory<SHealingBalm>);
    RegisterCard(314, &CardFactory<SLycanthropy>);
    RegisterCard(312, &CardFactory<SMinotaur>);
    RegisterCard(356, &CardFactory<SMountainClimb>);
    RegisterCard(79, &CardFactory<SRegenerate>);
    RegisterCard(6, &CardFactory<SRiteOfGrowth>);
    RegisterCard(146, &CardFactory<SRitualCleansing>);
    RegisterCard(353, &CardFactory<SNereidsCurse>);
    RegisterCard(141, &CardFactory<SNomadicTribe>);
    RegisterCard(187, &CardFactory<SShamansWalk>);
    RegisterCard(44, &CardFactory<SStrengthOfBody>);
    RegisterCard(163, &CardFactory<SXiasWalk>);
    RegisterHelper(4144, &CardFactory<HGiant>);
    RegisterHelper(4141, &CardFactory<HMinotaurDeath>);
    RegisterHelper(4142, &CardFactory<HMinotaursAxe>);
    // Made by their cards alone; a saved game makes them back.
    RegisterRestoreOnly(4120, &CardFactory<HShamansFlight>);
    RegisterRestoreOnly(4190, &CardFactory<HLycanthropyGroup>);
    // HLycanthropy has no constructor that takes an owner alone, so it needs its own maker. The
    // zero bits last until RestoreLayerState fills them in.
    RegisterRestoreOnly(4191, &MakeBareWolf);
}
