// The Duskmere Hope cards in a real game: cast through the kernel's cast
// path; blows struck as a battle strikes them, turns run by the runner.
// Hands and decks belong to their player's own client, so the hand and deck
// cases run on both clients of one game.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "carddata/card_data.h"
#include "carddata/deck.h"
#include "cards/duskmere/tests/house_support.h"
#include "model/monster_templates.h"
#include "model/rules_terrain.h"
#include "model/vocabulary.h"
#include "spells/card_pool.h"
#include "spells/event_codes.h"
#include "spells/spell_cost.h"
#include "spells/spell_layers.h"
#include "spells/spell_links.h"
#include "spells/spell_node.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"
#include "testsupport/card_clients.h"
#include "testsupport/catalogue_fixture.h"

namespace {

using namespace duskmere;
using qvtest::CardGame;

// Terrain is laid as a helper on the square, so these are helper numbers that Pave hands to
// AddHelperToTarget.
constexpr int kForest = 1;
constexpr int kMountain = 3;

// Counts lost hit points and leaves armour out. The figure is one blow's damage only if the
// creature stood at full hit points before it, which is why Sturdy comes before each measured
// blow.
int Wounds(QVCreature* c) {
    return c->GetMaxHitPoints() - c->GetHitPoints();
}
// A fresh victim with room for any blow.
void Sturdy(QVCreature* c, int armour = 0) {
    // Maximum and current hit points are set to the same 30, so Wounds starts at 0 whatever the
    // creature suffered before.
    c->SetMaxHitPoints(30);
    c->SetHitPoints(30);
    // The armour value and what is left of it are separate; setting both gives the next blow the
    // full armour to get through, even if an earlier blow wore some away.
    c->SetArmorPoints(armour);
    c->SetCurrentArmor(armour);
}
// Live copies of the spell number on the creature.
int Copies(QVCreature* c, int number) {
    // The whole condition is a bool added as 0 or 1. Nodes marked dead can still hang in the list,
    // so they are skipped along with nodes that hold no spell.
    int n = 0;
    for (CSpellNode* node = c->GetSpellList(); node; node = node->Next())
        n += node->Spell() && !node->IsDead() && node->Spell()->GetNumber() == number;
    return n;
}

// GoogleTest builds a new fixture for each test, so the board, the hands and the effect screen
// start fresh. HouseGame installs its screen when built and takes it away again when destroyed.
struct HopeTest : ::testing::Test, HouseGame {
    // The group is made with no creatures and the recruit is then added, so every call gives a
    // group of one. Tests that need several recruits together call AddRecruit on a shared group
    // instead.
    QVCreature* Recruit(CPlayer* player, int x, int y, int kind, int houseBit) {
        return AddRecruit(game.Group(player, x, y, 0), kind, houseBit);
    }
    // The group is read back from the square after the cast. A refused cast gives null, so callers
    // assert the result before they use it.
    CGroup* Summon(int card, CPlayer* player, int x, int y) {
        return game.CastOn(card, player, game.At(x, y)) ? game.At(x, y)->GetGroup() : nullptr;
    }
    void Pave(int x, int y, int terrain) {
        AddHelperToTarget(game.At(x, y), terrain, game.Red(), true, true);
    }
    // A made spell of the house, for the vetoes.
    SpellRef OfHouse(int number, int houseBit) {
        // The made spell gets a cost of one in the wanted house, replacing whatever cost it came
        // with. The same number can thus be shown to a veto under different houses: 525 with 1024
        // is refused by the Griffin's helper, 525 with 2048 is let through.
        SpellRef spell(CreateSpell(number, game.Blue()));
        CSpellCost cost;
        // Houses come as bits in the tests, while a cost is keyed by house index, hence the
        // conversion.
        cost.Set(HouseIndexFromBit(houseBit), 1, 0);
        spell->SetCost(cost);
        return spell;
    }
    // Cards for red's hand, which this client (red's) holds.
    void FillHand() {
        // A failed ASSERT here returns from FillHand but not from the test that called it. The
        // hand must hold something beforehand, or a later check that it is empty would prove
        // nothing.
        for (int card : {531, 533, 535}) ASSERT_TRUE(game.kernel.DrawIntoHand(game.Red(), card, 3));
        ASSERT_FALSE(game.kernel.IsHandEmpty());
    }
};

TEST_F(HopeTest, EveryCardAndTheHelperAnswerTheirNumbersAndNames) {
    struct Case {
        int number;
        const char* name;
    } cases[] = {{529, "Griffin"},       {530, "Centaurs"},       {531, "Inspiration"},
                 {532, "Leap of Faith"}, {533, "Unerring Focus"}, {534, "Atonement"},
                 {535, "Piercing Rays"}};
    for (const Case& c : cases) {
        SpellRef spell(CreateSpell(c.number, game.Red()));
        ASSERT_TRUE(spell) << c.number;
        EXPECT_EQ(spell->GetNumber(), c.number);
        EXPECT_EQ(spell->GetName(), c.name);
    }
    // The helper must be registered as a helper as well as be creatable by number, since the
    // Griffin brings it along without a card being cast for it.
    ASSERT_TRUE(IsHelperRegistered(4223));
    SpellRef helper(CreateSpell(4223, game.Red()));
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->GetNumber(), 4223);
    EXPECT_FALSE(helper->GetEnchantFlag());
    EXPECT_FALSE(helper->IsStackable());
}

