// A saved game with Eagle Eyes, a Hailstorm and a Watersniper with their
// helpers and Smell the Roses driving a group loads and plays on with the
// summaries of the unsaved game, no helper doubled.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cards/gildmoor/tests/gildmoor_test_support.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_groups.h"
#include "model/square.h"
#include "spells/layer_support.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"
#include "testsupport/card_clients.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

// The summary, then per square its live Nature helpers (each with whether
// it still knows a live mother), the hit points and missiles on the board,
// the driven group and the swimming one.
std::string State(CardGame& g) {
    SGameSentry scope(g.context);
    std::string text = qvtest::SummaryWithoutDraws(g);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            CSquare* square = g.At(x, y);
            if (!square) continue;
            std::string here;
            for (const SpellRef& s : AttachedSpells(square))
                if ((s->GetNumber() == 4368 || s->GetNumber() == 4369) && !s->HasEnded())
                    here += " " + std::to_string(s->GetNumber()) +
                            (s->GetMother() && !s->GetMother()->HasEnded() ? "m" : "o") +
                            std::to_string(s->GetRemainingTurns());
            if (CGroup* group = square->GetGroup()) {
                here += group->IsBot() ? " bot" : "";
                for (QVCreature* c : group->Walk()) {
                    here += " " + std::to_string(c->GetHitPoints()) + "/" +
                            std::to_string(c->GetMissile());
                    here += Layers::HasWalkAbility(c, 2) ? "s" : "";
                    int helpers = 0;
                    for (const SpellRef& s : AttachedSpells(c))
                        helpers += !s->HasEnded() && s->GetNumber() == 4370;
                    if (helpers) here += "h" + std::to_string(helpers);
                }
            }
            if (!here.empty()) text += "\n" + std::to_string(x) + "," + std::to_string(y) + here;
        }
    return text;
}

using gildmoor::OnBoth;

CSpell* CastOnSquare(CardGame& g, int number, CPlayer* owner, CSquare* square) {
    CSpell* spell = CreateSpell(number, owner);
    if (spell) spell->SetTarget(square);
    return g.Cast(spell, 7);
}

TEST(GildmoorNatureSaved, ZonesStormsASwimmingArcherAndADrivenGroupLoadAndPlayOn) {
    qvtest::Headless headless;
    CardGame a;
    CGroup* eagle = a.Group(a.Red(), 8, 5, 0, 1);
    a.Group(a.Red(), 8, 6, 0, 1);
    CGroup* storm = a.Group(a.Blue(), 7, 7, 2);
    for (QVCreature* c : storm->Walk()) {
        c->SetMaxHitPoints(12);
        c->SetHitPoints(12);
    }
    CGroup* sniper = a.Group(a.Blue(), 8, 3, 1, 1);
    CGroup* driven = a.Group(a.Blue(), 2, 7, 2);
    ASSERT_TRUE(a.CastOn(1072, a.Red(), eagle->GetFirstCreature()));
    ASSERT_TRUE(CastOnSquare(a, 1073, a.Red(), a.At(7, 7)));
    ASSERT_TRUE(a.CastOn(1079, a.Blue(), sniper->Walk()[1]));
    ASSERT_TRUE(a.CastOn(1075, a.Red(), driven));
    a.RunTurn();
    std::unique_ptr<CardGame> b = qvtest::Reloaded(a);
    ASSERT_TRUE(b);
    const std::string before = State(a);
    ASSERT_NE(before.find("8,6 4368m"), std::string::npos) << before;
    ASSERT_NE(before.find("7,7 4369m"), std::string::npos) << before;
    ASSERT_NE(before.find(" bot"), std::string::npos) << before;
    ASSERT_NE(before.find("sh1"), std::string::npos) << before;
    EXPECT_EQ(State(*b), before);
    // The zone moves with its recruit, the storm and the drive run out.
    for (int turn = 1; turn <= 3; ++turn) {
        if (turn == 1)
            OnBoth(a, *b,
                   [](CardGame& g) { CompleteGroupMoveTo(g.At(8, 5)->GetGroup(), g.At(9, 5)); });
        OnBoth(a, *b, [](CardGame& g) { g.RunTurn(); });
        EXPECT_EQ(State(*b), State(a)) << "turn " << turn;
    }
    const std::string after = State(a);
    EXPECT_NE(after.find("9,4 4368m"), std::string::npos) << after;
    EXPECT_EQ(after.find("4369"), std::string::npos) << after;
    EXPECT_EQ(after.find(" bot"), std::string::npos) << after;
}

} // namespace
