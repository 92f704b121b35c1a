// A saved game with the War cards at work (the paired legends' heroes,
// Book of War's level helpers on promoted killers, a Decoy with its
// mothers and their children after a battle, a General with its zone, a
// Cannon on the World, a town a Defensive Pact moved and the edge a
// Challenge gave) loads and plays on with the summaries of the
// unsaved game; no helper is doubled and every child knows its mother.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <string>
#include <tuple>

#include "cards/gildmoor/tests/gildmoor_test_support.h"
#include "cards/gildmoor/tests/war_state.h"
#include "foundation/tests/test_log.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "spells/event_codes.h"
#include "spells/layer_state.h"
#include "spells/spell.h"
#include "spells/spell_layers.h"
#include "testsupport/card_clients.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using gildmoor::CountOn;
using gildmoor::OnBoth;
using qvtest::CardGame;

constexpr int kWar = 32;

// The summary without draws (a load restarts the count), and the board.
std::string State(CardGame& g) {
    return qvtest::SummaryWithoutDraws(g) + gildmoor::WarBoardText(g);
}

void Move(CardGame& g, int x, int y, int toX, int toY) {
    CGroup* group = g.At(x, y)->GetGroup();
    ASSERT_TRUE(group) << x << "," << y;
    CompleteGroupMoveTo(group, g.At(toX, toY));
}

// Weak groups for killers to beat.
void Prey(CardGame& g, CPlayer* owner, int x, int y, int count) {
    CGroup* group = g.Group(owner, x, y, count);
    for (QVCreature* c : group->Walk()) c->SetHitPoints(1);
}

// The live spells of a number on the creatures of a square's group.
int CountOnCreatures(CardGame& g, int x, int y, int number) {
    int count = 0;
    for (QVCreature* c : qvtest::Creatures(g, x, y)) count += CountOn(c, number);
    return count;
}

// A world spell of the test, cast on both games after the reload: at the
// first round of each battle it notes how many creatures carry the decoy's
// victim helper, which the decoy's mother places at the battle's start.
class SCombatWatch : public ESpell<CSpell, 4, 128> {
public:
    SCombatWatch(CPlayer* owner, CardGame* game) : ESpell(owner), m_game(game) {}
    int GetNumber() const override { return 9633; }
    int OnNewCombatRound(int round) override {
        if (round == 1) {
            int helpers = 0;
            qvtest::ForEachGroup(*m_game, [&](int, int, CGroup* group) {
                for (QVCreature* c : group->Walk()) helpers += CountOn(c, 4376);
            });
            most = std::max(most, helpers);
        }
        return ESpell::OnNewCombatRound(round);
    }
    int most = 0;

private:
    CardGame* m_game;
};

