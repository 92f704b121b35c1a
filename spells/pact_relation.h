#pragma once
// The interface of a pact-bearing creature spell: a spell bound to a
// partner group whose changes it follows, and the two steps every pact
// layer shares.
#include <iosfwd>

class CGroup;
class CSpell;

class IPactRelation {
public:
    virtual ~IPactRelation() = default;
    virtual CSpell* GetSpell() = 0;
    // No other creature of the group carries a spell of the same number.
    virtual bool IsSoleCarrier() = 0;
    virtual int GetPartnerNumber() = 0;
    virtual CGroup* GetPartner() = 0;
    virtual void SetPartner(CGroup* group) = 0;
    // The partner changed from one group to another (none: it is gone);
    // runs the pact notice step, guarded against re-entry.
    virtual bool NotifyPartner(CGroup* from, CGroup* to, bool offBoard) = 0;
    virtual std::ostream& Describe(std::ostream& out) = 0;
};

// The shared steps of the pact layers. Mode 0: the creature dies with its
// partner on the board; 1 the pact is only dispelled; 2 the group stops
// attacking; 3 helper 4260 is cast on the group.
class BSuicidePactRelation {
public:
    static constexpr int kDispelHelper = 4260;

    // Tells the partner group's pact relations (of the partner number)
    // that the partner changed; true when one of them answers true.
    static bool OnPartnerChanged(IPactRelation* relation, CGroup* from, CGroup* to);
    // A relation's reaction to its partner's change: follow it, dispel the
    // pact (true), or, with mode 0 and the partner on the board, kill the
    // relation's creature.
    static bool OnPactNotice(IPactRelation* relation, CGroup* from, CGroup* to, bool offBoard,
                             int mode);
};
