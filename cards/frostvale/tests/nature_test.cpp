// The Frostvale Nature cards in a real game: cast through the kernel's cast
// path, turns run by the turn runner.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "carddata/card_data.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/model_rules.h"
#include "model/rules_groups.h"
#include "model/rules_players.h"
#include "model/rules_recruits.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "model/town.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_layers.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_identities.h"
#include "testsupport/card_test_support.h"
#include "testsupport/scoped_factory.h"

namespace {

using qvtest::CardGame;

// kForest serves two purposes: it is the helper number that Forest lays on a square, and the
// terrain kind that GetTerrainKind then reports.
constexpr int kForest = 1, kIce = 10, kBarren = 12;

// Spells are cast on the world through its base pointer, the same form the Iron-town row uses when
// it casts 917 on a square.
CSpellTarget* World(CardGame& g) {
    return static_cast<CSpellTarget*>(&g.world);
}
// The last two arguments of Group are head counts by class, so archer swaps 1, 0 for 0, 1 and the
// group always has exactly one member to return.
QVCreature* Recruit(CardGame& g, CPlayer* owner, int x, int y, bool archer = false) {
    return g.Group(owner, x, y, archer ? 0 : 1, archer ? 1 : 0)->GetFirstCreature();
}
// The assert needs a void function and leaves only this helper when it fails, so the calling test
// carries on without its forest.
void Forest(CardGame& g, int x, int y) {
    AddHelperToTarget(g.At(x, y), kForest, nullptr, true, true);
    ASSERT_EQ(g.At(x, y)->GetTerrainKind(), kForest);
}
// The counter runs for the whole game, so a test reads it before and after a cast and compares the
// difference.
unsigned Draws(CardGame& g) {
    return g.context.SharedRandomizer()->GetDrawCount();
}
// A spell of the number made for the owner, aimed at the creature.
SpellRef Aimed(int number, CPlayer* owner, QVCreature* creature) {
    // The reference holds the new spell from the start. Nothing is cast here: the caller can
    // change its cost first, or pass it straight to OnAllowEnchant.
    SpellRef spell(CreateSpell(number, owner));
    // A number that is not a creature spell fails the cast and comes back without a target.
    if (auto* cs = dynamic_cast<QVCreatureSpell*>(spell.get())) cs->SetCreature(creature);
    return spell;
}

// gtest builds a new fixture for each test, so no board state carries over. Headless is declared
// before the game and is therefore set up first and torn down last.
struct FrostvaleNatureTest : ::testing::Test {
    qvtest::Headless headless;
    CardGame game;
};

TEST_F(FrostvaleNatureTest, EveryCardAnswersItsNumberNameTypeAndTarget) {
    // The last value is the target type, in the numbering the Woodhenge row also uses: 128 belongs
    // to the cards cast on the world, such as 896 and 901.
    qvtest::ExpectCardIdentities(game.Red(), {{896, "Back to Nature", 2, 128},
                                              {897, "Biting Wind", 2, 3},
                                              {898, "Druid", 3, 1},
                                              {899, "Earthquake", 2, 16},
                                              {900, "Fusillade", 3, 12},
                                              {901, "Gale Force", 2, 128},
                                              {902, "Icecaps", 1, 16},
                                              {903, "Natural Order", 2, 16},
                                              {904, "Straight Arrow", 3, 1},
                                              {905, "Uproot", 1, 16},
                                              {906, "Woodhenge", 4, 16}});
    // These are the helpers that Gale Force, Icecaps and Uproot leave on creatures. Later tests
    // look them up by the same numbers with FindSpell.
    for (int helper : {4329, 4330, 4331}) EXPECT_TRUE(IsHelperRegistered(helper)) << helper;
    // The helper id a card reports is separate from the helper its creatures carry: Icecaps
    // answers 4103, while its three creatures are found holding 4330.
    SpellRef icecaps(CreateSpell(902, game.Red()));
    EXPECT_EQ(icecaps->GetHelperId(), 4103);
}

// The cards that only compose layers, of the Nature and Unmaking files: each
// row casts the card, checks its effect, and where it has one, its refusal.
TEST(FrostvaleNatureTable, TheComposedCardsDoWhatTheirLayersSay) {
    // This is a plain TEST without the fixture, so it makes its own Headless, which outlives the
    // game of each row.
    qvtest::Headless headless;
    // The refusal runs in the same game after the effect, so it has to use squares the effect left
    // free, such as 8, 8 for the Druid.
    struct Row {
        int number;
        // Casts the card and checks its effect.
        std::function<void(CardGame&)> effect;
        // A target the card refuses; none when it has no requirement.
        std::function<bool(CardGame&)> refused;
    };
    const Row rows[] = {
        {896,
         [](CardGame& g) {
             // A world enchantment ends; a recruit's enchantment and a world
             // helper stay.
             CSpell* striders = g.CastOn(813, g.Blue(), World(g));
             // The assert guards the reference taken next, which is held so that HasEnded can
             // still be asked after the world has let the card go.
             ASSERT_TRUE(striders);
             SpellRef held(striders);
             QVCreature* archer = Recruit(g, g.Red(), 2, 2, true);
             ASSERT_TRUE(g.CastOn(811, g.Red(), archer));
             ASSERT_TRUE(g.CastOn(818, g.Red(), Recruit(g, g.Red(), 3, 3)));
             // Confirms that helper 4296 is on the world before 896 is cast; otherwise finding it
             // afterwards would say nothing about it being spared.
             ASSERT_TRUE(g.world.FindSpell(4296));
             ASSERT_TRUE(g.CastOn(896, g.Red(), World(g)));
             EXPECT_TRUE(striders->HasEnded());
             EXPECT_TRUE(archer->FindSpell(811));
             EXPECT_TRUE(g.world.FindSpell(4296));
         },
         {}},
        {898,
         [](CardGame& g) {
             // The forest has to be there before the cast. The refusal of this row casts the same
             // card on an archerless square, 8, 8, where no forest was laid.
             Forest(g, 5, 5);
             QVCreature* druid = Recruit(g, g.Red(), 5, 5, true);
             const int missile = druid->GetMissile();
             CSpell* card = g.CastOn(898, g.Red(), druid);
             ASSERT_TRUE(card);
             EXPECT_EQ(druid->GetMissile(), missile + 1);
             // Mana is asked for through an in-out value that starts at 3. Only the owner asking
             // for sphere 32 gets 4; another sphere, or the other player, leaves it at 3.
             struct Ask {
                 CPlayer* player;
                 int sphere, more;
             } asks[] = {{g.Red(), 32, 1}, {g.Red(), 1, 0}, {g.Red(), 16, 0}, {g.Blue(), 32, 0}};
             for (const Ask& a : asks) {
                 int value = 3;
                 card->AlterMana(a.player, &value, a.sphere);
                 EXPECT_EQ(value, 3 + a.more) << a.sphere;
             }
             // Off the forest no mana.
             AddHelperToTarget(g.At(5, 5), 0, nullptr, true, true);
             // This is the question that gave 4 a moment ago. Getting 3 now shows that the card
             // looks at the terrain when asked, not once when cast.
             int value = 3;
             card->AlterMana(g.Red(), &value, 32);
             EXPECT_EQ(value, 3);
             // Mind and Abomination minion spells are refused with its name;
             // a Body one passes.
             struct Probe {
                 // In these checks 5 lets the spell pass and 4 refuses it, and a refusal also puts
                 // the card's name in the reason list.
                 int house, answer;
             } probes[] = {{10, 4}, {12, 4}, {6, 5}, {4, 5}};
             for (const Probe& p : probes) {
                 // Each probe is the same spell aimed at the druid, with its cost replaced, so the
                 // house in that cost is all that differs between the four answers.
                 SpellRef probe = Aimed(809, g.Blue(), druid);
                 CSpellCost cost;
                 cost.Set(p.house, 2, 0);
                 probe->SetCost(cost);
                 ReasonList reasons;
                 EXPECT_EQ(card->OnAllowEnchant(probe.get(), &reasons), p.answer) << p.house;
                 if (p.answer == 4) {
                     EXPECT_EQ(reasons, ReasonList{"Druid"});
                 }
             }
             // A world spell of the house passes.
             SpellRef world(CreateSpell(896, g.Blue()));
             // House 10 was refused above on a creature spell. Giving the same cost to a world
             // spell shows that the house alone does not decide the refusal.
             CSpellCost cost;
             cost.Set(10, 2, 0);
             world->SetCost(cost);
             EXPECT_EQ(card->OnAllowEnchant(world.get(), nullptr), 5);
             // Here the refusal is tested through the real cast path instead of a direct call, and
             // with a spell of the druid's own owner, so it is not limited to enemy spells.
             SpellRef eater = Aimed(809, g.Red(), druid);
             eater->SetCost(cost);
             EXPECT_FALSE(g.Cast(eater.get()));
         },
         [](CardGame& g) { return g.CastOn(898, g.Red(), Recruit(g, g.Red(), 8, 8)) == nullptr; }},
        {900,
         [](CardGame& g) {
             // Two archers leading three swordsmen.
             CGroup* group = g.Group(g.Red(), 4, 4, 0, 2);
             // Adds three recruits of the other class to the two archers, giving the five that the
             // next assert expects. The mixed group is needed to show who gets a copy.
             for (int i = 0; i < 3; ++i)
                 MakeRecruitForGroup(group, group->GetSquare(), 1, 0x1000, -1);
             ASSERT_EQ(group->Walk().size(), 5u);
             ASSERT_TRUE(g.CastOn(900, g.Red(), group));
             for (QVCreature* c : group->Walk()) {
                 // The class mask picks out the archers. The check works both ways: an archer
                 // without a copy fails, and so does a swordsman with one.
                 const bool archer = IsOfHouseAndClass(c, 4095, 0x2000);
                 CSpell* copy = c->FindSpell(900);
                 ASSERT_EQ(copy != nullptr, archer);
                 if (!copy) continue;
                 // Read before the combat calls, so the extra attack of round one can be measured
                 // against it. By round two the count must be back to this value.
                 const int attacks = c->GetAttacksPerTurn();
                 copy->OnBeginCombat();
                 copy->OnNewCombatRound(1);
                 EXPECT_EQ(c->GetAttacksPerTurn(), attacks + 1);
                 copy->OnNewCombatRound(2);
                 EXPECT_EQ(c->GetAttacksPerTurn(), attacks);
                 copy->OnEndCombat();
             }
         },
         {}},
        {902,
         [](CardGame& g) {
             ASSERT_TRUE(g.CastOn(902, g.Red(), g.At(6, 6)));
             CGroup* caps = g.At(6, 6)->GetGroup();
             ASSERT_TRUE(caps);
             // The creatures are collected before any is killed, because the kicks below change
             // who is left in the group.
             std::vector<QVCreature*> all = caps->Walk();
             ASSERT_EQ(all.size(), 3u);
             for (QVCreature* c : all) {
                 EXPECT_EQ(c->GetController(), g.Red());
                 EXPECT_TRUE(c->FindSpell(4330));
             }
             const int before = g.At(6, 6)->GetTerrainKind();
             // The count matters here: with three creatures, the first two kicks leave two and
             // then one, and the terrain stays. The third leaves none and turns the square to ice.
             all[0]->Kick(nullptr, nullptr, 3);
             all[1]->Kick(nullptr, nullptr, 3);
             EXPECT_EQ(g.At(6, 6)->GetTerrainKind(), before);
             all[2]->Kick(nullptr, nullptr, 3);
             EXPECT_EQ(g.At(6, 6)->GetTerrainKind(), kIce);
         },
         {}},
        {904,
         [](CardGame& g) {
             QVCreature* archer = Recruit(g, g.Red(), 4, 4, true);
             const int missile = archer->GetMissile();
             CSpell* arrow = g.CastOn(904, g.Red(), archer);
             ASSERT_TRUE(arrow);
             EXPECT_EQ(archer->GetMissile(), missile);
             // The second pass shows that the bonus comes back with a new battle. Each time it is
             // 4 in the first round and gone in the second.
             for (int battle = 0; battle < 2; ++battle) {
                 arrow->OnBeginCombat();
                 arrow->OnNewCombatRound(1);
                 EXPECT_EQ(archer->GetMissile(), missile + 4);
                 arrow->OnNewCombatRound(2);
                 EXPECT_EQ(archer->GetMissile(), missile);
                 arrow->OnEndCombat();
             }
         },
         [](CardGame& g) { return g.CastOn(904, g.Red(), Recruit(g, g.Red(), 8, 8)) == nullptr; }},
        {906,
         [](CardGame& g) {
             Forest(g, 5, 5);
             CSpell* henge = g.CastOn(906, g.Red(), g.At(5, 5));
             ASSERT_TRUE(henge);
             // The recruit belongs to the player who did not cast the henge, so the shelter is
             // seen to work for either side.
             QVCreature* sheltered = Recruit(g, g.Blue(), 5, 5);
             SpellRef held(henge);
             // Minion, group, square and terrain spells are refused with its
             // name; structure and world spells pass.
             struct Probe {
                 int target;
                 int answer;
             } probes[] = {{1, 4}, {2, 4}, {4, 4}, {8, 4}, {16, 4}, {32, 4}, {64, 5}, {128, 5}};
             for (const Probe& p : probes) {
                 // One spell number is used throughout and only its target type is overwritten, so
                 // the differing answers can come from nothing else.
                 SpellRef probe(CreateSpell(811, g.Red()));
                 probe->SetTargetType(p.target);
                 ReasonList reasons;
                 EXPECT_EQ(henge->OnAllowEnchant(probe.get(), &reasons), p.answer) << p.target;
                 if (p.answer == 4) {
                     EXPECT_EQ(reasons, ReasonList{"Woodhenge"}) << p.target;
                 }
             }
             // Blue's own spell on Blue's own recruit is turned away. The identical cast at the
             // end of the row succeeds, which pins the refusal on the henge.
             EXPECT_FALSE(g.CastOn(815, g.Blue(), sheltered));
             // Two turns: it ends at the second commence phase.
             g.RunTurn();
             EXPECT_FALSE(henge->HasEnded());
             g.RunTurn();
             EXPECT_TRUE(henge->HasEnded());
             EXPECT_TRUE(g.CastOn(815, g.Blue(), sheltered));
         },
         [](CardGame& g) { return g.CastOn(906, g.Red(), g.At(8, 8)) == nullptr; }},
        {909,
         [](CardGame& g) {
             // A point a turn; brought down, the recruit is saved as an
             // Unmaking recruit of its class without its enchantments.
             QVCreature* victim = Recruit(g, g.Red(), 4, 4, true);
             const int kind = victim->GetKind();
             ASSERT_TRUE(g.CastOn(293, g.Red(), victim)) << "Carapace";
             ASSERT_TRUE(g.CastOn(909, g.Red(), victim));
             // Read after both enchantments are on, so any change they make to hit points is not
             // mistaken for the point lost during the turn.
             const int hp = victim->GetHitPoints();
             g.RunTurn();
             EXPECT_EQ(victim->GetHitPoints(), hp - 1);
             // Dealing all but one of the remaining points, for example 9 of 10, leaves 1, so the
             // next turn's single point is the one that brings the recruit down.
             victim->Ding(nullptr, nullptr, victim->GetHitPoints() - 1, 12);
             ASSERT_EQ(victim->GetHitPoints(), 1);
             g.RunTurn();
             ASSERT_EQ(g.At(4, 4)->GetGroup()->Walk().size(), 1u);
             // The old pointer is asked on purpose: the recruit is changed in place, and with one
             // creature in the group no second one has been added beside it.
             EXPECT_TRUE(victim->IsAlive());
             EXPECT_EQ(victim->GetHitPoints(), victim->GetMaxHitPoints());
             EXPECT_EQ(victim->GetHouseBit(), 256);
             EXPECT_EQ(victim->GetKind(), kind) << "the unit class stays";
             EXPECT_FALSE(victim->FindSpell(909));
             EXPECT_FALSE(victim->FindSpell(293));
         },
         [](CardGame& g) {
             // Recruits only: three trolls refuse it.
             if (!g.CastOn(60, g.Red(), g.At(7, 7))) return false;
             return g.CastOn(909, g.Red(), g.At(7, 7)->GetGroup()->GetFirstCreature()) == nullptr;
         }},
        {917,
         [](CardGame& g) {
             // Recruits of either side whose armour its square is asked
             // about lose 1, monsters do not; it ends with the first combat
             // or a change of owner.
             CSquare* square = g.At(5, 5);
             square->TakeStructure(std::make_unique<CTown>(square, g.Red(), 0, 0));
             QVCreature* red = Recruit(g, g.Red(), 5, 5);
             QVCreature* blue = Recruit(g, g.Blue(), 6, 6);
             ASSERT_TRUE(g.CastOn(60, g.Blue(), g.At(8, 8)));
             QVCreature* troll = g.At(8, 8)->GetGroup()->GetFirstCreature();
             CSpell* rust = g.CastOn(917, g.Blue(), static_cast<CSpellTarget*>(square));
             ASSERT_TRUE(rust);
             // The question goes straight to the card. Blue stands on 6, 6 and not on the town's
             // square, yet drops from 3 to 2 like Red; the troll keeps 3.
             for (QVCreature* c : {red, blue, troll}) {
                 int armour = 3;
                 rust->AlterArmorPointsOf(c, &armour);
                 EXPECT_EQ(armour, c == troll ? 3 : 2) << c->GetName();
             }
             int own = 3;
             rust->AlterArmorPoints(&own);
             EXPECT_EQ(own, 3) << "the own form is unchanged";
             rust->OnEndCombat();
             EXPECT_FALSE(rust->IsInEffect());
             // The first card is spent, so a second one is cast to test the other way it can end.
             CSpell* again = g.CastOn(917, g.Red(), static_cast<CSpellTarget*>(square));
             ASSERT_TRUE(again);
             again->OnStructureChangeOwner();
             EXPECT_FALSE(again->IsInEffect());
         },
         {}},
    };
    // A failed assert inside a lambda leaves only that lambda, so the refusal and the remaining
    // rows still run. The trace tells which card a failure belongs to.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.number);
        // Each row in a game of its own.
        CardGame g;
        row.effect(g);
        // An empty function converts to false, so rows written with {} skip this step.
        if (row.refused) EXPECT_TRUE(row.refused(g));
    }
}