// --- Griffin and Centaurs.

TEST_F(HopeTest, GriffinWantsAMountainOnOrAroundItsSquareAndCentaursAForest) {
    // CheckRequirementsOn answers 5 when the square will do and less when it will not. Both spells
    // are first tried on bare ground, so the later successes can only come from the terrain laid
    // in between.
    SpellRef griffin(CreateSpell(529, game.Red()));
    SpellRef centaurs(CreateSpell(530, game.Red()));
    EXPECT_LT(griffin->CheckRequirementsOn(game.At(5, 5)), 5);
    EXPECT_LT(centaurs->CheckRequirementsOn(game.At(5, 5)), 5);
    Pave(6, 6, kMountain);
    // With the Mountain at (6,6), squares one step away pass, diagonals included: (5,5) and (7,7).
    // Two steps away fails, whether diagonal as (4,4) or straight as (8,6) and (6,8).
    struct Case {
        int x, y;
        bool castable;
    } cases[] = {{5, 5, true},  {6, 6, true},  {7, 7, true}, {6, 5, true},
                 {4, 4, false}, {8, 6, false}, {6, 8, false}};
    for (const Case& c : cases)
        EXPECT_EQ(griffin->CheckRequirementsOn(game.At(c.x, c.y)) == 5, c.castable)
            << c.x << "," << c.y;
    // The Mountain on the square itself is enough.
    Pave(1, 1, kMountain);
    // (1,1) is far from the Mountain at (6,6), so this pass rests on the new one alone.
    EXPECT_EQ(griffin->CheckRequirementsOn(game.At(1, 1)), 5);
    // Centaurs: the Forest itself, not one beside it.
    Pave(9, 9, kForest);
    EXPECT_EQ(centaurs->CheckRequirementsOn(game.At(9, 9)), 5);
    // (9,8) touches the Forest at (9,9). The Griffin's rule would accept such a neighbour; the
    // Centaurs' rule does not.
    EXPECT_LT(centaurs->CheckRequirementsOn(game.At(9, 8)), 5);
    // The same refusal must hold on the real cast path, and a refused summoning must leave no
    // group on the square.
    EXPECT_EQ(game.CastOn(530, game.Red(), game.At(9, 8)), nullptr);
    EXPECT_EQ(game.At(9, 8)->GetGroup(), nullptr);
    EXPECT_EQ(game.CastOn(529, game.Red(), game.At(4, 4)), nullptr);
}

TEST_F(HopeTest, TheCentaursComeAsTwoWithBows) {
    Pave(3, 3, kForest);
    CGroup* group = Summon(530, game.Red(), 3, 3);
    ASSERT_TRUE(group);
    std::vector<QVCreature*> centaurs = group->Walk();
    ASSERT_EQ(centaurs.size(), 2u);
    for (QVCreature* c : centaurs) {
        EXPECT_EQ(c->GetName(), "Centaur");
        EXPECT_TRUE(c->FindSpell(4097));
        EXPECT_TRUE(c->HasMissileWeapon());
        EXPECT_EQ(c->GetController(), game.Red());
    }
    // Running turns may move the group, so afterwards it is looked up by spell 4097 on its
    // creatures and not by its square. Finding one group of two also shows that the pair stayed
    // together.
    game.RunTurn();
    game.RunTurn();
    // Wherever the turns took them, they keep their bows.
    std::vector<CGroup*> found = GroupsWith(game, 4097);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->Walk().size(), 2u);
    for (QVCreature* c : found[0]->Walk()) EXPECT_TRUE(c->HasMissileWeapon());
}

