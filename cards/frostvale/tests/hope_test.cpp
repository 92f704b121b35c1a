// The Frostvale Hope cards in a real game: cast through the kernel's cast
// path, their turns run by the turn runner.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "cards/frostvale/hope_layers.h"
#include "kernel/game/game_player.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rules_creatures.h"
#include "model/rules_recruits.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "model/town.h"
#include "model/trainee_scope.h"
#include "model/vocabulary.h"
#include "spells/spell.h"
#include "spells/spell_layers.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_identities.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

// A shown structure enchantment of no card.
class HStructureMark : public THelper<4997, 0, ESpell<CSpell, 3, 64>> {
public:
    // THelper leaves a spell hidden unless told otherwise, and a dispel passes over hidden spells.
    // The mark has to be shown to be a candidate at all.
    explicit HStructureMark(CPlayer* owner) : THelper(owner) { SetEnchantFlag(true); }
};

// The house as a bit, in the form GetHouseBit returns it, and not as a house index.
constexpr int kHope = 2048;

struct FrostvaleHopeTest : ::testing::Test {
    qvtest::Headless headless;
    CardGame game;

    // World spells need a target too: the world itself is passed, and CastOn gives a false result
    // when the cast is refused.
    CSpell* OnWorld(int number, CPlayer* owner) { return game.CastOn(number, owner, &game.world); }
    CSpell* OnSquare(int number, CPlayer* owner, CSquare* square) {
        return game.CastOn(number, owner, SpellBoard::AsTarget(square));
    }
    // A wrong coordinate throws at once, so a mistake in a test does not go on to a null square.
    // The square takes ownership of the new town, and the square is returned so that the call can
    // stand inside a cast.
    CSquare* Town(int x, int y, CPlayer* owner) {
        CSquare* square = game.At(x, y);
        if (!square) throw std::logic_error("no square there");
        square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
        return square;
    }
    // A summoned monster group of the owner on the square.
    CGroup* Monsters(CPlayer* owner, int x, int y) {
        // A failed summoning is reported but does not stop the test, so the group returned may be
        // null; a caller that uses it further has to check it.
        EXPECT_TRUE(OnSquare(60, owner, game.At(x, y)));
        return game.At(x, y)->GetGroup();
    }
    // Counts copies, which FindSpell cannot do, and leaves out those that have ended but are still
    // attached.
    static int Count(CSpellTarget* target, int number) {
        int n = 0;
        for (const SpellRef& s : AttachedSpells(target))
            n += s->GetNumber() == number && !s->HasEnded() ? 1 : 0;
        return n;
    }
    CSpellCost Cost(int first, int second) {
        CSpellCost cost;
        cost.Set(1, first, second);
        return cost;
    }
    // A spell of the number with its cost, aimed at the group.
    CSpell* OnGroupPaid(int number, CPlayer* owner, CGroup* group, int first, int second) {
        // The cost must be set before the cast, as Empathy makes its recruit pay by it. The group
        // is the target, so the card must be one that takes a group.
        CSpell* spell = CreateSpell(number, owner);
        spell->SetCost(Cost(first, second));
        spell->SetGroup(group);
        return game.Cast(spell);
    }
    // The square itself is left out, and so are positions where the board has no square. The
    // result has eight entries inside the board and fewer at an edge.
    std::vector<CSquare*> Around(int x, int y) {
        std::vector<CSquare*> out;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if ((dx || dy) && game.At(x + dx, y + dy)) out.push_back(game.At(x + dx, y + dy));
        return out;
    }
    // Adds up the helpers on all neighbours without asking which vale made them. Vales in one test
    // must stand far enough apart not to share neighbours, or the counts would mix.
    int ValeHelpersAround(int x, int y) {
        int n = 0;
        for (CSquare* s : Around(x, y)) n += Count(SpellBoard::AsTarget(s), 4305);
        return n;
    }
};

