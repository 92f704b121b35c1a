// The Hope legend cards in a real game: cast through the kernel's cast
// path, turns run by the turn runner.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cards/legends/hope.h"
#include "cards/legends/hope_layers.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "model/square.h"
#include "model/town.h"
#include "platform/message_box.h"
#include "spells/board_hop.h"
#include "spells/spell.h"
#include "spells/spell_node.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

// Puts the Hope legend cards in play on a test board and reads back groups, controllers and helper
// spells after each step. The fixture holds the game; Summon and CastOn bring a card into effect,
// then a test either calls a phase hook by hand, to look at the state between two steps, or calls
// RunTurn to have the whole turn played. Creatures, CountWith and Listed answer who stands in a
// group, how many carry a spell, and whether a player's list holds the group. Tests that expect a
// spell to end take a SpellRef to it first, so that it can still be asked afterwards.
std::vector<QVCreature*> Creatures(CGroup* group) {
    std::vector<QVCreature*> out;
    for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
        out.push_back(c);
    return out;
}
// Counts creatures, not spells: the comparison adds 0 or 1, so a creature with two copies still
// counts once. A null group gives 0, since Creatures returns an empty list for it.
int CountWith(CGroup* group, int number) {
    int n = 0;
    for (QVCreature* c : Creatures(group)) n += c->FindSpell(number) != nullptr;
    return n;
}
// The town is handed over as a unique_ptr, so the square owns it from here on.
void PlaceTown(CSquare* square, CPlayer* owner) {
    square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
}
// Looks the group up by address and never dereferences it, so it may be asked about a group that a
// turn has removed. It is checked beside GetController because a change of controller that left
// the group in the old player's list would pass a controller check alone.
bool Listed(CPlayer* player, CGroup* group) {
    for (CGroup* g : player->GetGroups())
        if (g == group) return true;
    return false;
}

using qvtest::Headless;

struct HopeLegendTest : ::testing::Test {
    // The monster group a card summoned on the square.
    CGroup* Summon(int card, CPlayer* owner, int x, int y) {
        // A refused cast gives null, so a test can assert on the result before it touches the
        // group.
        if (!game.CastOn(card, owner, game.At(x, y))) return nullptr;
        return game.At(x, y)->GetGroup();
    }
    // Declared before the game, so it is constructed first and destroyed last: the game is set up
    // and torn down in headless mode.
    Headless headless;
    CardGame game;
};

TEST_F(HopeLegendTest, EveryCardAndHelperAnswersItsNumberAndFlags) {
    struct Case {
        int number;
        const char* name;
    } cards[] = {{414, "Zana"},
                 {408, "Chalice of Hope"},
                 {456, "Citizens' Militia"},
                 {441, "Unicorn Herd"},
                 {453, "Zana's Blessing"}};
    for (const Case& c : cards) {
        SpellRef spell(CreateSpell(c.number, game.Red()));
        ASSERT_TRUE(spell) << c.number;
        EXPECT_EQ(spell->GetNumber(), c.number);
        EXPECT_EQ(spell->GetName(), c.name);
    }
    // The field identity is what GetIdentityNumber must answer: the helper's own number, except
    // that 4185 answers 441. The field flags is one expected value for both the enchant flag and
    // stacking.
    struct Helper {
        int number, identity;
        bool flags;
    } helpers[] = {
        {4162, 4162, false}, {4184, 4184, false}, {4185, 441, true}, {4282, 4282, false}};
    for (const Helper& h : helpers) {
        SpellRef spell(CreateSpell(h.number, game.Red()));
        ASSERT_TRUE(spell) << h.number;
        EXPECT_EQ(spell->GetNumber(), h.number);
        EXPECT_EQ(spell->GetIdentityNumber(), h.identity);
        EXPECT_EQ(spell->GetEnchantFlag(), h.flags) << h.number;
        EXPECT_EQ(spell->IsStackable(), h.flags) << h.number;
    }
    SpellRef herd(CreateSpell(441, game.Red()));
    // The link holds in both directions: 441 names 4185 as its helper, and 4185 above gives 441 as
    // its identity.
    EXPECT_EQ(herd->GetHelperId(), 4185);
    // Zana's rule is made by the hero alone, and only a saved game asks for it.
    EXPECT_EQ(CreateSpell(4179, game.Red()), nullptr);
    SpellRef rule(MakeRestoreOnlySpell(4179, game.Red()));
    ASSERT_TRUE(rule);
    EXPECT_FALSE(rule->GetEnchantFlag());
    // Freshly made, the rule answers 1; the death test below sees 0 once the hero has been killed.
    EXPECT_EQ(rule->GetRemainingTurns(), 1);
}

