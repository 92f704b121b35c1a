// Both clients of one game, each with its own real kernel and view, pave
// the same Lava squares by the shared draws of two Lode Stars cast in one
// turn, and carry, move and give back a Karkara's crew alike.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "carddata/card_data.h"
#include "foundation/string_list.h"
#include "kernel/game/game_player.h"
#include "kernel/orders/order_batches.h"
#include "kernel/orders/order_packets.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/rules_groups.h"
#include "model/square.h"
#include "model/square_array.h"
#include "model/town.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"
#include "testsupport/card_clients.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

struct MakingLockstep : qvtest::CardClients {
    // The summary and every Lava square, in board order.
    std::string State(CardGame& g) override {
        std::string text = Summary(g);
        SGameSentry scope(g.context);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                if (CSquare* s = g.At(x, y); s && s->GetTerrainKind() == 11)
                    text += " lava " + std::to_string(x) + "," + std::to_string(y);
        return text;
    }
};

TEST_F(MakingLockstep, TwoLodeStarsDrawInCastOrder) {
    Both("stars", [](CardGame& g) {
        for (CSquare* s : {g.At(4, 4), g.At(7, 7)})
            s->TakeStructure(
                std::make_unique<CTown>(s, s == g.At(4, 4) ? g.Red() : g.Blue(), 0, 0));
        ASSERT_TRUE(g.CastOn(426, g.Red(), g.At(4, 4)));
        ASSERT_TRUE(g.CastOn(426, g.Blue(), g.At(7, 7)));
    });
    Turns(2);
}

TEST_F(MakingLockstep, AKarkarasCrewTravelsAndComesBackAlike) {
    Both("karkara", [](CardGame& g) {
        CGroup* crew = g.Group(g.Red(), 5, 5, 3);
        CompleteGroupMoveTo(crew, g.At(5, 6));
        ASSERT_TRUE(g.CastOn(417, g.Red(), crew));
    });
    Turns(2);
    Both("dispel", [](CardGame& g) {
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                if (CSquare* s = g.At(x, y); s && s->GetGroup())
                    if (QVCreature* c = s->GetGroup()->GetFirstCreature())
                        if (CSpell* carrier = c->FindSpell(4283)) {
                            SpellRef held(carrier);
                            carrier->Expire();
                            return;
                        }
        ADD_FAILURE() << "no Karkara";
    });
    Turns(1);
}

// The effective cost of a card in the player's hand, with a price of its own.
int HandCost(int number, CPlayer* owner) {
    SpellRef card(CreateSpell(number, owner));
    CSpellCost own;
    own.Set(1, 2, 1);
    card->SetCost(own);
    card->SetState(CSpell::kInHand);
    return card->GetEffectiveCost().Total();
}

TEST_F(MakingLockstep, OgisCardsAreFreeForItsOwnerOnBothClients) {
    Both("ogi", [](CardGame& g) {
        CSquare* town = g.At(3, 3);
        town->TakeStructure(std::make_unique<CTown>(town, g.Red(), 0, 0));
        ASSERT_TRUE(g.CastOn(413, g.Red(), town));
    });
    // The owner's cards cost the same on both clients, so each accepts the
    // other's order at that price; the opponent's copies keep theirs.
    Each([](CardGame& g) {
        for (int number : {93, 164, 350}) {
            EXPECT_EQ(HandCost(number, g.Red()), 0) << number;
            EXPECT_GT(HandCost(number, g.Blue()), 0) << number;
        }
    });
    Turns(1);
}

// The card aimed at the group on the square (or its first creature), cast
// first on the sender's client when asked, and the lines its order travels in.
QVStringList CastAndOrder(CardGame& g, int number, CPlayer* owner, CSquare* square,
                          bool cast = true) {
    QVStringList lines;
    CGroup* group = square ? square->GetGroup() : nullptr;
    CSpell* spell = MakeCardSpell(number, owner);
    if (!group || !spell) {
        ADD_FAILURE() << "no group or no card " << number;
        return lines;
    }
    spell->SetCost(SpellCatalogue::Cost(number));
    if (auto* on = dynamic_cast<QVCreatureSpell*>(spell);
        on && (spell->GetTargetType() & CSpell::kMinion))
        on->SetCreature(group->GetFirstCreature());
    else
        spell->SetGroup(group);
    SpellRef ordered(cast ? g.Cast(spell) : spell);
    if (!ordered) {
        ADD_FAILURE() << "the owner's client refused card " << number;
        return lines;
    }
    CSpellChain chain;
    chain.Add(std::make_unique<CSpellPacket>(ordered.get()));
    chain.Store(lines);
    return lines;
}

