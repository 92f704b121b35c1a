// The Duskmere Making cards in a real game: cast through the kernel's cast
// path, turns run by the turn runner.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_ii/life_layers.h"
#include "cards/duskmere/tests/house_support.h"
#include "foundation/tests/test_log.h"
#include "model/monster_templates.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "model/rules_terrain.h"
#include "model/town.h"
#include "model/vocabulary.h"
#include "spells/custom_targeting.h"
#include "spells/event_codes.h"
#include "spells/spell_registry.h"

namespace {

using namespace duskmere;

constexpr int kMountain = 3, kBarren = 12;

// Counts the sounds played, besides the effects shown.
class SoundScreen : public EffectScreen {
public:
    void PlaySoundById(int id) override { sounds.push_back(id); }
    std::vector<int> sounds;
};

using MineBase = TVariadBoardHop<2, 4, TTestGroup<1, 12288>, ESpell<CSpell, 3, 16>>;

// Gives each test its own HouseGame and a screen that records sounds. The tests cast cards through
// CastOn and let RunTurn drive them, or call a spell's hooks directly where the exact answer
// matters. In those answers 5 lets things go on, 4 ends the fight or refuses the enchantment, and
// the Horn's helper refuses a second Horn with 3.
struct MakingTest : ::testing::Test {
    MakingTest() { SetBoardScreen(&screen); }
    // Members are destroyed in reverse order, the screen before the house, so without this the
    // house would be torn down with the board still pointing at a dead screen.
    ~MakingTest() override { SetBoardScreen(nullptr); }

    HouseGame house;
    SoundScreen screen;
    qvtest::CardGame& game = house.game;

