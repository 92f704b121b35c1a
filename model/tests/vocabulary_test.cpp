/*
 * Pins the conversions between codes, bit masks, indexes, letters and display names that the
 * vocabulary functions offer. Most tests combine literal expectations for edge cases with a loop
 * that sends valid codes through one table and back through another, so tables that drift apart
 * fail even where no literal names the row. Misses are checked against the fallback of the
 * particular function, which may be 0, -1, an empty string or a code just past the last. The card
 * set switches outlast a call, so their test resets them before parsing.
 */
#include "model/vocabulary.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Vocabulary, SpellKindsBothWays) {
    EXPECT_EQ(SpellKindFromName("Hero"), 5);
    // A name that is not found gives 6, just past the kinds 1 to 5, whereas the letter lookup
    // gives 0, so callers need a different failure check for each.
    EXPECT_EQ(SpellKindFromName(""), 6);
    EXPECT_EQ(SpellKindFromName("hero"), 6); // case-sensitive
    EXPECT_EQ(SpellKindFromLetter('n'), 0);
    EXPECT_EQ(SpellKindFromLetter('x'), 0);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(SpellKindFromName(SpellKindName(k)), k);
        EXPECT_EQ(SpellKindFromLetter(SpellKindLetter(k)), k);
    }
    EXPECT_EQ(SpellKindName(2), "Manifestation");
}

TEST(Vocabulary, TargetKinds) {
    EXPECT_EQ(TargetKindFromLetter('M'), 12);
    EXPECT_EQ(TargetKindName(12), "Group");
    EXPECT_EQ(TargetKindName(5), "Recruit"); // lowest bit names a mixed mask
    // Combined masks do not follow bit position: 128 is the eighth bit and has index 8, but 3,
    // which is 1 | 2, has index 9.
    EXPECT_EQ(TargetKindIndex(3), 9);
    EXPECT_EQ(TargetKindIndex(0), 0);
    EXPECT_EQ(TargetKindIndex(128), 8);
    EXPECT_EQ(TargetKindFromLetter('n'), 0);
    EXPECT_EQ(TargetKindFromLetter('?'), 0);
    // The index lookup answers 11 here, beyond the indexes 1 to 10 of the loop, while the mask
    // lookup answers 0.
    EXPECT_EQ(TargetKindIndexFromName("Nothing"), 11);
    EXPECT_EQ(TargetKindFromName("Nothing"), 0);
    // The way back from mask, name and letter works only if all three are distinct across the ten
    // rows.
    for (int i = 1; i <= 10; ++i) {
        int mask = TargetKindMaskByIndex(i);
        EXPECT_EQ(TargetKindIndex(mask), i);
        EXPECT_EQ(TargetKindIndexFromName(TargetKindNameByIndex(i)), i);
        EXPECT_EQ(TargetKindFromName(TargetKindNameByIndex(i)), mask);
        EXPECT_EQ(TargetKindFromLetter(TargetKindLetter(mask)), mask);
    }
}