// The peer's check of the sender's orders, the sender holding no mana; the
// accepted spell is then cast on the peer.
SBatchResult CheckOnPeer(CardGame& g, const QVStringList& lines, CPlayer* sender, CPlayer* peer,
                         bool cast) {
    const int savedColour = g.orders.localColour;
    CPlayer* const savedLocal = g.orders.localPlayer;
    CPlayer* const savedOther = g.orders.otherPlayer;
    const bool localIsRed = peer == g.Red();
    g.orders.localColour = peer == g.Red() ? 0 : 1;
    g.orders.localPlayer = peer;
    g.orders.otherPlayer = sender;
    g.orders.squareAt = [&g, localIsRed](int x, int y, int side) {
        return OrderSquareAt(g.kernel.GetBoard(), {x, y}, side, localIsRed);
    };
    if (auto* player = dynamic_cast<CGamePlayer*>(sender)) player->SetCollectedMana(CSpellCost());
    CSpellChain chain;
    SListReader in(lines);
    EXPECT_TRUE(chain.Read(in));
    SBatchResult result = CSpellBatch(g.orders).Execute(nullptr, &chain);
    if (cast && result.refused == 0) {
        CSpellPacket& packet = chain.At(0);
        EXPECT_EQ(packet.Result(), EResolve::kResolved);
        EXPECT_TRUE(packet.spell && g.Cast(packet.spell.get())) << "cast on the peer";
    }
    g.orders.squareAt = nullptr;
    g.orders.localColour = savedColour;
    g.orders.localPlayer = savedLocal;
    g.orders.otherPlayer = savedOther;
    return result;
}

// Red's order of each Ogi card, with no mana, travels to blue, is accepted
// there and cast; blue's own order of the card, with no mana, is refused by
// red. Each card has a price of its own for the case.
TEST_F(MakingLockstep, ThePeerAcceptsTheOwnersFreeCastOfOgisCards) {
    Both("ogi", [](CardGame& g) {
        CSquare* town = g.At(3, 3);
        town->TakeStructure(std::make_unique<CTown>(town, g.Red(), 0, 0));
        ASSERT_TRUE(g.CastOn(413, g.Red(), town));
        g.Group(g.Red(), 6, 4, 1);
        g.Group(g.Blue(), 8, 8, 1);
        // The Arrows the hero came with go, so that the ordered ones can land.
        SpellRef arrows(g.At(3, 3)->GetGroup()->GetFirstCreature()->FindSpell(350));
        ASSERT_TRUE(arrows);
        arrows->ExpireNow();
    });
    for (int number : {93, 164, 350}) {
        SCOPED_TRACE(number);
        CardDataEntry& entry = GetCardDataManager().GetOrCreateEntry(number);
        const CSpellCost savedCost = entry.cost;
        entry.cost.Set(4, 2, 1);
        QVStringList mine, theirs;
        // Red's Arrows go on Ogi's group, the others on a creature of red's.
        // Blue's copy is only ordered: its client would not cast the Arrows
        // on a group without Ogi, and the peer's charge is the point.
        In(red, [&](CardGame& g) {
            mine = CastAndOrder(g, number, g.Red(), number == 350 ? g.At(3, 3) : g.At(6, 4));
        });
        In(blue,
           [&](CardGame& g) { theirs = CastAndOrder(g, number, g.Blue(), g.At(8, 8), false); });
        In(blue, [&](CardGame& g) {
            SBatchResult accepted = CheckOnPeer(g, mine, g.Red(), g.Blue(), true);
            EXPECT_EQ(accepted.refused, 0) << accepted.cause;
        });
        In(red, [&](CardGame& g) {
            SBatchResult refused = CheckOnPeer(g, theirs, g.Blue(), g.Red(), false);
            EXPECT_EQ(refused.refused, 1);
            EXPECT_EQ(refused.cause, "spells that cost more mana than their sender has");
        });
        entry.cost = savedCost;
    }
}

} // namespace
