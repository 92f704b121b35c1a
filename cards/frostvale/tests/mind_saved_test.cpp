// A game with a Teleportation and its world child, an Awaiting that holds a
// summoned monster group off the board, a Bestiary part way through and a
// Transubstantiation waiting for the next income is
// saved, loaded into a fresh game and played on: the layer records and the
// turns match the unsaved game, and the held group comes back when it would
// have.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cards/ambervale_i/tests/saved_state.h"
#include "kernel/game/game_player.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/recruit_factory.h"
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

// Every creature's hit points; the layer records of the Mind spells on the
// world and the squares, and of their board hops.
std::string Summary(CardGame& g) {
    std::string text = qvtest::SavedStateText(
        g, [](std::ostream& out, QVCreature* c, CGamePlayer*) { out << c->GetHitPoints(); });
    SGameSentry scope(g.context);
    auto records = [&text](const char* where, CSpellTarget* target) {
        for (const SpellRef& s : AttachedSpells(target)) {
            const int n = s->GetNumber();
            if ((n < 885 || n > 895) && n != 4327 && n != 4128) continue;
            CLayerState state;
            s->SaveLayerState(state);
            text += std::string(" ") + where + " " + std::to_string(n) + "[" + state.Text() + "]/" +
                    std::to_string(s->GetRemainingTurns());
        }
    };
    records("world", g.kernel.GetWorld());
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (CSquare* s = g.At(x, y))
                records((std::to_string(x) + "," + std::to_string(y)).c_str(),
                        SpellBoard::AsTarget(s));
    return text;
}

struct FrostvaleMindSaved : ::testing::Test {
    FrostvaleMindSaved() {
        SGameSentry scope(a.context);
        for (auto [x, y] : {std::pair{2, 2}, {8, 8}}) {
            CSquare* square = a.At(x, y);
            square->TakeStructure(std::make_unique<CTown>(square, a.Red(), 0, 0));
            square->GetFactory()->AddNovices(8, 1, false);
            square->GetFactory()->SetManaSphere(1);
        }
        EXPECT_TRUE(a.CastOn(893, a.Red(), SpellBoard::AsTarget(a.At(2, 2))));
        EXPECT_TRUE(a.CastOn(885, a.Red(), SpellBoard::AsTarget(a.At(8, 8))));
        EXPECT_TRUE(a.CastOn(886, a.Red(), &a.world));
        a.RunTurn();
        EXPECT_TRUE(a.CastOn(60, a.Blue(), SpellBoard::AsTarget(a.At(6, 6))));
        EXPECT_FALSE(a.At(6, 6)->GetGroup()) << "held by Awaiting";
        // Red's Order and Will trade places in the next income.
        EXPECT_TRUE(a.CastOn(894, a.Red(), &a.world));
    }
    qvtest::Headless headless;
    CardGame a{4711};
};

TEST_F(FrostvaleMindSaved, TeleportationAndAHeldMonsterGroupPlayOnAsSaved) {
    const std::string before = Summary(a);
    EXPECT_NE(before.find("world 4327"), std::string::npos) << before;
    EXPECT_NE(before.find("6,6 4128"), std::string::npos) << before;
    EXPECT_NE(before.find("world 894"), std::string::npos) << before;
    const std::vector<std::uint8_t> bytes = qvtest::SaveCardGame(a);
    CardGame b{1};
    ASSERT_TRUE(qvtest::LoadCardGame(b, bytes));
    EXPECT_EQ(Summary(b), before);
    {
        SGameSentry scope(b.context);
        CSpell* child = b.world.FindSpell(4327);
        ASSERT_TRUE(child);
        ASSERT_TRUE(child->GetMother());
        EXPECT_EQ(child->GetMother()->GetNumber(), 893);
    }
    // A trainee at the other town still arrives at the teleportation's
    // structure in the loaded game.
    for (CardGame* g : {&a, &b}) {
        SGameSentry scope(g->context);
        ASSERT_TRUE(g->At(8, 8)->GetFactory()->TrainBySlot(-1, 1, 1, 0x1000));
    }
    for (int turn = 1; turn <= 3; ++turn) {
        for (CardGame* g : {&a, &b}) {
            SGameSentry scope(g->context);
            g->RunTurn();
        }
        EXPECT_EQ(Summary(b), Summary(a)) << "turn " << turn;
        SGameSentry scope(b.context);
        CGroup* held = b.At(6, 6)->GetGroup();
        // Awaiting would have ended at the commence of the third turn.
        EXPECT_EQ(held != nullptr, turn >= 3) << "turn " << turn;
        if (held) EXPECT_TRUE(held->GetFirstCreature()->IsMonster());
        // The saved end turn: the swap in the first income, then no more.
        const CSpellCost& mana = static_cast<CGamePlayer*>(b.Red())->GetMana();
        EXPECT_EQ(mana.GetCount(16) > mana.GetCount(1), turn == 1) << "turn " << turn;
    }
    SGameSentry scope(b.context);
    EXPECT_TRUE(b.At(2, 2)->GetGroup()) << "the trainee arrived";
}

} // namespace