// ------------------------------------------------------------ Zana

struct ZanaTest : HopeLegendTest {
    // Zana cast on a red group at (3, 3): its hero and the hero's helper.
    CSpell* CastZana() {
        CGroup* red = game.Group(game.Red(), 3, 3, 1);
        if (!game.CastOn(414, game.Red(), red)) return nullptr;
        // The card is cast on the group, so the hero is recognised by its helper 4162 and not by
        // its place in the walk. The helper is returned instead of the creature because ZanaRuleOf
        // starts from it.
        for (QVCreature* c : Creatures(red))
            if (CSpell* hero = c->FindSpell(4162)) return hero;
        return nullptr;
    }
};

// Two herds stand on the board before the cast and one is summoned after it, so the claim on
// existing monsters and the claim on new ones are tested apart. The blue recruits are the
// counterexample.
TEST_F(ZanaTest, TheRuleMakesEveryMonsterOfEveryPlayerHers) {
    CGroup* blueHerd = Summon(441, game.Blue(), 8, 8);
    CGroup* neutralHerd = Summon(441, game.Neutral(), 6, 9);
    ASSERT_TRUE(blueHerd);
    ASSERT_TRUE(neutralHerd);
    CGroup* blueRecruits = game.Group(game.Blue(), 9, 6, 2);

    CSpell* hero = CastZana();
    ASSERT_TRUE(hero);
    CSpell* rule = ZanaRuleOf(hero);
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->GetOwner(), game.Red());
    for (CGroup* herd : {blueHerd, neutralHerd}) {
        EXPECT_EQ(herd->GetController(), game.Red());
        EXPECT_TRUE(Listed(game.Red(), herd));
    }
    EXPECT_FALSE(Listed(game.Blue(), blueHerd));
    EXPECT_FALSE(Listed(game.Neutral(), neutralHerd));
    // Recruits keep their controller.
    EXPECT_EQ(blueRecruits->GetController(), game.Blue());
    EXPECT_TRUE(Listed(game.Blue(), blueRecruits));

    // A monster summoned while the rule holds is claimed at once.
    CGroup* late = Summon(441, game.Blue(), 9, 9);
    ASSERT_TRUE(late);
    EXPECT_EQ(late->GetController(), game.Red());
    EXPECT_TRUE(Listed(game.Red(), late));
    EXPECT_FALSE(Listed(game.Blue(), late));

    // Turns pass; the rule counts nothing down.
    game.RunTurn();
    // Two turns are enough: a freshly made rule answers 1 remaining turn, so an ordinary countdown
    // would have run out by now.
    game.RunTurn();
    EXPECT_FALSE(rule->HasEnded());
    EXPECT_EQ(blueHerd->GetController(), game.Red());
}

