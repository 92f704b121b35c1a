#pragma once
// Relations between two groups: each carries a relation spell naming the
// other as its partner (TRelation, TGroupRelation), follows it through
// merges, keeps other relations out, and acts when it breaks
// (TSuicidePactRelation); a bound group can hunt its partner
// (TAlterTargeting, TAlterHunterTargeting, THunterTargeting). A card makes
// one with TCreateRelation. Also the smaller layers the same cards need:
// children on the battle opponent (TEnemyMother), one spell of a kind per
// group (TOneInGroup), a cast on the attacker (TCastOnTakeDamage) and a
// moving group clearing its destination (TDispelOnMove), with their
// policies.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cards/ambervale_i/card_policies.h"
#include "cards/ambervale_i/effect_layers.h"
#include "cards/ambervale_i/summoning_layers.h"
#include "cards/duskmere/relation_layer_support.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_creatures.h"
#include "model/rules_terrain.h"
#include "model/target_selection.h"
#include "spells/layer_state.h"
#include "spells/mother_layers.h"
#include "spells/pact_relation.h"
#include "spells/related_group.h"
#include "spells/spell_layers.h"
#include "spells/terrain_spell.h"

// --- Relations.

// The partner: a group this spell does not own. It is cleared or re-pointed
// whenever that group leaves the game (SettlePartnerSide), and a saved game
// keeps it by the group's number.
template <class Target, int PartnerNumber, class Base> class TRelation : public Base {
public:
    using Base::Base;
    Target* GetPartner() const { return m_partner; }
    void SetPartner(Target* partner) { m_partner = partner; }

    void CopyLayerStateFrom(const TRelation& from) {
        Base::CopyLayerStateFrom(from);
        m_partner = from.m_partner;
    }
    void SaveLayerState(CLayerState& state) const override {
        Base::SaveLayerState(state);
        state.Put(RelationLayers::PartnerNumberOf(m_partner));
    }
    void RestoreLayerState(CLayerState& state) override {
        Base::RestoreLayerState(state);
        int number = 0;
        if (state.Take(number)) m_partner = RelationLayers::GroupOfNumber(number);
    }

private:
    Target* m_partner = nullptr;
};

// A relation between groups that breaks silently.
template <int PartnerNumber, class Base>
class TGroupRelation : public TRelation<CGroup, PartnerNumber, Base> {
    using Inner = TRelation<CGroup, PartnerNumber, Base>;

public:
    using Inner::Inner;
    // The last copy of the group to end refreshes the control.
    void Undo() override {
        Inner::Undo();
        this->ReassertControl();
    }
    bool RefreshControl() override { return false; }
    void OnRemoveGroupFromGame(CGroup* group, CGroup* second) override {
        Inner::OnRemoveGroupFromGame(group, second);
    }
    // The last living creature gone: the group counts as removed.
    void OnRemoveMinionFromGame(QVCreature* creature) override {
        Inner::OnRemoveMinionFromGame(creature);
        RemoveEmptyPactGroup(this);
    }
};

// A relation whose surviving side acts when the other side goes: Kind 0
// kills its carriers (while the partner is on the board), 1 ends the
// relation, 2 also resets the move descriptor, 3 first suspends the
// group's computer control with helper 4260.
template <int PartnerNumber, int Kind, class Base>
class TSuicidePactRelation : public TGroupRelation<PartnerNumber, Base>,
                             public BNotifiesGroup,
                             public IPactRelation {
    using Inner = TGroupRelation<PartnerNumber, Base>;

public:
    using Inner::Inner;

    // The ending spell tells the partner side, then answers for itself.
    bool RefreshControl() override {
        Notify(nullptr, nullptr);
        NotifyPartner(nullptr, nullptr, false);
        return false;
    }
    int OnPlanRecruitJoinGroupOf(QVCreature* creature) override {
        int answer = Inner::OnPlanRecruitJoinGroupOf(creature);
        int pact = RelationLayers::PactJoinAnswer(creature, this->GetNumber(), this->GetPartner());
        return pact < answer ? pact : answer;
    }
    void OnRemoveGroupFromGame(CGroup* group, CGroup* second) override {
        Inner::OnRemoveGroupFromGame(group, second);
        CGroup* partner = this->GetPartner();
        SSpellHold hold(this);
        Notify(group, second);
        RelationLayers::SettlePartnerSide(partner, PartnerNumber, group, second);
    }
    void AlterRecruitTile(std::string* text) override {
        if (!RelationLayers::RecruitTileText(this, text)) Inner::AlterRecruitTile(text);
    }
    void AlterGroupBmpString(std::string* text) override {
        if (!RelationLayers::GroupBitmapText(this, text)) Inner::AlterGroupBmpString(text);
    }

    // --- BNotifiesGroup.
    bool NotifyGroup(CGroup* from, CGroup* to) override {
        return BSuicidePactRelation::OnPartnerChanged(this, from, to);
    }
    bool NotifyGroupWith(CGroup* from, CGroup* to, bool offBoard) override {
        return BSuicidePactRelation::OnPactNotice(this, from, to, offBoard, Kind);
    }

    // --- IPactRelation.
    CSpell* GetSpell() override { return this; }
    bool IsSoleCarrier() override { return this->UpdateSoleCarrier(); }
    int GetPartnerNumber() override { return PartnerNumber; }
    CGroup* GetPartner() override { return Inner::GetPartner(); }
    void SetPartner(CGroup* group) override { Inner::SetPartner(group); }
    bool NotifyPartner(CGroup* from, CGroup* to, bool offBoard) override {
        return NotifyWith(from, to, offBoard);
    }
    std::ostream& Describe(std::ostream& out) override {
        return RelationLayers::DescribePact(out, this, Inner::GetPartner());
    }
};

