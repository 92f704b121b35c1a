// The Gildmoor Despair cards cast in the fixture game, with turns run for
// real where the card acts on its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "cards/gildmoor/tests/gildmoor_test_support.h"
#include "foundation/tests/test_log.h"
#include "model/creation.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/recruit_factory.h"
#include "model/rules_creatures.h"
#include "model/square.h"
#include "model/vocabulary.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_identities.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

// A creature's house bit is compared with this by ==, and game.Group takes it as its last argument
// to make Despair recruits. Comrades in Dolor happens to have the same number as a card; the casts
// below write that as a literal, so keep the two uses apart.
constexpr int kDespairBit = 1024;

// GoogleTest builds a new fixture for each test, so limits such as once per game or one per player
// start fresh. Members are built in order and destroyed in reverse, so the headless guard is in
// place before the game exists and outlasts it.
struct GildmoorDespairTest : ::testing::Test {
    qvtest::Headless headless;
    CardGame game;

    // Gives the cast spell, or null when the cast is refused, so tests use the result both as a
    // handle and as a yes or no.
    CSpell* OnWorld(int number, CPlayer* owner) { return game.CastOn(number, owner, &game.world); }
    std::vector<CSpell*> WorldSpells(int number) { return gildmoor::LiveOn(&game.world, number); }
};

TEST_F(GildmoorDespairTest, EveryCardAnswersItsNumberNameTypeAndTarget) {
    // Each row holds number, name, type and target. The last column agrees with how the tests
    // below cast the card: 128 on the world, 1 on a creature, 16 on a square.
    qvtest::ExpectCardIdentities(game.Red(), {{1024, "Comrades in Dolor", 4, 128},
                                              {1025, "Lethargy", 3, 128},
                                              {1026, "Nightmare", 1, 16},
                                              {1027, "Nihil's Touch", 2, 128},
                                              {1028, "Odar", 5, 1},
                                              {1029, "Panic", 2, 128},
                                              {1030, "Pantogar's Failure", 3, 1},
                                              {1031, "Passing in the Night", 4, 128}});
    // These are spells the cards put in play themselves: 4349 and 4350 are found on Odar, 4351 on
    // Nightmare's monster and 4352 on the world.
    for (int helper : {4349, 4350, 4351, 4352}) {
        EXPECT_TRUE(IsHelperRegistered(helper)) << helper;
        SpellRef h(MakeHelperSpell(helper, game.Red()));
        ASSERT_TRUE(h) << helper;
        EXPECT_FALSE(h->GetEnchantFlag()) << helper;
        EXPECT_FALSE(h->IsStackable()) << helper;
    }
}

// ------------------------------------------------------------ Odar

TEST_F(GildmoorDespairTest, OdarIsRefusedOnOwnRecruitsAndOnEnemyGroupsOfFewerThanThree) {
    // Each group breaks one condition alone: the three own recruits are enough in number but on
    // the wrong side, and the enemy pair is on the right side but one short.
    CGroup* own = game.Group(game.Red(), 3, 3, 3);
    CGroup* pair = game.Group(game.Blue(), 6, 6, 2);
    EXPECT_FALSE(game.CastOn(1028, game.Red(), own->GetFirstCreature()));
    EXPECT_FALSE(game.CastOn(1028, game.Red(), pair->GetFirstCreature()));
    // A refusal must come before any effect, so nobody has been replaced or killed.
    EXPECT_EQ(own->CountLiving(), 3);
    EXPECT_EQ(pair->CountLiving(), 2);
}

