// Both clients of one game, each with its own kernel, view and deck, play
// Day of Mourning and Spy at Court alike: equal summaries, shared draws and
// trace lines every turn, while only the owner's deck changes and only the
// chat lines differ.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "carddata/deck.h"
#include "cards/frostvale/tests/traced_clients.h"
#include "cards/gildmoor/tests/life_test_support.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "model/rules_recruits.h"
#include "model/square.h"
#include "spells/spell.h"
#include "spells/spell_links.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

struct GildmoorLifeLockstep : frostvale::TracedClients {
    // A lone swordsman of the player dies outside battle.
    static void Dies(CardGame& g, CPlayer* owner, int x, int y) {
        CGroup* group = CreateGroupOnSquare(owner, g.At(x, y));
        MakeRecruitForGroup(group, g.At(x, y), 1, 0x1000, 0)->Kick(nullptr, nullptr, 3);
    }
    static std::vector<std::string> Chat(CardGame& g) {
        std::vector<std::string> out;
        for (const auto& line : g.ui.chat) out.push_back(line.text);
        return out;
    }

    static inline const std::vector<int> kDeck[2] = {{154, 47, 15, 207, 208},
                                                     {1009, 1016, 1017, 1018, 69}};
    gildmoor::ScopedLocalDeck local[2] = {{red, kDeck[0]}, {blue, kDeck[1]}};
};

TEST_F(GildmoorLifeLockstep, DayOfMourningChangesOnlyTheDyingSoldiersPlayersDeck) {
    Both("mourning", [](CardGame& g) {
        g.Group(g.Red(), 4, 4, 1);
        g.Group(g.Blue(), 8, 8, 1);
        ASSERT_TRUE(g.CastOn(1050, g.Blue(), &g.world));
    });
    TracedTurns(1);
    // Turn by turn: one red death, then two blue ones.
    Both("red dies", [](CardGame& g) { Dies(g, g.Red(), 3, 3); });
    TracedTurns(1);
    EXPECT_EQ(local[0].Cards(), (std::vector<int>{47, 15, 207, 208}));
    EXPECT_EQ(local[1].Cards(), kDeck[1]);
    Both("blue dies twice", [](CardGame& g) {
        Dies(g, g.Blue(), 9, 9);
        Dies(g, g.Blue(), 9, 8);
    });
    TracedTurns(2);
    EXPECT_EQ(local[0].Cards(), (std::vector<int>{47, 15, 207, 208}));
    EXPECT_EQ(local[1].Cards(), (std::vector<int>{1017, 1018, 69}));
    EXPECT_EQ(Chat(red).size(), 1u);
    EXPECT_EQ(Chat(blue).size(), 2u);
}

TEST_F(GildmoorLifeLockstep, SpyAtCourtReportsDifferOnlyInTheChat) {
    Both("spies", [](CardGame& g) {
        PlaceTown(g.At(4, 8), 0);
        PlaceTown(g.At(8, 4), 1);
        g.Group(g.Red(), 4, 4, 1);
        g.Group(g.Blue(), 8, 8, 1);
        // Red spies on its own town and on blue's; blue spies on red's.
        ASSERT_TRUE(g.CastOn(1053, g.Red(), SpellBoard::AsTarget(g.At(4, 8))));
        ASSERT_TRUE(g.CastOn(1053, g.Red(), SpellBoard::AsTarget(g.At(8, 4))));
        ASSERT_TRUE(g.CastOn(1053, g.Blue(), SpellBoard::AsTarget(g.At(4, 8))));
        g.ui.chat.clear();
    });
    TracedTurns(3);
    // Red's client: its own card and the line it sends blue each turn;
    // blue's: the line it sends red. No deck changed.
    EXPECT_EQ(Chat(red).size(), 6u);
    EXPECT_EQ(Chat(blue).size(), 3u);
    EXPECT_NE(Chat(red), Chat(blue));
    EXPECT_EQ(local[0].Cards(), kDeck[0]);
    EXPECT_EQ(local[1].Cards(), kDeck[1]);
}

} // namespace
