// The Despair legend cards in a real game: cast through the kernel's cast
// path, hooks driven as the battle code drives them, turns run by the turn
// runner.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cards/legends/despair.h"
#include "cards/legends/despair_layers.h"
#include "foundation/randomizer.h"
#include "model/board_screen.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/model_rules.h"
#include "model/rules_creatures.h"
#include "model/rules_groups.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "model/town.h"
#include "platform/message_box.h"
#include "spells/basic_helpers.h"
#include "spells/board_hop.h"
#include "spells/mother_layers.h"
#include "spells/quantity_layers.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

std::vector<QVCreature*> Creatures(CGroup* group) {
    return group ? group->Walk() : std::vector<QVCreature*>{};
}

int CountSpells(const CSpellTarget* target, int number) {
    int n = 0;
    for (const SpellRef& s : AttachedSpells(target))
        n += s && s->GetNumber() == number && !s->HasEnded();
    return n;
}

int Quantity(QVCreature* creature, int number) {
    CSpell* spell = creature ? creature->FindSpell(number) : nullptr;
    int value = 0;
    std::string label;
    if (spell) spell->GetCounter(value, label);
    return value;
}

struct DespairLegendTest : ::testing::Test {
    DespairLegendTest() {
        qvplatform::SetHeadlessMode(1);
        SetBoardScreen(&screen);
    }
    ~DespairLegendTest() override {
        SetBoardScreen(nullptr);
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
    void Town(int x, int y, CPlayer* owner) {
        CSquare* square = game.At(x, y);
        square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
    }
    static void Fight(CGroup* a, CGroup* b) {
        a->SetOpponent(b);
        b->SetOpponent(a);
    }
    // The player's monster group made by the card on the square.
    CGroup* Summon(int card, CPlayer* owner, int x, int y) {
        if (!game.CastOn(card, owner, game.At(x, y))) return nullptr;
        return game.At(x, y)->GetGroup();
    }
    // A lone swordsman (or archer) of the player with the given melee.
    QVCreature* Soldier(CPlayer* owner, int x, int y, int melee = 4, bool archer = false) {
        CGroup* group = game.Group(owner, x, y, archer ? 0 : 1, archer ? 1 : 0);
        QVCreature* c = group->GetFirstCreature();
        c->SetMelee(melee);
        return c;
    }
    unsigned Draws() { return game.context.SharedRandomizer()->GetDrawCount(); }
    IBoardScreen screen;
    CardGame game;
};

TEST_F(DespairLegendTest, EveryCardAndHelperAnswersItsNumberAndFlags) {
    struct Case {
        int number;
        const char* name;
        int helper;
        int type;
        int targets;
    } cards[] = {{438, "Nihil", 4177, 5, 64},
                 {407, "Blindness", 0, 4, 3},
                 {454, "Freeze", 4103, 2, 16},
                 {439, "Gorgon", 4182, 1, 16},
                 {443, "Siren Song", 0, 3, 2}};
    for (const Case& c : cards) {
        SpellRef spell(CreateSpell(c.number, game.Red()));
        ASSERT_TRUE(spell) << c.number;
        EXPECT_EQ(spell->GetNumber(), c.number);
        EXPECT_EQ(spell->GetName(), c.name);
        EXPECT_EQ(spell->GetHelperId(), c.helper) << c.number;
        EXPECT_EQ(spell->GetSpellType(), c.type) << c.number;
        EXPECT_EQ(spell->GetTargetType(), c.targets) << c.number;
    }
    struct HelperCase {
        int number;
        int identity;
        bool flags;
        const char* name;
    } helpers[] = {{4172, 4172, false, nullptr},
                   {4177, 438, true, nullptr},
                   {4280, 4280, false, "Gorgon"},
                   {4182, 439, true, "Gorgon's Head"},
                   {4183, 614, true, "Gorgon's Gaze"}};
    for (const HelperCase& h : helpers) {
        SpellRef spell(CreateSpell(h.number, game.Red()));
        ASSERT_TRUE(spell) << h.number;
        EXPECT_EQ(spell->GetNumber(), h.number);
        EXPECT_EQ(spell->GetIdentityNumber(), h.identity) << h.number;
        EXPECT_EQ(spell->GetEnchantFlag(), h.flags) << h.number;
        EXPECT_EQ(spell->IsStackable(), h.flags) << h.number;
        if (h.name) {
            EXPECT_EQ(spell->GetName(), h.name);
        }
    }
    // The Siren helper is made by its song alone.
    EXPECT_EQ(CreateSpell(4153, game.Red()), nullptr);
    SpellRef siren(MakeRestoreOnlySpell(4153, game.Red()));
    ASSERT_TRUE(siren);
    EXPECT_FALSE(siren->GetEnchantFlag());
}

TEST_F(DespairLegendTest, NihilNeedsAFriendlyEmptyStructure) {
    Town(3, 3, game.Red());
    Town(8, 8, game.Blue());
    Town(3, 8, game.Red());
    game.Group(game.Red(), 3, 8, 1);
    SpellRef probe(CreateSpell(438, game.Red()));
    for (CPoint at : {CPoint{8, 8}, CPoint{3, 8}, CPoint{3, 3}}) {
        probe->SetTarget(game.At(at.x, at.y));
        EXPECT_EQ(probe->CheckRequirementsOn(game.At(at.x, at.y)), at.x == 3 && at.y == 3 ? 5 : 4);
    }
    EXPECT_FALSE(game.CastOn(438, game.Red(), game.At(8, 8)));
    EXPECT_FALSE(game.CastOn(438, game.Red(), game.At(3, 8)));

    ASSERT_TRUE(game.CastOn(438, game.Red(), game.At(3, 3)));
    CGroup* group = game.At(3, 3)->GetGroup();
    ASSERT_TRUE(group);
    std::vector<QVCreature*> c = Creatures(group);
    ASSERT_EQ(c.size(), 1u);
    QVCreature* hero = c[0];
    EXPECT_EQ(hero->GetHouseBit(), 1024);
    EXPECT_EQ(hero->GetController(), game.Red());
    EXPECT_EQ(hero->GetKillState(), 3);
    ASSERT_TRUE(hero->FindSpell(4172));
    EXPECT_TRUE(hero->FindSpell(4106));
    std::string folder = "nations\\despair\\";
    hero->FindSpell(4172)->AlterRecruitTile(&folder);
    EXPECT_EQ(folder, "nations\\heroes\\438\\");
    // The hero's group takes no joiner; the legend is spent for both players.
    EXPECT_FALSE(GroupCanTakeRecruit(group));
    Town(5, 9, game.Blue());
    EXPECT_FALSE(game.CastOn(438, game.Blue(), game.At(5, 9)));
}

TEST_F(DespairLegendTest, EveryBlowThatWouldHurtNihilCursesTheAttacker) {
    Town(3, 3, game.Red());
    ASSERT_TRUE(game.CastOn(438, game.Red(), game.At(3, 3)));
    QVCreature* hero = game.At(3, 3)->GetGroup()->GetFirstCreature();
    // Far from the hero, so no battle of the turns below meets it.
    QVCreature* attacker = Soldier(game.Blue(), 8, 3, 8);
    // Nothing that reaches the hook as 0 curses.
    hero->TakeDamage_(attacker, 0, 1);
    EXPECT_EQ(CountSpells(attacker, 4177), 0);
    // A blow the armour absorbs still curses: the hook sees it first.
    hero->SetCurrentArmor(1);
    hero->TakeDamage_(attacker, 1, 1);
    EXPECT_EQ(hero->GetWounds(), 0);
    EXPECT_EQ(CountSpells(attacker, 4177), 1);
    hero->TakeDamage_(attacker, 1, 1);
    ASSERT_EQ(CountSpells(attacker, 4177), 2);
    EXPECT_EQ(attacker->FindSpell(4177)->GetOwner(), game.Red());
    // No attacker, no curse.
    hero->TakeDamage_(nullptr, 2, 1);
    EXPECT_EQ(CountSpells(attacker, 4177), 2);
    // Two curses: 6 less now, then 4, then 2, then gone.
    attacker->SetMissile(7);
    EXPECT_EQ(attacker->GetMelee(), 2);
    EXPECT_EQ(attacker->GetMissile(), 1);
    for (int expected : {4, 6, 8}) {
        game.RunTurn();
        EXPECT_EQ(attacker->GetMelee(), expected);
    }
    EXPECT_EQ(CountSpells(attacker, 4177), 0);
}

TEST_F(DespairLegendTest, BlindnessBlindsAndPassesToOneSharedRandomMonster) {
    QVCreature* blind = Soldier(game.Red(), 4, 4, 5);
    blind->SetMissile(3);
    CGroup* reds = blind->GetGroup();
    // Valid on one's own recruits and on monsters, not on enemy recruits.
    QVCreature* enemy = Soldier(game.Blue(), 8, 8);
    EXPECT_FALSE(game.CastOn(407, game.Red(), enemy));
    CSpell* blindness = game.CastOn(407, game.Red(), blind);
    ASSERT_TRUE(blindness);
    EXPECT_EQ(blind->GetMelee(), 0);
    EXPECT_EQ(blind->GetMissile(), 0);

    // Against recruits nothing passes and it stays.
    Fight(reds, enemy->GetGroup());
    unsigned draws = Draws();
    blindness->OnBeginCombat();
    EXPECT_EQ(Draws(), draws);
    EXPECT_EQ(blind->FindSpell(407), blindness);

    CGroup* trolls = Summon(60, game.Blue(), 4, 5);
    ASSERT_TRUE(trolls);
    ASSERT_EQ(Creatures(trolls).size(), 3u);
    Fight(reds, trolls);
    blindness->OnBeginCombat();
    EXPECT_EQ(Draws(), draws + 1);
    EXPECT_EQ(blind->FindSpell(407), nullptr);
    EXPECT_EQ(blind->GetMelee(), 5);
    int blinded = 0;
    for (QVCreature* troll : Creatures(trolls))
        if (CSpell* passed = troll->FindSpell(407)) {
            ++blinded;
            EXPECT_TRUE(passed->GetEnchantFlag());
            EXPECT_EQ(passed->GetOwner(), game.Red());
            EXPECT_EQ(troll->GetMelee(), 0);
        }
    EXPECT_EQ(blinded, 1);
    // A blinded monster passes nothing on: its host is no recruit.
    for (QVCreature* troll : Creatures(trolls))
        if (CSpell* passed = troll->FindSpell(407)) {
            Fight(trolls, reds);
            passed->OnBeginCombat();
            EXPECT_EQ(troll->FindSpell(407), passed);
        }
}

struct GorgonTest : DespairLegendTest {
    GorgonTest() {
        gorgons = Summon(439, game.Red(), 4, 4);
        gorgon = gorgons ? gorgons->GetFirstCreature() : nullptr;
        gaze = gorgon ? gorgon->FindSpell(4280) : nullptr;
    }
    CGroup* gorgons = nullptr;
    QVCreature* gorgon = nullptr;
    CSpell* gaze = nullptr;
};

TEST_F(GorgonTest, GazesAddUpOnOneHelperWhoeverStrikesAndTheThirdKills) {
    ASSERT_TRUE(gaze);
    EXPECT_EQ(gorgon->GetController(), game.Red());
    QVCreature* victim = Soldier(game.Blue(), 4, 5, 5);
    victim->SetMissile(4);
    const int armour = victim->GetArmor();
    gaze->OnStrikeEnemy(victim);
    EXPECT_EQ(Quantity(victim, 4183), 1);
    EXPECT_EQ(victim->FindSpell(4183)->GetOwner(), game.Red());
    // A head holder's strike counts on the same gaze.
    QVCreature* holder = Soldier(game.Red(), 6, 6);
    ASSERT_TRUE(CastSpellOnCreatureObject(MakeHelperSpell(4182, game.Red()), holder, nullptr, 0));
    CSpell* head = holder->FindSpell(4182);
    ASSERT_TRUE(head);
    head->OnStrikeEnemy(victim);
    EXPECT_EQ(CountSpells(victim, 4183), 1);
    EXPECT_EQ(Quantity(victim, 4183), 2);
    EXPECT_EQ(victim->GetMelee(), 3);
    EXPECT_EQ(victim->GetMissile(), 2);
    EXPECT_EQ(victim->GetArmor(), armour + 2);
    EXPECT_TRUE(victim->IsAlive());
    gaze->OnStrikeEnemy(victim);
    EXPECT_FALSE(victim->IsAlive());
}

TEST_F(GorgonTest, MirroredArmorKillsTheStrikingGorgonWithNoHead) {
    ASSERT_TRUE(gaze);
    QVCreature* bearer = Soldier(game.Blue(), 4, 5);
    ASSERT_TRUE(game.CastOn(123, game.Blue(), bearer));
    SpellRef held(gaze);
    gaze->OnStrikeEnemy(bearer);
    EXPECT_FALSE(gorgon->IsAlive());
    EXPECT_EQ(bearer->FindSpell(4183), nullptr);
    EXPECT_EQ(bearer->FindSpell(4182), nullptr);
    // A head holder fears no mirror.
    QVCreature* holder = Soldier(game.Red(), 6, 6);
    ASSERT_TRUE(CastSpellOnCreatureObject(MakeHelperSpell(4182, game.Red()), holder, nullptr, 0));
    holder->FindSpell(4182)->OnStrikeEnemy(bearer);
    EXPECT_TRUE(holder->IsAlive());
    EXPECT_EQ(Quantity(bearer, 4183), 1);
}

TEST_F(GorgonTest, TheHeadPassesOnlyToASwordsmanKillerWithoutOne) {
    ASSERT_TRUE(gaze);
    // A head needs a swordsman.
    SpellRef probe(MakeHelperSpell(4182, game.Red()));
    QVCreature* archer = Soldier(game.Blue(), 8, 8, 2, true);
    EXPECT_FALSE(CastSpellOnCreatureObject(probe.get(), archer, nullptr, 0));
    // Killed by an archer: no head.
    gorgon->Kick(archer, nullptr, 3);
    EXPECT_EQ(CountSpells(archer, 4182), 0);

    // Killed by a swordsman: the head is his, made for the gorgon's owner.
    CGroup* second = Summon(439, game.Red(), 2, 2);
    ASSERT_TRUE(second);
    QVCreature* swordsman = Soldier(game.Blue(), 2, 3);
    second->GetFirstCreature()->Kick(swordsman, nullptr, 3);
    ASSERT_EQ(CountSpells(swordsman, 4182), 1);
    EXPECT_EQ(swordsman->FindSpell(4182)->GetOwner(), game.Red());
    EXPECT_EQ(swordsman->FindSpell(4182)->GetIdentityNumber(), 439);
    // A holder that kills another gorgon keeps one head.
    CGroup* third = Summon(439, game.Red(), 9, 9);
    ASSERT_TRUE(third);
    third->GetFirstCreature()->Kick(swordsman, nullptr, 3);
    EXPECT_EQ(CountSpells(swordsman, 4182), 1);
    // The holder's killer, a swordsman, takes it on.
    QVCreature* next = Soldier(game.Red(), 5, 9);
    swordsman->Kick(next, nullptr, 3);
    EXPECT_EQ(CountSpells(next, 4182), 1);
    // Killed by a monster: no head.
    CGroup* trolls = Summon(60, game.Blue(), 7, 2);
    ASSERT_TRUE(trolls);
    CGroup* fourth = Summon(439, game.Red(), 7, 3);
    ASSERT_TRUE(fourth);
    QVCreature* troll = trolls->GetFirstCreature();
    fourth->GetFirstCreature()->Kick(troll, nullptr, 3);
    EXPECT_EQ(CountSpells(troll, 4182), 0);
}

struct SirenTest : DespairLegendTest {
    // A red monster on the square with a Siren Song; it stays where it is.
    CSpell* Song(int x, int y) {
        CGroup* monster = Summon(60, game.Red(), x, y);
        if (!monster) return nullptr;
        for (QVCreature* c : Creatures(monster))
            CastSpellOnCreatureObject(MakeHelperSpell(4253, game.Red()), c, nullptr, 0);
        return game.CastOn(443, game.Red(), monster->GetFirstCreature());
    }
    static std::vector<CPoint> ChildSquares(CSpell* mother) {
        std::vector<CPoint> at;
        BChildList* list = mother ? ChildListOf(mother) : nullptr;
        if (!list) return at;
        for (CSpell* child : list->Children()) {
            auto* square = dynamic_cast<CSquare*>(child->GetTarget());
            at.push_back(square ? square->GetPosition() : CPoint{-1, -1});
        }
        return at;
    }
    // A board square with that many orthogonal neighbours on the board.
    CPoint WithNeighbours(int count) {
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                if (!game.At(x, y)) continue;
                int n = (game.At(x - 1, y) != nullptr) + (game.At(x + 1, y) != nullptr) +
                        (game.At(x, y - 1) != nullptr) + (game.At(x, y + 1) != nullptr);
                if (n == count) return {x, y};
            }
        return {-1, -1};
    }
};

