// The Duskmere War cards in a real game: cast through the kernel's cast
// path, blows struck as in a battle round, turns run by the runner.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cards/duskmere/strike_side_layers.h"
#include "cards/duskmere/tests/house_support.h"
#include "model/model_rules.h"
#include "model/rules_groups.h"
#include "model/town.h"
#include "spells/event_codes.h"
#include "spells/quantity_layers.h"
#include "spells/spell_layers.h"
#include "spells/spell_registry.h"

namespace {

using namespace duskmere;

// A spell that lets its creature strike by hand in the first round.
class SHandFirst : public ESpell<QVCreatureSpell, 3, 1> {
public:
    using ESpell::ESpell;
    // Bit 32 is the one `SWeaponMaster::AlterWeaponFlavor` asks for in the first round: with it
    // set, the missile-only rule falls away and the number of hits decides.
    void AlterWeaponFlavor(int* value) override { *value |= 32; }
    int GetNumber() const override { return 986; }
};

// While it lives the encampment helper cannot be made, so its cast fails;
// the factory it replaced is put back when it goes.
class NoEncampmentHelper {
public:
    // The swap returns the factory it displaces, and the destructor hands that same one back.
    // Copying is deleted so that the restore happens once.
    NoEncampmentHelper() : m_saved(SwapHelperFactory(4219, &None)) {}
    ~NoEncampmentHelper() { SwapHelperFactory(4219, m_saved); }
    NoEncampmentHelper(const NoEncampmentHelper&) = delete;
    NoEncampmentHelper& operator=(const NoEncampmentHelper&) = delete;

private:
    static CSpell* None(CPlayer*) { return nullptr; }
    SpellFactory m_saved;
};

// The helper's side layer as the test sees it.
using HellionSide = TSwitchesSides<3, TGroupHasAny<TMinionHouse<16, 28672>, 1, 0>,
                                   TGetEnemy<27, ESpell<QVCreatureSpell, 3, 2>>>;
using HellionHelper = THelper<4218, 0, HellionSide>;

struct WarTest : ::testing::Test {
    HouseGame house;
    // An alias into `house`, so it must stay declared after it: members are initialised in order
    // of declaration.
    qvtest::CardGame& game = house.game;

