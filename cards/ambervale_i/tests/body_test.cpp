// The Body cards in a real game: cast through the kernel's cast path,
// turns run by the turn runner.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cards/ambervale_i/body.h"
#include "cards/ambervale_i/card_layer_support.h"
#include "model/board_screen.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/model_rules.h"
#include "model/rules_groups.h"
#include "model/rules_recruits.h"
#include "model/square.h"
#include "platform/message_box.h"
#include "spells/layer_support.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

// Copies the group's linked chain into a vector, so a test can index recruits by position and keep
// the pointers while the group changes. A null group gives an empty vector, and dead creatures
// still in the chain are not filtered out.
std::vector<QVCreature*> Creatures(CGroup* group) {
    std::vector<QVCreature*> out;
    for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
        out.push_back(c);
    return out;
}
int Living(CGroup* group) {
    int n = 0;
    for (QVCreature* c : Creatures(group)) n += c->IsAlive();
    return n;
}
// A dead creature does not count even if the spell is still on it, so zero can also mean that the
// holders have died.
int CountWithSpell(CGroup* group, int number) {
    int n = 0;
    for (QVCreature* c : Creatures(group)) n += c->IsAlive() && c->FindSpell(number) != nullptr;
    return n;
}

// A screen that records the sounds played.
class SoundScreen : public IBoardScreen {
public:
    // Keeps the ids in call order, so a test can check both that nothing was played and how often
    // one sound was.
    void PlaySoundById(int id) override { sounds.push_back(id); }
    std::vector<int> sounds;
};

// Notes the weapon images asked for.
class ArtNames : public CardLayers::ICardArtImages {
public:
    CDIB* ImageById(int) override { return nullptr; }
    // Returns no image, so the caller gets nothing to draw and only the requested file name is
    // kept. The kind argument is not recorded.
    CDIB* NationExtraImage(const std::string& file, int) override {
        asked.push_back(file);
        return nullptr;
    }
    std::vector<std::string> asked;
};

