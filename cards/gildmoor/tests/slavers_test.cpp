// Slavers in real turns: the gate of a battle, the captives held off the
// board, their landing at the slavers' square, and what becomes of them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cards/gildmoor/tests/slavers_test_support.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/recruit_factory.h"
#include "model/rule_constants.h"
#include "model/rules_groups.h"
#include "model/rules_recruits.h"
#include "model/square.h"
#include "spells/board_hop.h"
#include "spells/spell.h"
#include "spells/spell_layers.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_identities.h"
#include "testsupport/card_test_support.h"
#include "testsupport/doom_on_undo.h"

namespace {

using qvtest::CardGame;

using namespace gildmoor;
constexpr int kGate = kSlaverGate, kHop = kSlaverHop;

using SDoomOnUndo = qvtest::TDoomOnUndo<9952>;

struct GildmoorSlaversTest : ::testing::Test {
    qvtest::Headless headless;
    CardGame game;
    SPhaseProbe* probe = CastProbe(game);

    GildmoorSlaversTest() { EXPECT_TRUE(probe); }
    bool ChatHas(const std::string& text) {
        for (const auto& line : game.ui.chat)
            if (line.text.find(text) != std::string::npos) return true;
        return false;
    }
    bool OnSquare(int number, int x, int y) { return game.At(x, y)->FindSpell(number) != nullptr; }
    // The group is held by no square of the board.
    bool OffTheBoard(CGroup* group) {
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                if (CSquare* s = game.At(x, y); s && s->HasGroup(group)) return false;
        return true;
    }
    // Red's slavers (six swordsmen at 4,4) attack blue's weakened two
    // swordsmen and archer at 4,5; answers the blue creatures. A winner
    // keeps its own square, so after the combat the slavers are carried
    // to 4,3 (as another card's hop would), which frees the landing square.
    std::vector<QVCreature*> Raid() {
        slavers = game.Group(game.Red(), 4, 4, 6);
        EXPECT_TRUE(game.CastOn(1004, game.Red(), slavers));
        CGroup* blue = game.Group(game.Blue(), 4, 5, 2, 1);
        Weaken(blue);
        CompleteGroupMoveTo(slavers, game.At(4, 5));
        probe->atCollection = [this] { StepAside(); };
        return blue->Walk();
    }
    void StepAside() { gildmoor::StepAside(game, slavers, {4, 4}, {4, 3}); }
    CGroup* slavers = nullptr;
};

TEST_F(GildmoorSlaversTest, TheCardAndItsHelpersAnswerTheirNumbersAndFlags) {
    qvtest::ExpectCardIdentities(game.Red(), {{1004, "Slavers", 3, 4}});
    SpellRef card(CreateSpell(1004, game.Red()));
    EXPECT_EQ(card->GetHelperId(), kEnslaved);
    SpellRef enslaved(MakeHelperSpell(kEnslaved, game.Red()));
    ASSERT_TRUE(enslaved);
    EXPECT_TRUE(enslaved->GetEnchantFlag());
    EXPECT_TRUE(enslaved->IsStackable());
    SpellRef hop(MakeHelperSpell(kHop, game.Red()));
    ASSERT_TRUE(hop);
    EXPECT_FALSE(hop->GetEnchantFlag());
    // The gate is made by its class: only a saved game makes it by number.
    EXPECT_FALSE(MakeHelperSpell(kGate, game.Red()));
    SpellRef gate(MakeRestoreOnlySpell(kGate, game.Red()));
    ASSERT_TRUE(gate);
    EXPECT_EQ(gate->GetNumber(), kGate);
    EXPECT_FALSE(gate->GetEnchantFlag());
    // Only on the caster's own recruit group.
    EXPECT_FALSE(game.CastOn(1004, game.Red(), game.Group(game.Blue(), 2, 2, 1)));
}

TEST_F(GildmoorSlaversTest, EnemyRecruitsDyingInTheBattleAreHeldOffTheBoardAndLandEnslaved) {
    std::vector<QVCreature*> blue = Raid();
    int battles = 0;
    probe->atBattle = [&] {
        ++battles;
        EXPECT_TRUE(OnSquare(kGate, 4, 5)) << "the gate stands on the enemy square";
        EXPECT_FALSE(OnSquare(kGate, 4, 4));
    };
    probe->atCollection = [&] {
        EXPECT_FALSE(OnSquare(kGate, 4, 5)) << "the gate ends with the battle";
        EXPECT_TRUE(OnSquare(kHop, 4, 5));
        CGroup* captives = blue[0]->GetGroup();
        ASSERT_TRUE(captives);
        EXPECT_TRUE(OffTheBoard(captives));
        for (QVCreature* c : blue) {
            EXPECT_TRUE(c->IsAlive());
            EXPECT_EQ(c->GetHitPoints(), 1);
            EXPECT_EQ(c->GetGroup(), captives) << "one captive group";
        }
        EXPECT_FALSE(game.At(4, 5)->GetGroup()) << "the captives left no group behind";
        EXPECT_EQ(slavers->CountLiving(), 6);
        StepAside();
    };
    game.RunTurn();
    EXPECT_GT(battles, 0);

    // The commence landed them on the slavers' square, harmless and red's.
    CGroup* captives = game.At(4, 4)->GetGroup();
    ASSERT_TRUE(captives);
    EXPECT_EQ(captives, blue[0]->GetGroup());
    EXPECT_EQ(captives->GetController(), game.Red());
    EXPECT_EQ(captives->CountLiving(), 3);
    for (QVCreature* c : blue) {
        EXPECT_TRUE(c->FindSpell(kEnslaved));
        EXPECT_EQ(c->GetOwner(), game.Blue());
        EXPECT_EQ(c->GetMelee(), 0);
        EXPECT_EQ(c->GetAttacksPerTurn(), 0);
        EXPECT_EQ(c->GetArmor(), 0);
        EXPECT_EQ(c->GetMissile(), 0);
        EXPECT_EQ(c->GetLevel(), 0);
    }
    EXPECT_FALSE(OnSquare(kHop, 4, 5)) << "the hop ends with the landing";
}

TEST_F(GildmoorSlaversTest, OnTheSlaversStructureTheCaptivesBecomeNovicesUpToItsLimit) {
    PlaceTown(game.At(3, 4), 0);
    CRecruitFactory* town = game.At(3, 4)->GetFactory();
    ASSERT_TRUE(town);
    std::vector<QVCreature*> blue = Raid();
    game.RunTurn();
    CGroup* captives = game.At(4, 4)->GetGroup();
    ASSERT_TRUE(captives && captives == blue[0]->GetGroup());
    // Six novices already: of the three captives two find room.
    town->AddNovices(6 - town->NoviceCount(), 0, true);
    ASSERT_EQ(town->NoviceCount(), 6);
    CompleteGroupMoveTo(captives, game.At(3, 4));
    game.RunTurn();
    EXPECT_EQ(town->NoviceCount(), MaxNovicesPerStructure());
    EXPECT_FALSE(game.At(3, 4)->GetGroup()) << "the captives left the board";
    for (QVCreature* c : blue) EXPECT_TRUE(c->IsRemoved());
}

TEST_F(GildmoorSlaversTest, OnAnotherPlayersStructureTheCaptivesGoFree) {
    PlaceTown(game.At(3, 4), 1);
    std::vector<QVCreature*> blue = Raid();
    game.RunTurn();
    CGroup* captives = game.At(4, 4)->GetGroup();
    ASSERT_TRUE(captives && captives == blue[0]->GetGroup());
    CompleteGroupMoveTo(captives, game.At(3, 4));
    game.RunTurn();
    ASSERT_EQ(game.At(3, 4)->GetGroup(), captives);
    EXPECT_EQ(captives->GetController(), game.Blue());
    EXPECT_EQ(captives->CountLiving(), 3);
    for (QVCreature* c : blue) EXPECT_FALSE(c->FindSpell(kEnslaved));
    EXPECT_EQ(game.At(3, 4)->GetFactory()->GetOwner(), game.Blue());
}

TEST_F(GildmoorSlaversTest, AnyCombatOfTheCaptivesEndsTheirEnslavement) {
    std::vector<QVCreature*> blue = Raid();
    game.RunTurn();
    CGroup* captives = game.At(4, 4)->GetGroup();
    ASSERT_TRUE(captives && captives == blue[0]->GetGroup());
    // A blue group attacks them: they withdraw, and the combat frees them.
    CGroup* attackers = game.Group(game.Blue(), 5, 4, 1);
    CompleteGroupMoveTo(attackers, game.At(4, 4));
    int battles = 0;
    probe->atBattle = [&] { ++battles; };
    game.RunTurn();
    EXPECT_GT(battles, 0);
    for (QVCreature* c : blue) {
        EXPECT_TRUE(c->IsAlive());
        EXPECT_EQ(c->GetHitPoints(), 1) << "no blow was struck";
        EXPECT_FALSE(c->FindSpell(kEnslaved));
        EXPECT_EQ(c->GetGroup()->GetController(), game.Blue());
    }
}

TEST_F(GildmoorSlaversTest, NoGateAgainstMonsters) {
    CGroup* slavers = game.Group(game.Red(), 4, 4, 6);
    ASSERT_TRUE(game.CastOn(1004, game.Red(), slavers));
    // Card 60 summons trolls on a square.
    ASSERT_TRUE(game.CastOn(60, game.Blue(), SpellBoard::AsTarget(game.At(4, 5))));
    ASSERT_TRUE(game.At(4, 5)->GetGroup());
    CompleteGroupMoveTo(slavers, game.At(4, 5));
    int battles = 0;
    probe->atBattle = [&] {
        ++battles;
        EXPECT_FALSE(OnSquare(kGate, 4, 5));
        EXPECT_FALSE(OnSquare(kGate, 4, 4));
    };
    game.RunTurn();
    EXPECT_GT(battles, 0);
    EXPECT_FALSE(OnSquare(kHop, 4, 5));
}

TEST_F(GildmoorSlaversTest, ACaptiveThatDiesDuringItsDispelIsNotCaught) {
    std::vector<QVCreature*> blue = Raid();
    auto* doom = new SDoomOnUndo(game.Blue());
    doom->SetCreature(blue[1]);
    ASSERT_TRUE(game.Cast(doom));
    game.RunTurn();
    EXPECT_TRUE(ChatHas(" died during dispel!"));
    // The dead one went to the graveyard, which the turn's collection
    // frees, so it is only compared by address here.
    CGroup* captives = game.At(4, 4)->GetGroup();
    ASSERT_TRUE(captives);
    EXPECT_EQ(captives->CountLiving(), 2);
    EXPECT_EQ(captives->Walk(), (std::vector<QVCreature*>{blue[0], blue[2]}));
}

TEST_F(GildmoorSlaversTest, ATakenLandingSquareKeepsTheCaptivesHeldAndTheHopNeverTriesAgain) {
    // Blue attacks the slavers, who keep their square.
    slavers = game.Group(game.Red(), 4, 4, 6);
    ASSERT_TRUE(game.CastOn(1004, game.Red(), slavers));
    CGroup* raiders = game.Group(game.Blue(), 4, 5, 2);
    Weaken(raiders);
    std::vector<QVCreature*> blue = raiders->Walk();
    CompleteGroupMoveTo(raiders, game.At(4, 4));
    game.RunTurn();
    ASSERT_EQ(game.At(4, 4)->GetGroup(), slavers);
    CGroup* captives = blue[0]->GetGroup();
    ASSERT_TRUE(captives);
    EXPECT_TRUE(OffTheBoard(captives));
    EXPECT_EQ(captives->CountLiving(), 2);
    EXPECT_TRUE(OnSquare(kHop, 4, 5));
    // The square comes free, but the hop does not try again.
    CompleteGroupMoveTo(slavers, game.At(3, 4));
    game.RunTurn();
    game.RunTurn();
    EXPECT_FALSE(game.At(4, 4)->GetGroup());
    EXPECT_TRUE(OffTheBoard(blue[0]->GetGroup()));
    EXPECT_TRUE(OnSquare(kHop, 4, 5));
}

} // namespace
