/*
 * Decides which squares a selection picks. A code chooses an algorithm by its low byte; the
 * algorithm gathers candidates around a reference square or over the whole board, and
 * SquareMatchesFilter accepts or rejects them by flag bits and an optional filter record. Results
 * go through Finish, which reports the count and turns an empty selection into a null list. Codes
 * with bits in the second byte take a separate route through the connected growth.
 */
#include "model/target_selection.h"

#include <algorithm>
#include <vector>

#include "interfaces/player.h"
#include "model/board_shape.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/shared_random.h"
#include "model/square.h"
#include "model/square_array.h"
#include "model/square_predicates.h"
#include "model/vocabulary.h"

namespace {

using namespace SquareFilter;

unsigned Bits(int flags) {
    return static_cast<unsigned>(flags);
}

bool IsOnTheBoard(const CSquare* square) {
    return square && square->IsPlaced() && IsOnBoard(square->GetPosition());
}

unsigned TerrainBitOf(const CSquare* square) {
    return static_cast<unsigned>(TerrainFilterBit(square->GetTerrainKind()));
}

// The first creature decides for the whole group, here and in LedByRecruit.
bool LedByMonster(const CGroup* group) {
    return IsOfHouseAndClass(group->GetFirstCreature(), 4095, 0x4000);
}

bool LedByRecruit(const CGroup* group) {
    return IsOfHouseAndClass(group->GetFirstCreature(), 4095, 0x3000);
}

SquareList MakeList(const std::vector<CSquare*>& squares) {
    // Empty is always null, never a list without values, so callers can test the pointer alone.
    if (squares.empty()) return nullptr;
    auto list = std::make_unique<QVNode<CSquare>>();
    for (CSquare* s : squares) list->Append(s);
    return list;
}

std::vector<CSquare*> Values(const QVNode<CSquare>* list) {
    return list ? list->Values() : std::vector<CSquare*>{};
}

SquareList Finish(std::vector<CSquare*> squares, int* count) {
    // Written for an empty result too, so the caller's old number does not survive.
    if (count) *count = static_cast<int>(squares.size());
    return MakeList(squares);
}

// A neighbourhood collector of the board, then the filter.
template <class Collect>
SquareList Around(CSquare* reference, int flags, const ChoiceFilter* filter, int* count,
                  Collect collect) {
    std::vector<CSquare*> squares;
    // With no reference nothing is collected: the list is null and the count 0.
    if (reference) {
        QVNode<CSquare> list;
        collect(reference, &list);
        for (CSquare* s : list.Values())
            if (SquareMatchesFilter(s, flags, filter)) squares.push_back(s);
    }
    return Finish(std::move(squares), count);
}

// Leaves the count as it was, so a caller that reads it must set it beforehand.
SquareList SelectNone(CSquare*, int, const ChoiceFilter*, int*) {
    return nullptr;
}

SquareList SelectFour(CSquare* reference, int flags, const ChoiceFilter* filter, int* count) {
    return Around(reference, flags, filter, count,
                  [](CSquare* s, QVNode<CSquare>* l) { GetOrthogonalNeighbours(s, l); });
}

SquareList SelectPlus(CSquare* reference, int flags, const ChoiceFilter* filter, int* count) {
    return Around(reference, flags, filter, count,
                  [](CSquare* s, QVNode<CSquare>* l) { GetPlusAround(s, l); });
}

SquareList SelectEight(CSquare* reference, int flags, const ChoiceFilter* filter, int* count) {
    return Around(reference, flags, filter, count,
                  [](CSquare* s, QVNode<CSquare>* l) { GetEightNeighbours(s, l); });
}

SquareList SelectBlock(CSquare* reference, int flags, const ChoiceFilter* filter, int* count) {
    return Around(reference, flags, filter, count,
                  [](CSquare* s, QVNode<CSquare>* l) { GetBlockAround(s, l); });
}

// The eight neighbours of every square of the 3 x 3 block, each square
// once, in the order first met: the 5 x 5 block around the reference.
SquareList SelectWideBlock(CSquare* reference, int flags, const ChoiceFilter* filter, int* count) {
    std::vector<CSquare*> squares;
    // The inner block is taken without flags or filter, so a square that fails the filter still
    // contributes its ring; only the rings are filtered. A square whose only way in is an
    // off-board centre is left out.
    SquareList block = SelectBlock(reference, 0, nullptr, nullptr);
    for (CSquare* centre : Values(block.get())) {
        SquareList ring = SelectEight(centre, flags, filter, nullptr);
        // Rings overlap heavily: inside the board nine of them give 72 entries for 25 squares. The
        // reference comes in as a neighbour of its own neighbours.
        for (CSquare* s : Values(ring.get()))
            if (std::find(squares.begin(), squares.end(), s) == squares.end()) squares.push_back(s);
    }
    return Finish(std::move(squares), count);
}

// One square of the whole board that passes, drawn with SharedRandom.
SquareList SelectOneOnBoard(CSquare* reference, int flags, const ChoiceFilter* filter, int* count) {
    // Candidates stand in walk order, so the same draw over the same board state picks the same
    // square. The count becomes 1 or 0.
    SquareList all = SelectTargetsCounted(reference, flags, filter, nullptr);
    std::vector<CSquare*> squares;
    if (CSquare* s = PickRandomFromList(all.get(), -1, false)) squares.push_back(s);
    return Finish(std::move(squares), count);
}

SquareList SelectGrowth(CSquare* reference, int flags, const ChoiceFilter*, int* count) {
    std::vector<CSquare*> squares;
    // The filter record is not used on this route, so tests that need a player, a reference or a
    // spell do not apply. SelectTargets passes the record on when the code has bits in its second
    // byte.
    if (reference) GrowConnectedSquares(reference, squares, flags, nullptr);
    return Finish(std::move(squares), count);
}

} // namespace