TEST_F(HopeTest, TheGriffinFliesAndCarriesItsWardItsHelperAndFlight) {
    Pave(5, 5, kMountain);
    CGroup* group = Summon(529, game.Red(), 5, 5);
    ASSERT_TRUE(group);
    ASSERT_EQ(group->Walk().size(), 1u);
    QVCreature* griffin = group->GetFirstCreature();
    EXPECT_EQ(griffin->GetName(), "Griffin");
    EXPECT_TRUE(griffin->HasWalkAbility(32));
    // In the order the layers add them: the ward, the helper, Flight.
    std::vector<int> carried;
    for (CSpellNode* n = griffin->GetSpellList(); n; n = n->Next())
        if (CSpell* s = n->Spell(); s && !n->IsDead()) carried.push_back(s->GetNumber());
    // Exactly one live copy of each is required. The order check below depends on this: a missing
    // number would be given the position past the end and could still pass as the later of two.
    for (int number : {4270, 4223, 371})
        EXPECT_EQ(std::count(carried.begin(), carried.end(), number), 1) << number;
    auto at = [&](int n) { return std::find(carried.begin(), carried.end(), n) - carried.begin(); };
    EXPECT_LT(at(4270), at(4223));
    EXPECT_LT(at(4223), at(371));
}

// The ward the griffin carries is the ground ward: one less from attackers
// that cannot fly.
TEST_F(HopeTest, TheGriffinTakesOneLessFromTheGroundAndRefusesDespairMinionSpellsByName) {
    Pave(5, 5, kMountain);
    CGroup* group = Summon(529, game.Red(), 5, 5);
    ASSERT_TRUE(group);
    QVCreature* griffin = group->GetFirstCreature();
    // A flying Makva and a swordsman strike it.
    CGroup* makvas = Summon(523, game.Blue(), 5, 6);
    ASSERT_TRUE(makvas);
    QVCreature* makva = makvas->GetFirstCreature();
    // The Makva flies and the swordsman does not, which the two assertions below pin down before
    // any blow is struck. If either changed, the damage figures would no longer tell the ward's
    // two cases apart.
    QVCreature* sword = Recruit(game.Blue(), 6, 5, 0x1000, 1);
    sword->SetMelee(4);
    ASSERT_TRUE(makva->HasWalkAbility(32));
    ASSERT_FALSE(sword->HasWalkAbility(32));
    Fight(group, makvas);
    Sturdy(griffin);
    Strike(makva, griffin);
    // A flier's blow lands whole: no armour is set and the ward does not apply.
    EXPECT_EQ(Wounds(griffin), makva->GetMelee());
    // The Griffin's group is turned to its new opponent, and its hit points are restored, before
    // the second blow. Without that the Makva's damage would be counted again.
    Fight(group, sword->GetGroup());
    Sturdy(griffin);
    Strike(sword, griffin);
    // Melee 4 from an attacker on the ground, less 1 for the ward, leaves 3 wounds.
    EXPECT_EQ(Wounds(griffin), 3);

    CSpell* helper = griffin->FindSpell(4223);
    ASSERT_TRUE(helper);
    // An answer of 4 is a veto and 5 lets the spell on. Two things must hold together for the
    // veto: the cost is of house 1024 and the spell is of the recruit kind. The rows with 2048,
    // 522 and 532 each break one of them.
    struct Case {
        int number, house, answer;
    } cases[] = {
        {525, 1024, 4}, // a Despair recruit spell
        {524, 1024, 4}, // another
        {525, 2048, 5}, // the same of Hope
        {522, 1024, 5}, // a Despair square spell
        {532, 1024, 5}, // a Despair world spell
    };
    for (const Case& c : cases) {
        // A new list for each case, so a name left by an earlier refusal cannot be taken for this
        // one's. A refusal adds the helper's own name as its one reason; a permission adds
        // nothing.
        ReasonList reasons;
        EXPECT_EQ(helper->OnAllowEnchant(OfHouse(c.number, c.house).get(), &reasons), c.answer)
            << c.number << "/" << c.house;
        if (c.answer == 4) {
            ASSERT_EQ(reasons.size(), 1u);
            EXPECT_EQ(reasons.front(), helper->GetName());
        } else {
            EXPECT_TRUE(reasons.empty());
        }
    }
    // Cast for real, a Despair Alteration stays off.
    SpellRef whim = OfHouse(525, 1024);
    // The target creature is stored in the spell itself, so it must be set before the cast, which
    // is given the spell alone.
    static_cast<QVCreatureSpell*>(whim.get())->SetCreature(griffin);
    EXPECT_EQ(game.Cast(whim.get()), nullptr);
    EXPECT_EQ(griffin->FindSpell(525), nullptr);
}

