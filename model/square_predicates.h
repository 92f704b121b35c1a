#pragma once
// Square predicates over the square filter, the filtering of square lists
// with them, the connected growth of a square set (selection algorithm
// 32), and the list-level selections built on the selection algorithms.
#include <vector>

#include "model/choice_filter.h"

class CGroup;
class CSquare;

namespace stdx {
// A test of one value.
template <class T> class TPred_Q {
public:
    virtual ~TPred_Q() = default;
    virtual bool Test(T value) const = 0;
};
} // namespace stdx

// The whole square filter.
class SAllows_ : public stdx::TPred_Q<CSquare*> {
public:
    SAllows_(int flags, const ChoiceFilter* filter) : m_flags(flags), m_filter(filter) {}
    bool Test(CSquare* square) const override;

private:
    int m_flags;
    const ChoiceFilter* m_filter;
};

// Only the filter's spell-number test: with a record, bit 256 in the
// predicate's flags and a spell number set, a square carrying that spell
// fails; every other square passes.
class SAllowsEx_ : public stdx::TPred_Q<CSquare*> {
public:
    SAllowsEx_(int flags, const ChoiceFilter* filter) : m_flags(flags), m_filter(filter) {}
    bool Test(CSquare* square) const override;

private:
    int m_flags;
    const ChoiceFilter* m_filter;
};

// Removes the squares the predicate rejects, keeping order; with no
// predicate every square stays.
std::vector<CSquare*>& KeepSquaresIf(std::vector<CSquare*>& squares,
                                     const stdx::TPred_Q<CSquare*>* predicate);
std::vector<CSquare*>& KeepSquaresAllowedEx(std::vector<CSquare*>& squares, int flags,
                                            const ChoiceFilter* filter);
// Appends every board square (canonical order) that the predicate accepts.
std::vector<CSquare*>& CollectBySquarePredicate(std::vector<CSquare*>& out,
                                                const stdx::TPred_Q<CSquare*>& predicate);

// The squares reachable from the start through orthogonal steps over
// squares that pass the filter, appended breadth first: the start square
// (never tested) first, then each level in discovery order. Traced at level
// 6 while the Debug switch _LogFlood is on.
std::vector<CSquare*>& GrowConnectedSquares(CSquare* start, std::vector<CSquare*>& out, int flags,
                                            const ChoiceFilter* filter);
// The growth for a code whose low byte is 32; empty for any other code.
std::vector<CSquare*> SelectConnectedSquares(int code, CSquare* start, int flags,
                                             const ChoiceFilter* filter);
// SelectConnectedSquares, then KeepSquaresAllowedEx with the whole code as
// flags (where the code's bit 256 takes effect).
std::vector<CSquare*> SelectConnectedSquaresFiltered(int code, CSquare* start, int flags,
                                                     const ChoiceFilter* filter);
// Appends the squares a selection with the code picks.
std::vector<CSquare*>& SelectTargetsAppend(std::vector<CSquare*>& out, int code, CSquare* reference,
                                           int flags, const ChoiceFilter* filter);
// The union of the selections around every square, sorted by position
// (x, then y) without duplicates.
std::vector<CSquare*> SelectAroundEach(const std::vector<CSquare*>& squares, int number, int flags,
                                       const ChoiceFilter* filter);
// The groups on the squares SelectAroundEach picks with flags + 16.
std::vector<CGroup*> SelectGroupsOnSquares(const std::vector<CSquare*>& squares, int number,
                                           int flags, const ChoiceFilter* filter);
