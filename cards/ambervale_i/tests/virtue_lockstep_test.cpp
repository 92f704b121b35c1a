// Hope and Justice cards on two clients of one game: the red client and
// the blue client, each a real kernel, with one seed and the same orders.
// Their summaries and shared-random draw counts agree after every step.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "carddata/card_data.h"
#include "cards/ambervale_i/tests/virtue_support.h"
#include "foundation/randomizer.h"
#include "foundation/string_list.h"
#include "kernel/orders/game_summary.h"
#include "kernel/orders/order_batches.h"
#include "kernel/orders/order_packets.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "model/square_array.h"
#include "model/vocabulary.h"
#include "spells/spell.h"
#include "testsupport/card_clients.h"
#include "testsupport/card_game.h"

namespace {

using namespace virtue;
using qvtest::CardGame;

struct VirtueClients : qvtest::CardClients {};

// A card of the player in hand costing 2 and 1 of the Justice pair.
SpellRef JusticeCard(CPlayer* owner) {
    SpellRef spell(CreateSpell(78, owner));
    CSpellCost cost;
    cost.Set(HouseIndexFromBit(16), 2, 1);
    spell->SetCost(cost);
    return spell;
}

TEST_F(VirtueClients, CodexOfOrderLowersTheOwnersCostsOnBothClients) {
    Both("groups", [](CardGame& g) {
        g.Group(g.Red(), 4, 4, 1);
        g.Group(g.Blue(), 8, 8, 1);
    });
    Both("codex", [](CardGame& g) {
        ASSERT_TRUE(g.CastOn(129, g.Red(), g.At(4, 4)->GetGroup()->GetFirstCreature()));
    });
    for (CardGame* g : {&red, &blue})
        In(*g, [](CardGame& c) {
            SpellRef mine = JusticeCard(c.Red()), theirs = JusticeCard(c.Blue());
            CSpellCost lowered = OrderedSpellCost(mine.get());
            EXPECT_EQ(lowered.Total(), 2);
            EXPECT_EQ(OrderedSpellCost(theirs.get()).Total(), 3);
            // The owner's order at the lowered cost is within a budget of
            // exactly that cost, on the owner's client and on the peer's.
            auto* owner = dynamic_cast<CGamePlayer*>(c.Red());
            ASSERT_TRUE(owner);
            owner->SetCollectedMana(lowered);
            EXPECT_TRUE(OrderedSpellCost(mine.get()).IsCoveredBy(owner->OrderBudget()));
            EXPECT_FALSE(mine->GetBaseCost().IsCoveredBy(owner->OrderBudget()));
        });
    for (int turn = 1; turn <= 2; ++turn)
        Both("turn " + std::to_string(turn), [](CardGame& g) { g.RunTurn(); });
}

// The peer checks an order the way the turn's spell batch does: the order
// travels as its packet lines, is made again on the peer for the other side
// and its cost is held against that player's mana there.
TEST_F(VirtueClients, ThePeerAcceptsTheOwnersOrderAtTheLoweredCost) {
    // The catalogue cost of card 78 for this test: 2 and 1 of the Justice pair.
    CardDataEntry& entry = GetCardDataManager().GetOrCreateEntry(78);
    const CSpellCost savedCost = entry.cost;
    entry.cost.Set(HouseIndexFromBit(16), 2, 1);
    Both("groups", [](CardGame& g) {
        g.Group(g.Red(), 4, 4, 1);
        g.Group(g.Red(), 6, 4, 1);
        g.Group(g.Blue(), 8, 8, 1);
    });
    Both("codex", [](CardGame& g) {
        ASSERT_TRUE(g.CastOn(129, g.Red(), g.At(4, 4)->GetGroup()->GetFirstCreature()));
    });
    // Red orders card 78 on its creature at (6, 4): the order's lines.
    QVStringList lines;
    In(red, [&](CardGame& g) {
        SpellRef spell = JusticeCard(g.Red());
        static_cast<QVCreatureSpell*>(spell.get())
            ->SetCreature(g.At(6, 4)->GetGroup()->GetFirstCreature());
        CSpellChain chain;
        chain.Add(std::make_unique<CSpellPacket>(spell.get()));
        chain.Store(lines);
    });
    // The blue client checks red's orders with red's mana at the lowered cost.
    auto check = [&](CardGame& g) {
        g.orders.localColour = 1;
        g.orders.localPlayer = g.Blue();
        g.orders.otherPlayer = g.Red();
        g.orders.squareAt = [&g](int x, int y, int side) {
            return OrderSquareAt(g.kernel.GetBoard(), {x, y}, side, false);
        };
        auto* owner = dynamic_cast<CGamePlayer*>(g.Red());
        EXPECT_TRUE(owner);
        CSpellCost lowered;
        lowered.Set(HouseIndexFromBit(16), 1, 1);
        if (owner) owner->SetCollectedMana(lowered);
        CSpellChain chain;
        SListReader in(lines);
        EXPECT_TRUE(chain.Read(in));
        SBatchResult result = CSpellBatch(g.orders).Execute(nullptr, &chain);
        g.orders.squareAt = nullptr;
        return result;
    };
    In(blue, [&](CardGame& g) {
        SBatchResult accepted = check(g);
        EXPECT_EQ(accepted.refused, 0) << accepted.cause;
        // Without the Codex the same order is more than red has.
        SpellRef codex(g.At(4, 4)->GetGroup()->GetFirstCreature()->FindSpell(129));
        ASSERT_TRUE(codex);
        codex->ExpireNow();
        SBatchResult refused = check(g);
        EXPECT_EQ(refused.refused, 1);
        EXPECT_EQ(refused.cause, "spells that cost more mana than their sender has");
    });
    entry.cost = savedCost;
}

TEST_F(VirtueClients, PyrrhicVictoryAgrees) {
    Both("groups", [](CardGame& g) {
        g.Group(g.Red(), 4, 4, 1);
        g.Group(g.Blue(), 4, 5, 3);
    });
    Both("cast", [](CardGame& g) { ASSERT_TRUE(g.CastOn(23, g.Red(), g.At(4, 4)->GetGroup())); });
    for (int turn = 1; turn <= 2; ++turn)
        Both("turn " + std::to_string(turn), [](CardGame& g) { g.RunTurn(); });
    In(red, [](CardGame& g) { EXPECT_EQ(g.At(4, 5)->GetGroup(), nullptr); });
}

TEST_F(VirtueClients, BellasSigilAgrees) {
    Both("sigil", [](CardGame& g) {
        ASSERT_TRUE(g.CastOn(118, g.Red(), g.At(5, 5)));
        ASSERT_TRUE(g.CastOn(64, g.Blue(), g.At(5, 8)));
        g.Group(g.Blue(), 2, 2, 2);
    });
    Both("moves", [](CardGame& g) { CompleteGroupMoveTo(g.At(5, 8)->GetGroup(), g.At(5, 7)); });
    Both("turn 1", [](CardGame& g) { g.RunTurn(); });
    Both("enter", [](CardGame& g) { CompleteGroupMoveTo(g.At(5, 7)->GetGroup(), g.At(5, 6)); });
    for (int turn = 2; turn <= 3; ++turn)
        Both("turn " + std::to_string(turn), [](CardGame& g) { g.RunTurn(); });
    In(red, [](CardGame& g) {
        CGroup* frozen = g.At(5, 6)->GetGroup();
        ASSERT_TRUE(frozen);
        EXPECT_EQ(CountWithSpell(frozen, 4276), 1);
        EXPECT_EQ(g.At(5, 5)->FindSpell(118), nullptr);
    });
}

TEST_F(VirtueClients, SettlementAgrees) {
    Both("groups", [](CardGame& g) {
        g.Group(g.Blue(), 5, 5, 2);
        g.Group(g.Red(), 8, 2, 1);
    });
    Both("settle",
         [](CardGame& g) { ASSERT_TRUE(g.CastOn(301, g.Red(), g.At(5, 5)->GetGroup())); });
    for (int turn = 1; turn <= 3; ++turn)
        Both("turn " + std::to_string(turn), [](CardGame& g) { g.RunTurn(); });
    In(blue, [](CardGame& g) {
        ASSERT_TRUE(g.At(5, 5)->GetFactory());
        EXPECT_EQ(g.At(5, 5)->GetFactory()->GetOwner(), g.Blue());
    });
}

} // namespace
