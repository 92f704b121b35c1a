#pragma once
// Bases and helpers for particular card families: the spell a square's
// terrain is, the re-entry guard of pact notices, the targeting of hunting
// groups that home in on a goal group, and rule helpers the cards call.
#include "spells/custom_targeting.h"
#include "spells/spell.h"

class CSquare;
class IPactRelation;

// The terrain of a square: it shows the terrain's picture when executed and
// refuses planned moves of groups that lack the walk ability it needs.
class BTerrainSpell : public CSpell {
public:
    explicit BTerrainSpell(CPlayer* owner);
    ~BTerrainSpell() override;

    // Starts the square's picture and, with animations, plays the sound and
    // (with the wait flag) waits for the picture to finish.
    void Execute() override;
    int OnPlanExit(CGroup* group, CSquare* square) override;
    int OnPlanEnter(CGroup* group, CSquare* square) override;
    // What happens to a creature that cannot stay; nothing here.
    virtual void OnCreatureCannotStay(QVCreature* creature);

    // Every creature the group's walk visits has the enter walk ability.
    bool CanEnter(CGroup* group);
    bool CanStay(QVCreature* creature);
    // Each creature of the group (the group on the spell's square for
    // none) that lacks the stay walk ability undergoes the terrain.
    void CheckStay(CGroup* group);

    int GetArtIndex() const { return m_artIndex; }
    int GetArtPeriod() const { return m_artPeriod; }
    int GetEnterWalkMask() const { return m_enterWalkMask; }
    int GetStayWalkMask() const { return m_stayWalkMask; }
    bool GetWaitFlag() const { return m_wait; }
    void SetArt(int index, int period) {
        m_artIndex = index;
        m_artPeriod = period;
    }
    void SetEnterWalkMask(int mask) { m_enterWalkMask = mask; }
    void SetStayWalkMask(int mask) { m_stayWalkMask = mask; }
    void SetWaitFlag(bool wait) { m_wait = wait; }

private:
    int m_artIndex = 0;
    int m_artPeriod = 0;
    int m_enterWalkMask = 0;
    int m_stayWalkMask = 0;
    bool m_wait = false;
};

// The terrain spell of that number on the square checks the group (see
// BTerrainSpell::CheckStay); false when the square has no such spell.
bool CheckTerrainStay(CSquare* square, int terrainNumber, CGroup* group);

// A guard that keeps two notifications from re-entering one object.
class BNotifiesGroup {
public:
    virtual ~BNotifiesGroup() = default;
    // The partner group changed from one group to another.
    virtual bool NotifyGroup(CGroup* from, CGroup* to) = 0;
    virtual bool NotifyGroupWith(CGroup* from, CGroup* to, bool offBoard) = 0;

    // Answer false and do nothing while a notification of this object runs.
    bool Notify(CGroup* from, CGroup* to);
    bool NotifyWith(CGroup* from, CGroup* to, bool offBoard);

private:
    bool m_busy = false;
};

// Targeting of a hunting group that goes for a goal group's square (or the
// square it is moving to) and the squares next to it.
class BGoalGroupTargeting : public BCustomTargetAlgorithm {
public:
    // Relation kind 4: the goal square and its orthogonal neighbours; 8
    // also the diagonal ones.
    explicit BGoalGroupTargeting(int relationKind) : m_relationKind(relationKind) {}

    void Prepare(CGroup* group) override;
    bool IsTarget(CGroup* group, CSquare* square, const SReachNode* node) override;
    virtual CGroup* FindGoal(CGroup* group) = 0;

    int GetRelationKind() const { return m_relationKind; }

private:
    int m_relationKind;
    CGroup* m_goal = nullptr;
};

// The goal is the group of the spell's creature.
class CGoalSpellTargeting : public BGoalGroupTargeting {
public:
    CGoalSpellTargeting(int relationKind, CSpell* spell)
        : BGoalGroupTargeting(relationKind), m_spell(spell) {}
    CGroup* FindGoal(CGroup* group) override;

private:
    CSpell* m_spell;
};

// Kind 4: the square is on the board within one orthogonal step of the
// goal square (or is it); kind 8: within squared distance 2; else false.
bool GoalSquareTest(const CSquare* goal, const CSquare* square, int kind);

// Heals the creature, gives it the new house (0: none) and dispels its
// spells of the kind mask (0: none), telling the spell's owner when the
// creature died of it; false then.
bool ChangeNationAndDispel(QVCreature* creature, int kindMask, int newHouse, CSpell* spell);
// Ends every live attached spell (but the spared one) whose target mask
// meets the kind mask (0: every spell), adding the weight for each.
int DispelSpells(CSpellTarget* target, int kindMask, CSpell* spare, int weight);
// The attached spell of that display number, when it is a pact relation.
IPactRelation* FindPactRelation(CSpellTarget* target, int number);
// For a pact spell whose group has no living creature left, the spell's
// group-removal hook runs (and the answer is false); true while the group
// lives; false without creature or group.
bool RemoveEmptyPactGroup(CSpell* relationSpell);
