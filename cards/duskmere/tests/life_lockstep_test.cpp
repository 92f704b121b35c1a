// Both clients of one game, each with its own kernel and view, play the same
// turns with a Golden Grove changing hands, a quest after the beast and
// Arboriads hopping on and off the board. After every step their summaries,
// shared draws and the cards' placings are equal; the grove's sphere is
// chosen on its holder's client only.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cards/duskmere/life.h"
#include "cards/duskmere/tests/relation_support.h"
#include "kernel/game/game_player.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "model/town.h"
#include "testsupport/card_clients.h"

namespace {

using namespace duskmere;
using qvtest::CardGame;

constexpr int kPlains = 0, kForest = 1;

struct LifeLockstep : qvtest::CardClients {
    // The summary, the grove's stage, and where the quest and the trees are.
    std::string State(CardGame& g) override {
        std::ostringstream out;
        out << Summary(g);
        SGameSentry scope(g.context);
        if (CSquare* square = g.At(5, 5))
            for (int n : {4286, 4287, 4288})
                if (square->FindSpell(n)) out << "\nstage " << n;
        out << "\nterrain " << g.At(5, 5)->GetTerrainKind();
        for (int number : {4213, 4214, 4212})
            for (CGroup* group : GroupsWith(g, number)) {
                CPoint at = group->GetSquare()->GetPosition();
                out << "\n"
                    << number << " @" << at.x << "," << at.y << " x" << group->CountLiving()
                    << " bot " << group->IsBot();
                for (QVCreature* c : group->Walk()) out << " L" << c->GetLevel();
            }
        return out.str();
    }
    static int Mana(CardGame& g, CPlayer* player, int sphere) {
        return static_cast<CGamePlayer*>(player)->GetMana().GetCount(sphere);
    }
};

TEST_F(LifeLockstep, AGoldenGroveCapturedByEachPlayerInTurn) {
    // Each user would answer a different sphere; only the holder's is asked,
    // and the answer travels in the holder's next orders.
    red.ui.chosenSphere = 4;
    blue.ui.chosenSphere = 16;
    ExchangeOrders();
    Both("setup", [](CardGame& g) {
        AddHelperToTarget(g.At(5, 5), kPlains, nullptr, true, true);
        ASSERT_TRUE(g.CastOn(546, g.Red(), g.At(5, 5)));
    });
    Turns(3);
    // Grown and red's: red's user chose, on red's client only.
    EXPECT_EQ(red.ui.Count("ChooseManaFor"), 1);
    EXPECT_EQ(blue.ui.Count("ChooseManaFor"), 0);
    auto [onRed, onBlue] = ExchangeManaChoices();
    EXPECT_EQ(onRed.refused + onBlue.refused, 0) << onRed.cause << onBlue.cause;
    Both("red's choice applied", [](CardGame& g) {
        auto* r = static_cast<CGamePlayer*>(g.Red());
        EXPECT_EQ(r->ManaIncome(4), r->ManaIncome(8) + 1);
        // The grant is in the budget the peer checks red's spells against.
        EXPECT_EQ(r->OrderBudget().GetCount(4), r->GetCollectedMana().GetCount(4) + 1);
    });
    // Blue's group steps on it and captures it at the next commencement.
    Both("blue enters", [](CardGame& g) { g.Group(g.Blue(), 5, 5, 1); });
    Turns(1);
    EXPECT_EQ(red.ui.Count("ChooseManaFor"), 1);
    EXPECT_EQ(blue.ui.Count("ChooseManaFor"), 1);
    ExchangeManaChoices();
    Both("blue's choice applied", [](CardGame& g) {
        auto* r = static_cast<CGamePlayer*>(g.Red());
        auto* b = static_cast<CGamePlayer*>(g.Blue());
        EXPECT_EQ(r->ManaIncome(4), r->ManaIncome(8));
        EXPECT_EQ(b->ManaIncome(16), b->ManaIncome(8) + 1);
        EXPECT_EQ(b->OrderBudget().GetCount(16), b->GetCollectedMana().GetCount(16) + 1);
    });
    // Blue leaves; red's group comes and takes it back.
    Both("blue leaves", [](CardGame& g) {
        for (QVCreature* c : g.At(5, 5)->GetGroup()->Walk()) c->Kick(nullptr, nullptr, 3);
    });
    Turns(1);
    EXPECT_EQ(blue.ui.Count("ChooseManaFor"), 1);
    Both("red enters", [](CardGame& g) { g.Group(g.Red(), 5, 5, 1); });
    Turns(2);
    EXPECT_EQ(red.ui.Count("ChooseManaFor"), 2);
    EXPECT_EQ(blue.ui.Count("ChooseManaFor"), 1);
    Turns(1);
}

// A choice no legal game gives, forged into red's orders on their way to
// blue, is refused alike on both clients.
TEST_F(LifeLockstep, AForgedManaChoiceIsRefusedOnBothClients) {
    red.ui.chosenSphere = 4;
    ExchangeOrders();
    Both("setup", [](CardGame& g) {
        AddHelperToTarget(g.At(5, 5), kPlains, nullptr, true, true);
        ASSERT_TRUE(g.CastOn(546, g.Red(), g.At(5, 5)));
    });
    Turns(3);
    ASSERT_EQ(red.ui.Count("ChooseManaFor"), 1);
    struct Forgery {
        const char* what;
        int sphere;
        CPoint at; // (-1, -1): the grove's own square
        const char* cause;
    };
    const Forgery forgeries[] = {
        {"no sphere", 0, {-1, -1}, "mana choice of no single sphere"},
        {"two spheres", 4 | 8, {-1, -1}, "mana choice of no single sphere"},
        {"beyond the spheres", 64, {-1, -1}, "mana choice of no single sphere"},
        {"a bare square", 4, {2, 2}, "mana choice at a square with no structure or grove"},
        {"off the board", 4, {99, 99}, "mana choice at a square with no structure or grove"},
    };
    for (const Forgery& f : forgeries) {
        auto [onRed, onBlue] = ExchangeManaChoices([&](int, CMsgGameOrders& orders) {
            if (!orders.choices) return;
            CManaChoicePacket& packet = orders.choices->At(0);
            // Put back for the next case: the queue was taken.
            packet.sphere = f.sphere;
            if (f.at.x != -1) packet.position = f.at;
        });
        EXPECT_EQ(onRed.refused, 1) << f.what;
        EXPECT_EQ(onBlue.refused, 1) << f.what;
        EXPECT_EQ(onRed.cause.rfind(f.cause, 0), 0u) << f.what << ": " << onRed.cause;
        EXPECT_EQ(onRed.cause, onBlue.cause) << f.what;
        Both(f.what, [](CardGame&) {});
        // The next case forges red's choice again.
        In(red,
           [](CardGame& g) { static_cast<CGamePlayer*>(g.Red())->QueueManaChoice(g.At(5, 5), 4); });
    }
    // Blue's choice at red's grove is refused too.
    In(red, [](CardGame& g) { static_cast<CGamePlayer*>(g.Red())->ClearManaChoices(); });
    auto [onRed, onBlue] = ExchangeManaChoices([this](int side, CMsgGameOrders& orders) {
        if (side != 1) return;
        orders.choices = std::make_unique<CManaChoiceChain>();
        auto packet = std::make_unique<CManaChoicePacket>();
        packet->sphere = 16;
        packet->position = blue.At(5, 5)->GetViewPosition();
        orders.choices->Add(std::move(packet));
    });
    EXPECT_EQ(onRed.refused, 1);
    EXPECT_EQ(onBlue.refused, 1);
    EXPECT_EQ(onRed.cause.rfind("mana choice at a square with no structure or grove", 0), 0u)
        << onRed.cause;
    EXPECT_EQ(onRed.cause, onBlue.cause);
}

// A town captured by red: red's user chooses its sphere on red's client
// only; the choice travels in red's next orders and both clients set it.
TEST_F(LifeLockstep, ACapturedTownsSphereIsSetOnBothClients) {
    ExchangeOrders();
    Both("town", [](CardGame& g) {
        CSquare* s = g.At(4, 4);
        s->SetStructure(std::make_unique<CTown>(s, nullptr, 0, 0));
        s->GetFactory()->ChangeOwner(g.Red(), true);
    });
    In(red, [](CardGame& g) { g.At(4, 4)->GetFactory()->ChooseManaSphere(8); });
    Both("chosen on red's client",
         [](CardGame& g) { EXPECT_NE(g.At(4, 4)->GetFactory()->GetManaSphere(), 8); });
    In(red, [](CardGame& g) {
        EXPECT_EQ(static_cast<CGamePlayer*>(g.Red())->PendingChosenMana().GetCount(8), 1);
    });
    auto [onRed, onBlue] = ExchangeManaChoices();
    EXPECT_EQ(onRed.refused + onBlue.refused, 0) << onRed.cause << onBlue.cause;
    Both("red's orders applied", [](CardGame& g) {
        auto* r = static_cast<CGamePlayer*>(g.Red());
        EXPECT_EQ(g.At(4, 4)->GetFactory()->GetManaSphere(), 8);
        EXPECT_EQ(r->OrderBudget().GetCount(8), r->GetCollectedMana().GetCount(8) + 1);
        EXPECT_EQ(r->PendingChosenMana().GetCount(8), 0);
    });
    Turns(2);
    Each([](CardGame& g) { EXPECT_EQ(g.At(4, 4)->GetFactory()->GetRecord().mana.GetCount(8), 1); });
}

TEST_F(LifeLockstep, TheQuestingBeastHuntedUntilItsBattle) {
    Both("setup", [](CardGame& g) {
        g.Group(g.Red(), 5, 5, 2);
        ASSERT_TRUE(g.CastOn(544, g.Red(), g.At(5, 5)->GetGroup()));
        ASSERT_EQ(GroupsWith(g, 4213).size(), 1u);
        EXPECT_TRUE(g.At(5, 5)->GetGroup()->IsBot());
    });
    // The questers walk up to the beast; they meet it in battle.
    for (int turn = 0; turn < 8; ++turn) {
        Turns(1);
        bool gone = false;
        In(red, [&](CardGame& g) { gone = GroupsWith(g, 4213).empty(); });
        if (gone) break;
    }
    Each([](CardGame& g) {
        EXPECT_TRUE(GroupsWith(g, 4213).empty());
        EXPECT_TRUE(GroupsWith(g, 4214).empty());
    });
}

TEST_F(LifeLockstep, ArboriadsHopOnAndOff) {
    Both("setup", [](CardGame& g) {
        AddHelperToTarget(g.At(6, 6), kForest, nullptr, true, true);
        g.Group(g.Blue(), 6, 7, 2);
        g.Group(g.Blue(), 2, 2, 1);
        ASSERT_TRUE(g.CastOn(543, g.Red(), static_cast<CSpellTarget*>(&g.world)));
    });
    Turns(2);
    // The hop itself, step by step: on before combat, off after it.
    Both("hop on", [](CardGame& g) {
        if (!g.At(6, 7)->GetGroup() && !g.At(6, 6)->GetGroup()) g.Group(g.Blue(), 6, 7, 1);
        CSpell* card = g.world.FindSpell(543);
        ASSERT_TRUE(card);
        card->OnPreCombatPhase();
        EXPECT_EQ(ArboriadsParkedGroup(card), nullptr);
        EXPECT_EQ(GroupsWith(g, 4212).size(), 1u);
    });
    Both("hop off", [](CardGame& g) {
        CSpell* card = g.world.FindSpell(543);
        card->OnAllCombatOver();
        EXPECT_TRUE(ArboriadsParkedGroup(card));
    });
    Turns(2);
}

} // namespace