// ------------------------------------------------------------ Biting Wind

TEST_F(FrostvaleNatureTest, BitingWindDealsTwiceItsCostEvenToAConcealedCreature) {
    QVCreature* hidden = game.Group(game.Blue(), 6, 6, 1)->GetFirstCreature();
    // Conceals Blue's creature. Red's wind must still be able to target it in the loop below,
    // where it takes its turn beside an ordinary recruit.
    ASSERT_TRUE(game.CastOn(163, game.Blue(), hidden)) << "Xia's Walk";
    // The damage column is twice the cost: a total of 1 deals 2 and a total of 3 deals 6.
    struct Case {
        int first;
        int damage;
    } cases[] = {{1, 2}, {3, 6}};
    for (const Case& c : cases) {
        // The column depends on the case, giving 3, 2 and then 5, 2, so the second victim does not
        // join the first one's group.
        QVCreature* victim = Recruit(game, game.Blue(), 2 + c.first, 2);
        for (QVCreature* target : {victim, hidden}) {
            // Both creatures are healed before each cast, since the hidden one is hit in both
            // cases and would otherwise start the second already wounded.
            victim->SetHitPoints(victim->GetMaxHitPoints());
            hidden->SetHitPoints(hidden->GetMaxHitPoints());
            const int hp = target->GetHitPoints();
            SpellRef wind(CreateSpell(897, game.Red()));
            CSpellCost cost;
            cost.Set(4, 1, 0);
            wind->SetCost(cost);
            // A revolved cost: the first sphere at c.first.
            for (int i = 0; i < 20 && cost.Total() != c.first; ++i) {
                // Each turn changes the spell's own cost, so the local copy has to be read again.
                // The limit of 20 keeps a total that never comes up from looping forever; the
                // assert after it reports that.
                wind->Revolve();
                cost = wind->GetOwnCost();
            }
            ASSERT_EQ(cost.Total(), c.first);
            static_cast<QVCreatureSpell*>(wind.get())->SetCreature(target);
            ASSERT_TRUE(game.Cast(wind.get()));
            // Hit points stop at zero: a recruit with 5 points that takes 6 is expected at 0, not
            // at -1.
            EXPECT_EQ(target->GetHitPoints(), std::max(hp - c.damage, 0)) << c.first;
        }
    }
    // Seen by the wind itself, asked without a viewer.
    SpellRef wind(CreateSpell(897, game.Red()));
    // The value is set to 0 before each question, because the card leaves it as it was when it has
    // nothing to add. Asking for a named viewer, even the caster, reveals nothing.
    int visible = 0;
    wind->AlterVisibilityOf(nullptr, hidden, &visible);
    EXPECT_EQ(visible, 1);
    visible = 0;
    wind->AlterVisibilityOf(game.Red(), hidden, &visible);
    EXPECT_EQ(visible, 0);
}

