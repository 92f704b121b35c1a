#include "model/random_terrain.h"

#include "foundation/archive.h"
#include "foundation/logstream.h"
#include "foundation/randomizer.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "model/board_shape.h"
#include "model/model_rules.h"
#include "model/realm_terrain.h"
#include "model/square.h"
#include "model/square_array.h"
#include "spells/spell.h"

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

int CRandomTerrain::RollTerrainKind() {
    if (!m_realm) return m_kind = 0;
    QVRandomizer* random = GetSharedRandomizer();
    int roll = random ? static_cast<int>(random->Draw(99, "CRandomTerrain")) + 1 : 1;
    m_kind = PickTerrainByWeights(m_realm->zones[static_cast<std::size_t>(m_zone)], roll);
    return m_kind;
}

void CRandomTerrain::UseFixedKind() {
    m_kind = m_realm ? m_realm->fallbackKind : 0;
}

bool CRandomTerrain::CastTerrainOnSquare(CSquare* square) {
    if (!square) return false;
    IFWKernel* kernel = GetKernel();
    CSpell* spell = MakeTerrainSpell(m_kind, kernel ? kernel->GetNeutralPlayer() : nullptr, false);
    if (!spell) return false;
    // Held across the cast: a refused spell goes with this reference.
    XQ::TRefPtr<CSpell> hold(spell);
    if (!CastSpellOnTargetObject(spell, square, nullptr, 0)) return false;
    if (CSquareArray* board = square->OwningBoard()) board->KeepTerrainSpell(spell);
    return true;
}

bool CRandomTerrain::ChooseAndCastTerrain(CSquare* square) {
    if (!square || !square->IsPlaced() || square->HasStructure() || square->IsQuorvelPart())
        m_kind = 0;
    else if (IsSquareBlocked(square))
        UseFixedKind();
    else
        RollTerrainKind();
    return CastTerrainOnSquare(square);
}

bool CRandomTerrain::ChooseAndCastMirrored(CSquare* square, CSquare* mirror) {
    if (!ChooseAndCastTerrain(square)) return false;
    CRandomTerrain* other = mirror ? mirror->GetTerrainChoice() : nullptr;
    if (!other) return false;
    other->SetChosenKind(m_kind);
    return other->CastTerrainOnSquare(mirror);
}

namespace {
bool BlocksTowns(int kind) {
    // Mountain, Water, Volcano, Void, Swamp.
    return kind == 3 || kind == 2 || kind == 5 || kind == 6 || kind == 7;
}
} // namespace

bool IsSquareBlocked(CSquare* square) {
    if (!square) return true;
    CSquareArray* board = square->OwningBoard();
    const std::vector<CSquare*> around = NeighbourSquares(square, SliceOrthogonal(), board);
    for (CSquare* n : around)
        if (n->IsQuorvelPart()) return true;
    for (CSquare* town : around) {
        if (!town->HasStructure() || town->IsQuorvelPart()) continue;
        for (CSquare* n : NeighbourSquares(town, SliceOrthogonal(), board))
            if (BlocksTowns(n->GetTerrainKind())) {
                Log(6) << DescribeTarget(square) << ": already blocked at " << DescribeTarget(town)
                       << std::endl;
                return true;
            }
    }
    return false;
}