// Each test can only reject, so all the conditions asked for must hold together. With flags 0 and
// no filter every on-board square passes.
bool SquareMatchesFilter(const CSquare* square, int flagWord, const ChoiceFilter* filter) {
    const unsigned flags = Bits(flagWord);
    if (!IsOnTheBoard(square)) return false;
    CGroup* group = square->GetGroup();
    if ((flags & kNoGroup) && group) return false;
    CPlayer* player = filter ? filter->player : nullptr;
    if (flags & kGroup) {
        if (!group) return false;
        // Ownership is compared only when the filter names a player; otherwise kOwn and kEnemy
        // have no effect.
        if (player) {
            CPlayer* controller = group->GetController();
            if ((flags & kOwn) && controller != player) return false;
            if ((flags & kEnemy) && controller == player) return false;
        }
        if ((flags & kNoMonsterGroup) && LedByMonster(group)) return false;
        if ((flags & kNoRecruitGroup) && LedByRecruit(group)) return false;
    }
    const bool structure = square->HasStructure();
    if ((flags & kNoStructure) && structure) return false;
    if (flags & kTown) {
        // A Quorvel counts as a structure but not as a town, so kNoStructure rejects it and so
        // does kTown.
        if (!structure || square->GetStructureKind() == CSquare::kQuorvel) return false;
        if (player) {
            CPlayer* owner = square->GetFactory()->GetOwner();
            if ((flags & kOwn) && owner != player) return false;
            // Anything not owned by the player counts as enemy, including a town whose owner is
            // null.
            if ((flags & kEnemy) && owner == player) return false;
        }
    }
    const bool keepPart = square->GetKeepPart() != -1;
    if ((flags & kNoStructureOwner) && keepPart) return false;
    if ((flags & kStructureOwner) && !keepPart) return false;
    // Both flags share one set of terrain bits: kTerrain requires the square's kind to be among
    // them, kNotTerrain forbids it.
    if (flags & (kNotTerrain | kTerrain)) {
        const bool listed = (flags & TerrainBitOf(square)) != 0;
        if ((flags & kNotTerrain) && listed) return false;
        if ((flags & kTerrain) && !listed) return false;
    }
    if (filter && filter->reference) {
        const CPoint p = square->GetPosition(), r = filter->reference->GetPosition();
        // Distance 1 is still too near; kApart asks for 2 or more.
        if ((flags & kApart) && square->DistanceTo(filter->reference) <= 1) return false;
        const bool column = flags & kSameColumn, row = flags & kSameRow;
        // With both flags one match is enough, which makes a cross. From (4, 4), both (4, 9) and
        // (7, 4) pass and (7, 9) fails; with kSameColumn alone (7, 4) fails as well.
        if (column && row && p.x != r.x && p.y != r.y) return false;
        if (column && !row && p.x != r.x) return false;
        if (row && !column && p.y != r.y) return false;
    }
    if (flags & kRingBits) {
        const int ring = GetRing(square->GetPosition().x, square->GetPosition().y);
        // Each ring has its own bit, so several bits mean any of those rings. A negative ring is
        // rejected before the shift, which it would make invalid.
        if (ring < 0 || !(flags & (1u << (kRingShift + static_cast<unsigned>(ring))))) return false;
    }
    if (filter && (filter->extraFlags & 0xFF00)) {
        // This spell test is switched on by the record's extraFlags, apart from the bit 256 that
        // SAllowsEx_ reads from its flags.
        if ((filter->extraFlags & 0x100) && filter->spellNumber &&
            square->FindSpell(filter->spellNumber))
            return false;
    }
    return true;
}