// ------------------------------------------------------------ Earthquake

TEST_F(FrostvaleNatureTest, EarthquakeShakesTheNeighboursAndLeavesItsSquareBarren) {
    // Counts and squares are paired by index around 5, 5. The zero falls on 5, 4, leaving that
    // neighbour free for the colony, and 3 + 0 + 2 + 1 gives the six draws expected below.
    const int counts[4] = {3, 0, 2, 1};
    const CPoint around[4] = {{5, 6}, {5, 4}, {4, 5}, {6, 5}};
    std::vector<CGroup*> shaken;
    for (int i = 0; i < 4; ++i)
        if (counts[i])
            shaken.push_back(game.Group(game.Blue(), around[i].x, around[i].y, counts[i]));
    // A colony town on the empty neighbour.
    ASSERT_TRUE(ApplyColonyChange(game.At(5, 4), nullptr, 8, 3, 1));
    ASSERT_TRUE(FindColonyMarker(game.At(5, 4)));
    // Taken after the groups and the colony are in place, so that any draws made in setting them
    // up are left out of the difference.
    const unsigned before = Draws(game);
    int total = 0;
    for (CGroup* g : shaken)
        for (QVCreature* c : g->Walk()) total += c->GetMaxHitPoints() - c->GetHitPoints();
    // Starting from full health means that any hit points missing afterwards were taken by the
    // quake.
    ASSERT_EQ(total, 0);
    ASSERT_TRUE(game.CastOn(899, game.Red(), game.At(5, 5)));
    EXPECT_EQ(Draws(game) - before, 6u) << "one draw per creature of a neighbouring group";
    // The damage is random, so only its upper limit of 4 per creature is checked; the exact part
    // of the test is the number of draws.
    for (CGroup* g : shaken)
        for (QVCreature* c : g->Walk()) EXPECT_LE(c->GetMaxHitPoints() - c->GetHitPoints(), 4);
    EXPECT_FALSE(FindColonyMarker(game.At(5, 4)));
    EXPECT_EQ(game.At(5, 5)->GetTerrainKind(), kBarren);
}

