// A game saved with a Justicars' Reserve in effect loads into a fresh game
// and plays on as the unsaved game does: the square children come back once
// each with their mother and turns, the world child comes back as the
// card's one child and not among its square children, and the card runs
// out at the same turn.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cards/ambervale_i/tests/saved_state.h"
#include "model/creature.h"
#include "model/square.h"
#include "platform/message_box.h"
#include "spells/mother_layers.h"
#include "spells/spell_node.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;
using qvtest::Headless;
using qvtest::Step;

std::vector<CSpell*> Children(CardGame& g) {
    CSpell* card = g.At(5, 5)->FindSpell(436);
    BChildList* list = card ? ChildListOf(card) : nullptr;
    return list ? list->Children() : std::vector<CSpell*>{};
}

int OnWorld(CardGame& g, int number) {
    int n = 0;
    for (CSpellNode* node = g.world.GetSpellList(); node; node = node->Next())
        if (CSpell* s = node->Spell(); s && !node->IsDead() && !s->HasEnded())
            n += s->GetNumber() == number;
    return n;
}

std::string Summary(CardGame& g) {
    std::string text =
        qvtest::SavedStateText(g, [](std::ostream& out, QVCreature* c, CGamePlayer*) {
            out << c->IsAlive() << " " << c->GetHitPoints();
        });
    SGameSentry scope(g.context);
    text += "\nchildren";
    for (CSpell* child : Children(g))
        text += " " + std::to_string(child->GetNumber()) + "@" +
                std::to_string(dynamic_cast<CSquare*>(child->GetTarget())->GetPosition().x) + "," +
                std::to_string(dynamic_cast<CSquare*>(child->GetTarget())->GetPosition().y) + "/" +
                std::to_string(child->GetRemainingTurns());
    return text + "\nworld " + std::to_string(OnWorld(g, 4187));
}

TEST(SavedJusticeLegendTest, AReserveWithItsChildrenLoadsAndRunsOut) {
    Headless headless;
    CardGame a{778};
    Step(a, [](CardGame& g) {
        ASSERT_TRUE(g.CastOn(436, g.Red(), g.At(5, 5)));
        g.RunTurn();
        g.RunTurn();
    });
    const std::unique_ptr<CardGame> loaded = qvtest::Reloaded(a);
    ASSERT_TRUE(loaded);
    CardGame& b = *loaded;
    EXPECT_EQ(Summary(b), Summary(a));
    Step(b, [](CardGame& g) {
        CSpell* card = g.At(5, 5)->FindSpell(436);
        ASSERT_TRUE(card);
        std::vector<CSpell*> children = Children(g);
        EXPECT_EQ(children.size(), 9u);
        for (CSpell* child : children) {
            EXPECT_EQ(child->GetNumber(), 4186);
            EXPECT_EQ(child->GetMother(), card);
        }
        CSpell* world = g.world.FindSpell(4187);
        ASSERT_TRUE(world);
        EXPECT_EQ(world->GetMother(), card);
        EXPECT_EQ(OnWorld(g, 4187), 1);
        // Summonings are still barred away from the block.
        EXPECT_FALSE(g.CastOn(444, g.Blue(), g.At(9, 5)));
    });
    for (int turn = 0; turn < 4; ++turn) {
        Step(a, [](CardGame& g) { g.RunTurn(); });
        Step(b, [](CardGame& g) { g.RunTurn(); });
        ASSERT_EQ(Summary(b), Summary(a)) << "turn " << turn;
    }
    for (CardGame* g : {&a, &b})
        Step(*g, [](CardGame& game) {
            EXPECT_EQ(game.At(5, 5)->FindSpell(436), nullptr);
            EXPECT_EQ(OnWorld(game, 4187), 0);
            EXPECT_TRUE(game.CastOn(444, game.Blue(), game.At(9, 5)));
        });
}

} // namespace
