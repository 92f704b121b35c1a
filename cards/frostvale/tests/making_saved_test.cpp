// A game with an armed Minefield under a standing group, a Warhammer and a
// Toy Factory with turns left is saved, loaded into a fresh game and played
// on: the spells, their records and the turns match the unsaved game.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cards/ambervale_i/tests/saved_state.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/recruit_factory.h"
#include "model/square.h"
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

// A record reads as a space, the number, a colon, the remaining turns and the layer state in
// brackets. The tests search for text such as " 884:", so the leading space and the colon must
// stay.
std::string Records(const CSpell* s) {
    CLayerState state;
    s->SaveLayerState(state);
    return " " + std::to_string(s->GetNumber()) + ":" + std::to_string(s->GetRemainingTurns()) +
           "[" + state.Text() + "]";
}

// Every creature's kind, hit points and melee with the Making spells on it
// and their records, the spells of the squares the test uses, and the
// shared randomizer.
std::string Summary(CardGame& g) {
    std::string text =
        qvtest::SavedStateText(g, [](std::ostream& out, QVCreature* c, CGamePlayer*) {
            out << c->GetKind() << " " << c->GetHitPoints() << " " << c->GetMelee();
            for (const SpellRef& s : AttachedSpells(c))
                if ((s->GetNumber() >= 874 && s->GetNumber() <= 884) || s->GetNumber() == 4321)
                    out << Records(s.get());
        });
    // The text from the last " draws " on is cut away, and the randomizer is compared through its
    // state, added at the end. Were the marker absent, rfind would give npos and substr would keep
    // the whole text.
    text = text.substr(0, text.rfind(" draws "));
    SGameSentry scope(g.context);
    for (CPoint at : {CPoint{5, 5}, CPoint{4, 9}}) {
        CSquare* s = g.At(at.x, at.y);
        text += " square";
        for (int n : {880, 882})
            if (CSpell* spell = s->FindSpell(n)) text += Records(spell);
        if (CGroup* group = s->GetGroup()) text += " group " + std::to_string(group->CountLiving());
    }
    return text + " state " + std::to_string(g.context.SharedRandomizer()->GetState());
}

struct FrostvaleMakingSaved : ::testing::Test {
    // The order sets the countdowns. The Minefield is cast at 2, falls to 1 in the first turn and
    // to 0 in the second, with the group already standing there, so it is saved armed but not yet
    // set off. The Toy Factory is paid 3 and sees one turn, so it is saved with 2 left.
    FrostvaleMakingSaved() {
        SGameSentry scope(a.context);
        EXPECT_TRUE(a.CastOn(880, a.Red(), a.At(5, 5)));
        a.RunTurn();
        CGroup* standing = a.Group(a.Blue(), 5, 5, 3);
        // Twenty hit points let the creatures live through the blast, so their wounds can be
        // counted after the loaded game has played on.
        for (QVCreature* c : standing->Walk())
            c->SetMaxHitPoints(20), c->SetHitPoints(c->GetMaxHitPoints());
        hammered = a.Group(a.Red(), 2, 2, 1)->GetFirstCreature();
        // The melee is read before the Warhammer is cast, since the later checks compare against
        // twice this plain value.
        melee = hammered->GetMelee();
        EXPECT_TRUE(a.CastOn(884, a.Red(), hammered));
        CGroup* archers = a.Group(a.Red(), 2, 4, 0, 2);
        EXPECT_TRUE(a.CastOn(874, a.Red(), archers->GetFirstCreature()));
        CSquare* town = a.At(4, 8);
        town->TakeStructure(std::make_unique<CTown>(town, a.Red(), 0, 0));
        CSpell* factory = CreateSpell(882, a.Red());
        CSpellCost cost;
        cost.Set(1, 3, 0);
        factory->SetCost(cost);
        factory->SetTarget(a.At(4, 9));
        EXPECT_TRUE(a.Cast(factory));
        a.RunTurn();
    }
    qvtest::Headless headless;
    CardGame a{4711};
    QVCreature* hammered = nullptr;
    int melee = 0;
};

