// The Hope cards in a real game: cast through the kernel's cast path,
// turns run by the turn runner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/ambervale_i/card_layer_support.h"
#include "cards/ambervale_i/tests/town_support.h"
#include "cards/ambervale_i/tests/virtue_support.h"
#include "model/battle.h"
#include "model/group_move.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rules_creatures.h"
#include "model/rules_groups.h"
#include "model/rules_recruits.h"
#include "spells/layer_support.h"
#include "spells/spell.h"
#include "spells/spell_layers.h"
#include "spells/spell_node.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"

namespace {

using namespace virtue;
using qvtest::CardGame;

// Notes the weapon images asked for.
class ArtNames : public CardLayers::ICardArtImages {
public:
    // Lookups by id are not noted, so the list holds only names that came through
    // NationExtraImage.
    CDIB* ImageById(int) override { return nullptr; }
    CDIB* NationExtraImage(const std::string& file, int) override {
        // The name is noted before the null answer, so a test can compare names without any bitmap
        // being loaded.
        asked.push_back(file);
        return nullptr;
    }
    std::vector<std::string> asked;
};

struct HopeTest : ::testing::Test {
    // Members are built in this order and destroyed in reverse, so boxes exists before the game
    // starts and until the game is gone.
    HeadlessBoxes boxes;
    CardGame game;
};

// Nothing is cast here: each spell comes straight from CreateSpell, so only the registry and the
// answers of a fresh spell are checked.
TEST_F(HopeTest, EveryCardAndHelperAnswersItsNumberAndName) {
    struct Case {
        int number;
        const char* name;
    } cases[] = {{154, "Army of Light"},  {47, "Ascension"},      {118, "Bella's Sigil"},
                 {18, "Change of Heart"}, {306, "Farm-Boys"},     {301, "Settlement"},
                 {28, "Valiant Stand"},   {300, "Hero's Legacy"}, {214, "Leadership"},
                 {64, "Man of Iron"},     {90, "Mountain Pass"},  {318, "Pegasus"},
                 {110, "Spirit Sword"},   {22, "Sword of Zana"}};
    for (const Case& c : cases) {
        SpellRef spell(CreateSpell(c.number, game.Red()));
        ASSERT_TRUE(spell) << c.number;
        EXPECT_EQ(spell->GetNumber(), c.number);
        EXPECT_EQ(spell->GetName(), c.name);
    }
    // Checked by number alone here; the name is checked on a cast spell in the Sanctuary test
    // below.
    SpellRef sanctuary(CreateSpell(194, game.Red()));
    ASSERT_TRUE(sanctuary);
    EXPECT_EQ(sanctuary->GetNumber(), 194);
    for (int helper : {4276, 4132, 4133}) {
        SpellRef spell(CreateSpell(helper, game.Red()));
        ASSERT_TRUE(spell) << helper;
        EXPECT_TRUE(spell->GetEnchantFlag());
        EXPECT_TRUE(spell->IsStackable());
    }
    // Made by their cards alone.
    EXPECT_EQ(CreateSpell(4114, game.Red()), nullptr);
    // 4114 turns up on the group of a cast Leadership and 4275 on the squares round a cast Bella's
    // Sigil. CreateSpell answers null for both, so the tests below reach them through the card
    // that makes them.
    EXPECT_EQ(CreateSpell(4275, game.Red()), nullptr);
    SpellRef legacy(CreateSpell(300, game.Red()));
    // 4133 is also the number the Hero's Legacy test looks for on the dead hero's group mates, so
    // this id and that cast must agree.
    EXPECT_EQ(legacy->GetHelperId(), 4133);
}

TEST_F(HopeTest, ArmyOfLightAddsTwoHopeNovices) {
    PlaceTestTown(game.At(6, 6), game.Red());
    CRecruitFactory* town = game.At(6, 6)->GetFactory();
    // Read before the cast so that only the gain of 2 is checked, whatever number of novices the
    // placed town starts with.
    int before = town->NoviceCount();
    ASSERT_TRUE(game.CastOn(154, game.Red(), game.At(6, 6)));
    EXPECT_EQ(town->NoviceCount(), before + 2);
}

struct HerosLegacyTest : HopeTest {
    // The hero dies in a battle against the blue group.
    void HeroDies(CGroup* red, CGroup* blue, QVCreature* hero) {
        // The battle lives on the stack. It is set in the kernel so that the death happens during
        // a battle, and it must be cleared before this function returns, or the kernel would keep
        // a pointer to a destroyed object.
        CBattle battle(nullptr, red, blue);
        game.kernel.SetBattle(&battle);
        hero->Kick(blue->GetFirstCreature(), nullptr, 3);
        game.kernel.SetBattle(nullptr);
    }
};

TEST_F(HerosLegacyTest, TheGroupMatesInheritALevel) {
    // The last two arguments are the numbers of swordsmen and archers, swordsmen first in the
    // group. Here r[0] is the hero, and r[1] and r[2] are the two mates left to inherit.
    CGroup* red = game.Group(game.Red(), 4, 4, 2, 1);
    CGroup* blue = game.Group(game.Blue(), 4, 5, 2);
    std::vector<QVCreature*> r = Creatures(red);
    int level = r[1]->GetLevel();
    ASSERT_TRUE(game.CastOn(300, game.Red(), r[0]));
    Fight(red, blue);
    // Cleared after the cast and the Fight set-up, so the counts below cover the hero's death
    // alone.
    game.ui.Clear();
    game.ui.battleTimerRunning = true;
    HeroDies(red, blue, r[0]);
    EXPECT_EQ(CountWithSpell(red, 4133), 2);
    EXPECT_EQ(r[1]->GetLevel(), level + 1);
    // The inherited spell belongs to the player who cast the card on the hero.
    EXPECT_EQ(r[2]->FindSpell(4133)->GetOwner(), game.Red());
    // The animation runs once for each of the two mates, but the card is shown once for the whole
    // death.
    EXPECT_EQ(game.ui.Count("AnimateCreature"), 2);
    EXPECT_EQ(game.ui.Count("ShowSpellZoom"), 1);
    // The timer ran, so it runs again.
    EXPECT_EQ(game.ui.Count("StopBattleTimer"), 1);
    EXPECT_EQ(game.ui.Count("StartBattleTimer"), 1);
}

// With no mate left there is nobody to inherit, so the card is not shown. The stop request still
// comes, but the restart depends on the timer having been running: the flag is false here, so Stop
// counts 1 and Start counts 0.
TEST_F(HerosLegacyTest, AHeroAloneShowsNothingAndAStoppedTimerStaysStopped) {
    CGroup* red = game.Group(game.Red(), 4, 4, 1);
    CGroup* blue = game.Group(game.Blue(), 4, 5, 2);
    ASSERT_TRUE(game.CastOn(300, game.Red(), red->GetFirstCreature()));
    Fight(red, blue);
    game.ui.Clear();
    game.ui.battleTimerRunning = false;
    HeroDies(red, blue, red->GetFirstCreature());
    EXPECT_EQ(game.ui.Count("ShowSpellZoom"), 0);
    EXPECT_EQ(game.ui.Count("StopBattleTimer"), 1);
    EXPECT_EQ(game.ui.Count("StartBattleTimer"), 0);
}

TEST_F(HopeTest, LeadershipLeadsItsGroupAndBarsTheOpponentsMinionSpells) {
    CGroup* red = game.Group(game.Red(), 4, 4, 3);
    std::vector<QVCreature*> r = Creatures(red);
    // Taken before the cast, since every later check is a difference from these values.
    int level = r[0]->GetLevel(), melee = r[0]->GetMelee(), mateMelee = r[1]->GetMelee();
    CSpell* leadership = game.CastOn(214, game.Red(), r[0]);
    ASSERT_TRUE(leadership);
    // The spell is read through a plain pointer after it has been on the creature for a while and
    // is then expired, so the test holds a reference of its own.
    SpellRef held(leadership);
    EXPECT_EQ(r[0]->GetLevel(), level + 1);
    // The leader gains a level but no melee, while the mate gains 1 melee, although 4114 is
    // counted on all three creatures, the leader included.
    EXPECT_EQ(r[0]->GetMelee(), melee);
    EXPECT_EQ(r[1]->GetMelee(), mateMelee + 1);
    EXPECT_EQ(CountWithSpell(red, 4114), 3);
    // The opponent's minion spell is refused; the owner's is not.
    EXPECT_FALSE(game.CastOn(78, game.Blue(), r[0]));
    // Target and spell are the same as in the refused cast, so only the caster makes the
    // difference. The refused cast has to come first: spell 78 does not go twice on one creature,
    // so after this success a refusal would prove nothing about Leadership.
    EXPECT_TRUE(game.CastOn(78, game.Red(), r[0]));
    // Ending Leadership takes the group's helper with it.
    leadership->Expire();
    EXPECT_EQ(CountWithSpell(red, 4114), 0);
    // The mate is back at its first value, so the bonus came from the helper and left nothing
    // behind.
    EXPECT_EQ(r[1]->GetMelee(), mateMelee);
}

TEST_F(HopeTest, ManOfIronAndPegasusSummonTheirMonsters) {
    ASSERT_TRUE(game.CastOn(64, game.Red(), game.At(4, 4)));
    CGroup* iron = GroupOnSquare(game.At(4, 4), game.Red());
    ASSERT_TRUE(iron);
    EXPECT_EQ(Living(iron), 1);

    // Pegasus wants a Mountain on or beside its square; the monster comes
    // with its ground ward and flies.
    EXPECT_FALSE(game.CastOn(318, game.Red(), game.At(7, 7)));
    // Terrain kind 3 is the Mountain. It goes on the neighbouring square (7, 6), and the cast on
    // (7, 7) that was just refused then succeeds, so a Mountain beside the square is enough.
    AddTerrainToSquare(game.At(7, 6), 3, nullptr, false, true);
    ASSERT_TRUE(game.CastOn(318, game.Red(), game.At(7, 7)));
    CGroup* pegasus = GroupOnSquare(game.At(7, 7), game.Red());
    ASSERT_TRUE(pegasus);
    // Both spells are looked up on the creature itself, not on its square, so they travel with it
    // when it moves.
    EXPECT_TRUE(pegasus->GetFirstCreature()->FindSpell(4270));
    EXPECT_TRUE(pegasus->GetFirstCreature()->FindSpell(371));
    EXPECT_TRUE(pegasus->GetFirstCreature()->HasWalkAbility(32));
}

TEST_F(HopeTest, MountainPassLetsTheCastersFightersCrossOnly) {
    // The same square refuses the card while it is bare and takes it once the Mountain is there.
    EXPECT_FALSE(game.CastOn(90, game.Red(), game.At(5, 5)));
    AddTerrainToSquare(game.At(5, 5), 3, nullptr, false, true);
    CSpell* pass = game.CastOn(90, game.Red(), game.At(5, 5));
    ASSERT_TRUE(pass);
    CGroup* red = game.Group(game.Red(), 5, 4, 1);
    CGroup* blue = game.Group(game.Blue(), 6, 4, 1);
    // The plan questions are put to the spell directly. The square passed is the other end of the
    // step: where the group comes from when entering, where it goes when leaving. The caster's
    // group gets 6 both ways, the opponent's gets 5.
    EXPECT_EQ(pass->OnPlanEnter(red, game.At(5, 4)), 6);
    EXPECT_EQ(pass->OnPlanExit(red, game.At(5, 4)), 6);
    EXPECT_EQ(pass->OnPlanEnter(blue, game.At(6, 4)), 5);
    // Over the Mountain for real.
    CompleteGroupMoveTo(red, game.At(5, 5));
    game.RunTurn();
    // The answers above are only what the spell says; this checks that the turn runner acts on
    // them and the group really ends on the Mountain.
    EXPECT_EQ(red->GetSquare(), game.At(5, 5));
}

TEST_F(HopeTest, SanctuaryRefusesEveryBattleOnItsSquare) {
    CSpell* sanctuary = game.CastOn(194, game.Red(), game.At(4, 4));
    ASSERT_TRUE(sanctuary);
    EXPECT_EQ(sanctuary->GetName(), "Sanctuary");
    CGroup* red = game.Group(game.Red(), 4, 4, 2);
    CGroup* blue = game.Group(game.Blue(), 4, 5, 2);
    game.ui.Clear();
    // Both hooks answer 4, the same value other cards here give when they refuse something. The
    // two calls together show the card once, so a long run of rounds does not repeat the display.
    EXPECT_EQ(sanctuary->OnBeginCombat(), 4);
    EXPECT_EQ(sanctuary->OnNewCombatRound(1), 4);
    EXPECT_EQ(game.ui.Count("ShowSpellZoom"), 1);
    // Opposing groups on neighbouring squares fight when a turn runs, as the Sword of Zana test
    // relies on with this same layout. Here nobody falls, though only red's square carries the
    // spell.
    game.RunTurn();
    EXPECT_EQ(Living(red), 2);
    EXPECT_EQ(Living(blue), 2);
}

TEST_F(HopeTest, SpiritSwordPiercesWithAMeleeWeaponAndShowsItsArt) {
    CGroup* red = game.Group(game.Red(), 4, 4, 1, 1);
    QVCreature* swordsman = red->GetFirstCreature();
    // The second creature is the archer. It is refused first, so the later success on the
    // swordsman shows that the weapon decides.
    EXPECT_FALSE(game.CastOn(110, game.Red(), swordsman->GetNext()));
    int melee = swordsman->GetMelee();
    CSpell* sword = game.CastOn(110, game.Red(), swordsman);
    ASSERT_TRUE(sword);
    EXPECT_EQ(swordsman->GetMelee(), melee + 1);
    // The hook changes the value in place. A flavour of 1 gains the bit 8 and becomes 9, while 2
    // comes back as 2, so missile attacks do not pierce.
    int flavour = 1, missile = 2;
    sword->AlterWeaponFlavor(&flavour);
    sword->AlterWeaponFlavor(&missile);
    EXPECT_EQ(flavour, 1 | 8);
    EXPECT_EQ(missile, 2);
    ArtNames images;
    // The image source is a local object, so the global pointer to it is set back to null before
    // the test ends and images is destroyed.
    CardLayers::SetCardArtImages(&images);
    sword->GetWeaponArt(1, 2);
    CardLayers::SetCardArtImages(nullptr);
    // The whole list is compared, so exactly one image may be asked for.
    EXPECT_EQ(images.asked, std::vector<std::string>{"nations\\extra\\spiritswing.bmp"});
}

TEST_F(HopeTest, FarmBoysHelperSwitchesItsArtWithTheWeapon) {
    CGroup* red = game.Group(game.Red(), 4, 4, 1);
    QVCreature* boy = red->GetFirstCreature();
    int level = boy->GetLevel();
    ArtNames images;
    // Set before the cast, because the helper already asks for its two swing and shot images while
    // it is being cast.
    CardLayers::SetCardArtImages(&images);
    CSpell* helper = game.CastOn(4132, game.Red(), boy);
    ASSERT_TRUE(helper);
    // The helper costs one level but never takes it below zero: level 1 becomes 0, and level 0
    // stays 0.
    EXPECT_EQ(boy->GetLevel(), std::max(level - 1, 0));
    // Both images at once, each under its own name.
    EXPECT_EQ(images.asked, (std::vector<std::string>{"nations\\extra\\pitchforkswing.bmp",
                                                      "nations\\extra\\slingshoot.bmp"}));
    images.asked.clear();
    helper->GetWeaponArt(0, 0);
    EXPECT_EQ(images.asked, std::vector<std::string>{"nations\\extra\\pitchfork.bmp"});
    // The recruit takes up a bow: the next weapon-art request follows it.
    SetBow(boy, true);
    ASSERT_TRUE(boy->HasMissileWeapon());
    images.asked.clear();
    // Having the bow is not enough to change the art: this request still asks for the pitchfork.
    // Only after the request with 0x100 does the same (0, 0) request ask for the sling.
    helper->GetWeaponArt(0, 0);
    EXPECT_EQ(images.asked, std::vector<std::string>{"nations\\extra\\pitchfork.bmp"});
    helper->GetWeaponArt(0x100, 0);
    helper->GetWeaponArt(0, 0);
    CardLayers::SetCardArtImages(nullptr);
    // Only the last name is compared, so whatever the 0x100 request asked for is left open.
    EXPECT_EQ(images.asked.back(), "nations\\extra\\sling.bmp");
}

TEST_F(HopeTest, SwordOfZanaDestroysTheEnemyAtItsBattlesStart) {
    CGroup* red = game.Group(game.Red(), 4, 4, 2);
    CGroup* blue = game.Group(game.Blue(), 4, 5, 3);
    CSpell* sword = game.CastOn(22, game.Red(), red);
    ASSERT_TRUE(sword);
    // The card was cast on the group, but the spell watched here is the one on its first creature.
    // It is held because it ends during the turn and is read afterwards.
    SpellRef held(red->GetFirstCreature()->FindSpell(22));
    (void)blue;
    // No move is ordered: the two groups stand side by side, and that alone brings on the battle.
    game.RunTurn();
    // The wiped-out group has left the board.
    EXPECT_EQ(GroupOnSquare(game.At(4, 5), game.Blue()), nullptr);
    // Two against three without a loss, so the enemy fell to the card before it could strike.
    EXPECT_EQ(Living(red), 2);
    EXPECT_TRUE(held->HasEnded());
    EXPECT_EQ(CountWithSpell(red, 22), 0);
}

TEST_F(HopeTest, SwordOfZanaIsNeverCastOnAGroupInsideAStructure) {
    PlaceTestTown(game.At(6, 6), game.Red());
    // Town and group both belong to the caster, so ownership cannot be the reason for the refusal.
    CGroup* inside = game.Group(game.Red(), 6, 6, 2);
    EXPECT_FALSE(game.CastOn(22, game.Red(), inside));
}

} // namespace

