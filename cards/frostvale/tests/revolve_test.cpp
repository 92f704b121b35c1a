// A card whose cost revolves in its owner's hand: it climbs at each
// commence on the owner's client, the order carries it, the peer accepts
// it and builds the same spell, and a saved game keeps it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "carddata/card_data.h"
#include "foundation/string_list.h"
#include "foundation/tests/test_log.h"
#include "kernel/game/game_player.h"
#include "kernel/game/hand.h"
#include "kernel/orders/order_batches.h"
#include "kernel/orders/order_packets.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/square.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"
#include "testsupport/card_clients.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

// Follows one card from the hand to the board and through a save. The single-client tests draw it,
// run turns and read its own cost, which goes up by one a turn. The two-client tests turn red's
// card into order lines through a spell chain; blue reads the lines back, runs them as a batch and
// casts the spell its packet built. All of them rely on a catalogue cost of 1, which has to be in
// place before the card is drawn or made.
constexpr int kFiend = 805;
constexpr int kAbomination = 10;

// The Fiend's catalogue cost as the set's cost file has it, for the scope.
struct FiendCost {
    // The old cost is copied in the initializer list, before the body overwrites the entry.
    FiendCost() : saved(GetCardDataManager().GetOrCreateEntry(kFiend).cost) {
        GetCardDataManager().GetOrCreateEntry(kFiend).cost.Set(kAbomination, 1, 0);
    }
    // The card data manager outlives the test, so without this the changed cost would leak into
    // whatever test runs next.
    ~FiendCost() { GetCardDataManager().GetOrCreateEntry(kFiend).cost = saved; }
    CSpellCost saved;
};

int FirstCount(const CSpellCost& cost) {
    return cost.GetCountOf(cost.FirstSphere());
}

// The first fiend on the board: its melee and maximum hit points.
std::pair<int, int> FiendStats(CardGame& g) {
    // Callers pass either client's game, so the walk is made under that game's own context.
    SGameSentry scope(g.context);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (CSquare* s = g.At(x, y); s && s->GetGroup())
                for (QVCreature* c : s->GetGroup()->Walk())
                    if (c->GetInspectionCardId() == kFiend)
                        return {c->GetMelee(), c->GetMaxHitPoints()};
    // No fiend found within the twelve by twelve squares searched reads as 0/0, which is also what
    // a client reports before the cast.
    return {0, 0};
}

TEST(FrostvaleRevolvingHand, TheFiendClimbsAtEachCommenceAndWrapsFromTenToOne) {
    qvtest::Headless headless;
    // Declared before the game, so it is destroyed after it and the catalogue cost stays in force
    // for the game's whole life.
    FiendCost cost;
    CardGame game;
    CSpell* fiend = game.kernel.DrawIntoHand(game.Red(), kFiend, 0);
    ASSERT_TRUE(fiend);
    EXPECT_EQ(FirstCount(fiend->GetOwnCost()), 1);
    const int sphere = fiend->GetOwnCost().FirstSphere();
    // The drawn card costs 1, so the first turn run makes it 2 and the ninth makes it 10.
    for (int turn = 2; turn <= 10; ++turn) {
        game.RunTurn();
        EXPECT_EQ(FirstCount(fiend->GetOwnCost()), turn);
        // The total equal to the first sphere's count shows that nothing else in the cost climbs
        // with it.
        EXPECT_EQ(fiend->GetOwnCost().Total(), turn);
    }
    // The tenth turn would make 11; the count goes back to 1 instead, in the same sphere and
    // house.
    game.RunTurn();
    EXPECT_EQ(FirstCount(fiend->GetOwnCost()), 1);
    EXPECT_EQ(fiend->GetOwnCost().FirstSphere(), sphere);
    EXPECT_EQ(fiend->GetOwnCost().GetHouse(), kAbomination);
}

