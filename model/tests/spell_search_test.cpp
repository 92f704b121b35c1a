// The record of a sweep over a target's spells.
#include "model/spell_search.h"

#include <gtest/gtest.h>

#include "model/tests/model_fixture.h"

namespace {

using namespace qvtest;

// IsOther needs the enchant flag together with the alteration or conjuration type, and it refuses
// the searcher itself and null.
TEST(SpellSearch, OthersAreEnchantmentsButTheSearcherAndKindsMatchByMask) {
    ModelGame g;
    SpellRef searcher(new TestSquareSpell(772, CSpell::kSquare, CSpell::kConjuration));
    SpellSearch search{searcher.get(), 0};
    struct Case {
        int type;
        bool enchant;
        bool other;
    };
    // Each row holds type, enchant flag and expected answer; the third repeats the first without
    // the flag, which alone turns the answer to false.
    const Case cases[] = {{CSpell::kAlteration, true, true},
                          {CSpell::kConjuration, true, true},
                          {CSpell::kAlteration, false, false},
                          {CSpell::kSummoning, true, false},
                          {CSpell::kHero, true, false}};
    for (const Case& c : cases) {
        SpellRef s(new TestSquareSpell(773, CSpell::kSquare, c.type));
        s->SetEnchantFlag(c.enchant);
        EXPECT_EQ(search.IsOther(s.get()), c.other) << c.type;
    }
    EXPECT_FALSE(search.IsOther(searcher.get()));
    EXPECT_FALSE(search.IsOther(nullptr));

    // A mask of 0 accepts any kind; otherwise one shared bit is enough, as with the square bit
    // here.
    EXPECT_TRUE(search.MatchesTargetKind(searcher.get(), 0));
    EXPECT_TRUE(search.MatchesTargetKind(searcher.get(), CSpell::kSquare | CSpell::kTerrain));
    EXPECT_FALSE(search.MatchesTargetKind(searcher.get(), CSpell::kGroup));
    EXPECT_TRUE(AlwaysTrue(search, nullptr, searcher.get()));
}

TEST(SpellSearch, ExpireVisitedEndsTheSpellAndAnswersTheResult) {
    ModelGame g;
    CSquare* s = g.At(5, 5);
    auto* mark = new TestSquareSpell(774, CSpell::kSquare, CSpell::kAlteration);
    mark->SetTarget(s);
    mark->SetState(CSpell::kInEffect);
    s->AttachDirect(mark);
    // Held across the call, because mark is still read after the square has dropped it.
    SpellRef keep(mark);
    SpellSearch search{nullptr, 3};
    // The answer is the 3 given at construction, whatever spell is visited; null ends nothing and
    // still yields 3.
    EXPECT_EQ(search.ExpireVisited(mark), 3);
    EXPECT_TRUE(mark->HasEnded());
    EXPECT_EQ(s->FindSpell(774), nullptr);
    EXPECT_EQ(search.ExpireVisited(nullptr), 3);
}

} // namespace
