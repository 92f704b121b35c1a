// Both clients of one game, each with its own real kernel and view, play
// the Nature cards alike: a drawn Utaban recruit, a Hailstorm, a moving
// Eagle Eyes zone and a group the computer drives, with equal summaries,
// shared draws and trace lines every turn.
#include <gtest/gtest.h>

#include <string>

#include "cards/frostvale/tests/traced_clients.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "model/square.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

struct GildmoorNatureLockstep : frostvale::TracedClients {
    // The summary, the zone and storm squares and the driven groups.
    std::string State(CardGame& g) override {
        std::string text = Summary(g);
        SGameSentry scope(g.context);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                CSquare* square = g.At(x, y);
                if (!square) continue;
                std::string here;
                for (const SpellRef& s : AttachedSpells(square))
                    if ((s->GetNumber() == 4368 || s->GetNumber() == 4369) && !s->HasEnded())
                        here += " " + std::to_string(s->GetNumber());
                if (CGroup* group = square->GetGroup()) {
                    here += group->IsBot() ? " bot" : "";
                    for (QVCreature* c : group->Walk())
                        here += " " + std::to_string(c->GetHouseBit()) + ":" +
                                std::to_string(c->GetHitPoints());
                }
                if (!here.empty())
                    text += "\n" + std::to_string(x) + "," + std::to_string(y) + here;
            }
        return text;
    }
};

TEST_F(GildmoorNatureLockstep, DrawnRecruitsStormsAMovingZoneAndADrivenGroupRunAlike) {
    Both("cast", [](CardGame& g) {
        PlaceTown(g.At(4, 4), 0);
        PlaceTown(g.At(8, 8), 1);
        g.Group(g.Red(), 4, 4, 3);
        ASSERT_TRUE(g.CastOn(1077, g.Red(), g.At(4, 4)->GetGroup()));
        ASSERT_TRUE(g.CastOn(1077, g.Red(), g.At(4, 4)->GetGroup()));
        CGroup* blues = g.Group(g.Blue(), 8, 8, 1);
        ASSERT_TRUE(g.CastOn(1077, g.Blue(), blues));
        CGroup* eagle = g.Group(g.Red(), 6, 3, 0, 1);
        ASSERT_TRUE(g.CastOn(1072, g.Red(), eagle->GetFirstCreature()));
        CompleteGroupMoveTo(eagle, g.At(6, 4));
        g.Group(g.Blue(), 6, 6, 2);
        CSpell* storm = CreateSpell(1073, g.Blue());
        storm->SetTarget(g.At(6, 6));
        ASSERT_TRUE(g.Cast(storm, 7));
        ASSERT_TRUE(g.CastOn(1075, g.Red(), g.Group(g.Blue(), 2, 7, 2)));
    });
    EXPECT_NE(State(red).find(" 512:"), std::string::npos) << State(red);
    EXPECT_NE(State(red).find(" bot"), std::string::npos) << State(red);
    TracedTurns(4);
    // The eagle moved a square down: its old square is in the zone now.
    EXPECT_NE(State(red).find("\n6,3 4368"), std::string::npos) << State(red);
    EXPECT_EQ(State(red).find("4369"), std::string::npos) << "the storm is over";
    EXPECT_EQ(State(red).find(" bot"), std::string::npos) << "the drive is over";
}

} // namespace