TEST_F(FrostvaleHopeTest, EveryCardAnswersItsNumberNameTypeAndTarget) {
    qvtest::ExpectCardIdentities(game.Red(), {{841, "Emancipation", 2, 128},
                                              {842, "Empathy", 3, 1},
                                              {843, "Hand of Zana", 4, 128},
                                              {844, "Illender", 2, 16},
                                              {845, "Perfection", 3, 64},
                                              {846, "Sublimity", 4, 64},
                                              {847, "Deva's Quiver", 3, 1},
                                              {848, "Vale of Peace", 3, 64},
                                              {849, "Volunteers", 4, 128},
                                              {850, "Zana's Champion", 2, 64}});
    // Identity of the helpers, which are made by MakeHelperSpell and not by CreateSpell. In these
    // three, being shown and being stackable go together, so one flag serves for both checks.
    struct Helper {
        int number, type, target;
        bool shown;
    } helpers[] = {{4305, 3, 16, true}, {4306, 3, 1, false}, {4307, 3, 8, true}};
    for (const Helper& h : helpers) {
        SpellRef helper(MakeHelperSpell(h.number, game.Red()));
        ASSERT_TRUE(helper) << h.number;
        EXPECT_EQ(helper->GetSpellType(), h.type) << h.number;
        EXPECT_EQ(helper->GetTargetType(), h.target) << h.number;
        EXPECT_EQ(helper->GetEnchantFlag(), h.shown) << h.number;
        EXPECT_EQ(helper->IsStackable(), h.shown) << h.number;
    }
    // The helper number links a card to what it makes: 841 to 4307 and 848 to 4305. The tests
    // below search by these numbers.
    SpellRef emancipation(CreateSpell(841, game.Red()));
    EXPECT_EQ(emancipation->GetHelperId(), 4307);
    SpellRef vale(CreateSpell(848, game.Red()));
    EXPECT_EQ(vale->GetHelperId(), 4305);
}

// Freed groups go to the neutral player, those of the caster included. The helper on each creature
// belongs to the caster of Emancipation and not to the former owner. Recruits are untouched, which
// separates monsters from recruits rather than friend from enemy.
TEST_F(FrostvaleHopeTest, EmancipationFreesEveryMonsterGroupOnceAndNoRecruitGroup) {
    CGroup* blueMonsters = Monsters(game.Blue(), 6, 6);
    CGroup* redMonsters = Monsters(game.Red(), 2, 8);
    CGroup* recruits = game.Group(game.Blue(), 9, 2, 2);
    ASSERT_TRUE(blueMonsters && redMonsters);
    ASSERT_TRUE(OnWorld(841, game.Red()));
    for (CGroup* g : {blueMonsters, redMonsters}) {
        EXPECT_EQ(g->GetController(), game.Neutral());
        for (QVCreature* c : g->Walk()) {
            EXPECT_EQ(Count(c, 4307), 1);
            EXPECT_EQ(c->FindSpell(4307)->GetOwner(), game.Red());
            EXPECT_TRUE(c->FindSpell(4307)->GetEnchantFlag());
        }
    }
    EXPECT_EQ(recruits->GetController(), game.Blue());
    EXPECT_FALSE(recruits->GetFirstCreature()->FindSpell(4307));
    // A second one finds every monster group carrying the helper already.
    ASSERT_TRUE(OnWorld(841, game.Blue()));
    // Still one helper for each creature: the second cast, by the other player, skips groups that
    // already carry it. Without that skip the helpers would stack, since 4307 is stackable.
    for (CGroup* g : {blueMonsters, redMonsters})
        for (QVCreature* c : g->Walk()) EXPECT_EQ(Count(c, 4307), 1);
    // The control change has to last through a whole turn and not just until the next phase.
    game.RunTurn();
    EXPECT_EQ(blueMonsters->GetController(), game.Neutral());
}

