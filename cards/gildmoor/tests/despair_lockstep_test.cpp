// Both clients of one game play the Despair cards that draw or change
// costs alike: equal summaries, shared draws and trace lines every turn.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cards/frostvale/tests/traced_clients.h"
#include "cards/gildmoor/tests/gildmoor_test_support.h"
#include "foundation/string_list.h"
#include "foundation/tests/test_log.h"
#include "kernel/game/game_player.h"
#include "kernel/orders/order_batches.h"
#include "kernel/orders/order_packets.h"
#include "model/battle.h"
#include "model/creation.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/square.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

constexpr int kClarity = 4;
constexpr int kLife = 2; // blue's house: Clarity, then World

struct GildmoorDespairLockstep : frostvale::TracedClients {
    // The summary, and each creature's house bit and life on the squares used.
    std::string State(CardGame& g) override {
        std::string text = Summary(g);
        SGameSentry scope(g.context);
        for (CPoint at : {CPoint(3, 3), CPoint(6, 6), CPoint(6, 7), CPoint(8, 8)})
            if (CGroup* group = g.At(at.x, at.y)->GetGroup())
                for (QVCreature* c : group->Walk())
                    text += " " + std::to_string(GetCreatureHouseBit(c)) + "/" +
                            std::to_string(c->IsAlive()) + "/" + std::to_string(c->GetHitPoints());
        return text;
    }
    static void Groups(CardGame& g) {
        g.Group(g.Red(), 3, 3, 2);
        g.Group(g.Blue(), 6, 6, 3, 2);
        g.Group(g.Blue(), 8, 8, 2, 1);
    }
};

TEST_F(GildmoorDespairLockstep, ComradesInDolorConvertsTheSameMinionsOnBothClients) {
    Both("comrades", [](CardGame& g) {
        Groups(g);
        ASSERT_TRUE(g.CastOn(1024, g.Red(), &g.world));
    });
    // A draw at each of four commence phases, then none.
    EXPECT_GE(TracedTurns(5), 4);
}

TEST_F(GildmoorDespairLockstep, NihilsTouchKillsTheSameCreatureOnBothClients) {
    Both("groups", Groups);
    Both("nihil", [](CardGame& g) { ASSERT_TRUE(g.CastOn(1027, g.Blue(), &g.world)); });
    Both("nihil again", [](CardGame& g) { ASSERT_TRUE(g.CastOn(1027, g.Red(), &g.world)); });
    TracedTurns(2);
}

TEST_F(GildmoorDespairLockstep, OdarAndHisRandomVictimsAreTheSameOnBothClients) {
    Both("odar", [](CardGame& g) {
        Groups(g);
        ASSERT_TRUE(g.CastOn(1028, g.Red(), g.At(6, 6)->GetGroup()->GetFirstCreature()));
    });
    // A battle next to him: his victims are drawn from both groups.
    Both("battle", [](CardGame& g) {
        CGroup* blue = g.At(6, 6)->GetGroup();
        CGroup* red = g.Group(g.Red(), 6, 7, 3);
        blue->SetOpponent(red);
        red->SetOpponent(blue);
        CBattle battle(nullptr, blue, red);
        g.kernel.SetBattle(&battle);
        EXPECT_TRUE(battle.RunToEnd());
        g.kernel.SetBattle(nullptr);
    });
    TracedTurns(2);
}

// Blue's world card costing 2 Clarity, as an order made on blue's client.
QVStringList BluesOrder(CardGame& g) {
    QVStringList lines;
    CSpell* card = MakeCardSpell(1025, g.Blue());
    SpellRef held(card);
    card->SetTarget(&g.world);
    CSpellChain chain;
    chain.Add(std::make_unique<CSpellPacket>(card));
    chain.Store(lines);
    return lines;
}

TEST_F(GildmoorDespairLockstep, PantogarsFailureRaisesTheOpponentsCostsOnBothClients) {
    gildmoor::ScopedCatalogueCost cost{1025, kLife, 2, 0};
    Both("pantogar", [](CardGame& g) {
        Groups(g);
        ASSERT_TRUE(g.CastOn(1030, g.Red(), g.At(3, 3)->GetGroup()->GetFirstCreature()));
    });
    QVStringList sent;
    In(blue, [&](CardGame& g) { sent = BluesOrder(g); });
    // The peer (red's client) charges blue the raised cost: 3 Clarity are
    // enough, 2 are not.
    for (auto [budget, refused] : {std::pair{3, 0}, std::pair{2, 1}}) {
        SCOPED_TRACE(budget);
        In(red, [&, budget = budget, refused = refused](CardGame& g) {
            AimOrders(g);
            CSpellCost mana;
            mana.Set(kLife, budget, 0);
            static_cast<CGamePlayer*>(g.Blue())->SetCollectedMana(mana);
            CSpellChain chain;
            SListReader in(sent);
            ASSERT_TRUE(chain.Read(in));
            SBatchResult result = CSpellBatch(g.orders).Execute(nullptr, &chain);
            EXPECT_EQ(result.refused, refused) << result.cause;
            if (chain.Count() > 0 && chain.At(0).spell)
                EXPECT_EQ(OrderedSpellCost(chain.At(0).spell.get()).GetCountOf(kClarity), 3);
        });
    }
    // Both clients cost blue's card alike, and red's own at its base.
    Each([](CardGame& g) {
        SpellRef theirs(MakeCardSpell(1025, g.Blue()));
        theirs->SetTarget(&g.world);
        theirs->SetCostFromCatalogue(0); // as a card drawn into the hand
        EXPECT_EQ(OrderedSpellCost(theirs.get()).GetCountOf(kClarity), 3);
        SpellRef mine(MakeCardSpell(1025, g.Red()));
        mine->SetTarget(&g.world);
        mine->SetCostFromCatalogue(0);
        EXPECT_TRUE(OrderedSpellCost(mine.get()).Equals(mine->GetBaseCost()));
    });
    TracedTurns(2);
}

} // namespace