// Shows the hero's death and the handover as two steps. The death takes the rule's remaining turns
// to 0 but leaves herds already claimed with Red; they go back only when the rule's own hook runs.
TEST_F(ZanaTest, AfterTheHerosDeathTheMonstersGoBackAtTheNextPhase) {
    CGroup* blueHerd = Summon(441, game.Blue(), 8, 8);
    ASSERT_TRUE(blueHerd);
    CSpell* hero = CastZana();
    ASSERT_TRUE(hero);
    SpellRef rule(ZanaRuleOf(hero));
    ASSERT_TRUE(rule);
    EXPECT_EQ(blueHerd->GetController(), game.Red());

    QVCreature* zana = hero->GetCreature();
    zana->Kick(nullptr, nullptr, 3);
    // Until its next hook the rule still holds.
    EXPECT_FALSE(rule->HasEnded());
    EXPECT_EQ(rule->GetRemainingTurns(), 0);
    EXPECT_EQ(blueHerd->GetController(), game.Red());
    // A summoning now is not claimed.
    CGroup* late = Summon(441, game.Blue(), 9, 9);
    ASSERT_TRUE(late);
    EXPECT_TRUE(Listed(game.Blue(), late));

    // The hook is called directly, so nothing else that happens in a turn can be what gives the
    // herd back.
    rule->OnPreMovePhase();
    EXPECT_TRUE(rule->HasEnded());
    EXPECT_EQ(blueHerd->GetController(), game.Blue());
    EXPECT_TRUE(Listed(game.Blue(), blueHerd));
    EXPECT_FALSE(Listed(game.Red(), blueHerd));
}

// The same handover, reached through the turn runner this time: no hook is called by hand, so the
// turn itself must get to the rule. The herd is neutral here, to show that it returns to the
// neutral player.
TEST_F(ZanaTest, TheRuleEndsInARealTurnAfterTheHeroDies) {
    CGroup* neutralHerd = Summon(441, game.Neutral(), 6, 9);
    ASSERT_TRUE(neutralHerd);
    CSpell* hero = CastZana();
    ASSERT_TRUE(hero);
    SpellRef rule(ZanaRuleOf(hero));
    ASSERT_TRUE(rule);
    hero->GetCreature()->Kick(nullptr, nullptr, 3);
    game.RunTurn();
    EXPECT_TRUE(rule->HasEnded());
    EXPECT_EQ(neutralHerd->GetController(), game.Neutral());
    EXPECT_TRUE(Listed(game.Neutral(), neutralHerd));
}

TEST_F(ZanaTest, WithNoMonstersThePassFindsNothing) {
    CGroup* blue = game.Group(game.Blue(), 8, 8, 2);
    CSpell* hero = CastZana();
    ASSERT_TRUE(hero);
    ASSERT_TRUE(ZanaRuleOf(hero));
    // Red's list holds just the group on which the hero was cast. The blue recruits are no
    // monsters, so they must not make it 2.
    EXPECT_EQ(game.Red()->GetGroups().size(), 1u);
    EXPECT_TRUE(Listed(game.Blue(), blue));
}

// ------------------------------------------------------------ Citizens' Militia

struct MilitiaTest : HopeLegendTest {
    // Each militia test starts with a red town at (5, 5), the square on which CastMilitia casts by
    // default.
    MilitiaTest() { PlaceTown(game.At(5, 5), game.Red()); }
    // A null caster means Red, because a default argument cannot use the member game.
    CSpell* CastMilitia(int x = 5, int y = 5, CPlayer* caster = nullptr) {
        return game.CastOn(456, caster ? caster : game.Red(), game.At(x, y));
    }
};

TEST_F(MilitiaTest, RefusedOnANeutralStructure) {
    PlaceTown(game.At(8, 8), game.Neutral());
    EXPECT_EQ(CastMilitia(8, 8), nullptr);
    // Not a structure at all.
    EXPECT_EQ(CastMilitia(7, 3), nullptr);
}

