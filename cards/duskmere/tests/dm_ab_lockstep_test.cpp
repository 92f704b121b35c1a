// Both clients of one game play the same turns with the Duskmere
// Abomination and Body cards that draw or train: their summaries, shared
// draws and structures are equal after every step.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cards/duskmere/tests/relation_support.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "model/town.h"
#include "spells/event_codes.h"
#include "testsupport/card_clients.h"

namespace {

using namespace duskmere;
using qvtest::CardGame;

struct DuskmereLockstep : qvtest::CardClients {
    // The summary, where the structures stand, and every group with its size
    // and controller.
    std::string State(CardGame& g) override {
        std::ostringstream out;
        out << Summary(g);
        SGameSentry scope(g.context);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                CSquare* s = g.At(x, y);
                if (!s) continue;
                if (s->HasStructure()) out << "\nS" << x << "," << y << " t" << s->GetTerrainKind();
                if (CGroup* group = s->GetGroup()) {
                    CPlayer* c = group->GetController();
                    out << "\nG" << x << "," << y << " x" << group->CountLiving() << " "
                        << (c == g.Red()    ? "red"
                            : c == g.Blue() ? "blue"
                                            : "neutral");
                }
            }
        return out.str();
    }
    static void Town(CardGame& g, int x, int y, CPlayer* owner) {
        CSquare* square = g.At(x, y);
        square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
        square->GetFactory()->AddNovices(2, 0, false);
    }
};

TEST_F(DuskmereLockstep, AncestralHomesOfBothPlayersMoveAlikeAfterTheirTrainings) {
    Both("setup", [](CardGame& g) {
        Town(g, 3, 3, g.Red());
        Town(g, 8, 8, g.Blue());
        ASSERT_TRUE(g.CastOn(513, g.Red(), g.At(3, 3)));
        ASSERT_TRUE(g.CastOn(513, g.Blue(), g.At(8, 8)));
    });
    // Each player trains a recruit while orders are entered: made at once on
    // its own client, on the other when the orders arrive.
    Train(0, {3, 3}, 1);
    Train(1, {8, 8}, 1);
    Turns(1);
    Each([](CardGame& g) {
        EXPECT_FALSE(g.At(3, 3)->HasStructure());
        EXPECT_FALSE(g.At(8, 8)->HasStructure());
    });
    Turns(2);
}

TEST_F(DuskmereLockstep, CessaoRiftSpillsTheSameGroupOnBothClients) {
    Both("setup", [](CardGame& g) { ASSERT_TRUE(g.CastOn(510, g.Red(), g.At(6, 6))); });
    Turns(8);
}

TEST_F(DuskmereLockstep, VolgarisBoltsTheSameEnemy) {
    Both("setup", [](CardGame& g) {
        ASSERT_TRUE(g.CastOn(401, g.Red(), g.At(4, 4)));
        ASSERT_TRUE(g.CastOn(501, g.Red(), g.At(4, 4)->GetGroup()));
        g.Group(g.Blue(), 5, 4, 4);
    });
    for (int battle = 0; battle < 3; ++battle)
        Both("battle start", [](CardGame& g) {
            CGroup* volgaris = g.At(4, 4)->GetGroup();
            CGroup* enemy = g.At(5, 4)->GetGroup();
            ASSERT_TRUE(volgaris && enemy);
            volgaris->SetOpponent(enemy);
            enemy->SetOpponent(volgaris);
            volgaris->SendEvent(ON_BEGIN_COMBAT);
            volgaris->SetOpponent(nullptr);
            enemy->SetOpponent(nullptr);
        });
    Turns(1);
}

} // namespace