TEST_F(SirenTest, ChildrenAroundTheMonsterEachAMirageMother) {
    CSpell* song = Song(5, 5);
    ASSERT_TRUE(song);
    std::vector<CPoint> around = ChildSquares(song);
    ASSERT_EQ(around.size(), 4u);
    for (CPoint p : {CPoint{5, 4}, CPoint{4, 5}, CPoint{6, 5}, CPoint{5, 6}})
        EXPECT_NE(std::find(around.begin(), around.end(), p), around.end()) << p.x << "," << p.y;
    for (CSpell* siren : ChildListOf(song)->Children()) {
        EXPECT_EQ(siren->GetNumber(), 4153);
        EXPECT_EQ(siren->GetMother(), song);
        EXPECT_EQ(ChildSquares(siren).size(), 4u);
    }
    // At the board's edge there are fewer.
    CPoint edge = WithNeighbours(2);
    ASSERT_NE(edge.x, -1);
    CSpell* corner = Song(edge.x, edge.y);
    ASSERT_TRUE(corner);
    EXPECT_EQ(ChildSquares(corner).size(), 2u);
}

TEST_F(SirenTest, ChildrenFollowAMoveAndLeaveWithAHopOff) {
    CSpell* song = Song(5, 5);
    ASSERT_TRUE(song);
    std::vector<SpellRef> first;
    for (CSpell* s : ChildListOf(song)->Children()) first.emplace_back(s);
    CGroup* monster = game.At(5, 5)->GetGroup();
    // The move as the movement phase carries it out.
    CompleteGroupMoveTo(monster, game.At(6, 5));
    monster->MoveTo(game.At(6, 5));
    monster->MoveWithEvents();
    ASSERT_EQ(monster->GetSquare(), game.At(6, 5));
    for (const SpellRef& s : first) EXPECT_TRUE(s->HasEnded());
    std::vector<CPoint> around = ChildSquares(song);
    ASSERT_EQ(around.size(), 4u);
    for (CPoint p : {CPoint{6, 4}, CPoint{5, 5}, CPoint{7, 5}, CPoint{6, 6}})
        EXPECT_NE(std::find(around.begin(), around.end(), p), around.end()) << p.x << "," << p.y;
    // Off the board the zone goes; back on, it comes again around the square.
    BoardHop::HopOff(monster, 0);
    EXPECT_TRUE(ChildSquares(song).empty());
    EXPECT_FALSE(song->HasEnded());
    BoardHop::HopOn(monster, game.At(3, 3), nullptr, 0);
    EXPECT_EQ(ChildSquares(song).size(), 4u);
}