TEST_F(GildmoorDespairTest, OdarTakesAnEnemysPlaceKillsAComradeAndOnlyOncePerGame) {
    CGroup* blue = game.Group(game.Blue(), 6, 6, 3);
    // The target is the first in the group, so the place Odar takes over can be checked as index 0
    // later.
    QVCreature* target = blue->Walk()[0];
    // Three recruits become two living: Odar replaces the target, which leaves three, and then one
    // of the two comrades dies.
    ASSERT_TRUE(game.CastOn(1028, game.Red(), target));
    EXPECT_TRUE(target->IsRemoved());
    QVCreature* odar = nullptr;
    // Odar is recognised by the helper he carries and not by his position, so the check of his
    // place stays independent of how he was found.
    for (QVCreature* c : blue->Walk())
        if (c->FindSpell(4349)) odar = c;
    ASSERT_TRUE(odar);
    // At the old place, a Despair swordsman of rank 2, the enemy's.
    EXPECT_EQ(blue->Walk()[0], odar);
    EXPECT_EQ(GetCreatureHouseBit(odar), kDespairBit);
    EXPECT_EQ(odar->GetLevel(), 2);
    EXPECT_EQ(odar->GetController(), game.Blue());
    EXPECT_TRUE(odar->FindSpell(4350));
    // The helper is looked up as 4349 but reports the card's number, 1028, as its identity.
    EXPECT_EQ(odar->FindSpell(4349)->GetIdentityNumber(), 1028);
    // One of the two others died on his arrival.
    EXPECT_EQ(blue->CountLiving(), 2);
    // Once per game.
    CGroup* more = game.Group(game.Blue(), 8, 8, 3);
    // This fresh enemy group of three meets the conditions on side and size, so the refusal can be
    // put down to the earlier cast.
    EXPECT_FALSE(game.CastOn(1028, game.Red(), more->GetFirstCreature()));
    EXPECT_EQ(more->CountLiving(), 3);
}

// The castability check keeps Odar from a lone recruit; should the group
// be down to one when he executes, a placeholder keeps it alive meanwhile.
TEST_F(GildmoorDespairTest, OdarOnALoneRecruitKeepsTheGroupAliveAndTheStandInGoes) {
    CGroup* blue = game.Group(game.Blue(), 6, 6, 1);
    QVCreature* lone = blue->GetFirstCreature();
    // A normal cast would be refused on a group of one, so the card is built and run by hand to
    // reach the code behind that check.
    CSpell* card = CreateSpell(1028, game.Red());
    SpellRef held(card);
    static_cast<QVCreatureSpell*>(card)->SetCreature(lone);
    // Execute is called directly, so what it relies on is set up first: the target creature, the
    // cast mode, the executing state and the attachment to the recruit. Keep these steps ahead of
    // Execute.
    card->SetCastMode(0);
    card->SetState(CSpell::kExecuting);
    lone->AttachDirect(card);
    card->Execute();
    EXPECT_TRUE(lone->IsRemoved());
    // The comparison is with the original group pointer: a group that had emptied and been
    // replaced by a new one on the same square would fail here.
    ASSERT_EQ(game.At(6, 6)->GetGroup(), blue) << "the group lived on";
    ASSERT_EQ(blue->CountLiving(), 1) << "Odar alone: no stand-in, no comrade killed";
    QVCreature* odar = blue->GetFirstCreature();
    EXPECT_TRUE(odar->FindSpell(4349));
    EXPECT_EQ(GetCreatureHouseBit(odar), kDespairBit);
    // A second look for a leftover placeholder, by house instead of by number: the walk must yield
    // no creature with house bit 16.
    int justice = 0;
    for (QVCreature* c : blue->Walk()) justice += GetCreatureHouseBit(c) == 16;
    EXPECT_EQ(justice, 0);
}

TEST_F(GildmoorDespairTest, OdarAloneHandsHisGroupToTheCasterAndHisWatchEnds) {
    CGroup* blue = game.Group(game.Blue(), 6, 6, 3);
    ASSERT_TRUE(game.CastOn(1028, game.Red(), blue->GetFirstCreature()));
    // Odar stands first because the target he replaced was first; the next line confirms it by his
    // helper.
    QVCreature* odar = blue->GetFirstCreature();
    ASSERT_TRUE(odar && odar->FindSpell(4349));
    CSpell* watch = odar->FindSpell(4350);
    ASSERT_TRUE(watch);
    // The reference keeps the watch readable after it ends, when HasEnded is asked below.
    SpellRef held(watch);
    // Still two: the commence phase changes nothing.
    game.RunTurn();
    EXPECT_FALSE(watch->HasEnded());
    EXPECT_EQ(odar->GetController(), game.Blue());
    // Walk hands out a vector of creatures, so kicking members inside the loop does not disturb
    // the iteration.
    for (QVCreature* c : blue->Walk())
        if (c != odar) c->Kick(nullptr, nullptr, 4);
    ASSERT_EQ(blue->CountLiving(), 1);
    // The handover is looked for after a whole turn, since the watch acts in the commence phase
    // and not at the moment the last comrade dies.
    game.RunTurn();
    EXPECT_TRUE(watch->HasEnded());
    EXPECT_EQ(odar->GetController(), game.Red());
    // The handover must leave two helpers, numbered 4258 or 4260. Both the group and Odar are
    // searched and the total is compared, so the test does not fix which of them holds which.
    int helpers = 0;
    for (const SpellRef& s : AttachedSpells(blue))
        helpers += s->GetNumber() == 4258 || s->GetNumber() == 4260;
    for (const SpellRef& s : AttachedSpells(odar))
        helpers += s->GetNumber() == 4258 || s->GetNumber() == 4260;
    EXPECT_EQ(helpers, 2);
}

