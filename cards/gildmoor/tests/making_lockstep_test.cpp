// Both clients of one game play the Making cards alike: the Field Armorer's
// shared picks, Theralda's costs and the peer's check of orders at them,
// the Airship's end, and the deck cards of both players, where only the
// decks differ.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "carddata/card_data.h"
#include "cards/frostvale/tests/traced_clients.h"
#include "cards/gildmoor/tests/gildmoor_test_support.h"
#include "cards/gildmoor/tests/life_test_support.h"
#include "foundation/string_list.h"
#include "foundation/tests/test_log.h"
#include "kernel/game/game_player.h"
#include "kernel/orders/order_batches.h"
#include "kernel/orders/order_packets.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_groups.h"
#include "model/square.h"
#include "model/town.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_registry.h"
#include "spells/spell_target.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using gildmoor::Town;
using qvtest::CardGame;

// House numbers for the cost setters. They share the value 1 with a sphere below, so a swapped
// argument would still compile.
constexpr int kMaking = 1, kLife = 2;
// Spheres, used to index the counts of a cost. The tests print them in this order, so "121" reads
// as Order 1, Clarity 2, World 1.
constexpr int kOrder = 1, kClarity = 4, kWorld = 32;

// Steps run through Both on the two clients or through In on one, and State supplies the text that
// describes a client's game. The order helpers split one order in two: HandOrder prices and packs
// it on its owner's client, and CheckOrder runs those lines on the other client.
struct GildmoorMakingLockstep : frostvale::TracedClients {
    // The summary and which creatures carry the armorer's helper.
    std::string State(CardGame& g) override {
        std::string text = Summary(g);
        SGameSentry scope(g.context);
        // Written even when no creature carries the helper, so the list has a fixed start after
        // the summary.
        text += "\narmed";
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                if (CSquare* square = g.At(x, y))
                    if (CGroup* group = square->GetGroup()) {
                        // Position within the group, counted over all its creatures and not just
                        // the armed ones. If the second creature on square 2,3 is armed, the text
                        // gets " 2,3#1", so a different pick within the same group changes the
                        // text.
                        int i = 0;
                        for (QVCreature* c : group->Walk()) {
                            if (c->FindSpell(4365))
                                text += " " + std::to_string(x) + "," + std::to_string(y) + "#" +
                                        std::to_string(i);
                            ++i;
                        }
                    }
        return text;
    }

    // An order of the local player's world card, drawn into the hand and
    // taken from it: the order's lines and the cost the hand charges for it.
    struct SHandOrder {
        QVStringList lines;
        CSpellCost paid;
    };
    // Works for the client's own local player, so the choice of client decides whose order is
    // made. If the draw fails, the test is marked failed and the order comes back with no lines
    // and a default cost.
    static SHandOrder HandOrder(CardGame& g, int number) {
        SHandOrder order;
        CSpell* card = g.kernel.DrawIntoHand(g.kernel.GetLocalPlayer(), number, 0);
        if (!card) {
            ADD_FAILURE() << "no hand card";
            return order;
        }
        // Held before the hand gives the card up, because the target and the packet below still
        // use it.
        SpellRef held(card);
        // Priced while the card is still in the hand, since this is the cost the hand charges; it
        // has to come before the removal.
        order.paid = card->GetEffectiveCost();
        g.kernel.Hand().Remove(card);
        // The target is set before the packet is built and stored, so that the lines describe an
        // aimed order.
        card->SetTarget(&g.world);
        CSpellChain chain;
        chain.Add(std::make_unique<CSpellPacket>(card));
        chain.Store(order.lines);
        return order;
    }

    // The peer's check of the sender's order, the sender having the mana given
    // for the turn: the batch's result and the cost the peer charged.
    static std::pair<SBatchResult, CSpellCost>
    CheckOrder(CardGame& g, CPlayer* sender, const QVStringList& lines, const CSpellCost& mana) {
        // Collected mana is reached through CGamePlayer, so the sender must really be one; the
        // cast does not check it.
        auto* player = static_cast<CGamePlayer*>(sender);
        // Kept so that the mana given for the check does not outlast it. One test checks the same
        // order twice in the same game with different mana, and each check must start from the
        // game's own amount.
        const CSpellCost collected = player->GetCollectedMana();
        AimOrders(g);
        player->SetCollectedMana(mana);
        CSpellChain chain;
        SListReader in(lines);
        // A failed read is reported but does not leave the method, so the sender's mana is still
        // put back.
        EXPECT_TRUE(chain.Read(in));
        SBatchResult result = CSpellBatch(g.orders).Execute(nullptr, &chain);
        CSpellCost charged;
        // The cost is worked out on this client from the spell in the chain, not taken from the
        // sender. With an empty chain or a packet without a spell it stays at its default.
        if (chain.Count() > 0 && chain.At(0).spell)
            charged = OrderedSpellCost(chain.At(0).spell.get());
        player->SetCollectedMana(collected);
        return {result, charged};
    }
};