TEST_F(HopeTest, TheHelperIsNamedByItsOwnNumber) {
    struct Names {
        static const CSpellCost& Cost(int) {
            // Cost answers by reference, so the empty cost has to be static to outlive the call.
            static const CSpellCost empty;
            return empty;
        }
        static std::string Name(int number) { return "N" + std::to_string(number); }
        static std::string Text(int, int) { return {}; }
        static void Used(int) {}
        static int Equivalent(int) { return 0; }
    };
    const SpellCatalogue::SProvider provider{&Names::Cost, &Names::Name, &Names::Text, &Names::Used,
                                             &Names::Equivalent};
    // The provider is shared by the whole program and this one is a local, so the previous one
    // must be put back before the test returns.
    const SpellCatalogue::SProvider* previous = SpellCatalogue::GetProvider();
    SpellCatalogue::SetProvider(&provider);
    std::string name;
    {
        SpellRef helper(CreateSpell(4223, game.Red()));
        // A missing helper becomes an empty name and fails at the end. An ASSERT here would return
        // early and leave the catalogue pointing at a local that is gone.
        name = helper ? helper->GetName() : "";
    }
    SpellCatalogue::SetProvider(previous);
    EXPECT_EQ(name, "N4223");
}

// A damage reduction of the victim's: one less from fliers.
class SFlierWard : public TAlterDamageIf<-1, THasWalk<32, 1>, ESpell<QVCreatureSpell, 3, 1>> {
public:
    using TAlterDamageIf::TAlterDamageIf;
    // Its own number keeps this ward apart from the Griffin's ward, 4270. The template arguments
    // make it take one off blows from attackers with walk ability 32, which the Griffin has.
    int GetNumber() const override { return 9734; }
};

TEST_F(HopeTest, TheGriffinStrikesDespairRecruitsThroughArmourAndReductions) {
    Pave(5, 5, kMountain);
    CGroup* group = Summon(529, game.Red(), 5, 5);
    ASSERT_TRUE(group);
    QVCreature* griffin = group->GetFirstCreature();
    const int melee = griffin->GetMelee();
    // With a melee of 1 the ward alone would stop the blow, and the armour's share would go
    // unseen.
    ASSERT_GT(melee, 1);
    // Say the Griffin's melee is 5, so each victim has armour 5 and a ward of one. A Despair
    // recruit takes all 5 as wounds. The Hope swordsman's ward cuts the blow to 4, the armour
    // takes those 4, and he has 0 wounds.
    struct Case {
        int kind, house, wounds;
    } cases[] = {
        {0x1000, 1024, melee}, // armour and the ward passed
        {0x2000, 1024, melee}, // archers too
        {0x1000, 2048, 0},     // others: the ward takes one, armour the rest
    };
    int x = 2;
    for (const Case& c : cases) {
        QVCreature* victim = Recruit(game.Blue(), x++, 8, c.kind, c.house);
        Sturdy(victim, melee);
        ASSERT_TRUE(CastSpellOnCreatureObject(new SFlierWard(game.Blue()), victim, nullptr, 0));
        Fight(group, victim->GetGroup());
        // The weapon flavour depends on whom the Griffin is facing, so the victim must be set
        // before asking. Both bits of 12, that is 8 and 4, must be present together against a
        // Despair recruit.
        griffin->SetVictim(victim);
        EXPECT_EQ((griffin->GetWeaponFlavour(2) & 12) == 12, c.house == 1024) << c.house;
        griffin->SetVictim(nullptr);
        Strike(griffin, victim);
        EXPECT_EQ(Wounds(victim), c.wounds) << c.kind << "/" << c.house;
    }
    // A Despair monster is no swordsman or archer.
    CGroup* makvas = Summon(523, game.Blue(), 8, 8);
    ASSERT_TRUE(makvas);
    griffin->SetVictim(makvas->GetFirstCreature());
    // Stricter than the check in the loop: neither of the two bits may be set, where the loop is
    // content if they are not both there.
    EXPECT_EQ(griffin->GetWeaponFlavour(2) & 12, 0);
    griffin->SetVictim(nullptr);
}

// --- Unerring Focus.

TEST_F(HopeTest, UnerringFocusNeverMissesByLevelButAVetoStillStopsTheHit) {
    QVCreature* archer = Recruit(game.Red(), 4, 4, 0x2000, 2048);
    QVCreature* victim = Recruit(game.Blue(), 4, 5, 0x1000, 1);
    // Level 1 against level 5 is what makes the archer miss at first. The same gap is kept with
    // the card on, so the hits below come from the card.
    archer->SetLevel(1);
    victim->SetLevel(5);
    Fight(archer->GetGroup(), victim->GetGroup());
    // Without the card the level rule makes it miss first.
    archer->SetMisses(0);
    EXPECT_FALSE(archer->RollHit(victim));
    const int missile = archer->GetMissile();
    ASSERT_TRUE(game.CastOn(533, game.Red(), archer));
    EXPECT_EQ(archer->GetMissile(), missile + 1);
    CSpell* focus = archer->FindSpell(533);
    ASSERT_TRUE(focus);
    archer->SetMisses(0);
    // The hook is called directly here. It answers 5 and sets the miss count to
    // SureHitMissCount(), the count from which the hit roll succeeds despite the levels.
    EXPECT_EQ(focus->OnNewCombatRound(1), 5);
    EXPECT_EQ(archer->GetMisses(), SureHitMissCount());
    for (int attack = 0; attack < 8; ++attack) EXPECT_TRUE(archer->RollHit(victim)) << attack;
    // Eight hits leave the count as it was, so one hook call covers every attack of a round,
    // however many there are.
    EXPECT_EQ(archer->GetMisses(), SureHitMissCount());

    // Another spell that vetoes the hit still stops it.
    struct SNoHits : ESpell<QVCreatureSpell, 3, 1> {
        using ESpell::ESpell;
        int GetNumber() const override { return 9733; }
        // An answer of 4 vetoes the hit. The spell lies on the victim, and its veto outranks the
        // sure hit without disturbing the archer's miss count.
        int OnAttackedWouldHit(QVCreature*, QVCreature*) override { return 4; }
    };
    ASSERT_TRUE(CastSpellOnCreatureObject(new SNoHits(game.Red()), victim, nullptr, 0));
    EXPECT_FALSE(archer->RollHit(victim));
    EXPECT_EQ(archer->GetMisses(), SureHitMissCount());
}

