// The Gildmoor Death cards built so far, cast in the fixture game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "carddata/deck.h"
#include "cards/gildmoor/body_death_layers.h"
#include "cards/gildmoor/tests/gildmoor_test_support.h"
#include "foundation/tests/test_log.h"
#include "kernel/game/hand.h"
#include "model/battle.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rules_terrain.h"
#include "model/shared_random.h"
#include "model/square.h"
#include "model/square_array.h"
#include "model/victim_choice.h"
#include "model/vocabulary.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_identities.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

// Each row gives a card's number, name, type and target, in that order. The rest checks which
// cards are stackable, then ties helper 4348 to card 1021. The helper is made with MakeHelperSpell
// rather than CreateSpell, and 1021 must report the same number as its helper.
TEST(GildmoorDeath, EveryCardAnswersItsNumberNameTypeAndTarget) {
    qvtest::Headless headless;
    CardGame game;
    qvtest::ExpectCardIdentities(game.Red(), {{1016, "Dehydration", 2, 1},
                                              {1017, "Famine", 4, 128},
                                              {1018, "Garrote of Bes-Kandra", 3, 1},
                                              {1019, "Harm Monster", 2, 8},
                                              {1020, "Keeper Code", 3, 128},
                                              {1021, "Slave Labor", 4, 128},
                                              {1022, "Terrifying Mystery", 3, 3},
                                              {1023, "Waste Not", 3, 128}});
    // Stackable: the two world spells that count turns, the one per player
    // and the token card; Waste Not is one of a kind.
    for (int n : {1017, 1020, 1021, 1022}) {
        SpellRef card(CreateSpell(n, game.Red()));
        EXPECT_TRUE(card->IsStackable()) << n;
    }
    SpellRef waste(CreateSpell(1023, game.Red()));
    EXPECT_FALSE(waste->IsStackable());
    SpellRef bonus(MakeHelperSpell(4348, game.Red()));
    ASSERT_TRUE(bonus);
    EXPECT_EQ(bonus->GetNumber(), 4348);
    EXPECT_TRUE(bonus->GetEnchantFlag());
    EXPECT_TRUE(bonus->IsStackable());
    SpellRef labor(CreateSpell(1021, game.Red()));
    EXPECT_EQ(labor->GetHelperId(), 4348);
}

TEST(GildmoorDeath, DehydrationKillsARecruitOnDesertOnly) {
    qvtest::Headless headless;
    CardGame game;
    // Helper 4 turns the square into Desert, the terrain kind that Deserts() looks for further
    // down. The other square gets helper 0, so the refusal below does not hang on the terrain the
    // board starts with.
    AddHelperToTarget(game.At(4, 4), 4, nullptr, true, true);
    AddHelperToTarget(game.At(6, 6), 0, nullptr, true, true);
    QVCreature* dry = game.Group(game.Blue(), 4, 4, 2)->GetFirstCreature();
    QVCreature* wet = game.Group(game.Blue(), 6, 6, 1)->GetFirstCreature();
    // The cast itself must fail off Desert; it is not enough that the recruit survives.
    EXPECT_FALSE(game.CastOn(1016, game.Red(), wet));
    EXPECT_FALSE(wet->IsRemoved());
    ASSERT_TRUE(game.CastOn(1016, game.Red(), dry));
    EXPECT_TRUE(dry->IsRemoved() || dry->GetHitPoints() <= 0);
    // The group began with two recruits, so one still living shows that the card killed its target
    // and spared the neighbour.
    EXPECT_EQ(game.At(4, 4)->GetGroup()->CountLiving(), 1);
}

