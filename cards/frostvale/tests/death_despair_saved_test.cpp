// A game with a Drought half way through its sequence, a Withering with
// turns left, a waiting Sacrifice income, a Reaper, a Soul Jar, a fresh
// Sandstorm, Atrophy and Frostbite copies with amounts and a Dissolution
// waiting for its turn is saved,
// loaded into a fresh game and played on: the layer records, the terrain
// and the turns match the unsaved game.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cards/ambervale_i/tests/saved_state.h"
#include "cards/frostvale/terrain_cost_layers.h"
#include "kernel/orders/order_packets.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_groups.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "spells/layer_state.h"
#include "spells/spell.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

std::string Records(const CSpellTarget* target, int from, int to) {
    std::string out;
    for (const SpellRef& s : AttachedSpells(target))
        if ((s->GetNumber() >= from && s->GetNumber() <= to) ||
            (s->GetNumber() >= 4300 && s->GetNumber() <= 4309)) {
            CLayerState state;
            s->SaveLayerState(state);
            out += " " + std::to_string(s->GetNumber()) + "/" +
                   std::to_string(s->GetRemainingTurns()) + "[" + state.Text() + "]";
        }
    return out;
}

// Every creature's hit points, melee and maximum with the Frostvale
// records on it; the block's terrain and helpers; the world's records.
std::string Summary(CardGame& g) {
    std::string text =
        qvtest::SavedStateText(g, [](std::ostream& out, QVCreature* c, CGamePlayer*) {
            out << c->GetHitPoints() << " " << c->GetMelee() << " " << c->GetMaxHitPoints()
                << Records(c, 821, 840);
        });
    SGameSentry scope(g.context);
    for (int y = 4; y <= 6; ++y)
        for (int x = 4; x <= 6; ++x)
            text += "\nsquare " + std::to_string(g.At(x, y)->GetTerrainKind()) +
                    Records(SpellBoard::AsTarget(g.At(x, y)), 821, 840);
    text += "\nworld" + Records(g.kernel.GetWorld(), 821, 840);
    // What the opponent's world card costs while a Dissolution waits or acts.
    SpellRef card(MakeCardSpell(834, g.Blue()));
    card->SetCostFromCatalogue(0);
    text += "\nblue pays " + OrderedSpellCost(card.get()).GetCode();
    return text;
}

struct FrostvaleDeathDespairSaved : ::testing::Test {
    FrostvaleDeathDespairSaved() {
        SGameSentry scope(a.context);
        for (int y = 4; y <= 6; ++y)
            for (int x = 4; x <= 6; ++x) AddHelperToTarget(a.At(x, y), 2, nullptr, false, true);
        EXPECT_TRUE(a.CastOn(823, a.Blue(), SpellBoard::AsTarget(a.At(5, 5))));
        CSpell* withering = CreateSpell(830, a.Red());
        CSpellCost paid = withering->GetOwnCost();
        paid.Set(8, 4, 0);
        withering->SetCost(paid);
        withering->SetTarget(&a.world);
        EXPECT_TRUE(a.Cast(withering));
        CGroup* reaped = a.Group(a.Red(), 3, 5, 3);
        EXPECT_TRUE(a.CastOn(829, a.Red(), reaped->GetFirstCreature()));
        EXPECT_TRUE(a.CastOn(828, a.Red(), reaped));
        CGroup* hidden = a.Group(a.Blue(), 5, 8, 2);
        AddHelperToTarget(a.At(5, 8), 4, nullptr, false, true);
        // Frostbite on a group, Atrophy on a group with a wounded creature.
        EXPECT_TRUE(a.CastOn(837, a.Red(), a.Group(a.Blue(), 3, 7, 2)));
        CGroup* atrophied = a.Group(a.Blue(), 7, 5, 2);
        EXPECT_TRUE(a.CastOn(831, a.Red(), atrophied));
        atrophied->GetFirstCreature()->Ding(nullptr, nullptr, 2, 12);
        a.RunTurn();
        a.RunTurn();
        EXPECT_TRUE(a.CastOn(827, a.Red(), hidden));
        // A Dissolution waiting for its turn.
        EXPECT_TRUE(a.CastOn(835, a.Red(), &a.world));
        EXPECT_TRUE(a.CastOn(826, a.Blue(), a.Group(a.Blue(), 7, 7, 2)));
    }
    qvtest::Headless headless;
    CardGame a{4711};
};

TEST_F(FrostvaleDeathDespairSaved, TheDroughtTheWitheringAndTheHelpersPlayOnAsSaved) {
    const std::vector<std::uint8_t> bytes = qvtest::SaveCardGame(a);
    CardGame b{1};
    ASSERT_TRUE(qvtest::LoadCardGame(b, bytes));
    const std::string before = Summary(a);
    EXPECT_EQ(Summary(b), before);
    {
        SGameSentry scope(b.context);
        // Half way: the squares are Plains, the helpers' cursor on it.
        EXPECT_EQ(b.At(4, 4)->GetTerrainKind(), 0);
        ASSERT_TRUE(b.At(4, 4)->FindSpell(4300));
        CSpell* withering = b.kernel.GetWorld()->FindSpell(830);
        ASSERT_TRUE(withering);
        EXPECT_EQ(withering->GetRemainingTurns(), 2);
        EXPECT_TRUE(b.kernel.GetWorld()->FindSpell(4302));
        EXPECT_TRUE(b.At(3, 5)->GetGroup()->Walk()[1]->FindSpell(4301));
        CSpell* frostbite = b.At(3, 7)->GetGroup()->GetFirstCreature()->FindSpell(837);
        ASSERT_TRUE(frostbite);
        EXPECT_EQ(frostbite->GetRemainingTurns(), 1);
        // Atrophy's amounts came back: maxima below the recruits' 9.
        for (QVCreature* c : b.At(7, 5)->GetGroup()->Walk()) {
            ASSERT_TRUE(c->FindSpell(831));
            EXPECT_LT(c->GetMaxHitPoints(), 9);
        }
        EXPECT_NE(before.find("blue pays"), std::string::npos);
        ASSERT_TRUE(b.kernel.GetWorld()->FindSpell(835));
        CSpell* storm = b.At(5, 8)->GetGroup()->Walk()[1]->FindSpell(827);
        ASSERT_TRUE(storm);
        EXPECT_EQ(storm->GetRemainingTurns(), 2);
    }
    for (int turn = 1; turn <= 4; ++turn) {
        for (CardGame* g : {&a, &b}) {
            SGameSentry scope(g->context);
            g->RunTurn();
        }
        EXPECT_EQ(Summary(b), Summary(a)) << "turn " << turn;
        if (turn != 1) continue;
        // The reloaded Dissolution took its turn.
        SGameSentry scope(b.context);
        auto* burst = dynamic_cast<TBurstCostN<2, 1, ESpell<CSpell, 2, 128>>*>(
            b.kernel.GetWorld()->FindSpell(835));
        ASSERT_TRUE(burst);
        EXPECT_TRUE(burst->IsActive());
    }
    SGameSentry scope(b.context);
    EXPECT_EQ(b.At(4, 4)->GetTerrainKind(), 4);
    EXPECT_FALSE(b.kernel.GetWorld()->FindSpell(830));
}

} // namespace
