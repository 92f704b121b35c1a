// The Making cards in a real game: cast through the kernel's cast path,
// turns run by the turn runner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/ambervale_i/board_layers.h"
#include "cards/ambervale_ii/recruit_layers.h"
#include "cards/ambervale_ii/tests/making_mind_support.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "model/rules_recruits.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"

namespace {

using namespace makingmind;

// A recruit spell of the test: a Making swordsman on a square, or with
// the World bit on the square the rules pick.
template <int Targets>
class SRecruitProbe : public TAddRecruit<4, 4096, ESpell<CSpell, 2, Targets>> {
public:
    using TAddRecruit<4, 4096, ESpell<CSpell, 2, Targets>>::TAddRecruit;
    int GetNumber() const override { return 9042; }
};

struct MakingTest : CardTest {
    // A running total, so a test reads it before a cast and subtracts.
    unsigned Effects() { return static_cast<unsigned>(game.ui.Count("ShowSpellZoom")); }
};

TEST_F(MakingTest, EveryCardAndHelperAnswersItsNumberAndName) {
    struct Case {
        int number;
        const char* name;
    } cases[] = {{42, "Ancient King"},      {345, "Belvario's Trap"}, {348, "Blinding Orb"},
                 {50, "Bow of Quickening"}, {17, "Fortify"},          {153, "Found City"},
                 {704, "Homunculi"},        {133, "Master Smith"},    {39, "Mechanical Man"},
                 {85, "Mountain"},          {93, "Ogi's Armor"},      {350, "Ogi's Arrows"},
                 {164, "Ogi's Gauntlet"},   {295, "Shell of Gold"},   {106, "Shieldbearers"}};
    for (const Case& c : cases) {
        SpellRef spell(CreateSpell(c.number, game.Red()));
        ASSERT_TRUE(spell) << c.number;
        EXPECT_EQ(spell->GetNumber(), c.number);
        EXPECT_EQ(spell->GetName(), c.name);
    }
    // Helper spells are made through the same CreateSpell call as cards, but only their numbers
    // are checked here, not their names.
    for (int helper : {4239, 4109, 4277}) {
        SpellRef spell(CreateSpell(helper, game.Red()));
        ASSERT_TRUE(spell) << helper;
        EXPECT_EQ(spell->GetNumber(), helper);
    }
    SpellRef sword(CreateSpell(4109, game.Red()));
    // The helper sword keeps its own number, 4109, but identifies itself as Master Smith, 133. The
    // smith's helper id below points back the other way, so the two numbers must change together.
    EXPECT_EQ(sword->GetIdentityNumber(), 133);
    EXPECT_TRUE(sword->GetEnchantFlag());
    EXPECT_TRUE(sword->IsStackable());
    EXPECT_FALSE(SpellRef(CreateSpell(4239, game.Red()))->GetEnchantFlag());
    EXPECT_EQ(SpellRef(CreateSpell(133, game.Red()))->GetHelperId(), 4109);
    EXPECT_EQ(SpellRef(CreateSpell(85, game.Red()))->GetHelperId(), 4105);
    // Later tests lean on these starting counters: the orb blinds for two turns, and a charge of 3
    // matches the three homunculi that appear.
    EXPECT_EQ(SpellRef(CreateSpell(348, game.Red()))->GetRemainingTurns(), 2);
    EXPECT_EQ(SpellRef(CreateSpell(704, game.Red()))->GetCharge(), 3);
}

// A refused cast shows as a null result, and the square must also be left without a group, so
// nothing was half made.
TEST_F(MakingTest, AncientKingIsRefusedOnTheOpponentsStructure) {
    PlaceTown(game.At(5, 5), game.Blue());
    EXPECT_EQ(game.CastOn(42, game.Red(), game.At(5, 5)), nullptr);
    EXPECT_EQ(game.At(5, 5)->GetGroup(), nullptr);
    // A full group on the caster's own structure cannot take the recruit.
    PlaceTown(game.At(3, 3), game.Red());
    // Eight creatures fill a group. The next card test but one uses the same size to make the
    // recruit fail at execution instead of at the cast.
    game.Group(game.Red(), 3, 3, 8);
    EXPECT_EQ(game.CastOn(42, game.Red(), game.At(3, 3)), nullptr);
}

TEST_F(MakingTest, AncientKingReturnsAsAVeteranSwordsmanOfMaking) {
    PlaceTown(game.At(5, 5), game.Red());
    // Clears earlier chat so that the count of one further down belongs to this cast alone.
    game.ui.chat.clear();
    ASSERT_TRUE(game.CastOn(42, game.Red(), game.At(5, 5)));
    CGroup* group = game.At(5, 5)->GetGroup();
    ASSERT_TRUE(group);
    std::vector<QVCreature*> made = Creatures(group);
    ASSERT_EQ(made.size(), 1u);
    QVCreature* king = made[0];
    EXPECT_EQ(group->GetController(), game.Red());
    EXPECT_EQ(king->GetHouseBit(), 4);
    // The class mask 4096 is the same value as 0x1000, which the Master Smith test passes to make
    // a swordsman.
    EXPECT_TRUE(IsOfHouseAndClass(king, 4, 4096));
    // The king carries three separate spells, so a missing one is reported by its number.
    for (int number : {4239, 4106, 300}) EXPECT_TRUE(king->FindSpell(number)) << number;
    EXPECT_FALSE(king->FindSpell(300)->GetEnchantFlag());
    EXPECT_EQ(ChatCount(game, "I have returned!"), 1);

    // Against a plain Making swordsman: +1 melee and armour, +2 hit points,
    // +1 level as a veteran.
    CGroup* plain = game.Group(game.Red(), 8, 8, 1, 0, 4);
    // The plain swordsman has the same house and class, so the differences below come from the
    // king's spells and do not depend on the base statistics.
    QVCreature* p = plain->GetFirstCreature();
    EXPECT_EQ(king->GetMelee(), p->GetMelee() + 1);
    EXPECT_EQ(king->GetArmor(), p->GetArmor() + 1);
    EXPECT_EQ(king->GetMaxHitPoints(), p->GetMaxHitPoints() + 2);
    // The bonus must raise current hit points along with the maximum; otherwise the king would
    // arrive already wounded by two.
    EXPECT_EQ(king->GetHitPoints(), king->GetMaxHitPoints());
    EXPECT_EQ(king->GetLevel(), p->GetLevel() + 1);
    game.RunTurn();
    EXPECT_TRUE(king->IsAlive());
}

// The recruit joins at the end of an existing group: two creatures become three, and index 2 is
// the king.
TEST_F(MakingTest, AncientKingJoinsTheGroupThereAndNothingFollowsAnUnmadeRecruit) {
    PlaceTown(game.At(5, 5), game.Red());
    CGroup* group = game.Group(game.Red(), 5, 5, 2);
    ASSERT_TRUE(game.CastOn(42, game.Red(), game.At(5, 5)));
    EXPECT_EQ(Creatures(group).size(), 3u);
    EXPECT_TRUE(Creatures(group)[2]->FindSpell(4239));

    // A group that grew to eight meanwhile: no recruit, no helper, no card,
    // no message.
    PlaceTown(game.At(3, 3), game.Red());
    CGroup* full = game.Group(game.Red(), 3, 3, 8);
    // CastOn would refuse a full group, as the refusal test shows. Setting the target and calling
    // Execute directly skips that check and reaches the case where the group filled up after the
    // cast was accepted.
    SpellRef king(CreateSpell(42, game.Red()));
    king->SetTarget(game.At(3, 3));
    game.ui.chat.clear();
    king->Execute();
    EXPECT_EQ(Creatures(full).size(), 8u);
    // Neither count can be negative, so a sum of zero means that both spells are absent.
    EXPECT_EQ(CountWithSpell(full, 4239) + CountWithSpell(full, 300), 0);
    EXPECT_EQ(ChatCount(game, "I have returned!"), 0);
}

TEST_F(MakingTest, ARecruitJoinsAnEnemyGroupForItsController) {
    PlaceTown(game.At(4, 4), game.Blue());
    CGroup* blue = game.Group(game.Blue(), 4, 4, 1);
    // The probe is cast by red onto blue's group. The recruit must end up under the group's
    // controller, not the caster's, while keeping the house given by the layer.
    SRecruitProbe<64>* probe = new SRecruitProbe<64>(game.Red());
    probe->SetTarget(game.At(4, 4));
    unsigned before = Effects();
    ASSERT_TRUE(game.Cast(probe));
    std::vector<QVCreature*> made = Creatures(blue);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[1]->GetController(), game.Blue());
    EXPECT_EQ(made[1]->GetHouseBit(), 4);
    // Only the kernel's own cast display: the layer shows no effect.
    unsigned squareEffects = Effects() - before;