TEST(Vocabulary, ManaKinds) {
    EXPECT_EQ(ManaIndexFromMask(63), 7);
    // 63 is all six sphere bits and has its own index 7; 3 is a mixture of two bits and falls back
    // to index 0.
    EXPECT_EQ(ManaIndexFromMask(3), 0);
    EXPECT_EQ(ManaName(3), "No_mana");
    EXPECT_EQ(OppositeMana(16), 32);
    // A mixed mask does not survive two calls: 3 gives 63, and 63 gives 0. The double call in the
    // loop therefore holds for the table masks, not for 3.
    EXPECT_EQ(OppositeMana(3), 63);
    EXPECT_EQ(OppositeMana(63), 0);
    EXPECT_EQ(ManaLetter(3), 'n');
    EXPECT_EQ(ManaFromLetter('z'), 0);
    EXPECT_EQ(ManaFromName("order"), 0); // display names only
    EXPECT_EQ(ManaIndexFromName("order"), 1);
    // Unlike ManaFromName, this lookup knows the lower-case spelling, and a miss gives 8, one past
    // the highest index.
    EXPECT_EQ(ManaIndexFromName("Order"), 8);
    for (int i = 0; i <= 7; ++i) {
        int mask = ManaMaskByIndex(i);
        EXPECT_EQ(ManaIndexFromMask(mask), i);
        EXPECT_EQ(ManaIndexFromName(ManaNameByIndex(i)), i);
        EXPECT_EQ(ManaFromName(ManaName(mask)), mask);
        EXPECT_EQ(ManaFromLetter(ManaLetter(mask)), mask);
        EXPECT_EQ(OppositeMana(OppositeMana(mask)), mask);
    }
    // Forward and back must be inverse permutations of 0 to 6; since 2 goes forward to 6, 6 has to
    // come back to 2.
    for (int i = 0; i <= 6; ++i) {
        EXPECT_EQ(ManaOrderBack(ManaOrderForward(i)), i);
        EXPECT_EQ(ManaOrderForward(ManaOrderBack(i)), i);
    }
    EXPECT_EQ(ManaOrderForward(2), 6);
}

TEST(Vocabulary, HouseBitsIndexesNamesAndRaces) {
    // House bits are not in index order: house 3 has bit 11, not 1 << 2, so the conversion needs
    // the table and cannot be replaced by a shift.
    EXPECT_EQ(HouseBitFromIndex(3), 2048);
    EXPECT_EQ(HouseIndexFromBit(2048), 3);
    EXPECT_EQ(HouseIndexFromLetter('-'), 13);
    EXPECT_EQ(RaceNameOfHouseBit(64), "Imp");
    // Two bits together are no single house. The race lookup then says "None", but the house name
    // lookup returns an empty string.
    EXPECT_EQ(RaceNameOfHouseBit(3), "None");
    EXPECT_EQ(HouseNameOfBit(3), "");
    EXPECT_EQ(HouseBitFromRaceName("Nobody"), 0);
    int allBits = 0;
    for (int h = 1; h <= 12; ++h) {
        int bit = HouseBitFromIndex(h);
        allBits |= bit;
        EXPECT_EQ(HouseIndexFromBit(bit), h);
        EXPECT_EQ(HouseIndexFromName(HouseName(h)), h);
        EXPECT_EQ(HouseIndexFromLetter(HouseLetter(h)), h);
        EXPECT_EQ(HouseBitFromRaceName(RaceName(h)), bit);
        EXPECT_EQ(HouseNameOfBit(bit), HouseName(h));
        EXPECT_EQ(HouseManaMask(h), HouseManaPair(h).first | HouseManaPair(h).second);
    }
    // 4095 is the low twelve bits, so the twelve houses fill them without a gap.
    EXPECT_EQ(allBits, 4095);
    // The added 4096 is a thirteenth bit outside the houses and must not be counted.
    EXPECT_EQ(CountHouseBits(4095 | 4096), 12);
}

TEST(Vocabulary, HouseDescriptionsBeginWithTheirHeading) {
    EXPECT_EQ(HouseDescription(0), "");
    // Searching backwards from position 0 can match only at the very start, so 0 means the text
    // has this prefix.
    EXPECT_EQ(HouseDescription(1).rfind("House of Making (Order/Will)\r\n", 0), 0u);
    EXPECT_EQ(HouseDescription(9).rfind("House of Despair (Mystery/Strife)\r\n", 0), 0u);
    for (int h = 1; h <= 12; ++h) {
        // The bounds are inclusive and catch a description that was cut short or run together with
        // another.
        std::size_t n = HouseDescription(h).size();
        EXPECT_GE(n, 238u) << HouseName(h);
        EXPECT_LE(n, 293u) << HouseName(h);
    }
}

