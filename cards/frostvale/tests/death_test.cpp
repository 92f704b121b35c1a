// The Frostvale Death cards in a real game: cast through the kernel's cast
// path, turns run by the turn runner.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/battle.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_groups.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "model/tests/log_capture.h"
#include "model/town.h"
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

// Casts the Death cards in a single headless game and reads the outcome from squares, creatures,
// the world and the log. Some tests let RunTurn play everything; others put a CBattle on the
// kernel by hand and call a spell's combat hooks directly, which gives exact control over who dies
// and when. Such a battle is a local object, so the kernel's pointer is set back to null before
// the test ends. Spells that are questioned after they may have ended are held in a SpellRef.
struct FrostvaleDeathTest : ::testing::Test {
    qvtest::Headless headless;
    CardGame game;

    void Lay(int x, int y, int kind) {
        AddHelperToTarget(game.At(x, y), kind, nullptr, false, true);
        // A failed ASSERT in a helper leaves just the helper, so the calling test would carry on
        // with the wrong terrain.
        ASSERT_EQ(game.At(x, y)->GetTerrainKind(), kind);
    }
    CSpellTarget* Square(int x, int y) { return SpellBoard::AsTarget(game.At(x, y)); }
    static void Kill(QVCreature* c) { c->Ding(nullptr, nullptr, 100, 12); }
    static void Weaken(CGroup* g) {
        for (QVCreature* c : g->Walk()) c->Ding(nullptr, nullptr, c->GetHitPoints() - 1, 12);
    }
    // A dead creature is listed as -1, which keeps its place in the list and cannot be mistaken
    // for a living creature's hit points.
    static std::vector<int> Hp(CGroup* g) {
        std::vector<int> out;
        for (QVCreature* c : g->Walk()) out.push_back(c->IsAlive() ? c->GetHitPoints() : -1);
        return out;
    }
    bool ChatHas(const std::string& text) {
        for (const auto& line : game.ui.chat)
            if (line.text.find(text) != std::string::npos) return true;
        return false;
    }
    CTown* Town(int x, int y, CPlayer* owner) {
        CSquare* square = game.At(x, y);
        auto town = std::make_unique<CTown>(square, owner, 0, 0);
        // The raw pointer is taken before the move, because the square owns the town afterwards
        // and the local unique_ptr is empty.
        CTown* made = town.get();
        square->TakeStructure(std::move(town));
        return made;
    }
    CGroup* GroupAt(int x, int y) { return game.At(x, y)->GetGroup(); }
    bool OnWorld(int number) { return game.kernel.GetWorld()->FindSpell(number) != nullptr; }
};

TEST_F(FrostvaleDeathTest, EveryCardAnswersItsNumberNameTypeAndTarget) {
    // Each row gives number, name, type and target, in that order.
    qvtest::ExpectCardIdentities(game.Red(), {{821, "Bone Chariot", 3, 12},
                                              {822, "Day of the Dead", 4, 128},
                                              {823, "Drought", 4, 16},
                                              {824, "Ghost Town", 3, 64},
                                              {825, "Harmattan", 3, 12},
                                              {826, "Sacrifice", 2, 4},
                                              {827, "Sandstorm", 4, 4},
                                              {828, "Soul Jar", 4, 4},
                                              {829, "Reaper", 3, 1},
                                              {830, "The Withering", 4, 128}});
    SpellRef drought(MakeHelperSpell(4300, game.Red()));
    ASSERT_TRUE(drought);
    EXPECT_TRUE(drought->GetEnchantFlag());
    EXPECT_EQ(drought->GetIdentityNumber(), 823);
    // Unlike 4300, these two are refused by the ordinary helper factory and can be made just
    // through the restore path.
    for (int helper : {4301, 4302}) {
        EXPECT_FALSE(MakeHelperSpell(helper, game.Red())) << helper;
        SpellRef restored(MakeRestoreOnlySpell(helper, game.Red()));
        ASSERT_TRUE(restored) << helper;
        EXPECT_EQ(restored->GetNumber(), helper);
        EXPECT_FALSE(restored->GetEnchantFlag());
    }
}