TEST_F(FrostvaleMakingSaved, TheArmedMinefieldTheWarhammerAndTheToyFactoryPlayOnAsSaved) {
    {
        SGameSentry scope(a.context);
        ASSERT_TRUE(a.At(4, 9)->FindSpell(882));
        EXPECT_EQ(a.At(4, 9)->FindSpell(882)->GetRemainingTurns(), 2);
        ASSERT_EQ(hammered->GetMelee(), 2 * melee);
    }
    const std::vector<std::uint8_t> bytes = qvtest::SaveCardGame(a);
    // The second game is constructed with a different number from the first, so an equal
    // randomizer state in the two summaries has to come from the loaded bytes.
    CardGame b{1};
    ASSERT_TRUE(qvtest::LoadCardGame(b, bytes));
    const std::string before = Summary(a);
    EXPECT_EQ(Summary(b), before);
    // Two summaries that both lacked the spells would also be equal, so these searches make sure
    // that the records really are in the text.
    EXPECT_NE(before.find(" 884:"), std::string::npos) << before;
    EXPECT_NE(before.find(" 880:"), std::string::npos) << before;
    {
        // The amount was kept, not taken again from the doubled melee.
        SGameSentry scope(b.context);
        CGroup* group = b.At(2, 2)->GetGroup();
        ASSERT_TRUE(group);
        EXPECT_EQ(group->GetFirstCreature()->GetMelee(), 2 * melee);
    }
    {
        // Rangefinder's children came back linked to it.
        SGameSentry scope(b.context);
        std::vector<QVCreature*> archers = b.At(2, 4)->GetGroup()->Walk();
        CSpell* child = archers[1]->FindSpell(4321);
        ASSERT_TRUE(child);
        ASSERT_TRUE(child->GetMother());
        EXPECT_EQ(child->GetMother(), archers[0]->FindSpell(874));
    }
    // Three turns are enough for both countdowns: the armed Minefield goes off in the first, and
    // the factory's two remaining turns run out.
    qvtest::ExpectTurnsAlike(a, b, 3, Summary);
    SGameSentry scope(b.context);
    EXPECT_FALSE(b.At(5, 5)->FindSpell(880)) << "the standing group set it off";
    int wounded = 0;
    // The blast deals at least 2 to each creature, so all three of the group must count as
    // wounded.
    for (QVCreature* c : b.At(5, 5)->GetGroup()->Walk()) wounded += c->GetWounds() >= 2;
    EXPECT_EQ(wounded, 3);
    EXPECT_FALSE(b.At(4, 9)->FindSpell(882)) << "the factory's turns ran out";
    EXPECT_EQ(b.At(2, 2)->GetGroup()->GetFirstCreature()->GetMelee(), 2 * melee);
    // The loaded Rangefinder still ends its children with it.
    std::vector<QVCreature*> archers = b.At(2, 4)->GetGroup()->Walk();
    archers[0]->FindSpell(874)->Expire();
    for (QVCreature* c : archers) EXPECT_FALSE(c->FindSpell(4321));
}

} // namespace