TEST(GildmoorDeath, HarmMonsterLeavesEachMonsterOfTheGroupAtOneHitPoint) {
    qvtest::Headless headless;
    CardGame game;
    // Two plant groups: one whole, one already at 1 hit point.
    ASSERT_TRUE(game.CastOn(1008, game.Blue(), static_cast<CSpellTarget*>(game.At(4, 4))));
    ASSERT_TRUE(game.CastOn(1008, game.Blue(), static_cast<CSpellTarget*>(game.At(6, 6))));
    QVCreature* whole = game.At(4, 4)->GetGroup()->GetFirstCreature();
    QVCreature* weak = game.At(6, 6)->GetGroup()->GetFirstCreature();
    // If the plant already started at 1 hit point, the check for 1 after the cast would prove
    // nothing.
    ASSERT_GT(whole->GetHitPoints(), 1);
    weak->SetHitPoints(1);
    // The group at full strength must drop to 1, while the one already at 1 must neither die nor
    // be refused as a target.
    for (CGroup* group : {whole->GetGroup(), weak->GetGroup()}) {
        ASSERT_TRUE(game.CastOn(1019, game.Red(), group));
        for (QVCreature* c : group->Walk()) {
            EXPECT_EQ(c->GetHitPoints(), 1);
            EXPECT_FALSE(c->IsRemoved());
        }
    }
    // Not on recruits.
    EXPECT_FALSE(game.CastOn(1019, game.Red(), game.Group(game.Blue(), 8, 8, 2)));
}

TEST(GildmoorDeath, TerrifyingMysteryLowersBothAttacksAndComesBackOnTheMysterySphere) {
    qvtest::Headless headless;
    // This has to be in place before SetCostFromCatalogue below, which takes the card's cost from
    // the catalogue.
    gildmoor::ScopedCatalogueCost cost{1022, gildmoor::kDeath, 2, 0};
    CardGame game;
    QVCreature* archer = game.Group(game.Blue(), 4, 4, 0, 1)->GetFirstCreature();
    // Both values are read before the cast because the expectations are relative to them.
    const int melee = archer->GetMelee(), missile = archer->GetMissile();
    // The card is built by hand because CastOn takes just a number and leaves no moment to set the
    // cost between creating and casting. Its target creature must then be set by hand too, before
    // Cast.
    CSpell* card = CreateSpell(1022, game.Red());
    card->SetCostFromCatalogue(0);
    static_cast<QVCreatureSpell*>(card)->SetCreature(archer);
    ASSERT_TRUE(game.Cast(card));
    // The floor covers an attack that is already 0: it is expected to stay 0, not to become -1.
    EXPECT_EQ(archer->GetMelee(), std::max(melee - 1, 0));
    EXPECT_EQ(archer->GetMissile(), std::max(missile - 1, 0));
    // The returning copy is looked for in the first place of the hand. The null test comes before
    // GetNumber, and a failed assertion ends the test before the copy is used further.
    CSpell* copy = game.kernel.Hand().SpellAt(0);
    ASSERT_TRUE(copy && copy->GetNumber() == 1022);
    EXPECT_EQ(dynamic_cast<IHasTokens*>(copy)->GetTokens(), 2);
    // The copy asks for three of the Mystery sphere, yet its cost still belongs to the house of
    // Death.
    EXPECT_EQ(copy->GetOwnCost().GetCountOf(gildmoor::kMystery), 3);
    EXPECT_EQ(copy->GetOwnCost().GetHouse(), gildmoor::kDeath);
}

// The first round's line of a whole battle of a lone red swordsman against
// three blue ones, and the second round's, as the battle traces them.
std::pair<std::string, std::string> FirstRounds(CardGame& game, bool garrote) {
    // Fights one whole battle and cuts two lines out of its log. The checks in here are EXPECT,
    // not ASSERT, because gtest's fatal assertions need a function that returns void.
    CGroup* red = game.Group(game.Red(), 4, 4, 1);
    if (garrote) {
        EXPECT_TRUE(game.CastOn(1018, game.Red(), red->GetFirstCreature()));
    }
    CGroup* blue = game.Group(game.Blue(), 4, 5, 3);
    // The link is set in both directions before the battle is built, so each group knows whom it
    // faces.
    red->SetOpponent(blue);
    blue->SetOpponent(red);
    // The capture must be open before the battle runs, since the round lines are read back from
    // its text afterwards.
    qvtest::LogCapture log(6);
    CBattle battle(nullptr, red, blue);
    // The battle lives on this function's stack, so the kernel's pointer is cleared again below;
    // otherwise it would dangle after the return.
    game.kernel.SetBattle(&battle);
    EXPECT_TRUE(battle.RunToEnd());
    game.kernel.SetBattle(nullptr);
    std::pair<std::string, std::string> rounds;
    std::istringstream in(log.Text());
    for (std::string line; std::getline(in, line);) {
        // The text before the first brace is dropped, so callers can compare from the start of the
        // fields. A round that never shows up leaves its string empty, which fails the callers'
        // prefix checks.
        if (line.find(" 1a.SR ") != std::string::npos) rounds.first = line.substr(line.find('{'));
        if (line.find(" 2a.SR ") != std::string::npos) rounds.second = line.substr(line.find('{'));
    }
    return rounds;
}

