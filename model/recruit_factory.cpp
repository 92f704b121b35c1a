#include "model/recruit_factory.h"

#include <array>

#include "kernel/iface/player.h"
#include "model/square.h"

namespace {
XQ::CObject* MakeFactory() {
    return new CRecruitFactory;
}
const XQ::CRuntimeClass kClass = {"CRecruitFactory", 1, &MakeFactory};
} // namespace

CRecruitFactory::CRecruitFactory() = default;
CRecruitFactory::CRecruitFactory(CSquare* square, int kind) : m_square(square), m_kind(kind) {}
CRecruitFactory::~CRecruitFactory() = default;

const XQ::CRuntimeClass* CRecruitFactory::RuntimeClass() {
    return &kClass;
}
const XQ::CRuntimeClass* CRecruitFactory::GetRuntimeClass() const {
    return &kClass;
}

void CRecruitFactory::Serialize(XQ::CArchive& ar) {
    ar.Int(m_manaSphere);
}

void CRecruitFactory::ChangeOwner(CPlayer* player, bool show) {
    if (player == m_owner) return;
    if (m_owner) {
        m_owner->RemoveFactorySquare(m_square);
        m_owner->AddInitiativeDelta(-1);
    }
    m_owner = player;
    if (show) OnTakenOver();
    if (m_owner) {
        m_owner->AddFactorySquare(m_square);
        m_owner->AddInitiativeDelta(1);
    }
}

int CRecruitFactory::GetManaSphere() const {
    return m_manaSphere;
}
void CRecruitFactory::SetManaSphere(int sphere) {
    m_manaSphere = sphere;
}
int CRecruitFactory::GetKind() const {
    return m_kind;
}
bool CRecruitFactory::IsColony() const {
    return false;
}
void CRecruitFactory::OnTakenOver() {}

std::span<const XQ::CRuntimeClass* const> StructureClasses() {
    static const std::array<const XQ::CRuntimeClass*, 1> classes = {
        CRecruitFactory::RuntimeClass()};
    return classes;
}
