// A game with a Seelie Court holding a town away, a Doppelganger after a
// copy, Oblivion's copies and an active Syzygy is saved, loaded into a
// fresh game and played on: the layer records, the costs and the turns
// match the unsaved game, and the town comes back when it would have.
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
// square's terrain and records; the world's; a red card's cost; the
// randomizer's state; the Court's town.
std::string Summary(CardGame& g) {
    std::string text =
        qvtest::SavedStateText(g, [](std::ostream& out, QVCreature* c, CGamePlayer*) {
            out << c->GetHitPoints() << " " << c->GetMaxHitPoints() << " " << c->GetMelee() << " "
                << c->GetKind() << " " << c->GetAttacksPerTurn();
            Records(out, c);
        });
    SGameSentry scope(g.context);
    // The draws made before the save are not counted again after a load:
    // the randomizer's state stands for them.
    text = text.substr(0, text.rfind(" draws ")) + " state " +
           std::to_string(g.context.SharedRandomizer()->GetState());
    std::ostringstream squares;
    for (CSquare* s : BoardSquares()) {
        squares << " " << s->GetTerrainKind();
        Records(squares, SpellBoard::AsTarget(s));
    }
    Records(squares, g.kernel.GetWorld());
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

struct EmberlightSaved : ::testing::Test {
    EmberlightSaved() {
        SGameSentry scope(a.context);
        EXPECT_TRUE(a.CastOn(606, a.Red(), SpellBoard::AsTarget(a.At(2, 2))));
        EXPECT_TRUE(a.CastOn(836, a.Blue(), SpellBoard::AsTarget(a.At(6, 3))));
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
        CSquare* town = a.At(8, 4);
        town->TakeStructure(std::make_unique<CTown>(town, a.Blue(), 0, 0));
        town->GetFactory()->SetManaSphere(4);
        EXPECT_TRUE(a.CastOn(603, a.Red(), SpellBoard::AsTarget(town)));
        a.RunTurn();
        // Saved with the town away.
        for (int turn = 0; turn < 6 && town->HasStructure(); ++turn) a.RunTurn();
        EXPECT_FALSE(town->HasStructure());
        // Syzygy waits for its turn.
        EXPECT_TRUE(a.CastOn(610, a.Red(), &a.world));
    }
    qvtest::Headless headless;
    CardGame a{4711};
};

TEST_F(EmberlightSaved, TheGateTheCopyTheLavaAndTheBurstPlayOnAsSaved) {
    const std::string before = Summary(a);
    EXPECT_NE(before.find("612["), std::string::npos) << before;
    EXPECT_NE(before.find("610["), std::string::npos) << before;
    EXPECT_NE(before.find("603["), std::string::npos) << before;
    const std::vector<std::uint8_t> bytes = qvtest::SaveCardGame(a);
    CardGame b{1};
    ASSERT_TRUE(qvtest::LoadCardGame(b, bytes));
    EXPECT_EQ(Summary(b), before);
    ASSERT_FALSE(TownShown(b));
    // The town comes back within three turns, in the same turn on both.
    int back[2] = {0, 0};
    for (int turn = 1; turn <= 4; ++turn) {
        qvtest::ExpectTurnsAlike(a, b, 1, Summary);
        for (int i : {0, 1})
            if (!back[i] && TownShown(i == 0 ? a : b)) back[i] = turn;
    }
    EXPECT_GE(back[0], 1);
    EXPECT_LE(back[0], 3);
    EXPECT_EQ(back[1], back[0]);
}

} // namespace
