// The Frostvale Despair cards in a real game: cast through the kernel's
// cast path, their turns run by the turn runner.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rules_creatures.h"
#include "model/rules_recruits.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "model/town.h"
#include "model/vocabulary.h"
#include "spells/cancel_attacks.h"
#include "spells/spell.h"
#include "spells/spell_layers.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_identities.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

// Stand-in minion spells of a type, shown or hidden.
template <int Number, int Type, bool Shown>
class HMinionSpell : public THelper<Number, 0, ESpell<QVCreatureSpell, Type, 1>> {
public:
    explicit HMinionSpell(CPlayer* owner)
        : THelper<Number, 0, ESpell<QVCreatureSpell, Type, 1>>(owner) {
        this->SetEnchantFlag(Shown);
    }
};

// One numbering serves both ways: Lay passes these values as the number of the terrain helper and
// expects the same value back from GetTerrainKind.
constexpr int kPlains = 0, kForest = 1, kWater = 2, kMountain = 3, kDesert = 4, kVolcano = 5,
              kVoid = 6, kSwamp = 7, kIce = 10, kLava = 11, kBarren = 12;

// Each test gets a fresh fixture. headless is declared before game, so it is built first and
// destroyed last; keep that order.
struct FrostvaleDespairTest : ::testing::Test {
    qvtest::Headless headless;
    CardGame game;

    // A fatal assertion in a helper leaves the helper and not the test that called it, so after a
    // failure here the caller still runs on.
    void Lay(CSquare* square, int kind) {
        AddHelperToTarget(square, kind, game.Red(), false, true);
        ASSERT_EQ(square->GetTerrainKind(), kind);
    }
    CSpell* OnWorld(int number, CPlayer* owner) { return game.CastOn(number, owner, &game.world); }
    CSpell* OnSquare(int number, CPlayer* owner, CSquare* square) {
        return game.CastOn(number, owner, SpellBoard::AsTarget(square));
    }
    // Builds the spell directly instead of by number, so T needs a constructor that takes the
    // owner. The creature is set before the cast, and red is the caster whoever owns the creature.
    template <class T> CSpell* OnCreature(QVCreature* creature) {
        auto* spell = new T(game.Red());
        spell->SetCreature(creature);
        return game.Cast(spell);
    }
    // A null group counts as 0, because the walk then runs over an empty vector.
    static int Living(const CGroup* group) {
        int n = 0;
        for (QVCreature* c :
             group ? const_cast<CGroup*>(group)->Walk() : std::vector<QVCreature*>{})
            n += c->IsAlive() ? 1 : 0;
        return n;
    }
    // The values come in Walk order, so two results for one group can be compared element by
    // element as long as its members stay the same.
    static std::vector<int> MaxHp(CGroup* group) {
        std::vector<int> out;
        for (QVCreature* c : group->Walk()) out.push_back(c->GetMaxHitPoints());
        return out;
    }
    // Takes its vector by value: the caller's baseline stays as it was and can be used for several
    // comparisons. {10, 8} less 3 gives {7, 5}.
    static std::vector<int> Less(std::vector<int> v, int by) {
        for (int& x : v) x -= by;
        return v;
    }
};

TEST_F(FrostvaleDespairTest, EveryCardAnswersItsNumberNameTypeAndTarget) {
    qvtest::ExpectCardIdentities(game.Red(), {{831, "Atrophy", 3, 12},
                                              {832, "Backlash", 2, 1},
                                              {833, "Blight", 2, 16},
                                              {834, "Corrosion", 4, 128},
                                              {835, "Dissolution", 2, 128},
                                              {836, "Frost Dragon", 1, 16},
                                              {837, "Frostbite", 4, 12},
                                              {838, "Immateriality", 4, 128},
                                              {839, "Paranoia", 4, 128},
                                              {840, "Shadow Friend", 2, 1}});
    // 4303 is made through the helper factory and not cast as a card. It is the spell that a Frost
    // Dragon carries, as the dragon's own test shows.
    SpellRef helper(MakeHelperSpell(4303, game.Red()));
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->GetSpellType(), 3);
    EXPECT_EQ(helper->GetTargetType(), 2);
    EXPECT_FALSE(helper->GetEnchantFlag());
    EXPECT_FALSE(helper->IsStackable());
}

