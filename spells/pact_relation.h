#pragma once
// The interface of a pact-bearing creature spell: a spell bound to a
// partner group whose changes it follows.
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
    virtual bool NotifyPartner(int from, int to, bool offBoard) = 0;
    virtual std::ostream& Describe(std::ostream& out) = 0;
};
