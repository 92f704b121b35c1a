// The Gildmoor Body and Death layers in a real game: the token card's
// returns, counters, order check and saved tokens (through Animus of World),
// and the other layers with stand-in spells outside the set's numbers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cards/gildmoor/body_death_layers.h"
#include "cards/gildmoor/tests/gildmoor_test_support.h"
#include "foundation/string_list.h"
#include "foundation/tests/test_log.h"
#include "kernel/game/game_player.h"
#include "kernel/game/hand.h"
#include "kernel/orders/order_batches.h"
#include "kernel/orders/order_packets.h"
#include "model/creature.h"
#include "model/group.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"
#include "testsupport/card_clients.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"
#include "testsupport/scoped_factory.h"

namespace {

using gildmoor::kBody;
using gildmoor::kWorld;
using qvtest::CardGame;

constexpr int kAnimus = 1015;

// Gives null for a spell without the token interface. Most callers use the result unchecked, so
// pass only spells known to carry tokens.
IHasTokens* Tokens(CSpell* spell) {
    return dynamic_cast<IHasTokens*>(spell);
}

// Reads the cost stored on this one card, not the catalogue's, because the surcharge for tokens is
// kept on the card itself.
int WorldCost(const CSpell* spell) {
    return spell->GetOwnCost().GetCountOf(kWorld);
}

// The local hand's cards of a number.
std::vector<CSpell*> InHand(CardGame& g, int number) {
    // Empty slots give null and are passed over. The result is in slot order and holds plain
    // pointers, good only while something else keeps the cards.
    std::vector<CSpell*> found;
    for (int slot = 0; slot < CHand::kSize; ++slot)
        if (CSpell* s = g.kernel.Hand().SpellAt(slot); s && s->GetNumber() == number)
            found.push_back(s);
    return found;
}

// The hand card cast by its owner on the creature, as the order path does:
// out of the hand, then through the kernel.
CSpell* CastFromHand(CardGame& g, CSpell* card, QVCreature* on, int castMode = 0) {
    // Taken before the removal: once the hand lets go of the card, this reference is what keeps it
    // alive until the cast. The cast to a creature spell below is unchecked, so the card must
    // really be one.
    SpellRef held(card);
    g.kernel.Hand().Remove(card);
    static_cast<QVCreatureSpell*>(card)->SetCreature(on);
    return g.Cast(card, castMode);
}

// The catalogue cost is pinned to 2 on World for house Body, so the expected costs in these tests
// follow from the token count alone and do not move when the card data changes.
struct GildmoorTokenCard : ::testing::Test {
    qvtest::Headless headless;
    gildmoor::ScopedCatalogueCost cost{kAnimus, kBody, 2, 0};
};

// A copy with t tokens costs 2 + (t - 1) on World. The drawn card has 1 token and costs 2; casting
// it returns 2 tokens at cost 3, then 3 tokens at cost 4, and the last cast returns 4 tokens.
TEST_F(GildmoorTokenCard, EachReturnCarriesOneTokenMoreAndCostsOneMoreOnTheFirstSphere) {
    CardGame g;
    QVCreature* c = g.Group(g.Red(), 4, 4, 1)->GetFirstCreature();
    const int maxHp = c->GetMaxHitPoints();
    CSpell* first = g.kernel.DrawIntoHand(g.Red(), kAnimus, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(Tokens(first)->GetTokens(), 1);
    EXPECT_EQ(WorldCost(first), 2);
    ASSERT_TRUE(CastFromHand(g, first, c));
    // t tokens cast: t + 1 back, t more than the catalogue on World.
    for (int tokens : {2, 3}) {
        std::vector<CSpell*> back = InHand(g, kAnimus);
        // Exactly one copy, since each cast takes the old card out of the hand before the new one
        // arrives. A second would mean that a cast had returned two.
        ASSERT_EQ(back.size(), 1u) << tokens;
        EXPECT_EQ(Tokens(back[0])->GetTokens(), tokens);
        EXPECT_EQ(WorldCost(back[0]), tokens + 1);
        EXPECT_EQ(back[0]->GetOwnCost().GetHouse(), kBody);
        // The total equals the World count, which shows that no part of the surcharge went to
        // another sphere.
        EXPECT_EQ(back[0]->GetOwnCost().Total(), tokens + 1);
        ASSERT_TRUE(CastFromHand(g, back[0], c));
    }
    // Three copies lie on the one creature, each +3.
    int onCreature = 0;
    for (const SpellRef& s : AttachedSpells(c)) onCreature += s->GetNumber() == kAnimus;
    EXPECT_EQ(onCreature, 3);
    EXPECT_EQ(c->GetMaxHitPoints(), maxHp + 9);
    EXPECT_EQ(Tokens(InHand(g, kAnimus).at(0))->GetTokens(), 4);
}

TEST_F(GildmoorTokenCard, NoCopyForACastThatIsNotFromTheHandAFullHandOrTheOpponentsClient) {
    // Each row departs from an ordinary cast out of the owner's hand in one respect, so a failure
    // points at the condition that was not honoured.
    struct Case {
        const char* what;
        int castMode;
        bool localRed;
        bool fillHand;
    } cases[] = {
        {"made by another spell", 1, true, false},
        {"flags of a spell's cast", 7, true, false},
        {"bit 256", 256, true, false},
        {"not fresh", kRecastMark, true, false},
        {"full hand", 0, true, true},
        {"the opponent's client", 0, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CardGame g(7, k.localRed);
        QVCreature* c = g.Group(g.Red(), 4, 4, 1)->GetFirstCreature();
        const int maxHp = c->GetMaxHitPoints();
        if (k.fillHand)
            while (g.kernel.Hand().Count() < CHand::kSize)
                ASSERT_TRUE(g.kernel.DrawIntoHand(g.kernel.GetLocalPlayer(), kAnimus, 0));
        // Counted after the filling, so one comparison serves the full hand and the empty one
        // alike.
        const int held = g.kernel.Hand().Count();
        SpellRef card(CreateSpell(kAnimus, g.Red()));
        // A card made by number starts without a cost of its own, unlike one drawn into the hand,
        // so the catalogue cost is put on it before the cast.
        card->SetCostFromCatalogue(0);
        static_cast<QVCreatureSpell*>(card.get())->SetCreature(c);
        ASSERT_TRUE(g.Cast(card.get(), k.castMode));
        EXPECT_EQ(g.kernel.Hand().Count(), held);
        // Every other effect of the cast is the same.
        EXPECT_EQ(c->GetMaxHitPoints(), maxHp + 3);
        EXPECT_EQ(c->FindSpell(kAnimus), card.get());
    }
}

TEST_F(GildmoorTokenCard, TheTokensAreNeverTheCardsShownCounterAndABareCostOnlyCounts) {
    CardGame g;
    SpellRef card(CreateSpell(kAnimus, g.Red()));
    EXPECT_FALSE(card->IsInEffect());
    EXPECT_TRUE(card->IsStackable());
    int value = 0;
    std::string label;
    card->GetCounter(value, label);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(label, CSpell::TokensLabel());
    // No own cost yet: the tokens change and the cost stays empty.
    Tokens(card.get())->SetTokens(5);
    EXPECT_EQ(card->GetCharge(), 5);
    EXPECT_EQ(card->GetOwnCost().Total(), 0);
}

TEST_F(GildmoorTokenCard, TheOrderCheckTakesTheSurchargeOfTheTokensTheOrderCarries) {
    CardGame g;
    SpellRef card(CreateSpell(kAnimus, g.Red()));
    // The house is set with both counts at 0 and the two spheres are filled in afterwards, so a
    // case can put the surcharge on either sphere.
    auto costOf = [](int house, int world, int mystery) {
        CSpellCost cost;
        cost.Set(house, 0, 0);
        cost.SetCount(kWorld, world);
        cost.SetCount(gildmoor::kMystery, mystery);
        return cost;
    };
    // The check allows the catalogue's 2 plus one for each token beyond the first. Charge 2 allows
    // 3 on World but not 4, and charge 3 allows 4. Charge 0 must not turn into a discount or a
    // refusal, so the plain 2 still fits.
    struct Case {
        int charge;
        CSpellCost cost;
        bool fits;
    } cases[] = {
        {2, costOf(kBody, 3, 0), true},  {2, costOf(kBody, 4, 0), false},
        {2, costOf(kBody, 2, 1), false}, {3, costOf(kBody, 4, 0), true},
        {1, costOf(kBody, 3, 0), false}, {0, costOf(kBody, 2, 0), true},
        {2, costOf(kBody, 2, 0), true}, // the catalogue cost always fits
    };
    for (const Case& c : cases) {
        card->SetCharge(c.charge);
        EXPECT_EQ(CostFitsCard(c.cost, kAnimus, card.get()), c.fits)
            << c.charge << " " << c.cost.GetCode();
    }
    // Moved to another house: the surcharge goes on that house's first sphere.
    CSpellCost moved = SpellCatalogue::Cost(kAnimus);
    moved.TransmuteCost(3, nullptr);
    // Looked up after the move, because the first sphere belongs to the house the cost now has;
    // the surcharge would land wrongly if the old house's sphere were used.
    const int sphere = moved.FirstSphere();
    moved.AddCount(sphere, 1);
    card->SetCharge(2);
    EXPECT_TRUE(CostFitsCard(moved, kAnimus, card.get())) << moved.GetCode();
    // Without a card there are no tokens to justify the extra 1, so the same cost that fitted a
    // moment ago is refused.
    EXPECT_FALSE(CostFitsCard(moved, kAnimus));
}

TEST_F(GildmoorTokenCard, AHandCopyKeepsItsTokensAndCostAcrossASave) {
    CardGame g;
    CSpell* card = g.kernel.DrawIntoHand(g.Red(), kAnimus, 0);
    ASSERT_TRUE(card);
    // Setting the tokens also raises the card's cost from 2 to 3. Both values have to come back,
    // as a card reloaded at the catalogue cost would no longer match its tokens.
    Tokens(card)->SetTokens(2);
    const int slot = g.kernel.Hand().IndexOf(card);
    auto loaded = qvtest::Reloaded(g);
    ASSERT_TRUE(loaded);
    // The loaded game has its own context, which must be current while its cards are read.
    SGameSentry scope(loaded->context);
    CSpell* back = loaded->kernel.Hand().SpellAt(slot);
    ASSERT_TRUE(back);
    EXPECT_EQ(Tokens(back)->GetTokens(), 2);
    EXPECT_EQ(WorldCost(back), 3);
    EXPECT_EQ(back->GetOwnCost().GetHouse(), kBody);
}

// Both clients: red's two-token copy goes as an order, the peer accepts it
// at its cost and casts the same spell; other surcharges are refused.
struct GildmoorTokenClients : qvtest::CardClients {
    // Covers both clients, which run side by side in this process, so the sender and the checking
    // peer work from the same catalogue cost.
    gildmoor::ScopedCatalogueCost cost{kAnimus, kBody, 2, 0};
    // Adds the maximum hit points of the recruits on the two squares used here, so a spell that
    // took effect on one client alone makes the texts differ. An empty square adds nothing.
    std::string State(CardGame& g) override {
        SGameSentry scope(g.context);
        std::string text = Summary(g);
        for (CPoint at : {CPoint(4, 4), CPoint(8, 8)})
            if (CGroup* group = g.At(at.x, at.y)->GetGroup())
                for (QVCreature* c : group->Walk())
                    text += " " + std::to_string(c->GetMaxHitPoints());
        return text;
    }
    // The order of the owner's hand card, cast there on the owner's recruit.
    QVStringList CastFromOwnersHand(CardGame& g, CPlayer* owner, int tokens, CPoint at = {4, 4}) {
        QVStringList lines;
        CSpell* card = g.kernel.DrawIntoHand(owner, kAnimus, 0);
        if (!card) {
            // An ASSERT cannot be used in a function that returns a value, so the failure is
            // recorded and the empty list is returned.
            ADD_FAILURE() << "no hand card";
            return lines;
        }
        Tokens(card)->SetTokens(tokens);
        SpellRef held(card);
        g.kernel.Hand().Remove(card);
        static_cast<QVCreatureSpell*>(card)->SetCreature(
            g.At(at.x, at.y)->GetGroup()->GetFirstCreature());
        CSpellChain chain;
        // Packed before the cast, while the card still holds the tokens, cost and target that the
        // order has to carry. The packet's seed then goes onto the card, so that the owner's cast
        // runs on the seed the peer will receive.
        chain.Add(std::make_unique<CSpellPacket>(card));
        card->SetSeed(chain.At(0).seed);
        EXPECT_TRUE(g.Cast(card)) << "the owner's client";
        chain.Store(lines);
        return lines;
    }
    // The peer's check of the owner's order; an accepted spell is cast.
    SBatchResult CheckOn(CardGame& g, CPlayer* sender, const QVStringList& lines, bool cast) {
        SGameSentry scope(g.context);
        AimOrders(g);
        // The sender gets far more mana than the card costs, so a refusal in these tests comes
        // from the cost not fitting the card and not from a lack of mana.
        CSpellCost plenty;
        plenty.Set(kBody, 20, 20);
        static_cast<CGamePlayer*>(sender)->SetCollectedMana(plenty);
        CSpellChain chain;
        SListReader in(lines);
        EXPECT_TRUE(chain.Read(in));
        SBatchResult result = CSpellBatch(g.orders).Execute(nullptr, &chain);
        // The packet's spell is used only after a clean check. The peer casts the spell rebuilt
        // from the order, and its 2 tokens show that the count travelled in the lines.
        if (cast && result.refused == 0) {
            CSpellPacket& packet = chain.At(0);
            EXPECT_EQ(packet.Result(), EResolve::kResolved);
            EXPECT_TRUE(packet.spell && g.Cast(packet.spell.get())) << "cast on the peer";
            if (packet.spell) EXPECT_EQ(Tokens(packet.spell.get())->GetTokens(), 2);
        }
        g.orders.squareAt = nullptr;
        return result;
    }
};

TEST_F(GildmoorTokenClients, ATwoTokenCopyIsCastByItsOwnerAndAcceptedByThePeer) {
    Both("group", [](CardGame& g) { g.Group(g.Red(), 4, 4, 2); });
    QVStringList lines;
    In(red, [&](CardGame& g) { lines = CastFromOwnersHand(g, g.Red(), 2); });
    // The sender is Red as the blue client knows him: each game has its own player objects, and
    // one from the other client must not be passed in.
    SBatchResult result = CheckOn(blue, blue.Red(), lines, true);
    EXPECT_EQ(result.refused, 0) << result.cause;
    EXPECT_EQ(State(red), State(blue));
    // Only the owner's hand got the three-token copy.
    In(red, [](CardGame& g) {
        ASSERT_EQ(InHand(g, kAnimus).size(), 1u);
        EXPECT_EQ(Tokens(InHand(g, kAnimus)[0])->GetTokens(), 3);
    });
    In(blue, [](CardGame& g) { EXPECT_TRUE(InHand(g, kAnimus).empty()); });
    Turns(1);
}

TEST_F(GildmoorTokenClients, TokenCopiesOfBothPlayersAreCastAlikeAndTheTurnsStayInStep) {
    Both("groups", [](CardGame& g) {
        g.Group(g.Red(), 4, 4, 1);
        g.Group(g.Blue(), 8, 8, 1);
    });
    QVStringList reds, blues;
    // Both owners cast before either order is checked, so the two clients apply the spells in
    // opposite order. Their states must agree all the same.
    In(red, [&](CardGame& g) { reds = CastFromOwnersHand(g, g.Red(), 2); });
    In(blue, [&](CardGame& g) { blues = CastFromOwnersHand(g, g.Blue(), 2, {8, 8}); });
    EXPECT_EQ(CheckOn(blue, blue.Red(), reds, true).refused, 0);
    EXPECT_EQ(CheckOn(red, red.Blue(), blues, true).refused, 0);
    EXPECT_EQ(State(red), State(blue));
    Turns(3);
    // Each hand holds only its own player's three-token copy.
    Each([](CardGame& g) {
        std::vector<CSpell*> copies = InHand(g, kAnimus);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0]->GetOwner(), g.kernel.GetLocalPlayer());
        EXPECT_EQ(Tokens(copies[0])->GetTokens(), 3);
    });
}

TEST_F(GildmoorTokenClients, ACostWithAnotherSurchargeOrOnAnotherSphereIsRefused) {
    Both("group", [](CardGame& g) { g.Group(g.Red(), 4, 4, 1); });
    QVStringList sent;
    // A valid order is made once, and each case below changes only the cost in a fresh copy of it,
    // so nothing else can cause the refusal.
    In(red, [&](CardGame& g) { sent = CastFromOwnersHand(g, g.Red(), 2); });
    // Two tokens allow a surcharge of 1, which makes 3 on World. The first case asks for 4; the
    // second keeps the total at 3 but puts the extra 1 on Mystery, so checking the total alone
    // would let it through.
    struct Case {
        const char* what;
        int world;
        int mystery;
    } cases[] = {{"one surcharge too many", 4, 0}, {"on the other sphere", 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QVStringList lines;
        {
            // The inner block ends red's scope before the check opens one for blue.
            SGameSentry scope(red.context);
            SListReader in(sent);
            CSpellChain chain;
            ASSERT_TRUE(chain.Read(in));
            chain.At(0).cost.SetCount(kWorld, c.world);
            chain.At(0).cost.SetCount(gildmoor::kMystery, c.mystery);
            chain.Store(lines);
        }
        // Made anew for each case, so the message logged for the first cannot satisfy the second.
        qvtest::LogCapture log(1);
        EXPECT_EQ(CheckOn(blue, blue.Red(), lines, false).refused, 1);
        EXPECT_TRUE(log.Has("Refused order: spell with a cost that does not fit its card"))
            << log.Text();
    }
}

// --- The other layers, with stand-ins.

constexpr int kStandInCard = 9601;
constexpr int kStandInHelper = 4990;

class HStandIn : public THelper<kStandInHelper, 0, ESpell<CSpell, 4, 128>> {
public:
    using THelper::THelper;
};

// The finite layer ends the spell after two turns, and the recast layer above it then casts the
// helper, which lands on the world like the spell itself.
class SRecastStandIn : public TRecastOnExpire<kStandInHelper, SCopyGlobe, TZoomDup<1, 1>,
                                              TFinite2<2, ESpell<CSpell, 4, 128>>> {
public:
    using TRecastOnExpire::TRecastOnExpire;
    int GetNumber() const override { return kStandInCard; }
};

TEST(GildmoorRecastOnExpire, ItCastsItsHelperOnceAfterItsTurnsAndOnlyForAFreshCast) {
    qvtest::Headless headless;
    // Registered before any game casts, since the layer knows its helper only by number and has to
    // find a factory for it.
    qvtest::ScopedFactory helper(qvtest::ScopedFactory::kHelper, kStandInHelper,
                                 &CardFactory<HStandIn>);
    for (int mode : {0, kRecastMark}) {
        SCOPED_TRACE(mode);
        CardGame g;
        auto* spell = new SRecastStandIn(g.Red());
        EXPECT_TRUE(spell->IsStackable());
        spell->SetTarget(&g.world);
        ASSERT_TRUE(g.Cast(spell, mode));
        SpellRef held(spell);
        g.RunTurn();
        EXPECT_FALSE(spell->HasEnded());
        EXPECT_FALSE(g.world.FindSpell(kStandInHelper));
        // Taken between the two turns, so the difference covers only the turn of the expiry. One
        // new zoom is the helper's; two would mean the expiry was shown as well.
        const int zooms = g.ui.Count("ShowSpellZoom");
        g.RunTurn();
        EXPECT_TRUE(spell->HasEnded());
        CSpell* made = g.world.FindSpell(kStandInHelper);
        // A spell with the recast mark ends on the same turn as a fresh one but leaves no helper,
        // so the remaining checks do not apply to it.
        if (mode != 0) {
            EXPECT_FALSE(made);
            continue;
        }
        ASSERT_TRUE(made);
        EXPECT_EQ(made->GetOwner(), g.Red());
        EXPECT_TRUE(made->GetCastMode() & 1); // a secondary spell
        // The helper's effect is shown, the expiry's is not.
        EXPECT_EQ(g.ui.Count("ShowSpellZoom"), zooms + 1);
        // One more turn shows that the ended spell does not cast again. Ended helpers are left out
        // of the count, so exactly one must still be active.
        g.RunTurn();
        int helpers = 0;
        for (const SpellRef& s : AttachedSpells(&g.world))
            helpers += s->GetNumber() == kStandInHelper && !s->HasEnded();
        EXPECT_EQ(helpers, 1);
    }
}

class SSquanderStandIn : public TInsertsCardRandom<TPostSquanderOnce<ESpell<CSpell, 3, 128>>> {
public:
    using TInsertsCardRandom::TInsertsCardRandom;
    int GetNumber() const override { return kStandInCard; }
    // Called by the layer after its filtering, so the list holds what got through, in order, and
    // not what was offered.
    void OnSquanderedOnce(CSpell* spell) override { heard.push_back(spell); }
    std::vector<CSpell*> heard;
};

class SPlainStandIn : public ESpell<CSpell, 4, 128> {
public:
    using ESpell::ESpell;
    int GetNumber() const override { return kStandInCard + 1; }
};

TEST(GildmoorPostSquanderOnce, EachSquanderedSpellIsHeardOnceAndMadeOrRecastOnesNever) {
    CardGame g;
    SpellRef once(new SSquanderStandIn(g.Red()));
    auto* hearer = static_cast<SSquanderStandIn*>(once.get());
    auto made = [&](int mode) {
        SpellRef s(new SPlainStandIn(g.Blue()));
        // These spells are never cast, so they need an instance number given by hand. The layer
        // tells one squandered spell from another by that number.
        s->GiveInstanceNumber();
        s->SetCastMode(mode);
        return s;
    };
    SpellRef a = made(0), b = made(0), secondary = made(7), recast = made(kRecastMark);
    // The layer remembers a single number, that of the last spell it heard. The repeats of a and b
    // are dropped because they follow directly, and the made and recast spells between them are
    // passed over.
    for (CSpell* s : {a.get(), a.get(), secondary.get(), recast.get(), b.get(), b.get()})
        hearer->OnPostSquander(s);
    EXPECT_EQ(hearer->heard, (std::vector<CSpell*>{a.get(), b.get()}));
    EXPECT_EQ(hearer->LastSquandered(), b->GetInstanceIndex());
    // The last one heard is kept across a save.
    CLayerState state;
    once->SaveLayerState(state);
    SpellRef restored(new SSquanderStandIn(g.Red()));
    restored->RestoreLayerState(state);
    auto* back = static_cast<SSquanderStandIn*>(restored.get());
    EXPECT_EQ(back->LastSquandered(), b->GetInstanceIndex());
    // The restored hearer is a new object with an empty list. Offering b again must add nothing,
    // which works only if the remembered number came through the saved state.
    back->OnPostSquander(b.get());
    EXPECT_TRUE(back->heard.empty());
}

TEST(GildmoorPostSquanderOnce, TheCardGoesIntoTheLocalDeckOnlyAndBothClientsDrawOnce) {
    for (bool localRed : {true, false}) {
        CardGame g(5, localRed);
        SpellRef hearer(new SSquanderStandIn(g.Red()));
        SpellRef squandered(new SPlainStandIn(g.Red()));
        // The insertion draws from the randomizer that both clients share. It must draw once even
        // where no card is inserted, or the two clients would get different numbers from then on.
        const int draws = g.context.SharedRandomizer()->GetDrawCount();
        EXPECT_EQ(
            static_cast<SSquanderStandIn*>(hearer.get())->InsertSquanderedCard(squandered.get()),
            localRed)
            << localRed;
        EXPECT_EQ(g.context.SharedRandomizer()->GetDrawCount(), draws + 1) << localRed;
    }
}

// A victim policy that records the creatures it was asked about.
std::vector<QVCreature*> g_asked;
// The layer takes this policy as a type and makes it by itself, so the record has to be kept
// outside the object.
struct SRecordVictim {
    void operator()(CSpell*, QVCreature* creature) const { g_asked.push_back(creature); }
};

class SVictimStandIn
    : public TChooseVictim<TUnlessVictim<SRecordVictim>, ESpell<QVCreatureSpell, 3, 1>> {
public:
    using TChooseVictim::TChooseVictim;
    int GetNumber() const override { return kStandInCard; }
};

TEST(GildmoorChooseVictim, OnlyACreatureWithoutAVictimIsGivenOne) {
    CardGame g;
    QVCreature* armed = g.Group(g.Red(), 4, 4, 1)->GetFirstCreature();
    QVCreature* enemy = g.Group(g.Blue(), 4, 5, 1)->GetFirstCreature();
    SpellRef spell(new SVictimStandIn(g.Red()));
    // The list is global and outlives a test, so it is emptied at the start and again at the end,
    // when its pointers are about to lose their game.
    g_asked.clear();
    armed->SetVictim(enemy);
    spell->OnEnsureVictim(armed);
    EXPECT_TRUE(g_asked.empty());
    armed->SetVictim(nullptr);
    spell->OnEnsureVictim(armed);
    EXPECT_EQ(g_asked, std::vector<QVCreature*>{armed});
    // A null creature is ignored before the policy is reached, which is why the record still has
    // one entry.
    spell->OnEnsureVictim(nullptr);
    EXPECT_EQ(g_asked.size(), 1u);
    g_asked.clear();
}

TEST(GildmoorNMinusCurHp, TheAmountIsNMinusTheHitPointsCappedWithNoCreatureAtNone) {
    CardGame g;
    QVCreature* c = g.Group(g.Red(), 4, 4, 1)->GetFirstCreature();
    // With N = 1 and a cap of 0 the amount is 1 minus the hit points: 1 gives 0, 9 gives -8, 2
    // gives -1.
    struct Case {
        int hp;
        int delta;
    } cases[] = {{1, 0}, {9, -8}, {2, -1}};
    for (const Case& k : cases) {
        c->SetHitPoints(k.hp);
        // The extra parentheses keep the comma between the template arguments from being read as
        // one between the macro's arguments.
        EXPECT_EQ((TNMinusCurHp<1, 0>{}(c)), k.delta) << k.hp;
    }
    // No creature: its hit points count as 0, and the cap holds.
    EXPECT_EQ((TNMinusCurHp<1, 0>{}(nullptr)), 0);
    // Here 5 - 0 = 5 stays under the cap of 9 and comes back whole, while above 1 - 0 = 1 was cut
    // to 0.
    EXPECT_EQ((TNMinusCurHp<5, 9>{}(nullptr)), 5);
}

} // namespace
