// Al Hakim's reveal between the two clients of one game, with the chat
// link between them: the game windows' chat agents on a loopback game
// channel. The owner's client shows its deck itself and receives the
// opponent's hand as the opponent's chat line; nothing shared changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "carddata/deck.h"
#include "cards/legends/tests/reveal_chat_link.h"
#include "kernel/agents/game_messages.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/square.h"
#include "spells/spell.h"
#include "spells/spell_links.h"
#include "testsupport/card_clients.h"

namespace {

using qvtest::CardGame;

using RevealChatTest = legendtest::RevealChatLink;

TEST_F(RevealChatTest, TheOwnersClientReceivesTheOpponentsHandAsItsChatLine) {
    Cards(0, 5, 4, 0);
    Cards(1, 4, 2, 7);
    Each([](CardGame& g) {
        ASSERT_TRUE(g.CastOn(415, g.Red(), g.Group(g.Red(), 3, 3, 1)));
        g.ui.chat.clear();
    });
    const std::string before = Summary(red);
    Each([](CardGame& g) {
        for (QVCreature* c = g.At(3, 3)->GetGroup()->GetFirstCreature(); c; c = c->GetNext())
            if (CSpell* hero = c->FindSpell(4163)) hero->OnCommencePhase();
    });
    // The owner's client shows its local text itself.
    ASSERT_EQ(red.ui.chat.size(), 1u);
    EXPECT_EQ(red.ui.chat[0].text, "Your deck: " + Names({301, 28, 300}) + ".");
    EXPECT_EQ(red.ui.chat[0].flags & 8, 0);
    Forward();
    // Only the opponent's client sent, and the owner's received its hand,
    // shown as blue's chat line.
    EXPECT_EQ(sent[0], 0);
    EXPECT_EQ(sent[1], 1);
    ASSERT_EQ(owner[0].lines.size(), 1u);
    EXPECT_NE(owner[0].lines[0].speaker.find("blue"), std::string::npos)
        << owner[0].lines[0].speaker;
    EXPECT_EQ(owner[0].lines[0].text,
              "Opponent's hand: " + Names({300, 214, 64, 90}) + ", (End of hand).");
    EXPECT_TRUE(owner[0].lines[0].flags & kChatShow);
    EXPECT_EQ(owner[0].lines[0].flags & 3, 2); // blue's colour
    EXPECT_TRUE(owner[1].lines.empty());
    // Nothing shared changed.
    EXPECT_EQ(Summary(red), before);
    EXPECT_EQ(Summary(blue), before);
}

TEST_F(RevealChatTest, EveryCommenceOfARealTurnSendsTheHandAgain) {
    Cards(0, 5, 4, 0);
    Cards(1, 4, 2, 7);
    Each([](CardGame& g) {
        ASSERT_TRUE(g.CastOn(415, g.Red(), g.Group(g.Red(), 3, 3, 1)));
        g.ui.chat.clear();
    });
    for (int turn = 1; turn <= 2; ++turn) {
        Turns(1);
        Forward();
        ASSERT_EQ(owner[0].lines.size(), static_cast<std::size_t>(turn));
        EXPECT_EQ(owner[0].lines.back().text.rfind("Opponent's hand: ", 0), 0u);
    }
    EXPECT_EQ(sent[0], 0);
    EXPECT_TRUE(owner[1].lines.empty());
}

} // namespace