TEST_F(FrostvaleDeathTest, DayOfTheDeadRaisesSkeletonsWhereAGroupWasWipedOutInBattle) {
    CGroup* red = game.Group(game.Red(), 4, 4, 6);
    CGroup* blue = game.Group(game.Blue(), 4, 6, 2);
    // With 1 hit point each, the two blues are wiped out by the six reds within the one turn
    // played below.
    Weaken(blue);
    ASSERT_TRUE(game.CastOn(822, game.Red(), &game.world));
    CompleteGroupMoveTo(blue, game.At(4, 5));
    CompleteGroupMoveTo(red, game.At(4, 5));
    qvtest::LogCapture log(6);
    game.RunTurn();
    // Blue set out from 4, 6 and died on 4, 5. The skeletons rise on the square the group came
    // from, one for each of the two dead, and belong to the neutral player.
    CGroup* raised = GroupAt(4, 6);
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->GetOwner(), game.Neutral());
    EXPECT_EQ(raised->CountLiving(), 2);
    // 41 is the card number of the skeletons, the same one the next test casts from.
    EXPECT_EQ(raised->GetFirstCreature()->GetInspectionCardId(), 41);
    EXPECT_TRUE(log.Has("  Day[<04, 06>]: 2 @ ")) << log.Text();
    // The red victors stand on the square they fought for: nothing rises there.
    EXPECT_EQ(GroupAt(4, 5)->GetOwner(), game.Red());
    EXPECT_FALSE(OnWorld(822));
}

TEST_F(FrostvaleDeathTest, DayOfTheDeadRaisesNothingOverAStructureAGroupOrNonRecruits) {
    // A blue group wiped out in battle on its own town.
    CGroup* red = game.Group(game.Red(), 8, 4, 6);
    // The fight is the same as in the test above, so the town on blue's starting square is what
    // keeps the two dead from rising.
    Town(8, 6, game.Blue());
    CGroup* townGroup = game.Group(game.Blue(), 8, 6, 2);
    Weaken(townGroup);
    CompleteGroupMoveTo(townGroup, game.At(8, 5));
    CompleteGroupMoveTo(red, game.At(8, 5));
    ASSERT_TRUE(game.CastOn(822, game.Blue(), &game.world));
    game.RunTurn();
    ASSERT_EQ(GroupAt(8, 5), red);
    EXPECT_FALSE(GroupAt(8, 6));
    EXPECT_FALSE(OnWorld(822));

    // A group that moved onto the square of a wiped-out group; a death
    // outside battle; monsters and a novice dying in battle.
    SpellRef day(game.CastOn(822, game.Red(), &game.world));
    ASSERT_TRUE(day);
    // This death comes before SetBattle, so it happens outside any battle and must not be counted.
    Kill(game.Group(game.Blue(), 2, 2, 1)->GetFirstCreature());
    CSpell* skeletons = MakeCardSpell(41, game.Blue());
    skeletons->SetCharge(2);
    skeletons->SetTarget(Square(2, 8));
    ASSERT_TRUE(game.Cast(skeletons));
    CGroup* monsters = GroupAt(2, 8);
    ASSERT_TRUE(monsters);
    CBattle battle(nullptr, monsters, red);
    // From here until the pointer is cleared, deaths count as battle deaths. The skeletons and the
    // novice die inside this stretch, so it is their kind that rules them out.
    game.kernel.SetBattle(&battle);
    for (QVCreature* c : monsters->Walk()) Kill(c);
    CGroup* novices = CreateGroupOnSquare(game.Blue(), game.At(3, 3));
    QVCreature* novice = MakeRecruitForGroup(novices, game.At(3, 3), 1, 0x8000, 0);
    ASSERT_TRUE(novice);
    Kill(novice);
    // The square is emptied so that a group left standing there cannot be the reason why nothing
    // rises.
    game.At(3, 3)->RemoveGroup(novices);
    CGroup* wiped = game.Group(game.Blue(), 6, 6, 2);
    for (QVCreature* c : wiped->Walk()) Kill(c);
    game.kernel.SetBattle(nullptr);
    game.At(6, 6)->RemoveGroup(wiped);
    // Two blue recruits died in battle on this square and would qualify, but a red group now
    // stands on it and has to stay as it is.
    CGroup* moved = game.Group(game.Red(), 6, 6, 1);
    day->OnAllCombatOver();
    EXPECT_FALSE(GroupAt(2, 8));
    EXPECT_FALSE(GroupAt(3, 3));
    // The creature killed on 2, 2 was never taken off its square, so a group without living
    // members may still be there.
    EXPECT_FALSE(GroupAt(2, 2) && GroupAt(2, 2)->CountLiving() > 0);
    EXPECT_EQ(GroupAt(6, 6), moved);
    EXPECT_TRUE(day->HasEnded());
    // Made outside any group, the novice is the test's own.
    if (!novice->GetGroup()) delete novice;
}