TEST_F(MilitiaTest, FourLevelZeroHopeSwordsmenWaitOffTheBoard) {
    // Counted before the cast, so the comparison below shows that the waiting group is not entered
    // in Red's list.
    const std::size_t redGroups = game.Red()->GetGroups().size();
    CSpell* militia = CastMilitia();
    ASSERT_TRUE(militia);
    EXPECT_EQ(militia->GetTarget(), game.At(5, 5));
    EXPECT_EQ(game.At(5, 5)->GetGroup(), nullptr);
    // The waiting men must not turn up as the group of this square either.
    EXPECT_EQ(BoardHop::SquareAt({0, 0})->GetGroup(), nullptr);
    EXPECT_EQ(game.Red()->GetGroups().size(), redGroups);

    // A blue group beside the town: before combat they come out.
    game.Group(game.Blue(), 5, 6, 1);
    // The hook looks for a foreign group on the four straight neighbours. From (5, 5) to (5, 6)
    // only y changes, by one, so the militia comes out.
    militia->OnPreCombatPhase();
    CGroup* guard = game.At(5, 5)->GetGroup();
    ASSERT_TRUE(guard);
    std::vector<QVCreature*> men = Creatures(guard);
    ASSERT_EQ(men.size(), 4u);
    for (QVCreature* c : men) {
        EXPECT_TRUE(IsOfHouseAndClass(c, 2048, 0x1000));
        EXPECT_EQ(c->GetLevel(), 0);
    }
    EXPECT_EQ(guard->GetController(), game.Red());
    EXPECT_TRUE(Listed(game.Red(), guard));
    militia->OnAllCombatOver();
    EXPECT_EQ(game.At(5, 5)->GetGroup(), nullptr);
    // The guard still exists after the hop; it has left the square and Red's list.
    EXPECT_FALSE(Listed(game.Red(), guard));
}

// One militia is asked four times while the board is changed a step at a time, so each answer has
// one cause. The groups placed earlier stay, so the order of the steps matters.
TEST_F(MilitiaTest, HopsOnOnlyBesideAForeignGroupOnAnEmptyStructure) {
    CSpell* militia = CastMilitia();
    ASSERT_TRUE(militia);
    // Nobody around; an own group beside does not count.
    game.Group(game.Red(), 4, 5, 1);
    militia->OnPreCombatPhase();
    EXPECT_EQ(game.At(5, 5)->GetGroup(), nullptr);
    // A diagonal neighbour is not one of the four.
    game.Group(game.Blue(), 6, 6, 1);
    militia->OnPreCombatPhase();
    EXPECT_EQ(game.At(5, 5)->GetGroup(), nullptr);
    // Neutral monsters beside it are foreign.
    ASSERT_TRUE(Summon(441, game.Neutral(), 5, 4));
    militia->OnPreCombatPhase();
    ASSERT_TRUE(game.At(5, 5)->GetGroup());
    // Sends the militia back first, so that the town is empty when Red's own group is placed on
    // it.
    militia->OnAllCombatOver();
    // The owner's own group on the structure: no hop, enemies or not.
    CGroup* own = game.Group(game.Red(), 5, 5, 1);
    militia->OnPreCombatPhase();
    EXPECT_EQ(game.At(5, 5)->GetGroup(), own);
    // A size of 1 rules out that the militia came out as a second group next to the owner's.
    EXPECT_EQ(game.At(5, 5)->GetGroups().size(), 1u);
}

// The hop as the turn runs it: the militia comes out, beats the blue
// swordsman beside the town, and is back off the board with its reward.
TEST_F(MilitiaTest, InARealTurnItFightsAndComesBackPromoted) {
    CSpell* militia = CastMilitia();
    ASSERT_TRUE(militia);
    // Gives the group while it is off the board. The same pointer is expected after the turn: the
    // men are moved out and back, not made anew.
    CGroup* guard = MilitiaParkedGroup(militia);
    ASSERT_TRUE(guard);
    CGroup* blue = game.Group(game.Blue(), 6, 5, 1);
    game.RunTurn();
    EXPECT_FALSE(militia->HasEnded());
    EXPECT_EQ(game.At(5, 5)->GetGroup(), nullptr);
    EXPECT_EQ(MilitiaParkedGroup(militia), guard);
    EXPECT_FALSE(Listed(game.Blue(), blue));
    // MarkKill puts a creature at kill state 2, and the hop off the board turns that into 3. So no
    // 2 may be left after the turn, and one beaten swordsman gives exactly one 3.
    int promoted = 0;
    for (QVCreature* c : Creatures(guard)) {
        EXPECT_NE(c->GetKillState(), 2);
        promoted += c->GetKillState() == 3;
    }
    EXPECT_EQ(promoted, 1);
}