TEST_F(GildmoorMakingLockstep, FieldArmorersPickTheSameCreaturesOnBothClients) {
    Both("armorers of both players", [](CardGame& g) {
        // A lone creature takes the armorer, and groups of four and three stand on the squares
        // beside it, so there are several creatures to pick from.
        QVCreature* mine = g.Group(g.Red(), 2, 2, 1)->GetFirstCreature();
        g.Group(g.Red(), 2, 3, 4);
        g.Group(g.Red(), 3, 2, 3);
        QVCreature* theirs = g.Group(g.Blue(), 7, 7, 1)->GetFirstCreature();
        g.Group(g.Blue(), 7, 8, 4);
        ASSERT_TRUE(g.CastOn(1059, g.Red(), mine));
        ASSERT_TRUE(g.CastOn(1059, g.Blue(), theirs));
    });
    // Agreement would prove little if nothing had been drawn, so the three turns must use at least
    // five shared draws.
    EXPECT_GE(TracedTurns(3), 5) << "shared draws for the picks";
}

TEST_F(GildmoorMakingLockstep, TheraldasCostsAreAlikeOnBothClientsAndBackAfterTheHerosEnd) {
    // Red's Life card that uses Order, red's Making card and blue's Life card,
    // priced on each client.
    auto costs = [](CardGame& g) {
        std::string text;
        struct Card {
            CPlayer* owner;
            int house;
            std::vector<std::pair<int, int>> counts;
        } cards[] = {{g.Red(), kLife, {{kClarity, 2}, {kWorld, 1}, {kOrder, 1}}},
                     {g.Red(), kMaking, {{kOrder, 2}}},
                     {g.Blue(), kLife, {{kClarity, 2}, {kWorld, 1}, {kOrder, 1}}}};
        for (const Card& c : cards) {
            // One card number serves all three rows; the house and counts set below make the
            // difference.
            SpellRef card(CreateSpell(1050, c.owner));
            CSpellCost cost;
            cost.Set(c.house, 0, 0);
            for (auto [sphere, n] : c.counts) cost.SetCount(sphere, n);
            card->SetCost(cost);
            // The state is set before the cost is asked for, so the card is priced as a hand card.
            card->SetState(CSpell::kInHand);
            CSpellCost effective = card->GetEffectiveCost();
            for (int sphere : {kOrder, kClarity, kWorld})
                text += std::to_string(effective.GetCount(sphere));
            text += " ";
        }
        return text;
    };
    // Slot 0 is filled on red's client and slot 1 on blue's, which lets the end of the test hold
    // both against the same text.
    std::string before[2], during[2], after[2];
    Both("Theralda", [&](CardGame& g) {
        const int side = g.kernel.GetLocalPlayer() == g.Red() ? 0 : 1;
        before[side] = costs(g);
        Town(g, 5, 5, g.Red());
        ASSERT_TRUE(g.CastOn(1063, g.Red(), static_cast<CSpellTarget*>(g.At(5, 5))));
        during[side] = costs(g);
    });
    TracedTurns(1);
    Both("the hero's end", [&](CardGame& g) {
        const int side = g.kernel.GetLocalPlayer() == g.Red() ? 0 : 1;
        g.At(5, 5)->GetGroup()->GetFirstCreature()->Kick(nullptr, nullptr, 1);
        // Priced in the same step as the kick, so the old costs must be back at once, without a
        // turn passing.
        after[side] = costs(g);
    });
    TracedTurns(1);
    for (int side : {0, 1}) {
        SCOPED_TRACE(side);
        EXPECT_EQ(before[side], "121 200 121 ");
        // Red's Life card falls from 121 to 110: one Clarity and one World less, while its Order
        // stays. Red's Making card and blue's Life card are untouched.
        EXPECT_EQ(during[side], "110 200 121 ");
        EXPECT_EQ(after[side], before[side]);
    }
}

