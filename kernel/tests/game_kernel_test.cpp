// The game kernel on a board with no window: potents ordered, cancelled and
// uncast with their mana, the cast through its three records, execution by
// spell type, the hand's refill and the whirlpool's discard.
#include "kernel/game/game_kernel.h"

#include <memory>

#include <gtest/gtest.h>

#include "carddata/deck.h"
#include "foundation/tests/test_log.h"
#include "interfaces/game_context.h"
#include "kernel/tests/kernel_fixture.h"
#include "model/recruit_factory.h"
#include "model/square.h"
#include "model/square_array.h"
#include "spells/event_codes.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_event.h"
#include "spells/spell_node.h"
#include "spells/spell_registry.h"
#include "spells/spell_target.h"
#include "testsupport/fake_ui.h"

namespace {

using namespace qvtest;

struct ZoomUI : FakeUI {
    std::vector<int> zooms;
    std::vector<CSpell*> paneAdds;
    void ShowSpellZoom(CSpell*, CSpellTarget*, int flags) override { zooms.push_back(flags); }
    bool PaneAddSpell(CSpellTarget*, CSpell* spell) override {
        paneAdds.push_back(spell);
        return true;
    }
};

// A world target that hears the squanders sent to it.
struct World : CRuleTarget {
    int squanders = 0;
    int Publish(SEvent& event) override {
        if (event.Code() == ON_POST_SQUANDER) ++squanders;
        return CRuleTarget::Publish(event);
    }
};

struct KernelGame {
    KernelGame() : sentry(context) {
        RegisterTestCards();
        context.SetKernel(&kernel);
        context.SetUI(&ui);
        context.CreateSharedRandomizer(12345);
        kernel.MakeGame();
        kernel.SetView(true);
        kernel.SetWorld(&world);
        kernel.SetPlayer(0, "Red", 1);
        kernel.SetPlayer(1, "Blue", 2);
    }
    ~KernelGame() {
        kernel.ClearGame();
        kernel.SetWorld(nullptr);
    }

    CGamePlayer& red() { return *kernel.Player(0); }
    CGamePlayer& blue() { return *kernel.Player(1); }
    CSquare* At(int x, int y) { return kernel.GetBoard()->SquareAtIfOwned({x, y}); }
    void GiveMana(CGamePlayer& p, int sphere, int n) {
        CSpellCost m(p.GetMana());
        m.SetCount(sphere, n);
        p.SetMana(m);
    }
    // A card spell of the player's, on a square, costing `first` of the
    // house's first sphere; pending on the square as CastPotent leaves it.
    SpellRef Potent(CGamePlayer& owner, int number, CSquare* target, int first) {
        SpellRef s = MakeCardSpell(number, &owner);
        CSpellCost cost;
        cost.Set(owner.GetHouse(), first, 0);
        s->SetCost(cost);
        s->SetTarget(target);
        if (target) target->AddPending(s.get());
        return s;
    }
    TestCard& Card(const SpellRef& s) { return static_cast<TestCard&>(*s); }