TEST(GildmoorWarSaved, LevelHelpersDecoyGeneralCannonAndEdgeLoadAndPlayOn) {
    qvtest::Headless headless;
    CardGame a;
    {
        SGameSentry scope(a.context);
        // Promoted red killers under Book of War, with prey beside them.
        ASSERT_TRUE(a.CastOn(1089, a.Red(), &a.world));
        CGroup* killers = a.Group(a.Red(), 4, 4, 4);
        for (QVCreature* c : killers->Walk()) {
            c->SetMaxHitPoints(12);
            c->SetHitPoints(12);
            c->MarkKillAndPromote();
        }
        Prey(a, a.Blue(), 4, 5, 3);
        Move(a, 4, 4, 4, 5);
        // A red decoy in a group that blue attacks.
        CGroup* decoyed = a.Group(a.Red(), 8, 4, 2);
        ASSERT_TRUE(a.CastOn(1092, a.Red(), decoyed));
        ASSERT_EQ(decoyed->CountLiving(), 3);
        CGroup* attackers = a.Group(a.Blue(), 8, 5, 2);
        for (QVCreature* c : attackers->Walk()) {
            c->SetMaxHitPoints(10);
            c->SetHitPoints(10);
        }
        Move(a, 8, 5, 8, 4);
        // The paired legends on a red town.
        gildmoor::Town(a, 6, 9, a.Red());
        ASSERT_TRUE(a.CastOn(1096, a.Red(), static_cast<CSpellTarget*>(a.At(6, 9))));
        ASSERT_EQ(qvtest::Creatures(a, 6, 9).size(), 2u);
        // Red towns, one of which a Defensive Pact moves to a red group.
        for (auto [x, y] : {std::pair{2, 2}, {8, 2}, {5, 1}}) gildmoor::Town(a, x, y, a.Red());
        ASSERT_TRUE(a.CastOn(1093, a.Red(), a.Group(a.Red(), 7, 8, 1)));
        ASSERT_TRUE(a.At(7, 8)->GetFactory());
        // A red general with its zone, and a red group on a zone square.
        ASSERT_TRUE(a.CastOn(1094, a.Red(), a.Group(a.Red(), 3, 7, 1)->GetFirstCreature()));
        a.Group(a.Red(), 4, 7, 1);
        // A blue cannon, and a blue War archer's group that fights with it.
        ASSERT_TRUE(a.CastOn(1090, a.Blue(), &a.world));
        for (QVCreature* c : a.Group(a.Blue(), 9, 9, 1, 1, kWar)->Walk()) {
            c->SetMaxHitPoints(12);
            c->SetHitPoints(12);
        }
        Prey(a, a.Red(), 9, 8, 2);
        Move(a, 9, 9, 9, 8);
        // A blue minion for the challenge.
        a.Group(a.Blue(), 6, 6, 1);
    }
    a.RunTurn();
    // A second turn of kills: the grown helpers get a pending level.
    {
        SGameSentry scope(a.context);
        if (!a.At(4, 5)->GetGroup()) Prey(a, a.Blue(), 4, 5, 3);
        Move(a, 4, 4, 4, 5);
    }
    a.RunTurn();
    // A kill's notice between turns: a grown helper waits with a pending
    // level, which the next commence phase adds.
    {
        SGameSentry scope(a.context);
        QVCreature* killer = nullptr;
        for (QVCreature* c : qvtest::Creatures(a, 4, 4))
            if (CountOn(c, 4374)) killer = c;
        ASSERT_TRUE(killer);
        killer->SendCreaturePairEvent(ON_KILL, qvtest::Creatures(a, 6, 6).at(0), killer);
        // The edge to blue, whose minion has the highest level.
        qvtest::Creatures(a, 6, 6).at(0)->SetLevel(5);
        ASSERT_TRUE(a.CastOn(1091, a.Red(), &a.world));
        ASSERT_EQ(GetPlayerIndex(a.kernel.GetPlayerByEdge(true)), 1);
    }
    const std::string before = State(a);
    EXPECT_TRUE(std::regex_search(before, std::regex(R"( 4374=([1-9])\[L1 3 0 \1 1\])"))) << before;
    std::unique_ptr<CardGame> b = qvtest::Reloaded(a);
    ASSERT_TRUE(b);
    EXPECT_EQ(State(*b), before);
    EXPECT_NE(before.find(" 4374"), std::string::npos) << before;
    EXPECT_NE(before.find(" 1089"), std::string::npos) << before;
    EXPECT_NE(before.find(" 1090"), std::string::npos) << before;
    EXPECT_NE(before.find("\nedge 1"), std::string::npos) << before;
    // Nothing is doubled: one of each decoy helper on the decoy, the group
    // guard on each creature of its group, four zone squares.
    {
        SGameSentry scope(b->context);
        QVCreature* decoy = nullptr;
        for (QVCreature* c : qvtest::Creatures(*b, 8, 4))
            if (CountOn(c, 4375)) decoy = c;
        ASSERT_TRUE(decoy) << before;
        EXPECT_EQ(CountOn(decoy, 4375), 1);
        EXPECT_EQ(CountOn(decoy, 4377), 1);
        EXPECT_EQ(CountOn(decoy, 713), 1);
        EXPECT_EQ(CountOnCreatures(*b, 8, 4, 4378),
                  static_cast<int>(qvtest::Creatures(*b, 8, 4).size()));
        int zone = 0;
        for (auto [x, y] : {std::pair{2, 7}, {4, 7}, {3, 6}, {3, 8}})
            zone += CountOn(b->At(x, y), 4379);
        EXPECT_EQ(zone, 4);
        EXPECT_EQ(CountOn(b->At(3, 7), 4379), 0);
        EXPECT_EQ(qvtest::Creatures(*b, 4, 7).at(0)->GetMelee(), 3) << "the zone's bonus";
    }
    // The reloaded cards still refuse alike: the legends, cast once this
    // game, a second blue cannon, and an enemy's creature spell on the
    // general (not on another red creature).
    OnBoth(a, *b, [](CardGame& g) {
        int vlad = 0;
        for (QVCreature* c : qvtest::Creatures(g, 6, 9))
            if (CSpell* hero = c->FindSpell(4373))
                vlad += std::string(hero->GetProperName()) == "Vlad Hrothgar";
        EXPECT_EQ(vlad, 1);
        gildmoor::Town(g, 5, 10, g.Red());
        for (int legend : {1096, 1012})
            EXPECT_FALSE(g.CastOn(legend, g.Red(), static_cast<CSpellTarget*>(g.At(5, 10))))
                << legend;
        EXPECT_FALSE(g.CastOn(1090, g.Blue(), &g.world));
        EXPECT_FALSE(g.CastOn(713, g.Blue(), qvtest::Creatures(g, 3, 7).at(0)));
        EXPECT_TRUE(g.CastOn(713, g.Blue(), qvtest::Creatures(g, 4, 7).at(0)));
    });
    EXPECT_EQ(State(*b), State(a));
    // Play on: the decoy's group is attacked again, the general walks, the
    // killers hunt on, and blue's archers fight under the cannon.
    SCombatWatch* watch[2] = {};
    int game = 0;
    OnBoth(a, *b, [&](CardGame& g) {
        watch[game] = new SCombatWatch(g.Red(), &g);
        watch[game]->SetTarget(&g.world);
        ASSERT_TRUE(g.Cast(watch[game++]));
    });
    ASSERT_TRUE(watch[0] && watch[1]);
    int cannonKills = 0;
    for (int turn = 1; turn <= 4; ++turn) {
        game = 0;
        OnBoth(a, *b, [&](CardGame& g) {
            if (turn == 1) {
                if (!g.At(7, 4)->GetGroup()) g.Group(g.Blue(), 7, 4, 2);
                if (g.At(8, 4)->GetGroup()) Move(g, 7, 4, 8, 4);
                Move(g, 3, 7, 3, 6);
            }
            for (auto [side, x, y, toY] : {std::tuple{0, 4, 4, 5}, {1, 9, 9, 8}}) {
                if (!g.At(x, y)->GetGroup()) continue;
                if (!g.At(x, toY)->GetGroup()) Prey(g, side == 0 ? g.Blue() : g.Red(), x, toY, 2);
                Move(g, x, y, x, toY);
            }
            qvtest::LogCapture log(5);
            g.RunTurn();
            // The reloaded game's deaths by the cannon's point.
            if (game++ == 1) {
                const std::string text = log.Text();
                for (size_t at = text.find(" :spell Cannon"); at != std::string::npos;
                     at = text.find(" :spell Cannon", at + 1))
                    ++cannonKills;
            }
        });
        EXPECT_EQ(State(*b), State(a)) << "turn " << turn;
        EXPECT_EQ(watch[1]->most, watch[0]->most) << "turn " << turn;
    }
    EXPECT_GT(watch[1]->most, 0) << "the reloaded decoy drew no enemy";
    EXPECT_GT(cannonKills, 0) << "the reloaded cannon never fired";
    EXPECT_NE(State(*b).find("3,5 4379m"), std::string::npos) << "the zone moved";
}