TEST_F(GildmoorDespairTest, OdarsVictimsComeFromHisOwnGroupAndTheGroupHeFights) {
    CGroup* blue = game.Group(game.Blue(), 6, 6, 4);
    ASSERT_TRUE(game.CastOn(1028, game.Red(), blue->GetFirstCreature()));
    QVCreature* odar = blue->GetFirstCreature();
    CSpell* hero = odar->FindSpell(4349);
    ASSERT_TRUE(hero);
    CGroup* red = game.Group(game.Red(), 6, 7, 3);
    // The groups are linked both ways but no battle is run; the victim hook is called directly,
    // which allows many draws without anyone being hurt.
    blue->SetOpponent(red);
    red->SetOpponent(blue);
    std::set<CGroup*> struck;
    // Of blue's four, one was replaced and one killed, so Odar has two comrades and faces three
    // reds: five possible victims. Forty draws make it very unlikely that one of the groups never
    // comes up.
    for (int i = 0; i < 40; ++i) {
        // Clearing the victim first makes each pass show a new choice and not the one left by the
        // pass before.
        odar->SetVictim(nullptr);
        hero->OnEnsureVictim(odar);
        ASSERT_TRUE(odar->GetVictim());
        EXPECT_NE(odar->GetVictim(), odar);
        struck.insert(odar->GetVictim()->GetGroup());
    }
    EXPECT_EQ(struck, (std::set<CGroup*>{blue, red}));
    // No battle ran to end the engagement, so the test unlinks the groups itself before the
    // fixture is torn down.
    blue->SetOpponent(nullptr);
    red->SetOpponent(nullptr);
}

// ------------------------------------------------------------ Comrades in Dolor

TEST_F(GildmoorDespairTest, ComradesInDolorConvertsOneEnemyMinionAtEachOfFourCommencePhases) {
    // Three swordsmen and three archers give the draw several enemies to choose from, while red's
    // pair shows that the caster's side is spared.
    CGroup* blue = game.Group(game.Blue(), 6, 6, 3, 3);
    CGroup* red = game.Group(game.Red(), 3, 3, 2);
    CSpell* card = OnWorld(1024, game.Red());
    ASSERT_TRUE(card);
    // The card ends during the loop's last turn and is still asked about afterwards, so a
    // reference is held.
    SpellRef held(card);
    auto despair = [](CGroup* g) {
        int n = 0;
        for (QVCreature* c : g->Walk()) n += GetCreatureHouseBit(c) == kDespairBit;
        return n;
    };
    // Each turn's convert is put back, so that every draw finds one to take.
    std::vector<QVCreature*> converted;
    for (int turn = 1; turn <= 4; ++turn) {
        EXPECT_FALSE(card->HasEnded()) << turn;
        game.RunTurn();
        EXPECT_EQ(despair(blue), 1) << turn;
        EXPECT_EQ(despair(red), 0) << "the owner's own are never taken";
        for (QVCreature* c : blue->Walk())
            if (GetCreatureHouseBit(c) == kDespairBit) converted.push_back(c);
        // Giving the convert house bit 1 again keeps the expected count at 1 each turn instead of
        // climbing to 4. The fourth is left alone, because the checks after the loop need a
        // Despair creature to look at.
        if (turn < 4) SetCreatureHouse(converted.back(), 1);
    }
    EXPECT_TRUE(card->HasEnded());
    // A fifth turn would raise the count to 2 if the card still acted after its end.
    game.RunTurn();
    EXPECT_EQ(despair(blue), 1) << "the last convert stays Despair; no more after the end";
    EXPECT_EQ(GetCreatureHouseBit(converted.back()), kDespairBit);
}

