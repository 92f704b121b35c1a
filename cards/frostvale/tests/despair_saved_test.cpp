// A game with Atrophy and Frostbite copies part way through, a Frost
// Dragon, a Dissolution waiting for its turn and a Despair recruit made by
// Shadow Friend is saved, loaded into a fresh game and played on: the layer
// records, the costs and the turns match the unsaved game.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cards/ambervale_i/tests/saved_state.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/square.h"
#include "spells/layer_state.h"
#include "spells/spell.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

// Every creature's hit points, maximum and house, and the layer records of
// the Despair spells on it; the effective cost of a blue card; the world's
// Despair spells; the shared randomizer.
std::string Summary(CardGame& g) {
    std::string text =
        qvtest::SavedStateText(g, [](std::ostream& out, QVCreature* c, CGamePlayer*) {
            out << c->GetHitPoints() << " " << c->GetMaxHitPoints() << " " << c->GetHouseBit();
            for (const SpellRef& s : AttachedSpells(c))
                if (s->GetNumber() >= 831 && s->GetNumber() <= 840) {
                    CLayerState state;
                    s->SaveLayerState(state);
                    out << " " << s->GetNumber() << "[" << state.Text() << "]";
                }
        });
    SGameSentry scope(g.context);
    for (const SpellRef& s : AttachedSpells(g.kernel.GetWorld()))
        if (s->GetNumber() >= 831 && s->GetNumber() <= 840) {
            CLayerState state;
            s->SaveLayerState(state);
            text += " world " + std::to_string(s->GetNumber()) + "[" + state.Text() + "]/" +
                    std::to_string(s->GetSpellType());
        }
    SpellRef card(CreateSpell(832, g.Blue()));
    CSpellCost cost;
    cost.Set(g.Blue()->GetHouse(), 1, 0);
    card->SetCost(cost);
    card->SetState(CSpell::kInHand);
    text += " blue's cost " + card->GetEffectiveCost().GetCode();
    return text;
}

struct FrostvaleDespairSaved : ::testing::Test {
    FrostvaleDespairSaved() {
        SGameSentry scope(a.context);
        // Atrophy on a group whose first creature is hurt: its amount grows.
        CGroup* withering = a.Group(a.Blue(), 2, 2, 2);
        EXPECT_TRUE(a.CastOn(831, a.Red(), withering));
        withering->GetFirstCreature()->Ding(nullptr, nullptr, 2, 12);
        // Frostbite two turns in, once on a creature that other spells left
        // with a maximum of 1.
        EXPECT_TRUE(a.CastOn(837, a.Red(), a.Group(a.Blue(), 4, 2, 2)));
        CGroup* frail = a.Group(a.Blue(), 6, 2, 1);
        EXPECT_TRUE(a.CastOn(837, a.Red(), frail));
        a.RunTurn();
        a.RunTurn();
        QVCreature* last = frail->GetFirstCreature();
        last->Ding(nullptr, nullptr, last->GetHitPoints() - 1, 12);
        EXPECT_TRUE(a.CastOn(807, a.Red(), frail));
        EXPECT_EQ(last->GetMaxHitPoints(), 1);
        // A Frost Dragon, a Despair recruit, and a Dissolution cast this turn.
        EXPECT_TRUE(a.CastOn(836, a.Red(), SpellBoard::AsTarget(a.At(8, 8))));
        EXPECT_TRUE(a.CastOn(840, a.Red(), a.Group(a.Blue(), 7, 5, 1)->GetFirstCreature()));
        EXPECT_TRUE(a.CastOn(835, a.Red(), &a.world));
    }
    qvtest::Headless headless;
    CardGame a{4711};
};

TEST_F(FrostvaleDespairSaved, TheCopiesTheDragonAndAWaitingDissolutionPlayOnAsSaved) {
    const std::string before = Summary(a);
    // The amounts are part way: Atrophy's 2, Frostbite's 1.
    EXPECT_NE(before.find("831[L1 2 0 -2]"), std::string::npos) << before;
    EXPECT_NE(before.find("837[L1 2 0 -1]"), std::string::npos) << before;
    EXPECT_NE(before.find("world 835"), std::string::npos) << before;
    const std::vector<std::uint8_t> bytes = qvtest::SaveCardGame(a);
    CardGame b{1};
    ASSERT_TRUE(qvtest::LoadCardGame(b, bytes));
    EXPECT_EQ(Summary(b), before);
    {
        SGameSentry scope(b.context);
        QVCreature* frail = b.At(6, 2)->GetGroup()->GetFirstCreature();
        EXPECT_TRUE(frail->IsAlive());
        EXPECT_EQ(frail->GetMaxHitPoints(), 1);
    }
    qvtest::ExpectTurnsAlike(a, b, 4, Summary);
}

} // namespace
