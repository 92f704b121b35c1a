// The deck partition and enter-trigger layers and their policies with
// stand-in spells outside the set's numbers: who partitions, the queued
// cards merged first, an entering group with and without a recruit, the
// recruit makers stopping, turn parity without a game and the house test.
#include <gtest/gtest.h>

#include <vector>

#include "cards/ambervale_i/summoning_layers.h"
#include "cards/duskmere/strike_side_layers.h"
#include "cards/gildmoor/deck_enter_layers.h"
#include "cards/gildmoor/tests/life_test_support.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/square.h"
#include "model/tests/log_capture.h"
#include "model/vocabulary.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_links.h"
#include "spells/spell_node.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

// Even card numbers pass.
class SEvenCard : public IDeckTest {
public:
    bool Test(int card, int) const override { return card % 2 == 0; }
};

class SPartition : public TPartitionDeck<3, SEvenCard, ESpell<CSpell, 2, 128>> {
public:
    using TPartitionDeck::TPartitionDeck;
    int GetNumber() const override { return 996; }
};

TEST(GildmoorDeckLayers, EitherPlayersSpellPartitionsThisClientsDeckAfterTheQueueJoinsIt) {
    qvtest::Headless headless;
    struct Case {
        bool localRed;
        int ownerIndex; // 0 red, 1 blue, 2 neutral
        std::vector<int> after;
    } cases[] = {
        // The queued 3 fails but stays ahead of the main pile's 1.
        {true, 0, {4, 2, 6, 3, 1, 5}},  // the local player's own
        {true, 1, {4, 2, 6, 3, 1, 5}},  // the remote player's: this deck too
        {false, 0, {4, 2, 6, 3, 1, 5}}, // seen from blue's client
        {true, 2, {4, 3, 1, 2, 5, 6}},  // neutral: untouched, queue kept on top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ownerIndex);
        CardGame game(12345, c.localRed);
        gildmoor::ScopedLocalDeck deck(game, {1, 2, 5, 6});
        deck.deck.PutOnTop(4, 3);
        deck.deck.PutOnTop(3, 3); // queued: 4, 3 ahead of the main pile
        CPlayer* owner = c.ownerIndex == 2 ? game.Neutral() : game.kernel.GetPlayer(c.ownerIndex);
        SPartition spell(owner);
        spell.Execute();
        EXPECT_EQ(deck.Cards(), c.after);
    }
}

TEST(GildmoorDeckLayers, AnEmptyDeckIsPartitionedWithBothLogLines) {
    qvtest::Headless headless;
    CardGame game;
    gildmoor::ScopedLocalDeck deck(game, {});
    qvtest::LogCapture log(7);
    SPartition(game.Red()).Execute();
    EXPECT_EQ(log.Starting("partition, before: ").size(), 1u);
    EXPECT_EQ(log.Starting("partition, after : ").size(), 1u);
    EXPECT_TRUE(deck.Cards().empty());
}

// Helper 4254 (the group may not move) for each entering group with a recruit.
class SEnterWatch
    : public TAddOneSpell<
          TMakeGroupSpell<4254, 0>,
          TCastOnEnter<TGroupHasAny<TMinionHouse<4095, 12288>, 1, 1>, ESpell<CSpell, 3, 16>>> {
public:
    using TAddOneSpell::TAddOneSpell;
    int GetNumber() const override { return 997; }
};

TEST(GildmoorEnterLayers, EveryEntryOfAGroupWithARecruitGetsTheSpellsAndMonstersNothing) {
    qvtest::Headless headless;
    CardGame game;
    auto* watch = new SEnterWatch(game.Red());
    watch->SetTarget(game.At(5, 5));
    watch->SetState(CSpell::kInEffect);
    game.At(5, 5)->AttachDirect(watch);
    CGroup* recruits = game.Group(game.Blue(), 5, 5, 1);
    ASSERT_TRUE(game.CastOn(60, game.Red(), SpellBoard::AsTarget(game.At(7, 7))));
    CGroup* monsters = game.At(7, 7)->GetGroup();
    ASSERT_TRUE(monsters && monsters->GetFirstCreature()->IsMonster());
    auto count = [](CGroup* g) {
        int n = 0;
        // The helper spreads to the creatures.
        for (CSpellNode* node = g->GetFirstCreature()->GetSpellList(); node; node = node->Next())
            n += !node->IsDead() && node->Spell() && node->Spell()->GetNumber() == 4254;
        return n;
    };
    const int zooms = game.ui.Count("ShowSpellZoom");
    watch->OnEnter(monsters, game.At(5, 5));
    EXPECT_EQ(count(monsters), 0);
    EXPECT_EQ(game.ui.Count("ShowSpellZoom"), zooms);
    watch->OnEnter(recruits, game.At(5, 5));
    watch->OnEnter(recruits, game.At(5, 5));
    EXPECT_EQ(count(recruits), 2) << "every entry";
    EXPECT_EQ(game.ui.Count("ShowSpellZoom"), zooms + 2);
    EXPECT_TRUE(watch->IsInEffect());
}