TEST(Vocabulary, AbilityTextsAreTestedInTableOrder) {
    // 40 is 32 | 8, and 8 alone gives the missile text, so the hand damage entry has to be tested
    // before the missile one. Reordering the table would change the answer for houses with both
    // spheres.
    EXPECT_EQ(HouseAbilityText(40), "+1 Hand damage in combat round 2"); // War + Life
    EXPECT_EQ(HouseAbilityText(8), "+1 Missile damage in combat round 1");
    EXPECT_EQ(HouseAbilityText(2), "Waterwalk");
    EXPECT_EQ(HouseAbilityText(1024), "Mountainwalk");
    EXPECT_EQ(HouseAbilityText(1), ""); // Body
    EXPECT_EQ(HouseAbilityText(0), "");
}

TEST(Vocabulary, SistersAndAffinityOrder) {
    EXPECT_EQ(SisterHouse(2), 3); // Life and Hope
    EXPECT_EQ(SisterHouse(3), 2);
    // Sisters form six pairs: the relation leads back after two steps and no house is its own
    // sister.
    for (int h = 1; h <= 12; ++h) {
        EXPECT_EQ(SisterHouse(SisterHouse(h)), h);
        EXPECT_NE(SisterHouse(h), h);
    }
    EXPECT_EQ(HousesLedBy(1), std::make_pair(1, 5));
    EXPECT_EQ(HousesLedBy(3), std::make_pair(0, 0));
    EXPECT_EQ(HousesLedBySecondSphere(1), std::make_pair(10, 12));
    // The row starts with the pairs 1, 5 and 10, 12 returned by the two calls for 1 above; the
    // other eight houses follow in ascending order.
    std::array<int, 12> making = {1, 5, 10, 12, 2, 3, 4, 6, 7, 8, 9, 11};
    EXPECT_EQ(HouseAffinityOrder(1), making);
    for (int h = 1; h <= 12; ++h) {
        auto order = HouseAffinityOrder(h);
        // A house listed twice would shrink the set to 11 or fewer.
        EXPECT_EQ(std::set<int>(order.begin(), order.end()).size(), 12u);
    }
}

TEST(Vocabulary, UnitClassesAndKindWords) {
    EXPECT_EQ(UnitClassFromName("novice"), 8);
    EXPECT_EQ(UnitClassFromName("none"), 0);
    EXPECT_EQ(UnitClassFromName("knight"), 9);
    // The class sits above bit 11: 3 * 4096 is 12288 and 8 * 4096 is 32768. Going back, the 64
    // below that field is ignored.
    EXPECT_EQ(UnitClassToKindBits(3), 12288);
    EXPECT_EQ(UnitClassToKindBits(8), 32768);
    EXPECT_EQ(UnitClassFromKindBits(4096 | 64), 1);
    // 1 and 2 change places, as do 0 and 3. The codes 4 and 8 also go to 3, so for them a second
    // swap gives 0 and not the original code.
    struct {
        int code, swapped;
    } swaps[] = {{1, 2}, {2, 1}, {0, 3}, {3, 0}, {4, 3}, {8, 3}};
    for (auto s : swaps) EXPECT_EQ(SwapRecruitClass(s.code), s.swapped) << s.code;

    // 2048 | 1 uses both ends of a twelve-bit value, so a field that is too narrow or overlaps its
    // neighbour shows up in the unpacked numbers.
    int key = PackPoolKey(1000, 2, 2048 | 1);
    int n, c, h;
    UnpackPoolKey(key, n, c, h);
    EXPECT_EQ(n, 1000);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(h, 2049);
}

