// The Duskmere Unmaking cards in a real game: cast through the kernel's
// cast path, blows struck as in a battle round, turns run by the runner.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cards/ambervale_i/card_layer_support.h"
#include "cards/duskmere/tests/house_support.h"
#include "model/model_rules.h"
#include "model/town.h"
#include "spells/event_codes.h"
#include "spells/quantity_layers.h"
#include "spells/spell_registry.h"

namespace {

using namespace duskmere;

// Notes the weapon images asked for.
class ArtNames : public CardLayers::ICardArtImages {
public:
    CDIB* ImageById(int) override { return nullptr; }
    // Notes the file name and then answers null, so the test can check which image was requested
    // without loading one.
    CDIB* NationExtraImage(const std::string& file, int) override {
        asked.push_back(file);
        return nullptr;
    }
    std::vector<std::string> asked;
};

// The game reference points into house, so house has to stay declared before it.
struct UnmakingTest : ::testing::Test {
    HouseGame house;
    qvtest::CardGame& game = house.game;

    // The one monster a summoning put on the square.
    QVCreature* Summoned(int card, CPlayer* owner, int x, int y) {
        // A refused cast ends here with null, so the square's group is not read and mistaken for a
        // summoned one.
        if (!game.CastOn(card, owner, game.At(x, y))) return nullptr;
        CGroup* group = game.At(x, y)->GetGroup();
        return group ? group->GetFirstCreature() : nullptr;
    }
    // A helper (or card) of the number cast on the creature by the owner.
    CSpell* Put(int number, CPlayer* owner, QVCreature* creature) {
        return CastSpellOnCreatureObject(CreateSpell(number, owner), creature, nullptr, 0);
    }
    // The effects the game window was asked to play.
    int Shown() { return game.ui.Count("ShowSpellZoom"); }
    // The Chaos Features that reached the creature (their count helper).
    static int ChaosFeatures(QVCreature* creature) {
        // The cast names the exact layer type that keeps the count. If the helper were built from
        // other template arguments, the cast would give null and the count would read as 0 even
        // with the helper present.
        auto* count = dynamic_cast<THasQuantity<ESpell<QVCreatureSpell, 3, 3>>*>(
            creature ? creature->FindSpell(4199) : nullptr);
        return count ? count->GetQuantity() : 0;
    }
};

TEST_F(UnmakingTest, EveryCardAnswersItsNumberAndNameAndItsHelpersAreRegistered) {
    struct Case {
        int number;
        const char* name;
    } cases[] = {{572, "Cockatrice"},        {573, "Gnax"},     {574, "Bedlam"},
                 {575, "Treacherous Armor"}, {576, "Entropia"}, {577, "Erisian Blade"},
                 {586, "Iron Shillelagh"}};
    for (const Case& c : cases) {
        // These spells are created but not cast, so the reference held here is what owns them
        // during the checks.
        SpellRef spell(CreateSpell(c.number, game.Red()));
        ASSERT_TRUE(spell) << c.number;
        EXPECT_EQ(spell->GetNumber(), c.number);
        EXPECT_EQ(spell->GetName(), c.name);
    }
    for (int helper : {4197, 4198, 4200}) {
        SpellRef spell(CreateSpell(helper, game.Red()));
        ASSERT_TRUE(spell) << helper;
        EXPECT_EQ(spell->GetNumber(), helper);
    }
    // The petrification shows as the Cockatrice card, the others as no card.
    SpellRef petrified(CreateSpell(4198, game.Red()));
    EXPECT_EQ(petrified->GetIdentityNumber(), 572);
    EXPECT_TRUE(petrified->GetEnchantFlag());
    SpellRef gnax(CreateSpell(4200, game.Red()));
    EXPECT_FALSE(gnax->GetEnchantFlag());
    SpellRef card(CreateSpell(572, game.Red()));
    EXPECT_EQ(card->GetHelperId(), 4198);
}

// --- Cockatrice.

TEST_F(UnmakingTest, CockatriceWeakensEachVictimItStrikesAndTheThirdStrikeKills) {
    QVCreature* cockatrice = Summoned(572, game.Red(), 3, 3);
    ASSERT_TRUE(cockatrice);
    EXPECT_EQ(cockatrice->GetController(), game.Red());
    // The summoned creature has to carry helper 4197, one of the registered helpers checked in the
    // test above.
    ASSERT_TRUE(cockatrice->FindSpell(4197));
    CGroup* blue = game.Group(game.Blue(), 3, 4, 2);
    HouseGame::Fight(cockatrice->GetGroup(), blue);
    QVCreature* victim = blue->GetFirstCreature();
    // Read before the first strike, since the weakening is measured against these values. The
    // checks stop at 0 because a victim without missile strength cannot go below it.
    const int melee = victim->GetMelee(), missile = victim->GetMissile(),
              armour = victim->GetArmor();
    auto strike = [&] {
        // Unharmed by the blow itself: only the gaze acts.
        victim->SetCurrentArmor(100);
        HouseGame::Strike(cockatrice, victim);
    };
    strike();
    CSpell* stone = victim->FindSpell(4198);
    ASSERT_TRUE(stone);
    EXPECT_EQ(victim->GetMelee(), std::max(melee - 1, 0));
    EXPECT_EQ(victim->GetMissile(), std::max(missile - 1, 0));
    EXPECT_EQ(victim->GetArmor(), armour + 1);
    int count = 0;
    std::string label, text;
    stone->GetCounter(count, label);
    stone->GetExtraText(text);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(label, "Quantity");
    EXPECT_EQ(text, "(x1)");
    strike();
    // The same pointer as after the first strike: the count went up on the existing helper and no
    // second one was attached.
    EXPECT_EQ(victim->FindSpell(4198), stone);
    stone->GetCounter(count, label);
    EXPECT_EQ(count, 2);
    // The armour gain follows the count, so two strikes give +2 over the starting value.
    EXPECT_EQ(victim->GetArmor(), armour + 2);
    EXPECT_TRUE(victim->IsAlive());
    strike();
    EXPECT_FALSE(victim->IsAlive());
    EXPECT_TRUE(cockatrice->IsAlive());
}

TEST_F(UnmakingTest, AVictimInMirroredArmorKillsTheCockatriceAndOneKilledByTheBlowGetsNothing) {
    QVCreature* cockatrice = Summoned(572, game.Red(), 3, 3);
    ASSERT_TRUE(cockatrice);
    CGroup* blue = game.Group(game.Blue(), 3, 4, 2);
    HouseGame::Fight(cockatrice->GetGroup(), blue);
    // The list is copied before anybody dies, so both indexes keep their meaning after the first
    // victim falls.
    std::vector<QVCreature*> two = blue->Walk();
    // Killed by the blow: no petrification.
    HouseGame::StrikeDead(cockatrice, two[0]);
    EXPECT_FALSE(two[0]->IsAlive());
    EXPECT_EQ(two[0]->FindSpell(4198), nullptr);
    ASSERT_TRUE(game.CastOn(123, game.Blue(), two[1]));
    // Keeps the blow from hurting the wearer, so its survival and the Cockatrice's death both come
    // from the armour card's effect.
    two[1]->SetCurrentArmor(100);
    HouseGame::Strike(cockatrice, two[1]);
    EXPECT_FALSE(cockatrice->IsAlive());
    EXPECT_TRUE(two[1]->IsAlive());
    EXPECT_EQ(two[1]->FindSpell(4198), nullptr);
}

// --- Bedlam.

TEST_F(UnmakingTest, BedlamGivesEveryCreatureOnItsSquareAChaosFeatureAtEachCommence) {
    CSquare* square = game.At(5, 5);
    // Bedlam is cast on the bare square first. It belongs to the square, so groups that arrive
    // later are affected too.
    CSpell* bedlam = game.CastOn(574, game.Blue(), square);
    ASSERT_TRUE(bedlam);
    SpellRef held(bedlam);
    // An empty square: nothing to walk, nothing cast.
    bedlam->OnCommencePhase();
    EXPECT_EQ(square->GetGroup(), nullptr);
    CGroup* group = game.Group(game.Red(), 5, 5, 2, 1);
    ASSERT_EQ(group->Walk().size(), 3u);
    game.RunTurn();
    // A count of exactly 1 also shows that the commence on the empty square left nothing behind
    // for later arrivals.
    for (QVCreature* c : group->Walk()) EXPECT_EQ(ChaosFeatures(c), 1);
    EXPECT_FALSE(bedlam->HasEnded());
    // Again at the next commence, and a creature that joined is reached too.
    QVCreature* joiner = house.AddRecruit(group, 0x1000);
    ASSERT_TRUE(joiner);
    EXPECT_EQ(ChaosFeatures(joiner), 0);
    game.RunTurn();
    // The joiner has seen one commence and the others two. Creatures that died in between are left
    // out of the check.
    for (QVCreature* c : group->Walk())
        if (c->IsAlive()) EXPECT_EQ(ChaosFeatures(c), c == joiner ? 1 : 2);
}

// --- Treacherous Armor.

TEST_F(UnmakingTest, TreacherousArmorAddsTwiceTheArmourToWeaponBlowsOnly) {
    CGroup* red = game.Group(game.Red(), 4, 4, 1);
    QVCreature* wearer = red->GetFirstCreature();
    wearer->SetArmorPoints(2);
    // The expected numbers below rest on this armour of 2: the bonus is 2 * 2 = 4, which turns a
    // blow of 3 into 7.
    ASSERT_EQ(wearer->GetArmor(), 2);
    CSpell* armour = game.CastOn(575, game.Blue(), wearer);
    ASSERT_TRUE(armour);
    struct Case {
        int flags, before, after;
    } cases[] = {{1, 3, 7}, {2, 3, 7}, {12, 3, 3}, {0, 3, 3}};
    for (const Case& c : cases) {
        int damage = c.before;
        // The hook is called without an attacker, so the flags alone decide. Flags 1 and 2 get the
        // bonus; 12 and 0 leave the 3 unchanged.
        armour->AlterDamageTaken(nullptr, &damage, c.flags);
        EXPECT_EQ(damage, c.after) << c.flags;
    }
    // A real hand blow of 3: 7 before the armour of 2 absorbs, so 5 lost.
    CGroup* blue = game.Group(game.Blue(), 4, 5, 1);
    QVCreature* attacker = blue->GetFirstCreature();
    attacker->SetMelee(3);
    HouseGame::Fight(red, blue);
    // Hit points and armour are put back to full after the fight is set up, so the loss measured
    // below comes from this one blow.
    wearer->SetHitPoints(wearer->GetMaxHitPoints());
    wearer->SetCurrentArmor(wearer->GetArmor());
    HouseGame::Strike(attacker, wearer);
    EXPECT_EQ(wearer->GetMaxHitPoints() - wearer->GetHitPoints(), 5);
    // Spell damage keeps its amount.
    const int hp = wearer->GetHitPoints();
    // Carries flags 12, one of the unchanged cases in the table. With the bonus the loss would be
    // 1 + 4 = 5 instead of 1.
    wearer->Ding(nullptr, nullptr, 1, 12);
    EXPECT_EQ(wearer->GetHitPoints(), hp - 1);
}

// --- Erisian Blade.

TEST_F(UnmakingTest, ErisianBladeGrowsByTheHousesOfItsGroupOnSwordsmenOnly) {
    // A group of one archer and no swordsman, so the cast has to be refused by the class of its
    // target.
    CGroup* archers = game.Group(game.Red(), 2, 2, 0, 1);
    EXPECT_FALSE(game.CastOn(577, game.Red(), archers->GetFirstCreature()));
    // Alone: its own house.
    CGroup* alone = game.Group(game.Red(), 4, 4, 1);
    QVCreature* bearer = alone->GetFirstCreature();
    const int melee = bearer->GetMelee();
    ArtNames art;
    // Installs a local object as the image source that the cards share. It has to be taken out
    // again before art goes out of scope, or the cards would keep a dangling pointer.
    CardLayers::SetCardArtImages(&art);
    CSpell* blade = game.CastOn(577, game.Red(), bearer);
    ASSERT_TRUE(blade);
    EXPECT_EQ(bearer->GetMelee(), melee + 1);
    // Three Nature recruits and a Death one: two houses.
    CGroup* mixed = game.Group(game.Red(), 7, 7, 3, 0, 512);
    house.AddRecruit(mixed, 0x1000, 128);
    QVCreature* swordsman = mixed->GetFirstCreature();
    const int mixedMelee = swordsman->GetMelee();
    ASSERT_TRUE(game.CastOn(577, game.Red(), swordsman));
    // The gain is 2 for four recruits: the blade counts distinct houses, here 512 and 128, not
    // heads.
    EXPECT_EQ(swordsman->GetMelee(), mixedMelee + 2);
    // Its weapon images are the "erisian" ones.
    blade->GetWeaponArt(1, 2);
    // The first argument picks the image: 1 asked for the swing picture and 2 asks for the shoot
    // picture.
    blade->GetWeaponArt(2, 2);
    CardLayers::SetCardArtImages(nullptr);
    ASSERT_EQ(art.asked.size(), 2u);
    EXPECT_EQ(art.asked[0], CardLayers::TrophyImagePath("erisian", "swing"));
    EXPECT_EQ(art.asked[1], CardLayers::TrophyImagePath("erisian", "shoot"));
}

// --- Iron Shillelagh.

struct ShillelaghTest : UnmakingTest {
    QVCreature* bearer = nullptr;
    CSpell* club = nullptr;
    // Runs before each test of this fixture. A failed assertion here makes GoogleTest skip the
    // test body, so the tests can use club without checking it.
    void SetUp() override {
        CGroup* red = game.Group(game.Red(), 2, 2, 1);
        bearer = red->GetFirstCreature();
        club = game.CastOn(586, game.Red(), bearer);
        ASSERT_TRUE(club);
    }
};

TEST_F(ShillelaghTest, HittingAMakingRecruitEndsEveryEnchantmentOfItsGroup) {
    CGroup* blue = game.Group(game.Blue(), 2, 3, 1, 1, 4);
    std::vector<QVCreature*> two = blue->Walk();
    QVCreature* archer = two[1];
    ASSERT_TRUE(IsOfHouseAndClass(archer, 4, 0x2000));
    // One enchantment goes on the struck archer and one on its companion, so the test can tell a
    // group-wide ending from one limited to the victim.
    CSpell* onArcher = Put(575, game.Red(), archer);
    CSpell* onOther = Put(4198, game.Red(), two[0]);
    ASSERT_TRUE(onArcher && onOther);
    // The references keep both spells readable after they end, when the creatures may have let go
    // of them.
    SpellRef a(onArcher), b(onOther);
    HouseGame::Fight(bearer->GetGroup(), blue);
    // Without armour the blow causes a wound, which the assertion after the strike confirms before
    // the endings are judged.
    archer->SetCurrentArmor(0);
    const int shown = Shown();
    HouseGame::Strike(bearer, archer);
    ASSERT_GT(archer->GetWounds(), 0);
    EXPECT_TRUE(onArcher->HasEnded());
    EXPECT_TRUE(onOther->HasEnded());
    // Two spells ended but the effect was shown once: it goes with the hit, not with each ended
    // spell.
    EXPECT_EQ(Shown(), shown + 1);
    EXPECT_FALSE(club->HasEnded());
}

TEST_F(ShillelaghTest, HittingAnythingElseEndsOnlyTheVictimsCreatureEnchantments) {
    // Fixes the coming draw before the cast so that the size of the summoned group is known. The
    // test needs two creatures, one to hit and one to spare.
    qvtest::NextDrawIs(7, 0);
    ASSERT_TRUE(game.CastOn(573, game.Blue(), game.At(2, 3)));
    std::vector<QVCreature*> gnax = game.At(2, 3)->GetGroup()->Walk();
    ASSERT_EQ(gnax.size(), 2u);
    CSpell* hit = Put(4198, game.Red(), gnax[0]);
    CSpell* spared = Put(4198, game.Red(), gnax[1]);
    ASSERT_TRUE(hit && spared);
    SpellRef a(hit), b(spared);
    // Helper 4200 does not carry the enchant flag, as the registration test checks, so it has to
    // outlast the hit that ends 4198 on the same creature.
    CSpell* ownHelper = gnax[0]->FindSpell(4200);
    ASSERT_TRUE(ownHelper);
    const int shown = Shown();
    // The hook is called directly, so neither a missed attack nor armour can keep the club's
    // effect from running.
    club->OnDealDamage(gnax[0], 1);
    EXPECT_TRUE(hit->HasEnded());
    EXPECT_FALSE(spared->HasEnded());
    // A helper of no card is no enchantment.
    EXPECT_FALSE(ownHelper->HasEnded());
    EXPECT_EQ(Shown(), shown + 1);
    // Nothing left to end: no effect shown.
    club->OnDealDamage(gnax[0], 1);
    // A null victim has to be tolerated and, like a victim with nothing left to end, shows no
    // effect.
    club->OnDealDamage(nullptr, 1);
    EXPECT_EQ(Shown(), shown + 1);
}

TEST_F(ShillelaghTest, ItEndsAfterFourTurns) {
    // Keeps the club readable after it ends, so HasEnded can still be asked once the bearer has
    // lost it.
    SpellRef held(club);
    for (int turn = 0; turn < 3; ++turn) {
        game.RunTurn();
        EXPECT_FALSE(club->HasEnded()) << turn;
    }
    // The fourth turn is run outside the loop because its expected result is the opposite: the
    // club lasts through three turns and ends with this one.
    game.RunTurn();
    EXPECT_TRUE(club->HasEnded());
    EXPECT_EQ(bearer->FindSpell(586), nullptr);
}

} // namespace
