// Both clients of one game, each with its own kernel and view, play the same
// turns with Master Vampires, Furies and Shifting Sands in effect; after
// every step their summaries, shared draws and vampire families are equal.
// A card drawn on one client while a Curse of Khobai holds a minion's
// maximum down leaves that minion's hit points alike.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cards/duskmere/tests/relation_support.h"
#include "model/model_rules.h"
#include "model/town.h"
#include "spells/mother_layers.h"
#include "testsupport/card_clients.h"

namespace {

using namespace duskmere;
using qvtest::CardGame;

struct DeathLockstep : qvtest::CardClients {
    // The summary, and each vampire group: where, how many, children listed.
    std::string State(CardGame& g) override {
        std::ostringstream out;
        out << Summary(g);
        SGameSentry scope(g.context);
        for (CGroup* group : GroupsWith(g, 4203)) {
            CPoint at = group->GetSquare()->GetPosition();
            BChildList* list = ChildListOf(group->GetFirstCreature()->FindSpell(4203));
            out << "\nvampires @" << at.x << "," << at.y << " x" << group->CountLiving()
                << " children " << (list ? list->Children().size() : 0);
        }
        return out.str();
    }
};

TEST_F(DeathLockstep, AMasterVampireFeedingOnItsNeighbours) {
    Both("setup", [](CardGame& g) {
        ASSERT_TRUE(g.CastOn(515, g.Red(), g.At(5, 5)));
        g.Group(g.Blue(), 5, 6, 2);
        g.Group(g.Blue(), 6, 5, 0, 2);
    });
    Turns(4);
    Each([](CardGame& g) {
        std::vector<CGroup*> vampires = GroupsWith(g, 4203);
        ASSERT_EQ(vampires.size(), 1u);
        EXPECT_GT(vampires[0]->CountLiving(), 1);
    });
}

TEST_F(DeathLockstep, FuriesStrikingAGroupAtBattleStart) {
    Both("setup", [](CardGame& g) {
        g.At(3, 3)->TakeStructure(std::make_unique<CTown>(g.At(3, 3), g.Red(), 0, 0));
        g.Group(g.Blue(), 4, 5, 2, 2);
        ASSERT_TRUE(g.CastOn(516, g.Red(), g.At(4, 4)));
    });
    Turns(3);
    Each([](CardGame& g) {
        CGroup* furies = g.At(4, 4)->GetGroup();
        EXPECT_TRUE(!furies || furies->GetOwner() != g.Red() || furies->CountLiving() < 3);
    });
}

TEST_F(DeathLockstep, ShiftingSandsSwallowingOnSharedDraws) {
    Both("setup", [](CardGame& g) {
        ASSERT_TRUE(AddTerrainToSquare(g.At(5, 5), 4, nullptr, false, true));
        ASSERT_TRUE(g.CastOn(518, g.Red(), g.At(5, 5)));
        g.Group(g.Blue(), 5, 5, 6, 2);
    });
    Turns(3);
    Each([](CardGame& g) {
        CGroup* group = g.At(5, 5)->GetGroup();
        EXPECT_TRUE(!group || group->CountLiving() < 8);
    });
}

// The curse lowers the minion's maximum to 1 and leaves its stored hit
// points; red alone draws a card while the curse holds, and the draw's check
// of the game looks at every minion. A Shadow Friend on the minion's mate
// then ends the group's spells, the mate's first, and with them the curse:
// the minion has its hit points back on both clients, because a look
// stores nothing.
TEST_F(DeathLockstep, ACardDrawnOnOneClientWhileTheCurseHoldsLeavesTheMinionAlike) {
    // Set up without comparing: the comparison is a look at both games.
    Each([](CardGame& g) {
        CGroup* group = g.Group(g.Red(), 5, 5, 2);
        ASSERT_TRUE(g.CastOn(517, g.Red(), group->GetFirstCreature()->GetNext()));
        EXPECT_EQ(group->GetFirstCreature()->GetNext()->GetMaxHitPoints(), 1);
    });
    In(red, [](CardGame& g) { ASSERT_TRUE(g.kernel.DrawIntoHand(g.Red(), 517, 0)); });
    Both("the curse ended", [](CardGame& g) {
        CGroup* group = g.At(5, 5)->GetGroup();
        ASSERT_TRUE(g.CastOn(840, g.Red(), group->GetFirstCreature()));
        QVCreature* minion = group->GetFirstCreature()->GetNext();
        EXPECT_FALSE(minion->FindSpell(517));
        EXPECT_GT(minion->GetHitPoints(), 1);
    });
}

} // namespace
