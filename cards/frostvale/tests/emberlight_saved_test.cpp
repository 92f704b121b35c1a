// A game with a Gatemouth whose maximum has fallen, a Seelie Court holding
// a town away, a Doppelganger after a copy, a Lava Flow with lava running,
// Oblivion's copies and an active Syzygy is saved, loaded into a fresh game
// and played on: the layer records, the costs, the turns and the shared
// draws since the load match the unsaved game, and the town comes back when
// it would have.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cards/ambervale_i/tests/saved_state.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/recruit_factory.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "model/square_array.h"
#include "model/town.h"
#include "spells/layer_state.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

bool IsEmberlight(int number) {
    return (number >= 601 && number <= 614) || (number >= 4236 && number <= 4238);
}

void Records(std::ostream& out, CSpellTarget* target) {
    for (const SpellRef& s : AttachedSpells(target))
        if (IsEmberlight(s->GetNumber())) {
            CLayerState state;
            s->SaveLayerState(state);
            out << " " << s->GetNumber() << "[" << state.Text() << "]";
        }
}

// Every creature's stats and kind with its Emberlight records; every
// square's terrain and records; the world's; a red card's cost; the Court's
// town. The shared draws are counted from `drawsFrom`: a save keeps the
// randomizer's state, not how often the game drew before.
std::string Summary(CardGame& g, int drawsFrom) {
    std::string text =
        qvtest::SavedStateText(g, [](std::ostream& out, QVCreature* c, CGamePlayer*) {
            out << c->GetHitPoints() << " " << c->GetMaxHitPoints() << " " << c->GetMelee() << " "
                << c->GetKind() << " " << c->GetAttacksPerTurn();
            Records(out, c);
        });
    SGameSentry scope(g.context);
    std::ostringstream squares;
    for (CSquare* s : BoardSquares()) {
        squares << " " << s->GetTerrainKind();
        Records(squares, SpellBoard::AsTarget(s));
    }
    Records(squares, g.kernel.GetWorld());
    text = text.substr(0, text.rfind(" draws ")) + " draws " +
           std::to_string(g.context.SharedRandomizer()->GetDrawCount() - drawsFrom);
    text += squares.str();
    SpellRef card(CreateSpell(613, g.Red()));
    CSpellCost cost;
    cost.Set(g.Red()->GetHouse(), 3, 0);
    card->SetCost(cost);
    card->SetState(CSpell::kInHand);
    text += " red's cost " + card->GetEffectiveCost().GetCode();
    // The Court's town, on the board or away, and its novices.
    CSquare* court = g.At(8, 4);
    text += court->HasStructure() ? " town shown " : " town away ";
    if (court->HasStructure())
        text += std::to_string(court->GetFactory()->NoviceCount()) + " " +
                std::to_string(court->GetFactory()->GetRecord().countdown);
    return text;
}

bool TownShown(CardGame& g) {
    SGameSentry scope(g.context);
    return g.At(8, 4)->HasStructure();
}

int Draws(CardGame& g) {
    return g.context.SharedRandomizer()->GetDrawCount();
}

// The square of the gate's group, wherever it has walked.
CSquare* GateSquare(CardGame& g) {
    for (CSquare* s : BoardSquares())
        if (CGroup* group = s->GetGroup())
            if (group->GetFirstCreature()->FindSpell(4236)) return s;
    return nullptr;
}