// Works the other way round from the filter: adds to the given flags the bits that describe this
// square. Only kinds already asked for (group, town, terrain) are described.
int DescribeTargetFlags(const CSquare* square, int flagWord, const ChoiceFilter* filter) {
    if (!square) return flagWord;
    // Off the board there is nothing to describe and all flags are dropped, while a null square
    // returns them unchanged.
    if (!IsOnTheBoard(square)) return 0;
    unsigned flags = Bits(flagWord);
    CPlayer* player = filter ? filter->player : nullptr;
    if (CGroup* group = square->GetGroup(); group && (flags & kGroup)) {
        // The bit added is the exclusion that this group passes, so a group led by a monster gets
        // kNoRecruitGroup.
        flags |= LedByMonster(group) ? kNoRecruitGroup : kNoMonsterGroup;
        if (player) flags |= group->GetController() == player ? kOwn : kEnemy;
    }
    // If the group and the town belong to different sides, both kOwn and kEnemy can end up set.
    if ((flags & kTown) && square->HasStructure() &&
        square->GetStructureKind() != CSquare::kQuorvel && player)
        flags |= square->GetFactory()->GetOwner() == player ? kOwn : kEnemy;
    if (flags & kTerrain) flags |= TerrainBitOf(square);
    return static_cast<int>(flags);
}

// Takes over the list it is given and builds a new one, so nodes of the old list must not be used
// afterwards.
SquareList FilterList(SquareList list, int flags, const ChoiceFilter* filter) {
    std::vector<CSquare*> kept;
    for (CSquare* s : Values(list.get()))
        if (SquareMatchesFilter(s, flags, filter)) kept.push_back(s);
    return MakeList(kept);
}

bool AllBitsSet(int flags, int mask) {
    return (flags & mask) == mask;
}

SelectionFunction SelectionAlgorithm(int number) {
    // Higher bits are ignored here; SelectTargets deals with them before it asks.
    switch (number & 0xFF) {
    case 1:
        return &SelectTargetsCounted;
    case 4:
        return &SelectFour;
    case 6:
        return &SelectPlus;
    case 8:
        return &SelectEight;
    case 10:
        return &SelectBlock;
    case 11:
        return &SelectOneOnBoard;
    case 18:
        return &SelectWideBlock;
    case 32:
        return &SelectGrowth;
    default:
        return &SelectNone;
    }
}

SquareList SelectTargets(int code, CSquare* reference, int flags, const ChoiceFilter* filter,
                         int* count) {
    // Only the growth answers this route: 288 has low byte 32 and grows, while 264 has low byte 8
    // and gives an empty result.
    if (code & 0xFF00) {
        std::vector<CSquare*> squares =
            SelectConnectedSquaresFiltered(code, reference, flags, filter);
        return Finish(std::move(squares), count);
    }
    return SelectionAlgorithm(code)(reference, flags, filter, count);
}

int SelectTargetsBy(int number, CSquare* reference, int flags, const ChoiceFilter* filter) {
    // Starts at 0 because an unknown number leads to SelectNone, which writes no count. The list
    // itself is dropped.
    int count = 0;
    SelectionAlgorithm(number)(reference, flags, filter, &count);
    return count;
}

int CountOnBoard(int flags, const ChoiceFilter* filter) {
    // Number 1 ignores its reference, so null is allowed.
    return SelectTargetsBy(1, nullptr, flags, filter);
}

// The unnamed reference is there only to fit the signature shared by the algorithms; the filter's
// own reference still counts.
SquareList SelectTargetsCounted(CSquare*, int flags, const ChoiceFilter* filter, int* count) {
    std::vector<CSquare*> squares;
    for (CSquare* s : BoardSquares())
        if (SquareMatchesFilter(s, flags, filter)) squares.push_back(s);
    return Finish(std::move(squares), count);
}
