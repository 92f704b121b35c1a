#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

#include "foundation/settings.h"
#include "model/board_stats.h"
#include "model/model_rules.h"
#include "model/tests/model_fixture.h"
#include "model/vocabulary.h"

namespace {

using qvtest::ModelGame;

TEST(BoardStats, HistogramLinesRunAlongY) {
    BoardHistogram h;
    h.Reset();
    for (int i = 0; i < 12; ++i) h.Add({0, 11});
    h.Add({1, 0});
    EXPECT_EQ(h.Count({0, 11}), 12);
    EXPECT_EQ(h.maximum, 12u);
    std::ostringstream out;
    PrintBoardHistogram(out, h);
    std::istringstream lines(out.str());
    std::string first, x0, x1;
    std::getline(lines, first);
    std::getline(lines, x0);
    std::getline(lines, x1);
    EXPECT_EQ(first, "board histogram (N = 13):");
    // Line x, cells y = 11 down to 0, two wide for the widest count.
    std::string zeros;
    for (int i = 0; i < 11; ++i) zeros += "  0";
    EXPECT_EQ(x0, " 12" + zeros);
    EXPECT_EQ(x1, zeros + "  1");
    EXPECT_THROW(h.Add({12, 0}), std::out_of_range);
}

TEST(BoardStats, ReachTreeDump) {
    ModelGame g;
    g.MakeGroup(g.red, g.At(5, 5), {QVCreature::kSwordsman});
    g.At(8, 9)->SetKeepPart(0);
    g.At(8, 8)->SetKeepPart(1);
    std::vector<SReachNode> nodes(4);
    nodes[0].square = g.At(5, 5);
    nodes[1].square = g.At(8, 9);
    nodes[1].cost = 12;
    nodes[1].valid = true;
    nodes[2].square = g.At(8, 8);
    nodes[2].cost = 3;
    nodes[3].square = g.At(4, 0);
    nodes[3].cost = 105;
    MoveCostMapper mapper;
    // With 'i' in the Debug value each cell is as wide as a blank one: the
    // cost, the mark, the map character and the node index.
    SRegistry(nullptr, "Debug").WriteString("MoveCostMapper", "xi");
    std::string out = mapper.Dump(nodes, 2, 4);
    SRegistry(nullptr, "Debug").WriteString("MoveCostMapper", "");
    std::vector<std::string> rows;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    ASSERT_EQ(rows.size(), 13u); // the leading line end, then x = 0..11
    auto cell = [&](int x, int y) { return rows[1 + x].substr((11 - y) * 7, 7); };
    // A Dwarf swordsman (house bit 1) shows as a lower-case letter.
    char dwarf = static_cast<char>(std::tolower(RaceNameOfHouseBit(1)[0]));
    EXPECT_EQ(cell(5, 5), std::string("  0 ") + dwarf + " 0");
    EXPECT_EQ(cell(8, 9), " 12@S 1");
    EXPECT_EQ(cell(8, 8), "  3!# 2");
    EXPECT_EQ(cell(4, 0), "105 . 3");
    EXPECT_EQ(cell(0, 0), MoveCostMapper::BlankCell());
    // Without it the index is left out.
    std::string plain = mapper.Dump(nodes, 2, 4);
    EXPECT_NE(plain.find(" 12@S"), std::string::npos);
    EXPECT_EQ(plain.find(" 12@S 1"), std::string::npos);
}

TEST(BoardStats, StructureManaAndQuorvelRedraws) {
    ModelGame g;
    CSquare* s = g.At(6, 5);
    EXPECT_FALSE(SetSquareManaSphere(s, 4, 0)); // no structure
    s->SetStructure(std::make_unique<CRecruitFactory>(s, 4));
    EXPECT_TRUE(SetSquareManaSphere(s, 4, 0));
    EXPECT_EQ(s->GetFactory()->GetManaSphere(), 4);
    EXPECT_FALSE(IsDebugOptionOn("NoShuffle"));
    EXPECT_EQ(g.board->InvalidateQuorvels(), 0);
}

} // namespace
