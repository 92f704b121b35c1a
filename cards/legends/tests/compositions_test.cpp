// The legend set's cards that are pure layer compositions, each cast in the
// fixture game and its turns run, in one table.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "cards/legends/tests/legend_game.h"
#include "foundation/geometry.h"
#include "foundation/randomizer.h"
#include "model/model_rules.h"
#include "model/monster_templates.h"
#include "model/recruit_factory.h"
#include "model/rules_recruits.h"
#include "spells/event_codes.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"

namespace {

using namespace legendtest;
using qvtest::CardGame;

// A monster group of the card summoned by the player on the square.
CGroup* Summon(CardGame& game, int card, CPlayer* player, int x, int y) {
    // A refused cast comes back as null, which the table's cast functions turn into false. On
    // success the group is read back from the square, so callers summon on a square where no group
    // stands yet.
    if (!game.CastOn(card, player, game.At(x, y))) return nullptr;
    return game.At(x, y)->GetGroup();
}

// A square card cast with the flags of a card made by a card.
CSpell* CastOnSquare(CardGame& game, int card, CPlayer* player, CSquare* square) {
    // The spell is built by hand because the cast mode has to be chosen. Mode 7 sets the three
    // lowest bits, among them bit 2, which marks a copy in the Scorched Earth row.
    CSpell* spell = CreateSpell(card, player);
    if (spell) spell->SetTarget(square);
    return game.Cast(spell, 7);
}

// Passes the same last three arguments as the rows that call AddTerrainToSquare directly. The kind
// given here is the number GetTerrainKind is later compared with.
void SetTerrain(CardGame& game, int x, int y, int kind) {
    AddTerrainToSquare(game.At(x, y), kind, nullptr, false, true);
}

// Five Lava squares, open and within two squares of (5, 5).
void LavaRoundFiveFive(CardGame& game) {
    // Scans all 144 coordinates from (0, 0) to (11, 11), so Lava laid too far from the structure
    // is counted as well and then fails the distance checks. Coordinates that yield no square are
    // skipped.
    int lava = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (CSquare* s = game.At(x, y); s && s->GetTerrainKind() == 11) {
                ++lava;
                // Each axis is checked by itself, so corners count as near: (7, 3) is off by 2 and
                // 2 and passes, while (8, 5) is off by 3 and fails.
                EXPECT_LE(std::abs(x - 5), 2);
                EXPECT_LE(std::abs(y - 5), 2);
                // The towns at (5, 5) and (6, 6) both lie inside the allowed area, so this is what
                // catches Lava laid on one of them.
                EXPECT_FALSE(s->HasStructure());
            }
    EXPECT_EQ(lava, 5);
}

// What a cast left for its checks.
struct Scene {
    // A plain pointer that keeps nothing alive; the game owns the group. The test makes one Scene
    // and hands it to the row's functions in turn, so what the cast stores here is what the later
    // checks read.
    CGroup* group = nullptr;
    // The cast spell, held past its end.
    SpellRef spell;
    // Creatures the checks follow.
    std::vector<QVCreature*> watched;
    // A second group, and a value taken before the cast.
    CGroup* other = nullptr;
    // Its meaning belongs to the row: Chalice of Hope keeps the town's novice period here, Lode
    // Star the count of shared draws.
    int before = 0;
};

// One row of the table, and one test. CastAndItsTurnsPlayed calls cast, then atCast if there is
// one, then afterTurn once after each of the turns. The checks return void so that they can use
// ASSERT macros, which cast cannot do because it returns a bool.
struct Composition {
    const char* card;
    // The whole turns run after the cast.
    int turns;
    // Casts the card; false when the cast was refused.
    std::function<bool(CardGame&, Scene&)> cast;
    // What the card shows right after its cast, before any turn; may be empty.
    std::function<void(CardGame&, Scene&)> atCast;
    // What the card shows after each turn, counted from 1.
    std::function<void(CardGame&, Scene&, int)> afterTurn;
};

// Each square shares a side with the next, so a cast on (3, 3) has to walk the whole chain to
// reach (5, 5).
const CPoint kScorchedL[] = {{3, 3}, {3, 4}, {3, 5}, {4, 5}, {5, 5}};
// The eight squares round (8, 8), joined side to side. The corner (7, 7) touches (6, 6) only
// diagonally, as does (5, 5) of the L.
const CPoint kScorchedRing[] = {{7, 7}, {8, 7}, {9, 7}, {7, 8}, {9, 8}, {7, 9}, {8, 9}, {9, 9}};

// Rows do not build on one another, so a new one can go anywhere. Its name must differ from the
// others in letters and digits, since the test name is made from those alone.
const Composition kCompositions[] = {
    {"Entrail Eater", 1,
     [](CardGame& g, Scene& s) { return (s.group = Summon(g, 401, g.Red(), 4, 4)) != nullptr; },
     nullptr,
     [](CardGame& g, Scene& s, int) {
         CGroup* group = s.group;
         ASSERT_EQ(Creatures(group).size(), 1u);
         EXPECT_EQ(group->GetController(), g.Red());
         QVCreature* monster = group->GetFirstCreature();
         // 4095 has its twelve lowest bits set, so as a house mask it covers 64 and 128, the house
         // bits checked in other rows.
         EXPECT_TRUE(IsOfHouseAndClass(monster, 4095, 0x4000));
         // The group carries Regenerate from its creation.
         EXPECT_TRUE(monster->FindSpell(79) || group->FindSpell(79));
     }},
    {"Rogue Monster", 1,
     [](CardGame& g, Scene& s) {
         // Blue summons and Red casts, so a neutral controller afterwards can be mistaken for
         // neither the summoner nor the caster.
         s.group = Summon(g, 401, g.Blue(), 6, 6);
         return s.group && g.CastOn(402, g.Red(), s.group) != nullptr;
     },
     nullptr,
     [](CardGame& g, Scene& s, int) {
         CGroup* group = s.group;
         EXPECT_EQ(group->GetController(), g.Neutral());
         // Control is read from the creatures as well as from the group, since a change that
         // reached only one of them would leave the two at odds.
         for (QVCreature* c : Creatures(group)) {
             EXPECT_EQ(c->GetController(), g.Neutral());
             EXPECT_TRUE(c->FindSpell(402));
         }
     }},
    {"Larval Imp", 1,
     [](CardGame& g, Scene& s) {
         s.group = g.Group(g.Red(), 3, 3, 1);
         return g.CastOn(422, g.Red(), s.group->GetFirstCreature()) != nullptr;
     },
     nullptr,
     [](CardGame& g, Scene& s, int) {
         QVCreature* recruit = s.group->GetFirstCreature();
         // One hit point is less than the 3 of the kick that follows, so this order matters. The
         // recruit must come out of it alive, with house bit 64 and its hit points back at the
         // maximum.
         recruit->SetHitPoints(1);
         recruit->Kick(nullptr, nullptr, 3);
         ASSERT_TRUE(recruit->IsAlive());
         EXPECT_EQ(recruit->GetHouseBit(), 64);
         EXPECT_EQ(recruit->GetHitPoints(), recruit->GetMaxHitPoints());
         // Off a creature of another kind: a monster takes no Larval Imp.
         CGroup* monsters = Summon(g, 401, g.Red(), 8, 8);
         ASSERT_TRUE(monsters);
         EXPECT_EQ(g.CastOn(422, g.Red(), monsters->GetFirstCreature()), nullptr);
     }},
    // Hastens the novices of a town for seven turns.
    {"Fertility", 7,
     [](CardGame& g, Scene& s) {
         CSquare* square = g.At(4, 6);
         PlaceTestTown(square, g.Red());
         // The reference keeps the spell readable after it ends, which the check after turn 7
         // relies on when it calls HasEnded.
         s.spell = SpellRef(g.CastOn(458, g.Red(), square));
         return static_cast<bool>(s.spell);
     },
     [](CardGame& g, Scene& s) {
         EXPECT_TRUE(g.At(4, 6)->GetFactory());
         // Both start values differ from 1, so finding 1 in each afterwards proves that the spell
         // wrote them.
         int period = 5, until = 9;
         s.spell->AlterNovicePeriod(&period);
         s.spell->AlterNoviceUntil(&until, 3);
         EXPECT_EQ(period, 1);
         EXPECT_EQ(until, 1);
     },
     [](CardGame&, Scene& s, int turn) { EXPECT_EQ(s.spell->HasEnded(), turn == 7); }},
    // One Body monster with a Caravan on its group.
    {"Priodont", 1,
     [](CardGame& g, Scene& s) { return (s.group = Summon(g, 447, g.Blue(), 6, 6)) != nullptr; },
     nullptr,
     [](CardGame& g, Scene& s, int) {
         std::vector<QVCreature*> monsters = Creatures(s.group);
         ASSERT_EQ(monsters.size(), 1u);
         EXPECT_TRUE(monsters[0]->IsMonster());
         EXPECT_EQ(s.group->GetController(), g.Blue());
         CSpell* caravan = monsters[0]->FindSpell(199);
         ASSERT_TRUE(caravan);
         EXPECT_EQ(caravan->GetTargetType(), 12);
         EXPECT_EQ(caravan->GetOwner(), g.Blue());
     }},
    // Joins one Death swordsman to a group, which keeps its controller.
    {"Dark Minion", 1,
     [](CardGame& g, Scene& s) {
         // Two swordsmen and one archer, three creatures in all, so the joined one is expected
         // fourth, at index 3.
         s.group = g.Group(g.Blue(), 4, 4, 2, 1);
         return g.CastOn(406, g.Red(), s.group) != nullptr;
     },
     nullptr,
     [](CardGame& g, Scene& s, int) {
         std::vector<QVCreature*> c = Creatures(s.group);
         ASSERT_EQ(c.size(), 4u);
         EXPECT_EQ(c[3]->GetHouseBit(), 128);
         EXPECT_EQ(c[3]->GetKind(), QVCreature::kSwordsman);
         EXPECT_EQ(c[3]->GetController(), g.Blue());
         // The card leaves no spell of its own on the group; the new member is its whole effect.
         for (QVCreature* each : c) EXPECT_EQ(each->FindSpell(406), nullptr);
         // A full group has no room: refused with 4.
         CGroup* full = g.Group(g.Red(), 8, 8, 8);
         // This spell is never cast. It is asked directly because CheckRequirementsOn gives the
         // reason as a number, while the refused cast below shows only that nothing was made.
         SpellRef minion(CreateSpell(406, g.Red()));
         minion->SetGroup(full);
         EXPECT_EQ(minion->CheckRequirementsOn(g.At(8, 8)), 4);
         EXPECT_FALSE(g.CastOn(406, g.Red(), full));
         EXPECT_EQ(Creatures(full).size(), 8u);
     }},
    // Its monster carries 4181 and stands on desert.
    {"Sand Sphinx", 1,
     [](CardGame& g, Scene& s) { return (s.group = Summon(g, 444, g.Red(), 5, 5)) != nullptr; },
     nullptr,
     [](CardGame& g, Scene& s, int) {
         EXPECT_EQ(s.group->GetController(), g.Red());
         QVCreature* sphinx = s.group->GetFirstCreature();
         ASSERT_TRUE(sphinx);
         EXPECT_EQ(sphinx->GetKind(), QVCreature::kMonster);
         CSpell* helper = sphinx->FindSpell(4181);
         ASSERT_TRUE(helper);
         EXPECT_EQ(helper->GetOwner(), g.Red());
         EXPECT_EQ(g.At(5, 5)->GetTerrainKind(), 4);
     }},
    // Hurts the monsters of both players, and no recruit, at each turn start.
    {"Wild Plague", 2,
     [](CardGame& g, Scene& s) {
         // One monster on each side shows that the card spares neither player, and Blue's recruits
         // show that it passes over creatures that are not monsters.
         CGroup* mine = Summon(g, 444, g.Red(), 2, 5);
         CGroup* theirs = Summon(g, 444, g.Blue(), 9, 5);
         if (!mine || !theirs) return false;
         s.watched = {mine->GetFirstCreature(), theirs->GetFirstCreature()};
         s.group = g.Group(g.Blue(), 5, 9, 2);
         return g.CastOn(404, g.Red(), &g.world) != nullptr;
     },
     [](CardGame&, Scene& s) {
         // The cast alone must wound nobody; the first wound belongs to the first turn start.
         for (QVCreature* monster : s.watched) EXPECT_EQ(monster->GetWounds(), 0);
     },
     [](CardGame& g, Scene& s, int turn) {
         // One wound a turn adds up to the turn number: 1 after the first turn, 2 after the
         // second.
         for (QVCreature* monster : s.watched) EXPECT_EQ(monster->GetWounds(), turn);
         for (QVCreature* c : Creatures(s.group)) EXPECT_EQ(c->GetWounds(), 0);
         EXPECT_TRUE(g.world.FindSpell(404));
     }},
    // Turns water to ice, and no other terrain.
    {"Freeze", 1,
     [](CardGame& g, Scene&) {
         // The water is laid before the cast because the card needs it there. Square (6, 6) is
         // left as it was, to serve as the wrong terrain.
         AddTerrainToSquare(g.At(5, 5), 2, nullptr, false, true);
         SpellRef probe(CreateSpell(454, g.Red()));
         EXPECT_EQ(probe->CheckRequirementsOn(g.At(6, 6)), 4);
         EXPECT_FALSE(g.CastOn(454, g.Red(), g.At(6, 6)));
         return g.CastOn(454, g.Red(), g.At(5, 5)) != nullptr;
     },
     [](CardGame& g, Scene&) { EXPECT_EQ(g.At(5, 5)->GetTerrainKind(), 10); },
     [](CardGame& g, Scene&, int) { EXPECT_EQ(g.At(5, 5)->GetTerrainKind(), 10); }},
    // Trains novices every turn for four turns.
    {"Chalice of Hope", 4,
     [](CardGame& g, Scene& s) {
         PlaceTestTown(g.At(6, 6), g.Red());
         // Read before the cast, while the town still has its own period. It must be above 1,
         // because the card sets 1 and a town already at 1 would show no change.
         s.before = g.At(6, 6)->GetFactory()->NovicePeriod();
         EXPECT_GT(s.before, 1);
         s.spell = SpellRef(g.CastOn(408, g.Red(), static_cast<CSpellTarget*>(&g.world)));
         return s.before > 1 && static_cast<bool>(s.spell);
     },
     [](CardGame& g, Scene&) {
         CRecruitFactory* town = g.At(6, 6)->GetFactory();
         EXPECT_EQ(town->NovicePeriod(), 1);
         EXPECT_EQ(town->TurnsUntilNovice(0), 1);
     },
     [](CardGame& g, Scene& s, int turn) {
         EXPECT_EQ(s.spell->HasEnded(), turn == 4);
         if (turn == 4) {
             // The town's own period is back once the spell has ended, so the card must not change
             // it for good.
             EXPECT_EQ(g.At(6, 6)->GetFactory()->NovicePeriod(), s.before);
         }
     }},
    // Holds its structure for two turns: nobody leaves it or enters it.
    {"City-State", 2,
     [](CardGame& g, Scene& s) {
         PlaceTestTown(g.At(4, 4), g.Red());
         s.group = g.Group(g.Red(), 4, 4, 2);
         // Red's group stands inside the structure and Blue's outside, one for each direction the
         // card blocks.
         s.other = g.Group(g.Blue(), 4, 8, 1);
         return g.CastOn(457, g.Red(), g.At(4, 4)) != nullptr;
     },
     [](CardGame& g, Scene& s) {
         EXPECT_FALSE(s.group->CanEnter(g.At(4, 4), g.At(4, 3)));
         // CanEnter is given both squares, so Blue's group can be asked about the step from (4, 5)
         // while it stands at (4, 8).
         EXPECT_FALSE(s.other->CanEnter(g.At(4, 5), g.At(4, 4)));
     },
     [](CardGame& g, Scene& s, int turn) {
         // After turn 1 the spell is still there and both steps are refused; after turn 2 it is
         // gone and the same steps are allowed, which shows that nothing else was blocking them.
         const bool held = turn < 2;
         EXPECT_EQ(g.At(4, 4)->FindSpell(457) != nullptr, held);
         EXPECT_EQ(s.group->CanEnter(g.At(4, 4), g.At(4, 3)), !held);
         EXPECT_EQ(s.other->CanEnter(g.At(4, 5), g.At(4, 4)), !held);
     }},
    // The group takes no joiner; another group still does.
    {"Ostracize", 1,
     [](CardGame& g, Scene& s) {
         s.group = g.Group(g.Red(), 4, 4, 2);
         return g.CastOn(412, g.Blue(), s.group) != nullptr;
     },
     [](CardGame& g, Scene& s) {
         for (QVCreature* c : Creatures(s.group)) EXPECT_TRUE(c->FindSpell(412));
         // Dark Minion, card 406, serves as the joiner. The same card succeeds on a group of equal
         // size at (7, 7), so the refusal here comes from Ostracize.
         EXPECT_FALSE(g.CastOn(406, g.Red(), s.group));
         EXPECT_EQ(Creatures(s.group).size(), 2u);
         EXPECT_TRUE(g.CastOn(406, g.Red(), g.Group(g.Red(), 7, 7, 2)));
     },
     [](CardGame& g, Scene& s, int) {
         for (QVCreature* c : Creatures(s.group)) EXPECT_TRUE(c->FindSpell(412));
         EXPECT_FALSE(g.CastOn(406, g.Red(), s.group));
         EXPECT_EQ(Creatures(s.group).size(), 2u);
     }},
    // A monster that never plans a move.
    {"Ebon Guardian", 1,
     [](CardGame& g, Scene& s) {
         if (!g.CastOn(435, g.Red(), g.At(5, 5))) return false;
         return (s.group = g.At(5, 5)->GetGroup()) != nullptr;
     },
     nullptr,
     [](CardGame& g, Scene& s, int) {
         QVCreature* guardian = s.group->GetFirstCreature();
         ASSERT_TRUE(guardian);
         EXPECT_EQ(guardian->GetKind(), QVCreature::kMonster);
         EXPECT_TRUE(guardian->FindSpell(4253));
         EXPECT_FALSE(s.group->CanEnter(g.At(5, 5), g.At(5, 6)));
     }},
    // Keeps a group on its terrain for three turns; a copy keeps the turns left.
    {"Terrain Bind", 3,
     [](CardGame& g, Scene& s) {
         // Two neighbouring squares get terrain 1 and (4, 5) does not, which gives the group one
         // step within its terrain and one step off it.
         AddTerrainToSquare(g.At(4, 4), 1, nullptr, false, true);
         AddTerrainToSquare(g.At(5, 4), 1, nullptr, false, true);
         s.group = g.Group(g.Blue(), 4, 4, 2);
         if (!g.CastOn(409, g.Red(), s.group)) return false;
         // The spell followed is the one found on the first creature, since the card is cast on
         // the group but carried by its members.
         s.spell = SpellRef(s.group->GetFirstCreature()->FindSpell(409));
         return static_cast<bool>(s.spell);
     },
     [](CardGame& g, Scene& s) {
         // 5 is the answer for a step the spell permits and a lower number the answer for one it
         // stops. After turn 3 the step to (4, 5) gives 5 too.
         EXPECT_EQ(s.group->NotifyGroupSquareEvent(ON_PLAN_MOVE, s.group, g.At(5, 4)), 5);
         EXPECT_LT(s.group->NotifyGroupSquareEvent(ON_PLAN_MOVE, s.group, g.At(4, 5)), 5);
     },
     [](CardGame& g, Scene& s, int turn) {
         if (turn == 1) {
             auto* bind = dynamic_cast<CInfectiousCreatureSpell*>(s.spell.get());
             ASSERT_TRUE(bind);
             EXPECT_EQ(bind->GetRemainingTurns(), 2);
             // One of three turns has passed, so the copy must start with 2; a copy that began
             // afresh would show 3.
             SpellRef copy(bind->NewInstance());
             EXPECT_EQ(copy->GetRemainingTurns(), 2);
         }
         if (turn == 3) {
             EXPECT_EQ(s.group->GetFirstCreature()->FindSpell(409), nullptr);
             EXPECT_EQ(s.group->NotifyGroupSquareEvent(ON_PLAN_MOVE, s.group, g.At(4, 5)), 5);
         }
     }},
    // Flies for three turns; a copy, and a newcomer's, keeps the turns left.
    {"Flying Carpet", 3,
     [](CardGame& g, Scene& s) {
         s.group = g.Group(g.Red(), 4, 4, 2);
         if (!g.CastOn(452, g.Red(), s.group)) return false;
         s.spell = SpellRef(s.group->GetFirstCreature()->FindSpell(452));
         return static_cast<bool>(s.spell);
     },
     [](CardGame&, Scene& s) {
         EXPECT_EQ(s.spell->GetRemainingTurns(), 3);
         EXPECT_TRUE(s.group->GetFirstCreature()->HasWalkAbility(32));
     },
     [](CardGame& g, Scene& s, int turn) {
         if (turn == 2) {
             ASSERT_EQ(s.spell->GetRemainingTurns(), 1);
             SpellRef copy(static_cast<CInfectiousCreatureSpell*>(s.spell.get())->NewInstance());
             EXPECT_EQ(copy->GetRemainingTurns(), 1);
             QVCreature* newcomer = g.Group(g.Red(), 7, 7, 1)->GetFirstCreature();
             // The newcomer has to leave its old group before it can join this one. Joining passes
             // the spell on with the 1 turn left of its 3, not with a full term.
             LeaveGroup(newcomer, nullptr, nullptr);
             ASSERT_TRUE(JoinGroup(newcomer, s.group, -1));
             ASSERT_TRUE(newcomer->FindSpell(452));
             EXPECT_EQ(newcomer->FindSpell(452)->GetRemainingTurns(), 1);
         }
         if (turn == 3) {
             EXPECT_TRUE(s.spell->HasEnded());
             EXPECT_FALSE(s.group->GetFirstCreature()->HasWalkAbility(32));
         }
     }},
    // On an archer: any damage it deals kills a monster, and only a monster.
    {"Dragon Slayer", 1,
     [](CardGame& g, Scene& s) {
         s.group = g.Group(g.Red(), 4, 4, 1, 1);
         // The swordsman comes first in the group and the archer after it, so this is the refusal
         // and GetNext gives the creature the card accepts.
         EXPECT_FALSE(g.CastOn(432, g.Red(), s.group->GetFirstCreature()));
         QVCreature* archer = s.group->GetFirstCreature()->GetNext();
         s.watched = {archer};
         return g.CastOn(432, g.Red(), archer) != nullptr;
     },
     nullptr,
     [](CardGame& g, Scene& s, int) {
         QVCreature* archer = s.watched[0];
         ASSERT_TRUE(archer->FindSpell(432));
         ASSERT_TRUE(CastOnSquare(g, 451, g.Blue(), g.At(4, 5)));
         QVCreature* monster = g.At(4, 5)->GetGroup()->GetFirstCreature();
         QVCreature* recruit = g.Group(g.Blue(), 5, 4, 1)->GetFirstCreature();
         // The maximum is raised before the hit points are set to 20, so the recruit has ample
         // life and an unchanged 20 at the end is easy to read.
         StatBlock stats = recruit->GetStats();
         stats.maxHitPoints = 20;
         recruit->SetStatBlock(stats);
         recruit->SetHitPoints(20);
         for (QVCreature* victim : {monster, recruit}) {
             // The damage result holds just a kind and an amount, so the victim must be set first.
             // The recruit goes through the same call and keeps all 20 points, so the monster's
             // death is the card's work and not the 1 point of damage.
             archer->SetVictim(victim);
             archer->HandleDamage_(SDamageResult{kWounded, 1});
         }
         EXPECT_FALSE(monster->IsAlive());
         EXPECT_TRUE(recruit->IsAlive());
         EXPECT_EQ(recruit->GetHitPoints(), 20);
     }},
    // One monster on Lava, carrying Firewalking.
    {"Salamander", 1,
     [](CardGame& g, Scene& s) {
         // Emptied before the cast so that the search for 607 further down sees no box left from
         // earlier.
         qvplatform::ClearShownBoxes();
         if (!CastOnSquare(g, 431, g.Red(), g.At(6, 6))) return false;
         return (s.group = g.At(6, 6)->GetGroup()) != nullptr;
     },
     [](CardGame& g, Scene& s) {
         std::vector<QVCreature*> cs = Creatures(s.group);
         ASSERT_EQ(cs.size(), 1u);
         // Compared with the template and not with a fixed number, so a change to the monster's
         // data does not break this check.
         EXPECT_EQ(cs[0]->GetStats().maxHitPoints, FindMonsterTemplate(431)->stats.maxHitPoints);
         ASSERT_NE(cs[0]->FindSpell(607), nullptr);
         EXPECT_EQ(cs[0]->FindSpell(607)->GetOwner(), g.Red());
         EXPECT_TRUE(cs[0]->HasWalkAbility(16));
         EXPECT_EQ(g.At(6, 6)->GetTerrainKind(), 11);
         bool squawked = false;
         for (const qvplatform::ShownBox& box : qvplatform::ShownBoxes())
             squawked = squawked || box.text.find("607") != std::string::npos;
         EXPECT_FALSE(squawked) << "the card is there";
     },
     [](CardGame& g, Scene& s, int) {
         EXPECT_EQ(Creatures(s.group).size(), 1u);
         EXPECT_EQ(g.At(6, 6)->GetTerrainKind(), 11);
     }},
    // Burns a Forest square and the Forest joined to it through its sides.
    {"Scorched Earth", 1,
     [](CardGame& g, Scene&) {
         // An L, a Forest square touching it only diagonally, and a ring
         // round a square of Plains.
         for (CPoint p : kScorchedL) SetTerrain(g, p.x, p.y, 1);
         for (CPoint p : kScorchedRing) SetTerrain(g, p.x, p.y, 1);
         SetTerrain(g, 6, 6, 1);
         // Refused off Forest.
         EXPECT_FALSE(g.CastOn(420, g.Red(), g.At(8, 8)));
         // Two casts, since the L and the ring are not joined by a side. The first starts at an
         // end of the L, the second in the middle of one side of the ring.
         return g.CastOn(420, g.Red(), g.At(3, 3)) && g.CastOn(420, g.Red(), g.At(9, 8));
     },
     [](CardGame& g, Scene&) {
         for (CPoint p : kScorchedL)
             EXPECT_EQ(g.At(p.x, p.y)->GetTerrainKind(), 12) << p.x << "," << p.y;
         for (CPoint p : kScorchedRing)
             EXPECT_EQ(g.At(p.x, p.y)->GetTerrainKind(), 12) << p.x << "," << p.y;
         // Still Forest although burnt squares touch it at two corners, so fire does not pass
         // diagonally. The Plains inside the ring keep kind 0.
         EXPECT_EQ(g.At(6, 6)->GetTerrainKind(), 1);
         EXPECT_EQ(g.At(8, 8)->GetTerrainKind(), 0);
         // A copy (cast mode bit 2) paves its own square and floods no further.
         SetTerrain(g, 2, 7, 1);
         SetTerrain(g, 2, 8, 1);
         CSpell* copy = CreateSpell(420, g.Red());
         copy->SetTarget(g.At(2, 7));
         // Mode 5 is bits 0 and 2. Square (2, 8) shares a side with (2, 7) and would burn in an
         // ordinary cast, so its survival is due to the copy bit.
         ASSERT_TRUE(g.Cast(copy, 5));
         EXPECT_EQ(g.At(2, 7)->GetTerrainKind(), 12);
         EXPECT_EQ(g.At(2, 8)->GetTerrainKind(), 1);
     },
     [](CardGame& g, Scene&, int) {
         for (CPoint p : kScorchedL)
             EXPECT_EQ(g.At(p.x, p.y)->GetTerrainKind(), 12) << p.x << "," << p.y;
         EXPECT_EQ(g.At(6, 6)->GetTerrainKind(), 1);
         EXPECT_EQ(g.At(2, 8)->GetTerrainKind(), 1);
     }},
    // Three monsters of three kinds, each with its own picture helper.
    {"Simian Warriors", 1,
     [](CardGame& g, Scene& s) {
         if (!CastOnSquare(g, 451, g.Red(), g.At(6, 6))) return false;
         return (s.group = g.At(6, 6)->GetGroup()) != nullptr;
     },
     [](CardGame& g, Scene& s) {
         std::vector<QVCreature*> cs = Creatures(s.group);
         ASSERT_EQ(cs.size(), 3u);
         // Listed in the order the creatures stand in the group, since entry i is compared with
         // creature i.
         struct Monster {
             int number, helper;
             const char* tile;
         } monsters[] = {{451, 4192, "nations\\x\\standb.bmp"},
                         {461, 4193, "nations\\x\\standa.bmp"},
                         {471, 4194, "nations\\x\\standc.bmp"}};
         for (std::size_t i = 0; i < 3; ++i) {
             const MonsterTemplate* tmpl = FindMonsterTemplate(monsters[i].number);
             ASSERT_TRUE(tmpl);
             EXPECT_EQ(cs[i]->GetStats().maxHitPoints, tmpl->stats.maxHitPoints) << i;
             EXPECT_EQ(cs[i]->GetStats().melee, tmpl->stats.melee) << i;
             EXPECT_EQ(cs[i]->GetOwner(), g.Red());
             CSpell* picture = cs[i]->FindSpell(monsters[i].helper);
             ASSERT_TRUE(picture) << i;
             // Exactly one of the three helpers may be present. For the second monster, 4193 must
             // be found and 4192 and 4194 must not.
             for (int other : {4192, 4193, 4194})
                 EXPECT_EQ(cs[i]->FindSpell(other) != nullptr, other == monsters[i].helper) << i;
             // Set anew for each monster, because the helper rewrites the path in place, for
             // example from stand.bmp to standb.bmp.
             std::string path = "nations\\x\\stand.bmp";
             picture->AlterRecruitTile(&path);
             EXPECT_EQ(path, monsters[i].tile);
         }
     },
     [](CardGame&, Scene& s, int) { EXPECT_EQ(Creatures(s.group).size(), 3u); }},
    // Paves five open squares round a friendly structure with Lava.
    {"Lode Star", 1,
     [](CardGame& g, Scene& s) {
         PlaceTestTown(g.At(5, 5), g.Red());
         PlaceTestTown(g.At(6, 6), g.Blue());
         // Counted after the towns are placed and just before the cast, so the difference of 5 is
         // the card's own: one shared draw for each Lava square. More or fewer would shift every
         // later draw of the game.
         s.before = static_cast<int>(g.context.SharedRandomizer()->GetDrawCount());
         return g.CastOn(426, g.Red(), g.At(5, 5)) != nullptr;
     },
     [](CardGame& g, Scene& s) {
         EXPECT_EQ(static_cast<int>(g.context.SharedRandomizer()->GetDrawCount()), s.before + 5);
         LavaRoundFiveFive(g);
         // Refused on the other player's structure.
         EXPECT_FALSE(g.CastOn(426, g.Red(), g.At(6, 6)));
     },
     [](CardGame& g, Scene&, int) { LavaRoundFiveFive(g); }},
    // One monster of the caster carrying the gorgon's gaze.
    {"Gorgon", 1,
     [](CardGame& g, Scene& s) { return (s.group = Summon(g, 439, g.Red(), 4, 4)) != nullptr; },
     nullptr,
     [](CardGame& g, Scene& s, int) {
         std::vector<QVCreature*> cs = Creatures(s.group);
         ASSERT_EQ(cs.size(), 1u);
         EXPECT_TRUE(cs[0]->IsMonster());
         EXPECT_EQ(s.group->GetController(), g.Red());
         CSpell* gaze = cs[0]->FindSpell(4280);
         ASSERT_TRUE(gaze);
         EXPECT_EQ(gaze->GetOwner(), g.Red());
         // The catalogue test records 4182 as this card's helper, yet the monster itself carries
         // 4280; 4182 must not be on it at this point.
         EXPECT_EQ(cs[0]->FindSpell(4182), nullptr);
     }},
    // Three unicorns of the caster, each with the bane for its killer.
    {"Unicorn Herd", 1,
     [](CardGame& g, Scene& s) { return (s.group = Summon(g, 441, g.Blue(), 6, 6)) != nullptr; },
     nullptr,
     [](CardGame& g, Scene& s, int) {
         std::vector<QVCreature*> cs = Creatures(s.group);
         ASSERT_EQ(cs.size(), 3u);
         for (QVCreature* c : cs) {
             EXPECT_TRUE(c->IsMonster());
             EXPECT_EQ(c->GetOwner(), g.Blue());
             // This is 4184, not the 4185 that the catalogue test records as the card's helper.
             EXPECT_TRUE(c->FindSpell(4184));
         }
     }},
    // A neutral monster whose helper stays the caster's.
    {"Fingle's Folly", 1,
     [](CardGame& g, Scene& s) { return (s.group = Summon(g, 428, g.Blue(), 6, 6)) != nullptr; },
     nullptr,
     [](CardGame& g, Scene& s, int) {
         QVCreature* monster = s.group->GetFirstCreature();
         ASSERT_TRUE(monster && monster->IsMonster());
         EXPECT_EQ(s.group->GetController(), g.Neutral());
         CSpell* helper = monster->FindSpell(4189);
         ASSERT_TRUE(helper);
         // Control and ownership part here: the group answers to the neutral player, while the
         // helper still counts as Blue's.
         EXPECT_EQ(helper->GetOwner(), g.Blue());
     }},
};

// GoogleTest finds this by argument type, so it has to stay in the namespace of Composition.
// Without it a failing row would be printed as raw bytes instead of the card's name.
void PrintTo(const Composition& c, std::ostream* out) {
    *out << c.card;
}

struct CompositionTest : LegendTest, ::testing::WithParamInterface<Composition> {};

TEST_P(CompositionTest, CastAndItsTurnsPlayed) {
    const Composition& c = GetParam();
    Scene scene;
    ASSERT_TRUE(c.cast(game, scene)) << c.card;
    if (c.atCast) {
        SCOPED_TRACE("at the cast");
        c.atCast(game, scene);
        // A failed ASSERT leaves only the function it stands in, so control comes back here.
        // Stopping now keeps the turns from running on a scene that is already known to be wrong.
        if (HasFatalFailure()) return;
    }
    for (int turn = 1; turn <= c.turns; ++turn) {
        // The turn is played first and checked afterwards, so turn 1 in a row means that one whole
        // turn has passed since the cast.
        game.RunTurn();
        SCOPED_TRACE("after turn " + std::to_string(turn));
        c.afterTurn(game, scene, turn);
        if (HasFatalFailure()) return;
    }
}

// GoogleTest takes only letters, digits and underscores in these names, so the rest is dropped:
// "City-State" becomes CityState and "Fingle's Folly" becomes FinglesFolly.
INSTANTIATE_TEST_SUITE_P(LegendCards, CompositionTest, ::testing::ValuesIn(kCompositions),
                         [](const ::testing::TestParamInfo<Composition>& info) {
                             std::string name;
                             for (const char* p = info.param.card; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

} // namespace
