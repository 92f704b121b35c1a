// The Gildmoor Hope cards built so far, cast in the fixture game with the
// turns run for real where the card acts on its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/gildmoor/tests/gildmoor_test_support.h"
#include "kernel/game/game_kernel.h"
#include "model/battle.h"
#include "model/creation.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rule_constants.h"
#include "model/rules_recruits.h"
#include "model/square.h"
#include "spells/spell.h"
#include "spells/spell_links.h"
#include "spells/spell_node.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_identities.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

// Casts the Hope cards one by one and checks what each refuses, creates, moves or ends. World
// cards go through OnWorld, the others through the game's CastOn, and the tests then run turns,
// fight a battle or call a spell's hook directly before they look at the board. A fixture game is
// built afresh for each test, so casts, turns and groups pile up only within one test, and the
// order of steps inside it matters. Heartsong has its own fixture on top, which finds the hero by
// his helper spell and runs whole battles.
constexpr int kClarity = 4;

struct GildmoorHopeTest : ::testing::Test {
    // Declared before the game, so it is built first and destroyed last, and the game lives
    // entirely within it.
    qvtest::Headless headless;
    CardGame game; // red is the local player

    // Gives null both when the number makes no spell and when the cast is refused, so a test of a
    // refusal just expects a false result. The spell must have its target before it is cast.
    CSpell* OnWorld(int number, CPlayer* owner, int mode = 0) {
        CSpell* spell = CreateSpell(number, owner);
        if (!spell) return nullptr;
        spell->SetTarget(&game.world);
        return game.Cast(spell, mode);
    }
    // Counts live spells only; one that has ended no longer counts even if it is still attached.
    int Count(int number) { return gildmoor::CountOn(&game.world, number); }
};

TEST_F(GildmoorHopeTest, EveryCardAnswersItsNumberNameTypeAndTarget) {
    qvtest::ExpectCardIdentities(game.Red(), {{1032, "Abstention", 4, 128},
                                              {1033, "Aurora", 2, 128},
                                              {1034, "Charmed Existence", 3, 1},
                                              {1035, "Heartsong", 5, 16},
                                              {1036, "Master Armorer", 3, 64},
                                              {1037, "Recall", 2, 4},
                                              {1038, "Spiritual Advisers", 2, 128},
                                              {1039, "Zana's Escape", 4, 128}});
    // The helpers shown as their cards are enchantments and stack.
    for (auto [helper, card] : {std::pair{4354, 1032}, {4355, 1033}, {4357, 1036}}) {
        SpellRef h(MakeHelperSpell(helper, game.Red()));
        ASSERT_TRUE(h) << helper;
        // A helper reports its card's number as its identity: 4354 answers 1032, although it was
        // made under its own number.
        EXPECT_EQ(h->GetIdentityNumber(), card);
        EXPECT_TRUE(h->GetEnchantFlag()) << helper;
        EXPECT_TRUE(h->IsStackable()) << helper;
    }
    SpellRef adviser(MakeHelperSpell(4356, game.Red()));
    ASSERT_TRUE(adviser);
    // Helper 4356 is the exception among the four: it does not carry the enchant flag.
    EXPECT_FALSE(adviser->GetEnchantFlag());
    SpellRef abstention(CreateSpell(1032, game.Red()));
    EXPECT_TRUE(abstention->IsStackable());
    EXPECT_EQ(abstention->GetHelperId(), 4354);
    EXPECT_EQ(SpellRef(CreateSpell(1033, game.Red()))->GetHelperId(), 4355);
    EXPECT_EQ(SpellRef(CreateSpell(1036, game.Red()))->GetHelperId(), 4357);
}

// ------------------------------------------------------------ Abstention