TEST_F(GildmoorDespairTest, ComradesInDolorLosesTheTurnsConversionOnADespairDraw) {
    // The only enemy minion is Despair already.
    CGroup* blue = game.Group(game.Blue(), 6, 6, 1, 0, kDespairBit);
    CSpell* card = OnWorld(1024, game.Red());
    ASSERT_TRUE(card);
    SpellRef held(card);
    game.RunTurn();
    EXPECT_EQ(GetCreatureHouseBit(blue->GetFirstCreature()), kDespairBit);
    // Four phases less the one just run leave 3, although the draw changed nobody.
    EXPECT_EQ(card->GetRemainingTurns(), 3) << "the turn still counts";
}

TEST_F(GildmoorDespairTest, ComradesInDolorDespairSwordsmenAndArchersDealEachOtherNothing) {
    CGroup* red = game.Group(game.Red(), 3, 3, 1, 1, kDespairBit);
    CGroup* blue = game.Group(game.Blue(), 6, 6, 1, 1, kDespairBit);
    // This swordsman has house bit 1 and gives the rows in which one side of the blow is not
    // Despair.
    CGroup* body = game.Group(game.Blue(), 8, 8, 1, 0, 1);
    SpellRef card(OnWorld(1024, game.Red()));
    ASSERT_TRUE(card);
    QVCreature* redArcher = red->Walk()[1];
    QVCreature* blueSword = blue->Walk()[0];
    QVCreature* blueArcher = blue->Walk()[1];
    QVCreature* bodySword = body->GetFirstCreature();
    // The first two rows cover an archer hitting across the two players in both directions, the
    // next two take Despair away from victim and attacker in turn, and the last repeats the first
    // with another flavour.
    struct Case {
        QVCreature* attacker;
        QVCreature* victim;
        int flavour;
        bool harmed;
    } cases[] = {
        {redArcher, blueSword, 0, false},  // Despair archer on a Despair swordsman
        {blueArcher, redArcher, 0, false}, // both players' archers alike
        {blueSword, bodySword, 0, true},   // the victim is not Despair
        {bodySword, blueSword, 0, true},   // the attacker is not Despair
        {redArcher, blueSword, 4, true},   // flag bit 4 always passes
    };
    for (const Case& c : cases) {
        // Each row starts from 50 hit points and no armour: damage from an earlier row cannot leak
        // in, armour cannot swallow the blow, and 5 damage is far too little to kill a creature
        // that later rows need.
        c.victim->SetMaxHitPoints(50);
        c.victim->SetHitPoints(50);
        c.victim->SetCurrentArmor(0);
        c.victim->TakeDamage_(c.attacker, 5, c.flavour);
        EXPECT_EQ(c.victim->GetHitPoints() < 50, c.harmed)
            << c.attacker->Description() << " on " << c.victim->Description() << " " << c.flavour;
    }
    // Once the card is gone the damage is back.
    card->ExpireNow();
    blueSword->TakeDamage_(redArcher, 5, 0);
    EXPECT_LT(blueSword->GetHitPoints(), 50);
}

TEST_F(GildmoorDespairTest, ComradesInDolorOnePerPlayerTheSecondRefusedWithItsName) {
    CSpell* first = OnWorld(1024, game.Red());
    ASSERT_TRUE(first);
    // The second card is created but not cast, so the first card's hook can be asked by itself for
    // its answer and its reason. The real casts follow.
    SpellRef second(CreateSpell(1024, game.Red()));
    ReasonList reasons;
    EXPECT_EQ(first->OnAllowEnchant(second.get(), &reasons), 3);
    EXPECT_EQ(reasons, ReasonList{"Comrades in Dolor"});
    EXPECT_FALSE(OnWorld(1024, game.Red()));
    EXPECT_TRUE(OnWorld(1024, game.Blue()));
    // One card for each player: red's refused second cast has added nothing.
    EXPECT_EQ(WorldSpells(1024).size(), 2u);
}

// ------------------------------------------------------------ Lethargy