TEST_F(FrostvaleDeathTest, DayOfTheDeadAddsTheDeathsOfSeveralGroupsAndPlayersOnASquare) {
    SpellRef day(game.CastOn(822, game.Red(), &game.world));
    ASSERT_TRUE(day);
    CGroup* foe = game.Group(game.Blue(), 8, 8, 1);
    // The foe is put on both sides because no fight is played; the battle merely has to be present
    // while the creatures are killed.
    CBattle battle(nullptr, foe, foe);
    game.kernel.SetBattle(&battle);
    // A red group loses one of three on the square and leaves it ...
    CGroup* first = game.Group(game.Red(), 5, 5, 3);
    Kill(first->GetFirstCreature());
    game.At(5, 5)->RemoveGroup(first);
    // Moving a group by hand takes both links: the square's group and the group's own square.
    // Setting one alone would leave them disagreeing.
    game.At(5, 6)->SetGroup(first);
    first->SetSquare(game.At(5, 6));
    // ... then a blue group is wiped out there.
    CGroup* second = game.Group(game.Blue(), 5, 5, 1, 1);
    for (QVCreature* c : second->Walk()) Kill(c);
    game.kernel.SetBattle(nullptr);
    game.At(5, 5)->RemoveGroup(second);
    day->OnAllCombatOver();
    CGroup* raised = GroupAt(5, 5);
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->GetOwner(), game.Neutral());
    // One dead red and two dead blues make three, although they belonged to different groups and
    // players.
    EXPECT_EQ(raised->CountLiving(), 3);
    // The square whose group lived raises nothing.
    EXPECT_EQ(GroupAt(5, 6), first);
}

TEST_F(FrostvaleDeathTest, DroughtDriesTheBlockButNotItsForest) {
    for (int y = 4; y <= 6; ++y)
        for (int x = 4; x <= 6; ++x) Lay(x, y, 2);
    // Laid over the kind 2 from the loop. The forest square gets no 4300 helper when the Drought
    // is cast, which is why it still reads 1 after each step.
    Lay(4, 5, 1);
    SpellRef drought(game.CastOn(823, game.Red(), Square(5, 5)));
    ASSERT_TRUE(drought);
    EXPECT_FALSE(drought->GetEnchantFlag());
    EXPECT_FALSE(game.At(4, 5)->FindSpell(4300));
    EXPECT_TRUE(game.At(6, 6)->FindSpell(4300));
    // The kind that the other eight squares show after each turn, starting from 2: first 7, then
    // 0, then 12, and 4 at the end.
    const int steps[] = {7, 0, 12, 4};
    for (int kind : steps) {
        game.RunTurn();
        for (int y = 4; y <= 6; ++y)
            for (int x = 4; x <= 6; ++x)
                EXPECT_EQ(game.At(x, y)->GetTerrainKind(), x == 4 && y == 5 ? 1 : kind)
                    << x << "," << y;
        EXPECT_FALSE(drought->HasEnded());
    }
    // The fourth turn brings the last terrain but leaves the Drought running; it takes a fifth to
    // remove the helpers and end the spell.
    game.RunTurn();
    EXPECT_FALSE(game.At(5, 5)->FindSpell(4300));
    EXPECT_TRUE(drought->HasEnded());
}