    void Pave(int x, int y, int kind) {
        AddHelperToTarget(game.At(x, y), kind, game.Red(), true, false);
    }
    CRecruitFactory* Town(int x, int y, CPlayer* owner, int sphere = 4) {
        CSquare* square = game.At(x, y);
        square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
        square->GetFactory()->SetManaSphere(sphere);
        return square->GetFactory();
    }
    // Null means either no such group or more than one, so a test that asserts the result also
    // proves that exactly one group carries the number.
    CGroup* OnlyGroupWith(int number) {
        std::vector<CGroup*> groups = GroupsWith(game, number);
        return groups.size() == 1 ? groups[0] : nullptr;
    }
    // A made card of the player with its cost in the house, for the vetoes.
    SpellRef OfHouse(int number, CPlayer* owner, int houseBit) {
        // The spell is created but not cast, and its cost is replaced by 1 of the given house, so
        // a veto that looks at the house can be tried with a chosen bit whatever the card's own
        // cost is.
        SpellRef spell(CreateSpell(number, owner));
        CSpellCost cost;
        cost.Set(HouseIndexFromBit(houseBit), 1, 0);
        spell->SetCost(cost);
        return spell;
    }
};

TEST_F(MakingTest, EveryCardAndHelperAnswersItsNumberAndName) {
    struct Case {
        int number;
        const char* name;
    } cases[] = {{550, "Gnome"},         {551, "Combustioneers"}, {552, "Lost Mine"},
                 {553, "Panopticon"},    {554, "Deflection"},     {555, "Belvario's Horn"},
                 {556, "Beobogh's Helm"}};
    for (const Case& c : cases) {
        SpellRef spell(CreateSpell(c.number, game.Red()));
        ASSERT_TRUE(spell) << c.number;
        EXPECT_EQ(spell->GetNumber(), c.number);
        EXPECT_EQ(spell->GetName(), c.name);
    }
    for (int helper : {4224, 4196}) {
        SpellRef spell(CreateSpell(helper, game.Red()));
        ASSERT_TRUE(spell) << helper;
        EXPECT_EQ(spell->GetNumber(), helper);
        EXPECT_FALSE(spell->GetEnchantFlag());
    }
    for (int helper : {4226, 4227}) {
        // 4226 and 4227 are the children of the Helm and the Horn. They are not registered as
        // helpers and are made here through MakeRestoreOnlySpell, unlike 4224 and 4196, which
        // CreateSpell makes by number.
        EXPECT_FALSE(IsHelperRegistered(helper)) << helper;
        SpellRef spell(MakeRestoreOnlySpell(helper, game.Red()));
        ASSERT_TRUE(spell) << helper;
        EXPECT_EQ(spell->GetNumber(), helper);
        EXPECT_EQ(spell->GetIdentityNumber(), helper);
        EXPECT_FALSE(spell->GetName().empty());
    }
}

TEST_F(MakingTest, TheGnomeClimbsAndPavesItsWay) {
    EXPECT_FALSE(game.CastOn(550, game.Red(), game.At(3, 3)));
    Pave(3, 3, kMountain);
    ASSERT_TRUE(game.CastOn(550, game.Red(), game.At(3, 3)));
    CGroup* gnomes = OnlyGroupWith(4224);
    ASSERT_TRUE(gnomes);
    ASSERT_EQ(gnomes->CountLiving(), 1);
    QVCreature* gnome = gnomes->GetFirstCreature();
    EXPECT_TRUE(gnome->HasWalkAbility(4));

    // The group hunts by itself: wherever it steps, Barren behind and
    // Mountain ahead.
    game.RunTurn();
    CSquare* first = gnomes->GetSquare();
    ASSERT_NE(first, game.At(3, 3));
    EXPECT_EQ(game.At(3, 3)->GetTerrainKind(), kBarren);
    EXPECT_EQ(first->GetTerrainKind(), kMountain);

    // Onto a Mountain: nothing is paved again there.
    CPoint at = first->GetPosition();
    // The squares around the group are all raised, so whichever one it steps to is already a
    // Mountain. The paving spell of each is remembered by pointer: finding the same one afterwards
    // shows that the step did not replace it, while the square left behind still turns Barren.
    std::vector<std::pair<CSquare*, CSpell*>> mountains;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (CSquare* s = game.At(at.x + dx, at.y + dy); s && s != first) {
                Pave(at.x + dx, at.y + dy, kMountain);
                mountains.emplace_back(s, s->FindSpell(4105));
            }
    game.RunTurn();
    CSquare* second = gnomes->GetSquare();
    ASSERT_NE(second, first);
    EXPECT_EQ(first->GetTerrainKind(), kBarren);
    for (auto [square, mountain] : mountains)
        if (square == second) EXPECT_EQ(square->FindSpell(4105), mountain);
}

TEST_F(MakingTest, AgainstAnUnmakingRecruitTheGnomeRaisesTheirSquareAndLeavesAtRoundThree) {
    Pave(3, 3, kMountain);
    ASSERT_TRUE(game.CastOn(550, game.Red(), game.At(3, 3)));
    CGroup* gnomes = OnlyGroupWith(4224);
    ASSERT_TRUE(gnomes);
    CSpell* helper = gnomes->GetFirstCreature()->FindSpell(4224);
    ASSERT_TRUE(helper);

    // Without an Unmaking recruit every round is fought.
    CGroup* plain = game.Group(game.Blue(), 3, 4, 1, 1, 1);
    // The hooks are called in battle order, and this fight is ended before the same helper serves
    // in the second one, where its answers must start afresh.
    HouseGame::Fight(gnomes, plain);
    EXPECT_EQ(helper->OnBeginCombat(), 5);
    for (int round = 1; round <= 6; ++round) EXPECT_EQ(helper->OnNewCombatRound(round), 5);
    helper->OnEndCombat();
    EXPECT_NE(game.At(3, 4)->GetTerrainKind(), kMountain);

    CGroup* enemy = game.Group(game.Blue(), 4, 3, 1, 0, 1);
    // The Unmaking recruit joins another one, so the group still has a living member after it is
    // killed between rounds 1 and 2. Round 3 answers 4 all the same: the recruit need not be alive
    // by then.
    QVCreature* unmaker = house.AddRecruit(enemy, 0x2000, 256);
    HouseGame::Fight(gnomes, enemy);
    EXPECT_EQ(helper->OnBeginCombat(), 5);
    EXPECT_EQ(game.At(4, 3)->GetTerrainKind(), kMountain);
    EXPECT_EQ(helper->OnNewCombatRound(1), 5);
    unmaker->Kick(nullptr, nullptr, 3);
    EXPECT_EQ(helper->OnNewCombatRound(2), 5);
    EXPECT_EQ(helper->OnNewCombatRound(3), 4);
    helper->OnEndCombat();
}

TEST_F(MakingTest, CombustioneersBurstOnTheCreatureThatKillsThem) {
    ASSERT_TRUE(game.CastOn(551, game.Blue(), game.At(6, 6)));
    CGroup* burners = OnlyGroupWith(4196);
    ASSERT_TRUE(burners);
    std::vector<QVCreature*> three = burners->Walk();
    ASSERT_EQ(three.size(), 3u);
    std::vector<CSpell*> helpers;
    for (QVCreature* c : three) {
        EXPECT_TRUE(c->FindSpell(4097)) << "bow";
        helpers.push_back(c->FindSpell(4196));
        ASSERT_TRUE(helpers.back());
    }
    EXPECT_NE(helpers[0], helpers[1]);
    EXPECT_NE(helpers[1], helpers[2]);

    CGroup* red = game.Group(game.Red(), 6, 7, 2);
    QVCreature* killer = red->Walk()[0];
    const int hp = killer->GetHitPoints();
    three[0]->Kick(killer, nullptr, 3);
    // The count runs over the whole test, so it stays at 1 after the death without a killer and
    // reaches 2 after the last one. Each burst on a living killer costs it 2 hit points.
    auto bursts = [&] { return std::count(screen.sounds.begin(), screen.sounds.end(), 76); };
    EXPECT_EQ(bursts(), 1);
    EXPECT_EQ(killer->GetHitPoints(), hp - 2);

    // Without a killer: nothing.
    three[1]->Kick(nullptr, nullptr, 3);
    EXPECT_EQ(bursts(), 1);
    EXPECT_EQ(killer->GetHitPoints(), hp - 2);

    // A killer already dead: the sound, and the blow only logged.
    QVCreature* gone = red->Walk()[1];
    gone->Kick(nullptr, nullptr, 3);
    // The capture starts after the earlier deaths, so the text it finds comes from the third
    // burner's blow at a creature already dead.
    qvtest::LogCapture log(5);
    three[2]->Kick(gone, nullptr, 3);
    EXPECT_EQ(bursts(), 2);
    EXPECT_NE(log.Text().find("when already dead"), std::string::npos);
}

TEST_F(MakingTest, LostMineTakesItsPlayersGroupAndLetsItOutOnTheDrawnSquare) {
    // A square spell goes on an empty square; the group stands there after.
    CSpell* mine = game.CastOn(552, game.Red(), game.At(5, 5));
    ASSERT_TRUE(mine);
    CGroup* own = game.Group(game.Red(), 5, 5, 2);
    // The held group, exit and countdown are reached through the card's template base. The result
    // is null unless the arguments of MineBase match those of the card.
    auto* hop = dynamic_cast<MineBase*>(mine);
    ASSERT_TRUE(hop);
    CSquare* exit = hop->GetReturnSquare();
    ASSERT_TRUE(exit);
    EXPECT_FALSE(exit->HasStructure());
    EXPECT_FALSE(exit->IsQuorvelPart());

    game.RunTurn();
    EXPECT_EQ(hop->GetHeldGroup(), own);
    EXPECT_EQ(game.At(5, 5)->GetGroup(), nullptr);
    const int period = hop->GetCountdown();
    EXPECT_GE(period, 2);
    EXPECT_LE(period, 4);
    // The countdown was read on the turn the group went in. With a period of 3 the group is still
    // held after turns 1 and 2 and stands on the exit after the third, so the loop stops one turn
    // short.
    for (int turn = 1; turn < period; ++turn) {
        game.RunTurn();
        EXPECT_EQ(hop->GetHeldGroup(), own) << turn;
    }
    game.RunTurn();
    EXPECT_EQ(hop->GetHeldGroup(), nullptr);
    EXPECT_EQ(own->GetSquare(), exit);
    EXPECT_FALSE(mine->HasEnded());
}

TEST_F(MakingTest, LostMineLeavesOtherGroupsAndRetriesAnOccupiedExit) {
    CSpell* mine = game.CastOn(552, game.Red(), game.At(5, 5));
    ASSERT_TRUE(mine);
    CGroup* theirs = game.Group(game.Blue(), 5, 5, 2);
    auto* hop = dynamic_cast<MineBase*>(mine);
    game.RunTurn();
    EXPECT_EQ(hop->GetHeldGroup(), nullptr);
    EXPECT_EQ(game.At(5, 5)->GetGroup(), theirs);
    game.RunTurn();
    EXPECT_EQ(hop->GetHeldGroup(), nullptr);

    // Its own group now, with the exit taken when it would come out.
    for (QVCreature* c : theirs->Walk()) c->Kick(nullptr, nullptr, 4);
    CGroup* own = game.Group(game.Red(), 5, 5, 1, 1);
    game.RunTurn();
    ASSERT_EQ(hop->GetHeldGroup(), own);
    CSquare* exit = hop->GetReturnSquare();
    CPoint at = exit->GetPosition();
    CGroup* blocker = game.Group(game.Blue(), at.x, at.y, 1);
    const int period = hop->GetCountdown();
    // With a period of 3 this is five turns: two that hold the group anyway, the one on which it
    // is due, and two more with the exit still blocked. The exit is not drawn anew, for once the
    // blocker is gone the next turn puts the group on the same square.
    for (int turn = 0; turn < period + 2; ++turn) game.RunTurn();
    EXPECT_EQ(hop->GetHeldGroup(), own);
    for (QVCreature* c : blocker->Walk()) c->Kick(nullptr, nullptr, 4);
    game.RunTurn();
    EXPECT_EQ(hop->GetHeldGroup(), nullptr);
    EXPECT_EQ(own->GetSquare(), exit);
}

TEST_F(MakingTest, LostMineWithoutAQualifyingExitEndsAtOnce) {
    // Making every square a keep part leaves none that qualifies as an exit. The cast itself still
    // succeeds; the spell then ends at once and is not found on its square.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (CSquare* s = game.At(x, y)) s->SetKeepPart(1);
    SpellRef mine(CreateSpell(552, game.Red()));
    mine->SetTarget(game.At(5, 5));
    ASSERT_TRUE(game.kernel.CastSpell(mine.get(), 2, nullptr));
    EXPECT_TRUE(mine->HasEnded());
    EXPECT_EQ(game.At(5, 5)->FindSpell(552), nullptr);
}

TEST_F(MakingTest, PanopticonTurnsTheStructuresManaAndEndsAtItsSeventhCommence) {
    CRecruitFactory* town = Town(5, 5, game.Red(), 4);
    CSpell* spell = game.CastOn(553, game.Red(), game.At(5, 5));
    ASSERT_TRUE(spell);
    // All six spheres are checked, so an extra one fails as well as a missing one. No sphere
    // equals 0, so only(0) holds when the town gives nothing, as it does right after the cast.
    auto only = [&](int sphere) {
        CSpellCost mana = town->GetStructureMana();
        for (int s : {1, 2, 4, 8, 16, 32})
            if (mana.GetCount(s) != (s == sphere ? 1 : 0)) return false;
        return true;
    };
    EXPECT_TRUE(only(0));
    // Each turn moves on to the next bit, 1 on the first turn and 32 on the sixth. The seventh
    // ends the spell, and the town's own sphere 4 is back.
    for (int sphere : {1, 2, 4, 8, 16, 32}) {
        game.RunTurn();
        EXPECT_TRUE(only(sphere)) << sphere;
        EXPECT_FALSE(spell->HasEnded());
    }
    game.RunTurn();
    EXPECT_TRUE(spell->HasEnded());
    EXPECT_TRUE(only(4));
}

TEST_F(MakingTest, DeflectionDealsEachBlowBackOnceAndTheRecruitStillTakesIt) {
    CGroup* own = game.Group(game.Red(), 5, 5, 1);
    CGroup* enemy = game.Group(game.Blue(), 5, 6, 1);
    QVCreature* bearer = own->GetFirstCreature();
    QVCreature* attacker = enemy->GetFirstCreature();
    CSpell* deflection = game.CastOn(554, game.Red(), bearer);
    ASSERT_TRUE(deflection);

    // Nothing to deal back.
    int attackerHp = attacker->GetHitPoints();
    EXPECT_EQ(deflection->OnTakeDamage(attacker, 0), 5);
    EXPECT_EQ(deflection->OnTakeDamage(nullptr, 3), 5);
    EXPECT_EQ(attacker->GetHitPoints(), attackerHp);

    // With no armor on either side the returned blow is not reduced on the way, so the attacker
    // must lose exactly what the bearer lost. The amount is measured from the strike and not
    // assumed.
    bearer->SetCurrentArmor(0);
    attacker->SetCurrentArmor(0);
    const int bearerHp = bearer->GetHitPoints();
    HouseGame::Strike(attacker, bearer);
    const int dealt = bearerHp - bearer->GetHitPoints();
    ASSERT_GT(dealt, 0);
    EXPECT_EQ(attacker->GetHitPoints(), attackerHp - dealt);

    // Two Deflections: each blow goes back once, and the exchange ends.
    ASSERT_TRUE(game.CastOn(554, game.Blue(), attacker));
    attacker->SetHitPoints(attacker->GetMaxHitPoints());
    bearer->SetHitPoints(bearer->GetMaxHitPoints());
    attackerHp = attacker->GetHitPoints();
    const int fullHp = bearer->GetHitPoints();
    // If the returned blow were deflected in its turn, the bearer would be hit a second time and
    // lose twice what the attacker lost, and the comparison below would fail.
    HouseGame::Strike(attacker, bearer);
    const int blow = fullHp - bearer->GetHitPoints();
    ASSERT_GT(blow, 0);
    EXPECT_EQ(attacker->GetHitPoints(), attackerHp - blow);
}

TEST_F(MakingTest, BelvariosHornDrawsEveryMonsterToItsBearerUntilItEntersAStructure) {
    CGroup* enemy = game.Group(game.Blue(), 8, 8, 1);
    EXPECT_FALSE(game.CastOn(555, game.Red(), enemy->GetFirstCreature()));
    Town(3, 3, game.Red());
    // The Horn wants a recruit of its own player that stands outside a structure: the cast above
    // fails on the owner, this one on the town at (3,3).
    EXPECT_FALSE(game.CastOn(555, game.Red(), game.Group(game.Red(), 3, 3, 1)->GetFirstCreature()));

    CGroup* bearer = game.Group(game.Red(), 5, 5, 1);
    CSpell* horn = game.CastOn(555, game.Red(), bearer->GetFirstCreature());
    ASSERT_TRUE(horn);
    CSpell* helper = game.world.FindSpell(4227);
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->GetMother(), horn);

