/*
 * Builds two text pictures of the board for the log: a table of how often each position was
 * counted, and a map of reach nodes with their costs. Both print x down the page and y from 11 to
 * 0 across it, so the first cell printed is (0, 11). A mapper keeps its cells and its text between
 * dumps and overwrites both on the next one.
 */
#include "model/board_stats.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iomanip>
#include <ostream>

#include "foundation/settings.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/square.h"
#include "model/vocabulary.h"

void BoardHistogram::Reset() {
    Clear();
    cells.Fill(0);
}

// The new tally of this one cell goes to NoteBin, so the statistics follow each cell as it grows.
void BoardHistogram::Add(CPoint p) {
    ++count;
    int& cell = cells.At(p);
    ++cell;
    NoteBin(static_cast<std::uint32_t>(cell));
}

void PrintBoardHistogram(std::ostream& out, const BoardHistogram& histogram) {
    out << "board histogram (N = " << histogram.count << "):" << '\n';
    int width = histogram.MaxWidth();
    for (int x = 0; x < 12; ++x) {
        for (int y = 11; y >= 0; --y) out << ' ' << std::setw(width) << histogram.cells.At({x, y});
        out << '\n';
    }
}

// Seven is the width of a cell with its index: three for the cost, one each for mark and square
// character, two for the index.
const std::string& MoveCostMapper::BlankCell() {
    static const std::string blank(7, ' ');
    return blank;
}

// With cells of seven characters the map takes 1 + 12 * (12 * 7 + 1) = 1021 characters, which fits
// without growing the string.
MoveCostMapper::MoveCostMapper() : m_cells(BlankCell()) {
    m_output.reserve(1022);
}

// A group hides the terrain and structure under it.
char SquareMapCharacter(const CSquare* square) {
    if (!square) return '?';
    if (CGroup* group = square->GetGroup()) {
        QVCreature* first = group->GetFirstCreature();
        std::string name = CreatureDisplayName(first);
        if (!first || name.empty()) return '?';
        char c = name[0];
        int kind = first->GetKind();
        if (kind == QVCreature::kSwordsman || kind == QVCreature::kArcher ||
            kind == QVCreature::kBoth)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return c;
    }
    if (square->GetKeepPart() == 0) return 'S';
    if (square->IsQuorvelPart()) return '#';
    return TerrainKindSymbol(square->GetTerrainKind());
}

const std::string& MoveCostMapper::Dump(const std::vector<SReachNode>& nodes, int chosen,
                                        int count) {
    std::string option = SRegistry(nullptr, "Debug", 2).QueryString("MoveCostMapper", "");
    bool showIndexes = option.find('i') != std::string::npos;
    // Cells of an earlier dump would otherwise show through where the new tree has no node.
    m_cells.Fill(BlankCell());
    int n = std::min<int>(count, static_cast<int>(nodes.size()));
    for (int i = 0; i < n; ++i) {
        const SReachNode& node = nodes[static_cast<std::size_t>(i)];
        if (!node.square || !node.square->IsPlaced()) continue;
        // The chosen mark wins over the target mark. A `chosen` outside the node range, such as
        // -1, marks nothing.
        char mark = i == chosen ? '!' : node.valid ? '@' : ' ';
        char text[32];
        std::snprintf(text, sizeof text, "%3d%c%c", node.cost, mark,
                      SquareMapCharacter(node.square));
        std::string cell = text;
        if (showIndexes) {
            std::snprintf(text, sizeof text, "%2d", i);
            cell += text;
        }
        // If two nodes share a square, the later one is shown. A target of cost 4 at index 7 gives
        // "  4@", the square's character, then " 7".
        m_cells.At(node.square->GetPosition()) = cell;
    }
    m_output = "\n";
    for (int x = 0; x < 12; ++x) {
        for (int y = 11; y >= 0; --y) m_output += m_cells.At({x, y});
        m_output += '\n';
    }
    return m_output;
}
