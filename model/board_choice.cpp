#include "model/board_choice.h"

#include <algorithm>
#include <vector>

#include "foundation/ref_ptr.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/random_terrain.h"
#include "model/square.h"
#include "model/square_array.h"
#include "spells/spell.h"

namespace {

SquareList ListOf(const std::vector<CSquare*>& squares) {
    if (squares.empty()) return nullptr;
    SquareList list = std::make_unique<QVNode<CSquare>>();
    for (CSquare* s : squares) list->Append(s);
    return list;
}

std::vector<CSquare*> Run(int algorithm, CSquare* reference, int flags,
                          const ChoiceFilter* filter) {
    SelectionFunction select = SelectionAlgorithm(algorithm);
    if (!select) return {};
    SquareList list = select(reference, flags, filter, nullptr);
    return list ? list->Values() : std::vector<CSquare*>{};
}

} // namespace

CSquare* SquareOfTarget(CSpellTarget* target) {
    if (auto* square = dynamic_cast<CSquare*>(target)) return square;
    if (auto* group = dynamic_cast<CGroup*>(target)) return group->GetSquare();
    if (auto* creature = dynamic_cast<QVCreature*>(target)) {
        CGroup* group = creature->GetGroup();
        return group ? group->GetSquare() : nullptr;
    }
    return nullptr;
}

SquareList SelectTargetsInto(int kind, CSpellTarget* target, int parameter,
                             const ChoiceFilter* filter) {
    CSquare* reference = SquareOfTarget(target);
    if (!reference) return nullptr;
    return SelectTargets(kind, reference, parameter, filter, nullptr);
}

SquareList SelectTargetsTwoStage(int algorithmA, int flagsA, int algorithmB, int flagsB,
                                 CSquare* start, const ChoiceFilter* filter, int* count) {
    std::vector<CSquare*> found;
    for (CSquare* first : Run(algorithmA, start, flagsA, filter))
        for (CSquare* second : Run(algorithmB, first, flagsB, filter))
            if (std::find(found.begin(), found.end(), second) == found.end())
                found.push_back(second);
    if (count) *count = static_cast<int>(found.size());
    return ListOf(found);
}

CSpell* CastHelperOnTargets(CSpell* helper, const QVNode<CSquare>* targets, CSpell* parent) {
    if (!helper) return nullptr;
    CSquare* square = nullptr;
    for (const QVNode<CSquare>* n = targets; n && !square; n = n->Next()) square = n->Value();
    if (!square) {
        // Taken once and let go once: a helper nobody holds goes.
        XQ::TRefPtr<CSpell> dispose(helper);
        return nullptr;
    }
    return CastSpellOnTargetObject(helper, square, parent, 0);
}

int RollTerrainIndependent(const CSquareArray* board) {
    int cast = 0;
    for (CSquare* square : BoardSquares(board))
        if (CRandomTerrain* choice = square->GetTerrainChoice())
            cast += choice->ChooseAndCastTerrain(square) ? 1 : 0;
    return cast;
}