TEST_F(FrostvaleNatureTest, AnEarthquakeAtTheEdgeShakesOnlyTheNeighboursThatExist) {
    // The first owned square of the top row, and its neighbours that exist.
    CSquare* edge = nullptr;
    int x0 = 0;
    // At gives null where there is no square. The column is saved inside the loop because x has
    // already moved on by the time the condition sees the square that was found.
    for (int x = 0; x < 12 && !edge; ++x)
        if ((edge = game.At(x, 0))) x0 = x;
    ASSERT_TRUE(edge);
    int creatures = 0;
    // The neighbour above is left out, as row 0 has none. Two creatures go on each square that
    // exists, so three neighbours would mean six draws.
    for (CPoint p : {CPoint{x0, 1}, CPoint{x0 - 1, 0}, CPoint{x0 + 1, 0}})
        if (game.At(p.x, p.y)) {
            game.Group(game.Blue(), p.x, p.y, 2);
            creatures += 2;
        }
    const unsigned before = Draws(game);
    ASSERT_TRUE(game.CastOn(899, game.Red(), edge));
    EXPECT_EQ(Draws(game) - before, static_cast<unsigned>(creatures));
    EXPECT_EQ(edge->GetTerrainKind(), kBarren);
}

// ------------------------------------------------------------ Gale Force

