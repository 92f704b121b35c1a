// The Gildmoor Nature cards cast in the fixture game, with turns run.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cards/gildmoor/tests/gildmoor_test_support.h"
#include "foundation/tests/test_log.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/model_rules.h"
#include "model/monster_templates.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "spells/board_hop.h"
#include "spells/event_codes.h"
#include "spells/layer_support.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

// Casts the Gildmoor Nature cards in a fixture game and checks the helpers, moves, stats and
// terrain that result. Tests share a fixture with one game, while table-driven cases that need a
// clean board build their own. Effects spread over squares are read by scanning the board for live
// helper spells, and random choices by reading the drawn value back from the log. Some tests move
// a group directly with its events, and others run whole turns, because durations and damage
// depend on the turn's order.
constexpr int kWater = 2;
constexpr int kIce = 10;

// One step of the group onto the square, with the arrival's events.
void Step(CGroup* group, CSquare* square) {
    // The destination must be set before the move is executed, and the events come last. This
    // moves the group at once, without running a turn, so spell durations are not used up on the
    // way.
    group->GetMove()->SetDestination(square);
    group->ExecuteMove();
    group->MoveWithEvents();
}

using gildmoor::LiveOn;

// The squares of the board that carry a live spell of the number.
std::set<std::pair<int, int>> SquaresWith(CardGame& g, int number) {
    // Squares that don't exist come back as null and are skipped. Returning a set lets a test
    // compare a whole zone at once, whatever the scan order, so extra squares fail as well as
    // lacking ones.
    std::set<std::pair<int, int>> found;
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y)
            if (CSquare* s = g.At(x, y); s && !LiveOn(s, number).empty()) found.insert({x, y});
    return found;
}

// The values of the shared draws over n (0..n-1) in a level-7 trace.
std::vector<int> DrawsOver(const std::string& trace, int n) {
    std::vector<int> values;
    // The log names the highest possible value, not the count, so draws over 100 are found by " of
    // 99 (SRandom)".
    const std::string over = " of " + std::to_string(n - 1) + " (SRandom)";
    // The value is the word just before the match: rfind finds the space in front of it, and stoi
    // stops at the space behind it. From "37 of 99 (SRandom)" it takes 37. When no space comes
    // before the number, npos + 1 wraps to 0 and reading starts at the beginning of the trace.
    for (std::size_t at = trace.find(over); at != std::string::npos; at = trace.find(over, at + 1))
        values.push_back(std::stoi(trace.substr(trace.rfind(' ', at - 1) + 1)));
    return values;
}

// A square card cast as a player's card is: with the default flags, which
// allow a square that holds a group or a structure.
CSpell* CastOnSquare(CardGame& g, int number, CPlayer* owner, CSquare* square) {
    CSpell* spell = CreateSpell(number, owner);
    // An unknown number would give null, so the target is set only on a real spell.
    if (spell) spell->SetTarget(square);
    return g.Cast(spell, 7);
}

struct GildmoorNature : ::testing::Test {
    // Declared before the game, so it is constructed first and destroyed last, and covers the
    // game's whole life.
    qvtest::Headless headless;
    CardGame game;
};

TEST_F(GildmoorNature, EveryCardAnswersItsNumberNameTypeAndTarget) {
    struct Row {
        int number;
        const char* name;
        int type, targets;
    } rows[] = {
        {1072, "Eagle Eyes", 3, 1},    {1073, "Hailstorm", 4, 16},
        {1074, "Overflow", 2, 16},     {1075, "Smell the Roses", 4, 4},
        {1076, "Unseelie Howl", 2, 4}, {1077, "Utaban Brothers", 2, 4},
        {1078, "Water's Gift", 2, 64}, {1079, "Watersniper", 3, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.number);
        // The SpellRef holds the card during the checks, as it is never cast.
        SpellRef spell(CreateSpell(r.number, game.Red()));
        ASSERT_TRUE(spell);
        EXPECT_EQ(spell->GetNumber(), r.number);
        EXPECT_EQ(spell->GetName(), r.name);
        EXPECT_EQ(spell->GetSpellType(), r.type);
        EXPECT_EQ(spell->GetTargetType(), r.targets);
    }
    EXPECT_TRUE(SpellRef(CreateSpell(1073, game.Red()))->IsStackable());
    // Watersniper's helper is registered; the zone and storm squares are not.
    EXPECT_TRUE(IsHelperRegistered(4370));
    EXPECT_FALSE(IsHelperRegistered(4368));
    EXPECT_FALSE(IsHelperRegistered(4369));
}

