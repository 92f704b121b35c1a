/*
 * Checks that a layer record of integers and spell links survives being written as text and read
 * back in the same order. Links travel as instance numbers, so the reader needs a finder that
 * turns a number into a spell before links are taken.
 */
#include "spells/layer_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "spells/spell.h"
#include "spells/tests/spell_fixtures.h"

namespace {

using qvtest::ScriptSpell;

TEST(LayerStateTest, TheRecordRoundTripsAndResolvesLinksByInstanceNumber) {
    ScriptSpell mother(11, nullptr);
    // The spell needs its instance number before the link is written, as that number is what the
    // finder compares.
    mother.GiveInstanceNumber();
    CLayerState out;
    out.PutLink(&mother);
    out.PutLink(nullptr);
    out.Put(-7);
    CLayerState in;
    ASSERT_TRUE(CLayerState::Read(out.Text(), in));
    EXPECT_EQ(in.Count(), 3);
    in.SetFinder([&](int instance) -> CSpell* {
        return instance == mother.GetInstanceIndex() ? &mother : nullptr;
    });
    EXPECT_EQ(in.TakeLink(), &mother);
    EXPECT_EQ(in.TakeLink(), nullptr);
    int v = 0;
    EXPECT_TRUE(in.Take(v));
    EXPECT_EQ(v, -7);
    // Past the end (a record from before a layer kept a field): unchanged.
    v = 42;
    EXPECT_FALSE(in.Take(v));
    EXPECT_EQ(v, 42);
    EXPECT_EQ(in.TakeLink(), nullptr);
}

TEST(LayerStateTest, DamagedOrUnknownRecordsAreRefused) {
    const std::vector<std::string> refused{
        "", "L2 1 0", "x1 1 0", "L1", "L1 -1", "L1 3 1 2", "L1 1 1 extra", "L1 2 1 z",
        "L1 99999999 1"};
    for (const std::string& text : refused) {
        CLayerState state;
        // This value shows that a refused read also empties a record that already held something.
        state.Put(5);
        EXPECT_FALSE(CLayerState::Read(text, state)) << text;
        EXPECT_EQ(state.Count(), 0) << text;
    }
    CLayerState empty;
    EXPECT_TRUE(CLayerState::Read("L1 0", empty));
    EXPECT_TRUE(empty.AtEnd());
}

} // namespace