// The squares of the player's structures, in the player's order.
std::string StructureOrder(CardGame& g, CPlayer* player) {
    SGameSentry scope(g.context);
    std::string text;
    for (CSquare* square : player->GetFactorySquares())
        text += " " + std::to_string(square->GetPosition().x) + "," +
                std::to_string(square->GetPosition().y);
    return text;
}

// The towns were won in another order than the board's; a Defensive Pact
// moved one before the save. After the reload each further pact draws the
// town the unsaved game draws.
TEST(GildmoorWarSaved, DefensivePactsAfterAReloadDrawTheTownsOfTheUnsavedGame) {
    qvtest::Headless headless;
    CardGame a;
    {
        SGameSentry scope(a.context);
        for (auto [x, y] : {std::pair{6, 9}, {2, 2}, {8, 2}, {5, 1}, {9, 5}})
            gildmoor::Town(a, x, y, a.Red());
        ASSERT_TRUE(a.CastOn(1093, a.Red(), a.Group(a.Red(), 7, 8, 1)));
    }
    a.RunTurn();
    std::unique_ptr<CardGame> b = qvtest::Reloaded(a);
    ASSERT_TRUE(b);
    EXPECT_EQ(State(*b), State(a));
    EXPECT_EQ(StructureOrder(*b, b->Red()), StructureOrder(a, a.Red()));
    for (int round = 0; round < 3; ++round) {
        OnBoth(a, *b, [round](CardGame& g) {
            ASSERT_TRUE(g.CastOn(1093, g.Red(), g.Group(g.Red(), 3 + round, 6, 1)));
            g.RunTurn();
        });
        EXPECT_EQ(State(*b), State(a)) << "pact " << round;
    }
}

} // namespace