TEST_F(FrostvaleDeathTest, HarmattanHidesTheGroupFromTheOpponentOnlyOnDesert) {
    CGroup* enemy = game.Group(game.Blue(), 8, 8, 1);
    EXPECT_FALSE(game.CastOn(825, game.Red(), enemy));
    CGroup* group = game.Group(game.Red(), 4, 4, 2);
    Lay(4, 4, 4);
    ASSERT_TRUE(game.CastOn(825, game.Red(), group));
    for (QVCreature* c : group->Walk()) {
        EXPECT_FALSE(c->IsVisibleTo(game.Blue()));
        EXPECT_TRUE(c->IsVisibleTo(game.Red()));
    }
    game.RunTurn();
    EXPECT_FALSE(group->GetFirstCreature()->IsVisibleTo(game.Blue()));
    // Changing the terrain does not remove the spell. It stays on the creature and just stops
    // hiding it, so visibility follows the square's current kind.
    Lay(4, 4, 0);
    ASSERT_TRUE(group->GetFirstCreature()->FindSpell(825));
    EXPECT_TRUE(group->GetFirstCreature()->IsVisibleTo(game.Blue()));
}

TEST_F(FrostvaleDeathTest, SacrificeTurnsTheGroupIntoMysteryWithoutADeath) {
    CGroup* group = game.Group(game.Red(), 4, 4, 3, 1);
    // The group has four creatures, and killing the last leaves three to be sacrificed.
    Kill(group->Walk()[3]);
    // The jar and the Day of the Dead serve as witnesses: if the sacrifice counted as a death, one
    // would rescue a creature or the other could raise skeletons.
    ASSERT_TRUE(game.CastOn(828, game.Red(), group));
    SpellRef day(game.CastOn(822, game.Blue(), &game.world));
    EXPECT_FALSE(game.CastOn(826, game.Blue(), group));
    auto* red = static_cast<CGamePlayer*>(game.Red());
    const int before = red->ManaIncome(8);
    ASSERT_TRUE(game.CastOn(826, game.Red(), group->GetFirstCreature()->GetGroup()));
    EXPECT_FALSE(GroupAt(4, 4));
    // Three living creatures add 6, so 2 each; the dead fourth adds nothing.
    EXPECT_EQ(red->ManaIncome(8), before + 6);
    // Nobody was rescued and no funeral heard them.
    day->OnAllCombatOver();
    EXPECT_FALSE(GroupAt(4, 4));
    game.RunTurn();
    EXPECT_EQ(red->ManaIncome(8), before + 6);
    // The income outlasts the first turn and goes with the second, together with the world helper
    // 4302 that carries it.
    game.RunTurn();
    EXPECT_FALSE(OnWorld(4302));
    EXPECT_EQ(red->ManaIncome(8), before);
}

