// The non-template work of the Mind legend layers.
#include <algorithm>
#include <string>

#include "cards/legends/mind_layers.h"
#include "model/choice_filter.h"
#include "model/creation.h"
#include "model/group.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "model/target_selection.h"
#include "spells/spell.h"

namespace MindLayers {

void ChatCards(const CSpell* spell, bool local, int sources, int count, int skip) {
    std::string text;
    // The code 4 or 8 chosen here is also the last argument of the message call below, so the
    // wording and the receiver must change together.
    DescribeHandOrDeck(text, local ? 4 : 8, sources, count, skip);
    // Local: this client's chat area as the local player's line; remote:
    // sent to the other client as the line of the local player's opponent.
    if (local)
        ShowPlayerMessageString(spell, text, -1, 4);
    else
        ShowPlayerMessageString(spell, text, 4, 8);
}

bool OwnerMatches(const CSpell* spell, int relation) {
    return spell && PlayerMatchesRelation(relation, spell->GetOwner());
}

namespace {
// Keeps the order of the list and drops null entries, so later code may call through each pointer.
SquareVector ToVector(SquareList list) {
    SquareVector out;
    for (QVNode<CSquare>* node = list.get(); node; node = node->Next())
        if (CSquare* square = node->Value()) out.push_back(square);
    return out;
}
ChoiceFilter FilterFor(CGroup* group, CSpellTarget* target) {
    ChoiceFilter filter;
    filter.Init(group ? group->GetController() : nullptr);
    // A target that is null or not a square leaves the reference null, and FilteredBoard then
    // passes that null on to SelectTargets.
    filter.reference = dynamic_cast<CSquare*>(target);
    return filter;
}
} // namespace

SquareVector FilteredBoard(CGroup* group, CSpellTarget* target, int flags) {
    ChoiceFilter filter = FilterFor(group, target);
    return ToVector(SelectTargets(1, filter.reference, flags, &filter, nullptr));
}

SquareVector ExpandAround(CGroup* group, const SquareVector& squares, int algorithm, int flags) {
    ChoiceFilter filter = FilterFor(group, nullptr);
    SquareVector out;
    for (CSquare* square : squares) {
        SquareVector around = ToVector(SelectTargets(algorithm, square, flags, &filter, nullptr));
        out.insert(out.end(), around.begin(), around.end());
    }
    // Neighbourhoods of nearby squares overlap, so a square reached from two of them stands in the
    // list twice until this step.
    SortUnique(out);
    return out;
}

void SortUnique(SquareVector& squares) {
    auto less = [](const CSquare* a, const CSquare* b) {
        return BoardPositionLess(a->GetPosition(), b->GetPosition());
    };
    std::sort(squares.begin(), squares.end(), less);
    // std::unique drops only adjacent repeats, so the sort must come first. The comparison reads
    // each square's position, so no entry may be null.
    squares.erase(std::unique(squares.begin(), squares.end()), squares.end());
}

// Without a group or candidates the answer is null and ChooseHopSquare is not asked.
CSquare* ChooseHop(CGroup* group, const SquareVector& candidates, int flags) {
    return group && !candidates.empty() ? group->ChooseHopSquare(candidates, flags) : nullptr;
}

} // namespace MindLayers