    SRecruitProbe<128>* world = new SRecruitProbe<128>(game.Red());
    // The reading is taken again because the first cast has already raised the total.
    before = Effects();
    ASSERT_TRUE(game.Cast(world));
    // The square cast gives the baseline. If it showed one effect, the world cast must show two,
    // the extra one coming from the layer when the rules pick the square.
    EXPECT_EQ(Effects() - before, squareEffects + 1);
}

TEST_F(MakingTest, BlindingOrbBlindsEveryoneButTheCasterForTwoTurns) {
    QVCreature* red = game.Group(game.Red(), 3, 3, 1)->GetFirstCreature();
    QVCreature* blue = game.Group(game.Blue(), 8, 8, 1)->GetFirstCreature();
    // Held by reference so that HasEnded can still be asked after the orb has run out.
    SpellRef orb(game.Cast(CreateSpell(348, game.Red())));
    ASSERT_TRUE(orb);
    // The order is red's creature then blue's as red sees them, followed by the same pair as blue
    // sees them.
    auto sight = [&] {
        return std::vector<bool>{red->IsVisibleTo(game.Red()), blue->IsVisibleTo(game.Red()),
                                 red->IsVisibleTo(game.Blue()), blue->IsVisibleTo(game.Blue())};
    };
    // The last false matters: blue loses sight even of its own creature, not just of red's.
    const std::vector<bool> blinded{true, true, false, false};
    EXPECT_EQ(sight(), blinded);
    // Of the two turns, the first must leave the blinding untouched and the second must end it,
    // which gives blue both sights back.
    game.RunTurn();
    EXPECT_FALSE(orb->HasEnded());
    EXPECT_EQ(sight(), blinded);
    game.RunTurn();
    EXPECT_TRUE(orb->HasEnded());
    EXPECT_TRUE(blue->IsVisibleTo(game.Blue()));
    EXPECT_TRUE(red->IsVisibleTo(game.Blue()));
}

