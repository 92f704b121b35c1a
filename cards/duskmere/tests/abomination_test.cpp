// The Duskmere Abomination cards in a real game: cast through the kernel's
// cast path, turns run by the turn runner.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cards/ambervale_i/summoning_layers.h"
#include "cards/duskmere/abomination_layers.h"
#include "cards/duskmere/tests/relation_support.h"
#include "foundation/tests/test_log.h"
#include "model/battle.h"
#include "model/novice_record.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "model/rules_recruits.h"
#include "model/rules_terrain.h"
#include "model/town.h"
#include "model/vocabulary.h"
#include "spells/event_codes.h"
#include "spells/spell_layers.h"
#include "spells/spell_registry.h"

namespace {

using namespace duskmere;
using qvtest::CardGame;

constexpr int kBarren = 12;

// Three monsters of card 401's template in one summoning, joining a group
// of the caster's that stands on the square.
class SThreeMonsters : public TCreateMonsterGroup<1, 3, THasSeed<ESpell<CSpell, 1, 16>>> {
public:
    using TCreateMonsterGroup::TCreateMonsterGroup;
    int GetNumber() const override { return 401; }
};

// Each test gets its own board from this fixture. Headless is declared before the game, so it is
// constructed first and destroyed last.
struct AbominationTest : ::testing::Test {
    Headless headless;
    CardGame game;

