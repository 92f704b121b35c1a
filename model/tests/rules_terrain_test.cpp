/*
 * Exercises the terrain, colony, group and spell queries on a small model game by calling each
 * helper and reading the board or its answer afterwards. The fixture installs a kernel that
 * attaches a cast spell to its holder before the cast returns, so an effect can be read straight
 * after the helper call. Scoped factories supply the spells numbered 4104 and 4235 that the
 * helpers cast.
 */
#include "model/rules_terrain.h"

#include "model/model_rules.h"
#include "model/square_array.h"
#include "model/target_selection.h"
#include "model/tests/model_fixture.h"
#include "spells/spell_registry.h"
#include "testsupport/scoped_factory.h"

namespace qvtest {
namespace {

// A kernel whose cast attaches the spell to its holder at once.
class AttachingKernel : public FakeKernel {
public:
    // The base call runs first and records the cast, so casts grows even when no holder is found
    // and the answer is false.
    bool CastSpell(CSpell* spell, int castMode, CSpell* parent) override {
        FakeKernel::CastSpell(spell, castMode, parent);
        CSpellTarget* holder = TargetOfSpellByKindEx(spell);
        if (!holder) return false;
        // Set before attaching, so the holder receives a spell that is already in effect.
        spell->SetState(CSpell::kInEffect);
        holder->AttachDirect(spell);
        return true;
    }
};

CSpell* MakeForest(CPlayer*) {
    return new TestTerrain(4104, 1);
}
// Made without an owner: the board outlives the test's players.
CSpell* MakeColonyMarker(CPlayer*) {
    return new TestSquareSpell(4235, CSpell::kSquare, CSpell::kConjuration);
}

class TerrainRulesTest : public ::testing::Test {
protected:
    // Both factories are declared before the game and are therefore destroyed after it.
    qvtest::ScopedFactory forest{qvtest::ScopedFactory::kHelper, 4104, &MakeForest};
    qvtest::ScopedFactory colony{qvtest::ScopedFactory::kHelper, 4235, &MakeColonyMarker};
    TerrainRulesTest() {
        kernel.players = {&m.red, &m.blue, &m.neutral};
        kernel.view = 0;
        kernel.board = m.board.get();
        m.game.context.SetKernel(&kernel);
    }
    ~TerrainRulesTest() override {
        // The board outlives the players: the towns go first.
        for (CSquare* square : BoardSquares(m.board.get())) square->RemoveStructure(true);
        // The kernel is declared after the game and dies first, so the context must stop pointing
        // at it here.
        m.game.context.SetKernel(&m.game.kernel);
    }
    ModelGame m;
    AttachingKernel kernel;
};

TEST_F(TerrainRulesTest, PavingOnlyWhatChanges) {
    // Whirlpool and Globe have no helper.
    EXPECT_FALSE(AddHelperToTarget(m.At(5, 5), 8, &m.red, false, false));
    EXPECT_FALSE(AddHelperToTarget(m.At(5, 5), 9, &m.red, false, false));
    EXPECT_EQ(MakeTerrainHelper(9, nullptr), nullptr);
    EXPECT_TRUE(kernel.casts.empty());

    EXPECT_TRUE(AddHelperToTarget(m.At(5, 5), 1, &m.red, false, true));
    ASSERT_EQ(kernel.casts.size(), 1u);
    // 5 already contains bit 1, so the recorded value is 5.
    EXPECT_EQ(std::get<1>(kernel.casts[0]), 5 | 1);
    EXPECT_EQ(m.At(5, 5)->GetTerrainKind(), 1);
    // Already Forest: no spell is made.
    EXPECT_FALSE(AddHelperToTarget(m.At(5, 5), 1, &m.red, false, true));
    EXPECT_EQ(kernel.casts.size(), 1u);

    // Around (5,5): (5,6) holds a town and (4,5) is a Quorvel part; (5,5)
    // is Forest already; (5,4) and (6,5) change.
    auto town = std::make_unique<CRecruitFactory>(m.At(5, 6), CRecruitFactory::kTown);
    m.At(5, 6)->TakeStructure(std::move(town));
    m.At(4, 5)->SetKeepPart(3);
    kernel.casts.clear();
    // The answer counts changed squares: five candidates less the town, the part and the paved
    // centre leave 2, one cast for each.
    EXPECT_EQ(AddHelperToSelection(m.At(5, 5), 6, 1, &m.red), 2);
    EXPECT_EQ(kernel.casts.size(), 2u);
    EXPECT_NE(m.At(5, 6)->GetTerrainKind(), 1);
    EXPECT_NE(m.At(4, 5)->GetTerrainKind(), 1);
}

TEST_F(TerrainRulesTest, ColonyMarkerStaysOnlyWithFlagsEight) {
    CSquare* square = m.At(6, 6);
    TestSquareSpell spell(99, CSpell::kSquare, CSpell::kConjuration);
    spell.SetOwner(&m.blue);
    spell.SetArtNumber(77);
    // Operation 3 founds a town. With 3 as the last argument it goes to the spell's owner, blue,
    // and the marker takes over the spell's art number 77.
    EXPECT_TRUE(ApplyColonyChange(square, &spell, 8, 3, 3));
    ASSERT_NE(square->GetFactory(), nullptr);
    EXPECT_EQ(square->GetFactory()->GetOwner(), &m.blue);
    CSpell* marker = FindColonyMarker(square);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetArtNumber(), 77);
    // Operation 5 refuses a square that already has a marker.
    EXPECT_FALSE(ApplyColonyChange(square, &spell, 0, 5, 3));