TEST_F(SirenTest, AGroupOfAnotherPlayerTwoSquaresAwayIsDrawnBesideTheMonster) {
    ASSERT_TRUE(Song(5, 5));
    // Strong enough to live through the fight with the monster it is drawn to.
    game.Group(game.Blue(), 5, 7, 8);
    game.Group(game.Red(), 3, 5, 1);
    game.RunTurn();
    // The turn may replace a group object: read the groups from their squares.
    EXPECT_EQ(game.At(5, 7)->GetGroup(), nullptr);
    CGroup* blue = game.At(5, 6)->GetGroup();
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->GetOwner(), game.Blue());
    // The song's own player is not lured.
    CGroup* red = game.At(3, 5)->GetGroup();
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->GetOwner(), game.Red());
}

TEST_F(SirenTest, TheSirenSquaresOwnTerrainDecides) {
    // Plains, Water and Mountain under the Siren helper between song and group.
    struct Case {
        int x;
        int kind;
        bool lured;
    } cases[] = {{2, 0, true}, {5, 2, false}, {8, 3, false}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Song(c.x, 5));
        if (c.kind) {
            ASSERT_TRUE(AddTerrainToSquare(game.At(c.x, 6), c.kind, nullptr, false, true));
        }
        // Strong enough to live through the fight a lured group is drawn into.
        game.Group(game.Blue(), c.x, 7, 8);
    }
    game.RunTurn();
    // The turn may delete a group object: read each group from its square.
    for (const Case& c : cases) {
        CGroup* group = game.At(c.x, c.lured ? 6 : 7)->GetGroup();
        ASSERT_NE(group, nullptr) << c.kind;
        EXPECT_EQ(group->GetOwner(), game.Blue()) << c.kind;
        EXPECT_EQ(game.At(c.x, c.lured ? 7 : 6)->GetGroup(), nullptr) << c.kind;
    }
}

