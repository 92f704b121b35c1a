// A saved Great Bear comes back with its own helper on the bear, not with a
// colony marker made from an old reading of the helper's number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/ambervale_i/tests/saved_state.h"
#include "cards/duskmere/tests/relation_support.h"

namespace {

using qvtest::CardGame;

TEST(SavedBodyTest, AGreatBearLoadsWithItsOwnHelper) {
    Headless headless;
    CardGame a{777};
    Step(a, [](CardGame& g) { ASSERT_TRUE(g.CastOn(509, g.Red(), g.At(4, 4))); });
    const std::vector<std::uint8_t> saved = qvtest::SaveCardGame(a);
    CardGame b{1};
    ASSERT_TRUE(qvtest::LoadCardGame(b, saved));
    Step(b, [](CardGame& g) {
        CGroup* bears = g.At(4, 4)->GetGroup();
        ASSERT_TRUE(bears);
        QVCreature* bear = bears->GetFirstCreature();
        ASSERT_TRUE(bear);
        CSpell* helper = bear->FindSpell(4234);
        ASSERT_TRUE(helper);
        EXPECT_EQ(helper->GetOwner(), g.Red());
        EXPECT_EQ(bear->FindSpell(4235), nullptr);
        EXPECT_EQ(g.At(4, 4)->FindSpell(4235), nullptr);
    });
    for (const auto& box : qvplatform::ShownBoxes())
        EXPECT_EQ(box.text.find("Target is null"), std::string::npos) << box.text;
}

} // namespace
