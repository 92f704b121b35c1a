#pragma once
// Tallies and dumps over board positions for the log: a histogram of
// chosen squares and the text map of a group's reach tree.
#include <iosfwd>
#include <string>
#include <vector>

#include "foundation/text_helpers.h"
#include "model/matriq.h"

class CSquare;
struct SReachNode;

// A count per board position with the largest count and the samples.
struct BoardHistogram : SHistoStats {
    TMatriq<int> cells;

    void Reset();
    void Add(CPoint p);
    int Count(CPoint p) const { return cells.At(p); }
};

// "board histogram (N = n):", then one line per x, y from 11 down to 0,
// each count right-aligned to the widest.
void PrintBoardHistogram(std::ostream& out, const BoardHistogram& histogram);

// The reach tree as a 12 x 12 text map: each reached cell shows its path
// cost, a mark ('!' the chosen node, '@' a target) and the square's map
// character, and its node index when the Debug value MoveCostMapper holds 'i'.
class MoveCostMapper {
public:
    static const std::string& BlankCell();

    MoveCostMapper();
    const std::string& Dump(const std::vector<SReachNode>& nodes, int chosen, int count);
    const std::string& Output() const { return m_output; }

private:
    TMatriq<std::string> m_cells;
    std::string m_output;
};

// The map character of a square: the first letter of its group's leader
// (lower case for recruits, '?' without a name), else 'S' or '#' for the
// Quorvel's centre and other parts, else the terrain's map symbol.
char SquareMapCharacter(const CSquare* square);