    // Casts a summoning card on a square and returns the first creature found there, or null if
    // the cast is refused or the square holds no group. The square should be empty beforehand, or
    // an older creature could be returned.
    QVCreature* Summoned(int card, CPlayer* owner, int x, int y) {
        if (!game.CastOn(card, owner, game.At(x, y))) return nullptr;
        CGroup* group = game.At(x, y)->GetGroup();
        return group ? group->GetFirstCreature() : nullptr;
    }
    // Reads the quantity through the spell's counter. A null spell gives 0, and so does one that
    // leaves the counter untouched, so check the pointer first where the difference matters.
    static int Quantity(CSpell* spell) {
        int value = 0;
        std::string label;
        if (spell) spell->GetCounter(value, label);
        return value;
    }
    // Keeps the two weapon bits of a flavour: 1 is a hand blow, 2 a missile. Weapon Master sets
    // one and clears the other, so 3 would be a failure.
    static int Hand(int flavour) { return flavour & 3; }
};

TEST_F(WarTest, EveryCardAnswersItsNumberAndNameAndItsHelpersAreRegistered) {
    struct Case {
        int number;
        const char* name;
        // The id expected from `GetHelperId`, 0 where the card has no `THasHelper` layer. Hellion
        // is such a card: it adds 4218 through `TAddOneSpell`, which does not show up here.
        int helper;
    } cases[] = {{578, "Thermites", 4220},  {579, "Hellion", 0},       {580, "Wyrmling", 4217},
                 {581, "Weapon Master", 0}, {582, "Encampment", 4219}, {583, "Armistice", 0},
                 {584, "Bloodlust", 0}};
    for (const Case& c : cases) {
        SpellRef spell(CreateSpell(c.number, game.Red()));
        ASSERT_TRUE(spell) << c.number;
        EXPECT_EQ(spell->GetNumber(), c.number);
        EXPECT_EQ(spell->GetName(), c.name);
        EXPECT_EQ(spell->GetHelperId(), c.helper) << c.number;
    }
    struct Helper {
        int number;
        // True for the helpers whose `THelper` names a card as second argument (4217, 4219, 4220),
        // false for the two that pass 0 and sit on a summoned monster.
        bool enchant;
    } helpers[] = {{4216, false}, {4217, true}, {4218, false}, {4219, true}, {4220, true}};
    for (const Helper& h : helpers) {
        SpellRef spell(CreateSpell(h.number, game.Red()));
        ASSERT_TRUE(spell) << h.number;
        EXPECT_EQ(spell->GetNumber(), h.number);
        EXPECT_EQ(spell->GetEnchantFlag(), h.enchant) << h.number;
    }
}

// --- Thermites.

TEST_F(WarTest, ThermitesEatTheArmourAwayAndThenBite) {
    CGroup* red = game.Group(game.Red(), 3, 3, 1);
    QVCreature* bearer = red->GetFirstCreature();
    ASSERT_TRUE(game.CastOn(578, game.Red(), bearer));
    CGroup* blue = game.Group(game.Blue(), 3, 4, 1);
    QVCreature* victim = blue->GetFirstCreature();
    // Two points of armour give two strikes that eat and a third that finds none left, so both
    // branches of `SThermites::OnStrikeEnemy` run.
    victim->SetArmorPoints(2);
    SetMaxHitPointsKeepWounds(victim, 40);
    HouseGame::Fight(red, blue);
    auto strike = [&] {
        // The blow itself is absorbed: only the termites act.
        victim->SetCurrentArmor(100);
        HouseGame::Strike(bearer, victim);
    };
    strike();
    // Looked up once and kept: the second strike has to raise the quantity of this same helper to
    // 2, not add another beside it.
    CSpell* bite = victim->FindSpell(4220);
    ASSERT_TRUE(bite);
    EXPECT_EQ(bite->GetOwner(), game.Red());
    EXPECT_EQ(Quantity(bite), 1);
    EXPECT_EQ(victim->GetArmor(), 1);
    strike();
    EXPECT_EQ(Quantity(bite), 2);
    EXPECT_EQ(victim->GetArmor(), 0);
    // Armour is now 2 - 2 = 0, so the next strike skips the inherited layer and deals one point of
    // direct damage. That is why the quantity stays at 2 while the hit points drop by 1.
    const int hp = victim->GetHitPoints();
    strike();
    EXPECT_EQ(Quantity(bite), 2);
    EXPECT_EQ(victim->GetHitPoints(), hp - 1);
    std::string text;
    bite->GetExtraText(text);
    EXPECT_EQ(text, "(x2)");
}

TEST_F(WarTest, ThermitesPassTheArmourOfJusticeSwordsmenAndArchersOnly) {
    QVCreature* bearer = game.Group(game.Red(), 3, 3, 1)->GetFirstCreature();
    ASSERT_TRUE(game.CastOn(578, game.Red(), bearer));
    // The card's victim filter is house 16 with kinds 12288, which is 0x1000 | 0x2000. The first
    // two rows match it; the last two have a fitting kind but another house.
    struct Case {
        int house, kind;
        bool piercing;
    } cases[] = {{16, 0x1000, true}, {16, 0x2000, true}, {512, 0x1000, false}, {1, 0x2000, false}};
    int x = 0;
    for (const Case& c : cases) {
        CGroup* group = CreateGroupOnSquare(game.Blue(), game.At(x, 8));
        QVCreature* victim = house.AddRecruit(group, c.kind, c.house);
        ++x;
        // The flavour depends on the creature's current victim, so it has to be set before each
        // query. No blow is struck here.
        bearer->SetVictim(victim);
        EXPECT_EQ((bearer->GetWeaponFlavour(2) & 8) != 0, c.piercing) << c.house << " " << c.kind;
    }
    // With no victim the filter cannot match, so the piercing bit must be gone again instead of
    // lingering from the last case.
    bearer->SetVictim(nullptr);
    EXPECT_EQ(bearer->GetWeaponFlavour(2) & 8, 0);
}

// --- Hellion.

TEST_F(WarTest, HellionChangesSidesAfterCombatAgainstAGroupWithoutJustice) {
    QVCreature* hellion = Summoned(579, game.Red(), 3, 3);
    ASSERT_TRUE(hellion);
    CSpell* helper = hellion->FindSpell(4218);
    ASSERT_TRUE(helper);
    EXPECT_EQ(hellion->GetController(), game.Red());
    CGroup* own = hellion->GetGroup();
    // Drives the helper's hooks by hand in the order of a turn. The opponents are cleared before
    // `OnAllCombatOver`, so the change of side has to come from what was latched when combat
    // began, not from a fresh look at the enemy.
    auto combat = [&](CGroup* enemy) {
        HouseGame::Fight(own, enemy);
        helper->OnBeginCombat();
        own->SetOpponent(nullptr);
        enemy->SetOpponent(nullptr);
        helper->OnAllCombatOver();
    };
    CGroup* nature = game.Group(game.Blue(), 3, 4, 2, 0, 512);
    combat(nature);
    EXPECT_EQ(hellion->GetController(), game.Blue());
    EXPECT_EQ(own->GetController(), game.Blue());
    // Back after another such turn.
    CGroup* redNature = game.Group(game.Red(), 2, 3, 1, 0, 512);
    combat(redNature);
    EXPECT_EQ(hellion->GetController(), game.Red());
    // A Justice swordsman keeps it where it is.
    CGroup* justice = game.Group(game.Blue(), 4, 3, 1, 0, 512);
    // One matching member in a mixed group is enough: the other recruit is of house 512, which
    // alone made the hellion switch above.
    house.AddRecruit(justice, 0x1000, 16);
    combat(justice);
    EXPECT_EQ(hellion->GetController(), game.Red());
    // A turn without combat changes nothing.
    helper->OnAllCombatOver();
    EXPECT_EQ(hellion->GetController(), game.Red());
}

TEST_F(WarTest, HellionSwitchesAfterARealBattleAndACopyStartsUnlatched) {
    QVCreature* hellion = Summoned(579, game.Red(), 3, 3);
    ASSERT_TRUE(hellion);
    // Both sides get 500 hit points so that they outlast the battle; a dead hellion could not show
    // the switch.
    SetMaxHitPointsKeepWounds(hellion, 500);
    CGroup* nature = game.Group(game.Blue(), 3, 4, 1, 0, 512);
    SetMaxHitPointsKeepWounds(nature->GetFirstCreature(), 500);
    // Counted before and after the turn, so that the test cannot go on when no battle took place.
    const int battles = game.steps.BattlesFought();
    game.RunTurn();
    ASSERT_GT(game.steps.BattlesFought(), battles);
    ASSERT_TRUE(hellion->IsAlive());
    EXPECT_EQ(hellion->GetController(), game.Blue());
    EXPECT_EQ(hellion->GetGroup()->GetController(), game.Blue());
    // The switch also cancels the group's move, so no order given under the former controller
    // stays queued.
    EXPECT_EQ(hellion->GetGroup()->PeekMove(), nullptr);

    auto* helper = dynamic_cast<HellionHelper*>(hellion->FindSpell(4218));
    ASSERT_TRUE(helper);
    // The hellion is Blue's by now, so the next enemy has to be Red's.
    HouseGame::Fight(hellion->GetGroup(), game.Group(game.Red(), 2, 3, 1, 0, 512));
    helper->OnBeginCombat();
    ASSERT_TRUE(helper->SwitchPending());
    // Copied while a switch is pending, the one moment at which a latch carried over by mistake
    // would show. The side already forced must still be copied.
    SpellRef copy(helper->NewInstance());
    auto* side = dynamic_cast<HellionSide*>(copy.get());
    ASSERT_TRUE(side);
    EXPECT_FALSE(side->SwitchPending());
    EXPECT_EQ(side->GetControllerIndex(), helper->GetControllerIndex());
}

// --- Wyrmling's legacy on a real blow: see the composition table.

// --- Weapon Master.

TEST_F(WarTest, WeaponMasterGivesASwordsmanTheArchersBonusAnAttackAndABow) {
    QVCreature* swordsman = game.Group(game.Red(), 3, 3, 1)->GetFirstCreature();
    const int melee = swordsman->GetMelee(), missile = swordsman->GetMissile(),
              attacks = swordsman->GetAttacksPerTurn(), armour = swordsman->GetArmor();
    ASSERT_EQ(swordsman->FindSpell(4097), nullptr);
    CSpell* master = game.CastOn(581, game.Red(), swordsman);
    ASSERT_TRUE(master);
    SpellRef held(master);
    // 3 is swordsman (1) and archer (2) together, and the value that `AlterType` writes while the
    // bonus record is in force.
    EXPECT_EQ(swordsman->GetKindWord(), 3);
    EXPECT_EQ(swordsman->GetMissile(), missile + 2);
    EXPECT_EQ(swordsman->GetMelee(), melee);
    EXPECT_EQ(swordsman->GetArmor(), armour);
    EXPECT_EQ(swordsman->GetAttacksPerTurn(), attacks + 1);
    CSpell* bow = swordsman->FindSpell(4097);
    ASSERT_TRUE(bow);
    EXPECT_EQ(bow->GetOwner(), game.Red());
    // Run again as a reloaded game's recast: its class now reads 3, and the
    // bonus it chose stands.
    const int castMode = master->GetCastMode();
    // Mode 32 does not count as a fresh cast, so `Execute` returns at its guard. Without that
    // guard it would choose a bonus from class 3 and overwrite the right one.
    master->SetCastMode(32);
    master->Execute();
    master->SetCastMode(castMode);
    EXPECT_EQ(swordsman->GetMissile(), missile + 2);
    EXPECT_EQ(swordsman->GetMelee(), melee);
    EXPECT_EQ(swordsman->GetAttacksPerTurn(), attacks + 1);
    // `Undo` clears the bonus record before it updates the bow, so the class reads 1 again by then
    // and the added bow goes.
    master->Expire();
    EXPECT_EQ(swordsman->GetKindWord(), 1);
    EXPECT_EQ(swordsman->GetMissile(), missile);
    EXPECT_EQ(swordsman->GetAttacksPerTurn(), attacks);
    EXPECT_EQ(swordsman->FindSpell(4097), nullptr);
}

TEST_F(WarTest, WeaponMasterGivesAnArcherTheSwordsmansBonusAndItKeepsItsBow) {
    QVCreature* archer = game.Group(game.Red(), 3, 3, 0, 1)->GetFirstCreature();
    ASSERT_TRUE(archer->FindSpell(4097));
    const int melee = archer->GetMelee(), missile = archer->GetMissile(),
              attacks = archer->GetAttacksPerTurn(), armour = archer->GetArmor();
    CSpell* master = game.CastOn(581, game.Red(), archer);
    ASSERT_TRUE(master);
    SpellRef held(master);
    EXPECT_EQ(archer->GetKindWord(), 3);
    EXPECT_EQ(archer->GetMelee(), melee + 2);
    EXPECT_EQ(archer->GetArmor(), armour + 1);
    EXPECT_EQ(archer->GetMissile(), missile);
    EXPECT_EQ(archer->GetAttacksPerTurn(), attacks + 1);
    master->Expire();
    EXPECT_EQ(archer->GetKindWord(), 2);
    EXPECT_EQ(archer->GetMelee(), melee);
    EXPECT_EQ(archer->GetArmor(), armour);
    // The same bow update runs here, but the natural class is 2, so the bow stays.
    EXPECT_TRUE(archer->FindSpell(4097));
}

TEST_F(WarTest, WeaponMasterAlternatesHandAndMissileByTheHitsOfTheRound) {
    CGroup* red = game.Group(game.Red(), 3, 3, 1);
    QVCreature* master = red->GetFirstCreature();
    CSpell* spell = game.CastOn(581, game.Red(), master);
    ASSERT_TRUE(spell);
    CGroup* blue = game.Group(game.Blue(), 3, 4, 1);
    QVCreature* victim = blue->GetFirstCreature();
    SetMaxHitPointsKeepWounds(victim, 500);
    HouseGame::Fight(red, blue);
    // The high armour soaks up the damage, yet the strike still counts as a hit, and the count is
    // what chooses the weapon.
    auto hit = [&] {
        victim->SetCurrentArmor(100);
        HouseGame::Strike(master, victim);
    };
    // A later round: hand first, missile after one hit, hand after two.
    spell->OnNewCombatRound(2);
    // No hits yet is an even count, which means hand; each hit below flips the parity.
    EXPECT_EQ(Hand(master->GetWeaponFlavour(2)), 1);
    hit();
    EXPECT_EQ(Hand(master->GetWeaponFlavour(2)), 2);
    hit();
    EXPECT_EQ(Hand(master->GetWeaponFlavour(2)), 1);
    hit();
    EXPECT_EQ(Hand(master->GetWeaponFlavour(2)), 2);
    // A new round starts with the hand again.
    spell->OnNewCombatRound(3);
    EXPECT_EQ(Hand(master->GetWeaponFlavour(3)), 1);
    // The first round: missile throughout, hits or not.
    spell->OnNewCombatRound(1);
    EXPECT_EQ(Hand(master->GetWeaponFlavour(1)), 2);
    // Two hits, not one: after an even count the parity rule alone would say hand, so a missile
    // here proves the first-round rule.
    hit();
    hit();
    EXPECT_EQ(Hand(master->GetWeaponFlavour(1)), 2);
    // Unless hand blows are allowed there.
    ASSERT_TRUE(CastSpellOnCreatureObject(new SHandFirst(game.Red()), master, nullptr, 0));
    spell->OnNewCombatRound(1);
    // The creature's own flavour now carries bit 32, so the first round follows the hits as later
    // ones do: hand at 0, missile at 1.
    EXPECT_EQ(Hand(master->GetWeaponFlavour(1)), 1);
    hit();
    EXPECT_EQ(Hand(master->GetWeaponFlavour(1)), 2);
}

// --- Encampment.

struct EncampmentTest : WarTest {
    CGroup* group = nullptr;
    CSquare* square = nullptr;
    void SetUp() override {
        square = game.At(5, 5);
        group = game.Group(game.Red(), 5, 5, 2, 1);
        // Wounded down to 1 so that the healing on return can be seen.
        for (QVCreature* c : group->Walk()) c->SetHitPoints(1);
    }
    // Searches the square anew on each call, so it gives null once the helper has gone.
    CSpell* Camp() { return square->FindSpell(4219); }
};

TEST_F(EncampmentTest, RefusedOnAnEnemyGroupALoneCreatureAGroupInsideAStructureOrAQuorvel) {
    EXPECT_FALSE(game.CastOn(582, game.Blue(), group));
    CGroup* lone = game.Group(game.Red(), 2, 2, 1);
    EXPECT_FALSE(game.CastOn(582, game.Red(), lone));
    CSquare* town = game.At(8, 8);
    // The town has to stand before the group is placed, and the assertion below confirms that the
    // group counts as inside. Otherwise the refusal could have another cause.
    town->TakeStructure(std::make_unique<CTown>(town, game.Red(), 0, 0));
    CGroup* inside = game.Group(game.Red(), 8, 8, 2);
    ASSERT_TRUE(IsGroupInStructure(inside));
    EXPECT_FALSE(game.CastOn(582, game.Red(), inside));
    game.At(2, 8)->SetKeepPart(1);
    CGroup* home = game.Group(game.Red(), 2, 8, 2);
    EXPECT_FALSE(game.CastOn(582, game.Red(), home));
    // A refused cast must not have lifted the group: each one is still on a square.
    for (CGroup* g : {group, lone, inside, home}) EXPECT_TRUE(g->GetSquare()) << g;
    EXPECT_FALSE(game.At(2, 8)->HasStructure());
}

TEST_F(EncampmentTest, TheGroupLeavesForAColonyTownAndComesBackFullyHealed) {
    // Taken while the group is still on the board, to check the same creatures after their return.
    std::vector<QVCreature*> members = group->Walk();
    ASSERT_TRUE(game.CastOn(582, game.Red(), group));
    EXPECT_EQ(square->GetGroup(), nullptr);
    ASSERT_TRUE(square->HasStructure());
    EXPECT_EQ(square->GetFactory()->GetOwner(), game.Red());
    EXPECT_TRUE(square->FindSpell(CTown::kColonyHelper));
    CSpell* camp = Camp();
    ASSERT_TRUE(camp);
    // Keeps the helper alive past its own expiry, because `HasEnded` is read after it has left the
    // square.
    SpellRef held(camp);
    EXPECT_EQ(camp->GetOwner(), game.Red());
    // No novices and no structure spells meanwhile.
    EXPECT_EQ(camp->OnStructureAddNovice(), 4);
    SpellRef structureSpell(CreateSpell(553, game.Blue()));
    ReasonList reasons;
    EXPECT_EQ(camp->OnAllowEnchant(structureSpell.get(), &reasons), 4);
    EXPECT_FALSE(reasons.empty());
    // The same refusal through the real cast path, not only from the hook asked directly.
    EXPECT_FALSE(game.CastOn(553, game.Blue(), square));
    // The group is held for four turns: three pass with the square empty, and the fourth, run
    // after the loop, brings it back.
    for (int turn = 0; turn < 3; ++turn) {
        game.RunTurn();
        EXPECT_EQ(square->GetGroup(), nullptr) << turn;
        EXPECT_FALSE(camp->HasEnded());
    }
    game.RunTurn();
    ASSERT_EQ(square->GetGroup(), group);
    for (QVCreature* c : members) EXPECT_EQ(c->GetHitPoints(), c->GetMaxHitPoints());
    EXPECT_EQ(group->GetController(), game.Red());
    EXPECT_TRUE(camp->HasEnded());
    EXPECT_EQ(Camp(), nullptr);
    // The helper marks its time as over before it expires, so its `Undo` leaves the colony marker,
    // and with it the town, in place.
    EXPECT_TRUE(square->HasStructure());
    // No copy of the card stays on the creatures.
    for (QVCreature* c : members) EXPECT_EQ(c->FindSpell(582), nullptr);
}

TEST_F(EncampmentTest, AnOccupiedSquareKeepsTheGroupAwayUntilItIsFree) {
    ASSERT_TRUE(game.CastOn(582, game.Red(), group));
    SpellRef camp(Camp());
    ASSERT_TRUE(camp);
    CGroup* occupier = game.Group(game.Red(), 5, 5, 1);
    // One turn more than the four of the hold, so the return has come due and been put off.
    for (int turn = 0; turn < 5; ++turn) game.RunTurn();
    EXPECT_EQ(square->GetGroup(), occupier);
    EXPECT_FALSE(camp->HasEnded());
    // The count is set back to 0 each time the return is blocked, so it does not run negative and
    // the helper asks again next turn.
    EXPECT_EQ(camp->GetRemainingTurns(), 0);
    CompleteGroupMoveTo(occupier, game.At(5, 6));
    game.RunTurn();
    EXPECT_EQ(square->GetGroup(), group);
    EXPECT_TRUE(camp->HasEnded());
}

TEST_F(EncampmentTest, AChangeOfOwnerParksTheGroup) {
    std::vector<QVCreature*> members = group->Walk();
    ASSERT_TRUE(game.CastOn(582, game.Red(), group));
    SpellRef camp(Camp());
    ASSERT_TRUE(camp);
    // Calls the hook directly, without a real change of owner. The held group is parked at once,
    // so its creatures count as removed.
    camp->OnStructureChangeOwner();
    for (QVCreature* c : members) EXPECT_TRUE(c->IsRemoved());
    // Enough turns for the normal return to fall due: the parked group must not come back, and the
    // helper still has to end.
    for (int turn = 0; turn < 4; ++turn) game.RunTurn();
    EXPECT_EQ(square->GetGroup(), nullptr);
    EXPECT_TRUE(camp->HasEnded());
}

TEST_F(EncampmentTest, ARefusedHelperPutsTheGroupBackOnItsSquare) {
    std::vector<QVCreature*> members = group->Walk();
    {
        NoEncampmentHelper none;
        // The cast still succeeds. `SEncampment::Execute` has already lifted the group and built
        // the town when no helper comes back, so it sets the group down again itself.
        ASSERT_TRUE(game.CastOn(582, game.Red(), group));
    }
    EXPECT_TRUE(IsHelperRegistered(4219));
    EXPECT_EQ(Camp(), nullptr);
    // Back on its square, inside the new town.
    EXPECT_EQ(square->GetGroup(), group);
    EXPECT_TRUE(square->HasStructure());
    // The same creatures in the same order, so the trip off the board and back has not rebuilt or
    // shuffled the group.
    EXPECT_EQ(group->Walk(), members);
    for (QVCreature* c : members) EXPECT_FALSE(c->IsRemoved());
}

} // namespace