TEST_F(FrostvaleDeathTest, SandstormHurtsStopsAndHidesAGroupOnDesert) {
    CGroup* group = game.Group(game.Red(), 4, 4, 2);
    Lay(4, 4, 0);
    EXPECT_FALSE(game.CastOn(827, game.Blue(), group));
    Lay(4, 4, 4);
    // A move is ordered first so that the cast has one to cancel. The group still stands on 4, 4
    // after the turn.
    CompleteGroupMoveTo(group, game.At(4, 5));
    const std::vector<int> hp = Hp(group);
    ASSERT_TRUE(game.CastOn(827, game.Blue(), group));
    EXPECT_EQ(Hp(group), (std::vector<int>{hp[0] - 1, hp[1] - 1}));
    EXPECT_FALSE(group->PeekMove());
    // Unlike Harmattan, the storm hides the group from its owner as well.
    for (QVCreature* c : group->Walk())
        for (CPlayer* p : {game.Red(), game.Blue()}) EXPECT_FALSE(c->IsVisibleTo(p));
    game.RunTurn();
    EXPECT_EQ(GroupAt(4, 4), group);
    EXPECT_FALSE(group->GetFirstCreature()->IsVisibleTo(game.Red()));
    game.RunTurn();
    EXPECT_FALSE(group->GetFirstCreature()->FindSpell(827));
    EXPECT_TRUE(group->GetFirstCreature()->IsVisibleTo(game.Blue()));

    ASSERT_TRUE(game.CastOn(827, game.Blue(), group));
    // Leaving the desert kind removes the storm at once, without a turn being run, where Harmattan
    // would stay on the creature.
    Lay(4, 4, 2);
    for (QVCreature* c : group->Walk()) EXPECT_FALSE(c->FindSpell(827));
}

using SDoomOnUndo = qvtest::TDoomOnUndo<954>;

TEST_F(FrostvaleDeathTest, SoulJarSavesTheFirstToDieAndSendsItOffAlone) {
    CGroup* group = game.Group(game.Red(), 4, 4, 3);
    std::vector<QVCreature*> c = group->Walk();
    EXPECT_FALSE(game.CastOn(828, game.Blue(), group));
    // The Bone Chariot is there to show that a rescue strips the creature's other spells along
    // with the jar itself.
    ASSERT_TRUE(game.CastOn(821, game.Red(), group));
    ASSERT_TRUE(game.CastOn(828, game.Red(), group));
    ASSERT_TRUE(c[1]->FindSpell(828));
    // The second creature is killed first, so the rescue depends on who dies first and not on the
    // place in the group.
    Kill(c[1]);
    EXPECT_TRUE(c[1]->IsAlive());
    EXPECT_EQ(c[1]->GetHitPoints(), c[1]->GetMaxHitPoints());
    EXPECT_FALSE(c[1]->FindSpell(828));
    EXPECT_FALSE(c[1]->FindSpell(821));
    EXPECT_NE(c[1]->GetGroup(), group);
    ASSERT_TRUE(c[1]->GetGroup());
    EXPECT_NE(GroupAt(4, 4), c[1]->GetGroup());
    EXPECT_EQ(GroupAt(4, 4), group);
    EXPECT_EQ(group->CountLiving(), 2);
    // One rescue: the next to die dies.
    Kill(c[2]);
    EXPECT_FALSE(c[2]->IsAlive());
    // It comes back when its square is free.
    game.RunTurn();
    EXPECT_NE(GroupAt(4, 4), c[1]->GetGroup());
    // The rescued creature cannot return while its old group holds 4, 4. Moving that group away
    // frees the square, and two more turns give it time to come back.
    CompleteGroupMoveTo(group, game.At(4, 3));
    game.RunTurn();
    game.RunTurn();
    CGroup* back = c[1]->GetGroup();
    ASSERT_TRUE(back && back->GetSquare());
    // Checks the link in both directions, since a group may name a square that holds another
    // group.
    EXPECT_EQ(back->GetSquare()->GetGroup(), back);
}

TEST_F(FrostvaleDeathTest, ASoulJarWhoseDispelKillsTheCreatureLetsItDie) {
    CGroup* group = game.Group(game.Red(), 4, 4, 2);
    std::vector<QVCreature*> c = group->Walk();
    ASSERT_TRUE(game.CastOn(828, game.Red(), group));
    auto* doom = new SDoomOnUndo(game.Red());
    doom->SetCreature(c[0]);
    ASSERT_TRUE(game.Cast(doom));
    // The rescue dispels what is on the creature, and undoing the doom spell kills it. The jar
    // must then let it stay dead and report that in the chat.
    Kill(c[0]);
    EXPECT_FALSE(c[0]->IsAlive());
    EXPECT_TRUE(ChatHas(" died during dispel!"));
}