TEST_F(GildmoorDespairTest, LethargyLowersTheLevelOfSwordsmenAndArchersOnly) {
    CGroup* recruits = game.Group(game.Blue(), 6, 6, 1, 1);
    // Spell 60 puts a monster group on the square, which serves as the control that must keep its
    // level.
    game.CastOn(60, game.Blue(), static_cast<CSpellTarget*>(game.At(8, 8)));
    QVCreature* monster = game.At(8, 8)->GetGroup()->GetFirstCreature();
    // The levels are read before the cast, so the test compares differences and does not depend on
    // the recruits' starting rank.
    const int sword = recruits->Walk()[0]->GetLevel(), archer = recruits->Walk()[1]->GetLevel();
    const int beast = monster->GetLevel();
    ASSERT_TRUE(OnWorld(1025, game.Red()));
    EXPECT_EQ(recruits->Walk()[0]->GetLevel(), sword - 1);
    EXPECT_EQ(recruits->Walk()[1]->GetLevel(), archer - 1);
    EXPECT_EQ(monster->GetLevel(), beast);
}

// ------------------------------------------------------------ Nightmare

TEST_F(GildmoorDespairTest, NightmaresMonsterCastsAVisibleDespondOnTheRecruitGroupItFights) {
    ASSERT_TRUE(game.CastOn(1026, game.Red(), static_cast<CSpellTarget*>(game.At(4, 4))));
    CGroup* nightmare = game.At(4, 4)->GetGroup();
    ASSERT_TRUE(nightmare);
    QVCreature* monster = nightmare->GetFirstCreature();
    ASSERT_TRUE(monster);
    CSpell* touch = monster->FindSpell(4351);
    ASSERT_TRUE(touch);
    // Answers 1 if the group's first creature carries spell 528 with its enchant flag set. A spell
    // without the flag counts as 0, which is how the test insists on a visible one.
    auto despond = [](CGroup* g) {
        CSpell* spell = g->GetFirstCreature()->FindSpell(528);
        return spell && spell->GetEnchantFlag() ? 1 : 0;
    };
    CGroup* blue = game.Group(game.Blue(), 4, 5, 2);
    nightmare->SetOpponent(blue);
    blue->SetOpponent(nightmare);
    // The hook still answers 5 when it has acted, so the effect has to be read from the blue group
    // and not from the return value.
    EXPECT_EQ(touch->OnBeginCombat(), 5);
    EXPECT_EQ(despond(blue), 1);
    // Not on a monster group.
    game.CastOn(60, game.Blue(), static_cast<CSpellTarget*>(game.At(5, 4)));
    CGroup* beasts = game.At(5, 4)->GetGroup();
    // The monster now faces the beasts while blue still points back at it, which is why all three
    // groups are unlinked at the end.
    nightmare->SetOpponent(beasts);
    beasts->SetOpponent(nightmare);
    touch->OnBeginCombat();
    EXPECT_EQ(despond(beasts), 0);
    nightmare->SetOpponent(nullptr);
    blue->SetOpponent(nullptr);
    beasts->SetOpponent(nullptr);
}

// ------------------------------------------------------------ Nihil's Touch

TEST_F(GildmoorDespairTest, NihilsTouchKillsOneCreatureOfTheGroupsTheCasterDoesNotControl) {
    // With no other group, nothing.
    CGroup* red = game.Group(game.Red(), 3, 3, 2);
    // With the caster's own group alone on the board the card is still castable, but it finds no
    // victim.
    ASSERT_TRUE(OnWorld(1027, game.Red()));
    EXPECT_EQ(red->CountLiving(), 2);
    // A lone monster of the opponent's dies: monsters count.
    game.CastOn(60, game.Blue(), static_cast<CSpellTarget*>(game.At(8, 8)));
    CGroup* beasts = game.At(8, 8)->GetGroup();
    ASSERT_TRUE(beasts);
    // The size of the summoned group is read and not assumed, so the sum below holds however many
    // monsters spell 60 brings.
    const int beastsBefore = beasts->CountLiving();
    CGroup* blue = game.Group(game.Blue(), 6, 6, 2);
    CGroup* neutral = game.Group(game.Neutral(), 4, 8, 1);
    // The draw may fall on any of the three groups, so the test compares their sum. With one
    // monster that is 1 + 2 + 1 = 4 before and 3 after.
    const int total = beastsBefore + 2 + 1;
    ASSERT_TRUE(OnWorld(1027, game.Red()));
    EXPECT_EQ(beasts->CountLiving() + blue->CountLiving() + neutral->CountLiving(), total - 1);
    EXPECT_EQ(red->CountLiving(), 2);
}

// ------------------------------------------------------------ Panic