TEST_F(GildmoorMakingLockstep, ThePeerChecksTheOwnersOrdersAtTheraldasCostAndTheOpponentsAtTheirs) {
    // A Life world card whose cost also takes an Order; the scope puts back
    // the whole entry.
    gildmoor::ScopedCatalogueCost life(1050, kLife, 2, 1);
    // Done after the scope has taken the entry, so this count is undone with the rest. The full
    // cost is now 121.
    GetCardDataManager().GetOrCreateEntry(1050).cost.SetCount(kOrder, 1);
    const std::string cause = "spells that cost more mana than their sender has";
    auto counts = [](const CSpellCost& cost) {
        std::string text;
        for (int sphere : {kOrder, kClarity, kWorld}) text += std::to_string(cost.GetCount(sphere));
        return text;
    };
    Both("Theralda", [](CardGame& g) {
        Town(g, 5, 5, g.Red());
        ASSERT_TRUE(g.CastOn(1063, g.Red(), static_cast<CSpellTarget*>(g.At(5, 5))));
    });
    SHandOrder reds, blues;
    // Both orders are made while the hero stands, each on its owner's client; the peer checks
    // below reuse these stored lines.
    In(red, [&](CardGame& g) { reds = HandOrder(g, 1050); });
    In(blue, [&](CardGame& g) { blues = HandOrder(g, 1050); });
    ASSERT_EQ(counts(reds.paid), "110");
    ASSERT_EQ(counts(blues.paid), "121");
    In(blue, [&](CardGame& g) {
        // The mana is exactly what red paid, 110, so the order passes only if blue's client lowers
        // the cost in the same way.
        auto [result, charged] = CheckOrder(g, g.Red(), reds.lines, reds.paid);
        EXPECT_EQ(result.refused, 0) << "red's order at the cost red paid: " << result.cause;
        EXPECT_EQ(counts(charged), "110");
    });
    // Blue's card keeps its cost: red's lowered mana does not cover it.
    In(red, [&](CardGame& g) {
        auto [result, charged] = CheckOrder(g, g.Blue(), blues.lines, blues.paid);
        EXPECT_EQ(result.refused, 0) << result.cause;
        EXPECT_EQ(counts(charged), "121");
        qvtest::LogCapture log(1);
        // With 110 against a cost of 121, blue is short of one Clarity and one World, and the
        // single order is refused.
        EXPECT_EQ(CheckOrder(g, g.Blue(), blues.lines, reds.paid).first.refused, 1);
        EXPECT_TRUE(log.Has("Refused orders: " + cause)) << log.Text();
    });
    TracedTurns(1);
    Both("the hero's end", [](CardGame& g) {
        g.At(5, 5)->GetGroup()->GetFirstCreature()->Kick(nullptr, nullptr, 1);
    });
    // The same order at the lowered cost no longer pays; at the full cost
    // it does.
    In(blue, [&](CardGame& g) {
        qvtest::LogCapture log(1);
        // The lines are the ones made under the hero, but the cost is worked out at the time of
        // the check: 121 is now charged against 110.
        auto [result, charged] = CheckOrder(g, g.Red(), reds.lines, reds.paid);
        EXPECT_EQ(result.refused, 1);
        EXPECT_EQ(result.cause, cause);
        EXPECT_TRUE(log.Has("Refused orders: " + cause)) << log.Text();
        EXPECT_EQ(counts(charged), "121");
        // Blue's paid cost serves here simply as an amount of 121 for red.
        EXPECT_EQ(CheckOrder(g, g.Red(), reds.lines, blues.paid).first.refused, 0);
    });
    In(red, [&](CardGame& g) { EXPECT_EQ(counts(HandOrder(g, 1050).paid), "121"); });
    TracedTurns(1);
}

TEST_F(GildmoorMakingLockstep, TheAirshipsEndKillsTheSameGroupOnBothClients) {
    Both("an airship", [](CardGame& g) {
        CGroup* group = g.Group(g.Red(), 4, 4, 3);
        ASSERT_TRUE(g.CastOn(1058, g.Red(), group));
        // Shortened to two turns so that the end falls within the three traced below. The cast
        // must have put the spell on every creature of the group, as the result of the search is
        // used unchecked.
        for (QVCreature* c : group->Walk()) c->FindSpell(1058)->SetRemainingTurns(2);
    });
    TracedTurns(3);
    Both("gone", [](CardGame& g) {
        // Looked up afresh after the turns, since the group may have left the square; an empty
        // square and a group with no one living both count as gone.
        CGroup* group = g.At(4, 4)->GetGroup();
        EXPECT_TRUE(!group || group->CountLiving() == 0);
    });
}