TEST_F(FrostvaleDeathTest, ReaperStrikesHarderInTheSecondRound) {
    CGroup* group = game.Group(game.Red(), 4, 4, 2, 1);
    std::vector<QVCreature*> c = group->Walk();
    // The creature added by the last argument of Group is not accepted as a target, while the
    // first recruit is.
    EXPECT_FALSE(game.CastOn(829, game.Red(), c[2]));
    const int melee0 = c[0]->GetMelee(), melee1 = c[1]->GetMelee();
    SpellRef reaper(game.CastOn(829, game.Red(), c[0]));
    ASSERT_TRUE(reaper);
    EXPECT_EQ(c[0]->GetMelee(), melee0 + 1);
    EXPECT_EQ(c[1]->GetMelee(), melee1);
    ASSERT_TRUE(c[1]->FindSpell(4301));
    CGroup* foe = game.Group(game.Blue(), 4, 5, 1);
    CBattle battle(nullptr, group, foe);
    game.kernel.SetBattle(&battle);
    // Looked up afresh on each call, so the same lambda can show after the Expire below that no
    // helper is left.
    auto helpers = [&] {
        std::vector<CSpell*> out;
        for (QVCreature* x : c)
            if (CSpell* s = x->FindSpell(4301)) out.push_back(s);
        return out;
    };
    for (CSpell* s : helpers()) s->OnBeginCombat();
    for (int round : {1, 2, 3}) {
        for (CSpell* s : helpers()) s->OnNewCombatRound(round);
        // The second round alone adds 1. The Reaper's own creature goes through +1, +2, +1 and its
        // companion through 0, +1, 0.
        const int extra = round == 2 ? 1 : 0;
        EXPECT_EQ(c[0]->GetMelee(), melee0 + 1 + extra) << round;
        EXPECT_EQ(c[1]->GetMelee(), melee1 + extra) << round;
    }
    for (CSpell* s : helpers()) s->OnEndCombat();
    game.kernel.SetBattle(nullptr);
    // Ending the Reaper must take back both its own +1 and the helpers on the group.
    reaper->Expire();
    EXPECT_TRUE(helpers().empty());
    EXPECT_EQ(c[0]->GetMelee(), melee0);
}

TEST_F(FrostvaleDeathTest, TheWitheringHurtsEveryCreatureForAsManyTurnsAsItWasPaid) {
    CGroup* red = game.Group(game.Red(), 4, 4, 2);
    CGroup* blue = game.Group(game.Blue(), 8, 8, 1, 1);
    CSpell* withering = CreateSpell(830, game.Blue());
    CSpellCost paid = withering->GetOwnCost();
    // The amount paid sets the duration, so 2 here means two turns. It has to be in place before
    // the cast.
    paid.Set(8, 2, 0);
    withering->SetCost(paid);
    withering->SetTarget(&game.world);
    SpellRef held(game.Cast(withering));
    ASSERT_TRUE(held);
    const std::vector<int> r = Hp(red), b = Hp(blue);
    for (int turn = 1; turn <= 2; ++turn) {
        game.RunTurn();
        // Compared with the values from before the first turn, so the loss adds up: 1 after the
        // first turn and 2 after the second, for both players' creatures.
        for (std::size_t i = 0; i < r.size(); ++i) EXPECT_EQ(Hp(red)[i], r[i] - turn) << turn;
        for (std::size_t i = 0; i < b.size(); ++i) EXPECT_EQ(Hp(blue)[i], b[i] - turn) << turn;
    }
    EXPECT_TRUE(withering->HasEnded());
}

} // namespace