TEST(GildmoorDeath, GarroteStrikesInTheFirstRoundWithItsBonusAndFightsAsUsualAfterwards) {
    qvtest::Headless headless;
    {
        CardGame game;
        // The group here is one archer and no swordsman, so the card must be refused. The block
        // has a game of its own, which leaves nothing behind for the cases below.
        EXPECT_FALSE(
            game.CastOn(1018, game.Red(), game.Group(game.Red(), 6, 6, 0, 1)->GetFirstCreature()));
    }
    // Each side: damage|armour|hit points|attacks left@victim. A recruit of
    // melee 2 has no attack in round 1 without the card; with it, one at 5.
    struct Case {
        // The two rows differ in round 1: damage 2 with 0 attacks left without the card, damage 5
        // with 1 attack left with it. Their round 2 prefixes are equal, which shows that the bonus
        // of 3 is gone by then.
        bool garrote;
        const char* first;
        const char* second;
    } cases[] = {{false, "{2|1|09|0@- }", "{[2|1|09|1@"}, {true, "{[5|1|09|1@-]}", "{[2|1|09|1@"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.garrote);
        CardGame game;
        auto [first, second] = FirstRounds(game, c.garrote);
        // Calling rfind with position 0 looks at the very start alone, so a result of 0 means that
        // the line begins with the expected text.
        EXPECT_EQ(first.rfind(c.first, 0), 0u) << first;
        // This prefix also pins the red swordsman at 09 hit points, so an 05 found in the same
        // line by the next check belongs to one of the blue three.
        EXPECT_EQ(second.rfind(c.second, 0), 0u) << second;
        // Struck in round 1 (9 - (5 - 1 armour)), or untouched.
        EXPECT_EQ(second.find("|05|") != std::string::npos, c.garrote) << second;
    }
}

TEST(GildmoorDeath, GarroteGivesAVictimByTheWiseChoiceAndKeepsOneAlreadyChosen) {
    qvtest::Headless headless;
    CardGame game;
    CGroup* red = game.Group(game.Red(), 4, 4, 1);
    QVCreature* sword = red->GetFirstCreature();
    CSpell* garrote = game.CastOn(1018, game.Red(), sword);
    ASSERT_TRUE(garrote);
    CGroup* blue = game.Group(game.Blue(), 4, 5, 3);
    red->SetOpponent(blue);
    blue->SetOpponent(red);
    std::vector<QVCreature*> foes = blue->Walk();
    foes[0]->SetHitPoints(1); // the wise choice: the one it kills
    // The expected victim is taken from ChooseVictim itself, so the test compares the card with
    // the game's own rule rather than with a guess.
    ChooseVictim(sword);
    QVCreature* wise = sword->GetVictim();
    ASSERT_TRUE(wise);
    // The last step uses foes[2] as the victim already chosen. Were it also the wise choice,
    // keeping it and choosing afresh would look the same.
    ASSERT_NE(wise, foes[2]);
    // With no victim set, OnEnsureVictim has to choose one and must arrive at the same creature.
    sword->SetVictim(nullptr);
    garrote->OnEnsureVictim(sword);
    EXPECT_EQ(sword->GetVictim(), wise);
    sword->SetVictim(foes[2]);
    garrote->OnEnsureVictim(sword);
    EXPECT_EQ(sword->GetVictim(), foes[2]);
}

// --- Famine

// The board's Desert squares, by position.
std::set<std::pair<int, int>> Deserts() {
    // A std::set keeps the positions sorted, which std::includes needs, and lets two boards be
    // compared with a plain equality.
    std::set<std::pair<int, int>> found;
    for (CSquare* s : BoardSquares())
        if (s->GetTerrainKind() == 4) found.insert({s->GetPosition().x, s->GetPosition().y});
    return found;
}