// A spell that owns the target algorithm its group hunts by.
template <class Base> class TAlterTargeting : public Base {
public:
    using Base::Base;
    // A copy that was never executed makes its algorithm when first asked.
    void AlterTargetAlgorithm(QVCreature* creature, BCustomTargetAlgorithm** algorithm) override {
        if (!m_algorithm && this->IsInEffect()) m_algorithm = MakeTargetAlgorithm();
        if (m_algorithm)
            *algorithm = m_algorithm.get();
        else
            Base::AlterTargetAlgorithm(creature, algorithm);
    }
    virtual std::unique_ptr<BCustomTargetAlgorithm> MakeTargetAlgorithm() { return nullptr; }
    BCustomTargetAlgorithm* GetTargetAlgorithm() const { return m_algorithm.get(); }
    void SetTargetAlgorithm(std::unique_ptr<BCustomTargetAlgorithm> algorithm) {
        m_algorithm = std::move(algorithm);
    }

private:
    std::unique_ptr<BCustomTargetAlgorithm> m_algorithm;
};

// The goal of a hunting group is the partner of the relation spell
// numbered RelationNumber on its first creature. Owner only tells apart the
// classes of the cards that use it.
template <class Owner> class THunterTargeting : public BGoalGroupTargeting {
public:
    THunterTargeting(int relationNumber, int goalTest)
        : BGoalGroupTargeting(goalTest), m_relationNumber(relationNumber) {}
    CGroup* FindGoal(CGroup* group) override {
        return RelationLayers::RelationPartnerOfGroup(group, m_relationNumber);
    }
    int GetRelationNumber() const { return m_relationNumber; }

private:
    int m_relationNumber;
};

// The group hunts squares near its partner: goal test 4 the partner's
// reference square and its orthogonal neighbours, 8 the diagonal ones too.
// Every cast makes the algorithm (a reloaded game's recast as well).
template <int RelationNumber, int GoalTest, class Base>
class TAlterHunterTargeting : public TAlterTargeting<Base> {
    using Inner = TAlterTargeting<Base>;

public:
    using Inner::Inner;
    void Execute() override {
        Inner::Execute();
        this->SetTargetAlgorithm(MakeTargetAlgorithm());
    }
    std::unique_ptr<BCustomTargetAlgorithm> MakeTargetAlgorithm() override {
        return std::make_unique<THunterTargeting<TAlterHunterTargeting>>(RelationNumber, GoalTest);
    }
};

// A card that summons a group with helper MakerNumber on a square chosen by
// selection SelectKind and flag word SquareMask, and binds it to the group
// on its target square: HRelation on the new group, HBack on the target's.
// Single-copy: the card acts once on the target group, and ends as a
// Manifestation once its effect has run.
template <int MakerNumber, int SquareMask, int SelectKind, class HRelation, class HBack, class Base>
class TCreateRelation : public TTypeshift<1, 2, Base> {
    using Inner = TTypeshift<1, 2, Base>;

public:
    explicit TCreateRelation(CPlayer* owner) : Inner(owner) { this->SetInfectious(true); }
    void Execute() override {
        Inner::Execute();
        CGroup* target = RelationLayers::GroupOnTargetSquare(this);
        if (!target) return;
        CGroup* made =
            CreateRelatedGroup(MakerNumber, SquareMask, SelectKind, this, this->GetSeed());
        if (!made) return;
        auto* front = new HRelation(this->GetOwner());
        front->SetPartner(target);
        auto* back = new HBack(this->GetOwner());
        back->SetPartner(made);
        RelationLayers::BindGroups(this, front, made, back, target);
    }
};

// --- The smaller layers.