// With a maximum of 10, say: 2 points of damage leave it at 10 until the turn runs, which makes it
// 8 and clears the wounds. One more point and one more turn make it 7. The unhurt mate keeps its
// full maximum throughout.
TEST_F(FrostvaleDespairTest, AtrophyKeepsTheUnhurtAndTakesWhatTheHurtLostForGood) {
    CGroup* group = game.Group(game.Blue(), 4, 4, 2);
    std::vector<QVCreature*> pair = group->Walk();
    const std::vector<int> full = MaxHp(group);
    ASSERT_TRUE(game.CastOn(831, game.Red(), group));
    ASSERT_TRUE(pair[0]->FindSpell(831) && pair[1]->FindSpell(831));
    game.RunTurn();
    EXPECT_EQ(MaxHp(group), full) << "unhurt: nothing lost";
    pair[0]->Ding(nullptr, nullptr, 2, 12);
    ASSERT_EQ(pair[0]->GetWounds(), 2);
    EXPECT_EQ(pair[0]->GetMaxHitPoints(), full[0]) << "only at the commence phase";
    game.RunTurn();
    EXPECT_EQ(pair[0]->GetMaxHitPoints(), full[0] - 2);
    EXPECT_EQ(pair[0]->GetWounds(), 0);
    EXPECT_EQ(pair[1]->GetMaxHitPoints(), full[1]);
    // Healing finds nothing to heal; a new wound goes the same way.
    HealCreature(pair[0], 5);
    // A heal of 5 changes nothing, since the earlier loss is no longer a wound but a lower
    // maximum, and the creature already stands at it.
    EXPECT_EQ(pair[0]->GetHitPoints(), full[0] - 2);
    pair[0]->Ding(nullptr, nullptr, 1, 12);
    game.RunTurn();
    EXPECT_EQ(pair[0]->GetMaxHitPoints(), full[0] - 3);
    // The spell must still be attached and running after two losses, so a later wound would be
    // taken as well.
    EXPECT_FALSE(pair[0]->FindSpell(831)->HasEnded());
}

// The damage is 1 plus the number of spells on the creature that are both of type 3 and shown. The
// second creature carries four spells but takes 3, not 5: the hidden one fails the flag and the
// conjuration fails the type.
TEST_F(FrostvaleDespairTest, BacklashDealsOneAndOneMorePerShownAlteration) {
    using HShownA = HMinionSpell<955, 3, true>;
    using HShownB = HMinionSpell<956, 3, true>;
    using HHidden = HMinionSpell<957, 3, false>;
    using HShownConjuration = HMinionSpell<958, 4, true>;
    QVCreature* bare = game.Group(game.Blue(), 2, 2, 1)->GetFirstCreature();
    const int bareHp = bare->GetHitPoints();
    ASSERT_TRUE(game.CastOn(832, game.Red(), bare));
    EXPECT_EQ(bare->GetHitPoints(), bareHp - 1);

    QVCreature* enchanted = game.Group(game.Blue(), 6, 6, 1)->GetFirstCreature();
    ASSERT_TRUE(OnCreature<HShownA>(enchanted));
    ASSERT_TRUE(OnCreature<HShownB>(enchanted));
    ASSERT_TRUE(OnCreature<HHidden>(enchanted));
    ASSERT_TRUE(OnCreature<HShownConjuration>(enchanted));
    const int hp = enchanted->GetHitPoints();
    // Keeps the creature alive through the 3 points of damage, so the subtraction below is
    // measured on a living creature.
    ASSERT_GT(hp, 3);
    ASSERT_TRUE(game.CastOn(832, game.Red(), enchanted));
    EXPECT_EQ(enchanted->GetHitPoints(), hp - 3);
}

