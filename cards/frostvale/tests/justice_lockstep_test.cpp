// Both clients of one game, each with its own real kernel and view, play
// the Justice cards alike: the Jade Gargoyle's mirrored spells, Exile's
// march and the Wells of both players, with equal summaries, shared draws and trace
// lines every turn.
#include <gtest/gtest.h>

#include <string>

#include "carddata/card_data.h"
#include "carddata/deck.h"
#include "cards/frostvale/tests/traced_clients.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/square.h"
#include "spells/spell.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

struct FrostvaleJusticeLockstep : frostvale::TracedClients {
    // The summary and every group's square, living count, first creature's
    // hit points, melee and spell numbers, in board order.
    std::string State(CardGame& g) override {
        std::string text = Summary(g);
        SGameSentry scope(g.context);
        qvtest::ForEachGroup(g, [&](int x, int y, CGroup* group) {
            if (!group->CountLiving()) return;
            text += " " + std::to_string(x) + "," + std::to_string(y) + ":" +
                    std::to_string(group->CountLiving());
            for (QVCreature* c : group->Walk()) {
                text +=
                    "/" + std::to_string(c->GetHitPoints()) + "m" + std::to_string(c->GetMelee());
                for (const SpellRef& spell : AttachedSpells(c))
                    if (!spell->HasEnded()) text += "." + std::to_string(spell->GetNumber());
            }
        });
        return text;
    }
};

TEST_F(FrostvaleJusticeLockstep, TheGargoyleMirrorsAlikeOnBothClients) {
    Both("gargoyle", [](CardGame& g) {
        CGroup* guarded = g.Group(g.Red(), 5, 5, 3);
        g.Group(g.Blue(), 6, 6, 2);
        ASSERT_TRUE(g.CastOn(856, g.Red(), guarded->GetFirstCreature()));
        ASSERT_TRUE(g.CastOn(809, g.Blue(), guarded->Walk()[1]));
        ASSERT_TRUE(g.CastOn(809, g.Red(), guarded->Walk()[2]));
        EXPECT_FALSE(g.CastOn(809, g.Blue(), guarded->GetFirstCreature()));
    });
    TracedTurns(3);
}

TEST_F(FrostvaleJusticeLockstep, ExiledMonsterGroupsMarchOffAlike) {
    Both("exile", [](CardGame& g) {
        ASSERT_TRUE(g.CastOn(836, g.Red(), SpellBoard::AsTarget(g.At(5, 5))));
        ASSERT_TRUE(g.CastOn(836, g.Blue(), SpellBoard::AsTarget(g.At(7, 3))));
        g.Group(g.Red(), 3, 8, 2);
        ASSERT_TRUE(g.CastOn(852, g.Blue(), &g.world));
    });
    TracedTurns(5);
    Both("gone", [](CardGame& g) {
        EXPECT_EQ(g.At(5, 5)->GetGroup(), nullptr);
        EXPECT_EQ(g.At(7, 3)->GetGroup(), nullptr);
    });
}

TEST_F(FrostvaleJusticeLockstep, TheOrreryShowsAndRefusesAlikeOnBothClients) {
    Both("orrery", [](CardGame& g) {
        QVCreature* bearer = g.Group(g.Red(), 3, 3, 1)->GetFirstCreature();
        ASSERT_TRUE(g.CastOn(859, g.Red(), bearer));
        EXPECT_EQ(g.ui.corners.Shown(2), "board_UR_orrery");
        EXPECT_FALSE(g.CastOn(851, g.Blue(), &g.world));
        EXPECT_FALSE(g.CastOn(851, g.Red(), &g.world));
    });
    TracedTurns(1);
}

// Each client holds its own player's hand and deck: each discards the same
// card from the same slot, and each Well returns it on its own client.
struct FrostvaleWellLockstep : FrostvaleJusticeLockstep {
    FrostvaleWellLockstep() {
        CardDataManager& table = GetCardDataManager();
        m_emptyBefore = table.Entries().empty();
        table.FillFromRegistries();
        for (int side : {0, 1}) {
            SGameSentry scope(Client(side).context);
            Client(side).kernel.SetDeck(&decks[side]);
            // The hand refills from the top; the returned card stays below.
            for (int i = 0; i < 8; ++i) decks[side].PutOnTop(154, 3);
        }
    }
    ~FrostvaleWellLockstep() override {
        for (int side : {0, 1}) {
            SGameSentry scope(Client(side).context);
            Client(side).kernel.SetDeck(nullptr);
        }
        if (m_emptyBefore) GetCardDataManager().Clear();
    }
    CDeck decks[2];
    bool m_emptyBefore = false;
};

TEST_F(FrostvaleWellLockstep, BothWellsReturnTheirOwnersDiscardsAlike) {
    Both("wells", [](CardGame& g) {
        ASSERT_TRUE(g.CastOn(861, g.Red(), &g.world));
        ASSERT_TRUE(g.CastOn(861, g.Blue(), &g.world));
        EXPECT_EQ(g.ui.corners.Stack(3).size(), 1u) << "only the local player's Well shows";
    });
    Each([](CardGame& g) {
        CSpell* drawn = g.kernel.DrawIntoHand(g.kernel.GetLocalPlayer(), 851, 5);
        ASSERT_TRUE(drawn);
        g.kernel.Hand().SetPendingDiscard(drawn);
        // The spell phase's discard, which the test turn host leaves out.
        g.kernel.PerformDiscard();
    });
    TracedTurns(1);
    for (int side : {0, 1}) {
        ASSERT_GE(decks[side].Count(), 1) << side;
        EXPECT_EQ(decks[side].CardAt(decks[side].Count() - 1), (SDeckEntry{851, 5})) << side;
        CardGame& g = Client(side);
        ASSERT_EQ(g.ui.chat.size(), 1u) << side;
        EXPECT_EQ(g.ui.chat.back().text, "Census has been returned to the bottom of your deck.");
    }
    // The next turn has no discard: no message on either client.
    Each([](CardGame& g) { g.kernel.PerformDiscard(); });
    TracedTurns(1);
    for (int side : {0, 1}) EXPECT_EQ(Client(side).ui.chat.size(), 1u) << side;
}

} // namespace
