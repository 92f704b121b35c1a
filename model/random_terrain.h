#pragma once
// A square's terrain-choice record: the realm's weight table for the
// square's zone and the terrain kind chosen for it. The board sets the
// realm and zone before any roll; only the chosen kind is ever saved.
#include "foundation/archive.h"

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

private:
    const RealmTerrainRecord* m_realm = nullptr;
    int m_zone = 0;
    int m_kind = -1;
};
