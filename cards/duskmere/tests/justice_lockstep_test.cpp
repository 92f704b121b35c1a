// Both clients of one game, each with its own kernel and view, play the same
// turns with the Justice relation cards and Obeisance in effect. After every
// step their summaries, shared draws and relations are equal.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cards/duskmere/tests/relation_support.h"
#include "foundation/tests/test_log.h"
#include "model/group_move.h"
#include "model/rules_groups.h"
#include "testsupport/card_clients.h"

namespace {

using namespace duskmere;
using qvtest::CardGame;

struct JusticeLockstep : qvtest::CardClients {
    // The summary, and every relation on the board: where each bound group
    // stands, how many it has, and where its partner stands.
    std::string State(CardGame& g) override {
        std::ostringstream out;
        out << Summary(g);
        SGameSentry scope(g.context);
        for (int number : {4207, 4208, 4209, 4210})
            for (CGroup* group : GroupsWith(g, number)) {
                CPoint at = group->GetSquare()->GetPosition();
                out << "\n"
                    << number << " @" << at.x << "," << at.y << " x" << group->CountLiving();
                for (IPactRelation* r : Relations(group, number)) {
                    CGroup* partner = r ? r->GetPartner() : nullptr;
                    CPoint p = partner && partner->GetSquare() ? partner->GetSquare()->GetPosition()
                                                               : CPoint{-1, -1};
                    out << " ->" << p.x << "," << p.y;
                }
            }
        return out.str();
    }
    // The relations' trace lines of one step on one client, without their times.
    template <class F> std::vector<std::string> Traced(CardGame& g, F& step) {
        return TracedLines([&] { In(g, step); },
                           [](const std::string& line) {
                               std::size_t at = line.find("TSPR<>(");
                               return at == std::string::npos ? std::string() : line.substr(at);
                           });
    }
    // A step on both clients whose relation trace lines must match too.
    template <class F> void BothTraced(const std::string& what, F step) {
        std::vector<std::string> r = Traced(red, step), b = Traced(blue, step);
        EXPECT_FALSE(r.empty()) << what;
        EXPECT_EQ(r, b) << what;
        EXPECT_EQ(State(red), State(blue)) << what;
    }
    static CGroup* GroupAt(CardGame& g, int x, int y) { return g.At(x, y)->GetGroup(); }
    static void KillAll(CGroup* group) {
        for (QVCreature* c : group ? group->Walk() : std::vector<QVCreature*>{})
            c->Kick(nullptr, nullptr, 3);
    }
    static CGroup* PackOf(CardGame& g, CGroup* hunted) {
        for (CGroup* pack : GroupsWith(g, 4209))
            if (Relations(pack, 4209)[0]->GetPartner() == hunted) return pack;
        return nullptr;
    }
};

TEST_F(JusticeLockstep, BothRelationCardsWithAMergeTheirBreaksAndTheHunt) {
    Both("setup", [](CardGame& g) {
        g.Group(g.Red(), 5, 5, 2);
        g.Group(g.Blue(), 8, 8, 2);
        g.Group(g.Blue(), 8, 9, 1);
        g.Group(g.Blue(), 3, 8, 2);
        ASSERT_TRUE(g.CastOn(537, g.Red(), GroupAt(g, 5, 5)));
        ASSERT_TRUE(g.CastOn(536, g.Red(), GroupAt(g, 8, 8)));
        ASSERT_TRUE(g.CastOn(536, g.Blue(), GroupAt(g, 3, 8)));
    });
    // Kind 1: the other hounds die and their mark dispels.
    BothTraced("kind 1", [](CardGame& g) {
        KillAll(PackOf(g, GroupAt(g, 3, 8)));
        EXPECT_EQ(GroupAt(g, 3, 8)->GetFirstCreature()->FindSpell(4210), nullptr);
    });
    // The hunt, and the ward walking off from its guardian.
    Both("ward moves", [](CardGame& g) { CompleteGroupMoveTo(GroupAt(g, 5, 5), g.At(5, 6)); });
    Turns(2);
    Both("ward moves on", [](CardGame& g) { CompleteGroupMoveTo(GroupAt(g, 5, 6), g.At(5, 7)); });
    Turns(2);
    // A merge: the hunted group joins its neighbour.
    BothTraced("merge", [](CardGame& g) {
        CGroup* hunted = GroupAt(g, 8, 8);
        CGroup* absorbing = GroupAt(g, 8, 9);
        CGroup* pack = PackOf(g, hunted);
        ASSERT_TRUE(pack);
        hunted->MergeInto(absorbing);
        EXPECT_EQ(Relations(pack, 4209)[0]->GetPartner(), absorbing);
    });
    Turns(1);
    // Kind 0: the hunted group dies and takes its hounds.
    BothTraced("kind 0", [](CardGame& g) {
        CGroup* pack = PackOf(g, GroupAt(g, 8, 9));
        ASSERT_TRUE(pack);
        KillAll(GroupAt(g, 8, 9));
        EXPECT_FALSE(pack->HasLivingCreature());
    });
    // Kind 3: the ward dies; its guardian is freed.
    BothTraced("kind 3", [](CardGame& g) {
        std::vector<CGroup*> guards = GroupsWith(g, 4207);
        ASSERT_EQ(guards.size(), 1u);
        CGroup* guard = guards[0];
        KillAll(GroupAt(g, 5, 7));
        EXPECT_TRUE(guard->GetFirstCreature()->FindSpell(4260));
    });
    Turns(2);
}

TEST_F(JusticeLockstep, ObeisanceWithAJoinerRefused) {
    Both("setup", [](CardGame& g) {
        g.Group(g.Red(), 5, 5, 3);
        g.Group(g.Red(), 5, 6, 1);
        ASSERT_TRUE(g.CastOn(540, g.Red(), GroupAt(g, 5, 5)->GetFirstCreature()));
        ASSERT_TRUE(g.CastOn(540, g.Red(), GroupAt(g, 5, 6)->GetFirstCreature()));
    });
    Both("join", [](CardGame& g) { CompleteGroupMoveTo(GroupAt(g, 5, 6), g.At(5, 5)); });
    Turns(2);
    Each([](CardGame& g) {
        ASSERT_TRUE(GroupAt(g, 5, 5));
        EXPECT_EQ(GroupAt(g, 5, 5)->CountLiving(), 3);
        ASSERT_TRUE(GroupAt(g, 5, 6));
        EXPECT_EQ(GroupAt(g, 5, 6)->CountLiving(), 1);
    });
}

} // namespace
