// Both clients of one game play the same turns with the Duskmere Nature,
// Unmaking and War cards that draw, kill, move or change sides: their
// summaries, shared draws, terrain, groups and card lines are equal after
// every step.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cards/duskmere/tests/relation_support.h"
#include "foundation/tests/test_log.h"
#include "model/rules_terrain.h"
#include "spells/event_codes.h"
#include "testsupport/card_clients.h"

namespace {

using namespace duskmere;
using qvtest::CardGame;

// Plays every step of a scenario on two clients, red first and then blue, and demands the same
// result from both. A step is a lambda that takes one client's game; BothTraced runs it on each
// client, compares the card lines it produced and then the two State texts. TracedTurns sends
// whole turns through the same comparison. BeginBattle and EndBattle give two groups only the
// events around a battle, so a test can strike its own blows or none. Steps look up groups again
// by square or by spell, because each client has its own objects.
struct NatureWarLockstep : qvtest::CardClients {
    // The summary, each square's terrain, and each group with its size and
    // controller.
    std::string State(CardGame& g) override {
        std::ostringstream out;
        out << Summary(g);
        SGameSentry scope(g.context);
        // Coordinates for which the board has no square are skipped.
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                if (CSquare* s = g.At(x, y)) {
                    out << s->GetTerrainKind();
                    if (CGroup* group = s->GetGroup()) {
                        CPlayer* c = group->GetController();
                        // A group of three under blue on square 5,6 reads "[5,6 3 b]". A
                        // controller that is neither player, or no controller, is written as n.
                        out << "[" << x << "," << y << " " << group->CountLiving() << " "
                            << (c == g.Red()    ? "r"
                                : c == g.Blue() ? "b"
                                                : "n")
                            << "]";
                    }
                }
        return out.str();
    }
    // The card lines of one step on one client, without their times and
    // instance numbers (which name the client).
    template <class F> std::vector<std::string> Traced(CardGame& g, F& step) {
        return TracedLines([&] { In(g, step); }, &CardLineOf);
    }
    // Both clients get the same step object one after the other, so a step must not keep state
    // that red's run would leave for blue's. A failed ASSERT inside the step only leaves the step;
    // the lines and the states are compared all the same.
    template <class F> void BothTraced(const std::string& what, F step) {
        std::vector<std::string> r = Traced(red, step), b = Traced(blue, step);
        EXPECT_EQ(r, b) << what;
        EXPECT_EQ(State(red), State(blue)) << what;
    }
    void TracedTurns(int count) {
        for (int turn = 1; turn <= count; ++turn) {
            // Must come before the turn on each pass; its own lines stay outside the compared
            // trace.
            ExchangeManaChoices();
            BothTraced("turn " + std::to_string(turn), [](CardGame& g) { g.RunTurn(); });
        }
    }
    // The battle's start as the kernel sends it to both groups.
    static void BeginBattle(CGroup* a, CGroup* b) {
        // Both opponents are set before the first event goes out, so a spell that reacts on either
        // side can already find the enemy group.
        a->SetOpponent(b);
        b->SetOpponent(a);
        a->SendEvent(ON_BEGIN_COMBAT);
        b->SendEvent(ON_BEGIN_COMBAT);
    }
    // The reverse order of BeginBattle: both events go out while the groups still know each other,
    // and only then are the opponents cleared.
    static void EndBattle(CGroup* a, CGroup* b) {
        a->SendEvent(ON_END_COMBAT);
        b->SendEvent(ON_END_COMBAT);
        a->SetOpponent(nullptr);
        b->SetOpponent(nullptr);
    }
};

TEST_F(NatureWarLockstep, JadeDragonKillsTheSameRecruitAndLeavesAlike) {
    BothTraced("setup", [](CardGame& g) {
        ASSERT_TRUE(g.CastOn(565, g.Red(), g.At(5, 5)));
        g.Group(g.Blue(), 5, 6, 2, 2, 64);
    });
    BothTraced("battle", [](CardGame& g) {
        CGroup* dragon = g.At(5, 5)->GetGroup();
        CGroup* enemy = g.At(5, 6)->GetGroup();
        ASSERT_TRUE(dragon && enemy);
        BeginBattle(dragon, enemy);
        // No blow is struck in this step, so the loss must come from the battle's start alone.
        EXPECT_EQ(enemy->CountLiving(), 3);
        EndBattle(dragon, enemy);
    });
    TracedTurns(2);
    // Equal states would also pass if the dragon stayed on both clients, so its absence is checked
    // separately.
    Each([](CardGame& g) { EXPECT_EQ(g.At(5, 5)->GetGroup(), nullptr); });
}

TEST_F(NatureWarLockstep, TornadoCarriesTheTerrainToTheSameNeighbour) {
    BothTraced("tornados", [](CardGame& g) {
        // The squares lie three apart, so the neighbours of one tornado (2 and 4 beside 3) are not
        // those of the next (5 and 7 beside 6). The middle one is blue's.
        for (int x : {3, 6, 9}) {
            AddHelperToTarget(g.At(x, 5), 1, g.Red(), true, false);
            ASSERT_TRUE(g.CastOn(570, x == 6 ? g.Blue() : g.Red(), g.At(x, 5)));
        }
    });
    TracedTurns(1);
}

TEST_F(NatureWarLockstep, GnaxDrawsTheSameSwarmAndItsChaosAlike) {
    BothTraced("gnax", [](CardGame& g) {
        ASSERT_TRUE(g.CastOn(573, g.Red(), g.At(5, 5)));
        g.Group(g.Blue(), 5, 6, 2, 1, 4);
    });
    BothTraced("strikes", [](CardGame& g) {
        CGroup* gnax = g.At(5, 5)->GetGroup();
        CGroup* making = g.At(5, 6)->GetGroup();
        ASSERT_TRUE(gnax && making);
        gnax->SetOpponent(making);
        making->SetOpponent(gnax);
        for (QVCreature* c : gnax->Walk()) {
            // Set again before each strike, since the first creature may be another one after a
            // kill.
            making->GetFirstCreature()->SetCurrentArmor(0);
            c->SetVictim(making->GetFirstCreature());
            c->DealDamage_(2);
            c->SetVictim(nullptr);
            // With the last victim gone, the next pass would have no creature to take the armor
            // from.
            if (!making->GetFirstCreature()) break;
        }
        gnax->SetOpponent(nullptr);
        making->SetOpponent(nullptr);
    });
    TracedTurns(2);
}

TEST_F(NatureWarLockstep, BedlamFeaturesEveryCreatureOnItsSquareAlike) {
    BothTraced("bedlam", [](CardGame& g) {
        // The card comes first and the group is placed on its square afterwards, so the creatures
        // arrive under a spell already in effect.
        ASSERT_TRUE(g.CastOn(574, g.Red(), g.At(6, 6)));
        g.Group(g.Blue(), 6, 6, 2, 1, 1);
    });
    TracedTurns(3);
}

TEST_F(NatureWarLockstep, HellionChangesSidesAlike) {
    BothTraced("hellion", [](CardGame& g) { ASSERT_TRUE(g.CastOn(579, g.Red(), g.At(5, 5))); });
    // The sides alternate: red's hellion goes to blue in the first battle, back to red in the
    // second and to blue again in the third.
    for (int turn = 0; turn < 3; ++turn) {
        // A battle against a fresh Nature group of the other side, on a free
        // square beside the hellion wherever it stands.
        BothTraced("battle", [](CardGame& g) {
            std::vector<CGroup*> found = GroupsWith(g, 4218);
            ASSERT_EQ(found.size(), 1u);
            CGroup* hellion = found[0];
            CPoint at = hellion->GetSquare()->GetPosition();
            CPlayer* other = hellion->GetController() == g.Red() ? g.Blue() : g.Red();
            CGroup* enemy = nullptr;
            // The first free neighbour wins, because enemy is set from then on. The fixed order of
            // the directions makes both clients choose the same square.
            for (CPoint d : {CPoint{0, 1}, CPoint{0, -1}, CPoint{1, 0}, CPoint{-1, 0}})
                if (CSquare* s = g.At(at.x + d.x, at.y + d.y); s && !s->GetGroup() && !enemy)
                    enemy = g.Group(other, at.x + d.x, at.y + d.y, 2, 0, 512);
            ASSERT_TRUE(enemy);
            BeginBattle(hellion, enemy);
            EndBattle(hellion, enemy);
            hellion->GetFirstCreature()->SendEvent(ON_ALL_COMBAT_OVER);
            EXPECT_EQ(hellion->GetController(), other);
        });
        TracedTurns(1);
    }
}

TEST_F(NatureWarLockstep, AWeaponMasterFightsTheSameBattle) {
    BothTraced("setup", [](CardGame& g) {
        CGroup* own = g.Group(g.Red(), 5, 5, 1);
        g.Group(g.Blue(), 5, 6, 3);
        ASSERT_TRUE(g.CastOn(581, g.Red(), own->GetFirstCreature()));
    });
    for (int round = 1; round <= 3; ++round)
        BothTraced("round " + std::to_string(round), [round](CardGame& g) {
            CGroup* own = g.At(5, 5)->GetGroup();
            CGroup* enemy = g.At(5, 6)->GetGroup();
            ASSERT_TRUE(own && enemy);
            own->SetOpponent(enemy);
            enemy->SetOpponent(own);
            QVCreature* master = own->GetFirstCreature();
            // No battle loop runs here, so the spell is told of the new round by hand, before the
            // number of attacks is read.
            master->FindSpell(581)->OnNewCombatRound(round);
            for (int attack = 0; attack < master->GetAttacksPerTurn(); ++attack) {
                QVCreature* victim = enemy->GetFirstCreature();
                if (!victim) break;
                master->SetVictim(victim);
                // One attack is granted per pass; the loop, not the creature's own counter,
                // decides how many are made.
                master->SetAttacksLeft(1);
                master->AttackVictim(round);
                master->SetVictim(nullptr);
            }
            own->SetOpponent(nullptr);
            enemy->SetOpponent(nullptr);
        });
    TracedTurns(1);
}

TEST_F(NatureWarLockstep, EncampmentBringsItsGroupBackAlike) {
    BothTraced("encampment", [](CardGame& g) {
        CGroup* group = g.Group(g.Red(), 6, 4, 2, 1);
        ASSERT_TRUE(g.CastOn(582, g.Red(), group));
        // The group leaves the board with the cast itself; the check after five turns expects a
        // group on the same square again.
        EXPECT_EQ(g.At(6, 4)->GetGroup(), nullptr);
    });
    TracedTurns(5);
    Each([](CardGame& g) { EXPECT_NE(g.At(6, 4)->GetGroup(), nullptr); });
}

} // namespace