TEST(GildmoorFamine, OneRandomSquareTurnsDesertAtEachOfItsFiveCommencePhasesThenItEnds) {
    qvtest::Headless headless;
    CardGame game;
    CSpell* famine = game.CastOn(1017, game.Red(), &game.world);
    ASSERT_TRUE(famine);
    // Keeps the spell alive through its end, because HasEnded is still asked after the fifth turn.
    SpellRef held(famine);
    EXPECT_EQ(famine->GetHelperId(), 4118);
    EXPECT_TRUE(Deserts().empty()) << "nothing on the cast";
    std::set<std::pair<int, int>> before;
    for (int turn = 1; turn <= 5; ++turn) {
        SCOPED_TRACE(turn);
        // The shared randomizer's draw count is noted before each turn, so the check after it
        // measures that turn alone.
        const int draws = game.context.SharedRandomizer()->GetDrawCount();
        game.RunTurn();
        EXPECT_GE(game.context.SharedRandomizer()->GetDrawCount(), draws + 1);
        std::set<std::pair<int, int>> now = Deserts();
        // Each Desert square stays; one more (the seed draws five apart).
        EXPECT_TRUE(std::includes(now.begin(), now.end(), before.begin(), before.end()));
        // The board starts with no Desert, so the count runs 1, 2, 3, 4, 5 over the five turns. A
        // square drawn twice would break this, which is why the fixed seed matters.
        EXPECT_EQ(now.size(), before.size() + 1);
        EXPECT_EQ(famine->HasEnded(), turn == 5);
        before = now;
    }
    // A sixth turn must add nothing, and the five squares already turned must stay Desert.
    game.RunTurn();
    EXPECT_EQ(Deserts(), before);
}

// Desert squares are never drawn: with nothing else left there is nothing
// to select, no draw, and the turns still count.
TEST(GildmoorFamine, OnADesertBoardNothingIsDrawnAndTheTurnsStillCount) {
    qvtest::Headless headless;
    CardGame game;
    for (CSquare* s : BoardSquares()) AddHelperToTarget(s, 4, nullptr, true, true);
    const std::set<std::pair<int, int>> all = Deserts();
    // Guards against an empty board, on which every comparison below would hold without testing
    // anything.
    ASSERT_FALSE(all.empty());
    CSpell* famine = game.CastOn(1017, game.Red(), &game.world);
    ASSERT_TRUE(famine);
    SpellRef held(famine);
    for (int turn = 1; turn <= 5; ++turn) {
        const int draws = game.context.SharedRandomizer()->GetDrawCount();
        game.RunTurn();
        // The count must be exactly equal here: a draw made and then thrown away would also fail.
        EXPECT_EQ(game.context.SharedRandomizer()->GetDrawCount(), draws) << turn;
        EXPECT_EQ(Deserts(), all);
        EXPECT_EQ(famine->HasEnded(), turn == 5) << turn;
    }
}

// --- Keeper Code

struct GildmoorKeeperCode : ::testing::Test {
    // The square takes ownership of the keep through the unique_ptr. This keep is what the test
    // names call the Quorvel.
    void Keep(int x, int y, CPlayer* owner) {
        CSquare* square = game.At(x, y);
        square->TakeStructure(std::make_unique<CKeep>(square, owner, 0, 0));
    }
    // Group takes the number of swordsmen and then of archers, so the flag swaps 1, 0 for 0, 1.
    // The creature is alone in its group, and killing it therefore leaves no living companion.
    QVCreature* Lone(CPlayer* owner, int x, int y, bool archer = false) {
        return game.Group(owner, x, y, archer ? 0 : 1, archer ? 1 : 0)->GetFirstCreature();
    }
    // Reads the same square, 2,5, on which the tests put the keep; the two have to agree.
    std::vector<QVCreature*> AtQuorvel() { return qvtest::Creatures(game, 2, 5); }
    // This is a running total over the whole game, so tests compare it with an earlier reading.
    int Effects() { return game.ui.Count("ShowSpellZoom"); }
    // Declared before the game, so it is set up first and torn down last.
    qvtest::Headless headless;
    CardGame game;
};

