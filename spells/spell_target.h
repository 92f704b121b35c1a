#pragma once
// Everything a spell can be attached to is a CSpellTarget: the world, a
// square, a structure, a group, a creature, a whirlpool. A target holds two
// spell lists, the pending list (spells ordered onto it this turn) and the
// attached list (spells cast on it), decides whether a spell may be cast on
// it, and publishes events to its spells and then to its outer target.
#include <iosfwd>
#include <memory>
#include <string>

#include "foundation/object.h"
#include "spells/spell_fwd.h"

namespace XQ {
class logstream;
}

// What the castability check found, for the game screen.
struct SpellVerdict {
    // 0 the target cannot take the spell; 1 castable; 2 the spell's own
    // requirement check failed; 4 excluded by a spell of the same number or
    // refused with a reason; 5 refused without a reason.
    int verdict = 2;
    std::string text;

    void Reset() {
        verdict = 2;
        text.clear();
    }
    void Raise(const SpellVerdict& other) {
        if (other.verdict > verdict) verdict = other.verdict, text = other.text;
    }
};

class CSpellTarget : public XQ::CObject {
public:
    CSpellTarget();
    CSpellTarget(const CSpellTarget&) = delete;
    CSpellTarget& operator=(const CSpellTarget&) = delete;
    // Empties both lists; the attached spells leave their owners' lists
    // undone, and so do the pending ones unless they are in play elsewhere.
    ~CSpellTarget() override;

    static const XQ::CRuntimeClass* RuntimeClass();
    const XQ::CRuntimeClass* GetRuntimeClass() const override;
    void Serialize(XQ::CArchive& ar) override;

    virtual bool AddPending(CSpell* spell);
    virtual bool RemovePending(CSpell* spell);
    virtual bool ClearPending();
    // Castability check, then: the pending list is emptied, ON_ENCHANT goes
    // to this target, and the spell joins the attached list.
    virtual bool Attach(CSpell* spell, int castMode);
    // The kernel reports the outcome of every cast on this target.
    virtual void NoteCast(CSpell* spell, bool succeeded);
    // Takes the spell off its owner's list (undoing it) and off this target.
    virtual bool Detach(CSpell* spell);
    // Ends every attached spell that can no longer be cast, pass after pass
    // until a pass ends none; answers how many it ended.
    virtual int Revalidate(CSpell* spare);
    virtual bool IsTargetable(CSpell* spell, int castMode);
    virtual bool IsCastable(CSpell* spell, int castMode, SpellVerdict* verdict);
    virtual int GetTargetClass() const;
    virtual int TargetCheck(CSpell* spell, SpellVerdict& verdict);
    virtual std::ostream& Describe(std::ostream& out) const;
    // The attached list answers, then the outer target; the answers merge.
    virtual int Publish(SEvent& event);
    virtual CSpellTarget* GetOuterTarget() const;
    virtual bool IsCreature() const;

    // Whether the attached list has any node, live or dead: without one,
    // walks and queries of the list have nothing to look at.
    bool HasAttachedNodes() const { return m_attached != nullptr; }
    // The first live attached node (and, when asked, whose spell has not ended).
    CSpellNode* GetSpellList(bool skipEnded = false) const;
    CSpellNode* GetPendingList() const { return m_pending; }
    // The first live attached (pending) spell whose display number is `number`.
    CSpell* FindSpell(int number) const;
    CSpell* FindPendingSpell(int number) const;
    CSpell* FindAttachedSpell(const CSpell* spell) const;
    // Appends with no check and no event.
    void AttachDirect(CSpell* spell);
    void MarkSpellDead(const CSpell* spell);
    // Unlinks and frees the spell's attached node, then detaches the spell.
    void RemoveAttached(CSpell* spell);
    // Empties the pending list; a spell in play elsewhere (a group mate's
    // infection) stays on its owner's list.
    void ClearPendingList();
    // Deletes the attached list, dead nodes and all; its spells leave their
    // owners' lists undone (for a target that outlives its game's players).
    void ClearAttachedList();
    // Every live attached spell leaves its owner's list (undone) and its node
    // is flagged dead; the spells are not ended.
    void DropAll();
    // Most targets hold no spell: they answer 5 without a walk.
    int PublishToList(SEvent& event) { return m_attached ? WalkAttached(event) : 5; }
    // One revalidation, pass after pass, sparing `spare` (may be null).
    int RevalidateExcept(CSpell* spare);
    // The same-number rule: a non-stackable enchantment is excluded by a
    // live one of the same display number, attached or pending.
    bool HasSameNumberSpell(const CSpell* spell) const;