TEST_F(HopeTest, UnerringFocusHitsInARealBattleRound) {
    QVCreature* archer = Recruit(game.Red(), 4, 4, 0x2000, 2048);
    QVCreature* victim = Recruit(game.Blue(), 4, 5, 0x1000, 1);
    archer->SetLevel(1);
    victim->SetLevel(5);
    Sturdy(victim);
    ASSERT_TRUE(game.CastOn(533, game.Red(), archer));
    Fight(archer->GetGroup(), victim->GetGroup());
    archer->SetMisses(0);
    // The round's hooks, then the attack as a battle makes it.
    archer->SendCreatureEvent(ON_NEW_COMBAT_ROUND, archer);
    archer->SetVictim(victim);
    archer->SetAttacksLeft(1);
    archer->AttackVictim(2);
    // Only a hit is asked for, not an amount. Level 1 against 5 would miss on the first roll
    // without the card, and the victim has no armour to hide a hit.
    EXPECT_GT(Wounds(victim), 0);
}

// --- Piercing Rays.

TEST_F(HopeTest, PiercingRaysIsForArchersAndHitsDespairHardestFromHope) {
    QVCreature* sword = Recruit(game.Red(), 2, 2, 0x1000, 2048);
    // The swordsman is of Hope like the first archers below, so the refusal comes from his class
    // and not from his house.
    EXPECT_EQ(game.CastOn(535, game.Red(), sword), nullptr);
    EXPECT_EQ(sword->FindSpell(535), nullptr);
    CGroup* foes = game.Group(game.Blue(), 3, 3, 0);
    QVCreature* despairSword = AddRecruit(foes, 0x1000, 1024);
    QVCreature* despairArcher = AddRecruit(foes, 0x2000, 1024);
    QVCreature* hopeSword = AddRecruit(foes, 0x1000, 2048);
    // The bonus is 3 only if the archer is of Hope (2048) and the current victim of Despair
    // (1024). Any other pairing gives 1, and so does having no victim at all.
    struct Case {
        int house;
        QVCreature* victim;
        int extra;
    } cases[] = {{2048, despairSword, 3}, {2048, despairArcher, 3}, {2048, hopeSword, 1},
                 {2048, nullptr, 1},      {1, despairSword, 1},     {1024, despairArcher, 1}};
    int x = 5;
    for (const Case& c : cases) {
        QVCreature* archer = Recruit(game.Red(), x++, 6, 0x2000, c.house);
        // Read before the cast, so the check measures what the card adds whatever missile value
        // the recruit starts with.
        const int missile = archer->GetMissile();
        ASSERT_TRUE(game.CastOn(535, game.Red(), archer)) << c.house;
        Fight(archer->GetGroup(), foes);
        // The bonus is worked out when GetMissile is called, from the victim set at that moment.
        // It changes with the target without a new cast.
        archer->SetVictim(c.victim);
        EXPECT_EQ(archer->GetMissile(), missile + c.extra) << c.house << " " << x;
        archer->SetVictim(nullptr);
    }
    // It lasts through the turns.
    QVCreature* last = Recruit(game.Red(), 9, 9, 0x2000, 2048);
    const int missile = last->GetMissile();
    ASSERT_TRUE(game.CastOn(535, game.Red(), last));
    game.RunTurn();
    game.RunTurn();
    EXPECT_EQ(last->GetMissile(), missile + 1);
}

// --- Leap of Faith and Atonement on one client (red's: red's hand is here).