// --- Eagle Eyes.

TEST_F(GildmoorNature, EagleEyesPutsItsZoneOnTheNeighboursFewerAtTheEdgeNoneOnItsOwnSquare) {
    // On an inner square the zone is the four straight neighbours. In the two edge cases it has
    // two squares: from (0, 4) it covers (0, 5) and (1, 4), and (0, 3) is not part of it. The test
    // of the last zone square relies on the same two-square zone at (4, 0).
    struct Case {
        int x, y;
        std::set<std::pair<int, int>> zone;
    } cases[] = {
        {4, 4, {{4, 5}, {4, 3}, {3, 4}, {5, 4}}},
        {0, 4, {{0, 5}, {1, 4}}},
        {4, 0, {{4, 1}, {5, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // A separate game for each case, since zones left from an earlier cast would show up in
        // the scan.
        CardGame g;
        CGroup* group = g.Group(g.Red(), c.x, c.y, 0, 1);
        ASSERT_TRUE(g.CastOn(1072, g.Red(), group->GetFirstCreature()));
        EXPECT_EQ(SquaresWith(g, 4368), c.zone);
    }
}

TEST_F(GildmoorNature, EagleEyesZoneRaisesFriendlyMissilesOnlyAndMovesLeavesAndComesBack) {
    CGroup* group = game.Group(game.Red(), 4, 4, 0, 1);
    QVCreature* eagle = group->GetFirstCreature();
    // Both archers stand inside the zone around (4, 4), one from each side, so a difference
    // between them comes from their owner and not from their place.
    QVCreature* friendArcher = game.Group(game.Red(), 4, 5, 0, 1)->GetFirstCreature();
    QVCreature* enemyArcher = game.Group(game.Blue(), 5, 4, 0, 1)->GetFirstCreature();
    const int friendMissile = friendArcher->GetMissile();
    const int enemyMissile = enemyArcher->GetMissile();
    const int ownMissile = eagle->GetMissile();
    CSpell* card = game.CastOn(1072, game.Red(), eagle);
    ASSERT_TRUE(card);
    EXPECT_EQ(friendArcher->GetMissile(), friendMissile + 1);
    EXPECT_EQ(enemyArcher->GetMissile(), enemyMissile);
    // The eagle's own square is outside the zone, so its missile value stays as it was.
    EXPECT_EQ(eagle->GetMissile(), ownMissile);

    // The zone moves with the recruit and the card lives on.
    Step(group, game.At(3, 4));
    ASSERT_EQ(group->GetSquare(), game.At(3, 4));
    EXPECT_EQ(SquaresWith(game, 4368),
              (std::set<std::pair<int, int>>{{3, 5}, {3, 3}, {2, 4}, {4, 4}}));
    EXPECT_FALSE(card->HasEnded());
    // (4, 5) is not a neighbour of (3, 4), so the friendly archer loses the bonus as soon as the
    // zone moves away.
    EXPECT_EQ(friendArcher->GetMissile(), friendMissile);

    // Off the board: no zone; back on: the zone around the new square.
    ASSERT_TRUE(BoardHop::HopOff(group, 1));
    // Taking the group off the board removes the zone but must not end the card, although losing
    // the last zone square in another way does end it.
    EXPECT_TRUE(SquaresWith(game, 4368).empty());
    EXPECT_FALSE(card->HasEnded());
    ASSERT_TRUE(BoardHop::HopOn(group, game.At(4, 6), nullptr, 1));
    EXPECT_EQ(SquaresWith(game, 4368),
              (std::set<std::pair<int, int>>{{4, 7}, {4, 5}, {3, 6}, {5, 6}}));
}

TEST_F(GildmoorNature, EagleEyesRefusesAnEnemysMinionSpellWithItsNameAndLetsTheRestThrough) {
    CGroup* group = game.Group(game.Red(), 4, 4, 0, 2);
    QVCreature* eagle = group->GetFirstCreature();
    CSpell* card = game.CastOn(1072, game.Red(), eagle);
    ASSERT_TRUE(card);
    // Watersniper (1079) targets a creature, and 1075 and 1076 target a group. The answer 4 is
    // expected for just the enemy's creature spell, and 5 lets a spell through.
    struct Probe {
        int number;
        bool red;
        int answer;
    } probes[] = {{1079, false, 4}, {1079, true, 5}, {1075, false, 5}, {1076, false, 5}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::to_string(p.number) + (p.red ? " red" : " blue"));
        SpellRef probe(CreateSpell(p.number, p.red ? game.Red() : game.Blue()));
        // The cast tells a creature card from a group card, and each needs its target set through
        // its own setter.
        if (auto* s = dynamic_cast<QVCreatureSpell*>(probe.get()))
            s->SetCreature(eagle);
        else
            probe->SetGroup(group);
        ReasonList reasons;
        EXPECT_EQ(card->OnAllowEnchant(probe.get(), &reasons), p.answer);
        EXPECT_EQ(reasons, p.answer == 4 ? ReasonList{"Eagle Eyes"} : ReasonList{});
    }
    // Through the kernel: blue's Watersniper on the recruit is refused, red's passes.
    EXPECT_FALSE(game.CastOn(1079, game.Blue(), eagle));
    // Red's card goes on the same recruit that refused Blue's, so the caster alone makes the
    // difference.
    EXPECT_TRUE(game.CastOn(1079, game.Red(), eagle));
    // Only the caster's or nobody's recruit takes the card.
    QVCreature* enemy = game.Group(game.Blue(), 8, 8, 0, 1)->GetFirstCreature();
    EXPECT_FALSE(game.CastOn(1072, game.Red(), enemy));
}

TEST_F(GildmoorNature, EagleEyesEndsWithItsLastZoneSquare) {
    // At (4, 0) the zone has just two squares, (4, 1) and (5, 0), so the test can end them one by
    // one.
    CGroup* group = game.Group(game.Red(), 4, 0, 0, 1);
    CSpell* card = game.CastOn(1072, game.Red(), group->GetFirstCreature());
    ASSERT_TRUE(card);
    std::vector<CSpell*> zone = LiveOn(game.At(4, 1), 4368);
    ASSERT_EQ(zone.size(), 1u);
    zone[0]->Expire();
    EXPECT_FALSE(card->HasEnded());
    // The first loss leaves the card running. Ending the second square takes away the last of the
    // zone, and the card goes with it.
    zone = LiveOn(game.At(5, 0), 4368);
    ASSERT_EQ(zone.size(), 1u);
    zone[0]->Expire();
    EXPECT_TRUE(card->HasEnded());
}

// --- Hailstorm.

TEST_F(GildmoorNature, HailstormHitsEveryCreatureOnItsFiveSquaresAtThreeCommencesAndStormsStack) {
    // Creatures on the centre, on each neighbour and one outside.
    std::vector<std::pair<int, int>> hit{{5, 5}, {5, 6}, {5, 4}, {4, 5}, {6, 5}};
    // creatures[2] and [3] stand on (5, 6), [4] and [5] on (5, 4).
    std::vector<QVCreature*> creatures;
    for (auto [x, y] : hit) {
        CGroup* g = game.Group(game.Red(), x, y, 2);
        for (QVCreature* c : g->Walk()) {
            // The maximum is raised before the hit points. With 20 each, nobody dies from the at
            // most 4 points lost here, so every creature can be read to the end.
            c->SetMaxHitPoints(20);
            c->SetHitPoints(20);
            creatures.push_back(c);
        }
    }
    QVCreature* outside = game.Group(game.Red(), 7, 7, 1)->GetFirstCreature();
    outside->SetMaxHitPoints(20);
    outside->SetHitPoints(20);
    CSpell* first = CastOnSquare(game, 1073, game.Red(), game.At(5, 5));
    ASSERT_TRUE(first);
    // A second storm of blue's on a neighbour: its squares take 2.
    CSpell* second = CastOnSquare(game, 1073, game.Blue(), game.At(5, 6));
    ASSERT_TRUE(second);
    EXPECT_EQ(LiveOn(game.At(5, 6), 4369).size(), 2u);
    auto inSecond = [](int x, int y) {
        // True for the five squares of the second storm. The result is used as a number, so it
        // adds 1 to the damage factor where the storms overlap.
        return (x == 5 && (y == 6 || y == 7 || y == 5)) || (y == 6 && (x == 4 || x == 6));
    };
    // The kernel reaches the card before its helpers: at the third commence
    // the card runs out first and ends the storms before their last hit, so
    // every creature is hit at the first two commences only; the same hits
    // on every square, once per storm.
    int hits = 0;
    // Runs one turn longer than the cards last, to show that nothing more is lost after they end:
    // the hits are 1, 2, 2 and 2.
    for (int turn = 1; turn <= 4; ++turn) {
        SCOPED_TRACE(turn);
        game.RunTurn();
        const int lost = 20 - creatures[4]->GetHitPoints(); // (5, 4): one storm
        EXPECT_TRUE(lost == hits || lost == hits + 1);
        hits = lost;
        EXPECT_EQ(hits, std::min(turn, 2));
        std::size_t i = 0;
        for (auto [x, y] : hit)
            for (int k = 0; k < 2; ++k, ++i)
                EXPECT_EQ(creatures[i]->GetHitPoints(), 20 - hits * (1 + inSecond(x, y)))
                    << x << "," << y;
        EXPECT_EQ(outside->GetHitPoints(), 20);
    }
    EXPECT_TRUE(first->HasEnded());
    EXPECT_TRUE(second->HasEnded());
    EXPECT_TRUE(SquaresWith(game, 4369).empty());
}

// --- Smell the Roses.

TEST_F(GildmoorNature, SmellTheRosesHasTheComputerDriveTheGroupForThreeTurns) {
    CGroup* group = game.Group(game.Blue(), 6, 6, 2);
    ASSERT_FALSE(group->IsBot());
    ASSERT_TRUE(group->GetMoveDescriptor());
    // Remembered before the cast, because this one value of the group's descriptor must survive
    // while the card supplies the others checked below.
    const int kept = group->GetMoveDescriptor()->neighbourhood;
    ASSERT_TRUE(game.CastOn(1075, game.Red(), group));
    // The computer hunts with the group bound to where it stood.
    EXPECT_EQ(group->GetHomeSquare(), game.At(6, 6));
    EXPECT_EQ(group->GetHuntMode(group->GetEffectiveDescriptor(), game.At(6, 6)), 1);
    // Every creature carries a copy.
    for (QVCreature* c : group->Walk()) EXPECT_EQ(LiveOn(c, 1075).size(), 1u);
    for (int turn = 1; turn <= 3; ++turn) {
        SCOPED_TRACE(turn);
        EXPECT_TRUE(group->IsBot());
        // A local copy is altered, so the group's own descriptor stays untouched by the check.
        MoveDescriptor effective = *group->GetMoveDescriptor();
        QVCreature* first = group->GetFirstCreature();
        first->AlterMoveDescriptor(ALTER_MOVE_DESCRIPT, first, &effective);
        const MoveDescriptor* table = FindMoveDescriptor(1075);
        ASSERT_TRUE(table);
        // Priority and size limit come from the card's table entry, found by its number, while the
        // neighbourhood is still the group's own.
        EXPECT_EQ(effective.priority, table->priority);
        EXPECT_EQ(effective.sizeLimit, table->sizeLimit);
        EXPECT_EQ(effective.neighbourhood, kept);
        // Run after the checks, so the group is seen to be driven at the start of all three turns
        // and is free once the third has passed.
        game.RunTurn();
    }
    EXPECT_FALSE(group->IsBot());
    for (QVCreature* c : group->Walk()) EXPECT_TRUE(LiveOn(c, 1075).empty());
    // Its hunt target went with the last copy.
    EXPECT_EQ(group->GetHomeSquare(), nullptr);
}

TEST_F(GildmoorNature, UnseelieHowlHoldsTheTargetAndEveryRecruitGroupOfTheCaster) {
    CGroup* target = game.Group(game.Blue(), 8, 8, 1);
    CGroup* own1 = game.Group(game.Red(), 2, 2, 1);
    CGroup* own2 = game.Group(game.Red(), 3, 6, 0, 1);
    CGroup* other = game.Group(game.Blue(), 7, 9, 1);
    struct Plan {
        CGroup* group;
        CSquare* to;
        // Whether the cast must cancel the planned move. Blue's second group is the control: it
        // belongs neither to the caster nor to the target.
        bool stays;
    } plans[] = {{target, game.At(8, 9), true},
                 {own1, game.At(2, 3), true},
                 {own2, game.At(3, 7), true},
                 {other, game.At(7, 10), false}};
    // A monster group of red's keeps its move.
    ASSERT_TRUE(game.CastOn(1008, game.Red(), static_cast<CSpellTarget*>(game.At(6, 6))));
    // Card 1008 puts a monster group of Red's on the square. It shares the caster with the held
    // groups, so it shows that the hold is limited to recruits.
    CGroup* monsters = game.At(6, 6)->GetGroup();
    ASSERT_TRUE(monsters);
    CompleteGroupMoveTo(monsters, game.At(6, 5));
    // Every plan must be in place before the cast, since the card is judged by which plans it
    // removes. No turn is run, so a plan that is gone was cancelled and not carried out.
    for (const Plan& p : plans) CompleteGroupMoveTo(p.group, p.to);
    ASSERT_TRUE(game.CastOn(1076, game.Red(), target));
    EXPECT_TRUE(monsters->PeekMove());
    for (const Plan& p : plans) {
        // Labels a failure with the destination, for example 809 for (8, 9).
        SCOPED_TRACE(p.to->GetPosition().x * 100 + p.to->GetPosition().y);
        // PeekMove gives null when no move is planned, so the two bools must agree: a held group
        // has none, and the free group still has its own.
        EXPECT_EQ(p.group->PeekMove() == nullptr, p.stays);
    }
}

// --- Utaban Brothers.

TEST_F(GildmoorNature, UtabanBrothersAddsOneNatureRecruitOfTheDrawnClassInAStructure) {
    // The card needs a structure under the group, and side 0 makes the town Red's.
    PlaceTown(game.At(4, 4), 0);
    CGroup* group = game.Group(game.Red(), 4, 4, 1);
    std::string trace;
    {
        // The capture covers the cast alone, and the text is copied out before the inner block
        // ends and the capture with it.
        qvtest::LogCapture log(7);
        ASSERT_TRUE(game.CastOn(1077, game.Red(), group));
        trace = log.Text();
    }
    EXPECT_TRUE(DrawsOver(trace, 12).empty());
    const std::vector<int> draw = DrawsOver(trace, 100);
    // Exactly one draw is allowed. A second one would shift the shared random sequence, and the
    // next check would no longer know which value chose the class.
    ASSERT_EQ(draw.size(), 1u) << trace;
    const std::vector<QVCreature*> now = group->Walk();
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[1]->GetHouseBit(), 512);
    // The drawn value splits the class evenly: 0 to 49 must give 0x1000 and 50 to 99 must give
    // 0x2000. The mask leaves these two class bits and drops any others.
    EXPECT_EQ(ClassBitsOf(now[1]) & 0x3000, draw[0] < 50 ? 0x1000 : 0x2000);
}

TEST_F(GildmoorNature, UtabanBrothersIsRefusedOnAFullGroupOffAStructureAndOnAnEnemysGroup) {
    PlaceTown(game.At(4, 4), 0);
    PlaceTown(game.At(8, 8), 1);
    // Eight creatures fill the group. It stands on Red's own town, so its size is the one thing
    // that can cause the refusal.
    CGroup* full = game.Group(game.Red(), 4, 4, 8);
    EXPECT_FALSE(game.CastOn(1077, game.Red(), full));
    EXPECT_EQ(full->Walk().size(), 8u);
    CGroup* field = game.Group(game.Red(), 6, 6, 1);
    EXPECT_FALSE(game.CastOn(1077, game.Red(), field));
    // Blue's group has room and stands on a town, which leaves its owner as the reason for the
    // refusal.
    CGroup* enemy = game.Group(game.Blue(), 8, 8, 1);
    EXPECT_FALSE(game.CastOn(1077, game.Red(), enemy));
    EXPECT_EQ(enemy->Walk().size(), 1u);
}

// --- Watersniper.

TEST_F(GildmoorNature, WatersniperOnAnArcherShootsHarderAndItsGroupSwimsWhileItLasts) {
    CGroup* group = game.Group(game.Red(), 4, 4, 1, 1);
    QVCreature* swordsman = group->Walk()[0];
    QVCreature* archer = group->Walk()[1];
    // The card wants an archer, so the swordsman of the same group is refused first, before
    // anything has changed.
    EXPECT_FALSE(game.CastOn(1079, game.Red(), swordsman));
    const int missile = archer->GetMissile();
    EXPECT_FALSE(Layers::HasWalkAbility(swordsman, 2));
    CSpell* card = game.CastOn(1079, game.Red(), archer);
    ASSERT_TRUE(card);
    EXPECT_EQ(archer->GetMissile(), missile + 1);
    // The swordsman doesn't carry the card, yet he swims: the ability comes through the helpers on
    // the group, while the missile bonus is the archer's.
    EXPECT_TRUE(Layers::HasWalkAbility(swordsman, 2));
    EXPECT_TRUE(Layers::HasWalkAbility(archer, 2));
    // The group moves: the helper goes with it.
    Step(group, game.At(4, 5));
    ASSERT_EQ(group->GetSquare(), game.At(4, 5));
    EXPECT_TRUE(Layers::HasWalkAbility(swordsman, 2));
    game.RunTurn();
    EXPECT_TRUE(Layers::HasWalkAbility(swordsman, 2));
    // Ending the card must undo both effects and take its helpers along, or the group would go on
    // swimming.
    card->Expire();
    EXPECT_EQ(archer->GetMissile(), missile);
    EXPECT_FALSE(Layers::HasWalkAbility(swordsman, 2));
    EXPECT_TRUE(LiveOn(swordsman, 4370).empty());
}

TEST_F(GildmoorNature, WatersniperEndsWhenItsLastGroupHelperEndsByItself) {
    CGroup* group = game.Group(game.Red(), 4, 4, 0, 1);
    QVCreature* archer = group->GetFirstCreature();
    CSpell* card = game.CastOn(1079, game.Red(), archer);
    ASSERT_TRUE(card);
    // A group of one archer gets one helper, so ending that helper ends the last one. The link
    // works both ways: the card ends its helpers, and the loss of the last helper ends the card.
    std::vector<CSpell*> helpers = LiveOn(archer, 4370);
    ASSERT_EQ(helpers.size(), 1u);
    helpers[0]->Expire();
    EXPECT_TRUE(card->HasEnded());
}

// --- The square cards: Overflow and Water's Gift.

TEST_F(GildmoorNature, OverflowAndWatersGiftPaveNextToTheCastersStructuresOnly) {
    struct Case {
        const char* what;
        int number;
        int x, y;     // the target square
        // Side 0 is Red, the caster, and side 1 is Blue.
        int townSide; // -1: no town next to it
        bool cast;
    } cases[] = {
        {"overflow next to own town", 1074, 4, 5, 0, true},
        {"overflow next to blue's town", 1074, 4, 5, 1, false},
        {"overflow with no town", 1074, 4, 5, -1, false},
        {"gift on own town", 1078, 4, 4, 0, true},
        {"gift on blue's town", 1078, 4, 4, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CardGame g;
        if (c.townSide >= 0) PlaceTown(g.At(4, 4), c.townSide);
        // A second town of red's next to the first: no ice on it.
        PlaceTown(g.At(5, 4), 0);
        // Read before the cast, to show later that Overflow changes its target and not the square
        // on the other side of the town.
        const int kind = g.At(4, 3)->GetTerrainKind();
        CSpell* spell = CastOnSquare(g, c.number, g.Red(), g.At(c.x, c.y));
        if (c.number == 1074 && c.townSide < 0) {
            // Red's second town at (5, 4) is not next to (4, 5).
            EXPECT_FALSE(spell);
            continue;
        }
        // A refused cast gives null, so this compares the outcome with the one the case expects.
        EXPECT_EQ(spell != nullptr, c.cast);
        if (!c.cast) {
            EXPECT_NE(g.At(c.x, c.y)->GetTerrainKind(), c.number == 1074 ? kWater : -1);
            continue;
        }
        if (c.number == 1074) {
            // Overflow turns the target itself to water, and the town's opposite neighbour keeps
            // its old terrain.
            EXPECT_EQ(g.At(4, 5)->GetTerrainKind(), kWater);
            EXPECT_EQ(g.At(4, 3)->GetTerrainKind(), kind);
        } else {
            // Water's Gift is cast on the town and paves around it. Of the four neighbours, three
            // become ice, and (5, 4) is spared because a town stands there. The target square
            // itself isn't paved either.
            for (auto [x, y] : {std::pair{4, 5}, std::pair{4, 3}, std::pair{3, 4}})
                EXPECT_EQ(g.At(x, y)->GetTerrainKind(), kIce) << x << "," << y;
            EXPECT_NE(g.At(4, 4)->GetTerrainKind(), kIce);
            EXPECT_NE(g.At(5, 4)->GetTerrainKind(), kIce);
        }
    }
}

} // namespace