// Four of the changes form a chain: forest, plains, barren, desert, lava. Each square gets a
// single cast, so a result two steps along the chain would fail.
TEST_F(FrostvaleDespairTest, BlightMapsFiveTerrainsAndLeavesTheOthers) {
    struct Case {
        int from, to;
    } cases[] = {{kForest, kPlains},    {kPlains, kBarren}, {kBarren, kDesert},  {kDesert, kLava},
                 {kMountain, kVolcano}, {kWater, kWater},   {kSwamp, kSwamp},    {kVoid, kVoid},
                 {kIce, kIce},          {kLava, kLava},     {kVolcano, kVolcano}};
    int x = 0;
    for (const Case& c : cases) {
        // Gives every case its own square, eight to a row. Case 0 lies at (2, 3), case 7 at (9, 3)
        // and case 8 starts the next row at (2, 4).
        CSquare* square = game.At(2 + x % 8, 3 + x / 8);
        ++x;
        Lay(square, c.from);
        // The cast's result is not checked, since what counts for the terrains that must stay is
        // the kind found afterwards.
        OnSquare(833, game.Red(), square);
        EXPECT_EQ(square->GetTerrainKind(), c.to) << c.from;
    }
}

TEST_F(FrostvaleDespairTest, DissolutionRaisesTheOpponentsCostsForTheNextTurnOnBothClients) {
    // The same play is run once with red and once with blue as the local player, because the
    // raised cost must not depend on whose client works it out.
    for (bool localRed : {true, false}) {
        SCOPED_TRACE(localRed ? "red's client" : "blue's client");
        CardGame client(12345, localRed);
        // The fixture's own game exists beside this one, so the scope is opened on this client's
        // context. Being declared after the client, it closes before the client is destroyed.
        SGameSentry scope(client.context);
        auto inHand = [&](CPlayer* owner) {
            SpellRef spell(CreateSpell(832, owner));
            CSpellCost cost;
            cost.Set(owner->GetHouse(), 1, 0);
            spell->SetCost(cost);
            spell->SetState(CSpell::kInHand);
            return spell;
        };
        // Both cards are made before the cast and kept to the end, so each later cost is read from
        // the same object as its base.
        SpellRef blues = inHand(client.Blue()), reds = inHand(client.Red());
        const CSpellCost blueBase = blues->GetEffectiveCost(), redBase = reds->GetEffectiveCost();
        CSpell* dissolution = client.CastOn(835, client.Red(), &client.world);
        ASSERT_TRUE(dissolution);
        // Holds a reference across the turns, because the spell is still asked whether it has
        // ended after it has run out.
        SpellRef held(dissolution);
        EXPECT_FALSE(dissolution->HasEnded());
        EXPECT_EQ(dissolution->GetSpellType(), 4);
        EXPECT_TRUE(blues->GetEffectiveCost().Equals(blueBase)) << "not in the cast's turn";
        client.RunTurn();
        auto [first, second] = HouseManaPair(client.Blue()->GetHouse());
        const CSpellCost raised = blues->GetEffectiveCost();
        // The rise is one mana of each of the house's two kinds. When both kinds are the same, the
        // two fall on one count, which then grows by 2; the total grows by 2 either way.
        EXPECT_EQ(raised.GetCount(first), blueBase.GetCount(first) + (first == second ? 2 : 1));
        EXPECT_EQ(raised.GetCount(second), blueBase.GetCount(second) + (first == second ? 2 : 1));
        EXPECT_EQ(raised.Total(), blueBase.Total() + 2);
        EXPECT_TRUE(reds->GetEffectiveCost().Equals(redBase)) << "the caster's costs never change";
        client.RunTurn();
        EXPECT_TRUE(dissolution->HasEnded());
        EXPECT_TRUE(blues->GetEffectiveCost().Equals(blueBase));
    }
}

// The loss eases with each turn. A maximum of 10 goes to 7 at the cast, then to 8, 9 and back to
// 10 after the third turn, when the copy is gone from the creature.
TEST_F(FrostvaleDespairTest, FrostbiteLowersTheMaximumByThreeThenTwoThenOne) {
    CGroup* group = game.Group(game.Blue(), 4, 4, 2);
    const std::vector<int> full = MaxHp(group);
    ASSERT_TRUE(game.CastOn(837, game.Red(), group));
    EXPECT_EQ(MaxHp(group), Less(full, 3));
    for (int left : {2, 1}) {
        game.RunTurn();
        EXPECT_EQ(MaxHp(group), Less(full, left));
        ASSERT_TRUE(group->GetFirstCreature()->FindSpell(837));
    }
    game.RunTurn();
    EXPECT_EQ(MaxHp(group), full);
    EXPECT_FALSE(group->GetFirstCreature()->FindSpell(837));
    EXPECT_EQ(Living(group), 2);
}