// The smith has to be on the square before the recruits are made, because the sword is handed out
// as each one is created there.
TEST_F(MakingTest, MasterSmithEquipsSwordsmenOnly) {
    CSquare* square = game.At(5, 5);
    PlaceTown(square, game.Red());
    ASSERT_TRUE(game.CastOn(133, game.Red(), square));
    // This swordsman stands away from the smith's square and so gives the melee value without a
    // sword.
    QVCreature* plain = game.Group(game.Red(), 2, 2, 1)->GetFirstCreature();
    // Three recruits separate the conditions: swordsmen of two different houses (1 and 4) both get
    // a sword, while an archer of house 1 does not. Class decides, not house.
    QVCreature* swordsman = MakeRecruitOnSquare(square, 1, 0x1000, 0, 1.0);
    QVCreature* archer = MakeRecruitOnSquare(square, 1, 0x2000, 0, 1.0);
    QVCreature* making = MakeRecruitOnSquare(square, 4, 0x1000, 0, 1.0);
    ASSERT_TRUE(swordsman && archer && making);
    ASSERT_TRUE(swordsman->FindSpell(4109));
    EXPECT_EQ(swordsman->FindSpell(4109)->GetOwner(), game.Red());
    EXPECT_EQ(swordsman->GetMelee(), plain->GetMelee() + 1);
    EXPECT_TRUE(making->FindSpell(4109));
    EXPECT_FALSE(archer->FindSpell(4109));
    // The sword itself refuses an archer.
    EXPECT_EQ(game.CastOn(4109, game.Red(), archer), nullptr);
}