TEST_F(GildmoorKeeperCode, AnEnemyDyingOutsideBattleGivesADeathSwordsmanAtTheQuorvel) {
    Keep(2, 5, game.Red());
    ASSERT_TRUE(game.CastOn(1020, game.Red(), &game.world));
    // The owner's own recruit gives nothing.
    Lone(game.Red(), 6, 6)->Kick(nullptr, nullptr, 3);
    EXPECT_TRUE(AtQuorvel().empty());
    // Two enemy deaths in one turn (a swordsman, an archer): two recruits,
    // one effect.
    const int effects = Effects();
    // The two kills fall in the same turn, with no RunTurn between them, which is what allows two
    // recruits but a single effect.
    Lone(game.Blue(), 8, 8)->Kick(nullptr, nullptr, 3);
    Lone(game.Blue(), 9, 9, true)->Kick(nullptr, nullptr, 3);
    std::vector<QVCreature*> made = AtQuorvel();
    ASSERT_EQ(made.size(), 2u);
    // One victim was an archer, yet both recruits must be swordsmen: the kind made does not follow
    // the kind that died.
    for (QVCreature* r : made) {
        EXPECT_EQ(r->GetKind(), QVCreature::kSwordsman);
        EXPECT_EQ(r->GetHouseBit(), 128);
        EXPECT_EQ(r->GetController(), game.Red());
    }
    EXPECT_EQ(Effects(), effects + 1);
    // Another turn: the effect shows again; an archer killed by a spell
    // counts as well.
    game.RunTurn();
    Lone(game.Blue(), 8, 8)->Kick(nullptr, nullptr, 3);
    EXPECT_EQ(AtQuorvel().size(), 3u);
    // The total is measured from the reading before the first kills: one effect for the earlier
    // turn and one for this.
    EXPECT_EQ(Effects(), effects + 2);
    QVCreature* archer = Lone(game.Blue(), 9, 9, true);
    // Dehydration is refused off Desert, so the archer's square has to be turned first.
    AddHelperToTarget(game.At(9, 9), 4, nullptr, true, true);
    // Blue kills its own archer here. The death still counts for Red, so what matters is whose
    // creature dies, not who caused it.
    ASSERT_TRUE(game.CastOn(1016, game.Blue(), archer));
    EXPECT_EQ(AtQuorvel().size(), 4u);
    // One dying in a battle gives nothing.
    CGroup* reds = game.Group(game.Red(), 4, 4, 3);
    CGroup* blues = game.Group(game.Blue(), 4, 5, 1);
    // At 1 hit point against three swordsmen, the blue recruit is set up to die in the battle.
    blues->GetFirstCreature()->SetHitPoints(1);
    reds->SetOpponent(blues);
    blues->SetOpponent(reds);
    CBattle battle(nullptr, reds, blues);
    game.kernel.SetBattle(&battle);
    EXPECT_TRUE(battle.RunToEnd());
    game.kernel.SetBattle(nullptr);
    // Confirms that a death really took place; without it the unchanged count of four would say
    // nothing.
    EXPECT_FALSE(blues->HasLivingCreature());
    EXPECT_EQ(AtQuorvel().size(), 4u);
}

TEST_F(GildmoorKeeperCode, NothingWithoutAQuorvelOrWithAnotherPlayersGroupOnIt) {
    ASSERT_TRUE(game.CastOn(1020, game.Red(), &game.world));
    Lone(game.Blue(), 8, 8)->Kick(nullptr, nullptr, 3);
    // Searches the whole 12 by 12 board, not just 2,5, so a recruit placed anywhere would be
    // caught. The victim was alone, so its own group must be gone as well.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (CSquare* s = game.At(x, y); s && s->GetGroup())
                ADD_FAILURE() << "a group at " << x << "," << y;
    Keep(2, 5, game.Red());
    CGroup* enemy = game.Group(game.Blue(), 2, 5, 1);
    Lone(game.Blue(), 8, 8)->Kick(nullptr, nullptr, 3);
    EXPECT_EQ(game.At(2, 5)->GetGroup(), enemy);
    // The one creature found is the blue one standing there, not a new recruit.
    EXPECT_EQ(AtQuorvel().size(), 1u);
    // The death is not counted again once the square is free.
    enemy->GetFirstCreature()->Kick(nullptr, nullptr, 3);
    // Two deaths lie behind this empty square, the earlier one at 8,8 and that of the blue recruit
    // on the keep itself. Neither may give a recruit.
    EXPECT_TRUE(AtQuorvel().empty());
}