namespace {

TEST_F(HopeTest, AscensionTakesTheMinionAtOnce) {
    CGroup* red = game.Group(game.Red(), 4, 4, 2);
    QVCreature* chosen = red->GetFirstCreature();
    ASSERT_TRUE(game.CastOn(47, game.Red(), chosen));
    // No turn has run, so the death comes from the cast itself. The second creature of the group
    // must stay alive.
    EXPECT_FALSE(chosen->IsAlive());
    EXPECT_EQ(Living(red), 1);
}

struct BellasSigilTest : HopeTest {
    BellasSigilTest() {
        // The cast sits in the constructor, after the base fixture has built the game. Fatal
        // ASSERT macros cannot be used in a constructor, so a failed cast is only reported by the
        // EXPECT below.
        sigil = game.CastOn(118, game.Red(), game.At(5, 5));
        EXPECT_TRUE(sigil);
        held = SpellRef(sigil);
    }
    // Looks at the four squares that share a side with the sigil. Each adds 1 or 0, so two
    // children on one square would still count once.
    int Children() {
        int n = 0;
        for (CSquare* s : {game.At(5, 4), game.At(5, 6), game.At(4, 5), game.At(6, 5)})
            n += s->FindSpell(4275) != nullptr;
        return n;
    }
    CSpell* sigil = nullptr;
    SpellRef held;
};

TEST_F(BellasSigilTest, ItsSquareRefusesSummoningsAndMonsters) {
    EXPECT_EQ(Children(), 4);
    // A diagonal neighbour gets no child; only the four straight ones do.
    EXPECT_EQ(game.At(4, 4)->FindSpell(4275), nullptr);
    EXPECT_FALSE(game.CastOn(64, game.Blue(), game.At(5, 5)));
    // The same card and caster succeed away from the sigil, so the refusal just before came from
    // the square.
    ASSERT_TRUE(game.CastOn(64, game.Blue(), game.At(8, 8)));
    CGroup* iron = GroupOnSquare(game.At(8, 8), game.Blue());
    CGroup* recruits = game.Group(game.Blue(), 2, 2, 1);
    EXPECT_EQ(sigil->OnPlanEnter(iron, game.At(8, 7)), 4);
    // Only the refusing answer 4 is ruled out for recruits; which other answer they get does not
    // matter here.
    EXPECT_NE(sigil->OnPlanEnter(recruits, game.At(2, 3)), 4);
    // Refusing a summoning or a monster does not use the sigil up.
    EXPECT_FALSE(sigil->HasEnded());
}

TEST_F(BellasSigilTest, AMonsterSummonedBesideItIsFrozenAndTheSigilEnds) {
    CSpell* child = game.At(5, 6)->FindSpell(4275);
    ASSERT_TRUE(child);
    // Held before the summoning, since that cast ends the child and its state is read afterwards.
    SpellRef heldChild(child);
    ASSERT_TRUE(game.CastOn(64, game.Blue(), game.At(5, 6)));
    CGroup* iron = GroupOnSquare(game.At(5, 6), game.Blue());
    ASSERT_TRUE(iron);
    EXPECT_EQ(CountWithSpell(iron, 4276), 1);
    // Blue summoned the monster, yet the freezing spell belongs to red, the owner of the sigil.
    EXPECT_EQ(iron->GetFirstCreature()->FindSpell(4276)->GetOwner(), game.Red());
    EXPECT_EQ(iron->GetFirstCreature()->FindSpell(4276)->OnPlanMove(iron, game.At(5, 7)), 4);
    EXPECT_TRUE(sigil->HasEnded());
    EXPECT_TRUE(child->HasEnded());
    // One child was touched, but all four go, because the sigil ends as a whole.
    EXPECT_EQ(Children(), 0);
    // A second summoning there is free.
    ASSERT_TRUE(game.CastOn(64, game.Blue(), game.At(6, 5)));
    EXPECT_EQ(CountWithSpell(GroupOnSquare(game.At(6, 5), game.Blue()), 4276), 0);
}

TEST_F(BellasSigilTest, AMonsterGroupEnteringBesideItIsFrozenOncePerCreature) {
    // Summoned two squares from the child on (5, 6), so the cast itself sets nothing off and the
    // monster has to walk in.
    ASSERT_TRUE(game.CastOn(64, game.Blue(), game.At(5, 8)));
    CGroup* iron = GroupOnSquare(game.At(5, 8), game.Blue());
    ASSERT_TRUE(iron);
    CompleteGroupMoveTo(iron, game.At(5, 7));
    game.RunTurn();
    // (5, 7) lies next to a child but has none of its own, so the first step leaves the sigil in
    // place. The second step, onto (5, 6), sets it off.
    EXPECT_FALSE(sigil->HasEnded());
    CompleteGroupMoveTo(iron, game.At(5, 6));
    game.RunTurn();
    EXPECT_EQ(iron->GetSquare(), game.At(5, 6));
    EXPECT_EQ(CountWithSpell(iron, 4276), 1);
    EXPECT_TRUE(sigil->HasEnded());
}

TEST_F(BellasSigilTest, EveryCreatureOfASummonedMonsterGroupIsFrozenOnce) {
    ASSERT_TRUE(game.CastOn(60, game.Blue(), game.At(5, 6)));
    CGroup* trolls = GroupOnSquare(game.At(5, 6), game.Blue());
    ASSERT_TRUE(trolls);
    std::vector<QVCreature*> c = Creatures(trolls);
    ASSERT_EQ(c.size(), 3u);
    for (QVCreature* troll : c) {
        // The spell list is walked node by node because a lookup by number would only show that
        // 4276 is there, not that it is there twice. Nodes without a spell are skipped.
        int frost = 0;
        for (CSpellNode* n = troll->GetSpellList(true); n; n = n->Next())
            frost += n->Spell() && n->Spell()->GetNumber() == 4276;
        EXPECT_EQ(frost, 1);
    }
    EXPECT_TRUE(sigil->HasEnded());
    EXPECT_EQ(Children(), 0);
}

// The same route as the monster's walk above, but with recruits: the sigil reacts to what leads
// the group, not to the mere entry.
TEST_F(BellasSigilTest, ARecruitLedGroupChangesNothing) {
    CGroup* blue = game.Group(game.Blue(), 5, 8, 2);
    CompleteGroupMoveTo(blue, game.At(5, 7));
    game.RunTurn();
    CompleteGroupMoveTo(blue, game.At(5, 6));
    game.RunTurn();
    EXPECT_EQ(blue->GetSquare(), game.At(5, 6));
    EXPECT_EQ(CountWithSpell(blue, 4276), 0);
    EXPECT_FALSE(sigil->HasEnded());
    EXPECT_EQ(Children(), 4);
}

TEST_F(HopeTest, SettlementBuildsTheTownForTheGroupsController) {
    CGroup* blue = game.Group(game.Blue(), 5, 5, 2);
    ASSERT_TRUE(game.CastOn(301, game.Red(), blue));
    // The group is used up by the building. The caster and the group's controller are different
    // players here, so the checks below can tell whose town it becomes (blue's) and who owns spell
    // 4235 on it (red).
    EXPECT_EQ(GroupOnSquare(game.At(5, 5), game.Blue()), nullptr);
    CRecruitFactory* town = game.At(5, 5)->GetFactory();
    ASSERT_TRUE(town);
    EXPECT_EQ(town->GetOwner(), game.Blue());
    CSpell* colony = game.At(5, 5)->FindSpell(4235);
    ASSERT_TRUE(colony);
    EXPECT_EQ(colony->GetOwner(), game.Red());
}

TEST_F(HopeTest, SettlementNeedsOpenGroundOffAQuorvel) {
    PlaceTestTown(game.At(6, 6), game.Red());
    CGroup* inside = game.Group(game.Red(), 6, 6, 1);
    EXPECT_FALSE(game.CastOn(301, game.Red(), inside));
    // This square has no town but is marked as a keep part, which alone must bring the second
    // refusal.
    game.At(2, 2)->SetKeepPart(1);
    CGroup* home = game.Group(game.Red(), 2, 2, 1);
    EXPECT_FALSE(game.CastOn(301, game.Red(), home));
    // A refused cast must not cost the group, although a successful one does.
    EXPECT_EQ(Living(home), 1);
}

TEST_F(HopeTest, ValiantStandArmsTheSwordsmenOfItsStructureForOneBattle) {
    PlaceTestTown(game.At(5, 5), game.Red());
    CGroup* red = game.Group(game.Red(), 5, 5, 1, 1);
    std::vector<QVCreature*> r = Creatures(red);
    int melee = r[0]->GetMelee(), archer = r[1]->GetMelee();
    // Cast on the square, not on the group, yet it raises the swordsman inside by 2 and leaves the
    // archer alone.
    CSpell* stand = game.CastOn(28, game.Red(), game.At(5, 5));
    ASSERT_TRUE(stand);
    SpellRef held(stand);
    EXPECT_EQ(r[0]->GetMelee(), melee + 2);
    EXPECT_EQ(r[1]->GetMelee(), archer);
    game.Group(game.Blue(), 5, 6, 1);
    // The blue group next to the town brings on the one battle the card lasts for. Its outcome is
    // not fixed, so the last check looks only at swordsmen that are still there.
    game.RunTurn();
    EXPECT_TRUE(stand->HasEnded());
    // The stand is over for the swordsmen still there.
    if (CGroup* still = GroupOnSquare(game.At(5, 5), game.Red()))
        for (QVCreature* c : Creatures(still))
            if (c->IsAlive() && (ClassBitsOf(c) & 0x1000)) EXPECT_EQ(c->GetMelee(), melee);
}

} // namespace