// The group spell stays on its caster's list, ended, once its copies are
// spread. It used to count down beside them and show its effect a second
// time at the run-out, on the square its group stood on at the cast.
TEST_F(FrostvaleDespairTest, FrostbitesEndedGroupSpellIsNotCountedDownAndDoesNothingAtItsEnd) {
    CGroup* group = game.Group(game.Blue(), 4, 4, 2);
    // The reference keeps the group spell at hand after its copies have taken over, so its turn
    // count can still be read at the end.
    SpellRef bite(game.CastOn(837, game.Red(), group));
    ASSERT_TRUE(bite);
    ASSERT_TRUE(bite->HasEnded());
    game.RunTurn();
    game.RunTurn();
    // Drops the calls recorded so far, so the count below covers just the turn in which the copies
    // run out.
    game.ui.Clear();
    game.RunTurn();
    EXPECT_FALSE(group->GetFirstCreature()->FindSpell(837));
    // Still the full 3 after three turns, which shows that the ended spell was left out of the
    // countdown.
    EXPECT_EQ(bite->GetRemainingTurns(), 3);
    EXPECT_EQ(game.ui.Count("ShowSpellZoom"), 1) << "the run-out is shown once";
}

TEST_F(FrostvaleDespairTest, FrostbiteKillsACreatureWhoseMaximumDropsToNothing) {
    CGroup* group = game.Group(game.Blue(), 4, 4, 2);
    std::vector<QVCreature*> pair = group->Walk();
    // Salted Wounds takes the wounds from the maximum: 3 are left.
    pair[0]->Ding(nullptr, nullptr, pair[0]->GetHitPoints() - 3, 12);
    ASSERT_TRUE(game.CastOn(807, game.Red(), group));
    ASSERT_EQ(pair[0]->GetMaxHitPoints(), 3);
    // The first creature's maximum goes from 3 to 0, and it dies. Its mate had no wounds for
    // Salted Wounds to take, so it has enough left to survive the same loss.
    ASSERT_TRUE(game.CastOn(837, game.Red(), group));
    EXPECT_FALSE(pair[0]->IsAlive());
    EXPECT_TRUE(pair[1]->IsAlive());
}

TEST_F(FrostvaleDespairTest,
       TheFrostDragonWalksEverywhereFrostbitesItsEnemyOnceAndStopsItsAttacks) {
    ASSERT_TRUE(OnSquare(836, game.Red(), game.At(5, 5)));
    CGroup* dragons = game.At(5, 5)->GetGroup();
    ASSERT_TRUE(dragons);
    QVCreature* dragon = dragons->GetFirstCreature();
    EXPECT_EQ(dragon->GetName(), "Frost Dragon");
    // The abilities are single bits and are tried one at a time, so a failure names the one that
    // is missing.
    for (int walk : {1, 2, 4, 8, 16, 32}) EXPECT_TRUE(dragon->HasWalkAbility(walk)) << walk;
    CSpell* helper = dragon->FindSpell(4303);
    ASSERT_TRUE(helper);

    CGroup* enemy = game.Group(game.Blue(), 5, 6, 2);
    std::vector<QVCreature*> pair = enemy->Walk();
    const std::vector<int> full = MaxHp(enemy);
    // The hooks are called by hand here with no battle running, so both groups are first set
    // against each other.
    dragons->SetOpponent(enemy);
    enemy->SetOpponent(dragons);
    EXPECT_EQ(helper->OnBeginCombat(), 5);
    for (QVCreature* c : pair) {
        CSpell* bite = c->FindSpell(837);
        ASSERT_TRUE(bite);
        // The bite belongs to the dragon's owner, although no player cast it.
        EXPECT_EQ(bite->GetOwner(), game.Red());
        EXPECT_TRUE(bite->GetEnchantFlag());
    }
    EXPECT_EQ(MaxHp(enemy), Less(full, 3));
    // A second battle finds the group bitten already: one effect.
    helper->OnBeginCombat();
    EXPECT_EQ(CountSpellNumberOnTarget(pair[0], 837, nullptr), 1);
    EXPECT_EQ(MaxHp(enemy), Less(full, 3));

    helper->OnDealDamage(pair[0], 1);
    auto* cancel = dynamic_cast<HCancelAttacks*>(pair[0]->FindSpell(HCancelAttacks::kNumber));
    ASSERT_TRUE(cancel);
    // The quantity after the first hit is taken as the baseline. A second hit on the same creature
    // must add 1 to the spell already there instead of attaching another.
    const int quantity = cancel->GetQuantity();
    helper->OnDealDamage(pair[0], 1);
    EXPECT_EQ(cancel->GetQuantity(), quantity + 1);
    EXPECT_EQ(CountSpellNumberOnTarget(pair[0], HCancelAttacks::kNumber, nullptr), 1);
    EXPECT_FALSE(pair[1]->FindSpell(HCancelAttacks::kNumber));
    // Undoes the pairing made by hand, so neither group is left with the other as its opponent.
    dragons->SetOpponent(nullptr);
    enemy->SetOpponent(nullptr);
}

