// Both clients of one game play the Jester at Court, whose report only its
// structure owner's client makes, with equal summaries, shared draws and
// trace lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cards/frostvale/tests/traced_clients.h"
#include "model/square.h"
#include "model/town.h"
#include "spells/card_pool.h"
#include "spells/spell.h"
#include "testsupport/card_game.h"
#include "testsupport/pool_catalogue.h"

namespace {

using qvtest::CardGame;

std::vector<CardPoolEntry> PoolCards() {
    return {{15, 1, 16, 0, 1, 1}, {60, 1, 16, 0, 1, 1}};
}

int TopCardLines(const CardGame& g) {
    int n = 0;
    for (const auto& line : g.ui.chat)
        n += line.text.find("'s top card isn't ") != std::string::npos;
    return n;
}

struct EmberlightSmallLockstep : frostvale::TracedClients {
    static void Town(CardGame& g, int x, int y, CPlayer* owner) {
        CSquare* square = g.At(x, y);
        square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
    }
};

TEST_F(EmberlightSmallLockstep, TheJesterReportsOnItsOwnersClientAloneAndDrawsNothing) {
    qvtest::PoolCatalogueScope pools(&PoolCards);
    Both("jester", [](CardGame& g) {
        Town(g, 5, 5, g.Red());
        ASSERT_TRUE(g.CastOn(1083, g.Red(), g.At(5, 5)));
    });
    EXPECT_EQ(TracedTurns(3), 0);
    // Red's client shows each turn's report twice (locally and to the
    // opponent); Blue's shows nothing and draws nothing.
    EXPECT_EQ(TopCardLines(red), 6);
    EXPECT_EQ(TopCardLines(blue), 0);
}

} // namespace