TEST_F(GildmoorHopeTest, AbstentionRefusesItsOwnersWorldSpellsAndDiscardsForThreeTurns) {
    CSpell* card = OnWorld(1032, game.Red());
    ASSERT_TRUE(card);
    // Holds a reference across the turns, so that HasEnded can still be asked after the card has
    // run out.
    SpellRef held(card);
    // The checks come before RunTurn, so they see the card in its first, second and third turn;
    // the third RunTurn then ends it.
    for (int turn = 1; turn <= 3; ++turn) {
        SCOPED_TRACE(turn);
        SpellRef mine(CreateSpell(1038, game.Red())), theirs(CreateSpell(1038, game.Blue()));
        ReasonList reasons;
        // The answer 4 comes with the card's name as the reason, while 5 lets the spell through
        // and adds no reason. The same card number gets both answers, so it is the caster that
        // decides.
        EXPECT_EQ(card->OnAllowEnchant(mine.get(), &reasons), 4);
        EXPECT_EQ(reasons, ReasonList{"Abstention"});
        // The list is reused, so the name from the first question must go before the check that
        // blue's spell adds none.
        reasons.clear();
        EXPECT_EQ(card->OnAllowEnchant(theirs.get(), &reasons), 5);
        EXPECT_TRUE(reasons.empty());
        // A spell on a creature is the owner's to cast.
        SpellRef minion(CreateSpell(1034, game.Red()));
        EXPECT_EQ(card->OnAllowEnchant(minion.get(), &reasons), 5);
        std::string reason;
        EXPECT_FALSE(game.kernel.WhirlpoolFacet().CanDiscard(mine.get(), reason));
        EXPECT_EQ(reason, "Abstention");
        // The real casts agree with the hook: red's is refused and blue's goes through in each of
        // the three turns.
        EXPECT_FALSE(OnWorld(1038, game.Red()));
        EXPECT_TRUE(OnWorld(1038, game.Blue()));
        // The helper that gives the Clarity is not there while the card itself still runs.
        EXPECT_EQ(Count(4354), 0);
        game.RunTurn();
    }
    EXPECT_TRUE(card->HasEnded());
    std::string reason;
    // A new spell is needed here, as the ones asked about above were released at the end of each
    // pass.
    SpellRef later(CreateSpell(1038, game.Red()));
    EXPECT_TRUE(game.kernel.WhirlpoolFacet().CanDiscard(later.get(), reason));
    EXPECT_TRUE(OnWorld(1038, game.Red()));
}

TEST_F(GildmoorHopeTest, AbstentionShowsItsTwoCornerArtsOnItsOwnersClientOnly) {
    SpellRef theirs(OnWorld(1032, game.Blue()));
    ASSERT_TRUE(theirs);
    // Red is the local player, so blue's card leaves both corners empty.
    EXPECT_EQ(game.ui.corners.Shown(2), "");
    EXPECT_EQ(game.ui.corners.Shown(3), "");
    SpellRef mine(OnWorld(1032, game.Red()));
    ASSERT_TRUE(mine);
    EXPECT_EQ(game.ui.corners.Shown(2), "board_UR_abstention");
    EXPECT_EQ(game.ui.corners.Shown(3), "board_LR_stillwater");
    // Blue's card is still held and was not ended, yet the corners go empty: they depend on red's
    // card alone.
    mine->ExpireNow();
    EXPECT_EQ(game.ui.corners.Shown(2), "");
    EXPECT_EQ(game.ui.corners.Shown(3), "");
}

TEST_F(GildmoorHopeTest, AbstentionLeavesTwoClarityForTheRestOfTheGameOncePerFreshCard) {
    // Mode 0 stands for a fresh cast and must leave the helper; the cast marked as a recast must
    // not, or repeated recasts would add Clarity each time.
    for (int mode : {0, kRecastMark}) {
        SCOPED_TRACE(mode);
        // Each mode gets a game of its own, so the helper left by the first pass cannot be counted
        // in the second.
        CardGame g;
        CSpell* card = CreateSpell(1032, g.Red());
        card->SetTarget(&g.world);
        ASSERT_TRUE(g.Cast(card, mode));
        SpellRef held(card);
        // Three turns use the card up; the two turns that follow are where the helper has to be
        // found.
        for (int turn = 0; turn < 3; ++turn) g.RunTurn();
        EXPECT_TRUE(card->HasEnded());
        int helpers = 0, clarity = 0, blues = 0;
        for (int turn = 0; turn < 2; ++turn) {
            g.RunTurn();
            // Starts again from zero each turn, so the final value is what is attached after the
            // last turn and not a sum over both turns.
            helpers = 0;
            for (const SpellRef& s : AttachedSpells(&g.world)) helpers += s->GetNumber() == 4354;
        }
        for (CSpellNode* n = g.world.GetSpellList(true); n; n = n->Next())
            if (n->Spell()) {
                // Each spell on the world may add to the running totals, which start at 0. After a
                // fresh cast red's ends at 2 and blue's stays at 0, so the gain belongs to the
                // owner only.
                n->Spell()->AlterMana(g.Red(), &clarity, kClarity);
                n->Spell()->AlterMana(g.Blue(), &blues, kClarity);
            }
        EXPECT_EQ(helpers, mode == 0 ? 1 : 0);
        EXPECT_EQ(clarity, mode == 0 ? 2 : 0);
        EXPECT_EQ(blues, 0);
    }
}