TEST_F(HopeTest, LeapOfFaithEmptiesTheCastersHandOnly) {
    FillHand();
    // Blue's Leap empties blue's hand, which is not on this client.
    ASSERT_TRUE(game.CastOn(532, game.Blue(), &game.world));
    // Red's hand is the one held here, so a cast by blue must leave it full. Red's own cast below
    // then empties it.
    EXPECT_FALSE(game.kernel.IsHandEmpty());
    ASSERT_TRUE(game.CastOn(532, game.Red(), &game.world));
    EXPECT_TRUE(game.kernel.IsHandEmpty());
}

TEST_F(HopeTest, AtonementCostsTheKillersHandAndPassesToSwordsmenAndArchers) {
    QVCreature* bearer = Recruit(game.Blue(), 5, 5, 0x1000, 1);
    ASSERT_TRUE(game.CastOn(534, game.Blue(), bearer));
    QVCreature* killer = Recruit(game.Red(), 5, 6, 0x2000, 1);
    FillHand();
    // The zoom count is compared with its value before the death, as the casting above may have
    // shown something already.
    const int shown = game.ui.Count("ShowSpellZoom");
    bearer->Kick(killer, nullptr, 3);
    EXPECT_TRUE(game.kernel.IsHandEmpty());
    EXPECT_GT(game.ui.Count("ShowSpellZoom"), shown);
    CSpell* passed = killer->FindSpell(534);
    ASSERT_TRUE(passed);
    // The spell moves to the killer but stays owned by the player who first cast it: blue owns it
    // on a red archer.
    EXPECT_EQ(passed->GetOwner(), game.Blue());
    EXPECT_TRUE(passed->GetEnchantFlag());
    game.RunTurn();
    // The pointer is compared, so the very same spell must still be there after the turn and not a
    // new copy.
    EXPECT_EQ(killer->FindSpell(534), passed);

    // The new bearer dies to a swordsman that carries one already: the
    // hand goes, the swordsman keeps its one.
    QVCreature* second = Recruit(game.Red(), 7, 7, 0x1000, 1);
    ASSERT_TRUE(game.CastOn(534, game.Blue(), second));
    FillHand();
    // Bearer and killer are both red's here. What counts is who owns the killer, not that the two
    // are enemies, so red's refilled hand goes again.
    killer->Kick(second, nullptr, 3);
    EXPECT_TRUE(game.kernel.IsHandEmpty());
    EXPECT_EQ(Copies(second, 534), 1);
}

TEST_F(HopeTest, AtonementWithoutAKillerDoesNothingAndAMonsterKillerGetsNone) {
    QVCreature* bearer = Recruit(game.Blue(), 5, 5, 0x1000, 1);
    ASSERT_TRUE(game.CastOn(534, game.Blue(), bearer));
    FillHand();
    const int shown = game.ui.Count("ShowSpellZoom");
    // With no killer there is nobody to pay: the hand stays and nothing is shown. The hand is
    // therefore still full for the second half of the test.
    bearer->Kick(nullptr, nullptr, 4);
    EXPECT_FALSE(game.kernel.IsHandEmpty());
    EXPECT_EQ(game.ui.Count("ShowSpellZoom"), shown);

    QVCreature* other = Recruit(game.Blue(), 8, 5, 0x1000, 1);
    ASSERT_TRUE(game.CastOn(534, game.Blue(), other));
    CGroup* makvas = Summon(523, game.Red(), 8, 6);
    ASSERT_TRUE(makvas);
    QVCreature* makva = makvas->GetFirstCreature();
    other->Kick(makva, nullptr, 3);
    // The two effects are separate. A monster's player loses the hand just as a recruit's would,
    // though the monster itself does not receive the spell.
    EXPECT_TRUE(game.kernel.IsHandEmpty());
    EXPECT_EQ(makva->FindSpell(534), nullptr);
}

// --- Both clients: hands and decks are each player's own.