// The constructor body runs after screen and game are built, and the destructor body before they
// are destroyed, so the global board screen pointer is cleared while screen still exists.
// Declaring screen before game also makes it outlive the game.
struct BodyTest : ::testing::Test {
    BodyTest() {
        qvplatform::SetHeadlessMode(1);
        SetBoardScreen(&screen);
    }
    ~BodyTest() override {
        SetBoardScreen(nullptr);
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
    // Two groups in battle with each other.
    void Fight(CGroup* a, CGroup* b) {
        // The link has to be set on both sides. The tests then call the combat and death hooks
        // directly, without running a battle.
        a->SetOpponent(b);
        b->SetOpponent(a);
    }
    // A square can hold groups of several players, so the owner picks the group. Returns the first
    // match, or null when the owner has none there, which callers check before using it.
    CGroup* GroupOnSquare(CSquare* square, CPlayer* owner) {
        for (CGroup* g : square->GetGroups())
            if (g->GetOwner() == owner) return g;
        return nullptr;
    }
    SoundScreen screen;
    CardGame game;
};

TEST_F(BodyTest, EveryCardAndHelperAnswersItsNumberAndName) {
    struct Case {
        int number;
        const char* name;
    } cases[] = {{6, "Rite of Growth"},   {44, "Strength of Body"}, {79, "Regenerate"},
                 {98, "Healing Balm"},    {141, "Nomadic Tribe"},   {146, "Ritual Cleansing"},
                 {163, "Xia's Walk"},     {187, "Shaman's Walk"},   {212, "Fortitude"},
                 {312, "Minotaur"},       {314, "Lycanthropy"},     {321, "Giant"},
                 {353, "Nereid's Curse"}, {356, "Mountain Climb"},  {687, "Fleetness"},
                 {688, "Complacency"},    {689, "Circle of Wisdom"}};
    for (const Case& c : cases) {
        SpellRef spell(CreateSpell(c.number, game.Red()));
        // Stops the test on a null spell, since the next checks dereference it.
        ASSERT_TRUE(spell) << c.number;
        EXPECT_EQ(spell->GetNumber(), c.number);
        EXPECT_EQ(spell->GetName(), c.name);
    }
    for (int helper : {4141, 4142, 4144}) {
        SpellRef spell(CreateSpell(helper, game.Red()));
        ASSERT_TRUE(spell) << helper;
        EXPECT_EQ(spell->GetNumber(), helper);
    }
    // Made by their cards alone.
    for (int helper : {4120, 4190, 4191})
        EXPECT_EQ(CreateSpell(helper, game.Red()), nullptr) << helper;
    // The card names 4142 as its helper, the axe handed out in the minotaur test below.
    SpellRef minotaur(CreateSpell(312, game.Red()));
    EXPECT_EQ(minotaur->GetHelperId(), 4142);
}

TEST_F(BodyTest, RegenerateHealsFullyAtEveryCommencePhase) {
    CGroup* group = game.Group(game.Red(), 4, 4, 1);
    QVCreature* c = group->GetFirstCreature();
    ASSERT_TRUE(game.CastOn(79, game.Red(), c));
    for (int turn = 0; turn < 2; ++turn) {
        // Leaves exactly one hit point. The second pass depends on the full heal of the first: the
        // same damage on a recruit still badly wounded would kill it, and the check below would
        // stop the test.
        c->Ding(nullptr, nullptr, c->GetMaxHitPoints() - 1, 12);
        ASSERT_TRUE(c->IsAlive());
        game.RunTurn();
        EXPECT_EQ(c->GetWounds(), 0) << turn;
    }
}

TEST_F(BodyTest, RiteOfGrowthAndFortitudeRaiseTheMaximumAndHealAtOnce) {
    CGroup* group = game.Group(game.Red(), 4, 4, 4);
    QVCreature* c = group->GetFirstCreature();
    int max = c->GetMaxHitPoints();
    int melee = c->GetMelee();
    // The wounds come before the cast so that the rise in hit points shows. With a maximum of 5, a
    // recruit stands at 3 of 5, and Fortitude makes that 5 of 7.
    for (QVCreature* m : Creatures(group)) m->Ding(nullptr, nullptr, 2, 12);
    ASSERT_TRUE(game.CastOn(212, game.Red(), group));
    // Every creature of the group, the original's and each copy's, heals.
    for (QVCreature* m : Creatures(group)) {
        EXPECT_EQ(m->GetMaxHitPoints(), max + 2);
        EXPECT_EQ(m->GetHitPoints(), max);
    }
    // Stacks on Fortitude: maximum and hit points both rise by 4 more, so 5 of 7 becomes 9 of 11.
    // Only this one creature is the target.
    ASSERT_TRUE(game.CastOn(6, game.Red(), c));
    EXPECT_EQ(c->GetMaxHitPoints(), max + 6);
    EXPECT_EQ(c->GetHitPoints(), max + 4);
    EXPECT_EQ(c->GetMelee(), melee + 1);
}

TEST_F(BodyTest, StrengthOfBodyOnlyOnSwordsmen) {
    // The last two arguments count swordsmen and then archers, and the group keeps that order, so
    // c[0] is the swordsman and c[1] the archer that the card must refuse.
    CGroup* group = game.Group(game.Red(), 4, 4, 1, 1);
    std::vector<QVCreature*> c = Creatures(group);
    EXPECT_EQ(game.CastOn(44, game.Red(), c[1]), nullptr);
    int melee = c[0]->GetMelee();
    ASSERT_TRUE(game.CastOn(44, game.Red(), c[0]));
    EXPECT_EQ(c[0]->GetMelee(), melee + 1);
}

// Nomadic Tribe: the first recruit comes at the third commence phase, then
// at every second one.
TEST_F(BodyTest, NomadicTribeAddsARecruitEverySecondTurnFromTheThird) {
    CGroup* group = game.Group(game.Red(), 4, 4, 2);
    ASSERT_TRUE(game.CastOn(141, game.Red(), group));
    // The group starts with two creatures, each carrying a copy of the spell. If both copies
    // acted, the third entry would be 4 instead of 3.
    std::vector<int> sizes;
    for (int turn = 0; turn < 5; ++turn) {
        game.RunTurn();
        sizes.push_back(Living(group));
    }
    // One recruit each time: only the acting copy acts.
    EXPECT_EQ(sizes, (std::vector<int>{2, 2, 3, 3, 4}));
}

TEST_F(BodyTest, NomadicTribeRecruitsBySizeAndNotIntoAFullGroup) {
    struct Case {
        int size;
        int added;
        int kind;
    } cases[] = {{3, 1, 0x1000}, {4, 1, 0x2000}, {7, 1, 0x2000}, {8, 0, 0}};
    for (const Case& k : cases) {
        // Spreads the cases over separate squares: size 3 goes to (5, 2), 4 to (6, 2), 7 to (4, 3)
        // and 8 to (5, 3), so no group meets another.
        CGroup* group = game.Group(game.Red(), 2 + k.size % 5, 2 + k.size / 5, k.size);
        ASSERT_TRUE(game.CastOn(141, game.Red(), group)) << k.size;
        // Every copy is asked; only one acts.
        for (QVCreature* c : Creatures(group)) {
            CSpell* s = c->FindSpell(141);
            ASSERT_TRUE(s);
            // Puts the copy on its last turn, so one direct call of the commence hook is enough
            // and no turns need to run. The loop walks a list taken beforehand, so a recruit added
            // on the way is not asked itself.
            s->SetRemainingTurns(1);
            s->OnCommencePhase();
        }
        EXPECT_EQ(Living(group), k.size + k.added) << k.size;
        if (k.added) {
            // New recruits join at the end of the chain, so the last entry is the one just added.
            // For size 8 nothing was added and there is no kind to check.
            QVCreature* last = Creatures(group).back();
            EXPECT_EQ(ClassBitsOf(last), k.kind) << k.size;
            EXPECT_EQ(last->GetHouseBit(), 1) << k.size;
        }
    }
}

TEST_F(BodyTest, TheGiantHurlsAtASharedRandomFighterButNotAtNovices) {
    // Terrain 3 is Mountain, which the Giant's cast requires on or beside its square.
    AddTerrainToSquare(game.At(4, 4), 3, nullptr, false, true);
    ASSERT_TRUE(game.CastOn(321, game.Red(), game.At(4, 4)));
    CGroup* giants = GroupOnSquare(game.At(4, 4), game.Red());
    ASSERT_TRUE(giants);
    QVCreature* giant = giants->GetFirstCreature();
    CSpell* rock = giant->FindSpell(4144);
    ASSERT_TRUE(rock);
    EXPECT_TRUE(Layers::HasWalkAbility(giant, 4));

    CGroup* novices = CreateGroupOnSquare(game.Blue(), game.At(4, 5));
    QVCreature* novice = MakeRecruitForGroup(novices, game.At(4, 5), 1, 0x8000, 0);
    ASSERT_TRUE(novice);
    novice->SetKind(8);
    // Adds the novice only if the factory call left it without a group, so that it is not linked
    // twice.
    if (!novice->GetGroup()) novices->AddCreature(novice, -1);
    ASSERT_EQ(novices->GetFirstCreature(), novice);
    Fight(giants, novices);
    // The hook answers 5 whether or not a rock is thrown, so the result alone proves nothing. The
    // empty sound list and the unhurt novice show that it held back.
    EXPECT_EQ(rock->OnBeginCombat(), 5);
    EXPECT_TRUE(screen.sounds.empty());
    EXPECT_EQ(novices->GetFirstCreature()->GetWounds(), 0);

    CGroup* blue = game.Group(game.Blue(), 5, 5, 2, 1);
    Fight(giants, blue);
    int before = 0;
    for (QVCreature* c : Creatures(blue)) before += c->GetWounds();
    EXPECT_EQ(rock->OnBeginCombat(), 5);
    int after = 0;
    // A killed recruit counts with its full hit points, so a rock that kills still raises the
    // total. Target and damage are drawn at random, hence the check for at least one point.
    for (QVCreature* c : Creatures(blue))
        after += c->IsAlive() ? c->GetWounds() : c->GetMaxHitPoints();
    EXPECT_GE(after - before, 1);
    EXPECT_EQ(std::count(screen.sounds.begin(), screen.sounds.end(), 26), 1);
}

TEST_F(BodyTest, TheGiantNeedsAMountainOnOrBesideItsSquare) {
    // Plains with no Mountain near fails; a Mountain beside passes; the
    // square itself on Mountain passes.
    EXPECT_EQ(game.CastOn(321, game.Red(), game.At(6, 6)), nullptr);
    // Square (7, 7) touches (6, 6) only at a corner, so a diagonal neighbour counts as beside.
    AddTerrainToSquare(game.At(7, 7), 3, nullptr, false, true);
    EXPECT_TRUE(game.CastOn(321, game.Red(), game.At(6, 6)));
    EXPECT_TRUE(game.CastOn(321, game.Red(), game.At(7, 7)));
}

TEST_F(BodyTest, TheGiantsTauntSpeaksToEachPlayerInTurn) {
    AddTerrainToSquare(game.At(4, 4), 3, nullptr, false, true);
    ASSERT_TRUE(game.CastOn(321, game.Red(), game.At(4, 4)));
    // Reading back() of an empty chat would be undefined, so the test stops here if nothing was
    // said.
    ASSERT_FALSE(game.ui.chat.empty());
    EXPECT_EQ(game.ui.chat.back().text, "I grind him to dust!");
    // Square (5, 5) is diagonal to the Mountain at (4, 4), so this cast needs no terrain of its
    // own. The pronoun changes with the caster: him for Red, you for Blue.
    ASSERT_TRUE(game.CastOn(321, game.Blue(), game.At(5, 5)));
    EXPECT_EQ(game.ui.chat.back().text, "I grind you to dust!");
}

TEST_F(BodyTest, TheMinotaursAxeGoesToTheFirstSwordsmanWithoutIt) {
    ASSERT_TRUE(game.CastOn(312, game.Red(), game.At(4, 4)));
    CGroup* minotaurs = GroupOnSquare(game.At(4, 4), game.Red());
    ASSERT_TRUE(minotaurs);
    QVCreature* minotaur = minotaurs->GetFirstCreature();
    // The test calls this spell's OnDies itself with a chosen killer. The minotaur stays on the
    // board, so the hook can be repeated.
    CSpell* death = minotaur->FindSpell(4141);
    ASSERT_TRUE(death);
    CGroup* blue = game.Group(game.Blue(), 4, 5, 2, 1);
    std::vector<QVCreature*> c = Creatures(blue);

    // Outside a battle: nothing.
    death->OnDies(c[2]);
    EXPECT_EQ(CountWithSpell(blue, 4142), 0);
    Fight(minotaurs, blue);
    // Killed by the archer: the axe goes to the first swordsman, then the next.
    death->OnDies(c[2]);
    EXPECT_TRUE(c[0]->FindSpell(4142));
    death->OnDies(c[2]);
    EXPECT_TRUE(c[1]->FindSpell(4142));
    death->OnDies(c[2]);
    // The third call finds both swordsmen already holding an axe. It gives no second one and does
    // not fall back to the archer.
    EXPECT_EQ(CountWithSpell(blue, 4142), 2);
    EXPECT_EQ(c[2]->FindSpell(4142), nullptr);

    // The axe: for swordsmen only, drawn as the minotaur's.
    ArtNames images;
    // The image source is a local object behind a global pointer, so it is set for this one
    // request and cleared again before it goes out of scope.
    CardLayers::SetCardArtImages(&images);
    c[0]->FindSpell(4142)->GetWeaponArt(1, 2);
    CardLayers::SetCardArtImages(nullptr);
    EXPECT_EQ(images.asked, std::vector<std::string>{"nations\\extra\\minotaurswing.bmp"});
    SpellRef axe(CreateSpell(4142, game.Blue()));
    EXPECT_EQ(axe->GetIdentityNumber(), 312);
    EXPECT_EQ(game.CastOn(4142, game.Blue(), c[2]), nullptr);

    // Killed by a monster: nothing, even with swordsmen in the group.
    CGroup* fresh = game.Group(game.Blue(), 5, 4, 2);
    // The axe is worth one point of melee, measured against a swordsman of the new group who has
    // none.
    EXPECT_EQ(c[0]->GetMelee(), fresh->GetFirstCreature()->GetMelee() + 1);
    ASSERT_TRUE(game.CastOn(312, game.Blue(), game.At(6, 4)));
    Fight(minotaurs, fresh);
    death->OnDies(GroupOnSquare(game.At(6, 4), game.Blue())->GetFirstCreature());
    EXPECT_EQ(CountWithSpell(fresh, 4142), 0);
}

TEST_F(BodyTest, LycanthropyTurnsTheGroupIntoWolvesAndBack) {
    CGroup* group = game.Group(game.Blue(), 4, 4, 2, 1);
    std::vector<QVCreature*> recruits = Creatures(group);
    // This wound does not come back: the archer's wolf is never hurt, so r[2] has no wounds after
    // the reversal.
    recruits[2]->Ding(nullptr, nullptr, 2, 12);
    // The move is ordered before the cast, so that the test can see the order pass to the new wolf
    // group.
    CompleteGroupMoveTo(group, game.At(4, 5));
    CSpell* spell = game.CastOn(314, game.Red(), group);
    ASSERT_TRUE(spell);
    CGroup* wolves = GroupOnSquare(game.At(4, 4), game.Blue());
    ASSERT_TRUE(wolves);
    ASSERT_NE(wolves, group);
    std::vector<QVCreature*> w = Creatures(wolves);
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0]->GetName(), "Wolf");
    EXPECT_EQ(wolves->GetOwner(), game.Blue());
    ASSERT_TRUE(wolves->PeekMove());
    EXPECT_EQ(wolves->PeekMove()->GetDestination(), game.At(4, 5));
    int expected[3] = {0x1000, 0x1000, 0x2000};
    for (int i = 0; i < 3; ++i) {
        CSpell* helper = w[i]->FindSpell(4191);
        ASSERT_TRUE(helper) << i;
        // The wolves stay Blue's, but their helpers belong to Red, who cast the card.
        EXPECT_EQ(helper->GetOwner(), game.Red());
        int house = 0, classes = 0;
        ASSERT_TRUE(WolfRecruitOf(helper, house, classes));
        EXPECT_EQ(house, 1);
        EXPECT_EQ(classes, expected[i]);
    }
    CSpell* keeper = w[0]->FindSpell(4190);
    ASSERT_TRUE(keeper);
    EXPECT_EQ(keeper->GetOwner(), game.Red());
    // Every wolf has a 4191 that remembers its recruit, while the single 4190 sits on the first
    // wolf and ends the change for the whole group.
    EXPECT_EQ(CountWithSpell(wolves, 4190), 1);
    // Inspecting a wolf shows the Lycanthropy card; no computer drives it.
    int card = 0;
    w[0]->FindSpell(4191)->AlterRecruitInspectionCardId(&card);
    EXPECT_EQ(card, 314);
    // Starts as true, so a false afterwards can only come from the hook.
    bool bot = true;
    keeper->AlterBot(w[0], &bot);
    EXPECT_FALSE(bot);
    EXPECT_EQ(keeper->GetIdentityNumber(), 314);
    EXPECT_TRUE(keeper->GetEnchantFlag());

    // The wolves' wounds at the end are the ones the recruits carry back.
    w[1]->Ding(nullptr, nullptr, 1, 12);
    // Holds a reference so the keeper outlives its own expiry and can be asked again at the end of
    // the test.
    SpellRef held(keeper);
    keeper->ExpireNow();
    CGroup* back = GroupOnSquare(game.At(4, 4), game.Blue());
    ASSERT_TRUE(back);
    std::vector<QVCreature*> r = Creatures(back);
    ASSERT_EQ(r.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ClassBitsOf(r[i]), expected[i]) << i;
    EXPECT_EQ(r[0]->GetWounds(), 0);
    EXPECT_EQ(r[1]->GetWounds(), 1);
    EXPECT_EQ(r[2]->GetWounds(), 0);
    for (QVCreature* wolf : w) EXPECT_FALSE(wolf->IsAlive());

    // A second ending changes nothing.
    EXPECT_FALSE(keeper->RefreshControl());
    // A repeated reversal must not create a second set of recruits.
    EXPECT_EQ(Living(back), 3);
}