// ------------------------------------------------------------ Aurora

TEST_F(GildmoorHopeTest, AuroraArmoursTheOwnersRecruitsOnceUntilTheirFirstHitUnseen) {
    CGroup* red = game.Group(game.Red(), 3, 3, 2, 1);
    CGroup* blue = game.Group(game.Blue(), 6, 6, 2);
    // Armour is noted per member, since the group mixes two kinds of recruit; entry i belongs to
    // the i-th creature of the walk.
    std::vector<int> armour;
    for (QVCreature* c : red->Walk()) armour.push_back(c->GetArmor());
    const int blueArmour = blue->GetFirstCreature()->GetArmor();
    ASSERT_TRUE(OnWorld(1033, game.Red()));
    for (std::size_t i = 0; i < armour.size(); ++i) {
        QVCreature* c = red->Walk()[i];
        EXPECT_EQ(c->GetArmor(), armour[i] + 1);
        ASSERT_TRUE(c->FindSpell(4355));
        EXPECT_EQ(c->FindSpell(4355)->GetIdentityNumber(), 1033);
    }
    EXPECT_EQ(blue->GetFirstCreature()->GetArmor(), blueArmour);
    // The first hit from an attacker ends it, with no effect shown.
    QVCreature* struck = red->Walk()[0];
    // Noted just before the blow, so that an equal count afterwards shows the helper ended without
    // a zoom of its own.
    const int zooms = game.ui.Count("ShowSpellZoom");
    // A single point of damage from a blue creature is enough to end the helper, and the armour
    // drops back to the value noted before the cast.
    struck->TakeDamage_(blue->GetFirstCreature(), 1, 0);
    EXPECT_FALSE(struck->FindSpell(4355));
    EXPECT_EQ(struck->GetArmor(), armour[0]);
    EXPECT_EQ(game.ui.Count("ShowSpellZoom"), zooms);
    // A second Aurora gives it again only where it is missing.
    ASSERT_TRUE(OnWorld(1033, game.Red()));
    // The struck creature has lost its helper and gets a new one; the other two still have theirs
    // and must not get a second. So each of the three ends with exactly one.
    for (QVCreature* c : red->Walk()) {
        int held = 0;
        for (const SpellRef& s : AttachedSpells(c)) held += s->GetNumber() == 4355;
        EXPECT_EQ(held, 1) << c->Description();
    }
}

// ------------------------------------------------------------ Charmed Existence

TEST_F(GildmoorHopeTest, CharmedExistenceDodgesTheFirstWouldHitOfEachRound) {
    QVCreature* recruit = game.Group(game.Red(), 3, 3, 1)->GetFirstCreature();
    CSpell* card = game.CastOn(1034, game.Red(), recruit);
    ASSERT_TRUE(card);
    for (int round = 1; round <= 2; ++round) {
        // The new round is what renews the dodge. Asked three times in a round, the card answers
        // 4, 5, 5, and after the next call it starts again with 4.
        card->OnNewCombatRound(round);
        EXPECT_EQ(card->OnAttackedWouldHit(recruit, nullptr), 4) << round;
        EXPECT_EQ(card->OnAttackedWouldHit(recruit, nullptr), 5) << round;
        EXPECT_EQ(card->OnAttackedWouldHit(recruit, nullptr), 5) << round;
    }
}

// ------------------------------------------------------------ Master Armorer

