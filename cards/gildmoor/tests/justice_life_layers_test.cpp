// The Gildmoor Justice and Life layers with stand-in spells outside the
// set's numbers: the walk over all spells and its newest-spell visitor, deck
// cards taken off the top, battle hooks once per battle, the living-creature
// group test, the per-group applier and the remaining-turn tests.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "carddata/deck.h"
#include "cards/ambervale_i/card_policies.h"
#include "cards/gildmoor/justice_life_layers.h"
#include "model/battle.h"
#include "model/creature.h"
#include "model/group.h"
#include "spells/board_hop.h"
#include "spells/spell_layers.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

constexpr int kStandIn = 9611;

// A plain world spell of the type, the player's cast unless made by a spell.
// Stackable, so that several share the world.
template <int Type> class SPlain : public ESpell<CSpell, Type, 128> {
public:
    explicit SPlain(CPlayer* owner) : ESpell<CSpell, Type, 128>(owner) { this->SetStackable(true); }
    int GetNumber() const override { return kStandIn + Type; }
};

CSpell* CastPlain(CardGame& g, CSpell* spell, int castMode = 0) {
    spell->SetTarget(&g.world);
    return g.Cast(spell, castMode);
}

// A visitor that takes every spell, keeps the order and answers Answer.
template <int Answer> struct SVisitAll {
    std::vector<CSpell*> seen;
    int operator()(CSpell* spell) {
        seen.push_back(spell);
        return Answer;
    }
};
struct SAcceptAll {
    bool operator()(const CSpell*) const { return true; }
};

template <class Pred, class Visitor>
class SWalker : public TApplyAllSpells<Pred, Visitor, ESpell<CSpell, 2, 128>> {
public:
    using TApplyAllSpells<Pred, Visitor, ESpell<CSpell, 2, 128>>::TApplyAllSpells;
    int GetNumber() const override { return kStandIn; }
    void ApplyToFound(int total, Visitor& visitor) override { found.push_back({total, visitor}); }
    std::vector<std::pair<int, Visitor>> found;
};

TEST(GildmoorAllSpells, AWalkWithNothingTrumpableKeepsNothingAndStillHandsOnZero) {
    qvtest::Headless headless;
    CardGame g;
    // Only spells made by another spell, and types that are not enchantments.
    ASSERT_TRUE(CastPlain(g, new SPlain<4>(g.Red()), 7));
    ASSERT_TRUE(CastPlain(g, new SPlain<3>(g.Blue()), 7));
    SpellRef walker(new SWalker<SSpIsTrumpable, SSpThunkMaxIndex>(g.Red()));
    auto* w = static_cast<SWalker<SSpIsTrumpable, SSpThunkMaxIndex>*>(walker.get());
    ASSERT_TRUE(CastPlain(g, w));
    ASSERT_EQ(w->found.size(), 1u);
    EXPECT_EQ(w->found[0].first, 0);
    EXPECT_EQ(w->found[0].second.Kept(), nullptr);
}

TEST(GildmoorAllSpells, TheNewestPlayersEnchantmentOfAnySideIsKept) {
    qvtest::Headless headless;
    CardGame g;
    CSpell* redOld = CastPlain(g, new SPlain<3>(g.Red()));
    CSpell* blueNew = CastPlain(g, new SPlain<4>(g.Blue()));
    CSpell* made = CastPlain(g, new SPlain<4>(g.Red()), 7); // newer, made by a spell
    ASSERT_TRUE(redOld && blueNew && made);
    // A made helper whose flag was cleared counts as cast by its player.
    CSpell* shifted = CastPlain(g, new SPlain<3>(g.Red()), 7);
    ASSERT_TRUE(shifted);
    SpellRef walker(new SWalker<SSpIsTrumpable, SSpThunkMaxIndex>(g.Red()));
    auto* w = static_cast<SWalker<SSpIsTrumpable, SSpThunkMaxIndex>*>(walker.get());
    ASSERT_TRUE(CastPlain(g, w));
    ASSERT_EQ(w->found.size(), 1u);
    EXPECT_EQ(w->found[0].second.Kept(), blueNew);
    // Blue's list first: blue's spell replaces the empty visitor (1), red's
    // older one does not (0).
    EXPECT_EQ(w->found[0].first, 1);

    shifted->SetRevealFlag(false);
    w->found.clear();
    w->WalkAllSpells();
    EXPECT_EQ(w->found[0].second.Kept(), shifted);
    EXPECT_EQ(w->found[0].first, 2);

    // Equal indices: the first offered stays.
    SSpThunkMaxIndex visitor;
    EXPECT_EQ(visitor(redOld), 1);
    EXPECT_EQ(visitor(redOld), 0);
    EXPECT_EQ(visitor.Kept(), redOld);
}

