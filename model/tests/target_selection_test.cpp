#include "model/target_selection.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "foundation/assay.h"
#include "foundation/settings.h"
#include "model/square_predicates.h"
#include "model/tests/log_capture.h"
#include "model/tests/model_fixture.h"

namespace qvtest {
namespace {

std::vector<CPoint> Positions(const QVNode<CSquare>* list) {
    std::vector<CPoint> out;
    if (list)
        for (CSquare* s : list->Values()) out.push_back(s->GetPosition());
    return out;
}

std::vector<CPoint> Positions(const std::vector<CSquare*>& squares) {
    std::vector<CPoint> out;
    for (CSquare* s : squares) out.push_back(s->GetPosition());
    return out;
}

std::string Text(const std::vector<CPoint>& points) {
    std::ostringstream out;
    for (CPoint p : points) out << "(" << p.x << "," << p.y << ")";
    return out.str();
}

// A board with a red group at (5,6), a blue monster group at (4,5), a blue
// town at (6,5), a Quorvel part at (6,6), Forest at (5,4) and a spell 77
// on (4,4).
class SelectionTest : public ::testing::Test {
protected:
    SelectionTest() {
        m.MakeGroup(m.red, m.At(5, 6), {QVCreature::kSwordsman});
        m.MakeGroup(m.blue, m.At(4, 5), {QVCreature::kMonster});
        auto town = std::make_unique<CRecruitFactory>(m.At(6, 5), CRecruitFactory::kTown);
        town->ChangeOwner(&m.blue, false);
        m.At(6, 5)->TakeStructure(std::move(town));
        m.At(6, 6)->SetKeepPart(2);
        Lay(m.At(5, 4), new TestTerrain(4104, 1));
        Lay(m.At(4, 4), new TestSquareSpell(77, 16, CSpell::kConjuration));
    }
    static void Lay(CSquare* square, CSpell* spell) {
        spell->SetTarget(square);
        spell->SetState(CSpell::kInEffect);
        square->AttachDirect(spell);
    }
    std::string Select(int algorithm, CPoint at, int flags = 0, const ChoiceFilter* f = nullptr) {
        int count = -7;
        SquareList list = SelectTargets(algorithm, m.At(at.x, at.y), flags, f, &count);
        std::string text = Text(Positions(list.get()));
        if (count != static_cast<int>(Positions(list.get()).size()))
            text += " count " + std::to_string(count);
        return text;
    }

