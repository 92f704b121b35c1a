/*
 * Filters, grows and combines lists of squares, with SquareMatchesFilter as the common test. The
 * growth spreads level by level from a start square and keeps its visited marks in a grid shared
 * between calls. The selections on whole lists run a selection algorithm around each square, then
 * sort and merge the results. Functions given a vector to append to leave its earlier content in
 * place, so duplicates are removed only where the code does so itself.
 */
#include "model/square_predicates.h"

#include <algorithm>

#include "foundation/assay.h"
#include "foundation/logstream.h"
#include "interfaces/game_context.h"
#include "model/matriq.h"
#include "model/square.h"
#include "model/square_array.h"
#include "model/target_selection.h"

bool SAllows_::Test(CSquare* square) const {
    return SquareMatchesFilter(square, m_flags, m_filter);
}

bool SAllowsEx_::Test(CSquare* square) const {
    // Bit 256 is looked for in the predicate's own flags, not in the filter's extraFlags. If any
    // of the three conditions is missing, nothing is tested.
    if (!m_filter || !(m_flags & 256) || m_filter->spellNumber == 0) return true;
    // A null square passes, since it carries no spell.
    return !(square && square->FindSpell(m_filter->spellNumber));
}

std::vector<CSquare*>& KeepSquaresIf(std::vector<CSquare*>& squares,
                                     const stdx::TPred_Q<CSquare*>* predicate) {
    if (!predicate) return squares;
    // Changes the caller's vector in place and returns the same one, so calls can be chained.
    squares.erase(std::remove_if(squares.begin(), squares.end(),
                                 [&](CSquare* s) { return !predicate->Test(s); }),
                  squares.end());
    return squares;
}

std::vector<CSquare*>& KeepSquaresAllowedEx(std::vector<CSquare*>& squares, int flags,
                                            const ChoiceFilter* filter) {
    SAllowsEx_ allows(flags, filter);
    return KeepSquaresIf(squares, &allows);
}

std::vector<CSquare*>& CollectBySquarePredicate(std::vector<CSquare*>& out,
                                                const stdx::TPred_Q<CSquare*>& predicate) {
    // Walks the kernel's board and adds nothing when there is none.
    for (CSquare* s : BoardSquares())
        if (predicate.Test(s)) out.push_back(s);
    return out;
}

namespace {

// The marks of the growth, one per cell, kept with the game.
struct SFloodMarks {
    TMatriq<bool> marks{false};
};

// The grid is used again by each growth, so it holds old marks until it is cleared. Without a game
// one static grid serves.
SFloodMarks& FloodMarks() {
    if (CGameContext* game = CurrentGame()) return game->Slot<SFloodMarks>();
    static SFloodMarks outside;
    return outside;
}

} // namespace

std::vector<CSquare*>& GrowConnectedSquares(CSquare* start, std::vector<CSquare*>& out, int flags,
                                            const ChoiceFilter* filter) {
    if (!start || !start->IsPlaced()) return out;
    const bool trace = IsFloodLogOn();
    // Called only while tracing, so the descriptions cost nothing otherwise.
    auto line = [](auto&&... parts) {
        auto& log = Log(6);
        ((log << parts), ...);
        log << std::endl;
    };
    auto square = [](const CSquare* s) { return DescribeTarget(s); };

    TMatriq<bool>& marks = FloodMarks().marks;
    marks.Fill(false);
    // Marked before the first level, or the start's neighbours would find it again and add it a
    // second time.
    marks.At(start->GetPosition()) = true;
    std::vector<CSquare*> level{start};
    // Every square is marked at most once, so the levels run out and the loop ends.
    for (int depth = 0;; ++depth) {
        if (trace) line("SGCS(", depth, ") --------");
        if (level.empty()) break;
        std::vector<CSquare*> next;
        for (CSquare* on : level) {
            if (trace) line("  on = ", square(on));
            QVNode<CSquare> neighbours;
            GetOrthogonalNeighbours(on, &neighbours);
            for (CSquare* adj : neighbours.Values()) {
                bool& mark = marks.At(adj->GetPosition());
                // Only accepted squares are marked. A rejected one is tested again from each
                // neighbour that reaches it, with the same result.
                if (mark) {
                    if (trace) line("    adj = ", square(adj), ": redundant");
                } else if (SquareMatchesFilter(adj, flags, filter)) {
                    if (trace) line("    adj = ", square(adj), ": adding");
                    next.push_back(adj);
                    // Marked on discovery, not when its level is expanded. From (4, 4), the square
                    // (5, 5) is next to both (4, 5) and (5, 4); without the mark both would add
                    // it.
                    mark = true;
                } else {
                    if (trace) line("    adj = ", square(adj), ": disallowed");
                }
            }
        }
        // A level is appended as a whole, which keeps the output in order of distance from the
        // start.
        out.insert(out.end(), level.begin(), level.end());
        level = std::move(next);
    }
    if (trace) line("SGCS: done --------");
    return out;
}

std::vector<CSquare*> SelectConnectedSquares(int code, CSquare* start, int flags,
                                             const ChoiceFilter* filter) {
    std::vector<CSquare*> out;
    // Only the low byte chooses the growth, so 288 (256 + 32) grows just as 32 does.
    if ((code & 0xFF) == 32) GrowConnectedSquares(start, out, flags, filter);
    return out;
}

std::vector<CSquare*> SelectConnectedSquaresFiltered(int code, CSquare* start, int flags,
                                                     const ChoiceFilter* filter) {
    std::vector<CSquare*> out = SelectConnectedSquares(code, start, flags, filter);
    // Runs after the growth, so a square removed here for its spell may already have led to
    // squares beyond it, and those stay.
    KeepSquaresAllowedEx(out, code, filter);
    return out;
}

std::vector<CSquare*>& SelectTargetsAppend(std::vector<CSquare*>& out, int code, CSquare* reference,
                                           int flags, const ChoiceFilter* filter) {
    SquareList list = SelectTargets(code, reference, flags, filter, nullptr);
    // The list is null when nothing was picked.
    if (list) {
        std::vector<CSquare*> picked = list->Values();
        out.insert(out.end(), picked.begin(), picked.end());
    }
    return out;
}

std::vector<CSquare*> SelectAroundEach(const std::vector<CSquare*>& squares, int number, int flags,
                                       const ChoiceFilter* filter) {
    std::vector<CSquare*> out;
    for (CSquare* s : squares) SelectTargetsAppend(out, number, s, flags, filter);
    auto before = [](const CSquare* a, const CSquare* b) {
        const CPoint p = a->GetPosition(), q = b->GetPosition();
        return p.x != q.x ? p.x < q.x : p.y < q.y;
    };
    // Neighbourhoods overlap, and unique removes only adjacent equals. Sorting by position brings
    // repeats together and gives an order that does not depend on addresses: (3, 7) comes before
    // (4, 1).
    std::sort(out.begin(), out.end(), before);
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<CGroup*> SelectGroupsOnSquares(const std::vector<CSquare*>& squares, int number,
                                           int flags, const ChoiceFilter* filter) {
    std::vector<CGroup*> out;
    for (CSquare* s : SelectAroundEach(squares, number, flags | 16, filter))
        if (CGroup* g = s->GetGroup()) out.push_back(g);
    return out;
}