    CSquare* other = m.At(7, 7);
    // A last argument of 0 picks the first kernel player, so red gets the town although the spell
    // is blue's.
    EXPECT_TRUE(ApplyColonyChange(other, &spell, 0, 3, 0));
    EXPECT_EQ(other->GetFactory()->GetOwner(), &m.red);
    EXPECT_EQ(FindColonyMarker(other), nullptr); // ended again at once; the town stays
    // The town stands without a marker, so operation 5 can add one, and this one stays even with
    // flags 0.
    EXPECT_TRUE(ApplyColonyChange(other, &spell, 0, 5, 3));
    EXPECT_NE(FindColonyMarker(other), nullptr);
    // Operation 2 needs a group; operation 0 does nothing.
    EXPECT_FALSE(ApplyColonyChange(m.At(5, 5), &spell, 0, 2, 5));
    EXPECT_FALSE(ApplyColonyChange(m.At(5, 5), &spell, 0, 0, 5));
    // Operation 1 with flags 4 destroys the town.
    EXPECT_TRUE(ApplyColonyChange(other, &spell, 4 | 8, 1, 0));
    EXPECT_EQ(other->GetFactory(), nullptr);
    EXPECT_EQ(FindColonyMarker(other), nullptr);
}

TEST_F(TerrainRulesTest, SpellPresence) {
    CGroup* g = m.MakeGroup(m.red, m.At(5, 5), {QVCreature::kSwordsman, QVCreature::kArcher});
    std::vector<QVCreature*> c = g->Walk();
    m.Give(c[1], 50)->SetOwner(&m.red);
    m.Give(c[1], 50);
    // A null player counts both copies; naming red counts only the copy red owns.
    EXPECT_EQ(CountSpellNumberOnTarget(c[1], 50, nullptr), 2);
    EXPECT_EQ(CountSpellNumberOnTarget(c[1], 50, &m.red), 1);
    EXPECT_TRUE(TargetHasAnySpell(c[1], {49, 50}));
    EXPECT_FALSE(TargetHasAnySpell(c[0], {49, 50}));
    // The creature passed in is left out of the search: c[1] is the sole holder, so the answer is
    // true for c[0] and false for c[1].
    EXPECT_TRUE(GroupMateHasSpell(g, 50, c[0]));
    EXPECT_FALSE(GroupMateHasSpell(g, 50, c[1]));
    EXPECT_TRUE(SquareGroupHasSpell(m.At(5, 5), 50));
    EXPECT_TRUE(GroupHasAnySpell(g, {1, 50}));
    EXPECT_FALSE(GroupsShareSpell(nullptr, nullptr, 50));
    m.Give(c[0], 4244);
    CGroup* h = m.MakeGroup(m.red, m.At(6, 6), {QVCreature::kSwordsman});
    // A null group is ignored and the other one decides, but when two groups are given both must
    // hold the spell; h lacks 4244.
    EXPECT_TRUE(GroupsShareSpell(g, nullptr, 4244));
    EXPECT_TRUE(GroupsShareSpell(g, g, 4244));
    EXPECT_FALSE(GroupsShareSpell(g, h, 4244));
    EXPECT_TRUE(GroupsShareSpell(nullptr, g, 4244));
    EXPECT_EQ(FirstSpellSelection(c[1], CSpell::kMinion, nullptr)->GetNumber(), 50);

    // A monster group of 8 takes no more.
    CGroup* monsters = m.MakeGroup(m.blue, m.At(8, 8), std::vector<int>(8, QVCreature::kMonster));
    EXPECT_FALSE(MonsterGroupAccepts(monsters, &m.blue, 7));
    QVCreature* gone = monsters->GetFirstCreature()->GetNext();
    // Removal unlinks the creature without freeing it, so the test deletes it. Seven remain, which
    // leaves room for one more.
    monsters->RemoveCreature(gone);
    delete gone;
    EXPECT_TRUE(MonsterGroupAccepts(monsters, &m.blue, 7));
    // Room alone is not enough: red may not join blue's group, while a null group accepts red.
    EXPECT_FALSE(MonsterGroupAccepts(monsters, &m.red, 7));
    EXPECT_TRUE(MonsterGroupAccepts(nullptr, &m.red, 7));
    EXPECT_TRUE(IsCard565(565));
    EXPECT_FALSE(IsCard565(566));
}

} // namespace
} // namespace qvtest