TEST_F(GildmoorHopeTest, MasterArmorerArmoursSwordsmenAndArchersMadeAtItsStructure) {
    // The last argument picks the owner: 0 is red's town and 1 is blue's, so the same cast is
    // refused at (8, 8) and accepted at (3, 3).
    PlaceTown(game.At(3, 3), 0);
    PlaceTown(game.At(8, 8), 1);
    EXPECT_FALSE(game.CastOn(1036, game.Red(), static_cast<CSpellTarget*>(game.At(8, 8))))
        << "not on the opponent's structure";
    ASSERT_TRUE(game.CastOn(1036, game.Red(), static_cast<CSpellTarget*>(game.At(3, 3))));
    CRecruitFactory* town = game.At(3, 3)->GetFactory();
    ASSERT_TRUE(town);
    for (int kind : {0x1000, 0x2000}) {
        // A novice is added first in each pass, so that there is one to train into the recruit.
        town->AddNovices(1, 1, false);
        QVCreature* made = town->TrainBySlot(-1, 1, 1, kind);
        ASSERT_TRUE(made) << kind;
        // The helper is looked for on the creature just trained: the card lies on the square and
        // acts when a recruit is made there.
        CSpell* armour = made->FindSpell(4357);
        ASSERT_TRUE(armour) << kind;
        EXPECT_EQ(armour->GetIdentityNumber(), 1036);
        EXPECT_EQ(armour->GetOwner(), game.Red());
    }
    // Novices get nothing: no creature, no helper.
    const int before = town->NoviceCount();
    town->AddNovices(1, 1, false);
    EXPECT_EQ(town->NoviceCount(), before + 1);
}

// ------------------------------------------------------------ Recall

TEST_F(GildmoorHopeTest, RecallSendsAFriendlyGroupHomeAsNovicesUpToTheQuorvelsLimit) {
    PlaceQuorvel(game.At(2, 2), 0);
    CRecruitFactory* keep = game.At(2, 2)->GetFactory();
    ASSERT_TRUE(keep);
    CGroup* enemy = game.Group(game.Blue(), 8, 8, 2);
    // An enemy group is refused outright, so this cast cannot use up any of the room measured
    // next.
    EXPECT_FALSE(game.CastOn(1037, game.Red(), enemy));
    // The sizes follow from the free places. With a limit of 8 and 3 novices in the keep, room is
    // 5 and the first group has 4, which brings the keep to 7; the group of three then fills the
    // last place and two of its members are lost.
    const int room = MaxNovicesPerStructure() - keep->NoviceCount();
    // With less than two places free the first group would be empty, and the test would show
    // nothing.
    ASSERT_GE(room, 2);
    // A group of fewer than the free places: each member a novice.
    const int first = room - 1;
    CGroup* red = game.Group(game.Red(), 5, 5, first);
    ASSERT_TRUE(game.CastOn(1037, game.Red(), red));
    EXPECT_FALSE(game.At(5, 5)->GetGroup());
    EXPECT_EQ(keep->NoviceCount(), MaxNovicesPerStructure() - 1);
    // One place left for a group of three: the rest are lost.
    ASSERT_TRUE(game.CastOn(1037, game.Red(), game.Group(game.Red(), 5, 5, 2, 1)));
    EXPECT_EQ(keep->NoviceCount(), MaxNovicesPerStructure());
    EXPECT_FALSE(game.At(5, 5)->GetGroup());
}

TEST_F(GildmoorHopeTest, RecallWithoutAQuorvelLosesTheGroup) {
    CGroup* red = game.Group(game.Red(), 5, 5, 2);
    // The cast still succeeds with no Quorvel on the board; the group is gone from its square all
    // the same.
    ASSERT_TRUE(game.CastOn(1037, game.Red(), red));
    EXPECT_FALSE(game.At(5, 5)->GetGroup());
}

// ------------------------------------------------------------ Spiritual Advisers