namespace {

// On a structure: notes the living creatures on its square when the
// structure changes owner.
class OwnerChangeWatch : public ESpell<CSpell, 4, 64> {
public:
    using ESpell::ESpell;
    int GetNumber() const override { return 4098; }
    void OnStructureChangeOwner() override {
        // The base handling runs first; the count is then taken from the square as it stands at
        // that moment.
        ESpell::OnStructureChangeOwner();
        auto* square = dynamic_cast<CSquare*>(GetTarget());
        if (!square) return;
        livingAtChange = 0;
        for (CGroup* group : square->GetGroups()) livingAtChange += Living(group);
    }
    // Stays -1 if the event never comes or the target is not a square, so a 0 proves both that the
    // owner changed and that nobody was alive there.
    int livingAtChange = -1;
};

TEST_F(HopeTest, ChangeOfHeartTakesANeutralTownAfterRemovingItsGroup) {
    PlaceTestTown(game.At(5, 5), game.Neutral());
    CGroup* inside = game.Group(game.Neutral(), 5, 5, 2);
    std::vector<QVCreature*> c = Creatures(inside);
    auto* watch = new OwnerChangeWatch(game.Red());
    // The target has to be set before the cast, because this spell is built by hand and not
    // through CastOn.
    watch->SetTarget(game.At(5, 5));
    ASSERT_TRUE(game.Cast(watch));
    SpellRef heldWatch(watch);
    PlaceTestTown(game.At(2, 2), game.Blue());
    EXPECT_FALSE(game.CastOn(18, game.Red(), game.At(2, 2)));
    // The blue town and the empty square are both refused, which leaves a neutral structure as the
    // valid target.
    EXPECT_FALSE(game.CastOn(18, game.Red(), game.At(7, 7)));
    ASSERT_TRUE(game.CastOn(18, game.Red(), game.At(5, 5)));
    for (QVCreature* creature : c) EXPECT_FALSE(creature->IsAlive());
    EXPECT_EQ(game.At(5, 5)->GetFactory()->GetOwner(), game.Red());
    // The group was gone before the town changed hands.
    EXPECT_EQ(watch->livingAtChange, 0);
    EXPECT_EQ(game.At(2, 2)->GetFactory()->GetOwner(), game.Blue());
}

TEST_F(HopeTest, FarmBoysEquipsEveryRecruitMadeAtTheStructure) {
    PlaceTestTown(game.At(5, 5), game.Red());
    // Cast before the recruit is made, because the helper is looked for straight after the making,
    // with no turn run in between.
    ASSERT_TRUE(game.CastOn(306, game.Red(), game.At(5, 5)));
    QVCreature* recruit = MakeRecruitOnSquare(game.At(5, 5), 1, 0x1000, 0, 1.0);
    ASSERT_TRUE(recruit);
    CSpell* helper = recruit->FindSpell(4132);
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->GetOwner(), game.Red());
    QVCreature* elsewhere = MakeRecruitOnSquare(game.At(2, 2), 1, 0x1000, 0, 1.0);
    // No recruit may come of the call on a bare square, so the check applies only if one was made.
    if (elsewhere) EXPECT_EQ(elsewhere->FindSpell(4132), nullptr);
}

} // namespace
