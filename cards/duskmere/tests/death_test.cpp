// The Duskmere Death cards in a real game: cast through the kernel's cast
// path; battle hooks driven as a battle drives them, turns by the runner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/duskmere/death_layers.h"
#include "cards/duskmere/tests/house_support.h"
#include "model/model_rules.h"
#include "model/monster_templates.h"
#include "model/rules_creatures.h"
#include "model/shared_random.h"
#include "model/town.h"
#include "spells/mother_layers.h"
#include "spells/spell_registry.h"

namespace {

using namespace duskmere;

// Three monsters of the art number's template + 100, the charge untouched.
class SThreeNovices : public TCreateMonsterOffset<1, 3, 100, THasSeed<ESpell<CSpell, 1, 16>>> {
public:
    using TCreateMonsterOffset::TCreateMonsterOffset;
    // Number 515 together with the offset of 100 in the base class picks template 615, which is
    // the template the test's expectations read.
    int GetNumber() const override { return 515; }
    std::string GetName() const override { return "Three Novices"; }
};

struct DeathTest : ::testing::Test, HouseGame {
    // The Master Vampire's group, summoned on the square.
    CGroup* Vampire(int x = 5, int y = 5) {
        // A gtest ASSERT returns from a void function, so this helper, which returns a group, can
        // use just EXPECT. After a refused cast it still goes on and returns whatever group the
        // square holds.
        EXPECT_TRUE(game.CastOn(515, game.Red(), game.At(x, y)));
        return game.At(x, y)->GetGroup();
    }
    // Looks for helper 4203 on the group's first creature, so it needs a group that is not empty
    // and has the master at its head. Where recruits have joined, take the spell from the master
    // itself.
    static CSpell* MotherOf(CGroup* vampires) {
        return vampires->GetFirstCreature()->FindSpell(4203);
    }
    // Gives 0 both for a spell without a child list and for an empty list, so a test that needs to
    // tell them apart must check the mother first.
    static std::size_t ChildCount(CSpell* mother) {
        BChildList* list = ChildListOf(mother);
        return list ? list->Children().size() : 0;
    }
};

TEST_F(DeathTest, EveryCardAndHelperAnswersItsNumberAndName) {
    struct Case {
        int number;
        const char* name;
    } cases[] = {{515, "Master Vampire"}, {516, "Furies"},   {517, "Curse of Khobai"},
                 {518, "Shifting Sands"}, {519, "Assassin"}, {520, "Raven Shroud"},
                 {521, "Dire Portent"}};
    for (const Case& c : cases) {
        SpellRef spell(CreateSpell(c.number, game.Red()));
        ASSERT_TRUE(spell) << c.number;
        EXPECT_EQ(spell->GetNumber(), c.number);
        EXPECT_EQ(spell->GetName(), c.name);
    }
    // These four can be created by number through the ordinary registry, unlike the two
    // restore-only helpers further down.
    for (int helper : {4284, 4233, 4203, 4242}) {
        EXPECT_TRUE(IsHelperRegistered(helper)) << helper;
        SpellRef spell(CreateSpell(helper, game.Red()));
        ASSERT_TRUE(spell) << helper;
        EXPECT_EQ(spell->GetNumber(), helper);
    }
    // Made by class in play, brought back from a saved game by number.
    for (int helper : {4285, 4245}) {
        EXPECT_FALSE(IsHelperRegistered(helper)) << helper;
        SpellRef spell(MakeRestoreOnlySpell(helper, game.Red()));
        ASSERT_TRUE(spell) << helper;
        EXPECT_EQ(spell->GetNumber(), helper);
    }
}

TEST_F(DeathTest, TheMasterVampireComesWithItsMotherAndOneChildCopy) {
    CGroup* vampires = Vampire();
    ASSERT_TRUE(vampires);
    ASSERT_EQ(vampires->CountLiving(), 1);
    QVCreature* master = vampires->GetFirstCreature();
    EXPECT_EQ(master->GetName(), "Master Vampire");
    const MonsterTemplate* tmpl = FindMonsterTemplate(515);
    ASSERT_TRUE(tmpl);
    EXPECT_EQ(master->GetStats().maxHitPoints, tmpl->stats.maxHitPoints);
    EXPECT_EQ(master->GetStats().attacks, 2);
    CSpell* mother = MotherOf(vampires);
    ASSERT_TRUE(mother);
    EXPECT_TRUE(master->FindSpell(4285));
    // The master carries a copy of its own, so a group of one already counts one child.
    EXPECT_EQ(ChildCount(mother), 1u);
    // +1 melee against a Life recruit only.
    CGroup* enemies = game.Group(game.Blue(), 5, 6, 1, 0, 8);
    AddRecruit(enemies, 0x1000, 32);
    // The two victims differ in house: against house 8 the melee is 3 + 1 = 4, against house 32 it
    // stays 3. The bonus follows the current victim and is worked out when melee is asked for.
    master->SetVictim(enemies->CreatureAt(0));
    EXPECT_EQ(master->GetMelee(), 4);
    master->SetVictim(enemies->CreatureAt(1));
    EXPECT_EQ(master->GetMelee(), 3);
    // The victim was set by hand, so it is cleared before the runner plays a turn with battles of
    // its own.
    master->SetVictim(nullptr);
    game.RunTurn();
    // The turn's battle with the neighbours made a Novice Vampire, whose copy
    // joined the list at the turn's sync.
    EXPECT_EQ(vampires->CountLiving(), 2);
    EXPECT_EQ(ChildCount(MotherOf(vampires)), 2u);
}

TEST_F(DeathTest, RecruitKillsInABattleYieldOneNoviceVampireWhoseKillsCountToo) {
    CGroup* vampires = Vampire();
    QVCreature* master = vampires->GetFirstCreature();
    CGroup* enemies = game.Group(game.Blue(), 5, 6, 0, 3);
    Fight(vampires, enemies);
    // Three recruit kills fall in one battle, yet the count below goes from 1 to 2: the yield is
    // one novice for a battle with kills, not one for each kill.
    for (QVCreature* archer : enemies->Walk()) StrikeDead(master, archer);
    ASSERT_EQ(enemies->CountLiving(), 0);
    // The battle hook is called directly; the novice is made here and not at the moment of the
    // kill.
    MotherOf(vampires)->OnEndCombat();
    ASSERT_EQ(vampires->CountLiving(), 2);
    QVCreature* novice = vampires->CreatureAt(1);
    EXPECT_EQ(novice->GetName(), "Novice Vampire");
    // 615 is the master's number 515 plus the offset of 100.
    const MonsterTemplate* tmpl = FindMonsterTemplate(615);
    ASSERT_TRUE(tmpl);
    EXPECT_EQ(novice->GetStats().maxHitPoints, tmpl->stats.maxHitPoints);
    CSpell* letter = novice->FindSpell(4242);
    ASSERT_TRUE(letter);
    // The novice wears the master's art (template 615 is that art + 100)
    // and its own tile letter.
    EXPECT_EQ(letter->GetArtNumber(), 515);
    std::string tile = "nations\\x\\stand.bmp";
    letter->AlterRecruitTile(&tile);
    // The letter goes between the file name and its extension: "stand.bmp" becomes "standb.bmp".
    EXPECT_EQ(tile, "nations\\x\\standb.bmp");
    // The novice takes its copy at the turn's next sync of group spells.
    vampires->SpreadInfections();
    EXPECT_TRUE(novice->FindSpell(4285));
    EXPECT_EQ(ChildCount(MotherOf(vampires)), 2u);
    // The counter was cleared: a battle without kills yields nothing.
    MotherOf(vampires)->OnEndCombat();
    EXPECT_EQ(vampires->CountLiving(), 2);
    // The novice's own recruit kill counts for the master.
    CGroup* more = game.Group(game.Blue(), 6, 5, 1);
    Fight(vampires, more);
    // The novice strikes this time, and the mother on the master still learns of it, so the group
    // grows from 2 to 3.
    StrikeDead(novice, more->GetFirstCreature());
    MotherOf(vampires)->OnEndCombat();
    EXPECT_EQ(vampires->CountLiving(), 3);
    // Both enemy groups are dead by now, so the turn offers no new kill and the count must stay at
    // 3.
    game.RunTurn();
    EXPECT_EQ(vampires->CountLiving(), 3);
}

TEST_F(DeathTest, KillsOfNovicesAndMonstersCountNothing) {
    CGroup* vampires = Vampire();
    QVCreature* master = vampires->GetFirstCreature();
    CGroup* novices = CreateGroupOnSquare(game.Blue(), game.At(5, 6));
    QVCreature* novice = MakeRecruitForGroup(novices, game.At(5, 6), 1, 0x8000, 0);
    ASSERT_TRUE(novice);
    // The kind is set by hand after the recruit is made, so that the victim counts as a novice and
    // not as a full recruit.
    novice->SetKind(8);
    // Joins the group only if making the recruit has not already done so; otherwise it would be
    // added twice.
    if (!novice->GetGroup()) novices->AddCreature(novice, -1);
    Fight(vampires, novices);
    StrikeDead(master, novice);
    ASSERT_FALSE(novice->IsAlive());
    // A second Master Vampire, owned by Blue, serves as the monster victim.
    ASSERT_TRUE(game.CastOn(515, game.Blue(), game.At(8, 8)));
    CGroup* other = game.At(8, 8)->GetGroup();
    Fight(vampires, other);
    StrikeDead(master, other->GetFirstCreature());
    // Both kills come before this one call, so if either of them counted, the group would grow to
    // 2.
    MotherOf(vampires)->OnEndCombat();
    EXPECT_EQ(vampires->CountLiving(), 1);
}

TEST_F(DeathTest, AFullGroupYieldsNoNoviceAndTheKillsAreNotCarriedOver) {
    CGroup* vampires = Vampire();
    QVCreature* master = vampires->GetFirstCreature();
    // Seven recruits and the master make eight living creatures, which leaves no place for a
    // novice.
    for (int i = 0; i < 7; ++i) AddRecruit(vampires, 0x1000);
    vampires->SpreadInfections();
    ASSERT_EQ(vampires->CountLiving(), 8);
    // Taken from the master and not through MotherOf, which asks the group's first creature: with
    // recruits in the group, the master need not be at its head.
    CSpell* mother = master->FindSpell(4203);
    CGroup* enemies = game.Group(game.Blue(), 5, 6, 1);
    Fight(vampires, enemies);
    StrikeDead(master, enemies->GetFirstCreature());
    mother->OnEndCombat();
    EXPECT_EQ(vampires->CountLiving(), 8);
    // Room now, but the last battle's kill was cleared.
    vampires->CreatureAt(1)->Kick(nullptr, nullptr, 4);
    mother->OnEndCombat();
    EXPECT_EQ(vampires->CountLiving(), 7);
}

TEST_F(DeathTest, AnOffsetSummoningMakesItsCountOfTheOffsetTemplate) {
    auto* spell = new SThreeNovices(game.Red());
    // Read before the cast, to be compared with the charge afterwards.
    const int charge = spell->GetCharge();
    spell->SetTarget(game.At(7, 7));
    // The reference is taken before the cast so that the spell can still be read once the cast is
    // over.
    SpellRef held(spell);
    ASSERT_TRUE(game.Cast(spell));
    CGroup* group = game.At(7, 7)->GetGroup();
    ASSERT_TRUE(group);
    ASSERT_EQ(group->CountLiving(), 3);
    const MonsterTemplate* tmpl = FindMonsterTemplate(615);
    for (QVCreature* c : group->Walk()) {
        EXPECT_EQ(c->GetStats().maxHitPoints, tmpl->stats.maxHitPoints);
        EXPECT_EQ(c->GetStats().melee, tmpl->stats.melee);
    }
    EXPECT_EQ(spell->GetCharge(), charge);
}

TEST_F(DeathTest, FuriesNeedOneOfTheCastersStructuresAround) {
    game.At(3, 3)->TakeStructure(std::make_unique<CTown>(game.At(3, 3), game.Red(), 0, 0));
    // The square is five steps from the town in both directions, too far to count as around it.
    // The next cast is beside the town but by Blue, who does not own it; the third meets both
    // conditions.
    EXPECT_FALSE(game.CastOn(516, game.Red(), game.At(8, 8)));
    EXPECT_FALSE(game.CastOn(516, game.Blue(), game.At(4, 4)));
    ASSERT_TRUE(game.CastOn(516, game.Red(), game.At(4, 4)));
    CGroup* furies = game.At(4, 4)->GetGroup();
    ASSERT_TRUE(furies);
    ASSERT_EQ(furies->CountLiving(), 3);
    for (QVCreature* fury : furies->Walk()) {
        EXPECT_EQ(fury->GetName(), "Furies");
        EXPECT_TRUE(fury->HasWalkAbility(32));
        EXPECT_TRUE(fury->FindSpell(4233));
    }
}

TEST_F(DeathTest, EachFuryKillsOneEnemyAtBattleStartAndLeaves) {
    game.At(3, 3)->TakeStructure(std::make_unique<CTown>(game.At(3, 3), game.Red(), 0, 0));
    ASSERT_TRUE(game.CastOn(516, game.Red(), game.At(4, 4)));
    CGroup* furies = game.At(4, 4)->GetGroup();
    // Two archers face three furies, so one fury finds nobody left to kill. It must leave all the
    // same, which is why both groups end at 0.
    CGroup* enemies = game.Group(game.Blue(), 4, 5, 0, 2);
    Fight(furies, enemies);
    // The creatures are listed before the hooks run, because the furies leave play during the loop
    // and are looked at again after it.
    std::vector<QVCreature*> three = furies->Walk();
    for (QVCreature* fury : three) fury->FindSpell(4233)->OnBeginCombat();
    EXPECT_EQ(enemies->CountLiving(), 0);
    EXPECT_EQ(furies->CountLiving(), 0);
    for (QVCreature* fury : three) EXPECT_FALSE(fury->IsAlive());
    // Nothing is expected of this turn beyond running to its end with both groups wiped out.
    game.RunTurn();
}

TEST_F(DeathTest, AFuryStillInPlayAtTheBattlesEndLeaves) {
    game.At(3, 3)->TakeStructure(std::make_unique<CTown>(game.At(3, 3), game.Red(), 0, 0));
    ASSERT_TRUE(game.CastOn(516, game.Red(), game.At(4, 4)));
    CGroup* furies = game.At(4, 4)->GetGroup();
    QVCreature* first = furies->GetFirstCreature();
    // The hook is called for one fury's helper alone, so the other two stay and the count is 2.
    first->FindSpell(4233)->OnEndCombat();
    EXPECT_FALSE(first->IsAlive());
    EXPECT_EQ(furies->CountLiving(), 2);
}

TEST_F(DeathTest, CurseOfKhobaiDropsTheMinionToOneAndFeedsOnEveryKillOfItsGroup) {
    CGroup* own = game.Group(game.Red(), 5, 5, 3);
    QVCreature* cursed = own->CreatureAt(0);
    // Starting from 12 makes the curse's drop to 1 visible whatever the recruit's usual hit points
    // are.
    cursed->SetMaxHitPoints(12);
    cursed->SetHitPoints(12);
    ASSERT_TRUE(game.CastOn(517, game.Blue(), cursed));
    EXPECT_EQ(cursed->GetMaxHitPoints(), 1);
    EXPECT_EQ(cursed->GetHitPoints(), 1);
    // The curse is cast on one minion, but each creature of the group gets helper 4284; this is
    // how kills by its mates can feed the curse.
    for (QVCreature* c : own->Walk()) EXPECT_TRUE(c->FindSpell(4284));
    // Two kills by mates, one by the minion itself: each counts once.
    CGroup* enemies = game.Group(game.Blue(), 5, 6, 3);
    Fight(own, enemies);
    // Both lists are taken before the first blow, so the indices keep their meaning as the foes
    // die.
    std::vector<QVCreature*> mates = own->Walk(), foes = enemies->Walk();
    StrikeDead(mates[1], foes[0]);
    StrikeDead(mates[2], foes[1]);
    // From 1, two kills by mates give 1 + 2 = 3, in the maximum and the hit points alike.
    EXPECT_EQ(cursed->GetMaxHitPoints(), 3);
    EXPECT_EQ(cursed->GetHitPoints(), 3);
    StrikeDead(cursed, foes[2]);
    // The cursed minion's own kill adds one, not two, although it bears both the curse and a
    // helper: 3 + 1 = 4.
    EXPECT_EQ(cursed->GetMaxHitPoints(), 4);
    EXPECT_EQ(cursed->GetHitPoints(), 4);
    // A minion at 1 stays at 1.
    QVCreature* frail = game.Group(game.Red(), 8, 8, 1)->GetFirstCreature();
    frail->SetMaxHitPoints(1);
    frail->SetHitPoints(1);
    ASSERT_TRUE(game.CastOn(517, game.Blue(), frail));
    EXPECT_EQ(frail->GetMaxHitPoints(), 1);
    game.RunTurn();
    // A turn must neither lower the maximum to 1 again nor lose what the kills added.
    EXPECT_EQ(cursed->GetMaxHitPoints(), 4);
}

TEST_F(DeathTest, ShiftingSandsSwallowsOnSharedDrawsInGroupOrderAndSparesFlyers) {
    // The square has not been given terrain 4 yet, and the card is refused there.
    EXPECT_FALSE(game.CastOn(518, game.Red(), game.At(5, 5)));
    // The same game on a twin client: the draws its phase will make.
    auto setup = [](qvtest::CardGame& g) -> CSpell* {
        // Runs on both clients with the same steps in the same order, so that the shared
        // randomizer stands at the same point when the phase begins. A step added for one client
        // alone would make the recorded draws useless.
        EXPECT_TRUE(AddTerrainToSquare(g.At(5, 5), 4, nullptr, false, true));
        CSpell* sands = g.CastOn(518, g.Red(), g.At(5, 5));
        CGroup* group = g.Group(g.Blue(), 5, 5, 6);
        // A flyer is spared and draws nothing.
        CSpell* wings = MakeSpell(371, g.Blue(), 1);
        // The creature must be named before the cast; the static_cast relies on spell 371 being a
        // creature spell.
        static_cast<QVCreatureSpell*>(wings)->SetCreature(group->CreatureAt(0));
        EXPECT_TRUE(g.Cast(wings));
        return sands;
    };
    std::vector<int> draws;
    {
        qvtest::CardGame twin;
        setup(twin);
        // Five draws for creatures 1 to 5. Creature 0 flies, so a draw made for it would shift all
        // the later results by one.
        for (int i = 1; i < 6; ++i) draws.push_back(SharedRandom(2));
    }
    // The twin is gone by now; this makes the fixture's game the current one before its setup and
    // its phase use shared state.
    SGameSentry scope(game.context);
    CSpell* sands = setup(game);
    ASSERT_TRUE(sands);
    CGroup* group = game.At(5, 5)->GetGroup();
    ASSERT_TRUE(group->CreatureAt(0)->HasWalkAbility(32));
    std::vector<QVCreature*> before = group->Walk();
    sands->OnPreCombatPhase();
    EXPECT_TRUE(before[0]->IsAlive());
    int removed = 0;
    for (std::size_t i = 1; i < before.size(); ++i) {
        // Creature i belongs to draw i - 1, and a draw of 0 swallows it. Draws of 1, 0 would leave
        // creature 1 alive and remove creature 2.
        EXPECT_EQ(before[i]->IsAlive(), draws[i - 1] != 0) << i;
        removed += !before[i]->IsAlive();
    }
    // Guards against a run of draws that spares the whole group, which would prove nothing about
    // the swallowing.
    EXPECT_GT(removed, 0);
    EXPECT_EQ(group->CountLiving(), 6 - removed);
    EXPECT_TRUE(game.At(5, 5)->FindSpell(518));
}

TEST_F(DeathTest, ShiftingSandsSparesDesertwalkersThatDoNotFly) {
    ASSERT_TRUE(AddTerrainToSquare(game.At(5, 5), 4, nullptr, false, true));
    CSpell* sands = game.CastOn(518, game.Red(), game.At(5, 5));
    ASSERT_TRUE(sands);
    CGroup* group = game.Group(game.Blue(), 5, 5, 4);
    ASSERT_TRUE(game.CastOn(199, game.Blue(), group));
    std::vector<QVCreature*> before = group->Walk();
    for (QVCreature* c : before) {
        // Ability 1 without 32 is what makes the test meaningful: if these creatures also flew,
        // their survival could be put down to flying.
        ASSERT_TRUE(c->HasWalkAbility(1));
        ASSERT_FALSE(c->HasWalkAbility(32));
    }
    sands->OnPreCombatPhase();
    for (QVCreature* c : before) EXPECT_TRUE(c->IsAlive());
    EXPECT_EQ(group->CountLiving(), 4);
}

TEST_F(DeathTest, AssassinShowsOneEffectAndKillsEveryHero) {
    CGroup* own = game.Group(game.Red(), 5, 5, 1);
    QVCreature* bearer = own->GetFirstCreature();
    const int attacks = bearer->GetAttacksPerTurn();
    CSpell* assassin = game.CastOn(519, game.Red(), bearer);
    ASSERT_TRUE(assassin);
    EXPECT_EQ(bearer->GetAttacksPerTurn(), attacks + 1);
    CGroup* enemies = game.Group(game.Blue(), 5, 6, 3);
    for (int i : {0, 2}) {
        // Helper 4285 merely serves as a spell to carry the hero type, which is set by hand and
        // then recognised by HasHeroSpell. Creatures 0 and 2 get one; creature 1 stays without and
        // must survive.
        CSpell* hero = MakeRestoreOnlySpell(4285, game.Blue());
        hero->SetSpellType(CSpell::kHero);
        enemies->CreatureAt(i)->AttachDirect(hero);
    }
    ASSERT_TRUE(HasHeroSpell(enemies->CreatureAt(0)));
    Fight(own, enemies);
    std::vector<QVCreature*> foes = enemies->Walk();
    // Empties the record of interface calls, so that anything shown by the cast is not counted
    // with the battle's effect.
    game.ui.Clear();
    assassin->OnBeginCombat();
    // Two heroes die, yet the effect is shown once.
    EXPECT_EQ(game.ui.Count("ShowSpellZoom"), 1);
    EXPECT_FALSE(foes[0]->IsAlive());
    EXPECT_TRUE(foes[1]->IsAlive());
    EXPECT_FALSE(foes[2]->IsAlive());
    // No hero: no effect.
    game.ui.Clear();
    assassin->OnBeginCombat();
    EXPECT_EQ(game.ui.Count("ShowSpellZoom"), 0);
}

TEST_F(DeathTest, RavenShroudRefusesTheOpponentsGroupSpellsOnly) {
    CGroup* own = game.Group(game.Red(), 5, 5, 2);
    EXPECT_FALSE(game.CastOn(520, game.Blue(), own));
    ASSERT_TRUE(game.CastOn(520, game.Red(), own));
    // The spell was cast on the group; the copy on its second creature shows that it reached more
    // than the first, and it is this copy that answers below.
    CSpell* copy = own->CreatureAt(1)->FindSpell(520);
    ASSERT_TRUE(copy);
    // A group spell of the opponent, of the controller, and a minion spell,
    // each asked for the shrouded creature as a spreading copy is.
    auto on = [&](int number, CPlayer* owner) {
        SpellRef spell(CreateSpell(number, owner));
        // A spell of another class passes through unchanged, since only a creature spell can be
        // given a creature.
        if (auto* s = dynamic_cast<QVCreatureSpell*>(spell.get()))
            s->SetCreature(own->CreatureAt(1));
        return spell;
    };
    ReasonList reasons;
    // The temporary reference returned by the lambda lives until the end of the full expression,
    // so the raw pointer is valid during the call. An answer of 4 refuses and 5 lets the spell
    // pass.
    EXPECT_EQ(copy->OnAllowEnchant(on(528, game.Blue()).get(), &reasons), 4);
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons[0], "Raven Shroud");
    EXPECT_EQ(copy->OnAllowEnchant(on(528, game.Red()).get(), nullptr), 5);
    EXPECT_EQ(copy->OnAllowEnchant(on(519, game.Blue()).get(), nullptr), 5);
    // Through the kernel: the opponent's Despond is refused, the Assassin not.
    EXPECT_FALSE(game.CastOn(528, game.Blue(), own));
    EXPECT_TRUE(game.CastOn(519, game.Blue(), own->CreatureAt(1)));
}