TEST_F(FrostvaleNatureTest, GaleForceGivesEachGroupOneSecondMoveThisTurn) {
    CGroup* red = game.Group(game.Red(), 4, 4, 3);
    CGroup* blue = game.Group(game.Blue(), 8, 8, 1);
    ASSERT_TRUE(game.CastOn(901, game.Red(), World(game)));
    // The second cast is there to tempt a duplicate: each creature of either side must still hold
    // one copy of the helper, not two.
    ASSERT_TRUE(game.CastOn(901, game.Blue(), World(game)));
    for (CGroup* g : {red, blue})
        for (QVCreature* c : g->Walk()) {
            int copies = 0;
            for (const SpellRef& s : AttachedSpells(c)) copies += s->GetNumber() == 4329;
            EXPECT_EQ(copies, 1);
        }
    std::vector<CSpell*> gusts;
    for (QVCreature* c : red->Walk()) gusts.push_back(c->FindSpell(4329));
    // A group that moved moves once more by the same step; one copy acts.
    red->SetMoveDelta(CSize(1, 0));
    // OnPostMove answers 6 from the copy that plans the extra move and 5 from the others. With
    // three creatures in the group, the sum must be 1, or the group would move again for each
    // member.
    int sixes = 0;
    for (CSpell* s : gusts) sixes += s->OnPostMove() == 6;
    EXPECT_EQ(sixes, 1);
    ASSERT_TRUE(red->PeekMove());
    // The step is added to where the group stands now: 4, 4 plus 1, 0 is 5, 4.
    EXPECT_EQ(red->PeekMove()->GetDestination(), game.At(5, 4));
    // No step, or one off the board: no second move, the planned one dropped.
    red->SetMoveDelta(CSize(0, 0));
    for (CSpell* s : gusts) EXPECT_EQ(s->OnPostMove(), 5);
    EXPECT_EQ(red->PeekMove(), nullptr);
    // From column 4 this step leads to column -16, where there is no square to move to.
    red->SetMoveDelta(CSize(-20, 0));
    for (CSpell* s : gusts) EXPECT_EQ(s->OnPostMove(), 5);
    EXPECT_EQ(red->PeekMove(), nullptr);
    // It ends before that turn's combat.
    SpellRef held(gusts[0]);
    // Only the first copy is told of the phases, yet the loop at the end finds the helper gone
    // from all three creatures, so one copy ends it for the whole group.
    gusts[0]->OnPreMovePhase();
    EXPECT_FALSE(gusts[0]->HasEnded());
    gusts[0]->OnPreCombatPhase();
    EXPECT_TRUE(gusts[0]->HasEnded());
    for (QVCreature* c : red->Walk()) EXPECT_FALSE(c->FindSpell(4329));
}