struct HopeClients : qvtest::CardClients {
    HopeClients() {
        // The pools read the card catalogue's numbers, sets and equivalents;
        // pools built before from the empty table do not stand in.
        CardDataManager& table = GetCardDataManager();
        // Noted before the table is filled, so the destructor empties it only if this fixture was
        // the one to fill it.
        m_emptyBefore = table.Entries().empty();
        table.FillFromRegistries();
        SetCardPoolCatalogue(InstalledCardPoolCatalogue());
        for (int side : {0, 1}) {
            CardGame& g = Client(side);
            // Makes this client's game the current one until the end of the block; each client's
            // kernel is reached under its own context.
            SGameSentry scope(g.context);
            g.kernel.SetDeck(&decks[side]);
            // Every test starts with one card in the top pile, 154, and one in the main pile, 47.
            // The checks on pile sizes and on the front card rely on this.
            decks[side].PutOnTop(154, 3);
            decks[side].PutAtBottom(47, 3);
        }
    }
    ~HopeClients() override {
        // The table is emptied again, and no pool of its filled state outlives
        // the test.
        if (m_emptyBefore) GetCardDataManager().Clear();
        SetCardPoolCatalogue(InstalledCardPoolCatalogue());
        for (int side : {0, 1}) {
            SGameSentry scope(Client(side).context);
            // The kernels hold plain pointers to the fixture's decks. They are cleared here
            // because the decks are destroyed before the base class that holds the clients.
            Client(side).kernel.SetDeck(nullptr);
        }
    }
    static CPlayer* Player(CardGame& g, int side) { return side == 0 ? g.Red() : g.Blue(); }
    // The player's hand, on the player's own client.
    void Hand(int side) {
        CardGame& g = Client(side);
        SGameSentry scope(g.context);
        for (int card : {531, 533}) ASSERT_TRUE(g.kernel.DrawIntoHand(Player(g, side), card, 3));
    }
    bool HandEmpty(int side) {
        SGameSentry scope(Client(side).context);
        return Client(side).kernel.IsHandEmpty();
    }
    int Draws(int side) { return Client(side).context.SharedRandomizer()->GetDrawCount(); }
    // The next Inspiration draws the pool's index on both clients; answers
    // the card it will add (the second draw picks an alternate).
    int Steer(const CardPool& pool, int index) {
        int expected = 0;
        Each([&](CardGame&) {
            // Fixes what the shared randomizer gives next on each client, so that the pool pick
            // lands on the chosen index.
            qvtest::NextDrawIs(static_cast<unsigned>(pool.size()), static_cast<unsigned>(index));
            // The look ahead runs on a copy of the state, so the real randomizer still has its
            // draws for the cast. The first draw on the copy stands for the pool pick and must be
            // made even though its result is known.
            QVRandomizer copy(GetSharedRandomizer()->GetState());
            copy.Draw(static_cast<unsigned>(pool.size() - 1), "probe");
            const int card = pool[static_cast<std::size_t>(index)];
            const int alternate = SpellCatalogue::EquivalentNumber(card);
            // The second draw happens only when the card has an alternate, where 1 takes the
            // alternate and 0 keeps the card. Short-circuiting matters: a plain card must use one
            // draw, not two.
            expected = alternate != 0 && copy.Draw(1, "probe") == 1 ? alternate : card;
        });
        return expected;
    }

    CDeck decks[2];
    bool m_emptyBefore = false;
};

TEST_F(HopeClients, InspirationDrawsAlikeOnBothClientsAndGrowsOnlyTheCastersDrawPile) {
    CardPool pool;
    In(red, [&](CardGame&) { pool = GetCardPool(3, 0); });
    ASSERT_GE(pool.size(), 2u);
    // A card with an alternate number (22 stands beside 615) and one without.
    const auto with = std::find(pool.begin(), pool.end(), 22);
    ASSERT_NE(with, pool.end());
    int plain = -1;
    In(red, [&](CardGame&) {
        for (std::size_t i = 0; i < pool.size() && plain < 0; ++i)
            if (SpellCatalogue::EquivalentNumber(pool[i]) == 0) plain = static_cast<int>(i);
    });
    ASSERT_GE(plain, 0);
    const int alternate = static_cast<int>(with - pool.begin());
    // Draws follow the card picked: one for a card without an alternate, two for a card with one.
    // Both players cast, and red casts twice, so its top pile grows from 1 to 2 and then to 3.
    struct Case {
        int caster;
        int index;
        int draws;
    } cases[] = {{0, plain, 1}, {1, alternate, 2}, {0, alternate, 2}};
    for (const Case& c : cases) {
        const int expected = Steer(pool, c.index);
        std::size_t top[2] = {decks[0].TopPile().size(), decks[1].TopPile().size()};
        std::size_t main[2] = {decks[0].MainPile().size(), decks[1].MainPile().size()};
        // Taken after Steer, so that nothing done to the randomizer while steering is counted as a
        // draw of the card.
        int before[2] = {Draws(0), Draws(1)};
        Both("inspiration",
             [&](CardGame& g) { ASSERT_TRUE(g.CastOn(531, Player(g, c.caster), &g.world)); });
        for (int side : {0, 1}) {
            // The client of the other player must draw just as often although its deck gains
            // nothing. Skipping the draws there would let the shared randomizers drift apart.
            EXPECT_EQ(Draws(side) - before[side], c.draws) << side;
            const CDeck& deck = decks[side];
            EXPECT_EQ(deck.MainPile().size(), main[side]);
            if (side != c.caster) {
                EXPECT_EQ(deck.TopPile().size(), top[side]) << side;
                continue;
            }
            ASSERT_EQ(deck.TopPile().size(), top[side] + 1);
            // The new card goes behind those already in the top pile: 154 stays in front and the
            // drawn card is last, marked with the deck's own house.
            EXPECT_EQ(deck.TopPile().front().card, 154);
            EXPECT_EQ(deck.TopPile().back().card, expected);
            EXPECT_EQ(deck.TopPile().back().house, deck.House());
        }
    }
    Turns(2);
}