TEST(Vocabulary, EventNames) {
    EXPECT_EQ(EventName(0), "");
    EXPECT_EQ(EventName(1), "ON_COMMENCE_PHASE");
    EXPECT_EQ(EventName(50), "ON_KILL_ANIMATED_EFFECT");
    EXPECT_EQ(EventName(51), "ALTER_MELEE_WEAPON_DAMAGE");
    EXPECT_EQ(EventName(79), "ALTER_SPELL_COST");
    EXPECT_EQ(EventName(86), "ALTER_LABEL_STRING");
    EXPECT_EQ(EventName(87), "");
    // The set exposes a name entered for two events, which the spot checks above could miss.
    std::set<std::string> distinct;
    for (int e = 1; e <= 86; ++e) distinct.insert(EventName(e));
    EXPECT_EQ(distinct.size(), 86u);
    // Single bits 1 to 16 map to 67 to 71 in order. Event 72 serves bit 32 and is also the
    // fallback for 0 and for the mixed mask 3.
    struct {
        int bit, event;
    } walks[] = {{1, 67}, {2, 68}, {4, 69}, {8, 70}, {16, 71}, {32, 72}, {0, 72}, {3, 72}};
    for (auto w : walks) EXPECT_EQ(WalkAlterationEvent(w.bit), w.event) << w.bit;
    EXPECT_EQ(EventName(WalkAlterationEvent(2)), "ALTER_SWIMMING");
}

TEST(Vocabulary, Terrains) {
    EXPECT_EQ(TerrainKindName(-1), "none");
    EXPECT_EQ(TerrainKindName(0), "Plains");
    // These two texts give 0, which is also the code of Plains, while "none" gives 13, just past
    // the real kinds 0 to 12.
    EXPECT_EQ(TerrainKindFromName("<anything"), 0);
    EXPECT_EQ(TerrainKindFromName(""), 0);
    EXPECT_EQ(TerrainKindFromName("none"), 13);
    EXPECT_EQ(TerrainKindFromSymbol('@'), 8);
    EXPECT_EQ(TerrainKindFromSymbol('#'), 13);
    EXPECT_EQ(TerrainSidebarImage(12), "sidebars\\terrain\\Barren.jpg");
    // 262144 is 1 << 18. Kinds without a filter bit give 0, which adds nothing when combined into
    // a mask.
    EXPECT_EQ(TerrainFilterBit(2), 262144);
    EXPECT_EQ(TerrainFilterBit(8), 0);
    EXPECT_EQ(TerrainFilterBit(-1), 0);
    for (int k = 0; k <= 12; ++k) {
        EXPECT_EQ(TerrainKindFromName(TerrainKindName(k)), k);
        EXPECT_EQ(TerrainKindFromSymbol(TerrainKindSymbol(k)), k);
    }
}

TEST(Vocabulary, Realms) {
    EXPECT_EQ(RealmDescription(-1), "");
    EXPECT_EQ(RealmDescription(4), "");
    // The two spaces after the full stop are part of the expected text.
    EXPECT_NE(RealmDescription(3).find("Voids.  Has"), std::string::npos);
    EXPECT_EQ(RealmArtCard(0), 86);
    // Art cards reach realm 6 although realm 4 already has no description, so the two tables need
    // separate bounds.
    EXPECT_EQ(RealmArtCard(6), 419);
    EXPECT_EQ(RealmArtCard(7), 0);
    for (int r = 0; r <= 7; ++r)
        EXPECT_EQ(RealmHasVaryingTowns(r), r == 2 || r == 3 || r == 5 || r == 6) << r;
}

// Sets overlap: 430, 587 and 650 lie between 4 and 713, which are both in set 0, yet they report
// sets 1, 2 and 3. Card 714 falls in a gap and gives -1.
TEST(Vocabulary, CardSetOfNumberTakesTheHighestSet) {
    struct {
        int card, set;
    } cases[] = {{430, 1},  {700, 0}, {1096, 5}, {3, -1},  {4, 0},     {713, 0},
                 {714, -1}, {587, 2}, {650, 3},  {928, 4}, {1097, -1}, {400, 1}};
    for (auto c : cases) EXPECT_EQ(CardSetOfNumber(c.card), c.set) << c.card;
    EXPECT_EQ(CardSetNameOfNumber(1000), "Gildmoor");
    EXPECT_EQ(CardSetFromName("Duskmere"), 2);
    // A missed name gives 6, one past the last set, but a missed letter gives -1.
    EXPECT_EQ(CardSetFromName("duskmere"), 6);
    EXPECT_EQ(CardSetFromLetter('F'), 4);
    EXPECT_EQ(CardSetFromLetter('Z'), -1);
    EXPECT_EQ(CardSetCreditColours(4).background, (CardSetColour{246, 251, 255}));
}