TEST_F(MilitiaTest, AKillIsRewardedAsTheGroupHopsOff) {
    CSpell* militia = CastMilitia();
    ASSERT_TRUE(militia);
    game.Group(game.Blue(), 5, 6, 1);
    militia->OnPreCombatPhase();
    CGroup* guard = game.At(5, 5)->GetGroup();
    ASSERT_TRUE(guard);
    QVCreature* victor = guard->GetFirstCreature();
    // The kill is marked directly, without a fight; the creature stays at 2 until its group hops
    // off.
    victor->MarkKill();
    EXPECT_EQ(victor->GetKillState(), 2);
    militia->OnAllCombatOver();
    EXPECT_EQ(victor->GetKillState(), 3);
    // State 3 goes with a live spell 4106 on the victor. On the next hop its level reads 1,
    // against the 0 with which militiamen start.
    ASSERT_TRUE(victor->FindSpell(4106));
    EXPECT_FALSE(victor->FindSpell(4106)->HasEnded());
    // Back on the board it fights one level up.
    militia->OnPreCombatPhase();
    EXPECT_EQ(victor->GetLevel(), 1);
}

// The militia is still waiting off the board here, so entry is barred without any man standing on
// the structure.
TEST_F(MilitiaTest, EnemyRecruitGroupsCannotEnterWhileMonstersMay) {
    CSpell* militia = CastMilitia();
    ASSERT_TRUE(militia);
    CGroup* recruits = game.Group(game.Blue(), 5, 6, 1);
    CGroup* own = game.Group(game.Red(), 4, 5, 1);
    // Herd and recruits both belong to Blue, so their different answers come from the kind of
    // group and not from its owner.
    CGroup* herd = Summon(441, game.Blue(), 6, 5);
    ASSERT_TRUE(herd);
    // The answer 4 bars entry. The other two groups need only get something else, so the test does
    // not fix which permitting answer they receive.
    EXPECT_EQ(militia->OnPlanEnter(recruits, game.At(5, 6)), 4);
    EXPECT_NE(militia->OnPlanEnter(own, game.At(4, 5)), 4);
    EXPECT_NE(militia->OnPlanEnter(herd, game.At(6, 5)), 4);
}

TEST_F(MilitiaTest, EndsWhenTheStructureChangesOwner) {
    CSpell* militia = CastMilitia();
    ASSERT_TRUE(militia);
    SpellRef held(militia);
    // No phase hook follows: the militia must end as part of the change of owner itself.
    game.At(5, 5)->GetFactory()->ChangeOwner(game.Blue(), false);
    EXPECT_TRUE(militia->HasEnded());
}

TEST_F(MilitiaTest, EndsWhenTheLastMilitiamanLeavesTheGame) {
    CSpell* militia = CastMilitia();
    ASSERT_TRUE(militia);
    SpellRef held(militia);
    CGroup* blue = game.Group(game.Blue(), 5, 6, 1);
    militia->OnPreCombatPhase();
    CGroup* guard = game.At(5, 5)->GetGroup();
    ASSERT_TRUE(guard);
    // The men are copied into a vector first, since a kicked creature may drop out of the chain
    // that a walk would follow.
    std::vector<QVCreature*> men = Creatures(guard);
    // Kicks the first three of the four men. The militia must last as long as a single man is
    // left.
    for (std::size_t i = 0; i + 1 < men.size(); ++i)
        men[i]->Kick(blue->GetFirstCreature(), nullptr, 3);
    EXPECT_FALSE(militia->HasEnded());
    men.back()->Kick(blue->GetFirstCreature(), nullptr, 3);
    EXPECT_TRUE(militia->HasEnded());
    // Nothing is held and nothing comes back.
    militia->OnAllCombatOver();
    militia->OnPreCombatPhase();
    // The town may have no group or one without living creatures; both pass, and only a living
    // creature fails.
    EXPECT_FALSE(game.At(5, 5)->GetGroup() && game.At(5, 5)->GetGroup()->HasLivingCreature());
}