TEST(GildmoorAllSpells, SideOneThenSideZeroThenNeutralAndANegativeAnswerStopsOneList) {
    qvtest::Headless headless;
    CardGame g;
    CSpell* red = CastPlain(g, new SPlain<3>(g.Red()));
    CSpell* red2 = CastPlain(g, new SPlain<3>(g.Red()));
    CSpell* blue = CastPlain(g, new SPlain<3>(g.Blue()));
    CSpell* neutral = CastPlain(g, new SPlain<3>(g.Neutral()));
    ASSERT_TRUE(red && red2 && blue && neutral);
    SpellRef ended(CastPlain(g, new SPlain<4>(g.Blue())));
    ended->ExpireNow(); // a dead node is passed over
    {
        SpellRef walker(new SWalker<SAcceptAll, SVisitAll<1>>(g.Red()));
        auto* w = static_cast<SWalker<SAcceptAll, SVisitAll<1>>*>(walker.get());
        ASSERT_TRUE(CastPlain(g, w));
        ASSERT_EQ(w->found.size(), 1u);
        // The walker is red's too, and in red's list while it executes.
        std::vector<CSpell*> seen = w->found[0].second.seen;
        ASSERT_GE(seen.size(), 4u);
        EXPECT_EQ(seen[0], blue);
        EXPECT_EQ(seen[1], red);
        EXPECT_EQ(seen[2], red2);
        EXPECT_EQ(seen.back(), neutral);
        EXPECT_EQ(w->found[0].first, static_cast<int>(seen.size()));
    }
    {
        // -2 at the first spell of each list: that list stops and counts 2.
        SWalker<SAcceptAll, SVisitAll<-2>> w(g.Red());
        EXPECT_EQ(w.WalkAllSpells(), 6);
        EXPECT_EQ(w.found[0].second.seen, (std::vector<CSpell*>{blue, red, neutral}));
    }
}

// --- Deck cards.

template <int Count> class SRemover : public TRemovesCards<1, Count, ESpell<CSpell, 4, 128>> {
public:
    using TRemovesCards<1, Count, ESpell<CSpell, 4, 128>>::TRemovesCards;
    int GetNumber() const override { return kStandIn; }
    void OnCardRemoved(int card, int second) override { removed.push_back({card, second}); }
    std::vector<std::pair<int, int>> removed;
};