TEST(Vocabulary, CardSetSwitchTexts) {
    // The result is -1 on success, otherwise the offset of the first character that does not fit.
    // In "-A;+Z" that is the Z at 4; in "+" it is the end of the text at 1. One trailing semicolon
    // is accepted, a second one is not.
    struct {
        const char* text;
        int result;
    } cases[] = {{"+G", -1},  {"-A;+Z", 4}, {"+", 1},    {"+G,", 2}, {"", -1},
                 {"+G;", -1}, {"G", 0},     {"+G;;", 3}, {"+G;-", 4}};
    for (auto c : cases) {
        ResetCardSetSwitches();
        EXPECT_EQ(ParseCardSetSwitches(c.text), c.result) << c.text;
    }
    ResetCardSetSwitches();
    EXPECT_FALSE(CardSetSwitch(5));
    EXPECT_EQ(ParseCardSetSwitches("+G;-D"), -1);
    EXPECT_TRUE(CardSetSwitch(5));
    EXPECT_FALSE(CardSetSwitch(2));
    EXPECT_TRUE(IsCardSetOn(1000));
    EXPECT_FALSE(IsCardSetOn(520));
    EXPECT_FALSE(IsCardSetOn(3)); // in no set

    // Items before an error stay applied.
    ResetCardSetSwitches();
    EXPECT_EQ(ParseCardSetSwitches("-A;+Z"), 4);
    EXPECT_FALSE(CardSetSwitch(0));
    // Reset restores defaults instead of clearing: set 0 comes back on, while set 5 starts off.
    ResetCardSetSwitches();
    EXPECT_TRUE(CardSetSwitch(0));
}

TEST(Vocabulary, Rarities) {
    EXPECT_EQ(RarityName(-1), "");
    EXPECT_EQ(RarityName(3), "Very Rare");
    EXPECT_EQ(RarityFromName("Common"), 0);
    EXPECT_EQ(RarityFromName("Legendary"), 7);
    EXPECT_EQ(RarityFromName(""), 7);
    // The shown rarity depends on the card as well: a stored 3 stays 3 for card 100 but becomes 4
    // for 43, 5 for 1083 and 6 for 22.
    struct {
        int card, stored, shown;
    } cases[] = {{650, 3, 4}, {650, 1, 1},  {600, 4, 5}, {43, 3, 4},  {22, 3, 6},
                 {333, 5, 6}, {1083, 3, 5}, {100, 3, 3}, {100, 6, 6}, {22, 2, 2}};
    for (auto c : cases) EXPECT_EQ(CardRarity(c.card, c.stored), c.shown) << c.card;
}

TEST(Vocabulary, SmallWordTables) {
    EXPECT_EQ(PlayerColourName(2), "Neutral");
    EXPECT_EQ(OtherPlayerIndex(0), 1);
    EXPECT_EQ(OtherPlayerIndex(1), 0);
    // Only 0 and 1 trade places; the neutral index 2 and -1 pass through unchanged.
    EXPECT_EQ(OtherPlayerIndex(2), 2);
    EXPECT_EQ(OtherPlayerIndex(-1), -1);
    // Here -1 is a category with a name of its own, not a miss.
    EXPECT_EQ(SummaryCategoryName(-1), "Terse");
    EXPECT_EQ(SummaryCategoryName(6), "Minion spells");
    EXPECT_EQ(SummaryCategoryName(7), "Mana");
    EXPECT_EQ(SummaryCategoryName(8), "Novices");
    EXPECT_EQ(DirectionName(3), "up");
    EXPECT_EQ(DirectionName(2), "down");
    EXPECT_EQ(DirectionName(4), "");
    EXPECT_EQ(GroupStateName(9), "");
    EXPECT_EQ(GroupStateName(8), "leaped and slid");
    EXPECT_EQ(MoveKindName(1), "attack");
    EXPECT_EQ(MoveKindName(2), "");
    EXPECT_EQ(JudgementName(2), "worse");
}

