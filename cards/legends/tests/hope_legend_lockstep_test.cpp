// Both clients of one game, each with its own real kernel and view, play
// the same turns with the Hope legend cards in effect: Zana's rule over the
// monsters of all three players, and a Citizens' Militia that hops out to
// fight beside its town. After every step their summaries, shared draws,
// the groups each player files and the militia's state are equal.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cards/legends/hope.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/model_rules.h"
#include "model/rules_groups.h"
#include "model/square.h"
#include "model/town.h"
#include "testsupport/card_clients.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

std::string GroupText(CGroup* group) {
    std::string text = "[";
    for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
        text += std::to_string(c->GetKind()) + ":" + std::to_string(c->GetHitPoints()) + ":" +
                std::to_string(c->GetKillState()) + " ";
    return text + "]";
}

struct HopeLegendLockstep : qvtest::CardClients {
    // Beside the summaries: each player's groups with their controllers
    // (the rule hands groups between the lists), the rule, and what the
    // militia holds off the board.
    std::string State(CardGame& g) override {
        std::string text = Summary(g);
        SGameSentry scope(g.context);
        for (CPlayer* p : {g.Red(), g.Blue(), g.Neutral()}) {
            text += "\nplayer";
            for (CGroup* group : p->GetGroups())
                text +=
                    " " + std::to_string(PlayerIndexOf(group->GetController())) + GroupText(group);
        }
        text += "\nrule " + std::to_string(Rule(g) ? 1 : 0);
        if (CSpell* militia = g.At(5, 5)->FindSpell(456))
            text += "\nmilitia " + std::to_string(militia->HasEnded()) +
                    GroupText(MilitiaParkedGroup(militia));
        return text;
    }
    static CSpell* Hero(CardGame& g) {
        CGroup* group = g.At(3, 3)->GetGroup();
        for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
            if (CSpell* hero = c->FindSpell(4162)) return hero;
        return nullptr;
    }
    static CSpell* Rule(CardGame& g) { return ZanaRuleOf(Hero(g)); }
};

TEST_F(HopeLegendLockstep, ZanasRuleOverMonstersOfAllThreePlayers) {
    Both("herds", [](CardGame& g) {
        ASSERT_TRUE(g.CastOn(441, g.Red(), g.At(7, 3)));
        ASSERT_TRUE(g.CastOn(441, g.Blue(), g.At(8, 8)));
        ASSERT_TRUE(g.CastOn(441, g.Neutral(), g.At(4, 8)));
        // Blue recruits beside the neutral herd fight it on shared draws.
        g.Group(g.Blue(), 4, 9, 2, 1);
        CompleteGroupMoveTo(g.At(4, 9)->GetGroup(), g.At(4, 8));
    });
    Both("zana", [](CardGame& g) {
        ASSERT_TRUE(g.CastOn(414, g.Red(), g.Group(g.Red(), 3, 3, 2)));
        ASSERT_TRUE(Rule(g));
        for (CPoint at : {CPoint{7, 3}, CPoint{8, 8}, CPoint{4, 8}})
            EXPECT_EQ(g.At(at.x, at.y)->GetGroup()->GetController(), g.Red());
    });
    Turns(2);
    Both("late herd", [](CardGame& g) {
        ASSERT_TRUE(g.CastOn(441, g.Blue(), g.At(9, 6)));
        EXPECT_EQ(g.At(9, 6)->GetGroup()->GetController(), g.Red());
    });
    Both("hero dies", [](CardGame& g) { Hero(g)->GetCreature()->Kick(nullptr, nullptr, 3); });
    Turns(1);
    // Every monster group is back with its own player.
    Both("after", [](CardGame& g) {
        EXPECT_EQ(Rule(g), nullptr);
        int monsters = 0;
        for (CPlayer* p : {g.Red(), g.Blue(), g.Neutral()})
            for (CGroup* group : p->GetGroups()) {
                QVCreature* first = group->GetFirstCreature();
                if (!first || !first->IsMonster()) continue;
                ++monsters;
                EXPECT_EQ(group->GetController(), p);
                EXPECT_EQ(first->GetOwner(), p);
            }
        EXPECT_GE(monsters, 3);
    });
}

TEST_F(HopeLegendLockstep, CitizensMilitiaHopsAlike) {
    Both("militia", [](CardGame& g) {
        g.At(5, 5)->TakeStructure(std::make_unique<CTown>(g.At(5, 5), g.Red(), 0, 0));
        ASSERT_TRUE(g.CastOn(456, g.Red(), g.At(5, 5)));
        g.Group(g.Blue(), 6, 5, 2, 1);
        g.Group(g.Blue(), 5, 7, 2);
        CompleteGroupMoveTo(g.At(5, 7)->GetGroup(), g.At(5, 6));
    });
    Turns(3);
    // The militia came out and fought: blue lost creatures; after all
    // combat the square is empty again on both.
    Both("after", [](CardGame& g) {
        EXPECT_EQ(g.At(5, 5)->GetGroup(), nullptr);
        int blue = 0;
        for (CGroup* group : g.Blue()->GetGroups())
            for (QVCreature* c = group->GetFirstCreature(); c; c = c->GetNext())
                blue += c->IsAlive();
        EXPECT_LT(blue, 5);
    });
}

} // namespace