    ModelGame m;
};

TEST_F(SelectionTest, AlgorithmsListInTheirOrder) {
    struct Case {
        int algorithm;
        CPoint at;
        const char* expected;
    };
    const Case cases[] = {
        {4, {5, 5}, "(5,6)(5,4)(4,5)(6,5)"},
        {6, {5, 5}, "(5,6)(5,4)(5,5)(4,5)(6,5)"},
        {8, {5, 5}, "(4,4)(4,5)(5,4)(4,6)(6,4)(5,6)(6,5)(6,6)"},
        // The 3 x 3 block with the reference fifth.
        {10, {5, 5}, "(4,4)(4,5)(5,4)(4,6)(5,5)(6,4)(5,6)(6,5)(6,6)"},
        // At the rim only the squares on the board, in offset order.
        {4, {4, 0}, "(4,1)(5,0)"},
        {6, {4, 0}, "(4,1)(4,0)(5,0)"},
        {10, {4, 0}, "(3,1)(4,0)(4,1)(5,0)(5,1)"},
        // Algorithm 0 and unknown numbers: nothing, the count untouched.
        {0, {5, 5}, " count -7"},
        {3, {5, 5}, " count -7"},
        {0x204, {5, 5}, ""}, // combined codes other than growth: none, counted
    };
    for (const Case& c : cases)
        EXPECT_EQ(Select(c.algorithm, c.at), c.expected) << "algorithm " << c.algorithm;
}

TEST_F(SelectionTest, WholeBoardAndFiveByFive) {
    int count = 0;
    SquareList all = SelectTargets(1, nullptr, 0, nullptr, &count);
    ASSERT_EQ(count, 94);
    std::vector<CPoint> p = Positions(all.get());
    EXPECT_EQ(p.front(), CPoint(4, 0));
    EXPECT_EQ(p.back(), CPoint(7, 11));
    EXPECT_EQ(CountOnBoard(0x10, nullptr), 2);

    // The 5 x 5 block: each square once, the reference among them, in the
    // order first met around the 3 x 3 block.
    SquareList wide = SelectTargets(18, m.At(5, 5), 0, nullptr, &count);
    std::vector<CPoint> w = Positions(wide.get());
    EXPECT_EQ(count, 25);
    std::set<std::pair<int, int>> distinct;
    for (CPoint q : w) distinct.insert({q.x, q.y});
    EXPECT_EQ(distinct.size(), 25u);
    EXPECT_TRUE(distinct.count({5, 5}));
    EXPECT_TRUE(distinct.count({3, 3}) && distinct.count({7, 7}));
    EXPECT_EQ(Text({w.begin(), w.begin() + 4}), "(3,3)(3,4)(4,3)(3,5)");
    // Stage two takes the caller's flags: no group anywhere in the block.
    EXPECT_EQ(SelectTargetsBy(18, m.At(5, 5), 0x1, nullptr), 23);
}

TEST_F(SelectionTest, SquareFilterTable) {
    ChoiceFilter red;
    red.Init(&m.red);
    ChoiceFilter noPlayer;
    ChoiceFilter nearRef;
    nearRef.Init(&m.red);
    nearRef.reference = m.At(5, 5);
    ChoiceFilter marked;
    marked.extraFlags = 0x100;
    marked.spellNumber = 77;
    const unsigned forest = 2048, plains = 512;
    struct Case {
        CPoint at;
        unsigned flags;
        const ChoiceFilter* filter;
        bool expected;
    };
    const Case cases[] = {
        {{5, 5}, 0, nullptr, true},
        {{-1, -1}, 0, nullptr, false}, // off the board
        {{5, 6}, 0x1, nullptr, false},
        {{5, 5}, 0x1, nullptr, true},
        {{5, 5}, 0x10, nullptr, false},
        {{5, 6}, 0x10, nullptr, true},
        {{5, 6}, 0x10 | 0x100000, &red, true},
        {{4, 5}, 0x10 | 0x100000, &red, false},
        {{4, 5}, 0x10 | 0x200000, &red, true},
        {{5, 6}, 0x10 | 0x200000, &red, false},
        {{4, 5}, 0x10 | 0x100000, &noPlayer, true}, // no player: as 0x10 alone
        {{4, 5}, 0x10 | 0x400000, nullptr, false},  // a monster group
        {{5, 6}, 0x10 | 0x400000, nullptr, true},
        {{5, 6}, 0x10 | 0x800000, nullptr, false}, // a recruit group
        {{6, 5}, 0x2, nullptr, false},
        {{6, 5}, 0x20, nullptr, true},
        {{6, 5}, 0x20 | 0x100000, &red, false},
        {{6, 5}, 0x20 | 0x200000, &red, true},
        {{5, 5}, 0x20, nullptr, false},
        {{6, 6}, 0x8, nullptr, false},
        {{6, 6}, 0x80, nullptr, true},
        {{5, 5}, 0x80, nullptr, false},
        {{5, 4}, 0x4 | forest, nullptr, false},
        {{5, 4}, 0x40 | forest, nullptr, true},
        {{5, 5}, 0x40 | forest, nullptr, false},
        {{5, 5}, 0x40 | plains, nullptr, true}, // no terrain spell reads as Plains
        {{5, 5}, 0x100, &nearRef, false},
        {{5, 6}, 0x100, &nearRef, false},
        {{6, 6}, 0x100, &nearRef, true}, // a diagonal is at distance 2
        {{5, 9}, 0x40000000, &nearRef, true},
        {{6, 9}, 0x40000000, &nearRef, false},
        {{9, 5}, 0x80000000, &nearRef, true},
        {{9, 5}, 0x40000000, &nearRef, false},
        {{9, 5}, 0xC0000000, &nearRef, true},
        {{6, 9}, 0xC0000000, &nearRef, false},
        {{6, 9}, 0xC0000000, &red, true}, // no reference: everything
        {{5, 5}, 0x1000000u << 5, nullptr, true},
        {{5, 5}, 0x1000000u << 4, nullptr, false},
        {{4, 0}, 0x1000000u | (0x1000000u << 5), nullptr, true},
        {{4, 4}, 0, &marked, false},
        {{4, 5}, 0, &marked, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SquareMatchesFilter(c.at.x < 0 ? m.board->SquareAt({0, 0}) : m.At(c.at.x, c.at.y),
                                      static_cast<int>(c.flags), c.filter),
                  c.expected)
            << "(" << c.at.x << "," << c.at.y << ") flags 0x" << std::hex << c.flags;
}

TEST_F(SelectionTest, DescribeTargetFlags) {
    ChoiceFilter red;
    red.Init(&m.red);
    EXPECT_EQ(DescribeTargetFlags(nullptr, 0x10, &red), 0x10);
    EXPECT_EQ(DescribeTargetFlags(m.board->SquareAt({0, 0}), 0x10, &red), 0);
    EXPECT_EQ(DescribeTargetFlags(m.At(5, 6), 0x10, &red), 0x10 | 0x400000 | 0x100000);
    EXPECT_EQ(DescribeTargetFlags(m.At(4, 5), 0x10, nullptr), 0x10 | 0x800000);
    EXPECT_EQ(DescribeTargetFlags(m.At(6, 5), 0x20, &red), 0x20 | 0x200000);
    EXPECT_EQ(DescribeTargetFlags(m.At(5, 4), 0x40, nullptr), 0x40 | 2048);
    // The flags describe a square that passes them.
    int same = DescribeTargetFlags(m.At(5, 6), 0x10, &red);
    EXPECT_EQ(CountOnBoard(same, &red), 1);
}

// The growth lists the start, then each level in discovery order; a
// neighbour that fails is tested again from every square touching it.
TEST_F(SelectionTest, GrowthIsBreadthFirst) {
    std::vector<CSquare*> out;
    GrowConnectedSquares(m.At(5, 5), out, 0, nullptr);
    ASSERT_EQ(out.size(), 94u);
    std::vector<CPoint> p = Positions(out);
    EXPECT_EQ(Text({p.begin(), p.begin() + 5}), "(5,5)(5,6)(5,4)(4,5)(6,5)");
    // The second level in discovery order: each square of the first level
    // in turn, its neighbours in offset order.
    EXPECT_EQ(Text({p.begin() + 5, p.begin() + 13}), "(5,7)(4,6)(6,6)(5,3)(4,4)(6,4)(3,5)(7,5)");
    for (std::size_t i = 1; i < out.size(); ++i) {
        CPoint a = out[i - 1]->GetPosition(), b = out[i]->GetPosition();
        EXPECT_LE(std::abs(a.x - 5) + std::abs(a.y - 5), std::abs(b.x - 5) + std::abs(b.y - 5));
    }

    // Without the squares of the two groups and the town.
    out.clear();
    GrowConnectedSquares(m.At(5, 5), out, 0x1 | 0x2, nullptr);
    EXPECT_EQ(out.front(), m.At(5, 5));
    EXPECT_EQ(out.size(), 94u - 3u);
    // The start itself is never tested.
    out.clear();
    GrowConnectedSquares(m.At(5, 6), out, 0x10 | 0x40 | 0x80000, nullptr);
    EXPECT_EQ(Text(Positions(out)), "(5,6)");

    // Algorithm 32 gives the growth; with a high byte, bit 256 drops the
    // squares that carry the filter's spell.
    ChoiceFilter marked;
    marked.spellNumber = 77;
    EXPECT_EQ(SelectTargetsBy(32, m.At(5, 5), 0, &marked), 94);
    int count = 0;
    SquareList combined = SelectTargets(0x120, m.At(5, 5), 0, &marked, &count);
    EXPECT_EQ(count, 93);
    EXPECT_TRUE(SelectConnectedSquares(0x21, m.At(5, 5), 0, nullptr).empty());
    // Algorithm 32 takes the flag word without the filter record; the
    // combined growth takes both, so the record's reference stops it.
    ChoiceFilter apart;
    apart.reference = m.At(5, 5);
    EXPECT_EQ(SelectTargetsBy(32, m.At(5, 5), 0x100, &apart), 94);
    SquareList stopped = SelectTargets(0x220, m.At(5, 5), 0x100, &apart, &count);
    EXPECT_EQ(count, 1);
}

TEST_F(SelectionTest, GrowthTraceWhenFloodLogIsOn) {
    SRegistry(nullptr, "Debug").WriteString("_LogFlood", "on");
    ReadDebugFlags();
    LogCapture log(6);
    std::vector<CSquare*> out;
    // Along the rim: ring 0 passes, the squares inside do not.
    GrowConnectedSquares(m.At(4, 0), out, 0x1 | 0x2 | 0x1000000, nullptr);
    const std::string text = log.Text();
    SRegistry(nullptr, "Debug").WriteString("_LogFlood", "off");
    ReadDebugFlags();

    EXPECT_NE(text.find("SGCS(0) --------"), std::string::npos);
    EXPECT_NE(text.find("  on = "), std::string::npos);
    EXPECT_NE(text.find(": adding"), std::string::npos);
    EXPECT_NE(text.find(": redundant"), std::string::npos);
    EXPECT_NE(text.find(": disallowed"), std::string::npos);
    EXPECT_NE(text.find("SGCS: done --------"), std::string::npos);
}

TEST_F(SelectionTest, PredicatesAndListSelections) {
    ChoiceFilter marked;
    marked.spellNumber = 77;
    std::vector<CSquare*> squares{m.At(4, 4), m.At(5, 5)};
    KeepSquaresAllowedEx(squares, 0, &marked);
    EXPECT_EQ(squares.size(), 2u);
    KeepSquaresAllowedEx(squares, 256, nullptr);
    EXPECT_EQ(squares.size(), 2u);
    KeepSquaresAllowedEx(squares, 256, &marked);
    EXPECT_EQ(Text(Positions(squares)), "(5,5)");
    KeepSquaresIf(squares, nullptr);
    EXPECT_EQ(squares.size(), 1u);

    std::vector<CSquare*> groups;
    CollectBySquarePredicate(groups, SAllows_(0x10, nullptr));
    EXPECT_EQ(Text(Positions(groups)), "(4,5)(5,6)");

    // Around (5,5) and (5,7): the union sorted by x then y.
    std::vector<CSquare*> around = SelectAroundEach({m.At(5, 7), m.At(5, 5)}, 4, 0, nullptr);
    EXPECT_EQ(Text(Positions(around)), "(4,5)(4,7)(5,4)(5,6)(5,8)(6,5)(6,7)");
    std::vector<CGroup*> onSquares = SelectGroupsOnSquares({m.At(5, 5)}, 4, 0, nullptr);
    ASSERT_EQ(onSquares.size(), 2u);
    EXPECT_EQ(onSquares[0], m.At(4, 5)->GetGroup());
}

} // namespace
} // namespace qvtest