// An empty match is no failure: the cast succeeds with nothing to free, and the card leaves the
// world as it would after a full effect.
TEST_F(FrostvaleHopeTest, EmancipationWithNoMonsterGroupCastsNothing) {
    CGroup* recruits = game.Group(game.Blue(), 9, 2, 2);
    ASSERT_TRUE(OnWorld(841, game.Red()));
    EXPECT_FALSE(recruits->GetFirstCreature()->FindSpell(4307));
    EXPECT_EQ(recruits->GetController(), game.Blue());
    EXPECT_FALSE(game.world.FindSpell(841)) << "a manifestation leaves play";
}

TEST_F(FrostvaleHopeTest, EmpathyRefusesTheEnemysGroupSpellAndItsRecruitPaysOncePerRefusal) {
    CGroup* group = game.Group(game.Red(), 4, 4, 3);
    QVCreature* recruit = group->GetFirstCreature();
    ASSERT_FALSE(game.CastOn(842, game.Red(), game.Group(game.Blue(), 8, 8, 1)->GetFirstCreature()))
        << "not on the enemy's recruit";
    ASSERT_TRUE(game.CastOn(842, game.Red(), recruit));
    // Empathy is cast on one recruit, but the refusal has to work for the group, so each member
    // carries a helper 4304. The recruit under the card is the one who pays.
    for (QVCreature* c : group->Walk()) ASSERT_TRUE(c->FindSpell(4304));
    const int hp = recruit->GetHitPoints();
    // Hovering a group spell over the group while orders are entered asks
    // with the card in its hand: nothing is refused and nobody pays.
    {
        SpellRef hover(CreateSpell(831, game.Blue()));
        hover->SetCost(Cost(2, 1));
        hover->SetGroup(group);
        // The state is what separates a question from a cast. In hand, the spell passes the check
        // and costs no hit points; the same spell being cast is refused and paid for. Without this
        // difference, moving a card over the group would hurt the recruit.
        hover->SetState(CSpell::kInHand);
        SpellVerdict verdict;
        EXPECT_TRUE(SpellBoard::AsTarget(group)->IsCastable(hover.get(), 0, &verdict))
            << verdict.text;
        EXPECT_EQ(recruit->GetHitPoints(), hp);
    }
    // The price is the sum of both spheres, 2 + 1 = 3, taken once although three members carry the
    // helper. The next refusal costs 1 + 0 = 1, which makes 4 in all.
    EXPECT_FALSE(OnGroupPaid(831, game.Blue(), group, 2, 1));
    EXPECT_EQ(recruit->GetHitPoints(), hp - 3) << "the total mana, once for the group";
    EXPECT_FALSE(group->GetFirstCreature()->FindSpell(831));
    EXPECT_FALSE(OnGroupPaid(831, game.Blue(), group, 1, 0));
    EXPECT_EQ(recruit->GetHitPoints(), hp - 4);
    // The controller's own group spell passes, and costs nothing.
    EXPECT_TRUE(OnGroupPaid(831, game.Red(), group, 2, 1));
    EXPECT_EQ(recruit->GetHitPoints(), hp - 4);
}

// Some kinds change and some stay. The pairs 6 to 12 and 12 to 0 form a chain, so a cast must take
// one step at a time and not run on to the end of it.
TEST_F(FrostvaleHopeTest, IllenderHealsTheTerrainsOfItsTableAndLeavesTheOthers) {
    struct Case {
        int from, to;
    } cases[] = {{6, 12}, {11, 12}, {4, 12}, {12, 0}, {5, 3}, {7, 1}, {0, 0},
                 {1, 1},  {2, 2},   {3, 3},  {10, 10}};
    int i = 0;
    for (const Case& c : cases) {
        // Spreads the eleven cases over separate squares so that no terrain helper meets another:
        // i = 0 to 8 fill columns 1 to 9 of row 5, and i = 9 and 10 go to columns 1 and 2 of row
        // 6.
        CSquare* square = game.At(1 + i % 9, 5 + i / 9);
        ++i;
        // The terrain is laid by a helper whose number is the terrain kind. The assertion after it
        // makes sure the start is right, as a case that failed to set up could otherwise pass when
        // its kind is meant to stay.
        AddHelperToTarget(square, c.from, game.Red(), false, true);
        ASSERT_EQ(square->GetTerrainKind(), c.from);
        OnSquare(844, game.Red(), square);
        EXPECT_EQ(square->GetTerrainKind(), c.to) << c.from;
    }
    // Void twice: Barren, then Plains.
    CSquare* square = game.At(3, 9);
    // The casts come from different players, so the second step does not depend on who made the
    // first: 6 becomes 12, then 12 becomes 0.
    AddHelperToTarget(square, 6, game.Red(), false, true);
    OnSquare(844, game.Red(), square);
    OnSquare(844, game.Blue(), square);
    EXPECT_EQ(square->GetTerrainKind(), 0);
}