TEST_F(FrostvaleDespairTest, TwoFrostDragonsFrostbiteEachOtherInARealBattle) {
    ASSERT_TRUE(OnSquare(836, game.Red(), game.At(5, 5)));
    ASSERT_TRUE(OnSquare(836, game.Blue(), game.At(5, 6)));
    // Read before the turn, while neither dragon is bitten. One value serves for both, as they
    // come from the same card.
    const int full = game.At(5, 5)->GetGroup()->GetFirstCreature()->GetMaxHitPoints();
    game.RunTurn();
    int survivors = 0;
    for (auto [at, biter] : {std::pair{game.At(5, 5), game.Blue()}, {game.At(5, 6), game.Red()}}) {
        CGroup* group = at->GetGroup();
        QVCreature* dragon = group ? group->GetFirstCreature() : nullptr;
        // The battle may kill a dragon, and then there is nothing to check on its square. The
        // survivor count at the end keeps the test from passing with both skipped.
        if (!dragon || !dragon->IsAlive()) continue;
        ++survivors;
        CSpell* bite = dragon->FindSpell(837);
        ASSERT_TRUE(bite);
        EXPECT_EQ(bite->GetOwner(), biter);
        // The bite takes 3 in the battle and has eased to 2 by the end of the same turn.
        EXPECT_EQ(dragon->GetMaxHitPoints(), full - 2) << "one commence phase since";
    }
    EXPECT_GE(survivors, 1);
}

TEST_F(FrostvaleDespairTest,
       ShadowFriendUnderHarmattanEndsTheGroupsSpellsThenTheRecruitsAndTurnsItToDespair) {
    CGroup* group = game.Group(game.Blue(), 4, 4, 2);
    std::vector<QVCreature*> pair = group->Walk();
    ASSERT_TRUE(game.CastOn(825, game.Blue(), group));
    ASSERT_TRUE(game.CastOn(831, game.Red(), group));
    ASSERT_TRUE(game.CastOn(837, game.Red(), group));
    // Makes sure that Harmattan reached the mate too; otherwise its absence after the recruiting
    // would prove nothing.
    ASSERT_TRUE(pair[1]->FindSpell(825));
    // This enchantment goes on each creature by a cast of its own, which separates what ends for
    // the whole group from what ends for the recruit alone.
    ASSERT_TRUE(game.CastOn(809, game.Blue(), pair[0]));
    ASSERT_TRUE(game.CastOn(809, game.Blue(), pair[1]));
    // Noted before the recruiting, to show that the change of house stops at the chosen creature.
    const int mateHouse = pair[1]->GetHouseBit();
    ASSERT_TRUE(game.CastOn(840, game.Red(), pair[0]));
    for (QVCreature* c : pair) {
        EXPECT_FALSE(c->FindSpell(825)) << "Harmattan ends for the whole group";
        EXPECT_FALSE(c->FindSpell(831));
        EXPECT_FALSE(c->FindSpell(837));
    }
    EXPECT_FALSE(pair[0]->FindSpell(809)) << "the recruit's own enchantment";
    EXPECT_TRUE(pair[1]->FindSpell(809)) << "its mate's stays";
    EXPECT_EQ(pair[0]->GetHouseBit(), 1024);
    EXPECT_EQ(pair[1]->GetHouseBit(), mateHouse);
    game.RunTurn();
    game.RunTurn();
    EXPECT_EQ(pair[0]->GetHouseBit(), 1024) << "for good";
}

} // namespace