TEST_F(GildmoorHopeTest, SpiritualAdvisersGiveEveryGroupNotLedByAMonsterAHopeArcher) {
    CGroup* red = game.Group(game.Red(), 3, 3, 1);
    CGroup* blue = game.Group(game.Blue(), 6, 6, 2);
    CGroup* neutral = game.Group(game.Neutral(), 4, 8, 1);
    // Eight members is the full size, so this group has no place for an adviser.
    CGroup* full = game.Group(game.Blue(), 8, 3, 8);
    for (CGroup* g : {red, blue, neutral, full}) ASSERT_TRUE(g->GetSquare());
    // Card 60 supplies the group led by a monster, which must keep its count.
    game.CastOn(60, game.Blue(), static_cast<CSpellTarget*>(game.At(8, 8)));
    CGroup* beasts = game.At(8, 8)->GetGroup();
    ASSERT_TRUE(beasts);
    const int beastCount = beasts->CountLiving();
    ASSERT_TRUE(OnWorld(1038, game.Red()));
    struct Case {
        CGroup* group;
        CPlayer* controller;
        int before;
    } cases[] = {{red, game.Red(), 1}, {blue, game.Blue(), 2}, {neutral, game.Neutral(), 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        SCOPED_TRACE(c.controller == game.Red()    ? "red"
                     : c.controller == game.Blue() ? "blue"
                                                   : "neutral");
        ASSERT_EQ(c.group->CountLiving(), c.before + 1);
        // The new member is expected at the end of the walk, behind those who were there before.
        QVCreature* adviser = c.group->Walk().back();
        EXPECT_EQ(GetCreatureHouseBit(adviser), 2048);
        // The adviser belongs to whoever controls the group, not to red who cast the card: blue's
        // group gets a blue one and the neutral group a neutral one.
        EXPECT_EQ(adviser->GetController(), c.controller);
    }
    EXPECT_EQ(full->CountLiving(), 8) << "a full group refuses its adviser";
    EXPECT_EQ(beasts->CountLiving(), beastCount);
}

// ------------------------------------------------------------ Heartsong

struct GildmoorHeartsongTest : GildmoorHopeTest {
    CSpell* Cast(int x, int y) {
        return game.CastOn(1035, game.Red(), static_cast<CSpellTarget*>(game.At(x, y)));
    }
    // Finds the hero by his helper spell 4353. A null group gives null, so a caller can pass a
    // square's group without checking it first.
    QVCreature* Hero(CGroup* group) {
        for (QVCreature* c : group ? group->Walk() : std::vector<QVCreature*>{})
            if (c->FindSpell(4353)) return c;
        return nullptr;
    }
    // A whole battle of the hero's group against the group on the square.
    void Fight(CGroup* hero, CGroup* other) {
        // Both groups must name each other as opponent before the battle is built. Afterwards only
        // the hero's side is cleared, as the other group may have left the board.
        hero->SetOpponent(other);
        other->SetOpponent(hero);
        CBattle battle(nullptr, hero, other);
        game.kernel.SetBattle(&battle);
        EXPECT_TRUE(battle.RunToEnd());
        game.kernel.SetBattle(nullptr);
        hero->SetOpponent(nullptr);
    }
};

TEST_F(GildmoorHeartsongTest, NeedsTurn26AndNoStructureOrthogonallyNextToItsSquare) {
    game.orders.turn = 25;
    EXPECT_FALSE(Cast(5, 5));
    // The turn is now late enough, so the refusal below comes from the town at (6, 5), which
    // shares a side with (5, 5).
    game.orders.turn = 26;
    PlaceTown(game.At(6, 5), 1);
    EXPECT_FALSE(Cast(5, 5)) << "a town next to it";
    PlaceTown(game.At(3, 3), 1);
    // The town at (3, 3) touches (4, 4) only at a corner, and the one at (6, 5) is two columns
    // away. The earlier refusals did not use up the one cast per game.
    CSpell* card = Cast(4, 4);
    ASSERT_TRUE(card) << "a town on the diagonal does not count";
    QVCreature* hero = Hero(game.At(4, 4)->GetGroup());
    ASSERT_TRUE(hero);
    EXPECT_EQ(GetCreatureHouseBit(hero), 64);
    EXPECT_EQ(hero->GetLevel(), 2);
    EXPECT_EQ(hero->FindSpell(4353)->GetIdentityNumber(), 1035);
    // Scars of Kolekh lies on his group.
    bool scars = false;
    // Spell 808 may hang on the group or on the hero himself; either counts.
    for (const SpellRef& s : AttachedSpells(hero->GetGroup())) scars |= s->GetNumber() == 808;
    for (const SpellRef& s : AttachedSpells(hero)) scars |= s->GetNumber() == 808;
    EXPECT_TRUE(scars);
    // Once per game.
    EXPECT_FALSE(Cast(8, 8));
}

TEST_F(GildmoorHeartsongTest, OnAnEnemyGroupTheHeroJoinsItForItsController) {
    game.orders.turn = 30;
    CGroup* blue = game.Group(game.Blue(), 5, 5, 3);
    // The board lets a square spell onto a square with a group only in a
    // cast that allows groups (mode bit 4, as every card-made cast has).
    EXPECT_FALSE(Cast(5, 5));
    // The refused cast above leaves the card unused, so a new one can still be cast here, this
    // time with the mode given.
    CSpell* card = CreateSpell(1035, game.Red());
    card->SetTarget(game.At(5, 5));
    ASSERT_TRUE(game.Cast(card, 4));
    // Three recruits and the hero make four; he enters the group already there and does not
    // replace it.
    ASSERT_EQ(blue->CountLiving(), 4);
    QVCreature* hero = Hero(blue);
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->GetController(), game.Blue());
}