TEST_F(GildmoorKeeperCode, OnePerPlayerTheSecondRefusedWithTheCardsName) {
    CSpell* first = game.CastOn(1020, game.Red(), &game.world);
    ASSERT_TRUE(first);
    SpellRef second(CreateSpell(1020, game.Red()));
    ReasonList reasons;
    // Asks the spell in play directly. Answer 3 goes with a refusal and puts the card's name among
    // the reasons; answer 5 further down lets the spell pass and adds none.
    EXPECT_EQ(first->OnAllowEnchant(second.get(), &reasons), 3);
    EXPECT_EQ(reasons, ReasonList{"Keeper Code"});
    // The same refusal must also come about through a real cast.
    EXPECT_FALSE(game.CastOn(1020, game.Red(), &game.world));
    // The opponent may cast one; then each player's is in play.
    SpellRef theirs(CreateSpell(1020, game.Blue()));
    // The list is reused, so the name left by the first question has to go before checking that
    // the second adds nothing.
    reasons.clear();
    EXPECT_EQ(first->OnAllowEnchant(theirs.get(), &reasons), 5);
    EXPECT_TRUE(reasons.empty());
    EXPECT_TRUE(game.CastOn(1020, game.Blue(), &game.world));
    int copies = 0;
    for (const SpellRef& s : AttachedSpells(&game.world)) copies += s->GetNumber() == 1020;
    // Red's refused second copy must not have been attached, which leaves one for each player.
    EXPECT_EQ(copies, 2);
}

// --- Slave Labor

// The world's unended spells of a number.
std::vector<CSpell*> OnWorld(CardGame& game, int number) {
    // Ended spells can still be attached, so they are filtered out. The pointers come from get()
    // and own nothing; a caller who needs a spell across turns must hold a SpellRef.
    std::vector<CSpell*> found;
    for (const SpellRef& s : AttachedSpells(&game.world))
        if (s->GetNumber() == number && !s->HasEnded()) found.push_back(s.get());
    return found;
}

TEST(GildmoorSlaveLabor, RefusesItsCastersMinionAndGroupSpellsWithItsNameAndNothingElse) {
    qvtest::Headless headless;
    CardGame game;
    CSpell* labor = game.CastOn(1021, game.Red(), &game.world);
    ASSERT_TRUE(labor);
    EXPECT_TRUE(labor->IsStackable());
    // Cards 1018, 1019 and 1014 appear for both players, answered 4 for Red and 5 for Blue, so the
    // refusal depends on the caster as well as on the card. The red rows with 5 show which kinds
    // of spell stay free.
    struct Probe {
        int card;
        bool red;
        int answer;
    } probes[] = {{1018, true, 4},  {1010, true, 4}, {1019, true, 4}, {1014, true, 4},
                  {1009, true, 5},  {1012, true, 5}, {1000, true, 5}, {1018, false, 5},
                  {1019, false, 5}, {1014, false, 5}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.card);
        // The probe is created but never cast, so no probe changes the game for the next one.
        SpellRef probe(CreateSpell(p.card, p.red ? game.Red() : game.Blue()));
        ReasonList reasons;
        EXPECT_EQ(labor->OnAllowEnchant(probe.get(), &reasons), p.answer) << p.red;
        EXPECT_EQ(reasons, p.answer == 4 ? ReasonList{"Slave Labor"} : ReasonList{}) << p.red;
    }
    // Through the kernel, for its three turns.
    QVCreature* red = game.Group(game.Red(), 4, 4, 1)->GetFirstCreature();
    QVCreature* blue = game.Group(game.Blue(), 8, 8, 1)->GetFirstCreature();
    // Each round checks before it runs the turn: the cast is refused on the first, second and
    // third, and the helper must not appear early.
    for (int turn = 0; turn < 3; ++turn) {
        SCOPED_TRACE(turn);
        EXPECT_FALSE(game.CastOn(1018, game.Red(), red));
        EXPECT_FALSE(labor->HasEnded());
        EXPECT_TRUE(OnWorld(game, 4348).empty());
        game.RunTurn();
    }
    EXPECT_TRUE(game.CastOn(1018, game.Blue(), blue));
    EXPECT_TRUE(game.CastOn(1008, game.Red(), static_cast<CSpellTarget*>(game.At(6, 6))));
    EXPECT_TRUE(game.CastOn(1020, game.Red(), &game.world));
    // Ended: the caster's minion spells pass again.
    EXPECT_TRUE(labor->HasEnded());
    // This is the very cast that was refused in each of the three rounds, now on the same
    // creature.
    EXPECT_TRUE(game.CastOn(1018, game.Red(), red));
}