TEST(FrostvaleRevolvingHand, ARevolvedCardKeepsItsCostAcrossASaveAndTheLoadDrawsNothing) {
    qvtest::Headless headless;
    FiendCost cost;
    CardGame game;
    CSpell* fiend = game.kernel.DrawIntoHand(game.Red(), kFiend, 0);
    ASSERT_TRUE(fiend);
    // The loaded game has spell objects of its own, so the card is found again by its slot and not
    // by its pointer.
    const int slot = game.kernel.Hand().IndexOf(fiend);
    game.RunTurn();
    game.RunTurn();
    // Two turns from a cost of 1. A value other than the catalogue's is needed here, or a load
    // that merely reset the cost would pass.
    ASSERT_EQ(FirstCount(fiend->GetOwnCost()), 3);
    const unsigned draws = game.context.SharedRandomizer()->GetDrawCount();
    auto loaded = qvtest::Reloaded(game);
    ASSERT_TRUE(loaded);
    SGameSentry scope(loaded->context);
    CSpell* back = loaded->kernel.Hand().SpellAt(slot);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetNumber(), kFiend);
    EXPECT_TRUE(back->GetOwnCost().Equals(fiend->GetOwnCost())) << back->GetOwnCost().GetCode();
    EXPECT_EQ(back->GetOwnCost().GetHouse(), kAbomination);
    EXPECT_EQ(loaded->context.SharedRandomizer()->GetDrawCount(), 0u);
    (void)draws;
    // It goes on climbing from there.
    loaded->RunTurn();
    EXPECT_EQ(FirstCount(back->GetOwnCost()), 4);
}

struct FrostvaleRevolvingClients : qvtest::CardClients {
    // One catalogue entry serves both clients. The base class builds them before this member, but
    // the tests draw their cards later, when the cost is already set.
    FiendCost cost;
    std::string State(CardGame& g) override {
        auto [melee, hp] = FiendStats(g);
        return Summary(g) + "\nfiend " + std::to_string(melee) + "/" + std::to_string(hp);
    }

    // The order lines of a Fiend cast from red's hand on red's client.
    QVStringList CastFromHand(CardGame& g) {
        QVStringList lines;
        CHand& hand = g.kernel.Hand();
        // Holds the card while it leaves the hand and is cast.
        SpellRef card(hand.SpellAt(0));
        if (!card || card->GetNumber() != kFiend) {
            ADD_FAILURE() << "no Fiend in red's hand";
            return lines;
        }
        hand.Remove(card.get());
        card->SetTarget(g.kernel.GetWorld());
        // The order's seed is the spell's on both clients.
        CSpellChain chain;
        // The packet is built once the target is set and before the cast, so it describes the card
        // as it was when ordered.
        chain.Add(std::make_unique<CSpellPacket>(card.get()));
        card->SetSeed(chain.At(0).seed);
        if (!g.Cast(card.get())) {
            ADD_FAILURE() << "the owner's client refused the Fiend";
            return lines;
        }
        // Lines are written only after the owner's client accepted the cast; each failure above
        // returns an empty list.
        chain.Store(lines);
        return lines;
    }

    // Blue's check of red's spell orders; an accepted spell is cast there.
    SBatchResult CheckOnBlue(const QVStringList& lines, bool cast) {
        CardGame& g = blue;
        SGameSentry scope(g.context);
        g.orders.localColour = 1;
        g.orders.localPlayer = g.Blue();
        g.orders.otherPlayer = g.Red();
        // The callback captures the local reference g, so it is cleared again before this method
        // returns.
        g.orders.squareAt = [&g](int x, int y, int side) {
            return OrderSquareAt(g.kernel.GetBoard(), {x, y}, side, false);
        };
        // Gives blue's copy of red more mana than any cost tried here, even the 11 of the case
        // above ten, so that a refusal comes from the cost itself and not from a shortage.
        if (auto* player = dynamic_cast<CGamePlayer*>(g.Red())) {
            CSpellCost plenty;
            plenty.Set(kAbomination, 20, 20);
            player->SetCollectedMana(plenty);
        }
        CSpellChain chain;
        SListReader in(lines);
        EXPECT_TRUE(chain.Read(in));
        SBatchResult result = CSpellBatch(g.orders).Execute(nullptr, &chain);
        // Looks at the first packet only, which is enough because the callers put one spell in a
        // chain.
        if (cast && result.refused == 0) {
            CSpellPacket& packet = chain.At(0);
            EXPECT_EQ(packet.Result(), EResolve::kResolved);
            EXPECT_TRUE(packet.spell && g.Cast(packet.spell.get())) << "cast on the peer";
        }
        g.orders.squareAt = nullptr;
        return result;
    }
};