struct EmberlightSaved : ::testing::Test {
    EmberlightSaved() {
        SGameSentry scope(a.context);
        EXPECT_TRUE(a.CastOn(602, a.Red(), SpellBoard::AsTarget(a.At(5, 5))));
        EXPECT_TRUE(a.CastOn(606, a.Red(), SpellBoard::AsTarget(a.At(2, 2))));
        EXPECT_TRUE(a.CastOn(836, a.Blue(), SpellBoard::AsTarget(a.At(6, 3))));
        AddHelperToTarget(a.At(8, 8), 3, a.Red(), false, true);
        CSpell* flow = a.CastOn(608, a.Red(), SpellBoard::AsTarget(a.At(8, 8)));
        EXPECT_TRUE(flow);
        // The doppelganger copies the dragon.
        CGroup* own = a.At(2, 2)->GetGroup();
        CGroup* dragons = a.At(6, 3)->GetGroup();
        own->SetOpponent(dragons);
        dragons->SetOpponent(own);
        own->GetFirstCreature()->FindSpell(4237)->OnBeginCombat();
        own->SetOpponent(nullptr);
        dragons->SetOpponent(nullptr);
        dragons->RemoveDead();
        EXPECT_TRUE(a.CastOn(612, a.Red(), a.Group(a.Blue(), 4, 7, 2)));
        // The gate's maximum falls once.
        a.RunTurn();
        // Lava runs, and Syzygy waits for its turn.
        qvtest::NextDrawIs(3, 0);
        flow->OnCommencePhase();
        // The Court takes a town away; the game is saved with it away.
        CSquare* town = a.At(8, 4);
        town->TakeStructure(std::make_unique<CTown>(town, a.Blue(), 0, 0));
        town->GetFactory()->SetManaSphere(4);
        EXPECT_TRUE(a.CastOn(603, a.Red(), SpellBoard::AsTarget(town)));
        EXPECT_FALSE(town->HasStructure());
        EXPECT_TRUE(a.CastOn(610, a.Red(), &a.world));
        // Groups of both players wait next to the gate for its next throw.
        CSquare* gate = GateSquare(a);
        EXPECT_TRUE(gate);
        if (!gate) return;
        int placed = 0;
        for (CSquare* s : BoardSquares())
            if (!s->GetGroup() && s->DistanceTo(gate) == 1 && placed < 2) {
                ++placed;
                a.Group(placed == 1 ? a.Blue() : a.Red(), s->GetPosition().x, s->GetPosition().y,
                        1);
            }
        EXPECT_EQ(placed, 2);
    }
    qvtest::Headless headless;
    CardGame a{4711};
};

TEST_F(EmberlightSaved, TheGateTheCourtTheCopyTheLavaAndTheBurstPlayOnAsSaved) {
    const int fromA = Draws(a);
    const std::string before = Summary(a, fromA);
    EXPECT_NE(before.find("4236[L1 2 0 -1]"), std::string::npos) << before;
    EXPECT_NE(before.find("4238["), std::string::npos) << before;
    EXPECT_NE(before.find("612["), std::string::npos) << before;
    EXPECT_NE(before.find("610["), std::string::npos) << before;
    EXPECT_NE(before.find("603["), std::string::npos) << before;
    const std::vector<std::uint8_t> bytes = qvtest::SaveCardGame(a);
    CardGame b{1};
    ASSERT_TRUE(qvtest::LoadCardGame(b, bytes));
    const int fromB = Draws(b);
    EXPECT_EQ(Summary(b, fromB), before);
    SpellRef lava;
    qvtest::Step(b, [&](CardGame&) {
        for (CSquare* s : BoardSquares())
            if (CSpell* run = s->FindSpell(4238)) lava = run;
    });
    ASSERT_TRUE(lava);
    ASSERT_FALSE(TownShown(b));
    int back[2] = {0, 0};
    for (int turn = 1; turn <= 4; ++turn) {
        for (CardGame* g : {&a, &b}) {
            SGameSentry scope(g->context);
            g->RunTurn();
        }
        EXPECT_EQ(Summary(b, fromB), Summary(a, fromA)) << "turn " << turn;
        // The gate throws both neighbours (a draw each) and the flow draws.
        if (turn == 1) EXPECT_GE(Draws(a) - fromA, 3);
        for (int i : {0, 1})
            if (!back[i] && TownShown(i == 0 ? a : b)) back[i] = turn;
    }
    // The town comes back within three turns, in the same turn on both.
    EXPECT_GE(back[0], 1);
    EXPECT_LE(back[0], 3);
    EXPECT_EQ(back[1], back[0]);
    // The reloaded lava has had its three turns.
    EXPECT_TRUE(lava->HasEnded());
}

