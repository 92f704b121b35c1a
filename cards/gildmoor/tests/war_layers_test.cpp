// The Gildmoor War layers where no card shows a case: killers that the
// kill test refuses, the deferred count's negative amounts, the
// combatants' order and outside a battle, and the enemy mother's remake.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cards/gildmoor/tests/gildmoor_test_support.h"
#include "cards/gildmoor/war_layers.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "model/battle.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_groups.h"
#include "model/square.h"
#include "spells/combat_layers.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using gildmoor::CountOn;
using gildmoor::LiveOn;
using qvtest::CardGame;

// Runs single spell layers in small headless games and checks what they count, record or create.
// Two tests cast a helper and call its hooks by hand, with full turns where a commence or a battle
// matters, while table tests build a new game for each row so that nothing carries over. Layers
// that no card exposes plainly are wrapped in local spell types with numbers of their own, which
// the tests then cast or count on creatures. The fixture's game serves the tests that need only
// one board.
struct GildmoorWarLayers : ::testing::Test {
    qvtest::Headless headless;
    CardGame game;
};

// --- TAddOnKillIf with TIsExp<3,1>, through Book of War's hook.

TEST_F(GildmoorWarLayers, OnlyALivingPromotedKillerGetsTheHelperAndAGainOnTheOneItHas) {
    // Kill states 1 and 2 give no helper and 3 gives one; the last row repeats state 3 on a dead
    // killer, so there the refusal can come only from the death.
    struct Case {
        const char* what;
        int killState;
        bool dead;
        int helpers;
    } cases[] = {
        {"no kill yet", 1, false, 0},
        {"killed, not promoted", 2, false, 0},
        {"promoted", 3, false, 1},
        {"promoted but dead", 3, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CardGame g;
        CSpell* book = g.CastOn(1089, g.Blue(), &g.world);
        ASSERT_TRUE(book);
        QVCreature* killer = g.Group(g.Red(), 4, 4, 2)->GetFirstCreature();
        QVCreature* killed = g.Group(g.Blue(), 4, 5, 1)->GetFirstCreature();
        killer->SetKillState(c.killState);
        // The state is set first, so the killer dies already promoted.
        if (c.dead) killer->Kick(nullptr, nullptr, 3);
        // The hook is called directly, without a battle, so the creature passed as killed is still
        // standing and can be passed again for the second kill.
        book->OnKill(killed, killer);
        EXPECT_EQ(CountOn(killer, 4374), c.helpers);
        if (c.helpers == 0) continue;
        // A second kill counts on the same helper.
        book->OnKill(killed, killer);
        EXPECT_EQ(CountOn(killer, 4374), 1);
    }
}

// --- TDefersQuantity and TDeferQuantityToCommence with Cap 1.

using HDeferred = THelper<9301, 0, TDeferQuantityToCommence<1, ESpell<QVCreatureSpell, 3, 1>>>;

// The cast itself leaves 1 pending, so the first turn begins at the cap: adding 1 twice keeps 1,
// and so does adding -1. After the commence the pending amount is 0, below the cap: now 3 is cut
// to 1 and the quantity goes from 1 to 2, while -1 is taken and the quantity goes from 1 to 0.
TEST_F(GildmoorWarLayers, TheCountGrowsAtMostCapAtEachCommenceAndANegativeAmountOnlyBelowCap) {
    struct Case {
        const char* what;
        std::vector<int> first, second; // the amounts added in two turns
        int pending1, quantity1, pending2, quantity2;
    } cases[] = {
        {"nothing added", {}, {}, 1, 1, 0, 1},
        {"twice a turn", {1, 1}, {1, 1}, 1, 1, 1, 2},
        {"more than the cap", {}, {3}, 1, 1, 1, 2},
        {"negative at the cap, then below it", {-1}, {-1}, 1, 1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CardGame g;
        auto* spell = new HDeferred(g.Red());
        spell->SetCreature(g.Group(g.Red(), 4, 4, 1)->GetFirstCreature());
        ASSERT_TRUE(g.Cast(spell));
        EXPECT_EQ(spell->GetQuantity(), 0);
        for (int n : c.first) spell->AddQuantity(n);
        EXPECT_EQ(spell->GetPendingQuantity(), c.pending1);
        EXPECT_EQ(spell->GetQuantity(), 0) << "nothing before the commence";
        g.RunTurn();
        EXPECT_EQ(spell->GetQuantity(), c.quantity1);
        // The commence moves the pending amount into the quantity and clears it, which is what
        // lets the second turn's amounts count.
        EXPECT_EQ(spell->GetPendingQuantity(), 0);
        for (int n : c.second) spell->AddQuantity(n);
        EXPECT_EQ(spell->GetPendingQuantity(), c.pending2);
        g.RunTurn();
        EXPECT_EQ(spell->GetQuantity(), c.quantity2);
    }
}

TEST_F(GildmoorWarLayers, TheCountAndItsPendingGrowthAreCopiedAndSaved) {
    auto* spell = new HDeferred(game.Red());
    spell->SetCreature(game.Group(game.Red(), 4, 4, 1)->GetFirstCreature());
    ASSERT_TRUE(game.Cast(spell));
    game.RunTurn();
    // The turn has made the quantity 1 and emptied the pending amount; this makes both nonzero, so
    // losing either to zero would show.
    spell->AddQuantity(1);
    CLayerState state;
    spell->SaveLayerState(state);
    // The receiver is neither cast nor taken through a turn, so no commence has raised its
    // quantity.
    SpellRef back(new HDeferred(game.Red()));
    auto* restored = static_cast<HDeferred*>(back.get());
    restored->RestoreLayerState(state);
    EXPECT_EQ(restored->GetQuantity(), 1);
    EXPECT_EQ(restored->GetPendingQuantity(), 1);
    SpellRef copy(new HDeferred(game.Red()));
    static_cast<HDeferred*>(copy.get())->CopyLayerStateFrom(*spell);
    EXPECT_EQ(static_cast<HDeferred*>(copy.get())->GetQuantity(), 1);
    EXPECT_EQ(static_cast<HDeferred*>(copy.get())->GetPendingQuantity(), 1);
}

// --- TGetCombatants over TGetsCombatants with relation 1.

class SCombatantsProbe : public TGetCombatants<27, 1, ESpell<CSpell, 3, 128>> {
public:
    using TGetCombatants::TGetCombatants;
    int GetNumber() const override { return 9302; }
    // Notes the pair it is given beside the battle's own order at that moment, so the test can
    // tell the two apart. The answer 7 differs from the 0 that the test expects from GetCombatants
    // when this is not called.
    int OnCombatants(CGroup* first, CGroup* second) override {
        IFWKernel* kernel = GetKernel();
        CBattle* battle = kernel ? kernel->GetBattle() : nullptr;
        heard.push_back({first, second});
        sides.push_back(
            {battle ? battle->GetGroup(0) : nullptr, battle ? battle->GetGroup(1) : nullptr});
        return 7;
    }
    // Both lists grow together, so an index names the same call in each.
    std::vector<std::pair<CGroup*, CGroup*>> heard, sides;
};

TEST_F(GildmoorWarLayers, CombatantsAreNoneOutsideABattleAndTheOwnersGroupComesFirst) {
    CGroup* red = game.Group(game.Red(), 4, 4, 1);
    CGroup* blue = game.Group(game.Blue(), 4, 5, 1);
    for (CGroup* g : {red, blue})
        for (QVCreature* c : g->Walk()) c->SetMelee(0);
    // The owner is the player whose group the battle lists second.
    CPlayer* owner = nullptr;
    {
        // This battle exists only to learn which group is listed second. Taking that group's
        // player as owner makes the layer swap the pair; with the other player, merely passing on
        // the battle's order would also succeed.
        CBattle order(nullptr, red, blue);
        owner = order.GetGroup(1)->GetController();
    }
    CGroup* own = owner == game.Red() ? red : blue;
    CGroup* other = own == red ? blue : red;
    auto* probe = new SCombatantsProbe(owner);
    probe->SetTarget(&game.world);
    ASSERT_TRUE(game.Cast(probe));
    EXPECT_EQ(probe->GetCombatants(), 0);
    EXPECT_TRUE(probe->heard.empty());
    // A battle of two other players' groups calls nothing.
    CGroup* wild = game.Group(game.Neutral(), 9, 9, 1);
    // The foe belongs to the player who does not own the probe, and the other side is neutral, so
    // neither group is the owner's.
    CGroup* foe = game.Group(own == red ? game.Blue() : game.Red(), 9, 8, 1);
    {
        wild->SetOpponent(foe);
        foe->SetOpponent(wild);
        CBattle battle(nullptr, wild, foe);
        game.kernel.SetBattle(&battle);
        EXPECT_EQ(probe->GetCombatants(), 0);
        // The kernel holds a pointer to a local battle, so it must be cleared before the scope
        // ends.
        game.kernel.SetBattle(nullptr);
        wild->SetOpponent(nullptr);
        foe->SetOpponent(nullptr);
    }
    EXPECT_TRUE(probe->heard.empty());
    // Both groups are killed before the turn, since a battle between them could not give the own
    // and other pair that the loop below demands of every entry.
    for (QVCreature* c : wild->Walk()) c->Kick(nullptr, nullptr, 3);
    for (QVCreature* c : foe->Walk()) c->Kick(nullptr, nullptr, 3);
    // The turn's battle: heard at its start, own group first.
    game.RunTurn();
    ASSERT_FALSE(probe->heard.empty());
    for (std::size_t i = 0; i < probe->heard.size(); ++i) {
        EXPECT_EQ(probe->heard[i], std::make_pair(own, other));
        EXPECT_EQ(probe->sides[i].second, own) << "the battle lists the owner's group second";
    }
}

// --- TRemakeEnemyMother.

class HRemakeMother;
using HRemakeChild =
    THelper<9304, 0,
            TTellsMother<HRemakeMother, TWhileFighting<ESpell<CInfectiousCreatureSpell, 4, 12>>>>;
// Mother and child name each other in their layers, so the mother is declared ahead and defined as
// a class, which an alias would not allow.
class HRemakeMother
    : public THelper<9303, 0, TRemakeEnemyMother<HRemakeChild, ESpell<QVCreatureSpell, 3, 1>>> {
public:
    using THelper::THelper;
};

TEST_F(GildmoorWarLayers, RemakeCastsNothingWithoutALivingEnemyOrWhileAChildLivesAndOutlivesThem) {
    CGroup* mine = game.Group(game.Red(), 4, 4, 1);
    CGroup* theirs = game.Group(game.Blue(), 4, 5, 2);
    auto* mother = new HRemakeMother(game.Red());
    mother->SetCreature(mine->GetFirstCreature());
    ASSERT_TRUE(game.Cast(mother));
    EXPECT_TRUE(mother->Children().empty()) << "not fighting: nothing on Execute";
    mother->Remake();
    EXPECT_TRUE(mother->Children().empty());
    // Against a group without a living creature: nothing.
    CGroup* empty = CreateGroupOnSquare(game.Blue(), game.At(5, 4));
    // The opponent is set but has no creatures, which separates this refusal from the one above,
    // where there was no opponent.
    mine->SetOpponent(empty);
    mother->Remake();
    EXPECT_TRUE(mother->Children().empty());
    // No battle is made and no turn runs in this test; the opponent links alone give Remake its
    // enemy.
    mine->SetOpponent(theirs);
    theirs->SetOpponent(mine);
    // One child spread over the living enemy, and no second while it lives.
    mother->Remake();
    // The enemy group has two creatures and each gets its own child, hence 2. Without the refusal
    // while children live, the next call would raise this to 4.
    EXPECT_EQ(mother->Children().size(), 2u);
    mother->Remake();
    EXPECT_EQ(mother->Children().size(), 2u);
    for (QVCreature* c : theirs->Walk()) EXPECT_EQ(CountOn(c, 9304), 1);
    // The children end; the mother stays and makes them again.
    for (QVCreature* c : theirs->Walk())
        for (CSpell* child : LiveOn(c, 9304)) child->Expire();
    // Expired children leave the mother's list, and an empty list must not end her, or the next
    // Remake could not fill it again.
    EXPECT_TRUE(mother->Children().empty());
    EXPECT_FALSE(mother->HasEnded());
    mother->Remake();
    EXPECT_EQ(mother->Children().size(), 2u);
    mine->SetOpponent(nullptr);
    theirs->SetOpponent(nullptr);
}

} // namespace
