// A game with the Life cards in effect is saved, loaded into a fresh game
// and played on: a Fae Gift with its world helper, trainees under Auberol's
// Grace and Clandestine, Elixir Vitae's helpers, an Adriel's Mantle and a
// Fae Quadrille part way, a Vivant and a waiting Wellspring. The layer
// records and the turns match the unsaved game, the helper is not doubled
// and nothing is healed again by the load.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "model/town.h"
#include "spells/layer_state.h"
#include "spells/spell.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

bool IsLife(int number) {
    return (number >= 862 && number <= 873) || (number >= 4316 && number <= 4319);
}

// Every creature's hit points, maximum, house, visibility to the other
// player and the layer records of the Life spells on it; the Life spells on
// the world and on the squares.
std::string Summary(CardGame& g) {
    std::string text =
        qvtest::SavedStateText(g, [&g](std::ostream& out, QVCreature* c, CGamePlayer*) {
            out << c->GetHitPoints() << " " << c->GetMaxHitPoints() << " " << c->GetHouseBit()
                << " v" << c->IsVisibleTo(c->GetController() == g.Red() ? g.Blue() : g.Red());
            for (const SpellRef& s : AttachedSpells(c))
                if (IsLife(s->GetNumber())) {
                    CLayerState state;
                    s->SaveLayerState(state);
                    out << " " << s->GetNumber() << "[" << state.Text() << "]";
                }
        });
    SGameSentry scope(g.context);
    auto spellsOn = [&](const std::string& where, const CSpellTarget* target) {
        for (const SpellRef& s : AttachedSpells(target))
            if (IsLife(s->GetNumber())) {
                CLayerState state;
                s->SaveLayerState(state);
                text += " " + where + " " + std::to_string(s->GetNumber()) + "[" + state.Text() +
                        "]/" + std::to_string(s->GetRemainingTurns());
            }
    };
    spellsOn("world", g.kernel.GetWorld());
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (CSquare* s = g.At(x, y)) spellsOn(std::to_string(x) + "," + std::to_string(y), s);
    return text;
}

struct FrostvaleLifeSaved : ::testing::Test {
    FrostvaleLifeSaved() {
        SGameSentry scope(a.context);
        // Trainees at a graced colony and at a clandestine town.
        CSquare* colony = a.At(2, 5);
        PlaceColonyTown(colony, 0, nullptr);
        colony->GetFactory()->AddNovices(3, 1, false);
        CSquare* town = a.At(9, 6);
        town->TakeStructure(std::make_unique<CTown>(town, a.Blue(), 0, 0));
        town->GetFactory()->AddNovices(3, 1, false);
        EXPECT_TRUE(a.CastOn(863, a.Red(), SpellBoard::AsTarget(colony)));
        EXPECT_TRUE(a.CastOn(865, a.Blue(), SpellBoard::AsTarget(town)));
        EXPECT_TRUE(colony->GetFactory()->TrainBySlot(-1, 1, 1, 0x1000));
        EXPECT_TRUE(town->GetFactory()->TrainBySlot(-1, 1, 1, 0x2000));
        // The gifted recruit, a mantled group, a Vivant and the elixir.
        gifted = a.Group(a.Red(), 4, 4, 1)->GetFirstCreature();
        EXPECT_TRUE(a.CastOn(867, a.Red(), gifted));
        EXPECT_TRUE(a.CastOn(862, a.Blue(), a.Group(a.Blue(), 7, 7, 2)));
        CGroup* healers = a.Group(a.Blue(), 7, 3, 2);
        EXPECT_TRUE(a.CastOn(872, a.Blue(), healers->GetFirstCreature()));
        EXPECT_TRUE(a.CastOn(866, a.Red(), &a.world));
        a.RunTurn();
        // The dance is cast after the turn; its neighbour is hurt after it.
        EXPECT_TRUE(a.CastOn(868, a.Red(), SpellBoard::AsTarget(a.At(5, 8))));
        neighbour = a.Group(a.Blue(), 5, 9, 1)->GetFirstCreature();
        neighbour->Ding(nullptr, nullptr, 3, 12);
        EXPECT_TRUE(a.CastOn(873, a.Red(), SpellBoard::AsTarget(a.At(3, 9))));
    }
    qvtest::Headless headless;
    CardGame a{4711};
    QVCreature* gifted = nullptr;
    QVCreature* neighbour = nullptr;
};

TEST_F(FrostvaleLifeSaved, TheLifeCardsPlayOnAsSaved) {
    const std::string before = Summary(a);
    EXPECT_NE(before.find("world 4316"), std::string::npos) << before;
    EXPECT_NE(before.find(" 4317["), std::string::npos) << before;
    EXPECT_NE(before.find(" 4318["), std::string::npos) << before;
    EXPECT_NE(before.find(" 4319["), std::string::npos) << before;
    const std::vector<std::uint8_t> bytes = qvtest::SaveCardGame(a);
    CardGame b{1};
    ASSERT_TRUE(qvtest::LoadCardGame(b, bytes));
    EXPECT_EQ(Summary(b), before);
    {
        SGameSentry scope(b.context);
        EXPECT_EQ(CountSpellNumberOnTarget(b.kernel.GetWorld(), 4316, nullptr), 1);
        CSpell* helper = b.kernel.GetWorld()->FindSpell(4316);
        ASSERT_TRUE(helper);
        ASSERT_TRUE(helper->GetMother());
        EXPECT_EQ(helper->GetMother()->GetNumber(), 867);
        // The reloaded dance heals nobody again.
        QVCreature* hurt = b.At(5, 9)->GetGroup()->GetFirstCreature();
        EXPECT_EQ(hurt->GetWounds(), 3);
        // The reloaded gift's blows still heal.
        QVCreature* fae = b.At(4, 4)->GetGroup()->GetFirstCreature();
        fae->SetVictim(hurt);
        hurt->TakeDamage_(fae, 2, kFlavourPiercing);
        EXPECT_EQ(hurt->GetWounds(), 1);
        fae->SetVictim(nullptr);
    }
    {
        SGameSentry scope(a.context);
        gifted->SetVictim(neighbour);
        neighbour->TakeDamage_(gifted, 2, kFlavourPiercing);
        gifted->SetVictim(nullptr);
    }
    qvtest::ExpectTurnsAlike(a, b, 4, Summary);
}

} // namespace