TEST_F(GildmoorDespairTest, PanicDisorientsEveryGroupInATownNotLedByAMonster) {
    // The monsters are summoned before their square becomes a town.
    game.CastOn(60, game.Blue(), static_cast<CSpellTarget*>(game.At(8, 8)));
    CGroup* beasts = game.At(8, 8)->GetGroup();
    ASSERT_TRUE(beasts);
    PlaceTown(game.At(3, 3), 0);
    PlaceTown(game.At(6, 6), 1);
    PlaceTown(game.At(8, 8), 1);
    PlaceQuorvel(game.At(2, 5), 0);
    // If placing the town had removed or replaced the monsters, the last check of this test would
    // pass for the wrong reason, so their presence inside a structure is confirmed first.
    ASSERT_EQ(game.At(8, 8)->GetGroup(), beasts);
    ASSERT_TRUE(game.At(8, 8)->HasStructure());
    // One town group belongs to the caster and one to the opponent, because the card must strike
    // both alike.
    CGroup* mineInTown = game.Group(game.Red(), 3, 3, 1);
    CGroup* theirsInTown = game.Group(game.Blue(), 6, 6, 1);
    CGroup* onQuorvel = game.Group(game.Red(), 2, 5, 1);
    CGroup* outside = game.Group(game.Blue(), 5, 5, 1);
    for (CGroup* g : {mineInTown, theirsInTown, onQuorvel, outside}) ASSERT_TRUE(g->GetSquare());
    // Disorient plans a random move for its group at once: the kernel's
    // trace names the group it lands on.
    const std::vector<std::pair<CGroup*, CPoint>> where = {{mineInTown, {3, 3}},
                                                           {theirsInTown, {6, 6}},
                                                           {onQuorvel, {2, 5}},
                                                           {outside, {5, 5}},
                                                           {beasts, {8, 8}}};
    // Capture starts after the board is set up and just before the cast, so the text holds what
    // the card itself caused.
    qvtest::LogCapture log(9);
    ASSERT_TRUE(OnWorld(1029, game.Red()));
    const std::string trace = log.Text();
    // Looks up the square noted for the group and searches the trace for a [Disorient] line that
    // names both a group and that square. For (3, 3) the text sought is "<03, 03>". The table is
    // used so that the answer does not depend on where the group stands afterwards.
    auto disoriented = [&](CGroup* g) {
        CPoint p;
        for (auto& [group, point] : where)
            if (group == g) p = point;
        char at[16];
        std::snprintf(at, sizeof at, "<%02d, %02d>", int(p.x), int(p.y));
        const std::string line = "[Disorient] ";
        for (std::size_t i = trace.find(line); i != std::string::npos;
             i = trace.find(line, i + 1)) {
            // If the last line has no newline, end is npos and the resulting oversized length is
            // cut by substr to what remains of the text.
            const std::size_t end = trace.find('\n', i);
            const std::string text = trace.substr(i, end - i);
            if (text.find("on Group") != std::string::npos && text.find(at) != std::string::npos)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(disoriented(mineInTown));
    EXPECT_TRUE(disoriented(theirsInTown));
    EXPECT_FALSE(disoriented(onQuorvel));
    EXPECT_FALSE(disoriented(outside));
    // The beasts stand in a town as well, so being led by a monster is what spares them.
    EXPECT_FALSE(disoriented(beasts));
}

// ------------------------------------------------------------ Pantogar's Failure

TEST_F(GildmoorDespairTest,
       PantogarsFailureMakesTheRecruitDespairForGoodAndTheOpponentsSpellsDearer) {
    CGroup* own = game.Group(game.Red(), 3, 3, 1);
    QVCreature* recruit = own->GetFirstCreature();
    CSpell* card = game.CastOn(1030, game.Red(), recruit);
    ASSERT_TRUE(card);
    SpellRef held(card);
    EXPECT_EQ(GetCreatureHouseBit(recruit), kDespairBit);
    // Builds a spell whose own cost is given in the two spheres of its owner's house, first and
    // second.
    auto costed = [](CPlayer* owner, int first, int second) {
        SpellRef spell(CreateSpell(1025, owner));
        CSpellCost cost;
        cost.Set(owner->GetHouse(), first, second);
        spell->SetCost(cost);
        return spell;
    };
    // Asks the card directly for its change and applies it to a copy. The spell's own cost stays
    // as it was, so the same spell can be priced again after the card has ended.
    auto altered = [&](CSpell* spell) {
        CSpellCost cost = spell->GetOwnCost();
        card->AlterSpellCost(spell, &cost);
        return cost;
    };
    // The spheres are taken from blue's house, so the test does not depend on which house the
    // fixture gives him.
    const auto [blueFirst, blueSecond] = HouseManaPair(game.Blue()->GetHouse());
    // The opponent's spell with its first sphere: one more of it, nothing else.
    SpellRef theirs = costed(game.Blue(), 2, 1);
    // A cost of (2, 1) becomes (3, 1). The next spell, at (0, 2), has none of the first sphere and
    // stays as it is.
    CSpellCost cost = altered(theirs.get());
    EXPECT_EQ(cost.GetCount(blueFirst), 3);
    EXPECT_EQ(cost.GetCount(blueSecond), 1);
    // Without it: the same.
    SpellRef second = costed(game.Blue(), 0, 2);
    cost = altered(second.get());
    EXPECT_EQ(cost.GetCount(blueFirst), 0);
    EXPECT_EQ(cost.GetCount(blueSecond), 2);
    // The owner's own costs never change.
    SpellRef mine = costed(game.Red(), 2, 0);
    EXPECT_TRUE(altered(mine.get()).Equals(mine->GetOwnCost()));
    // Ended, the costs are back; the recruit stays Despair.
    card->ExpireNow();
    // The expired card is still called here, which the held reference allows; it must now leave
    // the cost alone.
    EXPECT_TRUE(altered(theirs.get()).Equals(theirs->GetOwnCost()));
    EXPECT_EQ(GetCreatureHouseBit(recruit), kDespairBit);
}

// ------------------------------------------------------------ Passing in the Night

TEST_F(GildmoorDespairTest, PassingInTheNightLeavesTheNextTurnWithoutBattleDiscardOrWorldSpell) {
    CSpell* card = OnWorld(1031, game.Red());
    ASSERT_TRUE(card);
    SpellRef held(card);
    EXPECT_FALSE(game.world.FindSpell(4352)) << "no child in the cast's own turn";
    // Plays a whole turn and tells from the log whether it had a combat phase. Each call moves the
    // game on, so the checks between calls belong to a particular turn and must not be reordered.
    // The three calls expect true, false and true.
    auto combatRan = [&] {
        qvtest::LogCapture log(6);
        game.RunTurn();
        return log.Text().find("Combat phase") != std::string::npos;
    };
    EXPECT_TRUE(combatRan()) << "the cast's own turn fights";
    CSpell* night = game.world.FindSpell(4352);
    ASSERT_TRUE(night);
    // Both the card and its child are asked whether they have ended after leaving the world, so
    // each is held by a reference.
    SpellRef child(night);
    EXPECT_EQ(night->GetMother(), card);
    // No discard, no further world spell: the helper's name as the reason.
    SpellRef hand(CreateSpell(1025, game.Blue()));
    ReasonList reasons;
    EXPECT_EQ(night->OnAllowDiscard(hand.get(), &reasons), 4);
    EXPECT_EQ(reasons, ReasonList{"Passing in the Night"});
    std::string reason;
    // The kernel must reach the same refusal as the hook and pass on its reason as plain text.
    EXPECT_FALSE(game.kernel.WhirlpoolFacet().CanDiscard(hand.get(), reason));
    EXPECT_EQ(reason, "Passing in the Night");
    // Emptied so that the next comparison sees the enchant hook's reason by itself.
    reasons.clear();
    EXPECT_EQ(night->OnAllowEnchant(hand.get(), &reasons), 4);
    EXPECT_EQ(reasons, ReasonList{"Passing in the Night"});
    // The real cast is refused during the night; the same cast at the end of the test goes
    // through, which shows that the child was what stopped it.
    EXPECT_FALSE(OnWorld(1025, game.Blue()));
    EXPECT_FALSE(combatRan()) << "that turn has no combat phase";
    // Gone at the commence phase after it.
    EXPECT_TRUE(card->HasEnded());
    EXPECT_TRUE(night->HasEnded());
    EXPECT_FALSE(game.world.FindSpell(4352));
    EXPECT_TRUE(combatRan());
    EXPECT_TRUE(OnWorld(1025, game.Blue()));
}

} // namespace