TEST(GildmoorRemovesCards, TheLocalDeckLosesItsTopCardsAndAnEmptyDeckAnswersCardZero) {
    qvtest::Headless headless;
    CardGame g; // red is local
    CDeck deck;
    g.kernel.SetDeck(&deck);
    deck.PutAtBottom(154, 3);
    deck.PutAtBottom(47, 5);
    deck.PutAtBottom(12, 1);
    using Entries = std::vector<std::pair<int, int>>;
    {
        SRemover<2> remover(g.Red());
        EXPECT_FALSE(remover.RemoveCardsOf(g.Blue()));
        EXPECT_FALSE(remover.RemoveCardsOf(g.Neutral()));
        EXPECT_TRUE(remover.removed.empty());
        EXPECT_EQ(deck.Count(), 3);
        EXPECT_TRUE(remover.RemoveCardsOf(g.Red()));
        EXPECT_EQ(remover.removed, (Entries{{154, 3}, {47, 5}}));
        // One left: the second call hands on card 0 for the missing one.
        EXPECT_TRUE(remover.RemoveCardsOf(g.Red()));
        EXPECT_EQ(remover.removed, (Entries{{154, 3}, {47, 5}, {12, 1}, {0, 0}}));
        EXPECT_EQ(deck.Count(), 0);
    }
    {
        // Count 0: the spell's charge.
        SRemover<0> remover(g.Red());
        remover.SetCharge(3);
        EXPECT_TRUE(remover.RemoveCardsOf(g.Red()));
        EXPECT_EQ(remover.removed, (Entries{{0, 0}, {0, 0}, {0, 0}}));
    }
    g.kernel.SetDeck(nullptr);
}

// --- Battles.

class SBattleRecorder : public ESpell<CSpell, 3, 128> {
public:
    using ESpell::ESpell;
    int GetNumber() const override { return kStandIn; }
    int OnBeginCombat() override {
        ++begins;
        return 6;
    }
    int OnNewCombatRound(int round) override {
        rounds.push_back(round);
        return 6;
    }
    void OnEndCombat() override { ++ends; }
    int begins = 0;
    int ends = 0;
    std::vector<int> rounds;
};
using SOnceRecorder = TOncePerBattle<SBattleRecorder>;

TEST(GildmoorOncePerBattle, TheInnerLayerHearsEachBattleOnceAndEachRoundNumberOnce) {
    qvtest::Headless headless;
    CardGame g;
    CGroup* red = g.Group(g.Red(), 4, 4, 2);
    CGroup* blue = g.Group(g.Blue(), 4, 5, 2);
    SpellRef direct(new SOnceRecorder(g.Red()));
    auto* once = static_cast<SOnceRecorder*>(direct.get());
    CBattle battle(nullptr, red, blue);
    g.kernel.SetBattle(&battle);
    // Both groups are told: the second of each is answered 5 and kept back.
    EXPECT_EQ(once->OnBeginCombat(), 6);
    EXPECT_EQ(once->OnBeginCombat(), 5);
    EXPECT_EQ(once->OnNewCombatRound(1), 6);
    EXPECT_EQ(once->OnNewCombatRound(1), 5);
    EXPECT_EQ(once->OnNewCombatRound(2), 6);
    EXPECT_EQ(once->LastRound(), 2);
    once->OnEndCombat();
    once->OnEndCombat();
    EXPECT_EQ(once->begins, 1);
    EXPECT_EQ(once->rounds, (std::vector<int>{1, 2}));
    EXPECT_EQ(once->ends, 1);
    EXPECT_FALSE(once->InBattle());
    EXPECT_EQ(once->LastRound(), 0);
    // The next battle is heard afresh, from round 1.
    EXPECT_EQ(once->OnBeginCombat(), 6);
    EXPECT_EQ(once->OnNewCombatRound(1), 6);
    EXPECT_EQ(once->begins, 2);
    once->OnEndCombat();
    g.kernel.SetBattle(nullptr);
}

TEST(GildmoorOncePerBattle, AWorldSpellInAWholeBattleHearsItOnce) {
    qvtest::Headless headless;
    CardGame g;
    auto* once = new SOnceRecorder(g.Red());
    ASSERT_TRUE(CastPlain(g, once));
    CGroup* red = g.Group(g.Red(), 4, 4, 3);
    CGroup* blue = g.Group(g.Blue(), 4, 5, 3);
    red->SetOpponent(blue);
    blue->SetOpponent(red);
    CBattle battle(nullptr, red, blue);
    g.kernel.SetBattle(&battle);
    EXPECT_TRUE(battle.RunToEnd());
    g.kernel.SetBattle(nullptr);
    EXPECT_EQ(once->begins, 1);
    EXPECT_EQ(once->ends, 1);
    ASSERT_FALSE(once->rounds.empty());
    for (size_t i = 0; i < once->rounds.size(); ++i) EXPECT_EQ(once->rounds[i], int(i) + 1);
}

