/*
 * Finds board squares for spells and casts on them. Selections run through algorithms looked up by
 * number and are passed around as linked lists of squares, where ListOf turns an empty result into
 * null. CastHelperOnTargets walks such a list and casts one helper spell for each square in it.
 */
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
#include "spells/spell_registry.h"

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
    // A null target fails all three casts and gives null, as does a creature without a group.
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
    // Each square of the first stage is the reference for a second selection. If A leads to C and
    // D, and B to D and E, the result is C, D, E with a count of 3; duplicates keep their first
    // place.
    std::vector<CSquare*> found;
    for (CSquare* first : Run(algorithmA, start, flagsA, filter))
        for (CSquare* second : Run(algorithmB, first, flagsB, filter))
            if (std::find(found.begin(), found.end(), second) == found.end())
                found.push_back(second);
    if (count) *count = static_cast<int>(found.size());
    return ListOf(found);
}

CSpell* CastHelperOnTargets(CSpell* helper, const QVNode<CSquare>* targets, CSpell* parent,
                            std::optional<int> seed) {
    if (!helper) return nullptr;
    std::vector<CSquare*> squares;
    for (const QVNode<CSquare>* n = targets; n; n = n->Next())
        if (n->Value()) squares.push_back(n->Value());
    if (squares.empty()) {
        // Taken once and let go once: a helper nobody holds goes.
        XQ::TRefPtr<CSpell> dispose(helper);
        return nullptr;
    }
    // Read before the first cast, which may end the helper.
    const int number = helper->GetNumber();
    CPlayer* owner = helper->GetOwner();
    CSpell* first = nullptr;
    for (std::size_t i = 0; i < squares.size(); ++i) {
        CSpell* each = i == 0 ? helper : MakeHelperSpell(number, owner);
        // If no further helper can be made, the remaining squares are skipped and the casts
        // already made stand.
        if (!each) break;
        // A further helper is held across its cast: refused, it goes.
        XQ::TRefPtr<CSpell> hold(i == 0 ? nullptr : each);
        // The seed goes only to the further helpers; the first is cast with the one it came with.
        if (i > 0 && seed) each->SetSeed(*seed);
        CSpell* cast = CastSpellOnTargetObject(each, squares[i], parent, 0);
        // Keeps the first cast that gave a spell, which may belong to a later square if earlier
        // casts returned null.
        if (!first) first = cast;
    }
    return first;
}

// The result counts the terrains actually cast; squares without a choice, or whose choice casts
// nothing, add 0.
int RollTerrainIndependent(const CSquareArray* board) {
    int cast = 0;
    for (CSquare* square : BoardSquares(board))
        if (CRandomTerrain* choice = square->GetTerrainChoice())
            cast += choice->ChooseAndCastTerrain(square) ? 1 : 0;
    return cast;
}