// ------------------------------------------------------------ Natural Order

// A square enchantment, castable anywhere.
class SSquareCharm : public ESpell<CSpell, 4, 16> {
public:
    using ESpell::ESpell;
    // Must equal the number given to the ScopedFactory in the test, since the charm is cast by
    // number.
    int GetNumber() const override { return 941; }
};

TEST_F(FrostvaleNatureTest, NaturalOrderEndsTheBlocksSquareEnchantmentsButTheSparedOnes) {
    qvtest::ScopedFactory charm(qvtest::ScopedFactory::kCard, 941,
                                [](CPlayer* owner) -> CSpell* { return new SSquareCharm(owner); });
    // The lambda returns a value, so it cannot use ASSERT macros, which return nothing. It uses
    // EXPECT and checks the pointer itself before asking for the enchant flag.
    auto charmOn = [&](CSquare* square) {
        CSpell* spell = game.CastOn(941, game.Blue(), square);
        EXPECT_TRUE(spell);
        EXPECT_TRUE(spell && spell->GetEnchantFlag());
        return SpellRef(spell);
    };
    // The block is the target and the squares around it. For a cast on 5, 5, the diagonal 6, 6 is
    // inside and 8, 5, three columns away, is outside.
    SpellRef centre = charmOn(game.At(5, 5)), corner = charmOn(game.At(6, 6)),
             outside = charmOn(game.At(8, 5));
    // A Seelie Court holding its town away is a square enchantment it spares.
    CSquare* courtSquare = game.At(4, 4);
    courtSquare->TakeStructure(std::make_unique<CTown>(courtSquare, game.Blue(), 0, 0));
    CSpell* court = game.CastOn(603, game.Red(), courtSquare);
    ASSERT_TRUE(court);
    SpellRef spared(court);
    // These checks show that the court meets the conditions for being ended, on a square inside
    // the block. Without them its survival would not prove that it is spared.
    ASSERT_TRUE(spared->GetEnchantFlag());
    ASSERT_EQ(spared->GetTargetType(), CSpell::kSquare);
    ASSERT_FALSE(courtSquare->HasStructure());
    // Stands inside the block with an enchantment of its own, to show that enchantments on
    // creatures are not swept up with those on squares.
    QVCreature* archer = Recruit(game, game.Red(), 5, 6, true);
    ASSERT_TRUE(game.CastOn(904, game.Red(), archer));
    CSpell* world = game.CastOn(813, game.Blue(), World(game));
    ASSERT_TRUE(world);
    SpellRef heldWorld(world);
    ASSERT_TRUE(game.CastOn(903, game.Red(), game.At(5, 5)));
    EXPECT_TRUE(centre->HasEnded());
    EXPECT_TRUE(corner->HasEnded());
    EXPECT_FALSE(outside->HasEnded());
    EXPECT_FALSE(spared->HasEnded());
    EXPECT_TRUE(archer->FindSpell(904));
    EXPECT_FALSE(world->HasEnded());
    // A Quorvel's squares are left alone, the others of the block not.
    SpellRef kept = charmOn(game.At(2, 3)), near = charmOn(game.At(3, 4));
    CSquare* keep = game.At(2, 3);
    // Marked only after both charms are laid, so the mark cannot affect their casting. Both
    // squares touch 3, 3, leaving the mark as the difference between them.
    keep->SetKeepPart(0);
    ASSERT_TRUE(game.CastOn(903, game.Red(), game.At(3, 3)));
    EXPECT_FALSE(kept->HasEnded());
    EXPECT_TRUE(near->HasEnded());
    keep->SetKeepPart(-1);
}

