#pragma once
// A square's terrain-choice record: the realm's weight table for the
// square's zone and the terrain kind chosen for it. The board sets the
// realm and zone before any roll; only the chosen kind is ever saved.
#include "foundation/object.h"

class CSquare;
struct RealmTerrainRecord;

class CRandomTerrain : public XQ::CObject {
public:
    CRandomTerrain() = default;
    ~CRandomTerrain() override;

    static const XQ::CRuntimeClass* RuntimeClass();
    const XQ::CRuntimeClass* GetRuntimeClass() const override;
    // The chosen kind as one int.
    void Serialize(XQ::CArchive& ar) override;

    void SetRealmAndZone(const RealmTerrainRecord* realm, int zone) {
        m_realm = realm;
        m_zone = zone;
    }
    const RealmTerrainRecord* GetRealm() const { return m_realm; }
    int GetZone() const { return m_zone; }
    int GetChosenKind() const { return m_kind; }
    void SetChosenKind(int kind) { m_kind = kind; }

    // Without a realm, Plains; otherwise one draw of 1..100 on the shared
    // randomizer picks the kind from the zone's weights. Answers the kind.
    int RollTerrainKind();
    // The realm's kind for blocked squares (Plains without a realm).
    void UseFixedKind();
    // Casts the chosen kind's terrain for the neutral player on the square;
    // a cast terrain is kept by the square's board.
    bool CastTerrainOnSquare(CSquare* square);
    // Plains for squares off the board, with a structure or of a Quorvel;
    // the fixed kind for a blocked square; a roll otherwise. Then the cast.
    bool ChooseAndCastTerrain(CSquare* square);
    // As above, and the same kind on the mirror square when the first cast
    // went through; answers whether both did.
    bool ChooseAndCastMirrored(CSquare* square, CSquare* mirror);

private:
    const RealmTerrainRecord* m_realm = nullptr;
    int m_zone = 0;
    int m_kind = -1;
};

// A square next to a Quorvel, or next to a town that itself borders
// Mountain, Water, Volcano, Void or Swamp, takes its realm's fixed kind
// instead of a roll. True for no square.
bool IsSquareBlocked(CSquare* square);
