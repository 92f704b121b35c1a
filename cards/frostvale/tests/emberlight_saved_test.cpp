// A game with a Doppelganger after a copy, Oblivion's copies and an
// active Syzygy is saved, loaded into a fresh game and played on: the layer
// records, the costs and the turns match the unsaved game.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "cards/ambervale_i/tests/saved_state.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "model/square_array.h"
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
// square's terrain and records; the world's; a red card's cost.
std::string Summary(CardGame& g) {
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
    text += squares.str();
    SpellRef card(CreateSpell(613, g.Red()));
    CSpellCost cost;
    cost.Set(g.Red()->GetHouse(), 3, 0);
    card->SetCost(cost);
    card->SetState(CSpell::kInHand);
    text += " red's cost " + card->GetEffectiveCost().GetCode();
    return text;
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
        a.RunTurn();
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
    const std::vector<std::uint8_t> bytes = qvtest::SaveCardGame(a);
    CardGame b{1};
    ASSERT_TRUE(qvtest::LoadCardGame(b, bytes));
    EXPECT_EQ(Summary(b), before);
    qvtest::ExpectTurnsAlike(a, b, 4, Summary);
}

} // namespace