    CGameContext context;
    SGameSentry sentry;
    ZoomUI ui;
    World world;
    CGameKernel kernel;
};

struct GameKernelTest : ::testing::Test, KernelGame {};

TEST_F(GameKernelTest, PlayersByIndexRoleAndEdge) {
    EXPECT_EQ(kernel.GetPlayer(3), nullptr);
    EXPECT_EQ(kernel.GetPlayer(-1), nullptr);
    EXPECT_EQ(kernel.GetLocalPlayer(), &red());
    EXPECT_EQ(kernel.GetRemotePlayer(), &blue());
    EXPECT_EQ(kernel.GetPlayerRole(&red()), 1);
    EXPECT_EQ(kernel.GetPlayerRole(&blue()), 2);
    EXPECT_EQ(kernel.GetPlayerRole(kernel.GetNeutralPlayer()), 4);
    // Naming the opponent names the neutral player and gives it that house.
    EXPECT_EQ(kernel.Player(2)->GetName(), "!Neutral");
    EXPECT_EQ(kernel.Player(2)->GetHouse(), 2);
    EXPECT_TRUE(kernel.IsViewTurned());
    // Red sees the board as it is kept; blue sees it turned round.
    EXPECT_EQ(kernel.ViewPosition({2, 3}), CPoint(2, 3));
    EXPECT_EQ(kernel.SquareAtView({2, 3}), At(2, 3));
    EXPECT_EQ(kernel.SquareAt({-1, -1}, false), nullptr);

    LogCapture log;
    kernel.SetEdge(kernel.GetNeutralPlayer());
    EXPECT_TRUE(log.Has("CMD::SE: Ignoring neutral player."));
    EXPECT_FALSE(kernel.LocalHasEdge());
    kernel.SetEdge(nullptr); // the play data says the local player is red
    EXPECT_TRUE(kernel.LocalHasEdge());
    EXPECT_EQ(kernel.GetPlayerByEdge(true), &red());
    kernel.SetEdge(&blue());
    EXPECT_EQ(kernel.GetPlayerByEdge(true), &blue());
    EXPECT_EQ(kernel.HeadlessHost()->edgeChanges, 2);
}

// Each player's screen shows its own Quorvel (red's at (8, 9), blue's at
// (2, 3) on the board both clients keep) at the bottom: blue's is turned.
TEST_F(GameKernelTest, EachPlayerSeesItsOwnQuorvelAtTheBottom) {
    for (const bool red : {true, false}) {
        SCOPED_TRACE(red ? "red" : "blue");
        kernel.SetView(red);
        const CPoint own = red ? CPoint(8, 9) : CPoint(2, 3);
        const CPoint shown = kernel.ViewPosition(own);
        EXPECT_EQ(shown, red ? CPoint(8, 9) : CPoint(9, 8));
        EXPECT_EQ(kernel.SquareAtView(shown), At(own.x, own.y));
        // The rows further down the screen have the larger x + y.
        EXPECT_GT(shown.x + shown.y, 11);
    }
    kernel.SetView(true);
}

TEST_F(GameKernelTest, PotentsArePaidOnceAndRefundedOnCancel) {
    GiveMana(red(), 1, 5);
    SpellRef a = Potent(red(), kTestAlteration, At(5, 5), 2);
    EXPECT_TRUE(kernel.AddPotent(a.get()));
    EXPECT_FALSE(kernel.AddPotent(a.get()));
    EXPECT_EQ(red().GetMana().GetCount(1), 3);
    EXPECT_TRUE(a->IsInPlay());

    EXPECT_TRUE(kernel.CancelPotent(a.get()));
    EXPECT_FALSE(kernel.CancelPotent(a.get()));
    EXPECT_EQ(red().GetMana().GetCount(1), 5);
    EXPECT_FALSE(a->IsInPlay());
    EXPECT_EQ(red().GetOrders().CountPotents(), 0);
}

TEST_F(GameKernelTest, ADiscardOnTheWhirlpoolCostsNothing) {
    CSpell* s = kernel.DrawIntoHand(nullptr, kTestAlteration, 0);
    ASSERT_NE(s, nullptr);
    GiveMana(red(), 1, 5);
    std::string reason;
    EXPECT_TRUE(kernel.WhirlpoolFacet().CanDiscard(s, reason));
    kernel.WhirlpoolFacet().SetPendingDiscard(s);
    EXPECT_FALSE(kernel.WhirlpoolFacet().CanDiscard(s, reason)); // one per turn
    EXPECT_TRUE(kernel.AddPotent(s));
    EXPECT_EQ(red().GetOrders().CountPotents(), 0);
    EXPECT_EQ(red().GetMana().GetCount(1), 5);
    // Dragged back: the discard is forgotten, still nothing paid.
    EXPECT_TRUE(kernel.CancelPotent(s));
    EXPECT_EQ(kernel.GetPendingDiscard(), nullptr);
    EXPECT_EQ(red().GetMana().GetCount(1), 5);

    // Performed at the spell phase, the card leaves the hand.
    kernel.WhirlpoolFacet().SetPendingDiscard(s);
    kernel.PerformDiscard();
    EXPECT_EQ(kernel.GetLastDiscard(), (SDeckEntry{kTestAlteration, 0}));
    EXPECT_TRUE(kernel.IsHandEmpty());
    kernel.PerformDiscard();
    EXPECT_EQ(kernel.GetLastDiscard(), SDeckEntry{});
}

TEST_F(GameKernelTest, DiscardsAreRefusedByASpellOrWhenNoOrdersAreGiven) {
    CSpell* s = kernel.DrawIntoHand(nullptr, kTestAlteration, 0);
    SpellRef guard = Potent(blue(), kTestAlteration, nullptr, 0);
    Card(guard).discardAnswer = 2;
    Card(guard).discardReason = "Not now.";
    blue().AttachSpell(guard.get());
    std::string reason;
    EXPECT_FALSE(kernel.WhirlpoolFacet().CanDiscard(s, reason));
    EXPECT_EQ(reason, "Not now.");
    Card(guard).discardAnswer = 5;
    kernel.HeadlessHost()->endTurnEnabled = false;
    EXPECT_FALSE(kernel.WhirlpoolFacet().CanDiscard(s, reason));
    kernel.HeadlessHost()->endTurnEnabled = true;
    EXPECT_TRUE(kernel.WhirlpoolFacet().CanDiscard(s, reason));
    blue().ExpireSpell(guard.get());
}

TEST_F(GameKernelTest, ManaTakenBelowZeroUncastsTheLastPotentUsingIt) {
    GiveMana(red(), 1, 4);
    SpellRef a = Potent(red(), kTestAlteration, At(5, 5), 2);
    SpellRef b = Potent(red(), kTestAlteration, At(6, 5), 2);
    SpellRef other = Potent(red(), kTestAlteration, At(7, 5), 0);
    ASSERT_TRUE(kernel.AddPotent(a.get()));
    ASSERT_TRUE(kernel.AddPotent(b.get()));
    ASSERT_TRUE(kernel.AddPotent(other.get()));
    ASSERT_EQ(red().GetMana().GetCount(1), 0);

    LogCapture log;
    red().AddMana(1, -1);
    // b, the last one paying in that sphere, is withdrawn and refunded.
    EXPECT_EQ(red().GetOrders().CountPotents(), 2);
    EXPECT_FALSE(b->IsInPlay());
    EXPECT_EQ(red().GetMana().GetCount(1), 1);
    EXPECT_TRUE(log.Has("uncast."));
    EXPECT_EQ(kernel.HeadlessHost()->soundCues, std::vector<int>{2});
    EXPECT_FALSE(kernel.UncastLastPotentUsing(4));

    // While the turn executes the change is dropped.
    kernel.HeadlessHost()->endTurnEnabled = false;
    kernel.HeadlessHost()->executing = true;
    red().AddMana(1, -5);
    EXPECT_EQ(red().GetMana().GetCount(1), 1);
    EXPECT_EQ(red().GetOrders().CountPotents(), 2);
}

TEST_F(GameKernelTest, CastingWritesItsRecordsAndExecutesByType) {
    struct Case {
        int number;
        bool stays;
    };
    for (Case c : {Case{kTestAlteration, true}, Case{kTestManifestation, false}}) {
        SCOPED_TRACE(c.number);
        ui.zooms.clear();
        SpellRef s = Potent(red(), c.number, At(4, 4), 0);
        LogCapture log;
        EXPECT_TRUE(kernel.CastSpell(s.get(), 0, nullptr));
        EXPECT_TRUE(log.Has("SPELLACTIVE"));
        EXPECT_TRUE(log.Has("SPELLEXECUTE"));
        EXPECT_FALSE(log.Has("SPELLSQUANDER"));
        EXPECT_EQ(Card(s).executed, 1);
        EXPECT_NE(s->GetInstanceIndex(), 0);
        EXPECT_EQ(s->HasEnded(), !c.stays);
        EXPECT_EQ(s->GetState(), c.stays ? CSpell::kInEffect : CSpell::kEnded);
        // ON_POST_ENCHANT reaches the spells still on the holder.
        EXPECT_EQ(Card(s).enchanted.size(), c.stays ? 1u : 0u);
        // A local spell's card is shown with 3 + 4.
        EXPECT_EQ(ui.zooms, std::vector<int>{7});
        if (c.stays) s->ExpireNow();
    }
}

TEST_F(GameKernelTest, ARefusedCastIsSquanderedWithItsManaSpent) {
    GiveMana(red(), 1, 3);
    SpellRef s = Potent(red(), kTestAlteration, At(4, 4), 2);
    ASSERT_TRUE(kernel.AddPotent(s.get()));
    Card(s).requirement = 1;
    LogCapture log;
    EXPECT_FALSE(kernel.CastSpell(s.get(), 0, nullptr));
    EXPECT_TRUE(log.Has("SPELLSQUANDER"));
    EXPECT_FALSE(log.Has("SPELLEXECUTE"));
    EXPECT_EQ(Card(s).executed, 0);
    // A square holder without a structure mask: the world hears of it.
    EXPECT_EQ(world.squanders, 1);
    EXPECT_EQ(ui.zooms, std::vector<int>{15});
    EXPECT_EQ(red().GetMana().GetCount(1), 1);
}

TEST_F(GameKernelTest, SecondaryCastsShowNoCardAndNoHolderIsASyncError) {
    SpellRef parent = Potent(red(), kTestAlteration, At(3, 3), 0);
    SpellRef s = Potent(blue(), kTestAlteration, At(4, 4), 0);
    EXPECT_TRUE(kernel.CastSpell(s.get(), 1, parent.get()));
    EXPECT_TRUE(ui.zooms.empty());
    s->ExpireNow();

    SpellRef lost = Potent(blue(), kTestAlteration, nullptr, 0);
    EXPECT_FALSE(kernel.CastSpell(lost.get(), 0, nullptr));
    ASSERT_EQ(kernel.HeadlessHost()->syncErrors.size(), 1u);
    EXPECT_EQ(kernel.HeadlessHost()->syncErrors[0],
              "Error while casting Blue's Card929 spell:\r\nTarget is null!\r\n");

    // A helper without a catalogue name is named by its number.
    struct Nameless : CSpell {
        using CSpell::CSpell;
        int GetNumber() const override { return 4321; }
    };
    SpellRef helper(new Nameless(CSpell::kAlteration, &red(), CSpell::kSquare));
    EXPECT_FALSE(kernel.CastSpell(helper.get(), 1, parent.get()));
    ASSERT_EQ(kernel.HeadlessHost()->syncErrors.size(), 2u);
    EXPECT_EQ(kernel.HeadlessHost()->syncErrors[1],
              "Error while casting Red's <4321> spell:\r\nTarget is null!\r\n");
}

TEST_F(GameKernelTest, HandOperationsAreTheLocalPlayersOnly) {
    EXPECT_EQ(kernel.DrawIntoHand(&blue(), kTestAlteration, 0), nullptr);
    EXPECT_TRUE(kernel.IsHandEmpty());
    CSpell* s = kernel.DrawIntoHand(&red(), kTestPlainCard, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(kernel.HandIndexOf(s), 0);
    EXPECT_EQ(kernel.DiscardHand(&blue()), 0);
    // Without a deck the refill draws nothing; drawing a named card works.
    EXPECT_EQ(kernel.RefillHand(&red()), 0);
    EXPECT_EQ(kernel.RefillHand(&blue()), 0);
    EXPECT_EQ(kernel.DiscardHand(nullptr), 1);
}

TEST_F(GameKernelTest, ChosenManaGoesToTheLocalPlayerWithARecord) {
    LogCapture log;
    kernel.ChooseMana(4, nullptr);
    kernel.ChooseMana(4, nullptr);
    EXPECT_EQ(red().GetMana().GetCount(4), 2);
    EXPECT_EQ(blue().GetMana().GetCount(4), 0);
    EXPECT_TRUE(log.Has("MANA"));
}

TEST_F(GameKernelTest, ClearingTheGameLeavesNoPlayersOrBoard) {
    SpellRef s = Potent(red(), kTestAlteration, At(4, 4), 0);
    ASSERT_TRUE(kernel.CastSpell(s.get(), 0, nullptr));
    // Ended spells still listed on the world and on squares leave with them.
    SpellRef w = Potent(blue(), kTestWorld, nullptr, 0);
    ASSERT_TRUE(kernel.CastSpell(w.get(), 0, nullptr));
    w->ExpireNow();
    SpellRef m = Potent(red(), kTestManifestation, At(4, 5), 0);
    ASSERT_TRUE(kernel.CastSpell(m.get(), 0, nullptr));
    kernel.DrawIntoHand(nullptr, kTestAlteration, 0);
    LogCapture log;
    kernel.ClearGame();
    EXPECT_FALSE(kernel.HasGame());
    EXPECT_EQ(kernel.GetBoard(), nullptr);
    EXPECT_EQ(kernel.GetLocalPlayer(), nullptr);
    EXPECT_TRUE(kernel.IsHandEmpty());
    EXPECT_TRUE(log.Has("CMD: ~square array."));
    kernel.ClearGame(); // nothing left: nothing happens
}

} // namespace

namespace {

TEST_F(GameKernelTest, ExchangedOrdersSettleBothPlayersManaAlike) {
    GiveMana(red(), 1, 5);
    red().SetCollectedMana(red().GetMana());
    GiveMana(blue(), 2, 4);
    blue().SetCollectedMana(blue().GetMana());
    // Red paid on this client; blue's potent came in its orders, unpaid.
    SpellRef a = Potent(red(), kTestAlteration, At(5, 5), 2);
    ASSERT_TRUE(kernel.AddPotent(a.get()));
    SpellRef b = Potent(blue(), kTestAlteration, At(6, 6), 1);
    CSpellNode* head = nullptr;
    CSpellNode::Append(head, b.get());
    blue().SetPotents(SpellNodeList(head));
    // A local change of red's mana (a refund seen by one client only) is
    // not carried over either.
    red().AddMana(1, 1);

    kernel.SettleOrderedMana();
    CSpellCost redLeft(red().GetCollectedMana()), blueLeft(blue().GetCollectedMana());
    redLeft.Subtract(a->GetOwnCost());
    blueLeft.Subtract(b->GetOwnCost());
    EXPECT_TRUE(red().GetMana().Equals(redLeft)) << red().GetMana().GetText();
    EXPECT_TRUE(blue().GetMana().Equals(blueLeft)) << blue().GetMana().GetText();
    EXPECT_EQ(blueLeft.Total(), 3);
    blue().SetPotents(nullptr);
}

} // namespace

namespace {

TEST_F(GameKernelTest, RefillReturnsTheTopPileThenFillsTheHandFromTheDeck) {
    CDeck deck;
    deck.PutOnTop(kTestWorld, 0);
    deck.PutAtBottom(kTestAlteration, 0);
    deck.PutAtBottom(kTestPlainCard, 6);
    deck.PutAtBottom(kTestManifestation, 0);
    kernel.SetDeck(&deck);
    for (int i = 0; i < 3; ++i) kernel.DrawIntoHand(nullptr, kTestRevolver, 0);
    EXPECT_EQ(kernel.RefillHand(&blue()), 0);
    EXPECT_EQ(kernel.RefillHand(&red()), 2);
    EXPECT_EQ(kernel.Hand().SpellAt(3)->GetNumber(), kTestWorld);
    EXPECT_EQ(kernel.Hand().SpellAt(4)->GetNumber(), kTestAlteration);
    std::vector<int> left;
    EXPECT_EQ(kernel.PeekDeck(left, 5), 2);
    EXPECT_EQ(left, (std::vector<int>{kTestPlainCard, kTestManifestation}));
    EXPECT_FALSE(kernel.IsDeckEmpty());
    // A card drawn by number ignores the deck and a full hand refuses it.
    EXPECT_EQ(kernel.DrawIntoHand(nullptr, kTestAlteration, 0), nullptr);
    kernel.SetDeck(nullptr);
}

} // namespace

namespace {

TEST_F(GameKernelTest, CommenceCollectsEachStructuresManaAfresh) {
    struct Site {
        int x, y, sphere;
    };
    for (Site site : {Site{3, 3, 1}, Site{4, 3, 1}, Site{5, 3, 4}}) {
        CSquare* square = At(site.x, site.y);
        square->SetStructure(std::make_unique<CRecruitFactory>(square, CRecruitFactory::kTown));
        square->GetFactory()->SetManaSphere(site.sphere);
        square->GetFactory()->ChangeOwner(&red(), false);
    }
    GiveMana(red(), 2, 7); // left from the last turn: it does not carry over
    LogCapture log;
    red().CollectMana(&kernel);
    EXPECT_EQ(red().GetMana().GetCount(1), 2);
    EXPECT_EQ(red().GetMana().GetCount(4), 1);
    EXPECT_EQ(red().GetMana().GetCount(2), 0);
    EXPECT_TRUE(red().GetCollectedMana().Equals(red().GetMana()));
    EXPECT_TRUE(log.Has("Mana: "));
    blue().CollectMana(&kernel);
    EXPECT_EQ(blue().GetMana().Total(), 0);
}

} // namespace