// Perfection's dispel, reached for a second pass in the test.
using PerfectionDispel =
    TDispelIf<64, TSpSp1st<TSpAnd<TSpId_neq<4235>, TSpId_neq<4219>>>,
              TSquander<TCmpTT<64>, ESpell<CSpell, 3, 64>, 5, 4>>;

TEST_F(FrostvaleHopeTest, PerfectionKeepsColonyAndEncampmentEndsTheRestAndRefusesLaterSpells) {
    CSquare* square = game.At(5, 5);
    PlaceColonyTown(square, 0, nullptr);
    CSpellTarget* target = SpellBoard::AsTarget(square);
    CSpell* colony = FindColonyMarker(square);
    ASSERT_TRUE(colony);
    // A dispel leaves hidden spells alone in any case. Showing the marker makes sure that the
    // colony survives because its number is exempt, and not because it was never considered.
    colony->SetEnchantFlag(true);
    auto* mark = new HStructureMark(game.Blue());
    mark->SetTarget(target);
    ASSERT_TRUE(game.Cast(mark));

    CSpell* perfection = OnSquare(845, game.Red(), square);
    ASSERT_TRUE(perfection);
    EXPECT_TRUE(mark->HasEnded());
    EXPECT_FALSE(colony->HasEnded());
    SpellRef later(CreateSpell(846, game.Red()));
    ReasonList reasons;
    // The answer 4 is a refusal, with the card's name as the reason; the real cast that follows
    // must fail too. A spell aimed at the world gets 5, since its target is not in the mask 64.
    EXPECT_EQ(perfection->OnAllowEnchant(later.get(), &reasons), 4);
    EXPECT_EQ(reasons, (ReasonList{"Perfection"}));
    EXPECT_FALSE(OnSquare(846, game.Red(), square));
    SpellRef world(CreateSpell(849, game.Red()));
    EXPECT_EQ(perfection->OnAllowEnchant(world.get(), nullptr), 5) << "not a structure spell";

    // An encampment (which refuses structure spells itself, so it cannot
    // be there first) survives the dispel; another mark does not.
    CSpell* encampment = MakeHelperSpell(4219, game.Red());
    auto* second = new HStructureMark(game.Blue());
    // Perfection now refuses structure spells, so a cast could not bring these two here. They are
    // put in effect by hand and attached directly, shown, so that both are candidates for the
    // second pass.
    for (CSpell* s : std::vector<CSpell*>{encampment, second}) {
        s->SetTarget(target);
        s->SetEnchantFlag(true);
        s->SetState(CSpell::kInEffect);
        target->AttachDirect(s);
    }
    // The cast succeeds only if the card is built from exactly the layers in the alias above. A
    // change to the card's layers or exempt numbers must be repeated there, or this assertion
    // fails.
    auto* dispel = dynamic_cast<PerfectionDispel*>(perfection);
    ASSERT_TRUE(dispel);
    // One spell ends, the second mark. The colony and the encampment are exempt by number, and
    // Perfection does not count or end itself.
    EXPECT_EQ(dispel->DispelMatching(), 1);
    EXPECT_TRUE(second->HasEnded());
    EXPECT_FALSE(encampment->HasEnded());
    EXPECT_FALSE(colony->HasEnded());
    game.RunTurn();
    EXPECT_FALSE(perfection->HasEnded());
}