    // Every monster, of either player, hunts the bearer's group.
    EXPECT_EQ(helper->GetOwner(), game.Red());
    ASSERT_TRUE(game.CastOn(551, game.Blue(), game.At(9, 8)));
    CGroup* monsters = OnlyGroupWith(4196);
    ASSERT_TRUE(monsters);
    QVCreature* monster = monsters->GetFirstCreature();
    MoveDescriptor descriptor = *FindMoveDescriptor(551);
    // The copy is given a target list first, so that the null afterwards shows the helper cleared
    // it. The hunt style, priority and reach take the Horn's values, while the neighbourhood stays
    // the monster's.
    descriptor.targets = std::make_shared<std::vector<CSquare*>>();
    helper->AlterMoveDescript(monster, &descriptor);
    EXPECT_EQ(descriptor.targets, nullptr);
    EXPECT_EQ(descriptor.huntStyle, -1);
    EXPECT_EQ(descriptor.priority, 3);
    EXPECT_EQ(descriptor.reachLimit, 12);
    EXPECT_EQ(descriptor.neighbourhood, FindMoveDescriptor(551)->neighbourhood);
    MoveDescriptor recruit = *FindMoveDescriptor(551);
    helper->AlterMoveDescript(enemy->GetFirstCreature(), &recruit);
    EXPECT_EQ(recruit.huntStyle, FindMoveDescriptor(551)->huntStyle);
    // The pointer stays null unless the hook supplies an algorithm, which is how a monster is told
    // from a recruit below. After Prepare, (5,6) beside the bearer is a target and (8,8), where
    // the Blue recruit stands, is not.
    BCustomTargetAlgorithm* algorithm = nullptr;
    helper->AlterTargetAlgorithm(monster, &algorithm);
    ASSERT_TRUE(algorithm);
    algorithm->Prepare(monsters);
    EXPECT_TRUE(algorithm->IsTarget(monsters, game.At(5, 6), nullptr));
    EXPECT_FALSE(algorithm->IsTarget(monsters, game.At(8, 8), nullptr));
    BCustomTargetAlgorithm* none = nullptr;
    helper->AlterTargetAlgorithm(enemy->GetFirstCreature(), &none);
    EXPECT_EQ(none, nullptr);