TEST_F(HopeClients, InspirationWithAnEmptyPoolDrawsAndAddsNothing) {
    // With no card sets in the game the pool is empty. The cast must still succeed, and it must
    // not touch the shared randomizer on either client.
    Each([](CardGame&) { SetGameCardSets(0); });
    In(red, [](CardGame&) { ASSERT_TRUE(GetCardPool(3, 0).empty()); });
    const int before[2] = {Draws(0), Draws(1)};
    Both("inspiration", [](CardGame& g) { ASSERT_TRUE(g.CastOn(531, g.Red(), &g.world)); });
    for (int side : {0, 1}) {
        EXPECT_EQ(Draws(side), before[side]);
        EXPECT_EQ(decks[side].TopPile().size(), 1u);
        EXPECT_EQ(decks[side].MainPile().size(), 1u);
    }
}

TEST_F(HopeClients, LeapOfFaithEmptiesTheCastersHandOnItsOwnClient) {
    Hand(0);
    Hand(1);
    Both("leap", [](CardGame& g) { ASSERT_TRUE(g.CastOn(532, g.Blue(), &g.world)); });
    // Both clients run blue's cast, but the hand is emptied only on the client that holds blue's.
    // Red's hand must come through untouched.
    EXPECT_FALSE(HandEmpty(0));
    EXPECT_TRUE(HandEmpty(1));
    Turns(1);
}

TEST_F(HopeClients, AtonementPassesOnInStepAndCostsEachKillersOwnClientItsHand) {
    Both("setup", [](CardGame& g) {
        CGroup* reds = g.Group(g.Red(), 4, 4, 1);
        CGroup* blues = g.Group(g.Blue(), 8, 8, 0, 1);
        ASSERT_TRUE(g.CastOn(534, g.Red(), reds->GetFirstCreature()));
        ASSERT_TRUE(blues);
    });
    Hand(0);
    Hand(1);
    // Blue's archer kills red's bearer: blue's hand goes, the archer takes it on.
    Both("first kill", [](CardGame& g) {
        QVCreature* bearer = g.At(4, 4)->GetGroup()->GetFirstCreature();
        QVCreature* archer = g.At(8, 8)->GetGroup()->GetFirstCreature();
        bearer->Kick(archer, nullptr, 3);
        CSpell* passed = archer->FindSpell(534);
        ASSERT_TRUE(passed);
        // Red cast the spell and still owns it on blue's archer, on both clients alike.
        EXPECT_EQ(passed->GetOwner(), g.Red());
        EXPECT_TRUE(passed->GetEnchantFlag());
    });
    // The killer was blue's, so red keeps its hand for now. The second kill depends on this, as it
    // shows red's hand going in its turn.
    EXPECT_FALSE(HandEmpty(0));
    EXPECT_TRUE(HandEmpty(1));
    Turns(2);
    // A red swordsman kills the archer: now red's hand goes.
    Both("second kill", [](CardGame& g) {
        CGroup* reds = g.Group(g.Red(), 2, 2, 1);
        QVCreature* archer = g.At(8, 8)->GetGroup()->GetFirstCreature();
        archer->Kick(reds->GetFirstCreature(), nullptr, 3);
        EXPECT_TRUE(reds->GetFirstCreature()->FindSpell(534));
    });
    EXPECT_TRUE(HandEmpty(0));
    Turns(2);
}

// --- The catalogue as the build installs it.

struct HopeCatalogueTest : qvtest::InstalledCatalogue {
    HopeCatalogueTest() : InstalledCatalogue("Cache/CardText-Duskmere.txt") {}
};

TEST_F(HopeCatalogueTest, TheHopeCardsAreOfHopeWithTextsAndTheSetsCosts) {
    for (int n = 529; n <= 535; ++n) {
        EXPECT_TRUE(IsCardRegistered(n)) << n;
        // The cost stores a house index, which is turned back into a bit to compare with 2048.
        EXPECT_EQ(HouseBitFromIndex(table.GetCost(n).GetHouse()), 2048) << n;
        EXPECT_FALSE(table.GetText(n, 0).empty()) << n;
        EXPECT_GE(table.GetCost(n).Total(), 1) << n;
        EXPECT_LE(table.GetCost(n).Total(), 4) << n;
    }
    // The summonings cost more than the single-creature spells.
    EXPECT_GT(table.GetCost(529).Total(), table.GetCost(535).Total());
    EXPECT_EQ(table.GetCost(529).Total(), table.GetCost(530).Total());
}

} // namespace
