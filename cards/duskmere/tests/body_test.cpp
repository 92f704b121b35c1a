// The Duskmere Body cards in a real game: cast through the kernel's cast
// path, turns run by the turn runner.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cards/duskmere/body_layers.h"
#include "cards/duskmere/tests/relation_support.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "model/rules_recruits.h"
#include "model/rules_terrain.h"
#include "model/town.h"
#include "model/trainee_scope.h"
#include "model/vocabulary.h"
#include "spells/event_codes.h"
#include "spells/mother_layers.h"
#include "spells/spell_cost.h"
#include "spells/spell_layers.h"
#include "spells/spell_registry.h"
#include "testsupport/pool_catalogue.h"

namespace {

using namespace duskmere;
using qvtest::CardGame;

// Casts the Body cards on small boards and checks what they do to squares, groups and creatures.
// Two ways of driving are mixed: the rift tests run whole turns, while the others mostly call a
// spell's own hooks directly, so one step is seen apart from the rest of a turn. The fixture
// supplies towns, terrain, spells of a chosen house and trainings. Order matters for the town
// tests: the town stands before its spell is cast, and the training is reported before the
// pre-move phase that reacts to it. In the permission checks 5 means allowed and 4 refused.
constexpr int kWater = 2;

// Headless is declared before the game, so it is built first and destroyed last, and the game
// lives wholly inside it. Each test gets a fresh pair, so groups and spells left on one board do
// not reach the next test.
struct BodyTest : ::testing::Test {
    Headless headless;
    CardGame game;