TEST_F(FrostvaleHopeTest, SublimityTradesTheGroupsHitPointsForFirstSphereMana) {
    EXPECT_FALSE(OnSquare(846, game.Red(), Town(8, 8, game.Blue()))) << "not on the enemy's";
    CSquare* square = Town(4, 4, game.Red());
    CGroup* group = game.Group(game.Red(), 4, 4, 5);
    // The maximum is noted for each member before the cast, in walk order, and read back by
    // position below. This works as long as the walk keeps its order from turn to turn.
    std::vector<int> max;
    for (QVCreature* c : group->Walk()) max.push_back(c->GetMaxHitPoints());
    CSpell* sublimity = OnSquare(846, game.Red(), square);
    ASSERT_TRUE(sublimity);
    const auto [first, second] = HouseManaPair(game.Red()->GetHouse());
    // The charge is set anew each turn and does not add up: it is 5 after both turns. The toll
    // does add up: each turn brings one more helper 4308 and takes 2 from the maximum, so 4 are
    // gone after the second.
    for (int turn = 1; turn <= 2; ++turn) {
        game.RunTurn();
        EXPECT_EQ(sublimity->GetCharge(), 5);
        std::size_t i = 0;
        for (QVCreature* c : group->Walk()) {
            EXPECT_EQ(Count(c, 4308), turn);
            EXPECT_EQ(c->GetMaxHitPoints(), max[i++] - 2 * turn);
        }
    }
    int mana = 1;
    // AlterMana adds the charge to what is already there: 1 + 5 = 6. After the loss of one recruit
    // it is 0 + 4 = 4.
    sublimity->AlterMana(game.Red(), &mana, first);
    EXPECT_EQ(mana, 6);
    // The charge follows the group's living count after the battles.
    QVCreature* fallen = group->GetFirstCreature();
    // Damage equal to the current hit points kills the recruit. The charge is not touched at this
    // moment; it follows at the next turn, when the living are counted again.
    fallen->Ding(nullptr, nullptr, fallen->GetHitPoints(), 12);
    ASSERT_FALSE(fallen->IsAlive());
    game.RunTurn();
    EXPECT_EQ(sublimity->GetCharge(), 4);
    mana = 0;
    sublimity->AlterMana(game.Red(), &mana, first);
    EXPECT_EQ(mana, 4);
    mana = 1;
    sublimity->AlterMana(game.Red(), &mana, second);
    EXPECT_EQ(mana, 1) << "the second sphere gains nothing";
    sublimity->AlterMana(game.Blue(), &mana, first);
    EXPECT_EQ(mana, 1) << "nor another player";
}

// The card can be cast on an empty structure, but its first turn finds nobody to draw on and ends
// it. The charge stays at 0, so no mana is given. The extra reference keeps the spell readable
// after its end.
TEST_F(FrostvaleHopeTest, SublimityOnAnEmptySquareEndsBeforeAnyMana) {
    CSpell* sublimity = OnSquare(846, game.Red(), Town(4, 4, game.Red()));
    ASSERT_TRUE(sublimity);
    SpellRef held(sublimity);
    game.RunTurn();
    EXPECT_TRUE(sublimity->HasEnded());
    EXPECT_EQ(sublimity->GetCharge(), 0);
}