TEST_F(MilitiaTest, TwoMilitiasAndAnotherHopKeepTheirOwnGroups) {
    PlaceTown(game.At(8, 5), game.Blue());
    CSpell* red = CastMilitia();
    CSpell* blue = CastMilitia(8, 5, game.Blue());
    ASSERT_TRUE(red);
    ASSERT_TRUE(blue);
    // A third group held off the board by another hop, for blue.
    CGroup* traveller = game.Group(game.Blue(), 2, 8, 1);
    // The blue militia's spell is passed along with the traveller, so Blue's waiting men and this
    // group must be told apart by more than their player.
    ASSERT_TRUE(BoardHop::SendOffBoard(traveller->GetFirstCreature(), 3, blue, game.At(2, 8)));
    ASSERT_EQ(game.At(2, 8)->GetGroup(), nullptr);

    // Enemies beside both towns.
    game.Group(game.Blue(), 5, 6, 1);
    game.Group(game.Red(), 8, 6, 1);
    // The groups left the board in the order red, blue, traveller, and blue is called first. A hop
    // that took the oldest group would bring out Red's men, and one that took the newest would
    // bring out the traveller.
    blue->OnPreCombatPhase();
    red->OnPreCombatPhase();
    CGroup* redGuard = game.At(5, 5)->GetGroup();
    CGroup* blueGuard = game.At(8, 5)->GetGroup();
    ASSERT_TRUE(redGuard);
    ASSERT_TRUE(blueGuard);
    EXPECT_NE(redGuard, blueGuard);
    EXPECT_EQ(redGuard->GetController(), game.Red());
    EXPECT_EQ(blueGuard->GetController(), game.Blue());
    for (CGroup* g : {redGuard, blueGuard}) {
        EXPECT_EQ(Creatures(g).size(), 4u);
        for (QVCreature* c : Creatures(g)) EXPECT_TRUE(IsOfHouseAndClass(c, 2048, 0x1000));
    }
    red->OnAllCombatOver();
    blue->OnAllCombatOver();
    EXPECT_EQ(game.At(5, 5)->GetGroup(), nullptr);
    EXPECT_EQ(game.At(8, 5)->GetGroup(), nullptr);
    // The traveller stays away: neither militia's return from combat may bring it back.
    EXPECT_EQ(game.At(2, 8)->GetGroup(), nullptr);
    red->OnPreCombatPhase();
    EXPECT_EQ(game.At(5, 5)->GetGroup(), redGuard);
}

// ------------------------------------------------------------ Unicorn Herd

TEST_F(HopeLegendTest, AUnicornsKillerLosesItsLevelOnce) {
    CGroup* herd = Summon(441, game.Blue(), 6, 6);
    ASSERT_TRUE(herd);
    std::vector<QVCreature*> unicorns = Creatures(herd);
    ASSERT_EQ(unicorns.size(), 3u);
    EXPECT_EQ(CountWith(herd, 4184), 3);
    for (QVCreature* c : unicorns) EXPECT_EQ(c->GetOwner(), game.Blue());

    CGroup* red = game.Group(game.Red(), 6, 7, 1, 1);
    QVCreature* swordsman = red->GetFirstCreature();
    // Raised to 2 so that the curse is seen to take the whole level and not one step of it: 2
    // becomes 0.
    swordsman->SetLevel(2);
    ASSERT_EQ(swordsman->GetLevel(), 2);
    unicorns[0]->Kick(swordsman, nullptr, 3);
    ASSERT_TRUE(swordsman->FindSpell(4185));
    EXPECT_EQ(swordsman->FindSpell(4185)->GetOwner(), game.Blue());
    EXPECT_EQ(swordsman->GetLevel(), 0);
    unicorns[1]->Kick(swordsman, nullptr, 3);
    int curses = 0;
    // Walks the whole spell list because FindSpell yields one spell and could not show a second
    // curse. Empty and dead nodes are passed over.
    for (CSpellNode* n = swordsman->GetSpellList(); n; n = n->Next())
        curses += n->Spell() && n->Spell()->GetNumber() == 4185 && !n->IsDead();
    EXPECT_EQ(curses, 1);
    // A monster killer is left alone.
    CGroup* iron = Summon(64, game.Red(), 2, 2);
    ASSERT_TRUE(iron);
    // This killer is Red's, as the swordsman was, so what spares it is being a monster and not its
    // player.
    unicorns[2]->Kick(iron->GetFirstCreature(), nullptr, 3);
    EXPECT_EQ(iron->GetFirstCreature()->FindSpell(4185), nullptr);
}