TEST_F(BodyTest, TheReversalOfDeadWolvesDoesNothing) {
    CGroup* group = game.Group(game.Red(), 4, 4, 2);
    ASSERT_TRUE(game.CastOn(314, game.Red(), group));
    CGroup* wolves = GroupOnSquare(game.At(4, 4), game.Red());
    ASSERT_TRUE(wolves);
    CSpell* keeper = wolves->GetFirstCreature()->FindSpell(4190);
    ASSERT_TRUE(keeper);
    SpellRef held(keeper);
    // The keeper's wolf dies last: its helper ends with no wolf alive.
    std::vector<QVCreature*> w = Creatures(wolves);
    // The list is taken before the first death, and walking it backwards leaves the first wolf,
    // which carries the keeper, until last.
    for (auto it = w.rbegin(); it != w.rend(); ++it) (*it)->Kick(nullptr, nullptr, 4);
    keeper->RefreshControl();
    // Neither wolves nor returned recruits may be alive in any group on the square.
    for (CGroup* g : game.At(4, 4)->GetGroups()) EXPECT_EQ(Living(g), 0);
}

TEST_F(BodyTest, FleetnessMovesTheGroupTwiceInItsTurn) {
    CGroup* group = game.Group(game.Red(), 4, 4, 2);
    CompleteGroupMoveTo(group, game.At(4, 5));
    ASSERT_TRUE(game.CastOn(687, game.Red(), group));
    game.RunTurn();
    // The order was one step from (4, 4) to (4, 5). The second step goes on in the same direction,
    // and the spell is used up within that turn.
    EXPECT_EQ(group->GetSquare(), game.At(4, 6));
    for (QVCreature* c : Creatures(group)) EXPECT_EQ(c->FindSpell(687), nullptr);
    // Without the spell the next move is a single step.
    CompleteGroupMoveTo(group, game.At(4, 7));
    game.RunTurn();
    // One step from (4, 6), where a second would have reached (4, 8).
    EXPECT_EQ(group->GetSquare(), game.At(4, 7));
}

