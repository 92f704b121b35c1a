#pragma once
// Mothers and children: a card that places helper children on groups or
// squares keeps them in a child list (TManyChild, TGroupMother); each child
// reports to its mother when it executes and when it is undone
// (TTellsMother). The mother ends when its last child has gone and ends all
// its children when it is undone.
//
// Children are kept in the order they joined, without duplicates: that
// order reaches events and log lines, so it must be the same on both
// clients (an address order would not be).
#include <vector>

#include "spells/framework_predicates.h"
#include "spells/spell_layers.h"

class CGroup;

// The child list of a mother; the non-template part of TManyChild.
class BChildList {
public:
    virtual ~BChildList() = default;
    // Appends the child; false when it is already there.
    bool AddChild(CSpell* child);
    // Takes the child out; the last child out runs OnNoChildren. False when
    // the child was not there.
    bool RemoveChild(CSpell* child);
    const std::vector<CSpell*>& Children() const { return m_children; }
    virtual void OnNoChildren() = 0;

protected:
    // Empties the list and ends every child it held, in list order.
    void ExpireChildren();
    // Empties the list; the children that Keep accepts go back, in order,
    // and the others end.
    template <class Keep> void PruneChildren(Keep keep) {
        std::vector<SpellRef> held = TakeChildren();
        for (const SpellRef& child : held)
            if (keep(child.get())) m_children.push_back(child.get());
        for (const SpellRef& child : held)
            if (!keep(child.get())) child->ExpireNow();
    }

private:
    std::vector<SpellRef> TakeChildren();
    std::vector<CSpell*> m_children;
};

// The mother asked through a child's mother link; none when the spell is
// not a mother.
BChildList* ChildListOf(CSpell* mother);

// A mother of one child, which it links itself: that child stays out of any
// child list the mother also keeps, and tells her when it is undone.
class BOneChildMother {
public:
    virtual ~BOneChildMother() = default;
    virtual bool IsOneChild(const CSpell* child) const = 0;
    virtual void OnChildExecuted(CSpell*) {}
    virtual void OnChildUndone(CSpell*) {}
};
BOneChildMother* OneChildMotherOf(CSpell* mother, const CSpell* child);

namespace MotherLayers {
// Casts the child for its mother with the default flags.
void CastChild(CSpell* child, CSpell* mother);
// Casts the child on the group for its mother (a refused child goes).
void CastChildOnGroup(CSpell* child, CGroup* group, CSpell* mother);
CGroup* GroupOfSpellCreature(const CSpell* spell);
bool GroupHasLiving(const CGroup* group);
} // namespace MotherLayers

// A mother that makes children of class Child. Subclasses give the targets:
// CountTargets of them, child i made by MakeChildFor (i).
template <class Child, class Base> class TManyChild : public Base, public BChildList {
public:
    using Base::Base;
    void Execute() override {
        Base::Execute();
        MakeChildren();
    }
    void Undo() override {
        SSpellHold hold(this);
        ExpireChildren();
        Base::Undo();
    }
    bool IsMother() const override { return true; }
    virtual int CountTargets() { return 0; }
    virtual CSpell* MakeChildFor(int) { return nullptr; }
    // A child for the mother's owner that knows its mother.
    virtual Child* MakeChild() {
        auto* child = new Child(nullptr);
        child->SetOwner(this->GetOwner());
        child->SetMother(this);
        return child;
    }
    void OnNoChildren() override { this->Expire(); }
    void MakeChildren() {
        int count = CountTargets();
        for (int i = 0; i < count; ++i)
            if (CSpell* child = MakeChildFor(i)) MotherLayers::CastChild(child, this);
    }
};

// A mother on a minion whose one child goes on the minion's group.
template <class Child, class Base> class TGroupMother : public TManyChild<Child, Base> {
    using Inner = TManyChild<Child, Base>;

public:
    using Inner::Inner;
    // A recast (a reloaded game) makes no children: the saved ones come
    // back and report to it when their mother link is restored.
    void Execute() override {
        Base::Execute();
        if (IsFreshCast(this->GetCastMode())) SpawnChild();
    }
    // The group the child goes on: the spell's creature's, unless a mother
    // names another.
    virtual CGroup* TargetGroup() { return MotherLayers::GroupOfSpellCreature(this); }
    // One child on the group while none is out and the group lives; a
    // spreading child puts a copy on every creature, each joining the list.
    void SpawnChild() {
        CGroup* group = TargetGroup();
        if (!this->Children().empty() || !MotherLayers::GroupHasLiving(group)) return;
        MotherLayers::CastChildOnGroup(this->MakeChild(), group, this);
    }
    // The creature left its group: the child on its own creature stays,
    // the others end.
    void UpdateChildren() override {
        SSpellHold hold(this);
        STargetOf own(this);
        this->PruneChildren([&](CSpell* child) { return own(child); });
    }
    void OnRemoveMinionFromGame(QVCreature* creature) override {
        this->Undo();
        Base::OnRemoveMinionFromGame(creature);
    }
};

// The child side: reports to its mother (of class Mother) when it executes
// and when it is undone. Copies of a spreading child share the mother.
template <class Mother, class Base> class TTellsMother : public Base {
public:
    using Base::Base;
    CSpell* GetMother() const override { return m_mother.get(); }
    // A child already in effect (one put back from a saved game) joins its
    // mother's list as it learns of her.
    void SetMother(CSpell* mother) override {
        m_mother = SpellRef(mother);
        if (this->IsInEffect() && !OneChildMotherOf(mother, this))
            if (BChildList* list = ChildListOf(mother)) list->AddChild(this);
    }
    void Execute() override {
        if (BOneChildMother* one = OneChildMotherOf(m_mother.get(), this))
            one->OnChildExecuted(this);
        else if (BChildList* list = ChildListOf(m_mother.get()))
            list->AddChild(this);
        Base::Execute();
    }
    void Undo() override {
        SSpellHold hold(this);
        if (BOneChildMother* one = OneChildMotherOf(m_mother.get(), this))
            one->OnChildUndone(this);
        else if (BChildList* list = ChildListOf(m_mother.get()))
            list->RemoveChild(this);
        Base::Undo();
    }
    void CopyLayerStateFrom(const TTellsMother& from) {
        Base::CopyLayerStateFrom(from);
        m_mother = from.m_mother;
    }

private:
    // Held, so a child that outlives its mother still finds it.
    SpellRef m_mother;
};