// Two owners are involved. The town belongs to the neutral player, while the colony spell on the
// same square belongs to the caster.
TEST_F(MakingTest, FoundCityBuildsANeutralTownWithTheCastersColony) {
    ASSERT_TRUE(game.CastOn(153, game.Red(), game.At(6, 4)));
    CRecruitFactory* town = game.At(6, 4)->GetFactory();
    ASSERT_TRUE(town);
    EXPECT_EQ(town->GetOwner(), game.Neutral());
    CSpell* colony = game.At(6, 4)->FindSpell(4235);
    ASSERT_TRUE(colony);
    EXPECT_EQ(colony->GetOwner(), game.Red());
    // A full turn checks that the new town stays on the board.
    game.RunTurn();
    EXPECT_TRUE(game.At(6, 4)->GetFactory());
}

TEST_F(MakingTest, TheRecruitAndGroupEquipmentCards) {
    CGroup* swords = game.Group(game.Red(), 3, 3, 2);
    CGroup* bows = game.Group(game.Red(), 4, 3, 0, 2);
    QVCreature* s = swords->GetFirstCreature();
    QVCreature* a = bows->GetFirstCreature();
    // Read before any card is cast, since the cards below change these values.
    const int armor = s->GetArmor(), missile = a->GetMissile(), attacks = a->GetAttacksPerTurn();

    ASSERT_TRUE(game.CastOn(93, game.Red(), s));
    EXPECT_EQ(s->GetArmor(), armor + 3);
    ASSERT_TRUE(game.CastOn(106, game.Red(), swords));
    for (QVCreature* c : Creatures(swords)) EXPECT_TRUE(c->FindSpell(106));
    // Uses the second swordsman because the first already has three armour from the earlier card;
    // here the group card's single point stands alone.
    EXPECT_EQ(Creatures(swords)[1]->GetArmor(), armor + 1);
    ASSERT_TRUE(game.CastOn(350, game.Red(), bows));
    for (QVCreature* c : Creatures(bows)) EXPECT_EQ(c->GetMissile(), missile + 1);

    // The bow is refused on a swordsman and accepted on an archer.
    EXPECT_EQ(game.CastOn(50, game.Red(), s), nullptr);
    CSpell* bow = game.CastOn(50, game.Red(), a);
    ASSERT_TRUE(bow);
    EXPECT_EQ(a->GetAttacksPerTurn(), attacks + 1);
    // The type must repeat the card's layers exactly. If the card's layer stack changes, the cast
    // yields null and this test has to change with it.
    auto* art = dynamic_cast<TTrophyArt<ESpell<QVCreatureSpell, 3, 1>>*>(bow);
    ASSERT_TRUE(art);
    EXPECT_EQ(art->ArtName(), "quickening");
    game.RunTurn();
    // The same value after a turn shows that the extra attack neither wears off nor is added a
    // second time.
    EXPECT_EQ(a->GetAttacksPerTurn(), attacks + 1);
}

TEST_F(MakingTest, FortifyArmoursEveryCreatureAtTheStructure) {
    PlaceTown(game.At(5, 5), game.Red());
    CGroup* inside = game.Group(game.Red(), 5, 5, 2);
    CGroup* outside = game.Group(game.Red(), 2, 2, 1);
    // Both groups hold the same kind of swordsman, so the one outside supplies the armour value
    // without the card. It is checked again afterwards to show that the bonus stays at the
    // structure.
    const int armor = outside->GetFirstCreature()->GetArmor();
    ASSERT_TRUE(game.CastOn(17, game.Red(), game.At(5, 5)));
    for (QVCreature* c : Creatures(inside)) EXPECT_EQ(c->GetArmor(), armor + 1);
    EXPECT_EQ(outside->GetFirstCreature()->GetArmor(), armor);
}