TEST_F(FrostvaleHopeTest, ValeOfPeaceGuardsTheFreeSquaresAroundIt) {
    CSpell* vale = OnSquare(848, game.Red(), Town(5, 5, game.Red()));
    ASSERT_TRUE(vale);
    EXPECT_EQ(ValeHelpersAround(5, 5), 8);
    // At the top edge four squares exist, and one has a town.
    Town(5, 0, game.Blue());
    ASSERT_TRUE(OnSquare(848, game.Red(), Town(4, 0, game.Red())));
    EXPECT_EQ(ValeHelpersAround(4, 0), 3);
    // The neighbour with a town is passed over whoever owns it: here it is the other player's, and
    // 8 - 1 = 7 squares are guarded.
    Town(7, 8, game.Red());
    ASSERT_TRUE(OnSquare(848, game.Blue(), Town(6, 8, game.Blue())));
    EXPECT_EQ(ValeHelpersAround(6, 8), 7);

    CSquare* guarded = game.At(4, 5);
    CSpell* helper = guarded->FindSpell(4305);
    ASSERT_TRUE(helper);
    // Both groups stand away from the guarded square and are only asked about entering it. The
    // monsters get the refusal 4 and the recruits do not, although both belong to the same enemy.
    CGroup* monsters = Monsters(game.Blue(), 2, 5);
    CGroup* recruits = game.Group(game.Blue(), 2, 7, 2);
    EXPECT_EQ(helper->OnPlanEnter(monsters, guarded), 4);
    EXPECT_NE(helper->OnPlanEnter(recruits, guarded), 4);
    SpellRef summoning(CreateSpell(60, game.Blue()));
    ReasonList reasons;
    // Keeping monsters from walking in is not enough, as one could be summoned onto the square.
    // The helper therefore refuses the summoning as well, both when asked directly and in a real
    // cast.
    EXPECT_EQ(helper->OnAllowEnchant(summoning.get(), &reasons), 4);
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_FALSE(OnSquare(60, game.Blue(), guarded));
    EXPECT_FALSE(vale->HasEnded());
    // Its end ends every helper.
    vale->Expire();
    EXPECT_EQ(ValeHelpersAround(5, 5), 0);
}

TEST_F(FrostvaleHopeTest, ValeOfPeaceWithNoFreeSquareStaysWithoutChildren) {
    // These four towns take every neighbour that exists at this spot on the top edge, so there is
    // no square left to guard.
    for (auto [x, y] : {std::pair{5, 0}, {3, 1}, {4, 1}, {5, 1}}) Town(x, y, game.Blue());
    CSpell* vale = OnSquare(848, game.Red(), Town(4, 0, game.Red()));
    ASSERT_TRUE(vale);
    EXPECT_EQ(ValeHelpersAround(4, 0), 0);
    // A mother without children must not be taken for one whose children have all ended; the vale
    // stays in play through the turn.
    game.RunTurn();
    EXPECT_FALSE(vale->HasEnded());
}

TEST_F(FrostvaleHopeTest, VolunteersBringAHopeArcherForEachTraineeWhileThereIsRoom) {
    CSquare* redTown = Town(3, 3, game.Red());
    CSquare* blueTown = Town(8, 8, game.Blue());
    CGroup* red = game.Group(game.Red(), 3, 3, 1);
    CGroup* blue = game.Group(game.Blue(), 8, 8, 5);
    CSpell* volunteers = OnWorld(849, game.Red());
    ASSERT_TRUE(volunteers);
    SpellRef held(volunteers);
    {
        // Recruits made while this scope is alive count as trainees, and their archers wait for
        // the turn. The block closes before the turn runs, so the recruit made later without the
        // scope is treated as one made by a card.
        STraineeScope training;
        ASSERT_TRUE(MakeRecruitOnSquare(redTown, 1, 0x1000, 0, 1.0));
        ASSERT_TRUE(MakeRecruitOnSquare(blueTown, 2, 0x1000, 0, 1.0));
        ASSERT_TRUE(MakeRecruitOnSquare(blueTown, 2, 0x1000, 0, 1.0));
    }
    EXPECT_EQ(red->CountLiving(), 2) << "nothing until the pre-move phase";
    game.RunTurn();
    // Hope and kind 2 together mark an archer. The trainees are made with another house value, so
    // they are not counted.
    auto archers = [](CGroup* g) {
        int n = 0;
        for (QVCreature* c : g->Walk()) n += c->GetHouseBit() == kHope && c->GetKind() == 2 ? 1 : 0;
        return n;
    };
    // Red's one trainee brought one archer, making three in the group. It joined Red's side, as
    // did Blue's archer on Blue's, although a single card of Red's serves both players.
    EXPECT_EQ(archers(red), 1);
    EXPECT_EQ(red->GetController(), game.Red());
    // Five and two trainees make seven: one archer fills the group.
    EXPECT_EQ(blue->CountLiving(), 8);
    EXPECT_EQ(archers(blue), 1);
    for (QVCreature* c : red->Walk())
        EXPECT_EQ(c->GetController(), game.Red());
    // A recruit a card makes brings its archer at once, and the archers
    // are not counted as recruits.
    ASSERT_TRUE(MakeRecruitOnSquare(redTown, 1, 0x1000, 0, 1.0));
    // Three were there, the new recruit makes four and its archer five. If archers counted as
    // recruits, the archer would bring another and the group would go on filling up.
    EXPECT_EQ(red->CountLiving(), 5);
    EXPECT_EQ(archers(red), 2);
    game.RunTurn();
    EXPECT_FALSE(volunteers->HasEnded());
    // This is the third turn since the cast. The card is still in play after the second, so the
    // two checks fix its length from both sides.
    game.RunTurn();
    EXPECT_TRUE(volunteers->HasEnded()) << "three turns";
}

