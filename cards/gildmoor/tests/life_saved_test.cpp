// A saved game with a Faerie Glade and its helpers, a running Court
// Politics and other Life cards of both players loads and plays on with
// the summaries of the unsaved game.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cards/gildmoor/tests/gildmoor_test_support.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"
#include "testsupport/card_clients.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

constexpr int kForest = 1, kPlains = 0;

// The summary, then per forest square its glade helpers (and whether each
// still knows its mother), the levels of the creatures there, and the
// world's Life spells with their remaining turns.
std::string State(CardGame& g) {
    SGameSentry scope(g.context);
    std::string text = qvtest::SummaryWithoutDraws(g);
    for (auto [x, y] : {std::pair{5, 5}, std::pair{5, 6}, std::pair{5, 7}}) {
        CSquare* square = g.At(x, y);
        text += "\n" + std::to_string(x) + "," + std::to_string(y) + " terrain " +
                std::to_string(square->GetTerrainKind());
        for (const SpellRef& s : AttachedSpells(square))
            if (s->GetNumber() == 4362 && !s->HasEnded())
                text += s->GetMother() && !s->GetMother()->HasEnded() ? " glade" : " orphan";
        if (CGroup* group = square->GetGroup())
            for (QVCreature* c : group->Walk()) text += " level " + std::to_string(c->GetLevel());
    }
    text += "\nworld";
    text += gildmoor::LiveSpells(&g.world, true);
    return text;
}

using gildmoor::OnBoth;

TEST(GildmoorLifeSaved, AGladeWithItsHelpersAndCourtPoliticsRunningLoadAndPlayOn) {
    qvtest::Headless headless;
    CardGame a;
    for (auto [x, y] : {std::pair{5, 6}, std::pair{5, 7}})
        AddHelperToTarget(a.At(x, y), kForest, nullptr, true, true);
    a.Group(a.Blue(), 5, 7, 1, 1);
    a.Group(a.Red(), 5, 6, 1);
    ASSERT_TRUE(a.CastOn(1051, a.Red(), static_cast<CSpellTarget*>(a.At(5, 5))));
    ASSERT_TRUE(a.CastOn(1049, a.Red(), &a.world));
    ASSERT_TRUE(a.CastOn(1050, a.Blue(), &a.world));
    ASSERT_TRUE(a.CastOn(1055, a.Blue(), &a.world));
    a.RunTurn();
    std::unique_ptr<CardGame> b = qvtest::Reloaded(a);
    ASSERT_TRUE(b);
    const std::string before = State(a);
    ASSERT_NE(before.find("5,7 terrain 1 glade level"), std::string::npos) << before;
    EXPECT_EQ(State(*b), before);
    // Court Politics runs out and leaves its helper; one glade square stops
    // being Forest, then the others, and the glade ends.
    for (int turn = 1; turn <= 3; ++turn) {
        if (turn == 2)
            OnBoth(a, *b, [](CardGame& g) {
                AddHelperToTarget(g.At(5, 6), kPlains, nullptr, true, true);
            });
        if (turn == 3)
            OnBoth(a, *b, [](CardGame& g) {
                for (auto [x, y] : {std::pair{5, 5}, std::pair{5, 7}})
                    AddHelperToTarget(g.At(x, y), kPlains, nullptr, true, true);
            });
        OnBoth(a, *b, [](CardGame& g) { g.RunTurn(); });
        EXPECT_EQ(State(*b), State(a)) << "turn " << turn;
    }
    const std::string after = State(a);
    EXPECT_EQ(after.find(" glade"), std::string::npos) << after;
    EXPECT_NE(after.find(" 4361/"), std::string::npos) << after;
    EXPECT_EQ(after.find(" 1049/"), std::string::npos) << after;
}

} // namespace
