// Both clients of one game, each with its own real kernel and view, play
// the Justice cards alike: Trump over spells of both players, Granite
// Guardian's hops and Rule by Example's refusals give equal summaries,
// shared draws and trace lines every turn.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cards/frostvale/tests/traced_clients.h"
#include "cards/gildmoor/justice.h"
#include "cards/gildmoor/tests/gildmoor_test_support.h"
#include "foundation/tests/test_log.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/square.h"
#include "model/town.h"
#include "spells/spell.h"
#include "spells/spell_layers.h"
#include "spells/spell_target.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using gildmoor::Town;
using qvtest::CardGame;

// Where each Granite Guardian group stands: "parked" while off the board.
std::string GuardianPlaces(CardGame& g) {
    std::string text;
    for (const SpellRef& s : AttachedSpells(&g.world)) {
        if (s->HasEnded() || s->GetNumber() != 1041) continue;
        CGroup* group = GraniteGuardianGroup(s.get());
        if (!group)
            text += " none";
        else if (GraniteGuardianParkedGroup(s.get()) == group)
            text += " parked";
        else if (CSquare* square = group->GetSquare())
            text += " " + std::to_string(square->GetPosition().x) + "," +
                    std::to_string(square->GetPosition().y);
    }
    return text;
}

// The pre-combat phase goes to each player's spells in turn: a spell of
// the second player, cast after the guardians, hears it after both and
// notes where they stand.
class SHopWatch : public ESpell<CSpell, 4, 128> {
public:
    SHopWatch(CPlayer* owner, CardGame* game) : ESpell(owner), m_game(game) {}
    int GetNumber() const override { return 9631; }
    int OnPreCombatPhase() override {
        seen.push_back(GuardianPlaces(*m_game));
        return 5;
    }
    std::vector<std::string> seen;

private:
    CardGame* m_game;
};

struct GildmoorJusticeLockstep : frostvale::TracedClients {
    // The summary, the world's spells with their instance numbers, and where
    // the guardians stand.
    std::string State(CardGame& g) override {
        std::string text = Summary(g);
        SGameSentry scope(g.context);
        text += "\nworld";
        for (const SpellRef& s : AttachedSpells(&g.world))
            if (!s->HasEnded())
                text += " " + std::to_string(s->GetNumber()) + "&" +
                        std::to_string(s->GetInstanceIndex());
        return text + "\nguardians" + GuardianPlaces(g);
    }
    // The step's trace on each client, which must be alike.
    template <class F> std::vector<std::string> TracedStep(const std::string& what, F step) {
        std::string texts[2];
        for (int side : {0, 1}) {
            qvtest::LogCapture log(5);
            In(Client(side), step);
            texts[side] = log.Text();
        }
        EXPECT_EQ(State(red), State(blue)) << what;
        std::vector<std::string> lines[2];
        for (int side : {0, 1})
            for (size_t at = texts[side].find("Dispelling: "); at != std::string::npos;
                 at = texts[side].find("Dispelling: ", at + 1))
                lines[side].push_back(texts[side].substr(at, texts[side].find('\n', at) - at));
        EXPECT_EQ(lines[0], lines[1]) << what;
        return lines[0];
    }
};

TEST_F(GildmoorJusticeLockstep, TrumpDispelsTheSameNewestSpellOfEitherPlayerOnBothClients) {
    Both("spells of both players", [](CardGame& g) {
        g.Group(g.Red(), 2, 2, 1);
        g.Group(g.Blue(), 8, 8, 1);
        ASSERT_TRUE(g.CastOn(1044, g.Red(), static_cast<CSpellTarget*>(g.At(5, 5))));
        ASSERT_TRUE(g.CastOn(1043, g.Blue(), &g.world));
        ASSERT_TRUE(g.CastOn(1045, g.Red(), &g.world));
    });
    TracedTurns(1);
    struct Step {
        bool redCasts;
        const char* dispelled;
    } steps[] = {{false, "Rule by Example"}, {true, "Preservation"}, {false, "Road Building"}};
    for (const Step& step : steps) {
        std::vector<std::string> lines = TracedStep(step.dispelled, [&](CardGame& g) {
            ASSERT_TRUE(g.CastOn(1047, step.redCasts ? g.Red() : g.Blue(), &g.world));
        });
        ASSERT_EQ(lines.size(), 1u) << step.dispelled;
        EXPECT_EQ(lines[0].rfind(std::string("Dispelling: ") + step.dispelled + " &", 0), 0u)
            << lines[0];
        TracedTurns(1);
    }
    // The road went with its mother.
    for (int side : {0, 1}) {
        SGameSentry scope(Client(side).context);
        EXPECT_FALSE(Client(side).At(5, 0)->FindSpell(4360)) << side;
    }
    EXPECT_TRUE(TracedStep("none left", [](CardGame& g) {
                    ASSERT_TRUE(g.CastOn(1047, g.Red(), &g.world));
                }).empty());
}

