// A game with a Vale of Peace and its square helpers, an Empathy on a
// group and Zana's Champion is saved, loaded into a fresh game and played
// on: the helpers come back once each, their mothers know them, and the
// turns match the unsaved game.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cards/ambervale_i/tests/saved_state.h"
#include "kernel/game/game_player.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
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

constexpr int kValeX = 5, kValeY = 5;

int CountOn(CSpellTarget* target, int number) {
    int n = 0;
    for (const SpellRef& s : AttachedSpells(target))
        n += s->GetNumber() == number && !s->HasEnded() ? 1 : 0;
    return n;
}

// The summary, the Hope helpers of every creature, and how many vale
// helpers stand around the vale.
std::string Summary(CardGame& g) {
    std::string text =
        qvtest::SavedStateText(g, [](std::ostream& out, QVCreature* c, CGamePlayer*) {
            out << c->GetHitPoints() << " " << c->GetMaxHitPoints() << " " << c->GetHouseBit();
            for (int n : {842, 4304, 4306, 4309}) out << " " << n << ":" << CountOn(c, n);
        });
    SGameSentry scope(g.context);
    int helpers = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (CSquare* s = g.At(kValeX + dx, kValeY + dy); s && (dx || dy))
                helpers += CountOn(SpellBoard::AsTarget(s), 4305);
    return text + " vale helpers " + std::to_string(helpers);
}

struct FrostvaleHopeSaved : ::testing::Test {
    FrostvaleHopeSaved() {
        SGameSentry scope(a.context);
        Town(a, kValeX, kValeY, a.Red());
        EXPECT_TRUE(a.CastOn(848, a.Red(), SpellBoard::AsTarget(a.At(kValeX, kValeY))));
        CGroup* group = a.Group(a.Red(), 2, 4, 3);
        EXPECT_TRUE(a.CastOn(842, a.Red(), group->GetFirstCreature()));
        EXPECT_TRUE(a.CastOn(850, a.Red(), SpellBoard::AsTarget(Town(a, 8, 3, a.Red()))));
        a.Group(a.Blue(), 9, 6, 2);
    }
    static CSquare* Town(CardGame& g, int x, int y, CPlayer* owner) {
        CSquare* square = g.At(x, y);
        square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
        return square;
    }
    qvtest::Headless headless;
    CardGame a{4711};
};

TEST_F(FrostvaleHopeSaved, TheValeEmpathyAndChampionPlayOnAsSaved) {
    const std::string before = Summary(a);
    EXPECT_NE(before.find("vale helpers 8"), std::string::npos);
    const std::vector<std::uint8_t> bytes = qvtest::SaveCardGame(a);
    CardGame b{1};
    ASSERT_TRUE(qvtest::LoadCardGame(b, bytes));
    EXPECT_EQ(Summary(b), Summary(a));
    // The champion's capture was credited once, at its cast: the load does
    // not credit it again.
    EXPECT_EQ(b.kernel.Player(0)->GetInitiativeDelta(), a.kernel.Player(0)->GetInitiativeDelta());
    qvtest::ExpectTurnsAlike(a, b, 2, Summary);
    // The loaded mothers know their children: the refusals still hold, and
    // ending a mother ends every child it had before the save.
    for (CardGame* g : {&a, &b}) {
        SGameSentry scope(g->context);
        CGroup* empathic = g->At(2, 4)->GetGroup();
        ASSERT_TRUE(empathic);
        QVCreature* recruit = empathic->GetFirstCreature();
        const int hp = recruit->GetHitPoints();
        CSpell* refused = CreateSpell(831, g->Blue());
        CSpellCost cost;
        cost.Set(1, 2, 0);
        refused->SetCost(cost);
        refused->SetGroup(empathic);
        EXPECT_FALSE(g->Cast(refused));
        EXPECT_EQ(recruit->GetHitPoints(), hp - 2);
        EXPECT_TRUE(g->world.FindSpell(4265)) << "one champion in play";

        CSpell* vale = g->At(kValeX, kValeY)->FindSpell(848);
        ASSERT_TRUE(vale);
        SpellRef held(vale);
        vale->Expire();
        CSpell* champion = g->At(8, 3)->GetGroup()->GetFirstCreature()->FindSpell(4306);
        ASSERT_TRUE(champion);
        SpellRef heldChampion(champion);
        champion->Expire();
        EXPECT_FALSE(g->At(8, 3)->GetGroup()->GetFirstCreature()->FindSpell(4309));
        EXPECT_FALSE(g->world.FindSpell(4265));
    }
    EXPECT_EQ(Summary(b), Summary(a));
    EXPECT_NE(Summary(b).find("vale helpers 0"), std::string::npos);
}

} // namespace