TEST(GildmoorSlaveLabor, ThenItsHelperAddsDeathManaForTheCasterButNotAfterARecast) {
    qvtest::Headless headless;
    // The second mode marks the cast as a recast. Everything else is equal, so the missing helper
    // can be put down to the mark.
    for (int mode : {0, kRecastMark}) {
        SCOPED_TRACE(mode);
        CardGame game;
        // Built by hand because the cast mode has to be passed to Cast along with a finished card.
        CSpell* labor = CreateSpell(1021, game.Red());
        labor->SetTarget(&game.world);
        ASSERT_TRUE(game.Cast(labor, mode));
        SpellRef held(labor);
        // Read after the cast, so the effect shown for casting the card itself is not counted.
        const int zooms = game.ui.Count("ShowSpellZoom");
        for (int turn = 0; turn < 3; ++turn) game.RunTurn();
        EXPECT_TRUE(labor->HasEnded());
        std::vector<CSpell*> bonus = OnWorld(game, 4348);
        if (mode != 0) {
            EXPECT_TRUE(bonus.empty());
            continue;
        }
        // Must be fatal, since the next line indexes the first element.
        ASSERT_EQ(bonus.size(), 1u);
        CSpell* helper = bonus[0];
        EXPECT_EQ(helper->GetOwner(), game.Red());
        // The helper's own number is 4348, but it identifies itself as the card that made it.
        EXPECT_EQ(helper->GetIdentityNumber(), 1021);
        EXPECT_TRUE(helper->GetEnchantFlag());
        EXPECT_FALSE(helper->GetRevealFlag()) << "no longer counted as made by another spell";
        // Only the helper's effect is shown, not the expiry's.
        EXPECT_EQ(game.ui.Count("ShowSpellZoom"), zooms + 1);
        const int death = HouseManaMask(8);
        // With an empty mask the loop would expect 2 in every sphere and would pass even if no
        // mana were added.
        ASSERT_NE(death, 0);
        // AlterMana changes the amount in place. Starting from 2, a Death sphere must give the
        // caster 3 and any other sphere must leave 2; the opponent stays at 2 throughout.
        for (int sphere : CSpellCost::kSpheres) {
            int mine = 2, theirs = 2;
            helper->AlterMana(game.Red(), &mine, sphere);
            helper->AlterMana(game.Blue(), &theirs, sphere);
            EXPECT_EQ(mine, (sphere & death) ? 3 : 2) << sphere;
            EXPECT_EQ(theirs, 2) << sphere;
        }
        // It lasts.
        game.RunTurn();
        game.RunTurn();
        EXPECT_EQ(OnWorld(game, 4348).size(), 1u);
    }
}

// --- Waste Not

struct GildmoorWasteNot : ::testing::TestWithParam<bool> {
    // The parameter decides which player is local: true makes it Red, false Blue. Each test thus
    // runs once from either client's side.
    GildmoorWasteNot() : game(12345, GetParam()) {
        SGameSentry scope(game.context);
        game.kernel.SetDeck(&deck);
        // None of the three starting cards is 1016, so a 1016 found in the deck later must have
        // been inserted.
        for (int card : {154, 47, 154}) deck.PutAtBottom(card, 3);
    }
    // The deck is declared after the game and so is destroyed before it. The kernel's pointer is
    // cleared first, or it would point at a deck that is gone.
    ~GildmoorWasteNot() override {
        SGameSentry scope(game.context);
        game.kernel.SetDeck(nullptr);
    }
    // Dehydration of the player on a recruit on Plains: refused, squandered.
    CSpell* Squandered(CPlayer* owner, int castMode = 0, CSpell* parent = nullptr) {
        // Built by hand because the cast mode and the parent spell go straight to the kernel.
        CSpell* spell = CreateSpell(1016, owner);
        static_cast<QVCreatureSpell*>(spell)->SetCreature(
            game.Group(game.Blue(), 6, 6, 1)->GetFirstCreature());
        // Holds the spell beyond its failed cast, so the returned pointer stays usable; one test
        // passes it to OnPostSquander again.
        held.push_back(SpellRef(spell));
        EXPECT_FALSE(game.kernel.CastSpell(spell, castMode, parent));
        return spell;
    }
    int Draws() { return game.context.SharedRandomizer()->GetDrawCount(); }
    // The chat lines, each with its display flags.
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const auto& line : game.ui.chat)
            texts.push_back(line.text + " @" + std::to_string(line.flags));
        return texts;
    }
    bool RedIsLocal() const { return GetParam(); }

    qvtest::Headless headless;
    CardGame game;
    CDeck deck;
    // Declared last and therefore released first, while the game and the deck still exist.
    std::vector<SpellRef> held;
};