    // The player's monster group of the card on the square.
    CGroup* Summon(int card, CPlayer* owner, int x, int y) {
        // A refused cast gives null, which the callers catch with ASSERT_TRUE before they touch
        // the group.
        if (!game.CastOn(card, owner, game.At(x, y))) return nullptr;
        return game.At(x, y)->GetGroup();
    }
    void Town(int x, int y, CPlayer* owner) {
        CSquare* square = game.At(x, y);
        square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
    }
    void Colony(int x, int y, CPlayer* owner) {
        Town(x, y, owner);
        // The town has to stand before the change is applied. 12 and 5 are the same pair that
        // SStructureChange<12, 5, 0> uses in the last test to make a colony out of a town.
        ApplyColonyChange(game.At(x, y), nullptr, 12, 5, -1);
    }
    CGroup* Monsters(CPlayer* owner, int x, int y) {
        CSpell* spell = new SThreeMonsters(owner);
        spell->SetTarget(game.At(x, y));
        if (!game.Cast(spell)) return nullptr;
        return game.At(x, y)->GetGroup();
    }
    // Pairs the groups in both directions without running a battle; the test then sends the combat
    // event it wants by hand.
    static void Fight(CGroup* a, CGroup* b) {
        a->SetOpponent(b);
        b->SetOpponent(a);
    }
    static std::vector<QVCreature*> Living(CGroup* group) {
        std::vector<QVCreature*> out;
        // A null group gives an empty list, so a size check fails with a message instead of
        // crashing.
        for (QVCreature* c : group ? group->Walk() : std::vector<QVCreature*>{})
            if (c->IsAlive()) out.push_back(c);
        return out;
    }
};

TEST_F(AbominationTest, EveryCardAndHelperAnswersItsNumberAndName) {
    struct Case {
        int number;
        const char* name;
    } cases[] = {{501, "Volgaris"},         {502, "Husks"},
                 {503, "Sawbones"},         {504, "Putrefaction"},
                 {505, "Djibari's Legacy"}, {506, "Gogar's Wrath"},
                 {507, "Bilious Rage"}};
    for (const Case& c : cases) {
        SpellRef spell(CreateSpell(c.number, game.Red()));
        ASSERT_TRUE(spell) << c.number;
        EXPECT_EQ(spell->GetNumber(), c.number);
        EXPECT_EQ(spell->GetName(), c.name);
    }
    for (int helper : {4243, 4244, 4195}) {
        SpellRef spell(CreateSpell(helper, game.Red()));
        ASSERT_TRUE(spell) << helper;
        EXPECT_EQ(spell->GetNumber(), helper);
    }
    // 4232 is absent from the helper registry and is built through MakeRestoreOnlySpell instead,
    // so it cannot go in the loop above.
    EXPECT_FALSE(IsHelperRegistered(4232));
    SpellRef sawbones(MakeRestoreOnlySpell(4232, game.Red()));
    ASSERT_TRUE(sawbones);
    EXPECT_EQ(sawbones->GetNumber(), 4232);
}

// --- Volgaris.

TEST_F(AbominationTest, VolgarisIsRefusedOnAnEnemyGroupAndOnAWoundedOne) {
    // The enemy group is left unwounded and the second group is the caster's own, so each refusal
    // has its own cause.
    CGroup* enemy = Summon(401, game.Blue(), 6, 6);
    ASSERT_TRUE(enemy);
    EXPECT_FALSE(game.CastOn(501, game.Red(), enemy));
    CGroup* own = Summon(401, game.Red(), 3, 3);
    ASSERT_TRUE(own);
    QVCreature* first = own->GetFirstCreature();
    // One missing hit point is enough to count as wounded.
    first->SetHitPoints(first->GetMaxHitPoints() - 1);
    EXPECT_FALSE(game.CastOn(501, game.Red(), own));
    // The card sacrifices the group it is cast on, so a refused cast must leave the creature
    // alive.
    EXPECT_EQ(Living(own).size(), 1u);
}

TEST_F(AbominationTest, VolgarisSacrificesAGroupOfThreeForOneMonsterThatBoltsAnEnemy) {
    CGroup* own = Monsters(game.Red(), 3, 3);
    ASSERT_TRUE(own);
    ASSERT_EQ(Living(own).size(), 3u);
    ASSERT_TRUE(game.CastOn(501, game.Red(), own));
    // The square is asked again because the cast sacrifices the old group; own must not be used
    // from here on.
    CGroup* made = game.At(3, 3)->GetGroup();
    ASSERT_TRUE(made);
    std::vector<QVCreature*> monsters = Living(made);
    ASSERT_EQ(monsters.size(), 1u);
    EXPECT_EQ(made->GetController(), game.Red());
    // 4095 is 0xFFF, all twelve house bits, so any house will do and the class bit 0x4000 is what
    // narrows the test.
    EXPECT_TRUE(IsOfHouseAndClass(monsters[0], 4095, 0x4000));
    CSpell* bolt = monsters[0]->FindSpell(4195);
    // The helper may sit on the creature or on its group, and either place is accepted.
    if (!bolt) bolt = made->FindSpell(4195);
    ASSERT_TRUE(bolt);
    // At a battle's start it casts Lightning Bolt on an enemy creature.
    CGroup* enemy = game.Group(game.Blue(), 4, 3, 3);
    Fight(made, enemy);
    // Taken before the event, because a creature killed by the bolt could be gone from a later
    // walk and would be missed.
    std::vector<QVCreature*> before = enemy->Walk();
    made->SendEvent(ON_BEGIN_COMBAT);
    int struck = 0;
    // The bolt may show as a death, a wound or an attached spell 75. The conditions are joined
    // with ||, so a creature showing two of them still counts once and struck is a number of
    // creatures.
    for (QVCreature* c : before)
        if (!c->IsAlive() || c->GetWounds() > 0 || c->FindSpell(75)) ++struck;
    EXPECT_EQ(struck, 1);
}

// --- Husks.

TEST_F(AbominationTest, HusksTurnsTheSquareBarrenAndGrowsHusksOnItsCommencePhases) {
    CSquare* square = game.At(5, 5);
    CSpell* husks = game.CastOn(502, game.Red(), square);
    ASSERT_TRUE(husks);
    EXPECT_EQ(square->GetTerrainKind(), kBarren);
    // Husks on the board after each turn; a husk group may wander off.
    std::vector<int> counts;
    for (int turn = 0; turn < 5; ++turn) {
        game.RunTurn();
        int n = 0;
        for (CGroup* group : GroupsWith(game, 4244)) {
            EXPECT_EQ(group->GetController(), game.Red());
            // Creatures are counted rather than groups, since two husks may share one group; a
            // companion without 4244 adds nothing.
            for (QVCreature* c : Living(group)) n += c->FindSpell(4244) ? 1 : 0;
        }
        counts.push_back(n);
    }
    // The first husk at the third commencement, then one every second.
    EXPECT_EQ(counts, (std::vector<int>{0, 0, 1, 1, 2}));
}

TEST_F(AbominationTest, HusksSkipsASquareHeldByAnotherGroup) {
    CSquare* square = game.At(5, 5);
    ASSERT_TRUE(game.CastOn(502, game.Red(), square));
    // The blocking group belongs to the caster too, so it is the occupied square that matters and
    // not an enemy on it.
    CGroup* other = Summon(401, game.Red(), 5, 5);
    ASSERT_TRUE(other);
    // Three turns is when the first husk appears on a free square in the test above, so a shorter
    // run would prove nothing.
    for (int turn = 0; turn < 3; ++turn) game.RunTurn();
    EXPECT_EQ(Living(square->GetGroup()).size(), 1u);
}

TEST_F(AbominationTest, ARecruitGroupEnteringDispelsHusks) {
    CSquare* square = game.At(5, 5);
    // Held by a SpellRef so that HasEnded can still be asked after the dispel.
    SpellRef husks(game.CastOn(502, game.Red(), square));
    ASSERT_TRUE(husks);
    // The capture has to exist before the turn runs, or the dispel message would not be in its
    // text.
    qvtest::LogCapture log;
    // The recruits walk in from the next square in the turn's move phase.
    CGroup* recruits = game.Group(game.Blue(), 4, 5, 1);
    CompleteGroupMoveTo(recruits, square);
    // The move is so far just an order: the group still has to walk from (4, 5) to (5, 5), which
    // RunTurn makes it do.
    ASSERT_TRUE(recruits->PeekMove());
    game.RunTurn();
    EXPECT_EQ(square->GetGroup(), recruits);
    EXPECT_TRUE(husks->HasEnded());
    EXPECT_NE(log.Text().find("Dispelling: Husks"), std::string::npos);
}

TEST_F(AbominationTest, HusksRefusesNatureSquareSpellsAndEndsWhenTheTerrainChanges) {
    CSquare* square = game.At(5, 5);
    SpellRef husks(game.CastOn(502, game.Red(), square));
    ASSERT_TRUE(husks);
    // Forestation, a Nature square spell, is refused with the card's name.
    SpellRef nature(CreateSpell(89, game.Blue()));
    ASSERT_TRUE(nature);
    CSpellCost cost;
    // The house reaches the spell through its cost, as house bit 512 turned into an index. The
    // second Forestation below gets the same cost, so both are judged alike.
    cost.Set(HouseIndexFromBit(512), 1, 0);
    nature->SetCost(cost);
    ReasonList reasons;
    // The hook is asked directly here: 4 refuses and 5 lets the spell pass.
    EXPECT_EQ(husks->OnAllowEnchant(nature.get(), &reasons), 4);
    ASSERT_FALSE(reasons.empty());
    EXPECT_EQ(reasons.front(), "Husks");
    // A second copy goes through the real cast path, to show that the hook's answer stops the cast
    // and that the terrain stays as it was.
    CSpell* forest = CreateSpell(89, game.Blue());
    forest->SetCost(cost);
    forest->SetTarget(square);
    EXPECT_FALSE(game.Cast(forest));
    EXPECT_EQ(square->GetTerrainKind(), kBarren);
    // A spell of another house passes.
    SpellRef other(CreateSpell(503, game.Blue()));
    EXPECT_EQ(husks->OnAllowEnchant(other.get(), nullptr), 5);
    // A terrain change away from Barren ends it.
    AddHelperToTarget(square, 0, game.Blue(), true, true);
    // Confirms that the terrain really changed, so that the end of Husks below can be put down to
    // it.
    EXPECT_NE(square->GetTerrainKind(), kBarren);
    EXPECT_TRUE(husks->HasEnded());
}

// --- Sawbones.

TEST_F(AbominationTest, SawbonesEatsTheMostWoundedComradeAfterABattleAndHealsTheGroup) {
    CGroup* group = game.Group(game.Red(), 4, 4, 3);
    ASSERT_TRUE(game.CastOn(503, game.Red(), group));
    std::vector<QVCreature*> cs = group->Walk();
    ASSERT_EQ(cs.size(), 4u);
    // Three recruits plus the summoned creature make four, and the newcomer stands last in group
    // order.
    QVCreature* saw = cs[3];
    EXPECT_TRUE(IsOfHouseAndClass(saw, 64, 0x1000));
    ASSERT_TRUE(saw->FindSpell(4232));
    // Nobody wounded: nothing happens.
    group->SendEvent(ON_END_COMBAT);
    EXPECT_EQ(Living(group).size(), 4u);
    // Two equally wounded: the first found dies, the rest are healed.
    cs[0]->SetHitPoints(cs[0]->GetMaxHitPoints() - 1);
    cs[1]->SetHitPoints(cs[1]->GetMaxHitPoints() - 2);
    cs[2]->SetHitPoints(cs[2]->GetMaxHitPoints() - 2);
    saw->SetHitPoints(saw->GetMaxHitPoints() - 1);
    group->SendEvent(ON_END_COMBAT);
    EXPECT_FALSE(cs[1]->IsAlive());
    EXPECT_TRUE(cs[2]->IsAlive());
    // The living include the Sawbones creature itself, so its own wound must be healed as well.
    for (QVCreature* c : Living(group)) EXPECT_EQ(c->GetWounds(), 0);
}

// --- Gogar's Wrath.

TEST_F(AbominationTest, GogarsWrathTargetsOwnTownsAndAnyColonyButNoEnemyTownOrQuorvel) {
    Town(2, 2, game.Red());
    Town(4, 4, game.Blue());
    Colony(6, 6, game.Blue());
    // The requirements are only asked and nothing is cast, so one spell can serve for all the
    // squares. 5 means the target is allowed and anything lower is a refusal.
    SpellRef wrath(CreateSpell(506, game.Red()));
    EXPECT_EQ(wrath->CheckRequirementsOn(game.At(2, 2)), 5);
    EXPECT_LT(wrath->CheckRequirementsOn(game.At(4, 4)), 5);
    EXPECT_EQ(wrath->CheckRequirementsOn(game.At(6, 6)), 5);
    // Nothing was built on (7, 7), so this covers a square without a structure.
    EXPECT_LT(wrath->CheckRequirementsOn(game.At(7, 7)), 5);
    // The caster's own Quorvel is no town.
    Town(3, 3, game.Red());
    // Until this line the square matches (2, 2), which was accepted; the structure kind alone
    // turns the answer into a refusal.
    game.At(3, 3)->SetStructureKind(1);
    EXPECT_LT(wrath->CheckRequirementsOn(game.At(3, 3)), 5);
}

TEST_F(AbominationTest, GogarsWrathRazesAColonyEndsItsHelperAndLeavesTheSquareBarren) {
    Colony(6, 6, game.Blue());
    CSquare* square = game.At(6, 6);
    // Checked before the cast, so that a missing marker afterwards shows that the card ended it.
    ASSERT_TRUE(FindColonyMarker(square));
    ASSERT_TRUE(game.CastOn(506, game.Red(), square));
    EXPECT_FALSE(square->HasStructure());
    EXPECT_FALSE(FindColonyMarker(square));
    EXPECT_EQ(square->GetTerrainKind(), kBarren);
    // A turn is run to show that Barren lasts and that nothing left from the colony puts the old
    // terrain back.
    game.RunTurn();
    EXPECT_EQ(square->GetTerrainKind(), kBarren);
}

// --- The structure-change layer with the kinds later files use.

template <int Flags, int ExecuteKind, int UndoKind>
class SStructureChange
    : public TModifyStructure<Flags, ExecuteKind, UndoKind, ESpell<CSpell, 3, 64>> {
public:
    using TModifyStructure<Flags, ExecuteKind, UndoKind, ESpell<CSpell, 3, 64>>::TModifyStructure;
    int GetNumber() const override { return 9002; }
};

TEST_F(AbominationTest, AStructureChangeMakesAColonyOrEndsOneAndUndoesAsItsKindSays) {
    Town(3, 3, game.Red());
    CSquare* square = game.At(3, 3);
    // Execute kind 5 makes the colony, and undo kind 0 is what the expiry below exercises.
    SpellRef found(new SStructureChange<12, 5, 0>(game.Red()));
    found->SetTarget(square);
    ASSERT_TRUE(game.Cast(found.get()));
    CSpell* marker = FindColonyMarker(square);
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->GetOwner(), game.Red());
    EXPECT_TRUE(square->HasStructure());
    // Kind 0 at undo leaves the colony.
    found->Expire();
    EXPECT_TRUE(FindColonyMarker(square));
    // (8, 4, 0): the Colony helper ends, the town stays.
    SpellRef end(new SStructureChange<8, 4, 0>(game.Red()));
    end->SetTarget(square);
    ASSERT_TRUE(game.Cast(end.get()));
    EXPECT_FALSE(FindColonyMarker(square));
    // The structure must outlive its marker: ending a colony this way is not the razing that
    // Gogar's Wrath does.
    EXPECT_TRUE(square->HasStructure());
}

} // namespace