// Hiding depends on the viewer: the owner's sight is checked as well as the opponent's.
TEST_F(MakingTest, OgisGauntletHidesTheRecruitFromTheOpponent) {
    QVCreature* s = game.Group(game.Red(), 3, 3, 1)->GetFirstCreature();
    ASSERT_TRUE(game.CastOn(164, game.Red(), s));
    EXPECT_TRUE(s->IsVisibleTo(game.Red()));
    EXPECT_FALSE(s->IsVisibleTo(game.Blue()));
}

TEST_F(MakingTest, BelvariosTrapHurtsTheGroupAndShellOfGoldStripsSpells) {
    CGroup* blue = game.Group(game.Blue(), 6, 6, 3);
    std::vector<int> before;
    for (QVCreature* c : Creatures(blue)) before.push_back(c->GetHitPoints() + c->GetArmor());
    ASSERT_TRUE(game.CastOn(345, game.Red(), blue));
    std::vector<QVCreature*> hurt = Creatures(blue);
    for (std::size_t i = 0; i < hurt.size(); ++i)
        if (hurt[i]->IsAlive()) {
            EXPECT_LT(hurt[i]->GetHitPoints(), before[i]);
        }

    QVCreature* s = game.Group(game.Red(), 3, 3, 1)->GetFirstCreature();
    ASSERT_TRUE(game.CastOn(93, game.Red(), s));
    // Cast second on purpose, so that there is already an armour spell on the recruit for it to
    // remove.
    ASSERT_TRUE(game.CastOn(295, game.Red(), s));
    EXPECT_EQ(s->FindSpell(93), nullptr);
}

TEST_F(MakingTest, MountainHomunculiAndTheMechanicalMan) {
    ASSERT_TRUE(game.CastOn(85, game.Red(), game.At(6, 6)));
    // The terrain is checked again at the end of the test, after a turn, to show that the change
    // lasts.
    EXPECT_EQ(game.At(6, 6)->GetTerrainKind(), 3);

    ASSERT_TRUE(game.CastOn(704, game.Red(), game.At(4, 6)));
    CGroup* homunculi = game.At(4, 6)->GetGroup();
    ASSERT_TRUE(homunculi);
    ASSERT_EQ(Creatures(homunculi).size(), 3u);
    EXPECT_EQ(CountWithSpell(homunculi, 4097), 3);
    EXPECT_EQ(CountWithSpell(homunculi, 4277), 3);
    // +1 missile in the first battle round only.
    QVCreature* h = homunculi->GetFirstCreature();
    CSpell* bow = h->FindSpell(4277);
    // Read before the combat hooks are called by hand. With a missile of 2, round one would give 3
    // and round two would give 2 again.
    const int missile = h->GetMissile();
    bow->OnBeginCombat();
    bow->OnNewCombatRound(1);
    EXPECT_EQ(h->GetMissile(), missile + 1);
    bow->OnNewCombatRound(2);
    EXPECT_EQ(h->GetMissile(), missile);
    // Closes the battle driven by hand before the turn runner takes over below.
    bow->OnEndCombat();

    ASSERT_TRUE(game.CastOn(39, game.Red(), game.At(2, 6)));
    CGroup* man = game.At(2, 6)->GetGroup();
    ASSERT_TRUE(man);
    EXPECT_EQ(Creatures(man).size(), 1u);
    EXPECT_EQ(CountWithSpell(man, 4266), 1);
    game.RunTurn();
    EXPECT_EQ(game.At(6, 6)->GetTerrainKind(), 3);
}

} // namespace
