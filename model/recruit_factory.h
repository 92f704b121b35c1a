#pragma once
// The recruiting structure on a square (a town or a player's Quorvel) as
// the squares and the board see it: its kind, owner and square, the change
// of owner and the mana sphere it makes. The structures themselves (novices,
// training, towns and the Quorvel) build on this class.
#include <span>

#include "foundation/archive.h"

class CPlayer;
class CSquare;

class CRecruitFactory : public XQ::CObject {
public:
    // Structure kinds.
    enum { kNoStructure = 0, kQuorvel = 1, kTown = 4, kColonyTown = 8 };

    // For loading: no square, kind 4.
    CRecruitFactory();
    CRecruitFactory(CSquare* square, int kind);
    ~CRecruitFactory() override;

    static const XQ::CRuntimeClass* RuntimeClass();
    const XQ::CRuntimeClass* GetRuntimeClass() const override;
    void Serialize(XQ::CArchive& ar) override;

    // Nothing when the owner stays. Otherwise the former owner loses the
    // square from its structure squares and one initiative, the new owner is
    // stored (with `show`, the take-over step runs) and gains both.
    virtual void ChangeOwner(CPlayer* player, bool show);
    virtual int GetManaSphere() const;
    virtual void SetManaSphere(int sphere);
    // 4 here; a Quorvel answers 1, towns 4 or 8.
    virtual int GetKind() const;
    virtual bool IsColony() const;

    CPlayer* GetOwner() const { return m_owner; }
    CSquare* GetSquare() const { return m_square; }
    void SetSquare(CSquare* square) { m_square = square; }

protected:
    // The take-over step of a shown change of owner.
    virtual void OnTakenOver();
    void SetOwnerField(CPlayer* player) { m_owner = player; }

private:
    CPlayer* m_owner = nullptr;
    CSquare* m_square = nullptr;
    int m_kind = kTown;
    int m_manaSphere = 0;
};

// The structure classes a saved square may hold.
std::span<const XQ::CRuntimeClass* const> StructureClasses();
