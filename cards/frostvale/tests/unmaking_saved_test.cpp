// A game with a Hollow Jester at work, Runts and a Maelstrom with turns left
// and a recruit carrying the armour of its mates is saved, loaded into a
// fresh game and played on: the spells, their records and the turns match
// the unsaved game.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cards/ambervale_i/tests/saved_state.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_creatures.h"
#include "model/square.h"
#include "model/town.h"
#include "spells/layer_state.h"
#include "spells/spell.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

// Every creature's kind, house, hit points, melee, armour and maximum, the
// Unmaking spells on it with their turns and records, the structures and
// terrain of the squares the test uses, and the shared randomizer.
std::string Summary(CardGame& g) {
    std::string text =
        qvtest::SavedStateText(g, [](std::ostream& out, QVCreature* c, CGamePlayer*) {
            out << c->GetKind() << " " << c->GetHouseBit() << " " << c->GetHitPoints() << " "
                << c->GetMelee() << " " << c->GetArmor() << " " << c->GetMaxHitPoints();
            for (const SpellRef& s : AttachedSpells(c))
                if ((s->GetNumber() >= 907 && s->GetNumber() <= 917) ||
                    (s->GetNumber() >= 4332 && s->GetNumber() <= 4336)) {
                    CLayerState state;
                    s->SaveLayerState(state);
                    out << " " << s->GetNumber() << ":" << s->GetRemainingTurns() << "["
                        << state.Text() << "]";
                }
        });
    // The draw count is the process's own: the randomizer's state is compared.
    text = text.substr(0, text.rfind(" draws "));
    SGameSentry scope(g.context);
    for (CPoint at : {CPoint{6, 6}, CPoint{4, 8}}) {
        CSquare* s = g.At(at.x, at.y);
        text += " square " + std::to_string(s->HasStructure()) + "/" +
                std::to_string(s->GetTerrainKind());
        for (int n : {913, 916})
            if (CSpell* spell = s->FindSpell(n))
                text += " " + std::to_string(n) + ":" + std::to_string(spell->GetRemainingTurns());
    }
    return text + " state " + std::to_string(g.context.SharedRandomizer()->GetState());
}

struct FrostvaleUnmakingSaved : ::testing::Test {
    FrostvaleUnmakingSaved() {
        SGameSentry scope(a.context);
        CSquare* blueTown = a.At(6, 6);
        blueTown->TakeStructure(std::make_unique<CTown>(blueTown, a.Blue(), 0, 0));
        CSquare* redTown = a.At(4, 8);
        redTown->TakeStructure(std::make_unique<CTown>(redTown, a.Red(), 0, 0));
        EXPECT_TRUE(a.CastOn(916, a.Red(), static_cast<CSpellTarget*>(blueTown)));
        EXPECT_TRUE(a.CastOn(913, a.Red(), static_cast<CSpellTarget*>(redTown)));
        EXPECT_TRUE(a.CastOn(911, a.Red(), a.Group(a.Red(), 2, 2, 3, 1)));
        CGroup* magnets = a.Group(a.Red(), 8, 8, 3);
        EXPECT_TRUE(a.CastOn(914, a.Red(), magnets->GetFirstCreature()));
        a.RunTurn();
    }
    qvtest::Headless headless;
    CardGame a{4711};
};

TEST_F(FrostvaleUnmakingSaved, TheJesterTheRuntsTheMaelstromAndTheAccruedArmourPlayOnAsSaved) {
    const std::vector<std::uint8_t> bytes = qvtest::SaveCardGame(a);
    CardGame b{1};
    ASSERT_TRUE(qvtest::LoadCardGame(b, bytes));
    const std::string before = Summary(a);
    EXPECT_EQ(Summary(b), before);
    EXPECT_NE(before.find(" 4335:"), std::string::npos);
    EXPECT_NE(before.find(" 4333:3"), std::string::npos) << before;
    {
        // The jester's children came back with their mother: still closed.
        SGameSentry scope(b.context);
        CGroup* jesters = b.At(2, 2)->GetGroup();
        ASSERT_TRUE(jesters);
        EXPECT_TRUE(jesters->GetFirstCreature()->FindSpell(4334));
        EXPECT_FALSE(GroupCanTakeRecruit(jesters));
    }
    qvtest::ExpectTurnsAlike(a, b, 4, Summary);
    SGameSentry scope(b.context);
    EXPECT_TRUE(GroupCanTakeRecruit(b.At(2, 2)->GetGroup())) << "the jester left";
    EXPECT_FALSE(b.At(4, 8)->HasStructure()) << "the Maelstrom took the town";
    EXPECT_EQ(b.At(4, 8)->GetTerrainKind(), 6);
}

} // namespace