// ------------------------------------------------------------ Uproot

TEST_F(FrostvaleNatureTest, UprootedTreeMenLeaveTheForestBarrenUntilTheLastOneDies) {
    // The refusal comes first, on a square where no forest was laid; the same card is accepted
    // once 6, 6 has been turned into forest.
    EXPECT_FALSE(game.CastOn(905, game.Red(), game.At(3, 3)));
    Forest(game, 6, 6);
    ASSERT_TRUE(game.CastOn(905, game.Red(), game.At(6, 6)));
    EXPECT_EQ(game.At(6, 6)->GetTerrainKind(), kBarren);
    CGroup* trees = game.At(6, 6)->GetGroup();
    ASSERT_TRUE(trees);
    std::vector<QVCreature*> all = trees->Walk();
    ASSERT_EQ(all.size(), 3u);
    for (QVCreature* c : all) {
        EXPECT_EQ(CreatureNameText(c), "Uprooted Tree Man");
        EXPECT_EQ(c->GetController(), game.Red());
        EXPECT_TRUE(c->FindSpell(4331));
    }
    // Two deaths out of three change nothing. The last one brings back the forest that the card
    // took, where the last Icecaps creature leaves ice instead.
    all[0]->Kick(nullptr, nullptr, 3);
    all[1]->Kick(nullptr, nullptr, 3);
    EXPECT_EQ(game.At(6, 6)->GetTerrainKind(), kBarren);
    all[2]->Kick(nullptr, nullptr, 3);
    EXPECT_EQ(game.At(6, 6)->GetTerrainKind(), kForest);
}