// ------------------------------------------------------------ Zana's Blessing

struct BlessingTest : HopeLegendTest {
    // Set by Bless and read by Copies; while it is still null, Copies returns an empty list.
    CGroup* group = nullptr;
    // Returns void because ASSERT_TRUE can be used only in a function that does.
    void Bless(int swordsmen) {
        group = game.Group(game.Red(), 4, 4, swordsmen);
        ASSERT_TRUE(game.CastOn(453, game.Red(), group));
    }
    std::vector<CSpell*> Copies() {
        std::vector<CSpell*> out;
        for (QVCreature* c : Creatures(group))
            if (CSpell* s = c->FindSpell(453)) out.push_back(s);
        return out;
    }
};

TEST_F(BlessingTest, OneCastMakesOneArcherAndNoneByInfection) {
    Bless(3);
    std::vector<QVCreature*> all = Creatures(group);
    // Three swordsmen and one archer, who joins last and so is all[3]. If each swordsman's copy
    // had made an archer, there would be at least 6.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_TRUE(IsOfHouseAndClass(all[3], 2048, 0x2000));
    EXPECT_EQ(CountWith(group, 4282), 1);
    EXPECT_TRUE(all[3]->FindSpell(4282));
    // The newcomer carries a copy too, and made nobody.
    EXPECT_EQ(Copies().size(), 4u);
    // A recruit that joins later gets a copy and makes none either.
    MakeRecruitForGroup(group, group->GetSquare(), 1, 0x1000, -1);
    // Four and the recruit make 5; a sixth would be an archer made by the recruit's copy.
    EXPECT_EQ(Creatures(group).size(), 5u);
}

TEST_F(BlessingTest, AtBattleStartTheSpeakerEndsItAndTwoArchersJoin) {
    Bless(3);
    CGroup* blue = game.Group(game.Blue(), 4, 5, 2);
    // The groups are paired by hand in both directions, because only the hook is called and no
    // battle is run.
    group->SetOpponent(blue);
    blue->SetOpponent(group);
    std::vector<CSpell*> copies = Copies();
    ASSERT_FALSE(copies.empty());
    // The second copy is taken on purpose: the speaker need not be the first carrier in the group.
    SpellRef speaker(copies[1]);
    speaker->OnBeginCombat();
    EXPECT_TRUE(Copies().empty());
    EXPECT_TRUE(speaker->HasEnded());
    std::vector<QVCreature*> all = Creatures(group);
    // The four from the cast and two new archers make 6. With the archer of the cast, three now
    // carry 4282, and they fill places 3 to 5.
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(CountWith(group, 4282), 3);
    for (std::size_t i = 3; i < all.size(); ++i)
        EXPECT_TRUE(IsOfHouseAndClass(all[i], 2048, 0x2000));
}

TEST_F(BlessingTest, ACopyBesideAnotherSpeakerDoesNothing) {
    Bless(2);
    std::vector<CSpell*> copies = Copies();
    ASSERT_GE(copies.size(), 2u);
    // Marks the first copy as speaker without running its hook, so the second finds the place
    // taken: it does not end, and the group stays at 2 + 1 = 3.
    static_cast<CInfectiousCreatureSpell*>(copies[0])->SetLeadCarrier(true);
    copies[1]->OnBeginCombat();
    EXPECT_FALSE(copies[1]->HasEnded());
    EXPECT_EQ(Creatures(group).size(), 3u);
}