TEST_F(GildmoorHeartsongTest, ALoneEnemyRecruitJoinsTheHeroAtTheBattlesStartAndTheBattleBreaksOff) {
    game.orders.turn = 30;
    ASSERT_TRUE(Cast(5, 5));
    CGroup* mine = game.At(5, 5)->GetGroup();
    CGroup* lone = game.Group(game.Blue(), 5, 6, 0, 1);
    QVCreature* archer = lone->GetFirstCreature();
    // Read before the battle, so that an equal value afterwards shows the archer joined before
    // being hit.
    const int hp = archer->GetHitPoints();
    Fight(mine, lone);
    // The same creature is moved across, not copied: the pointer taken from the lone group now
    // reports the hero's group and red as its controller.
    EXPECT_EQ(archer->GetGroup(), mine);
    EXPECT_EQ(archer->GetController(), game.Red());
    EXPECT_TRUE(archer->IsAlive());
    EXPECT_EQ(archer->GetHitPoints(), hp) << "no blow was struck";
    // The hero and the archer.
    EXPECT_EQ(mine->CountLiving(), 2);
    EXPECT_FALSE(game.At(5, 6)->GetGroup()) << "the emptied group left the board";
}

TEST_F(GildmoorHeartsongTest, NoLoneMonsterNoGroupOfTwoAndNotIntoAFullGroup) {
    game.orders.turn = 30;
    ASSERT_TRUE(Cast(5, 5));
    CGroup* mine = game.At(5, 5)->GetGroup();
    CSpell* helper = Hero(mine)->FindSpell(4353);
    ASSERT_TRUE(helper);
    // Tells whether the hero's group grew when the helper's start-of-combat hook ran. It calls the
    // hook directly without a battle, so no blow can change the count, and it unlinks both groups
    // again for the next case.
    auto taken = [&](CGroup* other) {
        const int before = mine->CountLiving();
        mine->SetOpponent(other);
        other->SetOpponent(mine);
        helper->OnBeginCombat();
        mine->SetOpponent(nullptr);
        other->SetOpponent(nullptr);
        return mine->CountLiving() != before;
    };
    game.CastOn(60, game.Blue(), static_cast<CSpellTarget*>(game.At(6, 6)));
    CGroup* beast = game.At(6, 6)->GetGroup();
    ASSERT_TRUE(beast);
    while (beast->CountLiving() > 1) beast->Walk().back()->Kick(nullptr, nullptr, 4);
    // Cut down to a single member, the beast is alone as the rule asks, so it is its being a
    // monster that keeps it out.
    EXPECT_FALSE(taken(beast));
    EXPECT_FALSE(taken(game.Group(game.Blue(), 4, 5, 2)));
    EXPECT_FALSE(taken(game.Group(game.Red(), 4, 6, 1))) << "not the own player's";
    // A full group takes no one.
    for (int i = mine->CountLiving(); i < 8; ++i)
        MakeRecruitForGroup(mine, mine->GetSquare(), 1, 0x1000, -1);
    // None of the cases above was taken, so the hero was still alone and seven recruits fill the
    // group. The last enemy is a lone recruit who would join if there were room.
    ASSERT_EQ(mine->CountLiving(), 8);
    EXPECT_FALSE(taken(game.Group(game.Blue(), 6, 5, 1)));
}

// ------------------------------------------------------------ Zana's Escape