namespace {

// The Making spells with the Mind house's Teleportation and an Awaiting
// that holds a summoned monster group (and the factory's Combustioneers)
// off the board.
struct FrostvaleMakingMindSaved : FrostvaleMakingSaved {
    // The base constructor has already run its two turns, and none is run here, so these spells
    // are saved just as they were cast.
    FrostvaleMakingMindSaved() {
        SGameSentry scope(a.context);
        for (auto [x, y] : {std::pair{7, 2}, {8, 8}}) {
            CSquare* square = a.At(x, y);
            square->TakeStructure(std::make_unique<CTown>(square, a.Red(), 0, 0));
            square->GetFactory()->AddNovices(8, 1, false);
        }
        EXPECT_TRUE(a.CastOn(893, a.Red(), SpellBoard::AsTarget(a.At(7, 2))));
        EXPECT_TRUE(a.CastOn(886, a.Red(), &a.world));
        // Spell 886 is already on the world when the monster group is summoned. The group is then
        // held back, so the square stays empty and its record shows up under "6,6 4128" in the
        // summary.
        EXPECT_TRUE(a.CastOn(60, a.Blue(), SpellBoard::AsTarget(a.At(6, 6))));
        EXPECT_FALSE(a.At(6, 6)->GetGroup()) << "held by Awaiting";
    }
    // The Making summary with the Mind records of the world and the squares.
    static std::string WithMind(CardGame& g) {
        // Summary looks at two fixed squares. This adds the world and the whole 12 by 12 board,
        // with the living count of each group, so a group that walks differently in one game shows
        // as a difference.
        std::string text = Summary(g);
        SGameSentry scope(g.context);
        auto records = [&text](const std::string& where, CSpellTarget* target) {
            for (const SpellRef& s : AttachedSpells(target)) {
                const int n = s->GetNumber();
                if (n != 886 && n != 893 && n != 4327 && n != 4128) continue;
                text += " " + where + Records(s.get());
            }
        };
        records("world", g.kernel.GetWorld());
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                if (CSquare* s = g.At(x, y)) {
                    const std::string where = std::to_string(x) + "," + std::to_string(y);
                    records(where, SpellBoard::AsTarget(s));
                    if (CGroup* group = s->GetGroup())
                        text += " " + where + " g" + std::to_string(group->CountLiving());
                }
        return text;
    }
};

TEST_F(FrostvaleMakingMindSaved, MakingAndMindSpellsPlayOnAsSaved) {
    const std::string before = WithMind(a);
    EXPECT_NE(before.find("world 4327"), std::string::npos) << before;
    EXPECT_NE(before.find("6,6 4128"), std::string::npos) << before;
    EXPECT_NE(before.find(" 880:"), std::string::npos) << before;
    const std::vector<std::uint8_t> bytes = qvtest::SaveCardGame(a);
    CardGame b{1};
    ASSERT_TRUE(qvtest::LoadCardGame(b, bytes));
    EXPECT_EQ(WithMind(b), before);
    for (CardGame* g : {&a, &b}) {
        SGameSentry scope(g->context);
        // Training is ordered in both games after the load, so the loaded one has to obey new
        // orders as the first does. The order is given at (8,8), but the arrival is looked for at
        // (7,2), the town on which 893 was cast.
        ASSERT_TRUE(g->At(8, 8)->GetFactory()->TrainBySlot(-1, 1, 1, 0x1000));
    }
    // The flag stays set once a monster has been seen on the square in some turn, because the
    // group need not still be standing there after the fourth.
    bool heldCameBack = false;
    for (int turn = 1; turn <= 4; ++turn) {
        for (CardGame* g : {&a, &b}) {
            SGameSentry scope(g->context);
            g->RunTurn();
        }
        // The comparison waits until both games have played the turn, and it is repeated each turn
        // so that a failure names the first one in which they part.
        EXPECT_EQ(WithMind(b), WithMind(a)) << "turn " << turn;
        SGameSentry scope(b.context);
        if (CGroup* held = b.At(6, 6)->GetGroup())
            heldCameBack = heldCameBack || held->GetFirstCreature()->IsMonster();
    }
    SGameSentry scope(b.context);
    EXPECT_TRUE(heldCameBack);
    EXPECT_TRUE(b.At(7, 2)->GetGroup()) << "the trainee arrived";
    EXPECT_EQ(b.At(2, 2)->GetGroup()->GetFirstCreature()->GetMelee(), 2 * melee);
    EXPECT_FALSE(b.At(5, 5)->FindSpell(880)) << "the standing group set it off";
}

} // namespace
