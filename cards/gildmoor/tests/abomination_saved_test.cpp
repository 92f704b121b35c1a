// A game with Civil Unrest after its count (and a copy cast after it), a
// Crucible after its first beat, and a counting and a paying Song of the
// Doomed is saved, loaded into a fresh game and played on like the unsaved
// game; so is one with captives held off the board and others enslaved.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cards/gildmoor/tests/slavers_test_support.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "model/rules_recruits.h"
#include "model/square.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_node.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

struct SGameState {
    int townMana = 0;
    bool crucible = false;
    int paying = 0;   // songs paying (remaining turns 1)
    int counting = 0; // songs still counting, by their charge
    bool operator==(const SGameState&) const = default;
};

SGameState StateOf(CardGame& g) {
    SGameSentry scope(g.context);
    SGameState s;
    CRecruitFactory* town = g.At(8, 8)->GetFactory();
    for (int sphere : CSpellCost::kSpheres) s.townMana += town->CreateMana(sphere);
    for (CSpellNode* n = g.world.GetSpellList(true); n; n = n->Next()) {
        CSpell* spell = n->Spell();
        if (!spell || !spell->IsInEffect()) continue;
        if (spell->GetNumber() == 1001) s.crucible = true;
        if (spell->GetNumber() != 1005) continue;
        if (spell->GetRemainingTurns() == 1) ++s.paying;
        else s.counting += spell->GetCharge();
    }
    return s;
}

TEST(GildmoorAbominationSaved, CountsBeatsAndSongsComeBackAndPlayOn) {
    qvtest::Headless headless;
    CardGame a;
    {
        SGameSentry scope(a.context);
        PlaceTown(a.At(8, 8), 1);
        a.At(8, 8)->GetFactory()->SetManaSphere(1);
        a.Group(a.Blue(), 8, 8, 2);
        for (int i = 0; i < 2; ++i) ASSERT_TRUE(a.CastOn(1000, a.Red(), &a.world));
        ASSERT_TRUE(a.CastOn(1001, a.Red(), &a.world));
        ASSERT_TRUE(a.CastOn(1005, a.Red(), &a.world));
        a.Group(a.Blue(), 3, 3, 1)->GetFirstCreature()->Kick(nullptr, nullptr, 3);
        a.RunTurn();
        // Counted again at the commence's collection; a third copy waits.
        ASSERT_TRUE(a.CastOn(1000, a.Red(), &a.world));
        ASSERT_TRUE(a.CastOn(1005, a.Blue(), &a.world));
        a.Group(a.Red(), 3, 4, 1)->GetFirstCreature()->Kick(nullptr, nullptr, 3);
    }
    const SGameState before = StateOf(a);
    EXPECT_GT(before.townMana, 0) << "two occupants against the two counted copies";
    EXPECT_TRUE(before.crucible);
    EXPECT_EQ(before.paying, 1);
    EXPECT_EQ(before.counting, 1);

    std::unique_ptr<CardGame> b = qvtest::Reloaded(a);
    ASSERT_TRUE(b);
    EXPECT_EQ(StateOf(*b), before) << "a recount would find three copies";

    for (int turn = 0; turn < 2; ++turn) {
        {
            SGameSentry scope(a.context);
            a.RunTurn();
        }
        {
            SGameSentry scope(b->context);
            b->RunTurn();
        }
        const SGameState next = StateOf(a);
        EXPECT_EQ(StateOf(*b), next) << "turn " << turn;
        EXPECT_EQ(next.townMana, 0) << "three copies after the clearing";
        EXPECT_FALSE(next.crucible) << "its second beat ends it";
        EXPECT_EQ(next.paying, 2);
    }
}

TEST(GildmoorAbominationSaved, HeldAndEnslavedCaptivesComeBackAndPlayOn) {
    qvtest::Headless headless;
    CardGame a;
    {
        SGameSentry scope(a.context);
        gildmoor::SPhaseProbe* probe = gildmoor::CastProbe(a);
        ASSERT_TRUE(probe);
        gildmoor::SetUpRaids(a, probe);
        a.RunTurn();
        // The probe is the test's, not the game's.
        probe->ExpireNow();
    }
    const std::string before = gildmoor::RaidsState(a);
    ASSERT_NE(before.find("@4,4 p0 x3 e3"), std::string::npos) << before;
    ASSERT_NE(before.find("@7,8 p1 x2 e2"), std::string::npos) << before;
    ASSERT_NE(before.find("\nhop "), std::string::npos) << before;

    std::unique_ptr<CardGame> b = qvtest::Reloaded(a);
    ASSERT_TRUE(b);
    EXPECT_EQ(gildmoor::RaidsState(*b), before);
    for (CardGame* g : {&a, b.get()}) {
        SGameSentry scope(g->context);
        CompleteGroupMoveTo(g->At(4, 4)->GetGroup(), g->At(3, 4));
    }
    qvtest::ExpectTurnsAlike(a, *b, 2, [](CardGame& g) { return gildmoor::RaidsState(g); });
    const std::string after = gildmoor::RaidsState(*b);
    EXPECT_EQ(after.find("@3,4"), std::string::npos) << "the captives became novices";
    EXPECT_GE(std::stoi(after.substr(after.rfind("novices ") + 8)), 3) << after;
    EXPECT_NE(after.find("\nhop "), std::string::npos) << "still held";
}

} // namespace