TEST(Vocabulary, Artists) {
    EXPECT_EQ(ArtistName(0), "");
    EXPECT_EQ(ArtistFromName(ArtistName(18)), 18);
    EXPECT_EQ(ArtistFromName("Nobody"), 19);
    EXPECT_EQ(CardArtistIndex(3), 2); // unmapped: no credit line
    EXPECT_EQ(CardArtistText(3), ArtistName(2));
    int mapped = 0;
    for (int card = 1; card <= 1096; ++card) {
        int a = CardArtistIndex(card);
        EXPECT_GE(a, 1);
        EXPECT_LE(a, 18);
        // Artist 2 doubles as the answer for unmapped cards, so the count covers the cards that
        // yield some other artist.
        if (a != 2) ++mapped;
    }
    EXPECT_EQ(mapped, 100);
}

TEST(Vocabulary, AreaOffsets) {
    EXPECT_EQ(AreaFacing(0), -1);
    EXPECT_EQ(AreaFacing(11), 3);
    EXPECT_EQ(AreaFacing(13), -1);
    EXPECT_EQ(AreaOffset(20), BoardOffset(0, 0));
    EXPECT_EQ(AreaOffset(6), BoardOffset(-2, 0));
    // An offset outside the area gives 13, one past the last index, while an index outside it
    // gives the offset 0, 0.
    EXPECT_EQ(AreaOffsetIndex({3, 3}), 13);
    for (int i = 0; i <= 12; ++i) EXPECT_EQ(AreaOffsetIndex(AreaOffset(i)), i);
    // Facing follows the direction of the offset.
    for (int i = 1; i <= 12; ++i) {
        auto [x, y] = AreaOffset(i);
        int facing = AreaFacing(i);
        if (facing == 0) {
            EXPECT_TRUE(y < 0 && x <= 0) << i;
        }
        // This is the mirror image of facing 0: negating both coordinates turns one condition into
        // the other.
        if (facing == 2) {
            EXPECT_TRUE(y > 0 && x >= 0) << i;
        }
    }
}

TEST(Vocabulary, CombineAnswersPrecedence) {
    // Listed from strongest to weakest. With j never below i, order[i] must win whichever side it
    // is passed on.
    const int order[] = {2, 3, 4, 6, 1};
    for (int i = 0; i < 5; ++i) {
        for (int j = i; j < 5; ++j) {
            EXPECT_EQ(CombineAnswers(order[i], order[j]), order[i]);
            EXPECT_EQ(CombineAnswers(order[j], order[i]), order[i]);
        }
        EXPECT_EQ(CombineAnswers(order[i], 5), order[i]);
        EXPECT_EQ(CombineAnswers(7, order[i]), order[i]);
    }
    EXPECT_EQ(CombineAnswers(5, 5), 5);
    // Neither 0 nor 7 is in the list, so together they reduce to the neutral answer 5.
    EXPECT_EQ(CombineAnswers(0, 7), 5);
    int held = 5;
    // Starting from the neutral 5, the held answer goes 5, 1, 6, 6: the 1 replaces 5, the 6
    // outranks 1, and the last 5 changes nothing.
    for (int a : {5, 1, 6, 5}) CombineAnswerInto(held, a);
    EXPECT_EQ(held, 6);
}

TEST(Vocabulary, CardTextLetters) {
    EXPECT_EQ(CardTextCodeFromLetter('S'), 0);
    EXPECT_EQ(CardTextCodeFromLetter('f'), 1);
    EXPECT_EQ(CardTextCodeFromLetter('M'), 2);
    EXPECT_EQ(CardTextCodeFromLetter('n'), 4);
    EXPECT_EQ(CardTextCodeFromLetter('H'), 5);
    // A miss has to be -1, because 0 is the code of 'S'.
    EXPECT_EQ(CardTextCodeFromLetter('X'), -1);
}

} // namespace
