// Both clients of one game, each with its own real kernel and view, play the
// same turns with Despair legend cards in effect: Blindness passed on at a
// battle's start by a shared draw, a gorgon's gazes, and Siren Songs of both
// players drawing each other's groups. After every step their summaries,
// shared draws and the spells on every creature are equal.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/square.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"
#include "testsupport/card_clients.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

struct DespairLockstep : qvtest::CardClients {
    // The summary, and every creature's spells with their counters, square
    // by square in board order.
    std::string State(CardGame& g) override {
        std::string text = Summary(g);
        SGameSentry scope(g.context);
        std::ostringstream out;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                CSquare* square = g.At(x, y);
                if (!square) continue;
                for (CGroup* group : square->GetGroups())
                    for (QVCreature* c : group->Walk()) {
                        out << x << "," << y << ":" << c->IsAlive() << " " << c->GetHitPoints();
                        for (const SpellRef& s : AttachedSpells(c)) {
                            int value = 0;
                            std::string label;
                            s->GetCounter(value, label);
                            out << " " << s->GetNumber() << "/" << value << "/"
                                << (s->GetOwner() == g.Red() ? 0 : 1);
                        }
                        out << "\n";
                    }
            }
        return text + "\n" + out.str();
    }
    // A creature's spells of the number, on both clients alike.
    static int Carriers(CardGame& g, int number) {
        SGameSentry scope(g.context);
        int n = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                if (CSquare* square = g.At(x, y))
                    for (CGroup* group : square->GetGroups())
                        for (QVCreature* c : group->Walk()) n += c->FindSpell(number) != nullptr;
        return n;
    }
    static void StayPut(CGroup* group, CPlayer* owner) {
        for (QVCreature* c : group->Walk())
            CastSpellOnCreatureObject(MakeHelperSpell(4253, owner), c, nullptr, 0);
    }
};

TEST_F(DespairLockstep, BlindnessPassesByTheSameDraw) {
    Both("setup", [](CardGame& g) {
        CGroup* reds = g.Group(g.Red(), 4, 4, 2);
        ASSERT_TRUE(g.CastOn(407, g.Red(), reds->GetFirstCreature()));
        ASSERT_TRUE(g.CastOn(60, g.Blue(), g.At(4, 5)));
        StayPut(g.At(4, 5)->GetGroup(), g.Blue());
    });
    Turns(2);
    // The red recruit was freed: the blindness sits on a blue troll, if
    // one still lives, on both clients alike.
    EXPECT_EQ(Carriers(red, 407), Carriers(blue, 407));
    EXPECT_LE(Carriers(red, 407), 1);
    Each([](CardGame& g) {
        for (QVCreature* c :
             g.At(4, 4)->GetGroup() ? g.At(4, 4)->GetGroup()->Walk() : std::vector<QVCreature*>{})
            EXPECT_EQ(c->FindSpell(407), nullptr);
    });
}

TEST_F(DespairLockstep, AGorgonsGazesCountAlike) {
    Both("setup", [](CardGame& g) {
        ASSERT_TRUE(g.CastOn(439, g.Red(), g.At(5, 5)));
        StayPut(g.At(5, 5)->GetGroup(), g.Red());
        QVCreature* gorgon = g.At(5, 5)->GetGroup()->GetFirstCreature();
        gorgon->SetMaxHitPoints(200);
        gorgon->SetHitPoints(200);
        CGroup* blues = g.Group(g.Blue(), 5, 6, 3);
        StayPut(blues, g.Blue());
        for (QVCreature* c : blues->Walk()) {
            c->SetMaxHitPoints(30);
            c->SetHitPoints(30);
        }
    });
    Turns(3);
    EXPECT_EQ(Carriers(red, 4183), Carriers(blue, 4183));
    // Stoned by the third gaze: the blows alone kill none of them.
    Each([](CardGame& g) {
        CGroup* left = g.At(5, 6)->GetGroup();
        int living = 0;
        for (QVCreature* c : left ? left->Walk() : std::vector<QVCreature*>{})
            living += c->IsAlive();
        EXPECT_LT(living, 3);
    });
}

TEST_F(DespairLockstep, SirenSongsOfBothPlayersDrawEachOthersGroups) {
    Both("songs", [](CardGame& g) {
        ASSERT_TRUE(g.CastOn(60, g.Red(), g.At(3, 5)));
        StayPut(g.At(3, 5)->GetGroup(), g.Red());
        ASSERT_TRUE(g.CastOn(443, g.Red(), g.At(3, 5)->GetGroup()->GetFirstCreature()));
        ASSERT_TRUE(g.CastOn(60, g.Blue(), g.At(8, 5)));
        StayPut(g.At(8, 5)->GetGroup(), g.Blue());
        ASSERT_TRUE(g.CastOn(443, g.Blue(), g.At(8, 5)->GetGroup()->GetFirstCreature()));
        // Hardy enough to outlive the battle beside the monster.
        for (CGroup* lured : {g.Group(g.Blue(), 3, 7, 2), g.Group(g.Red(), 8, 3, 2)})
            for (QVCreature* c : lured->Walk()) {
                c->SetMaxHitPoints(500);
                c->SetHitPoints(500);
            }
    });
    Turns(1);
    Each([](CardGame& g) {
        ASSERT_TRUE(g.At(3, 6)->GetGroup());
        EXPECT_EQ(g.At(3, 6)->GetGroup()->GetController(), g.Blue());
        ASSERT_TRUE(g.At(8, 4)->GetGroup());
        EXPECT_EQ(g.At(8, 4)->GetGroup()->GetController(), g.Red());
    });
    Turns(2);
}

} // namespace