TEST_F(FrostvaleRevolvingClients, ARevolvedFiendIsCastAtItsCostOnBothClients) {
    In(red, [](CardGame& g) { ASSERT_TRUE(g.kernel.DrawIntoHand(g.Red(), kFiend, 0)); });
    // Three turns take the cost from 1 to 4, and a Fiend cast at 4 arrives as 4/8 on both clients.
    Turns(3);
    QVStringList lines;
    In(red, [&](CardGame& g) {
        EXPECT_EQ(g.kernel.Hand().SpellAt(0)->GetOwnCost().Total(), 4);
        lines = CastFromHand(g);
    });
    SBatchResult result = CheckOnBlue(lines, true);
    EXPECT_EQ(result.refused, 0) << result.cause;
    EXPECT_EQ(FiendStats(red), std::make_pair(4, 8));
    EXPECT_EQ(State(red), State(blue));
    Turns(1);
}

TEST_F(FrostvaleRevolvingClients, ThePeerRefusesACostThatIsNoRevolutionOfTheCard) {
    // Red's order as sent, with the cost changed in the order lines.
    In(red, [](CardGame& g) { ASSERT_TRUE(g.kernel.DrawIntoHand(g.Red(), kFiend, 0)); });
    QVStringList sent;
    In(red, [&](CardGame& g) {
        // Orders a separately made Fiend at its catalogue cost, not the one in the hand, and keeps
        // the lines so that each case below starts from the same order.
        SpellRef card(MakeCardSpell(kFiend, g.Red()));
        card->SetCostFromCatalogue(0);
        card->SetTarget(g.kernel.GetWorld());
        CSpellChain chain;
        chain.Add(std::make_unique<CSpellPacket>(card.get()));
        chain.Store(sent);
    });
    const CSpellCost start = SpellCatalogue::Cost(kFiend);
    const int first = start.FirstSphere();
    // Zero marks that no other sphere has been chosen yet; the loop takes the first that is not
    // the card's own.
    int other = 0;
    for (int sphere : CSpellCost::kSpheres)
        if (sphere != first && other == 0) other = sphere;
    // Each case breaks one rule. In the first, a count of 2 would be a legal climb, so only the 1
    // in the other sphere makes it wrong; 11 and 0 lie just outside the range of one to ten.
    struct Case {
        const char* what;
        int firstCount;
        int otherCount;
    } cases[] = {{"another sphere", 2, 1}, {"above ten", 11, 0}, {"below one", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSpellCost cost = start;
        cost.SetCount(first, c.firstCount);
        cost.SetCount(other, c.otherCount);
        QVStringList lines;
        {
            // Reads the order back, swaps the cost and stores it again, so blue gets lines in the
            // usual format with nothing but the cost changed.
            SGameSentry scope(red.context);
            SListReader in(sent);
            CSpellChain chain;
            ASSERT_TRUE(chain.Read(in));
            chain.At(0).cost = cost;
            chain.Store(lines);
        }
        qvtest::LogCapture log(1);
        SBatchResult result = CheckOnBlue(lines, false);
        EXPECT_EQ(result.refused, 1);
        EXPECT_TRUE(log.Has("Refused order: spell with a cost that does not fit its card"))
            << log.Text();
    }
    // The card's own climbing costs pass.
    CSpellCost revolved = start;
    // Ten is the top of the climb. It fits only when the spell is passed along; judged by the card
    // number alone, the same cost is refused.
    revolved.SetCount(first, 10);
    SpellRef card(MakeCardSpell(kFiend, nullptr));
    EXPECT_TRUE(CostFitsCard(revolved, kFiend, card.get()));
    EXPECT_FALSE(CostFitsCard(revolved, kFiend));
}

} // namespace