// A Court's town, on the board with its novices and countdown or away in
// the Court's record, and its owner's income.
std::string CourtText(CardGame& g) {
    SGameSentry scope(g.context);
    CSquare* square = g.At(5, 5);
    std::ostringstream out;
    if (CRecruitFactory* town = square->HasStructure() ? square->GetFactory() : nullptr)
        out << "shown " << town->NoviceCount() << " " << town->GetRecord().countdown;
    else
        out << "away";
    Records(out, SpellBoard::AsTarget(square));
    out << " income " << static_cast<CGamePlayer*>(g.Blue())->ManaIncome(4);
    return out.str();
}

// Saved in its cast's turn or later, the Court steps its town away exactly
// as the unsaved game does: once a turn, never twice, never skipped.
TEST(EmberlightSavedCourt, ACourtSavedInItsCastsTurnOrLaterStepsItsTownAsUnsaved) {
    struct Case {
        const char* name;
        bool inSpellPhase;
        int turnsBeforeSave;
    };
    const Case cases[] = {
        {"cast in the spell phase, saved as that turn ends", true, 0},
        {"cast, saved before the turn's commence", false, 0},
        {"cast, saved two turns later", false, 2},
    };
    qvtest::Headless headless;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardGame a{4711};
        {
            SGameSentry scope(a.context);
            CSquare* square = a.At(5, 5);
            square->TakeStructure(std::make_unique<CTown>(square, a.Blue(), 0, 0));
            square->GetFactory()->SetManaSphere(4);
            if (c.inSpellPhase) {
                SpellRef court(CreateSpell(603, a.Red()));
                court->SetTarget(SpellBoard::AsTarget(square));
                ASSERT_TRUE(a.kernel.Player(0)->AddPotent(court.get()));
                a.RunTurn();
            } else {
                ASSERT_TRUE(a.CastOn(603, a.Red(), SpellBoard::AsTarget(square)));
            }
            ASSERT_FALSE(square->HasStructure());
            for (int turn = 0; turn < c.turnsBeforeSave; ++turn) a.RunTurn();
        }
        const std::unique_ptr<CardGame> b = qvtest::Reloaded(a);
        ASSERT_TRUE(b);
        EXPECT_EQ(CourtText(*b), CourtText(a));
        for (int turn = 1; turn <= 8; ++turn) {
            for (CardGame* g : {&a, b.get()}) {
                SGameSentry scope(g->context);
                g->RunTurn();
            }
            EXPECT_EQ(CourtText(*b), CourtText(a)) << "turn " << turn;
        }
    }
}

// The Jester's one-per-player refusal comes back with its world child.
TEST(EmberlightSavedJester, ASecondJesterOfTheSamePlayerIsStillRefusedAfterALoad) {
    qvtest::Headless headless;
    CardGame a{4711};
    auto town = [](CardGame& g, int x, int y, CPlayer* owner) {
        CSquare* square = g.At(x, y);
        if (!square->HasStructure())
            square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
        return SpellBoard::AsTarget(square);
    };
    qvtest::Step(a, [&](CardGame& g) {
        town(g, 2, 8, g.Red());
        town(g, 9, 3, g.Blue());
        EXPECT_TRUE(g.CastOn(1083, g.Red(), town(g, 5, 5, g.Red())));
    });
    const std::unique_ptr<CardGame> b = qvtest::Reloaded(a);
    ASSERT_TRUE(b);
    qvtest::Step(*b, [&](CardGame& g) {
        EXPECT_TRUE(g.At(5, 5)->FindSpell(1083));
        EXPECT_EQ(g.CastOn(1083, g.Red(), town(g, 2, 8, g.Red())), nullptr);
        EXPECT_TRUE(g.CastOn(1083, g.Blue(), town(g, 9, 3, g.Blue())));
    });
}

} // namespace