    // No second Horn, by either player.
    SpellRef second(CreateSpell(555, game.Blue()));
    ReasonList reasons;
    EXPECT_EQ(helper->OnAllowEnchant(second.get(), &reasons), 3);
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons[0], helper->GetName());
    EXPECT_FALSE(game.CastOn(555, game.Blue(), enemy->GetFirstCreature()));
    EXPECT_FALSE(game.CastOn(555, game.Red(), game.Group(game.Red(), 1, 1, 1)->GetFirstCreature()));

    // Into a town: the Horn and its helper end.
    Town(5, 6, game.Red());
    SpellRef heldHelper(helper);
    CompleteGroupMoveTo(bearer, game.At(5, 6));
    game.RunTurn();
    EXPECT_TRUE(horn->HasEnded());
    EXPECT_TRUE(heldHelper->HasEnded());
    EXPECT_EQ(game.world.FindSpell(4227), nullptr);
    // The monsters hunt by their own descriptors again.
    MoveDescriptor own = monsters->GetEffectiveDescriptor();
    EXPECT_EQ(own.huntStyle, FindMoveDescriptor(551)->huntStyle);
    EXPECT_EQ(own.priority, FindMoveDescriptor(551)->priority);
    BCustomTargetAlgorithm* after = nullptr;
    monster->AlterTargetAlgorithm(ALTER_TARGET_ALGORITHM, monster, &after);
    EXPECT_EQ(after, nullptr);
}

