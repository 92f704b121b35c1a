// A game saved with a Mirage and its children, a Betrayal and a Blinding
// Orb in effect loads into a fresh game and plays on as the unsaved game
// does.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cards/ambervale_i/tests/saved_state.h"
#include "cards/ambervale_ii/tests/making_mind_support.h"
#include "model/rules_groups.h"
#include "spells/mother_layers.h"
#include "testsupport/card_game.h"

namespace {

using namespace makingmind;
using qvtest::CardGame;

// The per-creature writer puts out plain values and flags, never addresses, because the loaded
// game holds different objects from the saved one. Two summaries can therefore be compared as
// text, and a spell found or missing shows up as 1 or 0.
std::string Summary(CardGame& g) {
    return qvtest::SavedStateText(g, [&g](std::ostream& out, QVCreature* c, CGamePlayer*) {
        out << c->IsAlive() << " " << c->GetLevel() << " " << (c->GetController() == g.Red()) << " "
            << c->IsVisibleTo(g.Red()) << c->IsVisibleTo(g.Blue());
        for (int number : {126, 348}) out << " " << (c->FindSpell(number) != nullptr);
    });
}

// Returns an empty list when the square has no mirage. A child whose target is not a square still
// adds the point (-1, -1), so the result's size stays equal to the number of children.
std::vector<CPoint> MirageChildren(CardGame& g, CPoint at) {
    SGameSentry scope(g.context);
    std::vector<CPoint> out;
    CSpell* mirage = g.At(at.x, at.y)->FindSpell(170);
    BChildList* list = mirage ? ChildListOf(mirage) : nullptr;
    if (!list) return out;
    for (CSpell* child : list->Children()) {
        EXPECT_EQ(child->GetMother(), mirage);
        auto* square = dynamic_cast<CSquare*>(child->GetTarget());
        out.push_back(square ? square->GetPosition() : CPoint{-1, -1});
    }
    return out;
}

// The betrayed monsters are red's, wherever they roamed.
bool RedHoldsMonsters(CardGame& g) {
    SGameSentry scope(g.context);
    // Looks at the first creature of each group only. Red summons no monster in this test, so a
    // monster found here must have come through Betrayal.
    for (CGroup* group : g.kernel.Player(0)->GetGroups())
        if (group->GetFirstCreature() && group->GetFirstCreature()->IsMonster()) return true;
    return false;
}

TEST(SavedMakingMindTest, MirageBetrayalAndBlindingOrbLoadAndPlayOn) {
    qvplatform::SetHeadlessMode(1);
    {
        // The inner block destroys both games before the message boxes are reset at the end.
        CardGame a{901};
        {
            SGameSentry scope(a.context);
            ASSERT_TRUE(a.CastOn(170, a.Red(), a.At(6, 6)));
            ASSERT_TRUE(a.CastOn(59, a.Blue(), a.At(2, 8)));
            ASSERT_TRUE(a.CastOn(126, a.Red(), a.At(2, 8)->GetGroup()));
            ASSERT_TRUE(a.Cast(CreateSpell(348, a.Red())));
            // Blue's group stands off the mirage's four neighbouring squares, so the turn before
            // saving leaves its children in place.
            a.Group(a.Blue(), 8, 3, 2);
            a.RunTurn();
        }
        const std::vector<CPoint> children = MirageChildren(a, {6, 6});
        ASSERT_EQ(children.size(), 4u);
        const std::vector<std::uint8_t> saved = qvtest::SaveCardGame(a);
        // The second game starts from a different argument, so any match after loading has to come
        // from the saved bytes.
        CardGame b{1};
        ASSERT_TRUE(qvtest::LoadCardGame(b, saved));
        EXPECT_EQ(Summary(b), Summary(a));
        EXPECT_EQ(MirageChildren(b, {6, 6}), children);
        EXPECT_TRUE(RedHoldsMonsters(a));
        EXPECT_TRUE(RedHoldsMonsters(b));
        // A group steps next to the mirage and is drawn in; the orb runs out.
        for (CardGame* g : {&a, &b}) {
            SGameSentry scope(g->context);
            g->Group(g->Blue(), 6, 8, 1);
            CompleteGroupMoveTo(g->At(6, 8)->GetGroup(), g->At(6, 7));
        }
        // The orb starts with two turns and has used one before saving, so it ends within these
        // turns. Comparing after each turn names the first one where the games part.
        for (int turn = 0; turn < 3; ++turn) {
            for (CardGame* g : {&a, &b}) {
                SGameSentry scope(g->context);
                g->RunTurn();
            }
            ASSERT_EQ(Summary(b), Summary(a)) << "turn " << turn;
        }
        for (CardGame* g : {&a, &b}) {
            SGameSentry scope(g->context);
            EXPECT_EQ(g->At(6, 6)->FindSpell(170), nullptr);
            EXPECT_TRUE(RedHoldsMonsters(*g));
        }
    }
    qvplatform::ClearShownBoxes();
    qvplatform::SetHeadlessMode(-1);
}

} // namespace
