/*
 * Pins the constant rule data and the small pure functions that read it: stat blocks, monster
 * templates, move descriptors, terrain weights, board offsets and stored-code conversions. The
 * large tables are checked by fingerprints, sums in which a value also counts by its position, so
 * a changed or misplaced entry shows without the table being repeated here. Lookups are tried with
 * known and unknown keys, because the unknown ones return null, -1 or a zero block that callers
 * must handle. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <set>

#include "model/board_offsets.h"
#include "model/monster_templates.h"
#include "model/realm_terrain.h"
#include "model/rule_constants.h"
#include "model/stat_block.h"
#include "model/vocabulary.h"

namespace {

TEST(StatBlocks, ClassBlocksAndArithmetic) {
    EXPECT_EQ(RecruitClassStats(3), RecruitClassStats(1)); // lowest class bit
    EXPECT_EQ(RecruitClassStats(8).maxHitPoints, 7);
    // A class bit without a block of its own gives the zero block, not an error.
    EXPECT_EQ(RecruitClassStats(16), StatBlock::Zero());
    // A recruit is the novice block plus its class blocks.
    StatBlock both = RecruitClassStats(8) + RecruitClassStats(1) + RecruitClassStats(2);
    // The 7 hit points all come from the class 8 block, so blocks 1 and 2 together add none. The
    // extra parentheses are needed because the macro would otherwise split its arguments at the
    // commas inside the braces.
    EXPECT_EQ(both, (StatBlock{2, 2, 7, 1, 1, 1, 0}));

    StatBlock a{1, 1, 1, 1, 1, 1, 4 | 8};
    StatBlock b{1, 0, 2, 0, 0, 0, 8};
    // Differences are not clamped: 1 - 2 stays -1 in hit points, which is what lets adding b back
    // restore a in the next check. Among the houses, 4 | 8 less 8 leaves 4.
    EXPECT_EQ(a - b, (StatBlock{0, 1, -1, 1, 1, 1, 4}));
    EXPECT_EQ((a - b) + b, (StatBlock{1, 1, 1, 1, 1, 1, 12}));
    EXPECT_EQ(StatBlock{}.attacks, 1);

    EXPECT_EQ(CardStatDeltas(448), (StatBlock{1, 0, 0, -1, 1, -1, 0}));
    EXPECT_EQ(CardStatDeltas(816).level, 1);
    // A card without stat changes yields the zero block, so callers need no separate test for it.
    EXPECT_EQ(CardStatDeltas(1), StatBlock::Zero());
}

// Column sums and position-weighted sums of the template table, in the
// order card, house, group kind, the six stats and the eight descriptor ints.
TEST(MonsterTables, TemplatesMatchTheTableFingerprint) {
    const auto& all = MonsterTemplates();
    ASSERT_EQ(all.size(), 78u);
    // Both arrays follow the column order of v below. An intended change to the template table
    // means working out both of them again.
    const long sums[17] = {35324, 503, 129, 225, 11,  914, 62,  94, 108,
                           8,     74,  172, 81,  568, 296, 422, 151};
    // Plain sums miss rows that trade places; these do not. A value of 5 moved from the first row
    // to the second leaves its column sum alone but raises the weighted sum by 5.
    const long weighted[17] = {1426518, 18909, 5022, 9131, 449,   35790, 2310,  3841, 4072,
                               719,     2849,  6792, 3288, 22448, 11814, 15490, 5579};
    long s[17] = {}, w[17] = {};
    for (std::size_t i = 0; i < all.size(); ++i) {
        const MonsterTemplate& t = all[i];
        // The house bit and the targets are not among the 17 columns, so they are checked row by
        // row.
        EXPECT_EQ(t.stats.houseBit, 0);
        EXPECT_FALSE(t.move.targets);
        const int v[17] = {t.cardNumber,         t.houseIndex,         t.groupKind,
                           t.stats.melee,        t.stats.missile,      t.stats.maxHitPoints,
                           t.stats.armor,        t.stats.attacks,      t.stats.level,
                           t.move.areaMode,      t.move.neighbourhood, t.move.targetMask,
                           t.move.relationFlags, t.move.sizeLimit,     t.move.priority,
                           t.move.reachLimit,    t.move.huntStyle};
        for (int c = 0; c < 17; ++c) {
            s[c] += v[c];
            // Weights start at 1, since a weight of 0 would leave the first row out of the sum.
            w[c] += static_cast<long>(i + 1) * v[c];
        }
    }
    for (int c = 0; c < 17; ++c) {
        EXPECT_EQ(s[c], sums[c]) << "column " << c;
        EXPECT_EQ(w[c], weighted[c]) << "column " << c;
    }
    // The set drops duplicates, so a size of 78 means that no card number occurs twice and a
    // lookup by card has one possible answer.
    std::set<int> cards;
    for (const auto& t : all) cards.insert(t.cardNumber);
    EXPECT_EQ(cards.size(), 78u);
}

TEST(MonsterTables, LookupsAndDefaults) {
    const MonsterTemplate* t1008 = FindMonsterTemplate(1008);
    ASSERT_NE(t1008, nullptr);
    EXPECT_EQ(t1008->houseIndex, HouseIndexFromName("Body"));
    EXPECT_EQ(t1008->groupKind, 0);
    EXPECT_EQ(t1008->move.priority, 9);
    EXPECT_EQ(t1008->move.huntStyle, 0);

    const MonsterTemplate* t417 = FindMonsterTemplate(417);
    ASSERT_NE(t417, nullptr);
    EXPECT_EQ(t417->groupKind, 4);
    // SameRules compares the descriptor's content, so a template may carry its own copy of the
    // default rules and still match.
    EXPECT_TRUE(t417->move.SameRules(DefaultMoveDescriptor()));

    // 1075 has no template: its descriptor comes from the table.
    EXPECT_EQ(FindMonsterTemplate(1075), nullptr);
    ASSERT_NE(FindMoveDescriptor(1075), nullptr);
    EXPECT_EQ(FindMoveDescriptor(1075)->areaMode, 2);
    // 80's comes from its template.
    EXPECT_EQ(FindMoveDescriptor(80), &FindMonsterTemplate(80)->move);
    EXPECT_EQ(FindMoveDescriptor(80)->priority, 5);
    EXPECT_EQ(FindMoveDescriptor(4310)->reachLimit, -1);
    // An unknown card gives null, not the default descriptor, so a caller that wants the defaults
    // has to fall back to them itself.
    EXPECT_EQ(FindMoveDescriptor(12345), nullptr);
    EXPECT_EQ(FindMonsterTemplate(12345), nullptr);

    const MoveDescriptor& d = DefaultMoveDescriptor();
    EXPECT_EQ(d.areaMode, -1);
    EXPECT_EQ(d.neighbourhood, 1);
    EXPECT_EQ(d.priority, 9);
    EXPECT_EQ(DefaultMonsterTemplate().groupKind, -1);
    EXPECT_EQ(DefaultMonsterTemplate().stats, StatBlock{});

    // Every group-kind-1 template is a home-area hunter.
    for (const auto& t : MonsterTemplates())
        if (t.groupKind == 1) {
            EXPECT_EQ(t.move.areaMode, 2) << t.cardNumber;
        }
}

TEST(RealmTerrain, WeightsOfEveryZoneSumTo100) {
    long fingerprint = 0;
    for (int r = 0; r < 6; ++r) {
        const RealmTerrainRecord* rec = RealmTerrain(r);
        ASSERT_NE(rec, nullptr);
        // Realms 1 and 3 fall back to terrain kind 12, the other four to kind 0.
        EXPECT_EQ(rec->fallbackKind, (r == 1 || r == 3) ? 12 : 0);
        for (int z = 0; z < 5; ++z) {
            const TerrainWeightTable& t = rec->zones[z];
            EXPECT_TRUE(t.IsValid()) << r << "/" << z;
            // Kinds 8 and 9 carry no weight in the realm tables, and FromWeights takes no argument
            // for them.
            EXPECT_EQ(t.weights[8], 0);
            EXPECT_EQ(t.weights[9], 0);
            // A validity check on the total cannot see weight shifted between kinds. This sum can:
            // in realm 0, zone 0, moving 10 from kind 0 to kind 1 adds 10.
            for (int k = 0; k < 13; ++k) fingerprint += t.weights[k] * (k + 1) * (z + 1) * (r + 1);
        }
    }
    EXPECT_EQ(fingerprint, 154835);
    EXPECT_EQ(RealmTerrain(6), nullptr);
    EXPECT_EQ(RealmTerrain(-1), nullptr);
    // A table built empty has a total of 0 and is invalid, so it has to be filled before use.
    EXPECT_FALSE(TerrainWeightTable{}.IsValid());
    EXPECT_TRUE(TerrainWeightTable::Default().IsValid());
}

TEST(RealmTerrain, FromWeightsTakesItsOwnOrder) {
    // The arguments are all different and add up to 55 + 45 = 100, so each stored weight shows
    // which argument filled it.
    TerrainWeightTable t = TerrainWeightTable::FromWeights(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 45);
    // The argument order is not the kind order: kind 2 holds the fourth argument, kind 3 the
    // third, and kind 5 the tenth.
    const int expected[13] = {1, 2, 4, 3, 5, 10, 45, 6, 0, 0, 7, 9, 8};
    for (int k = 0; k < 13; ++k) EXPECT_EQ(t.weights[k], expected[k]) << k;
    EXPECT_TRUE(t.IsValid());
}

TEST(RealmTerrain, Rolls) {
    const auto& r0z0 = RealmTerrain(0)->zones[0];
    EXPECT_EQ(PickTerrainByWeights(r0z0, 1), 0);
    // Rolls count from 1 and run through the weights in kind order. Kind 0 has weight 80 here, so
    // 80 is its last roll and 81 the first of kind 1.
    EXPECT_EQ(PickTerrainByWeights(r0z0, 80), 0);
    EXPECT_EQ(PickTerrainByWeights(r0z0, 81), 1);
    EXPECT_EQ(PickTerrainByWeights(r0z0, 99), 2); // Water
    // With no weight to land on, the pick reports -1, which must not be used as a terrain index.
    EXPECT_EQ(PickTerrainByWeights(TerrainWeightTable{}, 1), -1);
    // Trying each roll from 1 to 99 leaves no gap where a narrow band of another kind could hide.
    for (int roll = 1; roll <= 99; ++roll) {
        for (int z = 2; z <= 4; ++z)
            EXPECT_EQ(PickTerrainByWeights(RealmTerrain(4)->zones[z], roll), 0);
        int k = PickTerrainByWeights(RealmTerrain(3)->zones[3], roll);
        EXPECT_TRUE(k == 11 || k == 12) << roll;
    }
}

TEST(BoardOffsets, ListsInTheirOrder) {
    auto ring = RingOffsets();
    ASSERT_EQ(ring.size(), 12u);
    EXPECT_EQ(ring[0], BoardOffset(0, 1));
    EXPECT_EQ(ring[3], BoardOffset(1, 0));
    EXPECT_EQ(ring[11], BoardOffset(2, 0));
    // The four squares that share an edge with the centre come first, so a caller can take them as
    // a prefix of the ring.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(std::abs(ring[i].cx) + std::abs(ring[i].cy), 1);
    auto eight = EightNeighbourOffsets();
    ASSERT_EQ(eight.size(), 8u);
    EXPECT_EQ(eight[0], BoardOffset(-1, -1));
    EXPECT_EQ(eight[5], BoardOffset(0, 1));
    std::set<std::pair<int, int>> distinct;
    for (BoardOffset o : eight) distinct.insert({o.cx, o.cy});
    EXPECT_EQ(distinct.size(), 8u);
    // This pattern and the plus include the centre square as their middle entry, index 6 of 13 and
    // index 2 of 5.
    auto band = DiagonalBandOffsets();
    ASSERT_EQ(band.size(), 13u);
    EXPECT_EQ(band[6], BoardOffset(0, 0));
    auto plus = PlusPatternOffsets();
    ASSERT_EQ(plus.size(), 5u);
    EXPECT_EQ(plus[2], BoardOffset(0, 0));
}

TEST(RuleConstants, ValuesAndKillState) {
    // These checks run at compile time, so the functions must stay constexpr and a changed value
    // stops the build.
    static_assert(HandSize() == 5 && MaxCreaturesPerGroup() == 8 && MaxBattleRounds() == 10);
    static_assert(SureHitMissCount() == 5 && MaxNovicesPerStructure() == 8);
    static_assert(StartingNovices() == 6 && CollectionSchema() == 30);
    EXPECT_TRUE(IsSchemaTen(10));
    EXPECT_FALSE(IsSchemaTen(30));

    // The state moves from 1 to 2 on a kill and from 2 to 3 on promotion. Promotion from 1 is
    // refused and changes nothing, and a kill at 3 does not drop the state back to 2.
    int s = 1;
    EXPECT_FALSE(MarkPromoted(s));
    EXPECT_EQ(s, 1);
    MarkHasKilled(s);
    EXPECT_EQ(s, 2);
    EXPECT_TRUE(MarkPromoted(s));
    EXPECT_EQ(s, 3);
    MarkHasKilled(s);
    EXPECT_EQ(s, 3);
    // The flag has two values for three states, so state 2, a kill without promotion, cannot be
    // rebuilt from it.
    EXPECT_EQ(KillStateFromPromotedFlag(true), 3);
    EXPECT_EQ(KillStateFromPromotedFlag(false), 1);
}

TEST(RuleConstants, Conversions) {
    struct {
        // Flag 0 alone does not tell a bad code from a good one, as codes 3 and 4 also have it.
        // Only move -1 marks the code as unknown.
        int in, move, flag;
    } stored[] = {{1, 2, 4}, {2, 1, 2}, {3, 0, 0}, {4, 3, 0}, {0, -1, 0}, {99, -1, 0}, {-5, -1, 0}};
    for (auto c : stored) {
        EXPECT_EQ(StoredMoveCode(c.in), c.move) << c.in;
        EXPECT_EQ(StoredSquareFlag(c.in), c.flag) << c.in;
    }
    // Bits 0 to 19 are ignored and the lowest set bit from 20 up is counted from 1. With bits 23
    // and 25 set the answer is 23 - 19 = 4, and 0 means none is set.
    EXPECT_EQ(HighFieldBitPosition(0xFFFFF), 0);
    EXPECT_EQ(HighFieldBitPosition(1 << 20), 1);
    EXPECT_EQ(HighFieldBitPosition((1 << 23) | (1 << 25) | 7), 4);
    EXPECT_EQ(HighFieldBitPosition(static_cast<int>(0x80000000u)), 12);
    // Four directions give a single bit (4, 2, 16, 8) and the other four a pair of them, such as 6
    // = 4 + 2 and 20 = 16 + 4.
    const int edges[8] = {6, 4, 2, 20, 10, 16, 8, 24};
    for (int d = 0; d < 8; ++d) EXPECT_EQ(EdgeBits(d), edges[d]);
    EXPECT_EQ(EdgeBits(8), 0);
    // A layer is four bits wide: 3 shifted by 4 is 48, and by 8 it is 768.
    EXPECT_EQ(ShiftToLayer(3, 1), 48);
    EXPECT_EQ(ShiftToLayer(3, 2), 768);
    EXPECT_EQ(ShiftToLayer(3, 0), 3);

    using P = CPoint;
    // The results agree with a count of equal coordinates: 2 for the same square, 1 for a shared
    // x, 0 for neither.
    EXPECT_EQ(ComparePositions(P{2, 3}, P{2, 3}), 2);
    EXPECT_EQ(ComparePositions(P{2, 3}, P{0, 0}), 0);
    EXPECT_EQ(ComparePositions(P{0, 0}, P{1, 1}), 0);
    EXPECT_EQ(ComparePositions(P{1, 0}, P{1, 1}), 1);
    EXPECT_EQ(ComparePositions(P{0, 0}, P{0, 0}), 2);
}

} // namespace