TEST_F(MakingTest, WhileTheHornStandsAMonsterGroupClosesInOnTheBearer) {
    CGroup* bearer = game.Group(game.Red(), 2, 2, 1);
    ASSERT_TRUE(game.CastOn(555, game.Red(), bearer->GetFirstCreature()));
    // Within the Horn's reach of 12 steps.
    Pave(7, 6, kMountain);
    ASSERT_TRUE(game.CastOn(550, game.Blue(), game.At(7, 6)));
    CGroup* gnomes = OnlyGroupWith(4224);
    ASSERT_TRUE(gnomes);
    // The start is 5 columns and 4 rows away. Each turn is compared with the one before, so
    // standing still or stepping back once fails even if the group ends up nearer overall.
    int distance = gnomes->GetSquare()->DistanceSquaredTo(bearer->GetSquare());
    for (int turn = 0; turn < 3; ++turn) {
        game.RunTurn();
        ASSERT_TRUE(gnomes->GetSquare());
        const int now = gnomes->GetSquare()->DistanceSquaredTo(bearer->GetSquare());
        EXPECT_LT(now, distance) << turn;
        distance = now;
    }
}

TEST_F(MakingTest, BeoboghsHelmRefusesEnemyGroupSpellsAndUnmakingMinionSpells) {
    CGroup* enemy = game.Group(game.Blue(), 8, 8, 1);
    EXPECT_FALSE(game.CastOn(556, game.Red(), enemy->GetFirstCreature()));

    CGroup* own = game.Group(game.Red(), 5, 5, 2);
    CSpell* helm = game.CastOn(556, game.Red(), own->GetFirstCreature());
    ASSERT_TRUE(helm);
    std::vector<CSpell*> copies;
    // The Helm is cast on one recruit, but each recruit of the group gets a copy, and it is a copy
    // that answers the vetoes below.
    for (QVCreature* c : own->Walk()) {
        copies.push_back(c->FindSpell(4226));
        ASSERT_TRUE(copies.back());
    }

    // Caster and house matter for different kinds of spell: 538 is refused for coming from Blue
    // but passes from the controller even with house 256, while 554 is refused for house 256 even
    // from the controller but passes from Blue with house 1.
    struct Case {
        int number;
        CPlayer* caster;
        int houseBit;
        int answer;
    } cases[] = {
        {538, game.Blue(), 16, 4}, // an enemy's group spell
        {538, game.Red(), 16, 5},  // the controller's own
        {538, game.Red(), 256, 5}, // the controller's Unmaking group spell
        {554, game.Red(), 256, 4}, // an Unmaking minion spell
        {554, game.Blue(), 1, 5},  // another minion spell
    };
    for (const Case& c : cases) {
        SpellRef spell = OfHouse(c.number, c.caster, c.houseBit);
        static_cast<QVCreatureSpell*>(spell.get())->SetCreature(own->GetFirstCreature());
        ReasonList reasons;
        EXPECT_EQ(copies[0]->OnAllowEnchant(spell.get(), &reasons), c.answer)
            << c.number << ' ' << c.houseBit;
        if (c.answer == 4) {
            ASSERT_EQ(reasons.size(), 1u);
            EXPECT_EQ(reasons[0], "Beobogh's Helm");
        }
    }
    EXPECT_FALSE(game.CastOn(538, game.Blue(), own));
    EXPECT_TRUE(game.CastOn(538, game.Red(), own));

    // The Helm ends with its last copy.
    SpellRef held(helm);
    // Ending one of the group's two copies leaves the Helm standing; the reference above keeps it
    // readable once the second is gone.
    copies[0]->ExpireNow();
    EXPECT_FALSE(helm->HasEnded());
    copies[1]->ExpireNow();
    EXPECT_TRUE(helm->HasEnded());
}

} // namespace