// Two separate refusals: the first town is empty but the enemy's, the second is Red's own but has
// a recruit in it.
TEST_F(FrostvaleHopeTest, ZanasChampionIsRefusedOnAnEnemyOrOccupiedStructure) {
    EXPECT_FALSE(OnSquare(850, game.Red(), Town(8, 8, game.Blue())));
    CSquare* occupied = Town(4, 4, game.Red());
    game.Group(game.Red(), 4, 4, 1);
    EXPECT_FALSE(OnSquare(850, game.Red(), occupied));
}

TEST_F(FrostvaleHopeTest, ZanasChampionTakesTheTownsPlaceAndStandsAlone) {
    CSquare* square = Town(4, 4, game.Red());
    ASSERT_TRUE(OnSquare(850, game.Red(), square));
    CGroup* group = square->GetGroup();
    ASSERT_TRUE(group);
    ASSERT_EQ(group->CountLiving(), 1);
    QVCreature* champion = group->GetFirstCreature();
    EXPECT_EQ(champion->GetHouseBit(), kHope);
    EXPECT_EQ(champion->GetKind(), 1);
    EXPECT_EQ(champion->GetController(), game.Red());
    // The champion carries two spells: 4306, which is its helper, and 4309, which guards it.
    // Ending the guard below must end the helper too.
    CSpell* helper = champion->FindSpell(4306);
    ASSERT_TRUE(helper);
    EXPECT_FALSE(square->HasStructure()) << "the town is gone";
    CSpell* guard = champion->FindSpell(4309);
    ASSERT_TRUE(guard);

    // Only one in play, for either player.
    CSpell* record = game.world.FindSpell(4265);
    ASSERT_TRUE(record);
    // The new towns are empty and belong to the player who casts, so the ordinary target rules are
    // met. The refusal can come only from the record on the world, which answers 3 to both
    // players.
    for (CPlayer* p : {game.Red(), game.Blue()}) {
        SpellRef second(CreateSpell(850, p));
        EXPECT_EQ(record->OnAllowEnchant(second.get(), nullptr), 3);
        EXPECT_FALSE(OnSquare(850, p, Town(p == game.Red() ? 3 : 8, 3, p)));
    }
    // No creature or group spell lands on the champion's group.
    EXPECT_FALSE(game.CastOn(842, game.Red(), champion));
    EXPECT_FALSE(OnGroupPaid(831, game.Red(), group, 1, 0));
    EXPECT_FALSE(OnGroupPaid(831, game.Blue(), group, 1, 0));

    // The guard's end ends the champion's helper and its bonuses.
    const int melee = champion->GetMelee(), armour = champion->GetArmor();
    // The helper ends as a result of the guard's end and may leave the creature then. This
    // reference keeps it alive for the check.
    SpellRef heldHelper(helper);
    guard->Expire();
    EXPECT_TRUE(helper->HasEnded());
    EXPECT_EQ(champion->GetMelee(), melee - 2);
    EXPECT_EQ(champion->GetArmor(), armour - 3);
    // The chain reaches the world: with the helper gone, the record goes too, and the card could
    // be played again.
    EXPECT_FALSE(game.world.FindSpell(4265));
}