TEST_F(BlessingTest, AFullGroupGetsNoArcherButTheBlessingEnds) {
    // Seven swordsmen and the archer of the cast fill the group at 8. The ending must not depend
    // on whether an archer could be made.
    Bless(7);
    ASSERT_EQ(Creatures(group).size(), 8u);
    std::vector<CSpell*> copies = Copies();
    ASSERT_FALSE(copies.empty());
    SpellRef speaker(copies[0]);
    speaker->OnBeginCombat();
    EXPECT_TRUE(speaker->HasEnded());
    EXPECT_TRUE(Copies().empty());
    EXPECT_EQ(Creatures(group).size(), 8u);
}

TEST_F(BlessingTest, TheArchersLeaveTheGameAfterAllCombat) {
    Bless(3);
    ASSERT_EQ(Creatures(group).size(), 4u);
    // No enemy group is placed, so the archer must leave even after a turn in which its group had
    // nobody to fight.
    game.RunTurn();
    EXPECT_EQ(Creatures(group).size(), 3u);
    EXPECT_EQ(CountWith(group, 4282), 0);
}

// ------------------------------------------------------------ Layers

TEST_F(HopeLegendTest, FixedRecruitsStopAtTheFirstThatIsNotMade) {
    CGroup* group = game.Group(game.Red(), 3, 7, 6);
    // The group holds 6 and four more are asked for. Two fit, the third finds the group full at 8,
    // and the answer is false; the two already made stay. 4096 is the 0x1000 used above for
    // swordsmen, and 8192 below is the archers' 0x2000.
    EXPECT_FALSE((TCreateFixedRecruits<4, 2048, 4096>{}(group, 0)));
    EXPECT_EQ(Creatures(group).size(), 8u);
    CGroup* fresh = CreateGroupOnSquare(game.Red(), game.At(7, 3));
    EXPECT_TRUE((TCreateFixedRecruits<4, 2048, 8192>{}(fresh, 0)));
    ASSERT_EQ(Creatures(fresh).size(), 4u);
    for (QVCreature* c : Creatures(fresh)) EXPECT_TRUE(IsOfHouseAndClass(c, 2048, 0x2000));
}

// A recruit group maker that hands the group a group spell and a spell for
// every creature.
class SGroupWithSpells
    : public TCreateRecruitGroup<1, TCreateFixedRecruits<3, 1, 4096>, ESpell<CSpell, 4, 16>> {
public:
    using TCreateRecruitGroup::TCreateRecruitGroup;
    int GetNumber() const override { return 992; }
    void CollectGroupSpells(CPlayer* owner, std::vector<CSpell*>& spells) override {
        spells.push_back(CreateSpell(453, owner));
    }
    // Makes a new 4185 on each call; the test below expects the first two creatures to carry
    // different objects.
    void CollectCreatureSpells(CPlayer* owner, std::vector<CSpell*>& spells) override {
        spells.push_back(MakeHelperSpell(4185, owner));
    }
    // Keeps the group for the test, which compares it with the square's group and with
    // CreatedGroup.
    void OnGroupCreated(CGroup* group) override { made = group; }
    CGroup* made = nullptr;
};

TEST_F(HopeLegendTest, AddsSpellsToGroupGivesTheGroupAndEveryCreatureItsSpells) {
    auto* spell = new SGroupWithSpells(game.Red());
    // The spell goes through Cast and not CastOn, so its target has to be set by hand first.
    spell->SetTarget(game.At(2, 6));
    ASSERT_TRUE(game.Cast(spell));
    CGroup* group = spell->made;
    ASSERT_TRUE(group);
    EXPECT_EQ(game.At(2, 6)->GetGroup(), group);
    EXPECT_EQ(spell->CreatedGroup(), group);
    // Three recruits and the Blessing's archer, who joined with the group
    // spell; the creature spell then is a fresh one on each of the four.
    std::vector<QVCreature*> all = Creatures(group);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(CountWith(group, 453), 4);
    EXPECT_EQ(CountWith(group, 4185), 4);
    EXPECT_NE(all[0]->FindSpell(4185), all[1]->FindSpell(4185));
    EXPECT_EQ(all[1]->FindSpell(4185)->GetOwner(), game.Red());
}

} // namespace
