// Both clients of one game, each with its own real kernel, view and deck,
// play Famine and Waste Not alike: equal summaries, shared draws and trace
// lines every turn, while each deck takes only its own player's cards.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "carddata/deck.h"
#include "cards/frostvale/tests/traced_clients.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/square.h"
#include "model/square_array.h"
#include "spells/spell.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

struct GildmoorDeathLockstep : frostvale::TracedClients {
    GildmoorDeathLockstep() {
        for (int side : {0, 1}) {
            SGameSentry scope(Client(side).context);
            Client(side).kernel.SetDeck(&decks[side]);
            for (int card : {154, 47, 154, 47}) decks[side].PutAtBottom(card, 3);
        }
    }
    ~GildmoorDeathLockstep() override {
        for (int side : {0, 1}) {
            SGameSentry scope(Client(side).context);
            Client(side).kernel.SetDeck(nullptr);
        }
    }
    // The summary and the board's Desert squares.
    std::string State(CardGame& g) override {
        std::string text = Summary(g);
        SGameSentry scope(g.context);
        text += "\ndesert";
        for (CSquare* s : BoardSquares())
            if (s->GetTerrainKind() == 4)
                text += " " + std::to_string(s->GetPosition().x) + "," +
                        std::to_string(s->GetPosition().y);
        return text;
    }
    // The player's Dehydration on a recruit on Plains: refused, squandered.
    static void Squander(CardGame& g, CPlayer* owner, int x, int y) {
        CSpell* spell = CreateSpell(1016, owner);
        SpellRef held(spell);
        static_cast<QVCreatureSpell*>(spell)->SetCreature(
            g.At(x, y)->GetGroup()->GetFirstCreature());
        EXPECT_FALSE(g.kernel.CastSpell(spell, 0, nullptr));
    }
    static int Inserted(const CDeck& deck) {
        int n = 0;
        for (int i = 0; i < deck.Count(); ++i) n += deck.CardAt(i).card == 1016;
        return n;
    }
    CDeck decks[2];
};

TEST_F(GildmoorDeathLockstep, FaminePavesTheSameSquaresOnBothClientsAndEnds) {
    Both("famine", [](CardGame& g) {
        g.Group(g.Red(), 4, 4, 1);
        g.Group(g.Blue(), 8, 8, 1);
        ASSERT_TRUE(g.CastOn(1017, g.Red(), &g.world));
    });
    EXPECT_GE(TracedTurns(6), 5);
    const std::string state = State(red);
    const std::string deserts = state.substr(state.rfind("\ndesert"));
    // Five squares (the seed draws five apart), none after its end.
    EXPECT_EQ(std::count(deserts.begin(), deserts.end(), ','), 5) << deserts;
}

TEST_F(GildmoorDeathLockstep, WasteNotPutsEachPlayersSquanderedCardsIntoThatPlayersDeckOnly) {
    Both("waste not", [](CardGame& g) {
        g.Group(g.Red(), 4, 4, 1);
        g.Group(g.Blue(), 8, 8, 1);
        ASSERT_TRUE(g.CastOn(1023, g.Red(), &g.world));
    });
    TracedTurns(1);
    for (int round = 1; round <= 2; ++round) {
        Both("squandered " + std::to_string(round), [](CardGame& g) {
            Squander(g, g.Red(), 8, 8);
            Squander(g, g.Blue(), 4, 4);
            Squander(g, g.Blue(), 8, 8);
        });
        TracedTurns(2);
        // Each deck holds only its own player's cards.
        EXPECT_EQ(Inserted(decks[0]), round);
        EXPECT_EQ(Inserted(decks[1]), 2 * round);
    }
    for (int side : {0, 1}) {
        int said = 0;
        for (const auto& line : Client(side).ui.chat)
            said += line.text == "Dehydration has been inserted into your deck.";
        EXPECT_EQ(said, side == 0 ? 2 : 4) << side;
    }
}

} // namespace