    // The town is told its square and the square then takes ownership of the town, so both must
    // name the same square.
    void Town(int x, int y, CPlayer* owner) {
        CSquare* square = game.At(x, y);
        square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
    }
    // Terrain is laid as a helper spell whose number is the terrain kind: kWater puts helper 2 on
    // the square. A later change of terrain therefore shows in GetTerrainKind.
    void Pave(int x, int y, int terrain) {
        AddHelperToTarget(game.At(x, y), terrain, game.Red(), true, true);
    }
    // A made spell of the house, for the vetoes.
    SpellRef OfHouse(int number, int houseBit) {
        // The spell is created but not cast, and its cost is overwritten with one sphere of the
        // wanted house. A veto that reads the cost sees that house, whatever house the card number
        // normally has.
        SpellRef spell(CreateSpell(number, game.Blue()));
        CSpellCost cost;
        cost.Set(HouseIndexFromBit(houseBit), 1, 0);
        spell->SetCost(cost);
        return spell;
    }
    // Dead creatures can still be in the walk, so they are filtered out here. A null group gives
    // an empty list, and the walk order is kept.
    static std::vector<QVCreature*> Living(CGroup* group) {
        std::vector<QVCreature*> out;
        for (QVCreature* c : group ? group->Walk() : std::vector<QVCreature*>{})
            if (c->IsAlive()) out.push_back(c);
        return out;
    }
    // A recruit trained at the structure while orders are entered.
    static void Train(CSpell* home, QVCreature* recruit) {
        // The scope must be open while the hook runs: a recruit reported outside it is not counted
        // as trained, which the test without a free neighbour relies on.
        STraineeScope scope;
        home->OnCreateRecruit(recruit);
    }
};

TEST_F(BodyTest, EveryCardAndHelperAnswersItsNumberAndName) {
    struct Case {
        int number;
        const char* name;
    } cases[] = {{508, "Blue Auk"},     {509, "Great Bear"},     {510, "Cessao Rift"},
                 {511, "Immersion"},    {513, "Ancestral Home"}, {514, "Mask of Woad"},
                 {568, "Scrying Pool"}, {587, "Savannah"}};
    for (const Case& c : cases) {
        SpellRef spell(CreateSpell(c.number, game.Red()));
        ASSERT_TRUE(spell) << c.number;
        EXPECT_EQ(spell->GetNumber(), c.number);
        EXPECT_EQ(spell->GetName(), c.name);
    }
    EXPECT_TRUE(IsHelperRegistered(4234));
    // These two helpers are left out of the registry but can still be built through the restore
    // path, where they must keep their numbers.
    for (int helper : {4204, 4229}) {
        EXPECT_FALSE(IsHelperRegistered(helper)) << helper;
        SpellRef spell(MakeRestoreOnlySpell(helper, game.Red()));
        ASSERT_TRUE(spell) << helper;
        EXPECT_EQ(spell->GetNumber(), helper);
    }
}

// --- Blue Auk.

TEST_F(BodyTest, BlueAukIsCastableNextToWaterDiagonalsIncludedAndNotFartherAway) {
    // Water lies on one square. (5,5) itself, (6,6) and (4,5) are at most one step away and pass
    // with 5; (7,7) and (5,7) are two steps away and fall below 5.
    Pave(5, 5, kWater);
    SpellRef auk(CreateSpell(508, game.Red()));
    EXPECT_EQ(auk->CheckRequirementsOn(game.At(5, 5)), 5);
    EXPECT_EQ(auk->CheckRequirementsOn(game.At(6, 6)), 5);
    EXPECT_EQ(auk->CheckRequirementsOn(game.At(4, 5)), 5);
    EXPECT_LT(auk->CheckRequirementsOn(game.At(7, 7)), 5);
    EXPECT_LT(auk->CheckRequirementsOn(game.At(5, 7)), 5);
    // The auk's Water Walking is shown with the card that makes it.
    ASSERT_TRUE(game.CastOn(508, game.Red(), game.At(6, 6)));
    CGroup* group = game.At(6, 6)->GetGroup();
    ASSERT_TRUE(group);
    EXPECT_EQ(Living(group).size(), 1u);
    EXPECT_EQ(group->GetController(), game.Red());
}

// --- Great Bear.

TEST_F(BodyTest, GreatBearRefusesMindSpellsHuntsMindRecruitsAndMaulsTheirGroupMates) {
    ASSERT_TRUE(game.CastOn(509, game.Red(), game.At(4, 4)));
    CGroup* bears = game.At(4, 4)->GetGroup();
    ASSERT_TRUE(bears);
    QVCreature* bear = bears->GetFirstCreature();
    CSpell* helper = bear->FindSpell(4234);
    ASSERT_TRUE(helper);
    ReasonList reasons;
    // The temporary reference lives until the end of the full expression, so the raw pointer stays
    // valid during the call. House bit 2 is refused with 4, bit 64 is let through with 5, and the
    // second call shows that a null reason list is accepted.
    EXPECT_EQ(helper->OnAllowEnchant(OfHouse(507, 2).get(), &reasons), 4);
    EXPECT_EQ(helper->OnAllowEnchant(OfHouse(507, 64).get(), nullptr), 5);
    // The enemy: a Body swordsman first, then two Mind swordsmen and a Body archer.
    CGroup* enemy = game.Group(game.Blue(), 5, 4, 1, 0, 1);
    MakeRecruitForGroup(enemy, game.At(5, 4), 2, 0x1000, 1);
    MakeRecruitForGroup(enemy, game.At(5, 4), 2, 0x1000, 2);
    MakeRecruitForGroup(enemy, game.At(5, 4), 1, 0x2000, 3);
    // The checks below go by walk order: index 0 is the Body swordsman, 1 and 2 the Mind
    // swordsmen, 3 the Body archer.
    std::vector<QVCreature*> cs = enemy->Walk();
    ASSERT_EQ(cs.size(), 4u);
    bears->SetOpponent(enemy);
    enemy->SetOpponent(bears);
    helper->OnNewCombatRound(1);
    // The bear passes over index 0, although it comes first, and takes the first Mind recruit.
    EXPECT_EQ(bear->GetVictim(), cs[1]);
    // Striking the first Mind recruit hurts the other Mind one, not the
    // victim a second time, nor the Body creatures.
    std::vector<int> wounds;
    // Wounds are noted after the victim is chosen and before the strike hook, so any difference
    // comes from the hook alone. No ordinary blow is dealt here, which is why the victim's own
    // wounds must stay the same.
    for (QVCreature* c : cs) wounds.push_back(c->GetWounds());
    helper->OnStrikeEnemy(cs[1]);
    EXPECT_EQ(cs[1]->GetWounds(), wounds[1]);
    EXPECT_EQ(cs[0]->GetWounds(), wounds[0]);
    EXPECT_EQ(cs[3]->GetWounds(), wounds[3]);
    // The extra harm may kill the creature outright, so death counts as well as a higher wound
    // total.
    EXPECT_TRUE(cs[2]->GetWounds() > wounds[2] || !cs[2]->IsAlive());
}

// --- Cessao Rift.

TEST_F(BodyTest, CessaoRiftSpillsARandomNeutralGroupWaitsWhileTheSquareIsTakenAndEnds) {
    CSquare* square = game.At(6, 6);
    SpellRef rift(game.CastOn(510, game.Red(), square));
    ASSERT_TRUE(rift);
    // A blocker on the square: nothing spills while it stands there.
    CGroup* blocker = game.Group(game.Red(), 6, 6, 1);
    for (int turn = 0; turn < 3; ++turn) {
        game.RunTurn();
        // Leaving the loop when the blocker is gone also keeps the next line from using a null
        // group.
        if (square->GetGroup() != blocker) break;
        EXPECT_EQ(square->GetGroup()->GetController(), game.Red());
    }
    // The blocker leaves: the next commencement spills.
    if (square->GetGroup() == blocker) {
        for (QVCreature* c : blocker->Walk()) c->Kick(nullptr, nullptr, 3);
    }
    std::vector<CGroup*> spilled;
    // The spill comes at a random turn, so up to six turns are tried, stopping early if the rift
    // ends. A neutral controller tells a spilled group from the blocker's side.
    for (int turn = 0; turn < 6 && !rift->HasEnded(); ++turn) {
        game.RunTurn();
        if (CGroup* g = square->GetGroup();
            g && g != blocker && g->GetController() == game.Neutral())
            spilled.push_back(g);
        if (!spilled.empty()) break;
    }
    ASSERT_FALSE(spilled.empty());
    std::vector<QVCreature*> newcomers = Living(spilled[0]);
    EXPECT_GE(newcomers.size(), 1u);
    EXPECT_LE(newcomers.size(), 6u);
    // 4095 has the twelve lowest bits set, so it accepts a recruit of any house; 0x3000 joins the
    // swordsman bit 0x1000 and the archer bit 0x2000.
    for (QVCreature* c : newcomers) EXPECT_TRUE(IsOfHouseAndClass(c, 4095, 0x3000));
    EXPECT_TRUE(spilled[0]->GetFirstCreature()->FindSpell(4259) || spilled[0]->FindSpell(4259));
    // Seven turns in all.
    for (int turn = 0; turn < 8; ++turn) game.RunTurn();
    // At least one turn ran with the blocker, one for the spill and eight more just now, ten in
    // all, which is past the rift's seven.
    EXPECT_TRUE(rift->HasEnded());
}

// Each newcomer takes a shared-random wound below its hit points, so none
// dies of it, and the feature draws may give it Chaos Features, counted
// by their helper 4199.
TEST_F(BodyTest, CessaoRiftNewcomersAreWoundedBelowTheirHitPointsAndMayTakeChaosFeatures) {
    // Chaos Feature casts nothing, whatever an earlier test left in the
    // card table: its count helper shows it reached a newcomer.
    qvtest::PoolCatalogueScope pools(+[] { return std::vector<CardPoolEntry>{}; });
    // Five rifts on separate squares give enough newcomers for the random wounds and features to
    // show up in the counts below.
    const int squares[][2] = {{3, 3}, {8, 3}, {3, 8}, {8, 8}, {6, 6}};
    std::vector<SpellRef> rifts;
    for (const auto& at : squares) {
        rifts.emplace_back(game.CastOn(510, game.Red(), game.At(at[0], at[1])));
        ASSERT_TRUE(rifts.back()) << at[0] << "," << at[1];
    }
    std::vector<CGroup*> spilled;
    // A group seen in one turn may still stand there in the next, so the search keeps it from
    // being added twice. The loop stops once there is one group for each rift.
    for (int turn = 0; turn < 5 && spilled.size() < rifts.size(); ++turn) {
        game.RunTurn();
        for (const auto& at : squares)
            if (CGroup* g = game.At(at[0], at[1])->GetGroup();
                g && g->GetController() == game.Neutral() &&
                std::find(spilled.begin(), spilled.end(), g) == spilled.end())
                spilled.push_back(g);
    }
    ASSERT_EQ(spilled.size(), rifts.size());
    int wounded = 0, featured = 0, newcomers = 0;
    for (CGroup* g : spilled)
        for (QVCreature* c : g->Walk()) {
            ++newcomers;
            EXPECT_TRUE(c->IsAlive());
            EXPECT_GE(c->GetHitPoints(), 1);
            // A newcomer may have no wound at all, so full hit points are allowed; the wounded
            // count below proves that some were hurt.
            EXPECT_LE(c->GetHitPoints(), c->GetMaxHitPoints());
            if (c->GetWounds() > 0) ++wounded;
            if (c->FindSpell(4199)) ++featured;
        }
    EXPECT_GE(newcomers, 5);
    EXPECT_GT(wounded, 0);
    EXPECT_GT(featured, 0);
    // Strictly fewer than all: a feature is a draw made for a newcomer, not a certainty.
    EXPECT_LT(featured, newcomers);
}

// --- Ancestral Home and the training-bound layer.

// A plain structure spell over the layer ends at the pre-move phase after a
// training.
class SUntilTrained : public TWhileUntrained<ESpell<CSpell, 4, 64>> {
public:
    using TWhileUntrained::TWhileUntrained;
    int GetNumber() const override { return 9003; }
};

TEST_F(BodyTest, AncestralHomeEndsAndRefusesOtherStructureSpells) {
    Town(5, 5, game.Red());
    CSquare* square = game.At(5, 5);
    CSpell* earlier = new SUntilTrained(game.Blue());
    // Cast receives just the spell, so the target has to be set beforehand.
    earlier->SetTarget(square);
    SpellRef before(game.Cast(earlier));
    ASSERT_TRUE(before);
    SpellRef first(game.CastOn(513, game.Red(), square));
    EXPECT_TRUE(before->HasEnded());
    ASSERT_TRUE(first);
    SpellRef second(CreateSpell(513, game.Red()));
    ReasonList reasons;
    // A second copy of the same card is refused too, and the reason given is the name of the spell
    // that refuses.
    EXPECT_EQ(first->OnAllowEnchant(second.get(), &reasons), 4);
    ASSERT_FALSE(reasons.empty());
    EXPECT_EQ(reasons.front(), "Ancestral Home");
}

TEST_F(BodyTest, AfterATrainingTheTownMovesToAFreeNeighbourWithANewHome) {
    Town(5, 5, game.Red());
    CSquare* square = game.At(5, 5);
    SpellRef home(game.CastOn(513, game.Red(), square));
    ASSERT_TRUE(home);
    // Three neighbours taken, one free.
    game.Group(game.Blue(), 4, 5, 1);
    // With (4,5), (6,5) and (5,4) occupied, (5,6) is the single place left and the move has a
    // known outcome. Diagonal squares are not considered, as the next test shows by leaving them
    // empty.
    game.Group(game.Blue(), 6, 5, 1);
    game.Group(game.Blue(), 5, 4, 1);
    Pave(5, 6, kWater);
    // A spell on the free square ends when the town takes it.
    ASSERT_TRUE(game.CastOn(194, game.Blue(), game.At(5, 6)));
    ASSERT_TRUE(game.At(5, 6)->FindSpell(194));
    CGroup* trainees = game.Group(game.Red(), 5, 5, 1);
    Train(home.get(), trainees->GetFirstCreature());
    // The training only raises a count; the move happens in this phase.
    home->OnPreMovePhase();
    CSquare* to = game.At(5, 6);
    EXPECT_EQ(to->FindSpell(194), nullptr);
    EXPECT_FALSE(square->HasStructure());
    ASSERT_TRUE(to->HasStructure());
    EXPECT_EQ(to->GetFactory()->GetOwner(), game.Red());
    // The water laid on the square is gone once the town arrives.
    EXPECT_EQ(to->GetTerrainKind(), 0);
    EXPECT_TRUE(home->HasEnded());
    CSpell* fresh = FindSpellOnTarget(to, 513);
    ASSERT_TRUE(fresh);
    // The reference still holds the ended home, so its address cannot have been reused and the
    // comparison really proves a new spell.
    EXPECT_NE(fresh, home.get());
}

TEST_F(BodyTest, WithNoFreeNeighbourOrWithoutATrainingNothingMoves) {
    Town(5, 5, game.Red());
    CSquare* square = game.At(5, 5);
    SpellRef home(game.CastOn(513, game.Red(), square));
    ASSERT_TRUE(home);
    // A recruit made outside order entry counts nothing.
    CGroup* own = game.Group(game.Red(), 5, 5, 1);
    // Here and in the next step the neighbours are free, so the missing training count is what
    // keeps the town in place.
    home->OnCreateRecruit(own->GetFirstCreature());
    home->OnPreMovePhase();
    EXPECT_TRUE(square->HasStructure());
    // Trained and untrained leaves no count.
    Train(home.get(), own->GetFirstCreature());
    home->OnUncreateRecruit(own->GetFirstCreature());
    home->OnPreMovePhase();
    EXPECT_TRUE(square->HasStructure());
    EXPECT_FALSE(home->HasEnded());
    // Every neighbour taken: the home stays.
    for (auto [x, y] : {std::pair{4, 5}, {6, 5}, {5, 4}, {5, 6}}) game.Group(game.Blue(), x, y, 1);
    // Now a training does count but there is nowhere to go. Unlike the plain training-bound spell,
    // the home then survives the phase.
    Train(home.get(), own->GetFirstCreature());
    home->OnPreMovePhase();
    EXPECT_TRUE(square->HasStructure());
    EXPECT_FALSE(home->HasEnded());
}

TEST_F(BodyTest, AQuorvelNeverMoves) {
    Town(5, 5, game.Red());
    CSquare* square = game.At(5, 5);
    // The kind is set before the cast. The neighbours are free and a training is counted, so the
    // structure kind is the one thing left to prevent the move.
    square->SetStructureKind(1);
    SpellRef home(game.CastOn(513, game.Red(), square));
    ASSERT_TRUE(home);
    CGroup* own = game.Group(game.Red(), 5, 5, 1);
    Train(home.get(), own->GetFirstCreature());
    home->OnPreMovePhase();
    EXPECT_TRUE(square->HasStructure());
    EXPECT_EQ(square->GetStructureKind(), 1);
    EXPECT_FALSE(home->HasEnded());
}

TEST_F(BodyTest, ThePlainTrainingBoundSpellEndsAtTheMovePhaseAfterATraining) {
    Town(3, 3, game.Red());
    CSpell* spell = new SUntilTrained(game.Red());
    spell->SetTarget(game.At(3, 3));
    SpellRef held(game.Cast(spell));
    ASSERT_TRUE(held);
    CGroup* own = game.Group(game.Red(), 3, 3, 1);
    Train(held.get(), own->GetFirstCreature());
    Train(held.get(), own->GetFirstCreature());
    // Both trainings are counted and the spell is still running; it ends at the phase, not at the
    // first recruit.
    EXPECT_EQ(static_cast<SUntilTrained*>(held.get())->TrainedCount(), 2);
    EXPECT_FALSE(held->HasEnded());
    held->OnPreMovePhase();
    EXPECT_TRUE(held->HasEnded());
}

// --- Mask of Woad.

TEST_F(BodyTest, MaskOfWoadNeedsASwordsmanAndItsChildrenFavourBodyAgainstMind) {
    // Two swordsmen and one archer, so index 2 is the archer and the cast on it must fail.
    CGroup* group = game.Group(game.Red(), 4, 4, 2, 1, 1);
    std::vector<QVCreature*> cs = group->Walk();
    EXPECT_FALSE(game.CastOn(514, game.Red(), cs[2]));
    const int melee0 = cs[0]->GetMelee();
    const int melee1 = cs[1]->GetMelee();
    SpellRef mask(game.CastOn(514, game.Red(), cs[0]));
    ASSERT_TRUE(mask);
    // The wearer gains one with no victim set, while the other swordsman gains nothing yet
    // although he carries the child 4204.
    EXPECT_EQ(cs[0]->GetMelee(), melee0 + 1);
    for (QVCreature* c : cs) EXPECT_TRUE(c->FindSpell(4204));
    EXPECT_EQ(cs[1]->GetMelee(), melee1);
    CGroup* mind = game.Group(game.Blue(), 5, 4, 1, 0, 2);
    CGroup* body = game.Group(game.Blue(), 6, 4, 1, 0, 1);
    cs[1]->SetVictim(mind->GetFirstCreature());
    // The child's bonus follows the current victim: one more against a Mind recruit, back to the
    // base value against a Body one.
    EXPECT_EQ(cs[1]->GetMelee(), melee1 + 1);
    cs[1]->SetVictim(body->GetFirstCreature());
    EXPECT_EQ(cs[1]->GetMelee(), melee1);
    cs[1]->SetVictim(nullptr);
    mask->Expire();
    for (QVCreature* c : cs) EXPECT_FALSE(c->FindSpell(4204));
}

// --- Scrying Pool.

TEST_F(BodyTest, ScryingPoolRevealsToThePlayerStandingOnItWhileThere) {
    CSquare* square = game.At(6, 6);
    SpellRef pool(game.CastOn(568, game.Red(), square));
    ASSERT_TRUE(pool);
    CSpell* child = nullptr;
    // The pool's child hangs on the world rather than on the square, so it is looked for among the
    // world's spells.
    for (const SpellRef& s : AttachedSpells(&game.world))
        if (s->GetNumber() == 4229) child = s.get();
    ASSERT_TRUE(child);
    int seen = 0;
    child->AlterVisibility(game.Blue(), &seen);
    EXPECT_EQ(seen, 0);
    CGroup* visitor = game.Group(game.Blue(), 6, 6, 1);
    child->AlterVisibility(game.Blue(), &seen);
    EXPECT_EQ(seen, 1);
    // The hook adds to the value it is given, so it is cleared before asking for the other player.
    // Red cast the pool but has nobody on it, and gains no sight.
    seen = 0;
    child->AlterVisibility(game.Red(), &seen);
    EXPECT_EQ(seen, 0);
    for (QVCreature* c : visitor->Walk()) c->Kick(nullptr, nullptr, 3);
    child->AlterVisibility(game.Blue(), &seen);
    EXPECT_EQ(seen, 0);
    // The extra reference keeps the child readable after the pool has ended it.
    SpellRef held(child);
    pool->Expire();
    EXPECT_TRUE(child->HasEnded());
}

} // namespace
