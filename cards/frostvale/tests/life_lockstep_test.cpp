// Both clients of one game, each with its own real kernel and view, play
// the Frostvale Life cards alike: Lienna's Steed on a group of each player,
// trainees of both players under Auberol's Grace and Clandestine, and a
// Fae Gift and a Vivant in battle, with equal summaries, shared draws and
// trace lines every step and turn.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cards/frostvale/tests/traced_clients.h"
#include "foundation/tests/test_log.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "model/square.h"
#include "model/town.h"
#include "spells/spell.h"
#include "spells/spell_links.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

struct FrostvaleLifeLockstep : frostvale::TracedClients {
    // The summary; for every group its square, planned destination and each
    // creature's hit points, maximum, house and the Life helpers it carries
    // (instance number, owner and whether the other player sees it).
    std::string State(CardGame& g) override {
        std::ostringstream out;
        out << Summary(g);
        SGameSentry scope(g.context);
        qvtest::ForEachGroup(g, [&](int x, int y, CGroup* group) {
            CGroupMove* move = group->GetMove();
            CSquare* to = move ? move->GetDestination() : nullptr;
            out << "\n@" << x << "," << y << " ->";
            if (to) out << to->GetPosition().x << "," << to->GetPosition().y;
            for (QVCreature* c : group->Walk()) {
                out << " " << c->GetHitPoints() << "/" << c->GetMaxHitPoints() << "/"
                    << c->GetHouseBit();
                for (int n : {4317, 4318, 4319, 867, 872})
                    if (CSpell* spell = c->FindSpell(n))
                        out << " " << n << "&" << spell->GetInstanceIndex() << "p"
                            << (spell->GetOwner() == g.Red() ? 0 : 1) << "v"
                            << c->IsVisibleTo(c->GetController() == g.Red() ? g.Blue() : g.Red());
            }
        });
        return out.str();
    }
    // One step on both clients, whose trace lines must be equal.
    template <class F> void BothTraced(const std::string& what, F step) {
        std::string text[2];
        for (int side : {0, 1}) {
            qvtest::LogCapture log(7);
            In(Client(side), step);
            text[side] = Untimed(log.Text());
        }
        EXPECT_EQ(text[0], text[1]) << what;
        EXPECT_EQ(State(red), State(blue)) << what;
    }
    static std::string Untimed(std::string text) {
        static const std::regex stamp(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d  )");
        return std::regex_replace(text, stamp, "\n");
    }
    static void Town(CardGame& g, CPoint at, CPlayer* owner) {
        CSquare* square = g.At(at.x, at.y);
        square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
        square->GetFactory()->AddNovices(4, 1, false);
    }
};

TEST_F(FrostvaleLifeLockstep, LiennasSteedStepsAGroupOfEachPlayerAlike) {
    Both("groups", [](CardGame& g) {
        g.Group(g.Red(), 5, 5, 2);
        g.Group(g.Blue(), 7, 7, 1, 1);
    });
    BothTraced("steeds", [](CardGame& g) {
        ASSERT_TRUE(g.CastOn(870, g.Red(), g.At(5, 5)->GetGroup()));
        ASSERT_TRUE(g.CastOn(870, g.Blue(), g.At(7, 7)->GetGroup()));
    });
    TracedTurns(1);
    // Each group stepped toward its own controller's top left.
    for (CardGame* g : {&red, &blue}) {
        SGameSentry scope(g->context);
        ASSERT_TRUE(g->At(4, 4)->GetGroup());
        EXPECT_EQ(g->At(4, 4)->GetGroup()->GetOwner(), g->Red());
        ASSERT_TRUE(g->At(8, 8)->GetGroup());
        EXPECT_EQ(g->At(8, 8)->GetGroup()->GetOwner(), g->Blue());
    }
    // A second ride from the far side of each client's view.
    BothTraced("again", [](CardGame& g) {
        ASSERT_TRUE(g.CastOn(870, g.Blue(), g.At(8, 8)->GetGroup()));
        ASSERT_TRUE(g.CastOn(870, g.Red(), g.At(4, 4)->GetGroup()));
    });
    TracedTurns(2);
}

TEST_F(FrostvaleLifeLockstep, TraineesUnderAuberolsGraceAndClandestineMatchOnBothClients) {
    const CPoint redTown{3, 3}, blueTown{8, 8};
    Both("towns", [&](CardGame& g) {
        Town(g, redTown, g.Red());
        Town(g, blueTown, g.Blue());
        ASSERT_TRUE(g.CastOn(863, g.Red(), SpellBoard::AsTarget(g.At(redTown.x, redTown.y))));
        ASSERT_TRUE(g.CastOn(865, g.Red(), SpellBoard::AsTarget(g.At(blueTown.x, blueTown.y))));
        ASSERT_TRUE(g.CastOn(865, g.Blue(), SpellBoard::AsTarget(g.At(redTown.x, redTown.y))));
    });
    Train(0, redTown, 2);
    Train(1, blueTown, 2, 0x2000);
    TracedTurns(2);
    for (CardGame* g : {&red, &blue}) {
        SGameSentry scope(g->context);
        CGroup* reds = g->At(redTown.x, redTown.y)->GetGroup();
        CGroup* blues = g->At(blueTown.x, blueTown.y)->GetGroup();
        ASSERT_TRUE(reds && blues);
        for (QVCreature* c : reds->Walk()) {
            EXPECT_TRUE(c->FindSpell(4317));
            EXPECT_TRUE(c->FindSpell(4318));
            EXPECT_FALSE(c->IsVisibleTo(g->Blue()));
        }
        for (QVCreature* c : blues->Walk()) {
            EXPECT_TRUE(c->FindSpell(4318));
            EXPECT_FALSE(c->IsVisibleTo(g->Red()));
        }
    }
}

TEST_F(FrostvaleLifeLockstep, AFaeGiftAndAVivantFightAlike) {
    Both("groups", [](CardGame& g) {
        CGroup* reds = g.Group(g.Red(), 5, 5, 2, 1);
        CGroup* blues = g.Group(g.Blue(), 5, 6, 3);
        for (QVCreature* c : blues->Walk()) c->Ding(nullptr, nullptr, 3, 12);
        ASSERT_TRUE(g.CastOn(867, g.Red(), reds->GetFirstCreature()));
        ASSERT_TRUE(g.CastOn(872, g.Blue(), blues->Walk()[2]));
        CompleteGroupMoveTo(reds, g.At(5, 6));
    });
    EXPECT_GT(TracedTurns(2), 0) << "the battle draws";
}

} // namespace