TEST_F(FrostvaleHopeTest, ZanasChampionOnAQuorvelLeavesItAndItsCaptureCountsAtTheCommence) {
    CSquare* keep = game.At(2, 2);
    keep->TakeStructure(std::make_unique<CKeep>(keep, game.Red(), 0, 0));
    // The edge is given to Blue first, so finding it with Red at the end shows a change and not
    // the starting state.
    game.kernel.SetEdge(game.Blue());
    ASSERT_EQ(game.kernel.GetPlayerByEdge(true), game.Blue());
    // The keep's own capture is spent: only the champion's counts.
    auto* red = static_cast<CGamePlayer*>(game.Red());
    // Placing the keep may have left a delta of its own. Taking both players' deltas empties them,
    // so the 1 read after the cast is the champion's alone.
    red->TakeInitiativeDelta();
    static_cast<CGamePlayer*>(game.Blue())->TakeInitiativeDelta();
    ASSERT_TRUE(OnSquare(850, game.Red(), keep));
    EXPECT_TRUE(keep->HasStructure()) << "a Quorvel stays";
    EXPECT_EQ(red->GetInitiativeDelta(), 1);
    // The delta is only collected at the cast; the edge itself moves when the turn runs and the
    // deltas are weighed. Red with 1 against Blue with 0 takes it.
    game.RunTurn();
    EXPECT_EQ(game.kernel.GetPlayerByEdge(true), game.Red());
}

// Puts nearly all the cards into one game to see that they run together. Each has its own target,
// placed so that no card refuses another, and the order matters: the monsters are summoned before
// Emancipation, which frees what is there when it is cast.
TEST_F(FrostvaleHopeTest, TheHopeCardsPlayOnForRealTurns) {
    CGroup* red = game.Group(game.Red(), 4, 4, 3, 1);
    Monsters(game.Blue(), 8, 8);
    ASSERT_TRUE(game.CastOn(842, game.Red(), red->GetFirstCreature()));
    // The last member is chosen so that this card and Empathy sit on different recruits of the
    // group.
    ASSERT_TRUE(game.CastOn(847, game.Red(), red->Walk().back()));
    ASSERT_TRUE(OnWorld(843, game.Red()));
    ASSERT_TRUE(OnWorld(849, game.Blue()));
    ASSERT_TRUE(OnSquare(848, game.Red(), Town(6, 2, game.Red())));
    ASSERT_TRUE(OnSquare(845, game.Blue(), Town(8, 3, game.Blue())));
    ASSERT_TRUE(OnSquare(850, game.Red(), Town(4, 9, game.Red())));
    ASSERT_TRUE(OnWorld(841, game.Red()));
    ASSERT_TRUE(OnSquare(844, game.Blue(), game.At(6, 6)));
    game.Group(game.Blue(), 7, 10, 2);
    ASSERT_TRUE(OnSquare(846, game.Blue(), Town(7, 10, game.Blue())));
    for (int turn = 0; turn < 4; ++turn) game.RunTurn();
    EXPECT_TRUE(red->GetFirstCreature()->FindSpell(4304));
    // The freed monsters may have left the square or been lost in four turns, and then there is no
    // group to ask. The neutral player stands in so that an empty square passes; any group still
    // there must be neutral.
    EXPECT_EQ(game.At(8, 8)->GetGroup() ? game.At(8, 8)->GetGroup()->GetController()
                                        : game.Neutral(),
              game.Neutral());
}

} // namespace