TEST_F(SirenTest, TheSongEndsWhenItsLastChildEndsByItself) {
    CSpell* song = Song(5, 5);
    ASSERT_TRUE(song);
    SpellRef held(song);
    std::vector<SpellRef> children;
    for (CSpell* s : ChildListOf(song)->Children()) children.emplace_back(s);
    ASSERT_EQ(children.size(), 4u);
    for (std::size_t i = 0; i + 1 < children.size(); ++i) children[i]->Expire();
    EXPECT_FALSE(song->HasEnded());
    EXPECT_EQ(ChildSquares(song).size(), 1u);
    children.back()->Expire();
    EXPECT_TRUE(song->HasEnded());
    // Its mirage children went with each Siren helper.
    for (const SpellRef& s : children) EXPECT_TRUE(ChildSquares(s.get()).empty());
}

TEST_F(GorgonTest, ABattleOfTheTurnGazesTheGorgonsFoes) {
    ASSERT_TRUE(gaze);
    CGroup* blues = game.Group(game.Blue(), 4, 5, 3);
    for (QVCreature* c : Creatures(blues)) {
        c->SetMaxHitPoints(30);
        c->SetHitPoints(30);
    }
    gorgon->SetMaxHitPoints(60);
    gorgon->SetHitPoints(60);
    game.RunTurn();
    // One blow of 1 a round cannot kill a creature of 30 hit points: the
    // ones that died were turned to stone by a third gaze.
    CGroup* left = game.At(4, 5)->GetGroup();
    int living = 0;
    for (QVCreature* c : Creatures(left)) {
        if (!c->IsAlive()) continue;
        ++living;
        EXPECT_LT(Quantity(c, 4183), 3);
        EXPECT_GT(c->GetHitPoints(), 20);
    }
    EXPECT_LT(living, 3);
    EXPECT_TRUE(gorgon->IsAlive());
}
} // namespace
