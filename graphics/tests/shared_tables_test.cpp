/*
 * Pins the contents of the shared lookup tables and the copy behaviour of local attributes. Other
 * code finds these entries by index or exact keyword, so a reordered or reworded entry shows up
 * here.
 */
#include <gtest/gtest.h>

#include "graphics/attributes.h"
#include "graphics/shared_tables.h"

TEST(SharedTables, DeclineReasonsRoundTripByKeyword) {
    for (int k = 0; k < kDeclineReasonCount; ++k)
        EXPECT_EQ(DeclineReasonOfKeyword(DeclineReasonKeyword(k)), k) << k;
    EXPECT_EQ(DeclineReasonOfKeyword("MANUAL"), 5);
    EXPECT_EQ(DeclineReasonText(5), "has declined your challenge");
    EXPECT_EQ(DeclineReasonKeyword(2), "YOU'RE_MUTED");
    EXPECT_EQ(DeclineReasonText(8), "stands still as you withdraw your challenge");
    // Keywords match exactly, including case, spaces and length; everything else in this list
    // gives 9.
    for (const char* other : {"manual", "MANUAL ", "", " MANUAL", "MANUA"})
        EXPECT_EQ(DeclineReasonOfKeyword(other), 9) << other;
}

TEST(SharedTables, AppKindsLaunchLinesAndNotice) {
    const char* names[] = {"2Browser", "2Quillmark", "2Fenwarden", "2Player", "2Server"};
    // The loop is bounded by kAppKindCount, so a new kind also needs its name added to the array
    // above.
    for (int k = 0; k < kAppKindCount; ++k) EXPECT_EQ(AppKindName(k), names[k]);
    EXPECT_EQ(AppKindName(3) + ".bmp", "2Player.bmp");
    EXPECT_EQ(LaunchLineIds[0], (SDdxData{516, 508, 500}));
    // Each field is 7 above that of entry 0, for example 516 + 7 = 523.
    EXPECT_EQ(LaunchLineIds[7], (SDdxData{523, 515, 507}));
    EXPECT_EQ(SessionKeyTestNotice, "Unable to test with current session key.");
}

TEST(Attributes, LocalCopiesAndClones) {
    TLocalAttr<SFormatData> format;
    EXPECT_EQ(format.Get()->mode, 2);
    EXPECT_TRUE(format.Get()->text.empty());
    EXPECT_TRUE(format.IsLocal());
    format.Get()->text = "%d";
    auto clone = CloneAttr<SFormatData>(&format);
    format.Get()->mode = 3;
    EXPECT_EQ(clone->Get()->mode, 2); // a clone holds its own copy
    EXPECT_EQ(clone->Get()->text, "%d");
    clone->CopyFrom(format);
    EXPECT_EQ(clone->Get()->mode, 3);
    EXPECT_EQ(TLocalAttr<unsigned>(10).Get()[0], 10u);
    // Cloning a null attribute gives null.
    EXPECT_EQ(CloneAttr<unsigned>(nullptr), nullptr);
}