TEST_F(GildmoorHopeTest, ZanasEscapeCarriesTheOwnersFirstDyingRecruitOffAndBackToAFreeTown) {
    PlaceQuorvel(game.At(2, 5), 0);
    PlaceTown(game.At(8, 8), 0);
    PlaceTown(game.At(6, 6), 0);
    // Blue's group occupies (6, 6), which leaves (8, 8) as the only free town and makes the return
    // square certain.
    game.Group(game.Blue(), 6, 6, 1); // that town is not free
    CSpell* card = OnWorld(1039, game.Red());
    ASSERT_TRUE(card);
    SpellRef held(card);
    // Enemies and monsters are not saved.
    CGroup* blue = game.Group(game.Blue(), 4, 4, 2);
    QVCreature* enemy = blue->GetFirstCreature();
    enemy->Kick(nullptr, nullptr, 3);
    EXPECT_FALSE(enemy->IsAlive());
    // These beasts are red's own, so the card passes them over for being monsters and not for
    // their side.
    game.CastOn(60, game.Red(), static_cast<CSpellTarget*>(game.At(3, 3)));
    CGroup* beasts = game.At(3, 3)->GetGroup();
    ASSERT_TRUE(beasts);
    const int beastCount = beasts->CountLiving();
    beasts->GetFirstCreature()->Kick(nullptr, nullptr, 3);
    EXPECT_EQ(beasts->CountLiving(), beastCount - 1);
    // Two deaths have gone by without using the card; it is spent only on a creature it saves.
    EXPECT_FALSE(card->HasEnded());
    // The owner's swordsman: healed, off the board, the card gone.
    CGroup* red = game.Group(game.Red(), 5, 5, 2);
    QVCreature* saved = red->GetFirstCreature();
    // Lowered to 1 so that the full hit points checked below can only come from the rescue.
    saved->SetHitPoints(1);
    saved->Kick(nullptr, nullptr, 3);
    EXPECT_TRUE(saved->IsAlive());
    EXPECT_EQ(saved->GetHitPoints(), saved->GetMaxHitPoints());
    EXPECT_NE(saved->GetGroup(), red);
    EXPECT_EQ(red->CountLiving(), 1) << "the rest of the group stays";
    EXPECT_TRUE(card->HasEnded());
    CGroup* alone = saved->GetGroup();
    ASSERT_TRUE(alone);
    // The group may still name a square, so the test also asks whether that square holds this very
    // group.
    EXPECT_FALSE(alone->GetSquare() && alone->GetSquare()->GetGroup() == alone) << "off the board";
    // Back alone after a turn, on the free town.
    game.RunTurn();
    ASSERT_TRUE(saved->GetGroup());
    EXPECT_EQ(saved->GetGroup()->GetSquare(), game.At(8, 8));
    EXPECT_EQ(saved->GetGroup()->CountLiving(), 1);
    // The rescue and the return leave him under red's control.
    EXPECT_EQ(saved->GetController(), game.Red());
}

TEST_F(GildmoorHopeTest, ZanasEscapeWithoutAFreeTownBringsTheRecruitBackToTheQuorvel) {
    PlaceQuorvel(game.At(2, 2), 0);
    // The creature comes back only to a square without a group.
    // The Quorvel's own garrison leaves: the creature comes back only to a
    // square without a group.
    if (CGroup* garrison = game.At(2, 2)->GetGroup()) {
        for (QVCreature* c : garrison->Walk()) c->Kick(nullptr, nullptr, 4);
        // The emptied group has to leave the square too, or the check for a free square below
        // would fail.
        RetireGroupIfEmpty(garrison);
    }
    ASSERT_FALSE(game.At(2, 2)->HasGroup());
    // Cast only after the garrison is gone, so none of those deaths can use up the rescue.
    ASSERT_TRUE(OnWorld(1039, game.Red()));
    // Takes the second member of a mixed group, so the rescue is also tried on the other kind of
    // recruit.
    QVCreature* saved = game.Group(game.Red(), 5, 5, 1, 1)->Walk()[1];
    saved->Kick(nullptr, nullptr, 3);
    EXPECT_TRUE(saved->IsAlive());
    game.RunTurn();
    ASSERT_TRUE(saved->GetGroup());
    ASSERT_TRUE(saved->GetGroup()->GetSquare());
    const CPoint at = saved->GetGroup()->GetSquare()->GetPosition();
    EXPECT_EQ(saved->GetGroup()->GetSquare(), game.At(2, 2)) << at.x << "," << at.y;
}

TEST_F(GildmoorHopeTest, ZanasEscapeOnePerPlayerTheSecondRefusedWithItsName) {
    CSpell* first = OnWorld(1039, game.Red());
    ASSERT_TRUE(first);
    SpellRef second(CreateSpell(1039, game.Red()));
    ReasonList reasons;
    // The first card answers 3 here, where Abstention answers 4 to the spells it refuses; both put
    // their name in the reasons.
    EXPECT_EQ(first->OnAllowEnchant(second.get(), &reasons), 3);
    EXPECT_EQ(reasons, ReasonList{"Zana's Escape"});
    EXPECT_FALSE(OnWorld(1039, game.Red()));
    EXPECT_TRUE(OnWorld(1039, game.Blue()));
    // One card each for red and blue; red's refused second one is not among them.
    EXPECT_EQ(Count(1039), 2);
}

} // namespace
