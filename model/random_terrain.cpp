#include "model/random_terrain.h"

namespace {
XQ::CObject* MakeRandomTerrain() {
    return new CRandomTerrain;
}
const XQ::CRuntimeClass kClass = {"CRandomTerrain", 1, &MakeRandomTerrain};
} // namespace

CRandomTerrain::~CRandomTerrain() = default;

const XQ::CRuntimeClass* CRandomTerrain::RuntimeClass() {
    return &kClass;
}
const XQ::CRuntimeClass* CRandomTerrain::GetRuntimeClass() const {
    return &kClass;
}

void CRandomTerrain::Serialize(XQ::CArchive& ar) {
    ar.Int(m_kind);
}
