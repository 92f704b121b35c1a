// Both clients of one game, each with its own kernel and view, play
// Volunteers with trainees of both players: each player's trainees are
// made on its own client while orders are entered and on the other when
// the orders arrive; the summaries, shared draws and trace lines of every
// turn are equal.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cards/frostvale/tests/traced_clients.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/recruit_factory.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "model/town.h"
#include "spells/spell.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

struct FrostvaleHopeLockstep : frostvale::TracedClients {
    // The summary, and each group's creatures by house and class.
    std::string State(CardGame& g) override {
        std::ostringstream out;
        out << Summary(g);
        SGameSentry scope(g.context);
        qvtest::ForEachGroup(g, [&](int x, int y, CGroup* group) {
            out << "\n@" << x << "," << y << " p" << GetPlayerIndex(group->GetController());
            for (QVCreature* c : group->Walk())
                out << " " << c->GetHouseBit() << "/" << c->GetKind() << "/" << c->GetHitPoints();
        });
        return out.str();
    }
    static int HopeArchers(CardGame& g, int x, int y) {
        SGameSentry scope(g.context);
        CGroup* group = g.At(x, y)->GetGroup();
        int n = 0;
        for (QVCreature* c : group ? group->Walk() : std::vector<QVCreature*>{})
            n += c->GetHouseBit() == 2048 && c->GetKind() == 2 ? 1 : 0;
        return n;
    }
};

TEST_F(FrostvaleHopeLockstep, VolunteersServeTheTraineesOfBothPlayersAlike) {
    const CPoint redTown{3, 3}, blueTown{8, 8};
    Both("setup", [&](CardGame& g) {
        for (auto [at, owner] : {std::pair{redTown, g.Red()}, {blueTown, g.Blue()}}) {
            CSquare* square = g.At(at.x, at.y);
            square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
            square->GetFactory()->AddNovices(4, 1, false);
        }
        g.Group(g.Blue(), 8, 8, 5);
        ASSERT_TRUE(g.CastOn(849, g.Red(), &g.world));
    });
    Train(0, redTown, 2);
    Train(1, blueTown, 2);
    TracedTurns(1);
    for (CardGame* g : {&red, &blue}) {
        EXPECT_EQ(HopeArchers(*g, redTown.x, redTown.y), 2);
        EXPECT_EQ(HopeArchers(*g, blueTown.x, blueTown.y), 1) << "the group is full";
    }
    Train(0, redTown, 1);
    TracedTurns(2);
    for (CardGame* g : {&red, &blue}) EXPECT_EQ(HopeArchers(*g, redTown.x, redTown.y), 3);
}

} // namespace