TEST_F(BodyTest, HealingBalmMountainClimbXiasWalkAndRitualCleansing) {
    CGroup* group = game.Group(game.Red(), 4, 4, 3);
    std::vector<QVCreature*> c = Creatures(group);
    // Healing Balm: one more point of each turn's natural healing.
    CSpell* balm = game.CastOn(98, game.Red(), c[0]);
    ASSERT_TRUE(balm);
    int heal = 0;
    // The hook adds to the value passed in, so starting from 0 shows the card's own share.
    balm->AlterNaturalHealing(&heal);
    EXPECT_EQ(heal, 1);
    c[0]->Ding(nullptr, nullptr, 1, 12);
    // The commence hook by itself heals nothing, so the wound stays at 1. The extra point comes
    // only through the natural healing of a full turn.
    balm->OnCommencePhase();
    EXPECT_EQ(c[0]->GetWounds(), 1);
    // Over a turn it heals one point more than an unwrapped companion.
    c[0]->Ding(nullptr, nullptr, 3, 12);
    // Both recruits now have 4 wounds, since c[0] already had 1 and took 3 more. Any difference
    // after the turn is the balm's.
    c[2]->Ding(nullptr, nullptr, 4, 12);
    game.RunTurn();
    EXPECT_EQ(c[0]->GetWounds() + 1, c[2]->GetWounds());

    // Mountain Climb: the whole group climbs.
    ASSERT_TRUE(game.CastOn(356, game.Red(), group));
    for (QVCreature* m : c) EXPECT_TRUE(Layers::HasWalkAbility(m, 4));

    // Xia's Walk: seen by its controller only, for five turns.
    CSpell* xia = game.CastOn(163, game.Red(), c[1]);
    ASSERT_TRUE(xia);
    EXPECT_TRUE(c[1]->IsVisibleTo(game.Red()));
    EXPECT_FALSE(c[1]->IsVisibleTo(game.Blue()));
    EXPECT_TRUE(c[2]->IsVisibleTo(game.Blue()));
    EXPECT_EQ(xia->GetRemainingTurns(), 5);

    // Ritual Cleansing: the recruit's visible Alterations and Conjurations go.
    ASSERT_TRUE(game.CastOn(6, game.Blue(), c[1]));
    // The target carries Red's Xia's Walk and Blue's Rite of Growth, so the checks below show that
    // spells of both players go.
    ASSERT_TRUE(game.CastOn(146, game.Red(), c[1]));
    EXPECT_EQ(c[1]->FindSpell(6), nullptr);
    EXPECT_EQ(c[1]->FindSpell(163), nullptr);
    EXPECT_TRUE(c[1]->IsVisibleTo(game.Blue()));
    // The balm sits on another recruit of the same group and must survive, as the cleansing
    // reaches its target alone.
    EXPECT_TRUE(c[0]->FindSpell(98));
}

} // namespace