struct PortentCase {
    int victimHouse;
    int victimKind;
    bool bearerLives;
};

class DirePortentTest : public DeathTest, public ::testing::WithParamInterface<PortentCase> {};

TEST_P(DirePortentTest, TheFirstWoundKillsTheVictimAndMaybeTheBearer) {
    CGroup* own = game.Group(game.Red(), 5, 5, 1);
    QVCreature* bearer = own->GetFirstCreature();
    CSpell* portent = game.CastOn(521, game.Red(), bearer);
    ASSERT_TRUE(portent);
    // Keeps the portent alive after it ends and leaves its bearer, so that HasEnded can still be
    // asked.
    SpellRef hold(portent);
    // Created with no recruits, so the one added next, with the case's class and house, is the
    // sole enemy.
    CGroup* enemies = game.Group(game.Blue(), 5, 6, 0);
    QVCreature* victim = AddRecruit(enemies, GetParam().victimKind, GetParam().victimHouse);
    victim->SetMaxHitPoints(20);
    victim->SetHitPoints(20);
    // Without armour the blow gets through as a wound, while the 20 hit points set above let the
    // death be put down to the portent and not to the blow.
    victim->SetCurrentArmor(0);
    Fight(own, enemies);
    Strike(bearer, victim);
    EXPECT_FALSE(victim->IsAlive());
    EXPECT_EQ(bearer->IsAlive(), GetParam().bearerLives);
    EXPECT_TRUE(portent->HasEnded());
    EXPECT_EQ(bearer->FindSpell(521), nullptr);
}

// The victim's house decides the bearer's fate: with house 8 the bearer lives whichever of the two
// classes the victim has, with house 1 it dies.
INSTANTIATE_TEST_SUITE_P(Victims, DirePortentTest,
                         ::testing::Values(PortentCase{8, 0x2000, true},
                                           PortentCase{8, 0x1000, true},
                                           PortentCase{1, 0x2000, false}));

TEST_F(DeathTest, DirePortentWithoutAVictimStays) {
    CGroup* own = game.Group(game.Red(), 5, 5, 1);
    CSpell* portent = game.CastOn(521, game.Red(), own->GetFirstCreature());
    ASSERT_TRUE(portent);
    // The damage hook gets an amount but no victim. The portent must then neither end nor kill its
    // bearer, but wait for a real one.
    portent->OnDealDamage(nullptr, 3);
    EXPECT_FALSE(portent->HasEnded());
    EXPECT_TRUE(own->GetFirstCreature()->IsAlive());
}

} // namespace