TEST_F(FrostvaleNatureTest, TheNatureCardsPlayOnForRealTurns) {
    // Every card cast, then three turns run through the turn runner.
    Forest(game, 2, 2);
    // Three cards need forest under them: Woodhenge on 2, 2, Uproot on 9, 9 and the Druid on 6, 2.
    Forest(game, 9, 9);
    Forest(game, 6, 2);
    QVCreature* archer = Recruit(game, game.Red(), 6, 2, true);
    CGroup* volley = game.Group(game.Red(), 4, 8, 0, 2);
    ASSERT_TRUE(game.CastOn(898, game.Red(), archer));
    ASSERT_TRUE(game.CastOn(904, game.Red(), Recruit(game, game.Red(), 3, 8, true)));
    ASSERT_TRUE(game.CastOn(900, game.Red(), volley));
    ASSERT_TRUE(game.CastOn(905, game.Blue(), game.At(9, 9)));
    ASSERT_TRUE(game.CastOn(902, game.Blue(), game.At(8, 3)));
    ASSERT_TRUE(game.CastOn(906, game.Red(), game.At(2, 2)));
    ASSERT_TRUE(game.CastOn(901, game.Red(), World(game)));
    // Aimed next to the volley on 4, 8, so the quake has a neighbouring group to shake.
    ASSERT_TRUE(game.CastOn(899, game.Blue(), game.At(4, 7)));
    ASSERT_TRUE(game.CastOn(903, game.Blue(), game.At(2, 3)));
    // Depends on the earlier cast of 905, which put the tree men on 9, 9; without them there would
    // be no group to take a creature from.
    ASSERT_TRUE(game.CastOn(897, game.Red(), game.At(9, 9)->GetGroup()->GetFirstCreature()));
    ASSERT_TRUE(game.CastOn(896, game.Blue(), World(game)));
    for (int turn = 0; turn < 3; ++turn) game.RunTurn();
    // The Druid's enchantment sits on a creature, so it has to outlast both the world cast of 896
    // and the three turns.
    EXPECT_TRUE(archer->FindSpell(898));
    EXPECT_EQ(game.At(2, 2)->FindSpell(906), nullptr) << "Woodhenge ended after two turns";
}

} // namespace