TEST(GildmoorDeckEnterPolicies, TheRecruitMakersStopAtTheFirstRecruitThatCannotBeMade) {
    qvtest::Headless headless;
    using Fill = TGriAnd<TCreateFixedRecruits<4, 2048, 4096>, TCreateFixedRecruits<4, 2048, 8192>>;
    struct Case {
        int before;
        bool ok;
        int swordsmen, archers; // Hope ones made
    } cases[] = {{0, true, 4, 4}, {1, false, 4, 3}, {6, false, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        CardGame game;
        CGroup* group = game.Group(game.Red(), 4, 4, c.before);
        EXPECT_EQ(Fill{}(group, 0), c.ok);
        int swordsmen = 0, archers = 0;
        for (QVCreature* cr = group->GetFirstCreature(); cr; cr = cr->GetNext())
            if (cr->GetHouseBit() == 2048)
                (IsOfHouseAndClass(cr, 2048, 4096) ? swordsmen : archers)++;
        EXPECT_EQ(swordsmen, c.swordsmen);
        EXPECT_EQ(archers, c.archers);
    }
}

TEST(GildmoorDeckEnterPolicies, TurnParityAndNoGame) {
    qvtest::Headless headless;
    {
        CardGame game;
        for (int turn : {0, 1, 2, 5}) {
            game.orders.turn = turn;
            EXPECT_EQ((TCheckTurnModulo<2, 1>{}(nullptr, nullptr)), turn % 2 == 1) << turn;
            EXPECT_EQ((TCheckTurnModulo<2, 0>{}(nullptr, nullptr)), turn % 2 == 0) << turn;
        }
    }
    // No game: turn -1 matches neither.
    EXPECT_FALSE((TCheckTurnModulo<2, 1>{}(nullptr, nullptr)));
    EXPECT_FALSE((TCheckTurnModulo<2, 0>{}(nullptr, nullptr)));
}

class SCosted : public ESpell<CSpell, 2, 128> {
public:
    using ESpell::ESpell;
    int GetNumber() const override { return 998; }
};

TEST(GildmoorDeckEnterPolicies, SharesHouseCostAcceptsOtherHousesSpellsUsingAMakingSphere) {
    qvtest::Headless headless;
    CardGame game;
    constexpr int kMaking = 1, kUnmaking = 7;
    const auto [makingFirst, makingSecond] = HouseManaPair(kMaking);
    struct Case {
        int house, first, second; // own cost: counts in the house's spheres
        int makingCount;          // and in Making's second sphere
        bool shares;
    } cases[] = {
        {kUnmaking, 1, 0, 1, true},  // an Unmaking spell with a Making sphere
        {kUnmaking, 1, 1, 0, false}, // no Making sphere
        {kMaking, 2, 1, 0, false},   // Making itself
        {0, 0, 0, 0, false},         // empty own cost, catalogue cost of no house
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.house);
        SCosted spell(game.Red());
        CSpellCost cost;
        if (c.house != 0) {
            cost.Set(c.house, c.first, c.second);
            if (c.makingCount) cost.SetCount(makingSecond, c.makingCount);
        }
        spell.SetCost(cost);
        EXPECT_EQ(TSharesHouseCost<4>{}(&spell), c.shares);
    }
    (void)makingFirst;
    CSpellCost altered;
    altered.Set(kUnmaking, 1, 1);
    EXPECT_EQ(SCostHouse{}(nullptr, &altered), kUnmaking);
    EXPECT_TRUE(SCheckAlways{}(nullptr, nullptr));
}

TEST(GildmoorDeckEnterPolicies, SetDurationAndCreatureWithoutTheSpell) {
    qvtest::Headless headless;
    CardGame game;
    SCosted spell(game.Red());
    TSGQSetDuration<10>{}(&spell, nullptr, nullptr);
    EXPECT_EQ(spell.GetRemainingTurns(), 10);
    CGroup* group = game.Group(game.Red(), 4, 4, 1);
    QVCreature* creature = group->GetFirstCreature();
    EXPECT_TRUE((TCrHasSpell<4254, 0>{}(creature)));
    game.CastOn(4254, game.Red(), group);
    EXPECT_FALSE((TCrHasSpell<4254, 0>{}(nullptr, creature)));
}

} // namespace