    // Event senders, one per event class.
    int SendEvent(int code);
    int SendIntEvent(int code, int value);
    int SendSpellEvent(int code, CSpell* spell);
    int SendSpellReasonEvent(int code, CSpell* spell, ReasonList* reasons);
    int SendSquareEvent(int code, CSquare* square);
    int NotifyGroupSquareEvent(int code, CGroup* group, CSquare* square);
    int SendGroupPairEvent(int code, CGroup* group, CGroup* second);
    int SendStructureEvent(int code, CRecruitFactory* structure);
    int SendCreatureEvent(int code, QVCreature* creature);
    int SendCreatureIntEvent(int code, QVCreature* creature, int value);
    int SendCreaturePairEvent(int code, QVCreature* first, QVCreature* second);
    void AlterInt(int code, int* value);
    void AlterIntWith(int code, int* value, int arg);
    void AlterString(int code, std::string* text);
    void AlterCostValue(int code, CSpellCost* cost);
    void AlterSpellCostOf(int code, CSpell* spell, CSpellCost* cost);
    void AlterCreatureFlag(int code, QVCreature* creature, bool* flag);
    void AlterCreatureInt(int code, QVCreature* creature, int* value);
    void AlterDamageOf(int code, QVCreature* a, QVCreature* b, int* value, int arg);
    void AlterPlayerIntWith(int code, CPlayer* player, int* value, int arg);
    void AlterPlayerCost(int code, CPlayer* player, CSpellCost* cost);
    void AlterPlayerInt(int code, CPlayer* player, int* value);
    void AlterMoveDescriptor(int code, QVCreature* creature, MoveDescriptor* descriptor);
    void AlterTargetAlgorithm(int code, QVCreature* creature, BCustomTargetAlgorithm** algorithm);
    void AlterPriorityAlgorithm(int code, QVCreature* creature,
                                BCustomPriorityAlgorithm** algorithm);
    // The attached list only: the last non-null picture a spell names.
    CDIB* GetWeaponArt(int weaponFlags, int pictureFlags);
    // Delivers with the assay's timing around it.
    int SendTimed(SEvent& event);

private:
    int WalkAttached(SEvent& event);

    CSpellNode* m_pending = nullptr;
    CSpellNode* m_attached = nullptr;
};

// While one lives, every revalidation of the holder spares the spell, the
// ones that the endings of other spells start as well.
class SRevalidationSpare {
public:
    SRevalidationSpare(const CSpellTarget* holder, const CSpell* spell);
    ~SRevalidationSpare();
    SRevalidationSpare(const SRevalidationSpare&) = delete;
    SRevalidationSpare& operator=(const SRevalidationSpare&) = delete;
    static bool Spares(const CSpellTarget* holder, const CSpell* spell);

private:
    bool m_pushed = false;
};

// A target with the one user-interface subscriber the game screen keeps
// for its object, made on first use.
class BPublisher : public CSpellTarget {
public:
    BPublisher();
    ~BPublisher() override;

    virtual void Unpublish();
    virtual std::unique_ptr<BSubscriber> CreateSubscriber();

    BSubscriber* GetSubscriber();
    BSubscriber* PeekSubscriber() const { return m_subscriber.get(); }
    void DropSubscriber();
    // Hands the current subscriber to the caller and makes a new one.
    BSubscriber* RecreateSubscriber(std::unique_ptr<BSubscriber>& old);
    // Installs the offered subscriber in place of the current one.
    BSubscriber* ReplaceSubscriber(std::unique_ptr<BSubscriber>& offered);

private:
    std::unique_ptr<BSubscriber> m_subscriber;
};

// The world: the target of World spells, carrying the once-per-game helper
// from birth.
class CRuleTarget : public CSpellTarget {
public:
    static constexpr int kOneInSetHelper = 4160;

    CRuleTarget();
    ~CRuleTarget() override;

    // Gives the world the once-per-game helper, for no owner, unless it
    // carries one: every new game's world starts with an empty record.
    void EnsureOnceRecord();

    bool AddPending(CSpell* spell) override;
    bool IsTargetable(CSpell* spell, int castMode) override;
    bool IsCastable(CSpell* spell, int castMode, SpellVerdict* verdict) override;
    std::ostream& Describe(std::ostream& out) const override;
};

// The target's description, or "Nothing".
std::ostream& DescribeTarget(std::ostream& out, const CSpellTarget* target);
// The same into a log line; writes only when the line is enabled.
XQ::logstream& DescribeTarget(XQ::logstream& out, const CSpellTarget* target);
std::string DescribeTarget(const CSpellTarget* target);

// Walks a target's attached (which 0) or pending (which 1) list.
class SpellListIterator {
public:
    void Init(const CSpellTarget* target, int which);
    void Step(bool skipDead, bool skipEnded);
    CSpell* Spell() const;
    CSpellNode* Node() const { return m_node; }
    bool AtEnd() const { return m_node == nullptr; }

private:
    CSpellNode* m_node = nullptr;
};

// Walks a group's creatures; the current creature may leave the group
// while the walk runs.
class CreatureIter {
public:
    void Begin(CGroup* group);
    void Next();
    QVCreature* Current() const { return m_current; }
    CGroup* GetGroup() const;
    bool Resync(CGroup* group);

private:
    QVCreature* NextLiving(QVCreature* from) const;
    QVCreature* m_current = nullptr;
    QVCreature* m_ahead = nullptr;
};

// A spell can be cast now: its target still passes its requirements and so
// does the spell (false for none).
bool CanCastSpell(CSpell* spell);

// The spell button being dragged on the game screen.
bool IsDraggedSpellButton(const CSpellButton* button);
void SetDraggedSpellButton(CSpellButton* button);