// --- Groups.

using PAnyRecruit = TSGQGroupHasAny<TMinionHouse<4095, 12288>, 1, 1>;

TEST(GildmoorGroupHasAny, OnlyALivingSwordsmanOrArcherCounts) {
    qvtest::Headless headless;
    CardGame g;
    CGroup* group = g.Group(g.Red(), 4, 4, 1, 1);
    std::vector<QVCreature*> both = group->Walk();
    ASSERT_EQ(both.size(), 2u);
    EXPECT_TRUE(PAnyRecruit{}(group, nullptr));
    // The square's group when no group is given.
    EXPECT_TRUE(PAnyRecruit{}(nullptr, g.At(4, 4)));
    both[0]->SetDying();
    EXPECT_TRUE(PAnyRecruit::Test(group)); // the archer
    both[1]->SetRemoved();
    EXPECT_FALSE(PAnyRecruit::Test(group));
    EXPECT_FALSE(PAnyRecruit{}(nullptr, g.At(6, 6)));
    EXPECT_FALSE(PAnyRecruit::Test(nullptr));
    // Two needed: one living is not enough.
    both[1]->SetAlive();
    EXPECT_FALSE((TSGQGroupHasAny<TMinionHouse<4095, 12288>, 1, 2>::Test(group)));
    both[0]->SetAlive();
    EXPECT_TRUE((TSGQGroupHasAny<TMinionHouse<4095, 12288>, 1, 2>::Test(group)));
    // Answer 0: a living creature the test refuses (no Life archer here).
    EXPECT_TRUE((TSGQGroupHasAny<TMinionHouse<256, 8192>, 0, 1>::Test(group)));
}

TEST(GildmoorApplyEachGroup, EveryCollectedGroupLosesItsPlannedMoveAfterTheSweep) {
    qvtest::Headless headless;
    CardGame g;
    CGroup* red = g.Group(g.Red(), 4, 4, 1);
    CGroup* blue = g.Group(g.Blue(), 6, 6, 1);
    for (CGroup* group : {red, blue}) {
        group->SetMoveDelta(CSize(1, 0));
        ASSERT_TRUE(group->GetMove());
    }
    SpellRef caster(new SPlain<2>(g.Red()));
    TApplyEachGroup<SGroupAlways, SCancelMove> applier(caster.get());
    for (CSquare* square : {g.At(4, 4), g.At(6, 6), g.At(2, 2)}) applier.ForEachMinion(square);
    EXPECT_EQ(applier.Groups(), (std::vector<CGroup*>{red, blue}));
    EXPECT_TRUE(red->PeekMove());
    applier.Apply();
    EXPECT_FALSE(red->PeekMove());
    EXPECT_FALSE(blue->PeekMove());
}

TEST(GildmoorRemainingTurns, EqualAndAtMostCompareTheSpellsOwnTurns) {
    qvtest::Headless headless;
    CardGame g;
    SpellRef spell(new SPlain<4>(g.Red()));
    struct Case {
        int turns;
        bool eq3;
        bool leq2;
    } cases[] = {{4, false, false}, {3, true, false}, {2, false, true}, {0, false, true}};
    for (const Case& c : cases) {
        spell->SetRemainingTurns(c.turns);
        EXPECT_EQ(TCmpDur_eq<3>{}(spell.get(), nullptr), c.eq3) << c.turns;
        EXPECT_EQ(TCmpDur_leq<2>{}(spell.get(), nullptr), c.leq2) << c.turns;
    }
}

} // namespace