TEST_P(GildmoorWasteNot, ASquanderedCardGoesIntoItsOwnersDeckAtTheSharedDrawnPlace) {
    CSpell* waste = game.CastOn(1023, game.Red(), &game.world);
    ASSERT_TRUE(waste);
    // Marks where the chat stood after Waste Not was cast, so that those lines can be cut off
    // before the comparison.
    const std::size_t chat = game.ui.chat.size();
    for (CPlayer* owner : {game.Red(), game.Blue()}) {
        SCOPED_TRACE(owner == game.Red() ? "red's" : "blue's");
        // True when the card's owner sits at this client: Red with Red local, or Blue with Blue
        // local.
        const bool local = (owner == game.Red()) == RedIsLocal();
        // Read afresh for each owner, because the first may already have made the deck larger.
        // With Red local, red's card takes it from 3 to 4 and blue's draw is then made over 4.
        const int size = deck.Count(), draws = Draws();
        std::string trace;
        {
            qvtest::LogCapture log(7);
            Squandered(owner);
            trace = log.Text();
        }
        // One draw over the local deck's size, on every client, under the
        // tag of the draws whose bound is the client's own deck.
        EXPECT_EQ(Draws(), draws + 1);
        const std::string over = " of " + std::to_string(size) + " (SRandomDeck)";
        const std::size_t at = trace.find(over);
        ASSERT_NE(at, std::string::npos) << trace;
        // Takes the number just before " of ". In "2 of 3 (SRandomDeck)", for example, it steps
        // back to the space before the 2, and stoi stops at the next space.
        const int place = std::stoi(trace.substr(trace.rfind(' ', at - 1) + 1));
        // The draw is made for the other player's card too, which keeps the shared randomizer in
        // step, but this client's deck must not change.
        if (!local) {
            EXPECT_EQ(deck.Count(), size);
            continue;
        }
        ASSERT_EQ(deck.Count(), size + 1);
        // The card must lie exactly at the place named in the log, which ties the insertion to the
        // shared draw.
        EXPECT_EQ(deck.CardAt(place).card, 1016);
    }
    // The owner's client alone says so.
    std::vector<std::string> said = Messages();
    said.erase(said.begin(), said.begin() + static_cast<std::ptrdiff_t>(chat));
    // Two cards were squandered, but one line is expected, the one for the local player's card.
    EXPECT_EQ(said, std::vector<std::string>{"Dehydration has been inserted into your deck. @20"});
}

TEST_P(GildmoorWasteNot, ASpellMadeByAnotherIsIgnoredAndOneHeardTwiceCountsOnce) {
    CSpell* waste = game.CastOn(1023, game.Red(), &game.world);
    ASSERT_TRUE(waste);
    const int size = deck.Count(), draws = Draws();
    // With Waste Not passed as its parent, the spell counts as made by another: no draw and no
    // insertion.
    Squandered(game.Red(), 7, waste);
    EXPECT_EQ(Draws(), draws);
    EXPECT_EQ(deck.Count(), size);
    CSpell* once = Squandered(game.Red());
    // The failed cast has already told Waste Not about this spell, so this is the second time it
    // hears of it. One draw in all is allowed.
    waste->OnPostSquander(once);
    EXPECT_EQ(Draws(), draws + 1);
    EXPECT_EQ(deck.Count(), size + (RedIsLocal() ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(EachClient, GildmoorWasteNot, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Gives the two runs readable names in the test output instead of
                             // numbers.
                             return info.param ? "RedLocal" : "BlueLocal";
                         });

} // namespace
