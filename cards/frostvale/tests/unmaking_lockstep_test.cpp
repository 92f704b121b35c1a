// Both clients of one game, each with its own kernel and view, cast the same
// Unmaking cards, or an Earthquake, and play on; after the cast and every
// turn their summaries, shared draws and trace lines are equal.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/randomizer.h"
#include "foundation/tests/test_log.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rules_players.h"
#include "model/rules_recruits.h"
#include "model/square.h"
#include "model/town.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"
#include "testsupport/card_clients.h"
#include "testsupport/card_test_support.h"
#include "testsupport/pool_catalogue.h"

namespace {

using qvtest::CardGame;
using qvtest::LogCapture;

// Summonings for Instability's pool (Legion of the Dead, Trolls), Carapace
// for Chaos Feature's, so that both really cast on either client.
std::vector<CardPoolEntry> PoolCards() {
    return {{15, 1, 16, 0, 1, 1}, {60, 1, 16, 0, 1, 1}, {293, 3, 3, 0, 1, 1}};
}

struct FrostvaleUnmakingLockstep : qvtest::CardClients {
    // The trace lines without their time stamps and without the line of
    // the local player's own mana, which each client shows for its own side.
    static std::string TraceLines(const std::string& log) {
        std::istringstream in(log);
        std::string line, out;
        while (std::getline(in, line)) {
            std::size_t text = line.find("  ");
            if (text != std::string::npos) line.erase(0, text + 2);
            if (line.rfind("Mana: ", 0) == 0) continue;
            out += line + "\n";
        }
        return out;
    }
    // The summary, and what each creature carries of this house.
    std::string State(CardGame& g) override {
        std::ostringstream out;
        out << Summary(g);
        SGameSentry scope(g.context);
        qvtest::ForEachGroup(g, [&](int x, int y, CGroup* group) {
            out << "\n@" << x << "," << y << " p" << GetPlayerIndex(group->GetController());
            for (QVCreature* c : group->Walk()) {
                out << " " << c->GetKind() << "/" << c->GetHouseBit() << "/" << c->GetHitPoints();
                for (int n : {710, 4199, 4332, 4333, 4334, 4335, 4336})
                    if (CSpell* spell = c->FindSpell(n))
                        out << " " << n << ":" << spell->GetRemainingTurns();
            }
        });
        return out.str();
    }
    // A step on both clients whose trace lines must match as well.
    template <class F> std::string BothTraced(const std::string& what, F step) {
        std::string trace[2];
        for (int side : {0, 1}) {
            LogCapture log(7);
            In(Client(side), step);
            trace[side] = TraceLines(log.Text());
        }
        EXPECT_EQ(trace[0], trace[1]) << what;
        EXPECT_EQ(State(red), State(blue)) << what;
        return trace[0];
    }
    void TurnsTraced(int count) {
        for (int turn = 1; turn <= count; ++turn) {
            ExchangeManaChoices();
            const std::string what = "turn " + std::to_string(turn);
            EXPECT_FALSE(BothTraced(what, [](CardGame& g) { g.RunTurn(); }).empty()) << what;
        }
    }
    static CSquare* Town(CardGame& g, int x, int y, CPlayer* owner) {
        CSquare* square = g.At(x, y);
        square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
        return square;
    }
};

// Each creature's damage is drawn in the canonical order of the neighbours,
// whichever side the client's view is turned to.
TEST_F(FrostvaleUnmakingLockstep, AnEarthquakeShakesAlike) {
    BothTraced("Earthquake", [](CardGame& g) {
        g.Group(g.Blue(), 5, 6, 3, 1);
        g.Group(g.Red(), 4, 5, 2);
        g.Group(g.Blue(), 6, 5, 1, 2, 4);
        ASSERT_TRUE(g.CastOn(899, g.Red(), g.At(5, 5)));
        EXPECT_EQ(g.At(5, 5)->GetTerrainKind(), 12);
    });
    TurnsTraced(2);
}

TEST_F(FrostvaleUnmakingLockstep, EachOfTheOrtsDrawsPlaysAlike) {
    for (unsigned draw = 0; draw < 4; ++draw) {
        const int x = 2 + 2 * static_cast<int>(draw);
        BothTraced("Ort draw " + std::to_string(draw), [&](CardGame& g) {
            CGroup* group = g.Group(g.Red(), x, 3, 2, 1, 4);
            qvtest::NextDrawIs(4, draw);
            ASSERT_TRUE(g.CastOn(915, g.Red(), group));
            EXPECT_EQ(g.ui.chat.back().text.find(draw == 0   ? "A ravenous"
                                                 : draw == 1 ? "A hungry"
                                                 : draw == 2 ? "A generous"
                                                             : "A beneficient"),
                      0u);
        });
    }
    TurnsTraced(2);
}

TEST_F(FrostvaleUnmakingLockstep, GyreDevolutionAndInstabilityDrawAlike) {
    qvtest::PoolCatalogueScope pools(&PoolCards);
    BothTraced("setup", [](CardGame& g) {
        g.Group(g.Blue(), 2, 2, 2, 1);
        ASSERT_TRUE(g.CastOn(60, g.Blue(), g.At(6, 6)));
        ASSERT_TRUE(g.CastOn(15, g.Red(), g.At(8, 3)));
        g.Group(g.Red(), 4, 8, 3, 2, 2);
    });
    BothTraced("Gyre", [](CardGame& g) {
        SpellRef gyre(CreateSpell(910, g.Red()));
        CSpellCost cost;
        cost.Set(7, 4, 0);
        gyre->SetCost(cost);
        gyre->SetGroup(g.At(4, 8)->GetGroup());
        ASSERT_TRUE(g.Cast(gyre.get()));
    });
    BothTraced("Devolution", [](CardGame& g) {
        ASSERT_TRUE(g.CastOn(908, g.Red(), g.At(8, 3)->GetGroup()));
        EXPECT_EQ(g.At(8, 3)->GetGroup()->GetController(), g.Neutral());
    });
    TurnsTraced(1);
    BothTraced("Instability", [](CardGame& g) {
        // The trolls may have moved in the turn: find their square.
        CSquare* trolls = nullptr;
        for (int y = 0; y < 16 && !trolls; ++y) {
            for (int x = 0; x < 16 && !trolls; ++x) {
                CGroup* group = g.At(x, y) ? g.At(x, y)->GetGroup() : nullptr;
                if (group && group->GetFirstCreature()->IsMonster()) trolls = g.At(x, y);
            }
        }
        ASSERT_TRUE(trolls);
        CSpell* instability = CreateSpell(912, g.Blue());
        instability->SetSeed(4711);
        instability->SetTarget(g.kernel.GetWorld());
        ASSERT_TRUE(g.Cast(instability));
        EXPECT_EQ(g.At(2, 2)->GetGroup()->CountLiving(), 3) << "led by a recruit: kept";
        CGroup* summoned = trolls->GetGroup();
        ASSERT_TRUE(summoned) << "the trolls' square is summoned on";
        EXPECT_EQ(summoned->GetController(), g.Blue());
        EXPECT_TRUE(summoned->GetFirstCreature()->IsMonster());
    });
    TurnsTraced(2);
}

TEST_F(FrostvaleUnmakingLockstep, RuntsAndAHollowJesterPlayAlikeEveryTurn) {
    BothTraced("setup", [](CardGame& g) {
        CSquare* town = Town(g, 6, 6, g.Blue());
        ASSERT_TRUE(g.CastOn(916, g.Red(), static_cast<CSpellTarget*>(town)));
        CGroup* group = g.Group(g.Red(), 3, 3, 2, 2, 8);
        ASSERT_TRUE(g.CastOn(911, g.Red(), group));
    });
    TurnsTraced(5);
    Each([](CardGame& g) {
        EXPECT_FALSE(g.At(6, 6)->FindSpell(916));
        for (QVCreature* c : g.At(3, 3)->GetGroup()->Walk()) EXPECT_FALSE(c->FindSpell(4333));
    });
}

} // namespace