TEST_F(GildmoorMakingLockstep, DeckCardsOfBothPlayersDrawNothingAndChangeOnlyTheirOwnersDecks) {
    // The two cards differ in their counts, 2 and 0 against 1 and 1, which gives the partition
    // something to separate. Both decks start with 9702 on top, so a partition shows as 9701
    // moving to the front.
    gildmoor::ScopedCatalogueCost a(9701, kMaking, 2, 0), b(9702, kMaking, 1, 1);
    gildmoor::ScopedLocalDeck redDeck(red, {9702, 9701});
    gildmoor::ScopedLocalDeck blueDeck(blue, {9702, 9702, 9701});
    Both("mechanics and influences", [](CardGame& g) {
        g.Group(g.Red(), 2, 2, 1);
        g.Group(g.Blue(), 7, 7, 1);
        ASSERT_TRUE(g.CastOn(1057, g.Red(), static_cast<CSpellTarget*>(&g.world)));
        ASSERT_TRUE(g.CastOn(1062, g.Blue(), static_cast<CSpellTarget*>(&g.world)));
    });
    // Blue's mechanic partitions both decks and is itself noted for blue.
    EXPECT_EQ(redDeck.Cards(), (std::vector<int>{9701, 9702}));
    EXPECT_EQ(blueDeck.Cards(), (std::vector<int>{9701, 9702, 9702, 1062}));
    // Red's own mechanic: noted under red's deck, which it then partitions.
    Both("red's mechanic", [](CardGame& g) {
        ASSERT_TRUE(g.CastOn(1062, g.Red(), static_cast<CSpellTarget*>(&g.world)));
    });
    // Red's 1062 stays last through the partition that follows it, and blue's deck, already in
    // order, does not change.
    EXPECT_EQ(redDeck.Cards(), (std::vector<int>{9701, 9702, 1062}));
    EXPECT_EQ(blueDeck.Cards(), (std::vector<int>{9701, 9702, 9702, 1062}));
    // Red's Influence copies each player's Pinnacle under that player's deck.
    Both("enchantments", [](CardGame& g) {
        ASSERT_TRUE(g.CastOn(1061, g.Red(), g.At(2, 2)->GetGroup()->GetFirstCreature()));
        ASSERT_TRUE(g.CastOn(1061, g.Blue(), g.At(7, 7)->GetGroup()->GetFirstCreature()));
    });
    // One 1061 lands in each deck, although the Influence in play was cast by red alone.
    EXPECT_EQ(redDeck.Cards(), (std::vector<int>{9701, 9702, 1062, 1061}));
    EXPECT_EQ(blueDeck.Cards(), (std::vector<int>{9701, 9702, 9702, 1062, 1061}));
    TracedTurns(2);
}

TEST_F(GildmoorMakingLockstep, BluesInfluenceCopiesEachNotedSpellOnItsOwnersClientOnly) {
    gildmoor::ScopedLocalDeck redDeck(red, {9701});
    gildmoor::ScopedLocalDeck blueDeck(blue, {9702});
    Both("blue's influence", [](CardGame& g) {
        g.Group(g.Red(), 2, 2, 1);
        g.Group(g.Blue(), 7, 7, 1);
        ASSERT_TRUE(g.CastOn(1057, g.Blue(), static_cast<CSpellTarget*>(&g.world)));
        // One Influence at a time.
        EXPECT_FALSE(g.CastOn(1057, g.Red(), static_cast<CSpellTarget*>(&g.world)));
        // Clears the chat of the casts so far, so that the count of one line below is about the
        // copies.
        gildmoor::TakeChat(g);
    });
    TracedTurns(1);
    Both("pinnacles", [](CardGame& g) {
        ASSERT_TRUE(g.CastOn(1061, g.Red(), g.At(2, 2)->GetGroup()->GetFirstCreature()));
        ASSERT_TRUE(g.CastOn(1061, g.Blue(), g.At(7, 7)->GetGroup()->GetFirstCreature()));
    });
    EXPECT_EQ(redDeck.Cards(), (std::vector<int>{9701, 1061}));
    EXPECT_EQ(blueDeck.Cards(), (std::vector<int>{9702, 1061}));
    // Each client shows the message of its own player's copy alone.
    for (CardGame* g : {&red, &blue}) {
        std::vector<std::string> chat = gildmoor::TakeChat(*g);
        // Must stop the test on a mismatch, because the first line is read next.
        ASSERT_EQ(chat.size(), 1u);
        EXPECT_NE(chat[0].find("has been added to the bottom of your deck."), std::string::npos)
            << chat[0];
    }
    TracedTurns(1);
    Both("after", [](CardGame& g) {
        // The copying still worked one traced turn after the Influence was cast; after a second
        // turn the same cast must leave red's deck with its single 1061.
        ASSERT_TRUE(g.CastOn(1061, g.Red(), g.At(2, 2)->GetGroup()->GetFirstCreature()));
    });
    EXPECT_EQ(redDeck.Cards(), (std::vector<int>{9701, 1061})) << "it has run out";
    TracedTurns(1);
}

} // namespace