// A group mother whose child goes on the group the host's group is
// fighting; outside a battle it casts none.
template <class Child, class Base> class TEnemyMother : public TGroupMother<Child, Base> {
    using Inner = TGroupMother<Child, Base>;

public:
    using Inner::Inner;
    void Execute() override {
        // The group mother's own spawn would choose the host's group.
        Base::Execute();
        if (IsFreshCast(this->GetCastMode())) SpawnOnOpponent();
    }
    CGroup* GetMotherGroup() { return RelationLayers::BattleOpponentOf(this); }
    void SpawnOnOpponent() {
        CGroup* group = GetMotherGroup();
        if (!this->Children().empty() || !MotherLayers::GroupHasLiving(group)) return;
        MotherLayers::CastChildOnGroup(this->MakeChild(), group, this);
    }
};

// A compile-time list of spell numbers: one (TVPushOne) or two lists joined
// (TVCons).
template <int Number> struct TVPushOne {
    static void AppendTo(std::vector<int>& numbers) { numbers.push_back(Number); }
    static const std::vector<int>& Numbers() {
        static const std::vector<int> numbers{Number};
        return numbers;
    }
};
template <class Head, class Tail> struct TVCons {
    static void AppendTo(std::vector<int>& numbers) {
        Head::AppendTo(numbers);
        Tail::AppendTo(numbers);
    }
    static const std::vector<int>& Numbers() {
        static const std::vector<int> numbers = [] {
            std::vector<int> all;
            AppendTo(all);
            return all;
        }();
        return numbers;
    }
};

// One spell of the listed numbers per group: a further one cast on the
// group is refused with 3 and this spell's name, and a creature carrying
// one may not join.
template <class NumberList, class Base> class TOneInGroup : public TOneOnly<Base> {
    using Inner = TOneOnly<Base>;

public:
    using Inner::Inner;
    bool Watches(CSpell* candidate) override {
        return RelationLayers::ActsOnOwnGroup(this, candidate);
    }
    bool Excludes(CSpell* candidate) override {
        if (!candidate) return false;
        for (int number : NumberList::Numbers())
            if (candidate->GetNumber() == number) return true;
        return false;
    }
    int OnPlanRecruitJoinGroupOf(QVCreature* creature) override {
        if (RelationLayers::CarriesAny(creature, NumberList::Numbers())) return 4;
        return Inner::OnPlanRecruitJoinGroupOf(creature);
    }
};

// When the host takes damage from an attacker that Condition accepts, the
// spell Maker makes is cast on it for the host spell; then the base hook.
template <class Condition, class CastPolicy, class Maker, class Base>
class TCastOnTakeDamage : public TCastsOnMinion<Condition, CastPolicy, Maker, Base> {
    using Inner = TCastsOnMinion<Condition, CastPolicy, Maker, Base>;

public:
    using Inner::Inner;
    int OnTakeDamage(QVCreature* attacker, int amount) override {
        this->CastOnMinion(attacker);
        return Base::OnTakeDamage(attacker, amount);
    }
};

// The square the group moves into loses every spell attached to it.
template <class Base> class TDispelOnMove : public Base {
public:
    using Base::Base;
    void OnMove(CGroup* group, CSquare* square) override {
        RelationLayers::ClearSquareSpells(square);
        Base::OnMove(group, square);
    }
};

// --- Policies.

// Without a target: no creature of the spell's group carries Number.
template <int Number, int Extra> struct TCheckGroupHasSpell {
    bool operator()(CSpell* spell, CSpellTarget* target) const {
        return target || !GroupMateHasSpell(GroupOfCreatureSpell(spell), Number, nullptr);
    }
};

// With a target: selection SelectKind finds a square around it that passes
// SquareMask for the target's player.
template <int SquareMask, int SelectKind, int Extra> struct TCheckExistsSquare {
    bool operator()(CSpell* spell, CSpellTarget* target) const {
        if (!target) return true;
        ChoiceFilter filter;
        filter.Init(PlayerOfSpellTarget(spell));
        std::vector<CSquare*> squares;
        return SelectTargetsInto(SelectKind, target, SquareMask, &filter, squares) > 0;
    }
};

// Some creature of the minion's group passes MinionTest.
template <class MinionTest> struct TItsGroupHasAny {
    bool operator()(CSpell* spell, QVCreature* minion) const {
        CGroup* group = minion ? minion->GetGroup() : nullptr;
        if (!group) return false;
        for (QVCreature* c : group->Walk())
            if (AskMinionPolicy<MinionTest>(spell, c)) return true;
        return false;
    }
};

// The spell's own creature is of the houses and unit classes.
template <int HouseMask, int ClassMask> struct THostMinionHouse {
    static bool Test(const CSpell* spell) {
        return spell && CardLayers::MinionIs(spell->GetCreature(), HouseMask, ClassMask);
    }
    bool operator()(const CSpell* spell) const { return Test(spell); }
};
