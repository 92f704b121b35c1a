// Dissolution in a game of two clients: from the commence phase after its
// cast to the pre-move phase, the opponent's spells cost one more of each
// of his house's spheres on both clients, so the peer checks his orders at
// the raised cost; the caster's costs never change.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cards/frostvale/terrain_cost_layers.h"
#include "foundation/string_list.h"
#include "kernel/game/game_player.h"
#include "kernel/orders/order_batches.h"
#include "kernel/orders/order_packets.h"
#include "model/vocabulary.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_registry.h"
#include "testsupport/card_clients.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

constexpr int kDissolution = 835;
constexpr int kCard = 834; // a world card of the set, ordered by either player

struct FrostvaleBurstClients : qvtest::CardClients {
    // What a player's card costs on this client, as an order of his is costed.
    static CSpellCost CostOf(CardGame& g, CPlayer* owner) {
        SpellRef card(MakeCardSpell(kCard, owner));
        card->SetCostFromCatalogue(0);
        return OrderedSpellCost(card.get());
    }
    static CSpell* Dissolution(CardGame& g) { return g.kernel.GetWorld()->FindSpell(kDissolution); }
    // Blue's order for the card, as blue's client writes it.
    QVStringList BluesOrder() {
        QVStringList lines;
        In(blue, [&](CardGame& g) {
            SpellRef card(MakeCardSpell(kCard, g.Blue()));
            card->SetCostFromCatalogue(0);
            card->SetTarget(g.kernel.GetWorld());
            CSpellChain chain;
            chain.Add(std::make_unique<CSpellPacket>(card.get()));
            chain.Store(lines);
        });
        return lines;
    }
    // Red's client checks blue's order with blue holding `budget`.
    SBatchResult CheckOnRed(const QVStringList& lines, const CSpellCost& budget) {
        CardGame& g = red;
        SGameSentry scope(g.context);
        AimOrders(g);
        static_cast<CGamePlayer*>(g.Blue())->SetCollectedMana(budget);
        CSpellChain chain;
        SListReader in(lines);
        EXPECT_TRUE(chain.Read(in));
        SBatchResult result = CSpellBatch(g.orders).Execute(nullptr, &chain);
        g.orders.squareAt = nullptr;
        return result;
    }
};

TEST_F(FrostvaleBurstClients, TheOpponentPaysMoreNextTurnOnBothClientsAndThePeerAgrees) {
    CSpellCost blueBase, redBase;
    In(red, [&](CardGame& g) {
        blueBase = CostOf(g, g.Blue());
        redBase = CostOf(g, g.Red());
    });
    Both("cast", [](CardGame& g) {
        ASSERT_TRUE(g.CastOn(kDissolution, g.Red(), &g.world));
        ASSERT_TRUE(Dissolution(g));
        EXPECT_EQ(Dissolution(g)->GetSpellType(), 4);
    });
    // Not in the turn of its cast.
    Each([&](CardGame& g) { EXPECT_TRUE(CostOf(g, g.Blue()).Equals(blueBase)); });
    Turns(1);
    CSpellCost raised = blueBase;
    Each([&](CardGame& g) {
        auto [first, second] = HouseManaPair(g.Blue()->GetHouse());
        CSpellCost expected = blueBase;
        expected.AddCount(first, 1);
        expected.AddCount(second, 1);
        raised = expected;
        EXPECT_TRUE(CostOf(g, g.Blue()).Equals(expected)) << CostOf(g, g.Blue()).GetCode();
        EXPECT_TRUE(CostOf(g, g.Red()).Equals(redBase));
    });
    ASSERT_EQ(raised.Total(), blueBase.Total() + 2);
    // The peer takes blue's order at the raised cost and refuses it at the old.
    const QVStringList order = BluesOrder();
    EXPECT_EQ(CheckOnRed(order, raised).refused, 0);
    SBatchResult refused = CheckOnRed(order, blueBase);
    EXPECT_EQ(refused.refused, 1);
    EXPECT_EQ(refused.cause, "spells that cost more mana than their sender has") << refused.cause;

    // Only a change redraws the hand, and only the designated player's.
    for (CardGame* g : {&red, &blue}) {
        SGameSentry scope(g->context);
        using Burst = TBurstCostN<2, 1, ESpell<CSpell, 2, 128>>;
        auto* burst = dynamic_cast<Burst*>(Dissolution(*g));
        ASSERT_TRUE(burst);
        const int before = g->ui.Count("RefreshHand");
        burst->Activate(true);
        EXPECT_EQ(g->ui.Count("RefreshHand"), before);
        burst->Activate(false);
        burst->Activate(true);
        EXPECT_EQ(g->ui.Count("RefreshHand"), before + (g == &blue ? 2 : 0));
    }
    Turns(1);
    Each([&](CardGame& g) {
        EXPECT_FALSE(Dissolution(g));
        EXPECT_TRUE(CostOf(g, g.Blue()).Equals(blueBase));
    });
}

} // namespace