TEST_F(GildmoorJusticeLockstep, GraniteGuardianHopsAliveAndParksAgainOnBothClients) {
    Both("guardian", [](CardGame& g) {
        Town(g, 4, 4, g.Red());
        g.Group(g.Blue(), 4, 5, 3);
        Town(g, 7, 2, g.Blue());
        g.Group(g.Red(), 7, 3, 3);
        ASSERT_TRUE(g.CastOn(1041, g.Red(), &g.world));
        ASSERT_TRUE(g.CastOn(1041, g.Blue(), &g.world));
    });
    SHopWatch* watch[2];
    for (int side : {0, 1})
        In(Client(side), [&](CardGame& g) {
            watch[side] = new SHopWatch(g.Blue(), &g);
            watch[side]->SetTarget(&g.world);
            ASSERT_TRUE(g.Cast(watch[side]));
        });
    EXPECT_EQ(State(red).substr(State(red).rfind('\n')), "\nguardians parked parked");
    // Each hop is a draw among the candidate squares, on both clients. The
    // guardians beat the small groups beside them; with none left they stay
    // parked, and hop again beside a new group.
    EXPECT_GE(TracedTurns(2), 2);
    Both("new groups", [](CardGame& g) {
        if (!g.At(4, 5)->GetGroup()) g.Group(g.Blue(), 4, 5, 3);
        if (!g.At(7, 3)->GetGroup()) g.Group(g.Red(), 7, 3, 3);
    });
    TracedTurns(1);
    EXPECT_EQ(State(red).substr(State(red).rfind('\n')), "\nguardians parked parked");
    ASSERT_EQ(watch[0]->seen.size(), 3u);
    EXPECT_EQ(watch[0]->seen, watch[1]->seen);
    // Red's beside blue's group at (4,5), blue's beside red's at (7,3).
    const std::set<std::string> redSquares = {"3,5", "5,5", "4,6"};
    const std::set<std::string> blueSquares = {"6,3", "8,3", "7,4"};
    for (size_t turn : {0u, 2u}) {
        std::istringstream in(watch[0]->seen[turn]);
        std::string first, second;
        in >> first >> second;
        EXPECT_TRUE(redSquares.count(first)) << watch[0]->seen[turn];
        EXPECT_TRUE(blueSquares.count(second)) << watch[0]->seen[turn];
    }
    EXPECT_EQ(watch[0]->seen[1], " parked parked");
}

TEST_F(GildmoorJusticeLockstep, RuleByExampleRefusesTheSameCastsOnBothClientsTurnByTurn) {
    Both("rule", [](CardGame& g) {
        g.Group(g.Red(), 2, 2, 1);
        g.Group(g.Blue(), 8, 8, 1);
        ASSERT_TRUE(g.CastOn(1045, g.Red(), &g.world));
    });
    // Breaking the Chains of each player on its own minion, turn by turn:
    // red's refused in the next turn, blue's in the two after that.
    const bool expected[][2] = {
        {true, true}, {false, true}, {true, false}, {true, false}, {true, true}};
    for (int turn = 0; turn < 5; ++turn) {
        bool cast[2][2];
        for (int side : {0, 1})
            In(Client(side), [&](CardGame& g) {
                cast[side][0] = g.CastOn(1040, g.Red(), g.At(2, 2)->GetGroup()->GetFirstCreature());
                cast[side][1] =
                    g.CastOn(1040, g.Blue(), g.At(8, 8)->GetGroup()->GetFirstCreature());
            });
        for (int side : {0, 1})
            for (int player : {0, 1})
                EXPECT_EQ(cast[side][player], expected[turn][player])
                    << "turn " << turn << " client " << side << " player " << player;
        TracedTurns(1);
    }
}

} // namespace
